#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

constexpr std::uint8_t NORMAL = 0x70;
constexpr std::uint8_t SELECTED = 0x3E;
constexpr std::uint8_t HOT = 0x74;

struct Geometry {
  std::int16_t x1, y1, x2, y2;
};

// A tree like the demonstration's: a bar on row 4 over a bordered text window, and four
// bordered pull-downs from row 5 (Files 0-21, Terminals 11-33, Setup 22-43, Windows 33-48).
class MenuTree : public testsupport::PcTest {
 protected:
  static constexpr Geometry PULLDOWNS[4] = {
      {0, 5, 21, 12}, {11, 5, 33, 11}, {22, 5, 43, 10}, {33, 5, 48, 9}};

  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    mouse_init();
    window_create(0, 4, 79, 21, 1, 0, text);
    text.attr = 0x4F;
    text.border_attr = 0x4F;
    window_show(text);
    build_bar(0, 4, 79, 4, 0);
    build_pulldowns();
  }
  void TearDown() override {
    EXPECT_EQ(state_depth, 0);
    for (Menu& p : pulldown) menu_destroy(p);
    menu_destroy(bar);
    window_remove(text);
    PcTest::TearDown();
  }

  void build_bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t border) {
    menu_create(x1, y1, x2, y2, 0, NORMAL, NORMAL, SELECTED, HOT, border, 0, bar);
    menu_add_item("   Files   ", 1, 3, bar);
    menu_add_item(" Terminals ", 2, 1, bar);
    menu_add_item("   Setup   ", 3, 3, bar);
    menu_add_item("  Windows  ", 4, 2, bar);
  }
  void build_pulldowns(std::int16_t dy = 0) {
    const char* items[4][6] = {
        {" Text Editor   Alt-E", " Hex Editor    Alt-H", " File Manager  Alt-F",
         " Calculator    Alt-C", " Dos Shell     Alt-O", " Quit          Alt-Q"},
        {" Add Terminal  Alt-T", " Settings      Alt-F6", " Receive File  Alt-F7",
         " Transmit File Alt-F8", " Comm Status   Alt-S", nullptr},
        {" Mouse Setup        ", " Video Mode    Alt-V", " Window Color  Alt-W",
         " Border Color  Alt-B", nullptr, nullptr},
        {" Delete  Alt-D", " Size    Alt-S", " Move    Alt-M", nullptr, nullptr, nullptr}};
    const std::int16_t hot[4][6] = {
        {6, 1, 1, 1, 5, 1}, {1, 1, 1, 1, 6, 0}, {1, 1, 1, 1, 0, 0}, {1, 1, 1, 0, 0, 0}};
    std::int16_t code = 5;
    for (int k = 0; k < 4; ++k) {
      const Geometry& g = PULLDOWNS[k];
      menu_create(g.x1, static_cast<std::int16_t>(g.y1 + dy), g.x2,
                  static_cast<std::int16_t>(g.y2 + dy), 1, NORMAL, NORMAL, SELECTED, HOT, 1, 0,
                  pulldown[k]);
      for (int i = 0; i < 6 && items[k][i] != nullptr; ++i) {
        menu_add_item(items[k][i], code++, hot[k][i], pulldown[k]);
      }
      table[k] = &pulldown[k];
    }
  }

  // A pull-down is on the screen when its top-left corner shows there.
  bool shown(int k, int dy = 0) {
    const Geometry& g = PULLDOWNS[k];
    return machine().char_at(g.x1, g.y1 + dy) == border_styles[1].top_left &&
           machine().attr_at(g.x1, g.y1 + dy) == NORMAL;
  }
  // Which pull-downs show, as a string of their indices.
  std::string open_set(int dy = 0) {
    std::string s;
    for (int k = 0; k < 4; ++k) {
      if (shown(k, dy)) s += static_cast<char>('0' + k);
    }
    return s;
  }
  // Records what shows at this point of the script.
  HeadlessPC& note(std::string& into, int dy = 0) {
    return machine().do_now([this, &into, dy] { into = open_set(dy); });
  }
  // Lets the tree poll the pointer after a move.
  HeadlessPC& moved(int x, int y) { return machine().mouse_move(x, y).ticks(2); }

  std::int16_t run(std::int16_t open_bar = 1) { return menu_run_tree(bar, table, open_bar); }

  Window text{};
  Menu bar{};
  Menu pulldown[4]{};
  Menu* table[4]{};
};

TEST_F(MenuTree, KeyboardWalk) {
  std::string after_enter, after_right, after_wrap, after_esc;
  machine().key("Enter");
  note(after_enter).key("Right");
  note(after_right).key("Right").key("Right").key("Right");
  note(after_wrap).key("Esc");
  note(after_esc).key("Esc");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(after_enter, "0");
  EXPECT_EQ(after_right, "1");
  EXPECT_EQ(after_wrap, "0");  // Right after the last bar item opens the first
  EXPECT_EQ(after_esc, "");
  EXPECT_EQ(bar.current, 0);
  EXPECT_EQ(open_set(), "");  // closed at the end
}

TEST_F(MenuTree, EnterInAPulldownChoosesItsItem) {
  machine().key("Enter").key("Down").key("Down").key("Enter");
  EXPECT_EQ(run(), 7);
  EXPECT_EQ(pulldown[0].current, 2);
}

TEST_F(MenuTree, HotKeysOpenAndChoose) {
  std::string after_t;
  machine().key("t");
  note(after_t).key("s");
  EXPECT_EQ(run(), 12);  // Settings, the first S of Terminals
  EXPECT_EQ(after_t, "1");
}

