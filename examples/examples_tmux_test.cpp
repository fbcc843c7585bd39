// Every example as a person runs it: in a tmux pane of 80 by 25, keys typed into the pane, the
// screen read back; each ends on its own key with status 0 and the terminal as it was.
// Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// send-keys arguments that type `bytes` as they are: an SGR mouse report, say.
std::string typed(const std::string& bytes) { return "-l " + shell_quoted(bytes); }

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
    ASSERT_TRUE(shown) << "after keys [" << step.keys << "] the pane does not show \""
                       << step.expect << "\":\n"
                       << pane.last_screen();
  }
  ASSERT_TRUE(pane.wait_for_text("exit=0")) << pane.last_screen();
  EXPECT_TRUE(pane.wait_for_text("tty-same")) << pane.last_screen();
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleInTmuxTest,
    ::testing::Values(
        ExampleRun{"overlap",
                   PANELITE_EXAMPLE_OVERLAP,
                   {{"", " Window 3 "}, {"Tab", "Raised 1 times"}, {"Escape", "exit="}}},
        ExampleRun{"menubar",
                   PANELITE_EXAMPLE_MENUBAR,
                   {{"", "F10 or a click"},
                    {"F10", ""},
                    {"Enter", " Open", true},
                    {"Right", " Green"},
                    {"Down Enter", "You chose View/Green"},
                    {"F10", ""},
                    {"Enter", " Blue", true},
                    {"Left", " Quit"},
                    {"Up Enter", "exit="}}},
        ExampleRun{"form",
                   PANELITE_EXAMPLE_FORM,
                   {{"", "Date of birth"},
                    {"Enter", "Please give a name."},
                    {"Ada Enter 29022001 Enter", "That month has no such day."},
                    {"Escape", "exit="}}},
        ExampleRun{"shopping",
                   PANELITE_EXAMPLE_SHOPPING,
                   {{"", " 0 items"},
                    {"IC", "New:"},  // tmux names Ins IC
                    {"M i l k Enter", " 1 item "},
                    {"Escape", "exit="}}},
        // The dialog (interior from column 9, row 3 of the screen) by keys and by the mouse as
        // the terminal reports it: a click on the box of "Open when done" (column 42, row 8)
        // and a drag of the quality bar's thumb (row 12, from column 57 to the track's first
        // cell, 42); SGR reports count from 1.
        ExampleRun{"dialog",
                   PANELITE_EXAMPLE_DIALOG,
                   {{"", "[X] Header row"},
                    {"End - x", "report.csv-x"},
                    {"M-j", "(\u2022) JSON"},
                    {typed("\x1b[<0;43;9M\x1b[<0;43;9m"), "[X] Open when done"},
                    {typed("\x1b[<0;58;13M\x1b[<32;50;13M\x1b[<32;43;13M\x1b[<0;43;13m"),
                     "\u25BA    0%"},  // not "   80%", which also ends with 0%
                    {"Enter", "Exported sheet 1 as JSON, quality 0%."},
                    {"", "File: report.csv-x"},
                    {"Enter", "exit="}}},
        ExampleRun{"logview",
                   PANELITE_EXAMPLE_LOGVIEW,
                   {{"", "Lines 1-22 of 40"},
                    {"End", "(following)"},
                    {"", "00041"},
                    {"Home", "Lines 1-22 of"},
                    {"Escape", "exit="}}},
        ExampleRun{"clock",
                   PANELITE_EXAMPLE_CLOCK,
                   {{"", "Type keys; Esc ends."}, {"a", "Key 1: code 97"}, {"Escape", "exit="}}},
        ExampleRun{"worker",
                   PANELITE_EXAMPLE_WORKER,
                   {{"", "Done: 78498 primes. A key ends."}, {"x", "exit="}}},
        ExampleRun{"epoll_loop",
                   PANELITE_EXAMPLE_EPOLL_LOOP,
                   {{"", "counted by the program's timer: 2"},
                    {"a", "Key 1: code 97"},
                    {"b", "Key 2: code 98"},
                    {"Escape", "exit="}}}),
    [](const ::testing::TestParamInfo<ExampleRun>& info) { return std::string(info.param.name); });

