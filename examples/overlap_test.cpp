// The overlapping-windows example driven on the headless PC as a user drives it.
#define main overlap_main  // the example's main() starts a terminal; the test calls its body
#include "examples/overlap.cpp"
#undef main

#include "tests/stack_check.h"
#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

using OverlapExampleTest = ProgramPcTest;

TEST_F(OverlapExampleTest, RaiseByTabAndClickMoveByKeysAndRightClick) {
  HeadlessPC& pc = machine();
  std::string raised_text;
  ::testing::AssertionResult after_moves = ::testing::AssertionFailure() << "not reached";
  int top_after_click = -1;
  // Window 1: columns 4-40, rows 2-11; window 2: 20-56, 7-16; window 3: 36-72, 12-21.
  pc.until_text(12, " Window 3 ")
      .key("Tab")  // window 1, the lowest, comes up: its corner at (40, 11) shows again
      .until([&] { return pc.char_at(40, 11) == 0xD9; }, "window 1 raised")
      .do_now([&] { raised_text = pc.row_text(7, 7, 14); })
      .key("Right")
      .key("Right")
      .key("Right")
      .until([&] { return pc.char_at(7, 2) == 0xDA; }, "window 1 moved three columns")
      .do_now([&] { after_moves = stack_consistent(pc); })
      .mouse_move(50, 9)  // a cell of window 2 that neither window 1 nor window 3 covers
      .click()
      .until([&] { return window_top != nullptr && window_top->rect.x1 == 20; }, "window 2 on top")
      .do_now([&] { top_after_click = window_top->rect.y1; })
      .mouse_move(0, 0)
      .click(1)  // right button: the top window's corner goes here
      .until([&] { return pc.char_at(0, 0) == 0xC9; }, "window 2 at the corner")
      .key("Esc");
  overlap_example();
  EXPECT_EQ(raised_text, "Raised 1 times");
  EXPECT_TRUE(after_moves);
  EXPECT_EQ(top_after_click, 7);
  EXPECT_EQ(window_count, 0);  // the owners freed every window
}

TEST_F(OverlapExampleTest, TheTopWindowStopsAtTheScreenEdge) {
  HeadlessPC& pc = machine();
  pc.until_text(12, " Window 3 ");
  for (int i = 0; i < 12; ++i) pc.key("Right");  // window 3 ends at column 72: 7 steps left
  pc.until([&] { return window_top->rect.x2 == 79; }, "window 3 at the right edge")
      .do_now([&] { EXPECT_TRUE(stack_consistent(pc)); })
      .key("Esc");
  overlap_example();
}

}  // namespace
}  // namespace panelite::testsupport
