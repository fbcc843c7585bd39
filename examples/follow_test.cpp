// The log follower driven on the headless PC: a file written at points of the script, its lines
// shown as they come, while the menus are open too; a file cut short read again from its start.
#define main follow_main  // the example's main() starts a terminal; the test calls its body
#include "examples/follow.cpp"
#undef main

#include <cstdlib>
#include <fstream>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class FollowExampleTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    char name[] = "/tmp/panelite-follow-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    append_lines(1, 30);
  }
  void TearDown() override {
    std::remove(path_.c_str());
    PcTest::TearDown();
  }

  // "line FROM" to "line TO", one write.
  void append_lines(int from, int to) const {
    std::ofstream out(path_, std::ios::app);
    for (int i = from; i <= to; ++i) out << "line " << i << '\n';
  }

  std::string path_;
};

// The view's rows are screen rows 2 to 22; the status line is row 24.
TEST_F(FollowExampleTest, LinesAppearAsTheyAreWrittenAlsoWhileAMenuIsOpen) {
  HeadlessPC& pc = machine();
  pc.until_text(24, "Lines 10-30 of 30  (following)")
      .do_now([this] { append_lines(31, 31); })
      .until_text(22, "line 31")
      .until_text(24, "Lines 11-31 of 31  (following)")
      .key("F10")
      .key("Enter")
      .until_text(2, "Quit")  // the File pull-down is open
      .do_now([this] { append_lines(32, 33); })
      .until_text(22, "line 33")
      .until_text(24, "of 33")
      .key("Esc")
      .key("Esc")
      .key("Home")
      .until_text(2, "line 1 ")
      .do_now([this] { append_lines(34, 34); })
      .until_text(24, "Lines 1-21 of 34 ")  // away from the end, the view stays put
      .key("q");
  EXPECT_TRUE(follow_example(path_.c_str()));
  key_poll();  // the last key's step ends at the idle point after the program took it
  EXPECT_TRUE(pc.script_done());
}

TEST_F(FollowExampleTest, AFileCutShortIsReadAgainFromItsStart) {
  HeadlessPC& pc = machine();
  pc.until_text(24, "of 30")
      .do_now([this] { std::ofstream(path_, std::ios::trunc) << "fresh start\n"; })
      .until_text(2, "fresh start")
      .until_text(24, "Lines 1-1 of 1  (following)")
      .key("q");
  EXPECT_TRUE(follow_example(path_.c_str()));
}

TEST_F(FollowExampleTest, AFileThatCannotBeReadIsRefused) {
  EXPECT_FALSE(follow_example("/nonexistent/panelite-follow"));
}

}  // namespace
}  // namespace panelite::testsupport
