// A hostile-argument test of the ready-made dialogs and of combo boxes and progress bars:
// seeded random sequences of their operations on dialogs in every state (never created,
// created, open, covered by a window, closed, destroyed), with ids, positions, sizes, values
// and texts drawn from valid, edge and hostile values, keys and presses handed to open dialogs
// (Alt-Down and F4 among them, which drop a combo box's list and run it), and the one-call
// dialogs run on a script that may run out.
//
// After every call: state_depth is back at 0; the managed stack's links agree walked up and
// down and number window_count; an open dialog's window is in the stack and a closed one's is
// not; no dialog's focus is on a progress bar; no byte of memory outside the screen changed.
// The sanitizer build checks the reads and writes and the leaks.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

constexpr int STEPS_PER_SEED = 500;
constexpr std::uint64_t SEEDS[] = {1, 7, 30, 0xF11E};
constexpr std::int16_t HOSTILE[] = {-32768, -32767, -300, -2, -1, 0,  1,  2,   3,   5,    10,
                                    24,     25,     31,   63, 79, 80, 81, 255, 256, 1000, 32767};
constexpr std::int32_t HOSTILE32[] = {INT32_MIN, -100000, -1,  0,   1,      2,
                                      50,        99,      100, 101, 100000, INT32_MAX};
constexpr std::int16_t KEYS[] = {KEY_TAB,    KEY_ENTER, KEY_ESC,  ' ',      KEY_UP,     KEY_DOWN,
                                 KEY_HOME,   KEY_END,   KEY_PGUP, KEY_PGDN, 256 + 0xA0, 256 + 0x98,
                                 KEY_F1 + 3, 'y',       'n',      'o',      'r',        '\0',
                                 255,        -1,        32767};
const char* const FOLDERS[] = {nullptr,         "",   "/",       "/tmp", "/no/such/folder",
                               "/etc/hostname", "..", "\xFF\xFE"};

