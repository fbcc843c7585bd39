// The menu bar example driven on the headless PC.
#define main menubar_main  // the example's main() starts a terminal; the test calls its body
#include "examples/menubar.cpp"
#undef main

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

using MenubarExampleTest = ProgramPcTest;

TEST_F(MenubarExampleTest, AChoiceIsReportedAndQuitEnds) {
  HeadlessPC& pc = machine();
  std::string pulldown, report;
  std::uint8_t paper = 0;
  pc.until_text(0, "  File    View    Help  ")
      .key("F10")
      .key("Right")
      .key("Enter")  // the View pull-down under its bar item
      .until_text(3, "Green")
      .do_now([&] { pulldown = pc.row_text(2, 9, 5) + "|" + pc.row_text(3, 9, 6); })
      .key("Down")
      .key("Enter")
      .until_text(5, "You chose")
      .do_now([&] {
        report = pc.row_text(5, 3, 24);
        paper = pc.attr_at(40, 10);
      })
      .key("F10")
      .key("Enter")  // the bar kept its choice: View opens
      .key("Left")   // File
      .key("Up")     // wraps to Quit
      .key("Enter");
  menubar_example();
  EXPECT_EQ(pulldown, " Blue| Green");
  EXPECT_EQ(report, " 1. You chose View/Green");
  EXPECT_EQ(paper, 0x2F);  // recoloured white on green
  EXPECT_EQ(window_count, 0);
}

TEST_F(MenubarExampleTest, AltXEndsAndOtherKeysDoNothing) {
  machine().until_text(0, "File").type("xyz").key("Alt-X");
  menubar_example();
  EXPECT_EQ(window_count, 0);
}

}  // namespace
}  // namespace panelite::testsupport
