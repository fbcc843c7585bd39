// Every example as a person runs it: in a tmux pane of 80 by 25, keys typed into the pane, the
// screen read back; each ends on its own key with status 0 and the terminal as it was.
// Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tmux_pane.h"

namespace panelite::testsupport {
namespace {

struct Step {
  std::string keys;    // tmux send-keys arguments; empty: none
  std::string expect;  // text the pane shows afterwards; empty: go on at once
  // Send the keys again while the text does not show, as a person presses again: the menu
  // tree's first pass takes the pointer's place as a move and closes a pull-down that keys
  // typed ahead of it opened.
  bool again = false;
};

struct ExampleRun {
  const char* name;
  const char* program;
  std::vector<Step> steps;  // the last one ends the program
};

class ExampleInTmuxTest : public ::testing::TestWithParam<ExampleRun> {};

TEST_P(ExampleInTmuxTest, RunsAndEndsCleanly) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const ExampleRun& run = GetParam();
  TmuxPane pane;
  pane.start(run.program);
  for (const Step& step : run.steps) {
    if (!step.keys.empty()) pane.keys(step.keys);
    if (step.expect.empty()) continue;
    bool shown = pane.wait_for_text(step.expect, step.again ? 2 : 20);
    for (int tries = 0; !shown && step.again && tries < 10; ++tries) {
      pane.keys(step.keys);
      shown = pane.wait_for_text(step.expect, 2);
    }
    ASSERT_TRUE(shown)
        << "after keys [" << step.keys << "] the pane does not show \"" << step.expect << "\":\n"
        << pane.last_screen();
  }
  ASSERT_TRUE(pane.wait_for_text("exit=0")) << pane.last_screen();
  EXPECT_TRUE(pane.wait_for_text("tty-same")) << pane.last_screen();
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleInTmuxTest,
    ::testing::Values(
        ExampleRun{"overlap", PANELITE_EXAMPLE_OVERLAP,
                   {{"", " Window 3 "}, {"Tab", "Raised 1 times"}, {"Escape", "exit="}}},
        ExampleRun{"menubar", PANELITE_EXAMPLE_MENUBAR,
                   {{"", "F10 or a click"},
                    {"F10", ""},
                    {"Enter", " Open", true},
                    {"Right", " Green"},
                    {"Down Enter", "You chose View/Green"},
                    {"F10", ""},
                    {"Enter", " Blue", true},
                    {"Left", " Quit"},
                    {"Up Enter", "exit="}}},
        ExampleRun{"form", PANELITE_EXAMPLE_FORM,
                   {{"", "Date of birth"},
                    {"Enter", "Please give a name."},
                    {"Ada Enter 29022001 Enter", "That month has no such day."},
                    {"Escape", "exit="}}},
        ExampleRun{"shopping", PANELITE_EXAMPLE_SHOPPING,
                   {{"", " 0 items"},
                    {"IC", "New:"},  // tmux names Ins IC
                    {"M i l k Enter", " 1 item "},
                    {"Escape", "exit="}}},
        ExampleRun{"logview", PANELITE_EXAMPLE_LOGVIEW,
                   {{"", "Lines 1-22 of 40"},
                    {"End", "(following)"},
                    {"", "00041"},
                    {"Home", "Lines 1-22 of"},
                    {"Escape", "exit="}}}),
    [](const ::testing::TestParamInfo<ExampleRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panelite::testsupport