class Texts {
 public:
  Texts() {
    for (const std::string& t :
         {std::string(), std::string("x"), std::string("&OK"), std::string("&"),
          std::string("Line one\nline two and more words\n\nA paragraph"), std::string(300, 'w'),
          std::string("*.txt;*.md"), std::string(";;"), std::string("[a-"),
          std::string("\x01\xff\x7f\n\r"), std::string("Caf\xC3\xA9 \xE2\x82\xAC")}) {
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

class StockFuzzTest : public DialogTest, public ::testing::WithParamInterface<std::uint64_t> {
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
  // A few keys or clicks for what runs next, ended by Esc, which closes any list or dialog.
  void script() {
    for (int i = r.below(4); i > 0; --i) {
      if (r.chance(70)) {
        machine().key_word(key_word_for_char(static_cast<std::uint8_t>(r.between(32, 126))));
      } else {
        machine().mouse_move(r.between(0, 79), r.between(0, 24)).click().ticks(12);
      }
    }
    machine().key("Esc").key("Esc").key("Esc");
  }
  void run_caught(auto&& what) {
    try {
      what();
    } catch (const HeadlessScriptExhausted&) {
    }
  }

  void one_step() {
    Dialog& x = dialog();
    const int which = r.below(17);
    std::ostringstream say;
    say << "dialog " << (&x - dialogs.data()) << " op " << which;
    note(say.str());
    switch (which) {
      case 0:
        if (x.controls == nullptr) {
          if (r.chance(50)) {
            dialog_create(pick16(), pick16(), texts.pick(r), x);
          } else if (r.chance(50)) {
            message_box_create(texts.pick(r), texts.pick(r), pick16(), pick16(), pick16(), x);
          } else {
            input_box_create(texts.pick(r), texts.pick(r), texts.pick(r), pick16(), pick16(), x);
          }
        }
        break;
      case 1:
      case 15:
      case 16: dialog_open(x); break;
      case 2: dialog_close(x); break;
      case 3:
        if (r.chance(30)) dialog_destroy(x);
        break;
      case 4: {
        const char* items[4] = {texts.pick(r), texts.pick(r), texts.pick(r), texts.pick(r)};
        combo_box_add(pick16(), pick16(), pick16(), r.chance(10) ? nullptr : items,
                      r.between(-1, 4), pick32(), x);
        break;
      }
      case 5: progress_bar_add(pick16(), pick16(), pick16(), pick32(), x); break;
      case 6: {  // every setter, on any id
        const std::int16_t k = id(x);
        const char* items[2] = {texts.pick(r), texts.pick(r)};
        combo_box_set_items(k, r.chance(10) ? nullptr : items, r.between(-1, 2), x);
        combo_box_select(k, pick32(), x);
        progress_bar_set(k, pick32(), x);
        if (r.chance(30)) progress_bar_set_total(k, pick32(), x);
        progress_bar_pulse(k, x);
        break;
      }
      case 7: {  // the readers
        const std::int16_t k = id(x);
        combo_box_count(k, x);
        combo_box_selection(k, x);
        combo_box_item_text(k, pick32(), x);
        progress_bar_value(k, x);
        progress_bar_total(k, x);
        progress_bar_percent(k, x);
        message_box_choice(k, x);
        input_box_line(x);
        break;
      }
      case 8:
      case 9: {  // an event handed to the dialog, with input for a list it drops
        event_from_mouse = static_cast<std::uint8_t>(r.chance(30) ? 1 : 0);
        event_key = r.from(KEYS);
        event_mouse_x = r.chance(70) ? static_cast<std::int16_t>(r.between(0, 79)) : pick16();
        event_mouse_y = r.chance(70) ? static_cast<std::int16_t>(r.between(0, 24)) : pick16();
        event_button = static_cast<std::uint8_t>(r.below(3));
        event_press_count = static_cast<std::uint8_t>(r.between(1, 2));
        // Often on an open dialog and a combo box, whose list then drops.
        if (r.chance(70)) dialog_open(x);
        std::vector<std::int16_t> combos;
        for (std::int16_t k = 0; k < dialog_control_count(x); ++k) {
          if (dialog_control_kind(k, x) == CONTROL_COMBO_BOX) combos.push_back(k);
        }
        if (!combos.empty() && r.chance(60)) {
          dialog_focus(combos[static_cast<std::size_t>(r.below(static_cast<int>(combos.size())))],
                       x);
          if (r.chance(50)) event_key = 256 + 0xA0;  // Alt-Down
        }
        script();
        run_caught([&] { dialog_handle_event(x); });
        break;
      }
      case 10:
        if (x.controls == nullptr) break;
        script();
        run_caught([&] { dialog_run(x); });
        break;
      case 11:
        script();
        run_caught(
            [&] { message_box(texts.pick(r), texts.pick(r), pick16(), pick16(), pick16()); });
        break;
      case 12: {
        script();
        std::string text = texts.pick(r) == nullptr ? "" : "start";
        run_caught([&] { input_box(texts.pick(r), texts.pick(r), text, pick16(), pick16()); });
        break;
      }
      case 13: {
        script();
        std::string path;
        run_caught(
            [&] { file_dialog(pick16(), texts.pick(r), r.from(FOLDERS), texts.pick(r), path); });
        break;
      }
      case 14:  // a window over everything, or gone
        if (r.chance(50)) {
          if (over.text_buf == nullptr) {
            window_create(pick16(), pick16(), pick16(), pick16(), 1, 0, over);
            window_show(over);
          }
        } else {
          window_remove(over);
        }
        break;
      default: break;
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
    int open = over.text_buf != nullptr ? 1 : 0;
    for (const Dialog& x : dialogs) {
      bool managed = false;
      for (Window* w = window_bottom; w != nullptr; w = w->next) managed |= w == &x.window;
      ASSERT_EQ(managed, x.controls != nullptr && x.open != 0) << where.str();
      open += managed ? 1 : 0;
      if (x.controls != nullptr && x.focus >= 0) {
        ASSERT_NE(dialog_control_kind(x.focus, x), CONTROL_PROGRESS_BAR) << where.str();
      }
    }
    // No window of the library's own (a list, a message box) is left behind.
    ASSERT_EQ(window_count, open) << where.str();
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

TEST_P(StockFuzzTest, EveryCallKeepsTheInvariants) {
  r = Random{GetParam()};
  machine().set_exhausted_limit(20000);
  memory.assign(pc_memory(), pc_memory() + PC_MEMORY_BYTES);
  for (int step = 0; step < STEPS_PER_SEED; ++step) {
    one_step();
    // What a step left queued is played now, against a dialog that takes it, or dropped.
    if (!machine().script_done() && dialogs[0].controls != nullptr) {
      machine().key("Esc");
      run_caught([&] { dialog_run(dialogs[0]); });
    }
    check(step);
    if (::testing::Test::HasFatalFailure()) return;
    memory.assign(pc_memory(), pc_memory() + PC_MEMORY_BYTES);
  }
  window_remove(over);
  for (Dialog& x : dialogs) dialog_destroy(x);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StockFuzzTest, ::testing::ValuesIn(SEEDS));

}  // namespace
}  // namespace panelite::testsupport
