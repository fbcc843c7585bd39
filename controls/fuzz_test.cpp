// A hostile-argument test of the dialogs: seeded random sequences of every public operation of
// controls/controls.h on dialogs in every state (never created, created, open, covered by a
// window, closed, destroyed), with ids, positions, sizes, values and texts drawn from valid,
// edge and hostile values, and events (keys, presses, the wheel) handed to open dialogs.
//
// After every call: state_depth is back at 0; the managed stack's links agree walked up and
// down and number window_count; an open dialog's window is in the stack and a closed one's is
// not; a dialog's focus is -1 or a control that takes the focus; no byte of memory outside the
// screen changed. The sanitizer build checks the reads and writes (every text the calls get is
// a heap block of its exact size) and the leaks. Every call's arguments are drawn one by one
// before it, never two in one argument list, whose order of evaluation each compiler picks:
// so a seed names the same run in every build.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

constexpr int STEPS_PER_SEED = 700;
constexpr std::uint64_t SEEDS[] = {1, 2, 3, 29, 4242, 0xD1A106};
constexpr std::int16_t HOSTILE[] = {-32768, -32767, -300, -257, -256, -2,  -1,   0,     1,    2,
                                    3,      5,      10,   23,   24,   25,  77,   78,    79,   80,
                                    81,     100,    101,  255,  256,  257, 1000, 32766, 32767};
constexpr std::int32_t HOSTILE32[] = {INT32_MIN, -100000, -1,  0,     1,      2,      50,
                                      99,        100,     101, 99999, 100000, 100001, INT32_MAX};
constexpr std::int16_t KEYS[] = {
    KEY_TAB,    256 + 0x0F,    KEY_ENTER,  KEY_ESC,    ' ',        KEY_UP,   KEY_DOWN,
    KEY_LEFT,   KEY_RIGHT,     KEY_HOME,   KEY_END,    KEY_PGUP,   KEY_PGDN, KEY_INS,
    KEY_DEL,    KEY_BACKSPACE, KEY_CTRL_Y, 256 + 0x73, 256 + 0x74, 'a',      'A',
    'z',        '1',           '&',        '\0',       127,        255,      256 + 0x1E,
    256 + 0x30, 256 + 0x78,    256 + 0xFF, -1,         32767,      -32768};

class Texts {
 public:
  Texts() {
    for (const std::string& t :
         {std::string(), std::string("x"), std::string("&OK"), std::string("&&"), std::string("&"),
          std::string("ab&"), std::string("Line one\nline two and more words"),
          std::string(300, 'w'), std::string(90, '_'), std::string("## ## ####"),
          std::string("__/__/____"), std::string("\x01\xff\x7f\n\r"), std::string("a b  c   d"),
          std::string("Caf\xC3\xA9 \xE2\x82\xAC")}) {
      auto block = std::make_unique<char[]>(t.size() + 1);
      std::memcpy(block.get(), t.data(), t.size() + 1);
      blocks_.push_back(std::move(block));
    }
  }
  const char* pick(Random& r) {
    if (r.chance(5)) return nullptr;
    return blocks_[static_cast<std::size_t>(r.below(static_cast<int>(blocks_.size())))].get();
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
};

void source(std::int32_t index, char* text, std::int16_t size, void*) {
  std::string s = "item " + std::to_string(index);
  if (index % 7 == 0) s = std::string(400, 'L');                  // more than the list takes
  std::strncpy(text, s.c_str(), static_cast<std::size_t>(size));  // may leave it unterminated
}

class DialogFuzzTest : public DialogTest, public ::testing::WithParamInterface<std::uint64_t> {
 protected:
  std::int16_t pick16() {
    return r.chance(60) ? static_cast<std::int16_t>(r.between(-2, 40)) : r.from(HOSTILE);
  }
  std::int32_t pick32() { return r.chance(60) ? r.between(-2, 200) : r.from(HOSTILE32); }
  Dialog& dialog() { return dialogs[static_cast<std::size_t>(r.below(3))]; }
  std::int16_t id(const Dialog& x) {
    const int n = dialog_control_count(x);
    return r.chance(85) && n > 0 ? static_cast<std::int16_t>(r.below(n)) : pick16();
  }
  void note(const std::string& what) {
    history.push_back(what);
    if (history.size() > 12) history.erase(history.begin());
  }

