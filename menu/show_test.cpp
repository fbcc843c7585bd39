#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

// Two managed windows side by side under a menu that spans rows 5 to 9 of the left one.
class MenuShow : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    window_create(0, 2, 39, 20, 1, 0, left);
    window_create(40, 2, 79, 20, 1, 0, right);
    window_show(left);
    window_show(right);
    fill(left, 'L');
    fill(right, 'R');
  }
  void TearDown() override {
    menu_destroy(m);
    window_remove(right);
    window_remove(left);
    PcTest::TearDown();
  }
  static void fill(Window& w, char c) {
    for (int row = 0; row < w.height - 2; ++row) {
      w.cur_x = 0;
      w.cur_y = static_cast<std::int16_t>(row);
      window_repeat_char(static_cast<std::int16_t>(w.width - 2), static_cast<std::uint8_t>(c), w);
    }
  }
  void make_menu(std::int16_t popup) {
    menu_create(5, 5, 20, 9, 1, 0x70, 0x70, 0x3E, 0x74, 1, popup, m);
    menu_add_item("Open", 1, 0, m);
    menu_add_item("Save", 2, 0, m);
  }
  // Puts a mark straight into screen memory, as a stray write would.
  static void poke(int x, int y, char c) {
    *screen_cell(x, y) = static_cast<std::uint16_t>(0x0700 | static_cast<std::uint8_t>(c));
  }
  Window left{}, right{};
  Menu m{};
};

// Unmatched calls must not throw the cover counts out: after any of these sequences the
// windows below are uncovered again and the menu's cells show their text.
TEST_F(MenuShow, UnmatchedOpenAndCloseLeaveTheMapsExact) {
  const struct {
    const char* name;
    int opens, closes;
  } cases[] = {{"close without open", 0, 1}, {"open, close twice", 1, 2}, {"open twice", 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make_menu(0);
    for (int i = 0; i < c.opens; ++i) menu_open(m);
    for (int i = 0; i < c.closes; ++i) menu_close(m);
    for (int i = 0; i < left.width * left.height; ++i) ASSERT_EQ(left.cover_map[i], 0) << i;
    EXPECT_EQ(machine().row_text(6, 6, 4), "LLLL");
    menu_destroy(m);
  }
}

TEST_F(MenuShow, DestroyingAnOpenMenuCountsItOut) {
  make_menu(1);
  menu_open(m);
  menu_destroy(m);
  for (int i = 0; i < left.width * left.height; ++i) ASSERT_EQ(left.cover_map[i], 0) << i;
  EXPECT_EQ(machine().row_text(6, 6, 4), "LLLL");
}

TEST_F(MenuShow, OpenMenuFloatsAboveTheStack) {
  make_menu(0);
  menu_open(m);
  EXPECT_EQ(machine().row_text(6, 6, 4), "Open");
  EXPECT_EQ(machine().attr_at(6, 6), 0x3E);  // item 0 is current
  // Output to the window below reaches the screen only outside the menu.
  left.cur_x = 0;
  left.cur_y = 4;
  window_put_string("0123456789ABCDEFGHIJKLMNOP", left);
  EXPECT_EQ(machine().row_text(7, 1, 4), "0123");
  EXPECT_EQ(machine().row_text(7, 6, 4), "Save");
  EXPECT_EQ(machine().row_text(7, 21, 4), "KLMN");
  menu_close(m);
  EXPECT_EQ(machine().row_text(7, 1, 26), "0123456789ABCDEFGHIJKLMNOP");
}

// Closing a menu that is not a pop-up repaints every row it spanned, across the whole width of
// each managed window on those rows; other rows are left alone.
TEST_F(MenuShow, CloseOfANonPopupRepaintsWholeRows) {
  make_menu(0);
  menu_open(m);
  poke(30, 6, '!');   // left window, menu row, outside the menu
  poke(60, 9, '!');   // right window, menu row
  poke(60, 12, '!');  // below the menu
  menu_close(m);
  EXPECT_EQ(machine().char_at(30, 6), 'L');
  EXPECT_EQ(machine().char_at(60, 9), 'R');
  EXPECT_EQ(machine().char_at(60, 12), '!');
  EXPECT_EQ(machine().row_text(7, 5, 16), std::string(16, 'L'));
  for (int i = 0; i < left.width * left.height; ++i) ASSERT_EQ(left.cover_map[i], 0) << i;
}

// A pop-up menu puts back exactly the screen it saved, whatever lay there.
TEST_F(MenuShow, CloseOfAPopupPutsBackTheSavedScreen) {
  make_menu(1);
  poke(10, 7, '?');
  const std::string before = machine().screen_text();
  menu_open(m);
  EXPECT_NE(machine().screen_text(), before);
  menu_close(m);
  EXPECT_EQ(machine().screen_text(), before);
  // Reopened, it shows the item that was selected last.
  m.current = 1;
  menu_open(m);
  EXPECT_EQ(machine().attr_at(6, 7), 0x3E);
  EXPECT_EQ(machine().attr_at(6, 6), 0x74);  // item 0 now shows its hot key
  EXPECT_EQ(machine().attr_at(7, 6), 0x70);
  menu_close(m);
}

TEST_F(MenuShow, MenuWithoutAWindowDoesNothing) {
  Menu none{};
  const std::string before = machine().screen_text();
  menu_open(none);
  menu_draw_item(none, 1, 0);
  menu_close(none);
  menu_destroy(none);
  EXPECT_EQ(machine().screen_text(), before);
  EXPECT_EQ(menu_select(none, 0), 0);
}

}  // namespace
}  // namespace panelite
