// The windows example on the headless PC: a window dragged by its title over the desktop and
// the windows it uncovers repaired cell by cell, one sized by its corner keeping its text, the
// close and zoom boxes, the status line's hints pressed by the mouse and changing with the
// window on top, and the viewer scrolled and searched from its hints.
#define main windows_main  // the example's main() starts a terminal; the test calls its body
#include "examples/windows.cpp"
#undef main

#include "tests/stack_check.h"

namespace panelite::testsupport {
namespace {

class WindowsExampleTest : public ProgramPcTest {
 protected:
  // One event taken and handled as the example's loop does; whether it goes on.
  bool step(WindowsScreen& s) {
    event_wait();
    return s.handle();
  }
  std::string row(int y, int x, int n) { return cp437_to_utf8(machine().row_text(y, x, n)); }
  // Whether column x, rows y1 to y2, shows the desktop's letters.
  bool desktop_shows(int x, int y1, int y2) {
    for (int y = y1; y <= y2; ++y) {
      if (machine().char_at(x, y) != static_cast<std::uint8_t>(desktop_letter(x, y))) return false;
    }
    return true;
  }
};

TEST_F(WindowsExampleTest, ATitleDraggedCellByCellLeavesTheDesktopRepaired) {
  WindowsScreen s;
  std::vector<std::string> wrong;
  HeadlessPC& pc = machine().mouse_move(12, 2).mouse_press();
  for (int k = 1; k <= 6; ++k) {
    pc.mouse_move(12 + k, 2 + (k > 3 ? 1 : 0))
        .until([&, k] { return s.notes.rect.x1 == 4 + k; }, "the notes window one cell on")
        .do_now([&, k] {
          // The column the window left shows the desktop again.
          const int top = s.notes.rect.y1 - (k > 3 ? 1 : 0);
          if (!desktop_shows(3 + k, top, top + 8))
            wrong.push_back("column " + std::to_string(3 + k));
          if (!screen_matches_stack(machine()))
            wrong.push_back("the stack at step " + std::to_string(k));
        });
  }
  pc.mouse_release();
  ASSERT_TRUE(step(s));
  EXPECT_TRUE(wrong.empty()) << wrong.front();
  EXPECT_EQ(s.notes.rect.x1, 10);
  EXPECT_EQ(s.notes.rect.y1, 3);
  EXPECT_TRUE(desktop_shows(4, 2, 10));
  EXPECT_EQ(window_top, &s.status.window) << "the status line back on top";
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(WindowsExampleTest, TheViewerSizedByItsCornerKeepsItsTextAndUncoversTheDesktop) {
  WindowsScreen s;
  bool repaired = false;
  machine()
      .mouse_move(75, 20)
      .mouse_press()
      .mouse_move(60, 14)
      .until([&] { return s.viewer.window.rect.x2 == 60; }, "smaller")
      .do_now([&] { repaired = desktop_shows(70, 15, 20) && desktop_shows(61, 7, 20); })
      .mouse_move(78, 22)
      .until([&] { return s.viewer.window.rect.x2 == 78; }, "larger")
      .mouse_release();
  ASSERT_TRUE(step(s));
  EXPECT_EQ(s.viewer.window.rect.y2, 22);
  EXPECT_EQ(row(7, 31, 7), "Line 1:");
  EXPECT_EQ(row(21, 31, 8), "Line 15:") << "the rows gained show the text";
  EXPECT_TRUE(repaired) << "the desktop the smaller viewer uncovered";
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(WindowsExampleTest, TheHintsWorkByMouseAndFollowTheWindowOnTop) {
  WindowsScreen s;
  EXPECT_EQ(row(24, 0, 40), " F1 Help  / Find  F3 Again  Alt-X Exit  ");
  machine().mouse_move(10, 24).click().until_text(19, "Find:");  // "/ Find", then typed
  machine().type("marker").key("Enter");
  ASSERT_TRUE(step(s));
  EXPECT_EQ(s.viewer.found_line, 6);
  machine().mouse_move(19, 24).click();  // "F3 Again"
  ASSERT_TRUE(step(s));
  EXPECT_EQ(s.viewer.found_line, 13);
  machine().mouse_move(10, 4).click();  // the notes' interior: raised
  ASSERT_TRUE(step(s));
  EXPECT_EQ(row(24, 0, 30), " F1 Help  F10 Menu  Alt-X Exit");
  machine().mouse_move(12, 24).click();
  ASSERT_TRUE(step(s));
  EXPECT_EQ(s.last_hint, "F10");
  EXPECT_EQ(row(8, 6, 18), "Hint pressed: F10 ");
  machine().mouse_move(22, 24).click();
  EXPECT_FALSE(step(s)) << "Alt-X's hint ends the program";
}

TEST_F(WindowsExampleTest, TheBoxesZoomAndClose) {
  WindowsScreen s;
  machine().mouse_move(71, 6).click();  // the viewer's zoom box
  ASSERT_TRUE(step(s));
  EXPECT_TRUE(rect_equal(s.viewer.window.rect, Rect{0, 79, 0, 23}));
  EXPECT_EQ(row(22, 1, 8), "Line 22:");
  machine().mouse_move(75, 0).click();
  ASSERT_TRUE(step(s));
  EXPECT_TRUE(rect_equal(s.viewer.window.rect, Rect{30, 75, 6, 20}));
  machine().mouse_move(33, 6).click();  // its close box
  ASSERT_TRUE(step(s));
  EXPECT_FALSE(s.viewer_open);
  EXPECT_TRUE(desktop_shows(70, 6, 20));
  EXPECT_TRUE(stack_consistent(machine()));
  machine().key("Ctrl-F5").key("Right").key("Right").key("Enter");
  event_wait();
  ASSERT_TRUE(s.handle());
  EXPECT_EQ(s.notes.rect.x1, 6) << "the notes, on top now, moved by keys";
}

}  // namespace
}  // namespace panelite::testsupport
