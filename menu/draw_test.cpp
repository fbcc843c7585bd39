#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

constexpr std::uint8_t NORMAL = 0x70;
constexpr std::uint8_t SELECTED = 0x3E;
constexpr std::uint8_t HOT = 0x74;

class MenuDraw : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
  void TearDown() override {
    menu_destroy(m);
    PcTest::TearDown();
  }
  // A bordered list 22 columns wide (interior 20) from (0, 5).
  void make_list(int rows = 8) {
    menu_create(0, 5, 21, static_cast<std::int16_t>(5 + rows - 1), 1, NORMAL, NORMAL, SELECTED, HOT,
                1, 0, m);
  }
  std::string interior_row(int i) { return machine().row_text(6 + i, 1, 20); }
  Menu m{};
};

TEST_F(MenuDraw, ListItemsArePaddedOrCutToTheInteriorWidth) {
  make_list();
  menu_add_item("12345678901234567890", 1, 0, m);       // exactly 20
  menu_add_item("1234567890123456789012345", 2, 0, m);  // longer: cut
  menu_add_item(" Quit", 3, 1, m);                      // shorter: padded
  window_open(*m.window);
  for (int i = 0; i < 3; ++i) menu_draw_item(m, 0, static_cast<std::int16_t>(i));
  EXPECT_EQ(interior_row(0), "12345678901234567890");
  EXPECT_EQ(interior_row(1), "12345678901234567890");
  EXPECT_EQ(interior_row(2), " Quit               ");
  for (int row = 6; row <= 8; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(machine().char_at(21, row), border_styles[1].right);  // the cut left the border
  }
}

TEST_F(MenuDraw, SelectedItemIsWhollySelectedOtherShowsOnlyItsHotKey) {
  make_list();
  menu_add_item(" Hex Editor    Alt-H", 6, 1, m);
  menu_add_item(" Calc", 8, 1, m);
  window_open(*m.window);
  menu_draw_item(m, 1, 0);
  menu_draw_item(m, 0, 1);
  for (int x = 1; x <= 20; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(machine().attr_at(x, 6), SELECTED);
    EXPECT_EQ(machine().attr_at(x, 7), x == 2 ? HOT : NORMAL);
  }
  EXPECT_EQ(m.window->attr, NORMAL);
}

// The padding keeps the attribute of the text's last character, which is the hot-key
// attribute when that character is the hot key.
TEST_F(MenuDraw, PaddingAfterAHotLastCharacterIsHot) {
  make_list();
  menu_add_item("ab", 1, 1, m);
  window_open(*m.window);
  menu_draw_item(m, 0, 0);
  EXPECT_EQ(machine().attr_at(1, 6), NORMAL);
  for (int x = 2; x <= 20; ++x) EXPECT_EQ(machine().attr_at(x, 6), HOT) << x;
}

TEST_F(MenuDraw, HotIndexOutsideTheTextHighlightsNothing) {
  make_list();
  for (std::int16_t hot : {-1, 4, 30, 127}) menu_add_item("abcd", 1, hot, m);
  window_open(*m.window);
  for (int i = 0; i < 4; ++i) menu_draw_item(m, 0, static_cast<std::int16_t>(i));
  for (int i = 0; i < 4; ++i) {
    for (int x = 1; x <= 20; ++x) EXPECT_EQ(machine().attr_at(x, 6 + i), NORMAL) << i << "," << x;
  }
}

TEST_F(MenuDraw, BarItemStartsAtItsColumn) {
  menu_create(0, 4, 79, 4, 0, NORMAL, NORMAL, SELECTED, HOT, 0, 0, m);
  for (const char* t : {"   Files   ", " Terminals ", "   Setup   "}) menu_add_item(t, 1, 3, m);
  window_open(*m.window);
  menu_draw_item(m, 1, 2);
  EXPECT_EQ(machine().row_text(4, 22, 11), "   Setup   ");
  for (int x = 22; x < 33; ++x) EXPECT_EQ(machine().attr_at(x, 4), SELECTED) << x;
  EXPECT_EQ(machine().attr_at(21, 4), NORMAL);
  EXPECT_EQ(machine().attr_at(33, 4), NORMAL);
}

// Writing the last interior cell must not scroll the list.
TEST_F(MenuDraw, LastInteriorCellNeverScrolls) {
  make_list(4);  // interior rows 6 and 7
  menu_add_item("first", 1, 0, m);
  menu_add_item("second", 2, 0, m);
  window_open(*m.window);
  menu_draw_item(m, 0, 0);
  menu_draw_item(m, 1, 1);
  EXPECT_EQ(interior_row(0), "first               ");
  EXPECT_EQ(interior_row(1), "second              ");
  EXPECT_FALSE(m.window->flags & WF_SCROLL);
}

TEST_F(MenuDraw, IndexWithoutAnItemDrawsNothing) {
  make_list();
  menu_add_item("one", 1, 0, m);
  window_open(*m.window);
  const std::string before = machine().screen_text();
  for (std::int16_t i : {-1, 1, 20, 300}) menu_draw_item(m, 1, i);
  EXPECT_EQ(machine().screen_text(), before);
}

}  // namespace
}  // namespace panelite