  void one_step() {
    Dialog& x = dialog();
    const int which = r.below(30);
    std::ostringstream say;
    say << "dialog " << (&x - dialogs.data()) << " op " << which;
    note(say.str());
    switch (which) {
      case 0:
        if (x.controls == nullptr) {
          const std::int16_t w = pick16(), h = pick16();
          dialog_create(w, h, texts.pick(r), x);
        }
        break;
      case 1: {
        const std::int16_t px = pick16(), py = pick16();
        dialog_place(px, py, x);
        break;
      }
      case 2: dialog_open(x); break;
      case 3: dialog_close(x); break;
      case 4:
        if (r.chance(30)) dialog_destroy(x);
        break;
      case 5: dialog_redraw(x); break;
      case 6: dialog_focus(id(x), x); break;
      case 7: {
        const std::int16_t k = id(x);
        dialog_enable(k, static_cast<std::int16_t>(r.below(2)), x);
        break;
      }
      case 8: {
        const std::int16_t k = id(x);
        dialog_control_kind(k, x);
        dialog_control_text(k, x);
        dialog_control_hot_key(k, x);
        dialog_control_rect(k, x);
        const std::int16_t ax = pick16(), ay = pick16();
        dialog_control_at(ax, ay, x);
        dialog_enabled(k, x);
        break;
      }
      case 9: {
        const std::int16_t ax = pick16(), ay = pick16(), w = pick16(), h = pick16();
        const char* text = texts.pick(r);
        static_text_add(ax, ay, w, h, text, pick16(), x);
        break;
      }
      case 10: {
        const std::int16_t ax = pick16(), ay = pick16();
        const char* text = texts.pick(r);
        label_add(ax, ay, text, id(x), x);
        break;
      }
      case 11: {
        const std::int16_t ax = pick16(), ay = pick16(), w = pick16();
        const char* text = texts.pick(r);
        button_add(ax, ay, w, text, pick16(), x);
        break;
      }
      case 12: {
        const std::int16_t ax = pick16(), ay = pick16();
        const char* text = texts.pick(r);
        check_box_add(ax, ay, text, pick16(), x);
        break;
      }
      case 13: {
        const char* items[5] = {texts.pick(r), texts.pick(r), texts.pick(r), texts.pick(r),
                                texts.pick(r)};
        const std::int16_t ax = pick16(), ay = pick16();
        const char* const* given = r.chance(10) ? nullptr : items;
        const auto n = static_cast<std::int16_t>(r.between(-1, 5));
        radio_add(ax, ay, given, n, pick16(), x);
        break;
      }
      case 14: {
        const std::int16_t ax = pick16(), ay = pick16(), w = pick16(), most = pick16();
        input_line_add(ax, ay, w, most, texts.pick(r), x);
        break;
      }
      case 15: {
        const std::int16_t ax = pick16(), ay = pick16();
        const char *tmpl = texts.pick(r), *mask = texts.pick(r), *value = texts.pick(r);
        masked_field_add(ax, ay, tmpl, mask, value, pick16(), x);
        break;
      }
      case 16: {
        const char* items[4] = {texts.pick(r), texts.pick(r), texts.pick(r), texts.pick(r)};
        const std::int16_t ax = pick16(), ay = pick16(), w = pick16(), h = pick16();
        const char* const* given = r.chance(10) ? nullptr : items;
        list_box_add(ax, ay, w, h, given, r.between(-1, 4), x);
        break;
      }
      case 17: {
        const std::int16_t ax = pick16(), ay = pick16(), w = pick16(), h = pick16();
        const ListBoxSource from = r.chance(10) ? nullptr : source;
        list_box_add_source(ax, ay, w, h, from, nullptr, pick32(), x);
        break;
      }
      case 18: {
        const std::int16_t ax = pick16(), ay = pick16(), length = pick16(), vertical = pick16();
        const std::int32_t lo = pick32(), hi = pick32(), page = pick32(), value = pick32();
        scroll_bar_add(ax, ay, length, vertical, lo, hi, page, value, x);
        break;
      }
      case 19: {  // every setter, on any id
        const std::int16_t k = id(x);
        static_text_set(k, texts.pick(r), x);
        const std::int16_t target = id(x);
        label_set_target(k, target, x);
        check_box_set(k, pick16(), x);
        radio_select(k, pick16(), x);
        input_line_set_text(k, texts.pick(r), x);
        input_line_set_text_utf8(k, texts.pick(r), x);
        masked_field_set_text(k, texts.pick(r), x);
        break;
      }
      case 20: {
        const std::int16_t k = id(x);
        const char* items[2] = {texts.pick(r), texts.pick(r)};
        if (r.chance(50)) {
          const char* const* given = r.chance(10) ? nullptr : items;
          list_box_set_items(k, given, r.between(-1, 2), x);
        }
        list_box_set_count(k, pick32(), x);
        list_box_select(k, pick32(), x);
        list_box_item_text(k, pick32(), x);
        scroll_bar_set_value(k, pick32(), x);
        const std::int32_t lo = pick32(), hi = pick32();
        scroll_bar_set_range(k, lo, hi, pick32(), x);
        break;
      }
      case 21: {  // the readers
        const std::int16_t k = id(x);
        label_target(k, x);
        button_role(k, x);
        check_box_checked(k, x);
        radio_selected(k, x);
        input_line_text(k, x);
        input_line_text_utf8(k, x);
        input_line_cursor(k, x);
        masked_field_text(k, x);
        list_box_count(k, x);
        list_box_selection(k, x);
        list_box_top(k, x);
        scroll_bar_value(k, x);
        scroll_bar_thumb(k, x);
        break;
      }
      case 22:
      case 23:
      case 24:
      case 25: {  // an event handed to the dialog
        event_from_mouse = static_cast<std::uint8_t>(r.chance(30) ? 1 : 0);
        event_key = r.from(KEYS);
        event_mouse_x = r.chance(70) ? static_cast<std::int16_t>(r.between(0, 79)) : pick16();
        event_mouse_y = r.chance(70) ? static_cast<std::int16_t>(r.between(0, 24)) : pick16();
        event_button = static_cast<std::uint8_t>(r.below(3));
        event_press_count = static_cast<std::uint8_t>(r.between(1, 2));
        if (event_from_mouse != 0 && r.chance(50)) machine().mouse_release();  // a press let go
        dialog_handle_event(x);
        break;
      }
      case 26: {  // a step with the user's input scripted
        if (x.controls == nullptr) break;
        if (r.chance(50)) {
          machine().key_word(key_word_for_char(static_cast<std::uint8_t>(r.between(32, 126))));
        } else if (r.chance(50)) {
          const int mx = r.between(0, 79), my = r.between(0, 24);
          machine().mouse_move(mx, my).click().ticks(12);
        } else {
          const int mx = r.between(0, 79), my = r.between(0, 24);
          machine().mouse_move(mx, my).mouse_wheel(r.between(-3, 3)).key("Esc");
        }
        dialog_step(x);
        break;
      }
      case 27:  // a run to the end: keys, then Esc, which always ends it
        if (x.controls == nullptr) break;
        for (int i = r.below(4); i > 0; --i) machine().key(r.chance(50) ? "Tab" : "Down");
        machine().key("Esc");
        dialog_run(x);
        break;
      case 28:  // a window over everything, or gone
        if (r.chance(50)) {
          if (over.text_buf == nullptr) {
            const std::int16_t x1 = pick16(), y1 = pick16(), x2 = pick16(), y2 = pick16();
            window_create(x1, y1, x2, y2, 1, 0, over);
            window_show(over);
          }
        } else {
          window_remove(over);
        }
        break;
      default:  // settle what was queued, so the next call starts clean
        break;
    }
  }

