#include <cstring>

#include "tests/tests.h"

namespace panelite {
namespace {

class MenuRecord : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
};

TEST_F(MenuRecord, CreateFillsTheRecordAndItsWindow) {
  Menu m;
  std::memset(&m, 0x5A, sizeof m);  // whatever was there before is cleared
  menu_create(5, 3, 30, 9, 0x101, 0x70, 0x71, 0x13E, 0x174, 1, 0, m);
  ASSERT_NE(m.window, nullptr);
  EXPECT_EQ(m.window->rect.x1, 5);
  EXPECT_EQ(m.window->rect.y2, 9);
  EXPECT_EQ(m.window->attr, 0x70);
  EXPECT_EQ(m.window->border_attr, 0x71);
  EXPECT_TRUE(m.window->flags & WF_BORDER);
  EXPECT_FALSE(m.window->flags & WF_POPUP);
  EXPECT_EQ(m.vertical, 1);  // low 8 bits
  EXPECT_EQ(m.selected_attr, 0x3E);
  EXPECT_EQ(m.hot_attr, 0x74);
  EXPECT_EQ(m.item_count, 0);
  EXPECT_EQ(m.current, 0);
  menu_destroy(m);
  EXPECT_EQ(m.window, nullptr);
  menu_destroy(m);  // a second time does nothing
}

TEST_F(MenuRecord, AddItemKeepsLowBytesAndBarColumns) {
  Menu m;
  menu_create(0, 4, 79, 4, 0, 0x70, 0x70, 0x3E, 0x74, 0, 0, m);
  const char* texts[] = {"   Files   ", " Terminals ", "   Setup   ", "  Windows  "};
  for (int i = 0; i < 4; ++i) menu_add_item(texts[i], static_cast<std::int16_t>(0x100 + i), 3, m);
  menu_add_item(nullptr, 200, 0x181, m);
  ASSERT_EQ(m.item_count, 5);
  const std::uint8_t columns[] = {0, 11, 22, 33, 44};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.item_x[i], columns[i]);
  }
  EXPECT_EQ(m.item_code[1], 1);
  EXPECT_EQ(m.item_code[4], 200);
  EXPECT_EQ(m.hot_index[4], static_cast<std::int8_t>(0x81));
  EXPECT_STREQ(m.item_text[4], "");  // a null text is an empty item
  menu_destroy(m);
}

TEST_F(MenuRecord, BarColumnsAreEightBitSums) {
  Menu m;
  menu_create(0, 0, 79, 0, 0, 0x70, 0x70, 0x3E, 0x74, 0, 0, m);
  const char* text = "12345678901234567890";  // 20 characters
  for (int i = 0; i < MENU_MAX_ITEMS; ++i) menu_add_item(text, 1, 0, m);
  for (int i = 0; i < MENU_MAX_ITEMS; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.item_x[i], (20 * i) % 256);
  }
  menu_destroy(m);
}

// The record sits in front of a guard; the 21st item must not reach it.
TEST_F(MenuRecord, ItemsPastTheCapacityAreNotAdded) {
  struct Guarded {
    Menu m;
    unsigned char guard[64];
  } g;
  std::memset(g.guard, 0xA5, sizeof g.guard);
  menu_create(0, 0, 79, 0, 0, 0x70, 0x70, 0x3E, 0x74, 0, 0, g.m);
  for (int i = 0; i < MENU_MAX_ITEMS + 5; ++i)
    menu_add_item("x", static_cast<std::int16_t>(i + 1), 0, g.m);
  EXPECT_EQ(g.m.item_count, MENU_MAX_ITEMS);
  EXPECT_EQ(g.m.item_code[MENU_MAX_ITEMS - 1], MENU_MAX_ITEMS);
  for (unsigned char byte : g.guard) ASSERT_EQ(byte, 0xA5);
  menu_destroy(g.m);
}

// A menu's window handed to the manager is taken out of the stack when the menu goes, so the
// windows around it stay linked and none points at the freed record.
TEST_F(MenuRecord, DestroyTakesAManagedWindowOutOfTheStackFirst) {
  Window below{}, above{};
  ASSERT_EQ(window_create(0, 0, 19, 9, 1, 0, below), 0);
  ASSERT_EQ(window_create(30, 0, 49, 9, 1, 0, above), 0);
  Menu m;
  menu_create(10, 5, 40, 12, 1, 0x70, 0x71, 0x1E, 0x74, 1, 0, m);
  ASSERT_NE(m.window, nullptr);
  window_show(below);
  window_show(*m.window);
  window_show(above);
  ASSERT_EQ(window_count, 3);

  menu_destroy(m);
  EXPECT_EQ(m.window, nullptr);
  EXPECT_EQ(window_count, 2);
  EXPECT_EQ(window_bottom, &below);
  EXPECT_EQ(below.next, &above);
  EXPECT_EQ(above.prev, &below);
  EXPECT_EQ(window_top, &above);
  window_remove(above);
  window_remove(below);
}

}  // namespace
}  // namespace panelite
