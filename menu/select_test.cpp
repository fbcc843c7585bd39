#include "tests/tests.h"

namespace panelite {
namespace {

constexpr std::uint8_t NORMAL = 0x70;
constexpr std::uint8_t SELECTED = 0x3E;

class MenuSelect : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    mouse_init();
  }
  void TearDown() override {
    menu_destroy(list);
    menu_destroy(bar);
    PcTest::TearDown();
  }
  // The Files pull-down: a bordered list at (0, 5)-(21, 12), items on rows 6 to 11.
  void make_list() {
    menu_create(0, 5, 21, 12, 1, NORMAL, NORMAL, SELECTED, 0x74, 1, 0, list);
    menu_add_item(" Text Editor   Alt-E", 5, 6, list);
    menu_add_item(" Hex Editor    Alt-H", 6, 1, list);
    menu_add_item(" File Manager  Alt-F", 7, 1, list);
    menu_add_item(" Calculator    Alt-C", 8, 1, list);
    menu_add_item(" Dos Shell     Alt-O", 9, 5, list);
    menu_add_item(" Quit          Alt-Q", 10, 1, list);
    menu_open(list);
  }
  void make_bar() {
    menu_create(0, 4, 79, 4, 0, NORMAL, NORMAL, SELECTED, 0x74, 0, 0, bar);
    menu_add_item("   Files   ", 1, 3, bar);
    menu_add_item(" Terminals ", 2, 1, bar);
    menu_add_item("   Setup   ", 3, 3, bar);
    menu_add_item("  Windows  ", 4, 2, bar);
    menu_open(bar);
  }
  // One pass over a key, as the menu tree hands it over.
  static std::int16_t key_pass(Menu& m, std::int16_t key) {
    event_from_mouse = 0;
    event_key = key;
    return menu_select(m, 1);
  }
  static std::int16_t press_pass(Menu& m, int x, int y) {
    event_from_mouse = 1;
    event_mouse_x = static_cast<std::int16_t>(x);
    event_mouse_y = static_cast<std::int16_t>(y);
    return menu_select(m, 1);
  }
  Menu list{}, bar{};
};

TEST(MenuIndexWrap, WrapsAtBothEnds) {
  std::int16_t v = 0;
  index_prev_wrap(v, 0, 5);
  EXPECT_EQ(v, 5);
  index_next_wrap(v, 0, 5);
  EXPECT_EQ(v, 0);
  v = 3;
  index_next_wrap(v, 2, 7);
  EXPECT_EQ(v, 4);
}

TEST_F(MenuSelect, MovingKeysWrapAndChooseNothing) {
  make_list();
  make_bar();
  struct Case {
    Menu* menu;
    std::int16_t from;
    std::int16_t key;
    std::int16_t to;
  } cases[] = {
      {&list, 0, KEY_UP, 5},  {&list, 5, KEY_DOWN, 0}, {&list, 2, KEY_HOME, 0},
      {&list, 2, KEY_END, 5}, {&list, 2, KEY_LEFT, 2}, {&list, 2, KEY_RIGHT, 2},
      {&bar, 0, KEY_LEFT, 3}, {&bar, 3, KEY_RIGHT, 0}, {&bar, 1, KEY_END, 3},
      {&bar, 1, KEY_UP, 1},   {&bar, 1, KEY_F1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.menu == &list ? "list" : "bar") << " from " << c.from << " key " << c.key);
    c.menu->current = c.from;
    EXPECT_EQ(key_pass(*c.menu, c.key), 0);
    EXPECT_EQ(c.menu->current, c.to);
  }
}

// Only the old and the new item are drawn again, the old normal and the new selected.
TEST_F(MenuSelect, MoveRedrawsTheTwoItems) {
  make_list();
  key_pass(list, KEY_UP);
  EXPECT_EQ(machine().attr_at(1, 6), NORMAL);
  EXPECT_EQ(machine().attr_at(20, 11), SELECTED);
}