TEST_F(MenuTree, KeysWithoutAMeaningChangeNothing) {
  std::string on_bar, in_pulldown;
  machine().key("F1").key("Down").key("Home");
  note(on_bar).key("Enter").key("F1").key("Left").key("Up").key("F1");
  note(in_pulldown).key("Enter");
  EXPECT_EQ(run(), 20 + 2);  // Windows, last item
  EXPECT_EQ(on_bar, "");
  EXPECT_EQ(in_pulldown, "3");
}

TEST_F(MenuTree, WithoutAMouseTheKeyboardAlone) {
  mouse_shutdown();
  call_log_enable(true);
  machine().key("Right").key("Enter").key("Enter");
  EXPECT_EQ(run(), 11);
  EXPECT_TRUE(call_log_of(0x33).empty());
}

int hook_calls = 0;
void count_hook_call() { ++hook_calls; }

TEST_F(MenuTree, IdleHookRunsOnEveryPass) {
  hook_calls = 0;
  set_idle_hook(count_hook_call);
  machine().ticks(5).key("Esc");
  EXPECT_EQ(run(), 0);
  EXPECT_GE(hook_calls, 5);  // the tree polls more than once a tick
}

TEST_F(MenuTree, HoverOpensAndSelectsPressChooses) {
  std::string over_files, over_terminals;
  std::uint8_t item1_attr = 0;
  moved(60, 15);
  moved(3, 4);
  note(over_files);
  moved(14, 4);
  note(over_terminals);
  moved(20, 7).do_now([&] { item1_attr = machine().attr_at(12, 7); });
  machine().mouse_press();
  EXPECT_EQ(run(), 12);  // Terminals item 1, Settings
  EXPECT_EQ(over_files, "0");
  EXPECT_EQ(over_terminals, "1");
  EXPECT_EQ(item1_attr, SELECTED);
  EXPECT_EQ(pulldown[1].current, 1);
  EXPECT_EQ(bar.current, 1);
}

TEST_F(MenuTree, PressOnThePulldownBorderReturnsZero) {
  std::string on_border;
  moved(60, 15);
  moved(3, 4);
  moved(0, 8);
  note(on_border).mouse_press();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(on_border, "0");  // still open when the press came
}

TEST_F(MenuTree, MovingElsewhereClosesAndAPressThereEnds) {
  std::string open, after_leaving;
  moved(60, 15);
  moved(3, 4);
  note(open);
  moved(60, 15);
  note(after_leaving);
  machine().mouse_press();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(open, "0");
  EXPECT_EQ(after_leaving, "");
}

TEST_F(MenuTree, KeyboardAndPointerTogether) {
  std::string after_keys, back_on_files;
  moved(60, 15);
  moved(3, 4);  // the mouse opens Files
  machine().key("Right");
  note(after_keys);
  // Back over the item the mouse chose last: the bar's selection moves, Terminals stays open.
  moved(5, 4);
  note(back_on_files).key("Esc").key("Esc");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(after_keys, "1");
  EXPECT_EQ(back_on_files, "1");
  EXPECT_EQ(bar.current, 0);
}

// With a bordered bar the pointer crosses the bar's bottom row on its way down without
// closing the pull-down.
TEST_F(MenuTree, BorderedBarKeepsItsBottomRowOpen) {
  for (Menu& p : pulldown) menu_destroy(p);
  menu_destroy(bar);
  build_bar(0, 2, 79, 4, 1);  // items on row 3, bottom border on row 4
  build_pulldowns();
  std::string on_item, on_bottom_row, in_pulldown;
  moved(60, 15);
  moved(3, 3);
  note(on_item);
  moved(3, 4);
  note(on_bottom_row);
  moved(3, 6);
  note(in_pulldown);
  machine().mouse_press();
  EXPECT_EQ(run(), 5);  // Files item 0
  EXPECT_EQ(on_item, "0");
  EXPECT_EQ(on_bottom_row, "0");
  EXPECT_EQ(in_pulldown, "0");
}

// ---- Fewer pull-downs than bar items ----

TEST_F(MenuTree, NullEntryMeansNoPulldown) {
  table[1] = nullptr;
  std::string after_right, after_enter;
  machine().key("Enter").key("Right");
  note(after_right).key("Enter");
  note(after_enter).key("Right").key("Enter").key("Enter");
  EXPECT_EQ(run(), 16);        // Setup item 0
  EXPECT_EQ(after_right, "");  // Files closed, nothing opened for Terminals
  EXPECT_EQ(after_enter, "");
}

TEST_F(MenuTree, ItemsPastTheCountHaveNoPulldown) {
  std::string after_hot_key, after_enter, hovering;
  machine().key("w");
  note(after_hot_key).key("Enter");
  note(after_enter);
  moved(60, 15);
  moved(35, 4);
  note(hovering);
  moved(60, 15).mouse_press();
  // Only Files and Terminals are passed in.
  EXPECT_EQ(menu_run_tree(bar, table, 2, 1), 0);
  EXPECT_EQ(after_hot_key, "");
  EXPECT_EQ(after_enter, "");
  EXPECT_EQ(hovering, "");
  EXPECT_EQ(bar.current, 3);
}

TEST_F(MenuTree, NoPulldownsAtAll) {
  machine().key("Enter").key("Right").key("Enter").key("Esc");
  EXPECT_EQ(menu_run_tree(bar, nullptr, 4, 1), 0);
  EXPECT_EQ(bar.current, 1);
  EXPECT_EQ(open_set(), "");
}

}  // namespace
}  // namespace panelite