// The log follower on a file that grows: 10,000 lines appended in one write all arrive, none
// lost, while the keys keep working; lines written one at a time each appear, waited for.
TEST(FollowInTmux, TakesTenThousandLinesAtOnceAndEachLineAsItComes) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  char name[] = "/tmp/panelite-follow-tmux-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string path = name;
  shell("seq 1 5 | sed 's/^/line /' > " + shell_quoted(path));
  TmuxPane pane;
  pane.start(std::string(PANELITE_EXAMPLE_FOLLOW) + " " + shell_quoted(path));
  ASSERT_TRUE(pane.wait_for_text("Lines 1-5 of 5  (following)")) << pane.last_screen();
  shell("seq 6 10005 | sed 's/^/line /' >> " + shell_quoted(path));
  ASSERT_TRUE(pane.wait_for_text("Lines 9985-10005 of 10005  (following)")) << pane.last_screen();
  EXPECT_TRUE(pane.wait_for_text("line 10005")) << pane.last_screen();
  pane.keys("Home");
  ASSERT_TRUE(pane.wait_for_text("Lines 1-21 of 10005 ")) << pane.last_screen();
  EXPECT_TRUE(pane.wait_for_text("line 1 ")) << pane.last_screen();
  pane.keys("End");
  ASSERT_TRUE(pane.wait_for_text("(following)")) << pane.last_screen();
  for (int i = 1; i <= 3; ++i) {
    const std::string line = "one at a time " + std::to_string(i);
    shell("echo " + shell_quoted(line) + " >> " + shell_quoted(path));
    ASSERT_TRUE(pane.wait_for_text(line)) << pane.last_screen();
  }
  EXPECT_TRUE(pane.wait_for_text("of 10008  (following)")) << pane.last_screen();
  pane.keys("F10");
  pane.keys("Enter");  // the File pull-down
  ASSERT_TRUE(pane.wait_for_text("Quit  Alt-X")) << pane.last_screen();
  shell("echo 'while the menu is open' >> " + shell_quoted(path));
  EXPECT_TRUE(pane.wait_for_text("while the menu is open")) << pane.last_screen();
  pane.keys("Enter");  // File/Quit
  ASSERT_TRUE(pane.wait_for_text("exit=0")) << pane.last_screen();
  EXPECT_TRUE(pane.wait_for_text("tty-same")) << pane.last_screen();
  std::remove(path.c_str());
}

// The file viewer on a file given as its argument: the text in a viewer window under the
// viewer's hints, the bars laid out again on the last row and across when the pane grows,
// Alt-X asking first and Yes ending it with the terminal given back.
TEST(FileviewInTmux, ShowsTheFileGivenFollowsTheResizeAndEndsOnAltXYes) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  char name[] = "/tmp/panelite-fileview-tmux-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string path = name;
  shell("seq 1 200 | sed 's/^/row number /' > " + shell_quoted(path));
  TmuxPane pane;
  pane.start(std::string(PANELITE_EXAMPLE_FILEVIEW) + " " + shell_quoted(path));
  ASSERT_TRUE(pane.wait_for_text("row number 16 ")) << pane.last_screen();
  EXPECT_TRUE(pane.wait_for_text(" F1 Help  / Find  F3 Again")) << pane.last_screen();
  EXPECT_TRUE(pane.wait_for_text("1/200")) << pane.last_screen();
  pane.keys("Down");
  ASSERT_TRUE(pane.wait_for_text("2/200")) << pane.last_screen();
  // The pane grows: the status line goes to its new last row.
  pane.resize(100, 30);
  ASSERT_TRUE(pane.wait_for([](const std::string& screen) {
    std::vector<std::string> rows;
    std::size_t from = 0;
    for (std::size_t nl; (nl = screen.find('\n', from)) != std::string::npos; from = nl + 1) {
      rows.push_back(screen.substr(from, nl - from));
    }
    rows.push_back(screen.substr(from));
    return rows.size() >= 30 && rows[29].rfind(" F1 Help  / Find", 0) == 0;
  })) << pane.last_screen();
  pane.keys("M-x");
  ASSERT_TRUE(pane.wait_for_text("Exit the viewer?")) << pane.last_screen();
  pane.keys("y");
  ASSERT_TRUE(pane.wait_for_text("exit=0")) << pane.last_screen();
  EXPECT_TRUE(pane.wait_for_text("tty-same")) << pane.last_screen();
  std::remove(path.c_str());
}

}  // namespace
}  // namespace panelite::testsupport
