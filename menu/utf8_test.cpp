// Menu items given in UTF-8: converted, kept by the menu until it is destroyed.
#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

constexpr std::uint8_t NORMAL = 0x70;
constexpr std::uint8_t SELECTED = 0x1F;
constexpr std::uint8_t HOT = 0x74;

class MenuUtf8 : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
  void TearDown() override {
    menu_destroy(m);
    PcTest::TearDown();
  }
  // A bar on screen row 0 without a border.
  void make_bar() { menu_create(0, 0, 79, 0, 0, NORMAL, NORMAL, SELECTED, HOT, 0, 0, m); }
  Menu m{};
};

// The texts are temporaries: the menu keeps its own converted copies. " Café € " is eight cells
// (é as 82h, € as the replacement), so the next item starts at column 8, and a hot index counts
// characters: 3 in " Thé " is the é.
TEST_F(MenuUtf8, ItemsShowTheirConvertedCells) {
  make_bar();
  utf8_set_replacement(0xFE);
  menu_add_item_utf8(std::string(" Caf\xC3\xA9 \xE2\x82\xAC ").c_str(), 1, 1, m);
  utf8_set_replacement('?');
  menu_add_item_utf8(std::string(" Caf\xC3\xA9 \xE2\x82\xAC ").c_str(), 2, 1, m);
  menu_add_item_utf8(std::string(" Th\xC3\xA9 ").c_str(), 3, 3, m);
  menu_add_item_utf8(std::string("\xC3(").c_str(), 4, 0, m);  // malformed: one replacement
  ASSERT_EQ(m.item_count, 4);
  EXPECT_EQ(m.item_x[1], 8);
  EXPECT_EQ(m.item_x[2], 16);
  EXPECT_EQ(m.item_x[3], 21);
  menu_open(m);
  EXPECT_EQ(machine().row_text(0, 0, 23), " Caf\x82 \xFE  Caf\x82 ?  Th\x82 ?(");
  EXPECT_EQ(machine().attr_at(0, 0), SELECTED);  // the first item is selected
  EXPECT_EQ(machine().attr_at(9, 0), HOT);       // the C of the second
  EXPECT_EQ(machine().attr_at(19, 0), HOT);      // the é of the third
  EXPECT_EQ(machine().attr_at(18, 0), NORMAL);
  // The é typed (82h, as the keyboard gives it) chooses the third item by its hot key.
  event_from_mouse = 0;
  event_key = 0x82;
  EXPECT_EQ(menu_select(m, 1), 3);
  menu_close(m);
}

TEST_F(MenuUtf8, AFullOrWindowlessMenuTakesNothing) {
  make_bar();
  for (int i = 0; i < MENU_MAX_ITEMS; ++i) menu_add_item_utf8("\xC3\xA9", 1, 0, m);
  menu_add_item_utf8("extra", 2, 0, m);
  EXPECT_EQ(m.item_count, MENU_MAX_ITEMS);
  EXPECT_STREQ(m.item_text[MENU_MAX_ITEMS - 1], "\x82");
  menu_add_item_utf8(nullptr, 3, 0, m);  // full: not even an empty item
  EXPECT_EQ(m.item_count, MENU_MAX_ITEMS);
  menu_destroy(m);

  Menu none{};  // no window
  menu_add_item_utf8("x", 1, 0, none);
  EXPECT_EQ(none.item_count, 0);

  make_bar();
  menu_add_item_utf8(nullptr, 5, 0, m);  // an empty item, as menu_add_item makes it
  EXPECT_EQ(m.item_count, 1);
  EXPECT_STREQ(m.item_text[0], "");
}

// menu_destroy frees the kept texts and leaves no pointer to them; the caller's own texts stay
// the caller's. The record is still read afterwards (menu_add_item measures the texts before
// it), which the sanitizers would catch on a pointer into freed memory.
TEST_F(MenuUtf8, DestroyLeavesNoPointerIntoFreedText) {
  make_bar();
  static const char own[] = " Own ";
  menu_add_item(own, 1, 1, m);
  menu_add_item_utf8(" \xC3\x89t\xC3\xA9 ", 2, 1, m);
  EXPECT_STREQ(m.item_text[1], " \x90t\x82 ");
  menu_destroy(m);
  EXPECT_EQ(m.item_text[0], own);
  EXPECT_STREQ(m.item_text[1], "");
  menu_add_item("next", 3, 0, m);
  EXPECT_EQ(m.item_x[2], 5);  // " Own " and ""
}

}  // namespace
}  // namespace panelite