TEST_F(MenuSelect, HotKeysChooseLettersInEitherCase) {
  make_list();
  struct Case {
    std::int16_t key;
    std::int16_t result;
    std::int16_t current;
  } cases[] = {
      {'h', 6, 1}, {'H', 6, 1},    {'s', 9, 4},
      {'e', 5, 0}, {KEY_UP, 0, 5},  // 328: its low byte is "H", but extended keys never match
      {'z', 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    list.current = 0;
    EXPECT_EQ(key_pass(list, c.key), c.result);
    EXPECT_EQ(list.current, c.current);
  }
}

TEST_F(MenuSelect, FirstHotKeyMatchWins) {
  menu_create(11, 5, 33, 11, 1, NORMAL, NORMAL, SELECTED, 0x74, 1, 0, list);
  menu_add_item(" Settings      Alt-F6", 12, 1, list);
  menu_add_item(" Comm Status   Alt-S", 15, 6, list);
  menu_open(list);
  EXPECT_EQ(key_pass(list, 's'), 12);
  EXPECT_EQ(list.current, 0);
}

TEST_F(MenuSelect, HotIndexOutsideTheTextNeverMatches) {
  menu_create(0, 5, 21, 12, 1, NORMAL, NORMAL, SELECTED, 0x74, 1, 0, list);
  menu_add_item("abc", 1, 3, list);  // the terminator
  menu_add_item("abc", 2, -1, list);
  menu_add_item("abc", 3, 100, list);
  menu_open(list);
  for (std::int16_t key : {std::int16_t{'a'}, std::int16_t{'c'}, std::int16_t{0}})
    EXPECT_EQ(key_pass(list, key), 0) << key;
}

TEST_F(MenuSelect, EnterChoosesTheCurrentItemEscNothing) {
  make_list();
  list.current = 3;
  EXPECT_EQ(key_pass(list, KEY_ENTER), 8);
  EXPECT_EQ(key_pass(list, KEY_ESC), 0);
  list.current = 40;  // no such item: nothing chosen
  EXPECT_EQ(key_pass(list, KEY_ENTER), 0);
}

TEST_F(MenuSelect, CodesComeBackSigned) {
  menu_create(0, 5, 21, 12, 1, NORMAL, NORMAL, SELECTED, 0x74, 1, 0, list);
  menu_add_item("Two hundred", 200, 0, list);
  menu_add_item("Max", 255, 0, list);
  menu_open(list);
  EXPECT_EQ(key_pass(list, KEY_ENTER), -56);
  EXPECT_EQ(key_pass(list, 'm'), -1);
}

TEST_F(MenuSelect, PressesOnAListChooseItemRowsOnly) {
  make_list();
  struct Case {
    const char* where;
    int x, y;
    std::int16_t result;
    std::int16_t current;
  } cases[] = {
      {"item 2", 10, 8, 7, 2},     {"last column of item 5", 20, 11, 10, 5},
      {"left border", 0, 8, 0, 0}, {"right border", 21, 8, 0, 0},
      {"top border", 10, 5, 0, 0}, {"outside", 40, 8, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    list.current = 0;
    EXPECT_EQ(press_pass(list, c.x, c.y), c.result);
    EXPECT_EQ(list.current, c.current);
  }
}

TEST_F(MenuSelect, PressesOnABarChooseItemsOnItsRow) {
  make_bar();
  struct Case {
    int x, y;
    std::int16_t result;
    std::int16_t current;
  } cases[] = {
      {0, 4, 1, 0},  {10, 4, 1, 0}, {11, 4, 2, 1},
      {43, 4, 4, 3}, {44, 4, 0, 0},  // on the bar row past every item
      {5, 5, 0, 0},                  // outside the bar
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    bar.current = 0;
    EXPECT_EQ(press_pass(bar, c.x, c.y), c.result);
    EXPECT_EQ(bar.current, c.current);
  }
}

// A standalone selection waits: a press on the border changes nothing and the selection goes
// on; a press outside the window ends it with 0.
TEST_F(MenuSelect, StandaloneListGoesOnAfterABorderPress) {
  make_list();
  // The pause keeps the second click out of the first one's double-press wait.
  machine().key("Down").mouse_move(0, 8).click().ticks(8).mouse_move(50, 20).click();
  EXPECT_EQ(menu_select(list, 0), 0);
  EXPECT_EQ(list.current, 1);
  EXPECT_TRUE(machine().script_done());
}

TEST_F(MenuSelect, StandaloneSelectionEndsOnChoice) {
  make_list();
  machine().key("Down").key("Down").key("Enter");
  EXPECT_EQ(menu_select(list, 0), 7);
  machine().key("q");
  EXPECT_EQ(menu_select(list, 0), 10);
  machine().mouse_move(5, 7).click();
  EXPECT_EQ(menu_select(list, 0), 6);
  make_bar();
  machine().key("Right").key("Right").key("Enter");
  EXPECT_EQ(menu_select(bar, 0), 3);
}

}  // namespace
}  // namespace panelite
