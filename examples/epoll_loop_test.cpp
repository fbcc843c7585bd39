// The epoll loop example on the headless PC: while the script has steps to play the program's
// loop does not wait (event_timeout_ms() is 0), so its event_check() plays them, key by key.
#define main epoll_loop_main  // the example's main() starts a terminal; the test calls its body
#include "examples/epoll_loop.cpp"
#undef main

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class Epoll_loopExampleTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
};

// The window's interior starts at screen row 7, column 11.
TEST_F(Epoll_loopExampleTest, TheProgramsLoopTakesTheKeys) {
  HeadlessPC& pc = machine();
  pc.until_text(12, "Type keys; Esc ends.")
      .key("a")
      .until_text(10, "Key 1: code 97")
      .key("b")
      .until_text(10, "Key 2: code 98")
      .key("Esc");
  epoll_loop_example();
  EXPECT_EQ(window_count, 0);
}

}  // namespace
}  // namespace panelite::testsupport
