// A hostile-argument test of the views: seeded random sequences of every public operation of
// controls/views.h on text viewers, window chrome and status lines in every state (never
// created, created, shown, destroyed), with positions, sizes, lines, texts and hints drawn from
// valid, edge and hostile values, and events (keys, presses on their borders, boxes and hints,
// the wheel) handed to each.
//
// After every call: state_depth is back at 0; the managed stack is exact (links, every cover
// map, the overlap flags and every screen cell showing the top-most window there); a viewer's
// view lies within its text. The sanitizer build checks the reads and writes and the leaks.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/views_fixture.h"

namespace panelite::testsupport {
namespace {

constexpr int STEPS_PER_SEED = 400;
constexpr std::uint64_t SEEDS[] = {1, 2, 3, 30, 777};
constexpr std::int16_t HOSTILE[] = {-32768, -300, -2, -1, 0,  1,  2,  3,   4,   11,
                                    12,     23,   24, 25, 79, 80, 81, 255, 256, 32767};
constexpr std::int32_t HOSTILE32[] = {INT32_MIN, -1, 0, 1, 5, 99, 100, 1000000, INT32_MAX};
constexpr std::int16_t KEYS[] = {
    KEY_UP,     KEY_DOWN,   KEY_LEFT, KEY_RIGHT,  KEY_PGUP, KEY_PGDN,   KEY_HOME,    KEY_END,
    256 + 0x77, 256 + 0x75, 'n',      256 + 0x3D, KEY_F5,   KEY_ALT_F3, KEY_CTRL_F5, '/',
    6,          KEY_ENTER,  KEY_ESC,  'q',        0,        -1,         32767,       KEY_RESIZE};
const char* const TEXTS[] = {"",
                             "one line",
                             "a\nb\nc\n",
                             "\t\ttabs\tand\r\nreturns\r\n",
                             "caf\xC3\xA9 \xE2\x82\xAC \xC3",
                             "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"};

class ViewsFuzzTest : public ViewsTest, public ::testing::WithParamInterface<std::uint64_t> {
 protected:
  void TearDown() override {
    for (TextView& v : viewers) text_view_destroy(v);
    for (StatusLine& s : lines) status_line_destroy(s);
    ViewsTest::TearDown();
  }
  std::int16_t pick16() {
    return r.chance(60) ? static_cast<std::int16_t>(r.between(-2, 82)) : r.from(HOSTILE);
  }
  std::int32_t pick32() { return r.chance(60) ? r.between(-2, 120) : r.from(HOSTILE32); }
  TextView& viewer() { return viewers[static_cast<std::size_t>(r.below(2))]; }
  WindowChrome& chrome() { return chromes[static_cast<std::size_t>(r.below(3))]; }
  StatusLine& line() { return lines[static_cast<std::size_t>(r.below(2))]; }
  void note(const std::string& what) {
    history.push_back(what);
    if (history.size() > 12) history.erase(history.begin());
  }
  // An event in the globals: a key, or a left or right press on a cell, with whatever the
  // modal loops it may start need queued first (an Esc, a few keys), so nothing waits in vain.
  void an_event() {
    machine().key(r.chance(50) ? "Esc" : "Enter");
    if (r.chance(50)) machine().key("Right").key("Esc");
    if (r.chance(40)) {
      event_from_mouse = 1;
      event_button = static_cast<std::uint8_t>(r.chance(85) ? 0 : 1);
      // Often on a window's edges, where the chrome and the bars are.
      Window* w = window_top;
      if (w != nullptr && r.chance(70)) {
        event_mouse_x = static_cast<std::int16_t>(r.chance(50) ? w->rect.x1 + r.below(6)
                                                               : w->rect.x2 - r.below(6));
        event_mouse_y =
            static_cast<std::int16_t>(r.chance(50) ? w->rect.y1 : w->rect.y2 - r.below(2));
      } else {
        event_mouse_x = pick16();
        event_mouse_y = pick16();
      }
      note("press " + std::to_string(event_mouse_x) + "," + std::to_string(event_mouse_y));
    } else {
      event_from_mouse = 0;
      event_key = r.from(KEYS);
      note("key " + std::to_string(event_key));
    }
  }

