// The shopping list tested headless with the testing kit: a Session powers the headless PC,
// the script types what a user types, and the kit's checks say which cell differs, with a dump
// of the screen, when one fails.
#define main shopping_main  // the example's main() starts a terminal; the test calls its body
#include "examples/shopping.cpp"
#undef main

#include <gtest/gtest.h>

#include <panelite/testing/testing.h>

namespace {

using panelite::testkit::Check;
using panelite::testkit::Session;
using panelite::testkit::check_attr;
using panelite::testkit::check_rows;
using panelite::testkit::check_text;

// The list's interior starts at column 11, row 3; an item's name at column 12.
TEST(ShoppingExampleTest, ItemsAreAddedSelectedAndRemoved) {
  Session s;
  s.start_screen();
  Check added, selected, removed;
  s->until_text(24, " 0 items")
      .key("Ins")
      .type("Milk")
      .key("Enter")
      .key("Ins")
      .type("Bread")
      .key("Enter")
      .until_text(24, " 2 items")
      .do_now([&] {
        added = check_rows(
            s.pc(), 2,
            {"          \u250c\u2500", "          \u2502 Milk", "          \u2502 Bread"});
        selected = check_attr(s.pc(), 11, 4, 58, SELECTED_ATTR);  // the new item
      })
      .key("Up")
      .key("Del")
      .until_text(24, " 1 item ")
      .do_now([&] { removed = check_text(s.pc(), 12, 3, "Bread"); })
      .key("Esc");
  shopping_example();
  EXPECT_TRUE(added) << added.report;
  EXPECT_TRUE(selected) << selected.report;
  EXPECT_TRUE(removed) << removed.report;
  EXPECT_EQ(panelite::window_count, 0);
}

TEST(ShoppingExampleTest, EscInTheFieldAddsNothing) {
  Session s;
  s.start_screen();
  Check empty;
  s->until_text(24, " 0 items")
      .key("Ins")
      .type("Eggs")
      .key("Esc")
      .until_text(24, " 0 items")
      .do_now([&] { empty = check_text(s.pc(), 11, 3, "    "); })
      .key("Esc");
  shopping_example();
  EXPECT_TRUE(empty) << empty.report;
}

}  // namespace