  void check(int step) {
    std::ostringstream where;
    where << "seed " << GetParam() << ", step " << step << ", after:";
    for (const std::string& h : history) where << "\n  " << h;
    ASSERT_EQ(state_depth, 0) << where.str();
    int up = 0, down = 0;
    for (Window* w = window_bottom; w != nullptr && up <= window_count; w = w->next) ++up;
    for (Window* w = window_top; w != nullptr && down <= window_count; w = w->prev) ++down;
    ASSERT_EQ(up, window_count) << where.str();
    ASSERT_EQ(down, window_count) << where.str();
    for (const Dialog& x : dialogs) {
      bool managed = false;
      for (Window* w = window_bottom; w != nullptr; w = w->next) managed |= w == &x.window;
      ASSERT_EQ(managed, x.controls != nullptr && x.open != 0) << where.str();
      if (x.controls != nullptr && x.focus >= 0) {
        ASSERT_LT(x.focus, dialog_control_count(x)) << where.str();
        ASSERT_NE(dialog_control_kind(x.focus, x), CONTROL_LABEL) << where.str();
        ASSERT_NE(dialog_control_kind(x.focus, x), CONTROL_STATIC_TEXT) << where.str();
      }
    }
    // Memory outside the screen is the library's no more than it was.
    const std::uint32_t screen = far_linear(screen_base);
    const std::uint32_t end = screen + screen_cols * screen_rows * 2u;
    const std::uint8_t* m = pc_memory();
    ASSERT_EQ(std::memcmp(m, memory.data(), screen), 0) << where.str();
    ASSERT_EQ(std::memcmp(m + end, memory.data() + end, PC_MEMORY_BYTES - end), 0) << where.str();
  }

  Random r{0};
  Texts texts;
  std::array<Dialog, 3> dialogs{};
  Window over{};
  std::vector<std::string> history;
  std::vector<std::uint8_t> memory;
};

TEST_P(DialogFuzzTest, EveryCallKeepsTheInvariants) {
  r = Random{GetParam()};
  machine().set_exhausted_limit(20000);
  memory.assign(pc_memory(), pc_memory() + PC_MEMORY_BYTES);
  for (int step = 0; step < STEPS_PER_SEED; ++step) {
    one_step();
    // What a step left queued is played now, against a dialog that takes it, or dropped.
    if (!machine().script_done() && dialogs[0].controls != nullptr) {
      machine().key("Esc");
      try {
        dialog_run(dialogs[0]);
      } catch (const HeadlessScriptExhausted&) {
      }
    }
    check(step);
    if (::testing::Test::HasFatalFailure()) return;
    memory.assign(pc_memory(), pc_memory() + PC_MEMORY_BYTES);
  }
  window_remove(over);
  for (Dialog& x : dialogs) dialog_destroy(x);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DialogFuzzTest, ::testing::ValuesIn(SEEDS));

}  // namespace
}  // namespace panelite::testsupport