  void one_step() {
    switch (r.below(20)) {
      case 0: {
        TextView& v = viewer();
        text_view_destroy(v);
        text_view_create(pick16(), pick16(), pick16(), pick16(), r.chance(80) ? " V " : nullptr, v);
        note("text_view_create");
        break;
      }
      case 1:
        text_view_set_text(r.from(TEXTS), viewer());
        note("text_view_set_text");
        break;
      case 2: {
        std::string many;
        for (int k = 0; k < r.between(0, 300); ++k)
          many += std::string(static_cast<std::size_t>(r.below(120)), 'x') + "\n";
        text_view_set_text(many, viewer());
        note("text_view_set_text (many)");
        break;
      }
      case 3:
        text_view_show(viewer());
        note("text_view_show");
        break;
      case 4:
        text_view_scroll_to(pick32(), pick32(), viewer());
        note("text_view_scroll_to");
        break;
      case 5:
        text_view_find(r.chance(50) ? "x" : r.from(TEXTS), viewer());
        note("text_view_find");
        break;
      case 6:
        text_view_find_next(viewer());
        note("text_view_find_next");
        break;
      case 7:
        text_view_wheel(pick16(), viewer());
        note("text_view_wheel");
        break;
      case 8:
        an_event();
        text_view_handle_event(viewer());
        note("text_view_handle_event");
        break;
      case 9:
        text_view_destroy(viewer());
        note("text_view_destroy");
        break;
      case 10: {
        // Chrome on a viewer's window, a plain window of the pool, or nothing.
        WindowChrome& c = chrome();
        const int k = r.below(4);
        if (k < 2) {
          chrome_attach(viewers[static_cast<std::size_t>(k)].window,
                        static_cast<std::uint16_t>(r.chance(80) ? CHROME_ALL : r.below(16)), c);
        } else if (k == 2 && used_ < pool_.size() - 1) {
          const int x = r.between(0, 70), y = r.between(0, 20);
          chrome_attach(show(x, y, x + r.between(2, 30), y + r.between(2, 10), r.below(3)),
                        CHROME_ALL, c);
        } else {
          c = WindowChrome{};
        }
        if (r.chance(30)) c.zoom_area = Rect{pick16(), pick16(), pick16(), pick16()};
        note("chrome_attach");
        break;
      }
      case 11:
        an_event();
        chrome_handle_event(chrome());
        note("chrome_handle_event");
        break;
      case 12:
        chrome_move_to(pick16(), pick16(), chrome());
        note("chrome_move_to");
        break;
      case 13:
        chrome_size_to(pick16(), pick16(), chrome());
        note("chrome_size_to");
        break;
      case 14:
        chrome_zoom(chrome());
        note("chrome_zoom");
        break;
      case 15:
        machine().key("Right").key("Tab").key("Down").key(r.chance(50) ? "Esc" : "Enter");
        chrome_keyboard(chrome());
        note("chrome_keyboard");
        break;
      case 16: {
        StatusLine& s = line();
        status_line_destroy(s);
        status_line_create(s);
        if (r.chance(70)) status_line_show(s);
        note("status_line_create");
        break;
      }
      case 17: {
        std::vector<std::unique_ptr<char[]>> texts;
        std::vector<StatusHint> hints;
        for (int k = 0; k < r.between(0, 20); ++k) {
          const std::string t =
              r.chance(20) ? std::string(60, '~') : "~F" + std::to_string(k) + "~ Hint";
          texts.push_back(std::make_unique<char[]>(t.size() + 1));
          std::memcpy(texts.back().get(), t.c_str(), t.size() + 1);
          hints.push_back({r.chance(10) ? nullptr : texts.back().get(), pick16()});
        }
        status_line_set(hints.empty() ? nullptr : hints.data(),
                        r.chance(90)   ? static_cast<std::int16_t>(hints.size())
                        : pick16() > 0 ? static_cast<std::int16_t>(hints.size())
                                       : -1,
                        line());
        note("status_line_set");
        break;
      }
      case 18:
        an_event();
        status_line_handle_event(line());
        note("status_line_handle_event");
        break;
      default:
        status_line_item_at(pick16(), pick16(), line());
        status_line_draw(line());
        note("status_line_draw");
        break;
    }
  }

  std::string trail() const {
    std::ostringstream o;
    for (const std::string& h : history) o << "  " << h << "\n";
    return o.str();
  }

  Random r{1};
  TextView viewers[2] = {};
  WindowChrome chromes[3] = {};
  StatusLine lines[2] = {};
  std::vector<std::string> history;
};

TEST_P(ViewsFuzzTest, EveryOperationKeepsTheStackExactWhateverItsArguments) {
  r = Random{GetParam()};
  for (int step = 0; step < STEPS_PER_SEED; ++step) {
    one_step();
    ASSERT_EQ(state_depth, 0) << "step " << step << "\n" << trail();
    ASSERT_TRUE(stack_consistent(machine())) << "step " << step << "\n" << trail();
    for (const TextView& v : viewers) {
      ASSERT_GE(v.top, 0) << trail();
      ASSERT_GE(v.left, 0) << trail();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ViewsFuzzTest, ::testing::ValuesIn(SEEDS));

}  // namespace
}  // namespace panelite::testsupport
