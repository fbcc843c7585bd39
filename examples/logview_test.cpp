// The log viewer example driven on the headless PC: scrolling, following, the status line.
#define main logview_main  // the example's main() starts a terminal; the test calls its body
#include "examples/logview.cpp"
#undef main

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class LogviewExampleTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
};

// The view's rows are screen rows 1 to 22; each starts with the entry's number at column 1.
TEST_F(LogviewExampleTest, ScrollsFollowsTheEndAndSaysWhatShows) {
  HeadlessPC& pc = machine();
  std::string top_at_start, bottom_at_end, after_up, at_home;
  pc.until_text(24, "Lines 1-22 of 40 ")
      .do_now([&] { top_at_start = pc.row_text(1, 1, 5); })
      .key("End")
      .until_text(24, "Lines 19-40 of 40  (following)")
      .do_now([&] { bottom_at_end = pc.row_text(22, 1, 5); })
      .until_text(22, "00041")  // a second later a new entry, and the view follows it
      .until_text(24, "Lines 20-41 of 41")
      .key("Up")
      .until_text(24, "Lines 19-40 of ")
      .do_now([&] { after_up = pc.row_text(1, 1, 5); })
      .key("PgUp")
      .key("PgUp")
      .until_text(24, "Lines 1-22 of ")
      .do_now([&] { at_home = pc.row_text(1, 1, 5); })
      .key("Esc");
  logview_example();
  EXPECT_EQ(top_at_start, "00001");
  EXPECT_EQ(bottom_at_end, "00040");
  EXPECT_EQ(after_up, "00019");
  EXPECT_EQ(at_home, "00001");
  EXPECT_EQ(idle_hook, nullptr);
  EXPECT_EQ(window_count, 0);
}

TEST_F(LogviewExampleTest, AViewAwayFromTheEndStaysWhileTheLogGrows) {
  HeadlessPC& pc = machine();
  std::string top;
  pc.until_text(24, "of 40 ")
      .until_text(24, "of 42 ")  // entries arrive; the view at the top does not move
      .do_now([&] { top = pc.row_text(1, 1, 5); })
      .key("Esc");
  logview_example();
  EXPECT_EQ(top, "00001");
}

// With 121 entries and the view at the end the status line is 80 characters, its row's last
// cell included: it shows whole, and the status window does not scroll it away.
TEST_F(LogviewExampleTest, AStatusLineThatFillsItsRowStays) {
  HeadlessPC& pc = machine();
  const std::string status =
      " Lines 100-121 of 121  (following)   Up/Down/PgUp/PgDn/Home/End scroll   Esc end";
  ASSERT_EQ(status.size(), 80u);
  std::string shown;
  pc.until_text(24, "of 40 ")
      .key("End")
      .until_text(22, "00121", 81 * TICKS_PER_ENTRY + 100)
      .do_now([&] { shown = pc.row_text(24); })
      .key("Esc");
  logview_example();
  EXPECT_EQ(shown, status);
}

}  // namespace
}  // namespace panelite::testsupport
