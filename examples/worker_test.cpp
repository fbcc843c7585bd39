// The worker example on the headless PC: the worker thread's posts move the progress bar at the
// program's idle points until the count is done.
#define main worker_main  // the example's main() starts a terminal; the test calls its body
#include "examples/worker.cpp"
#undef main

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class WorkerExampleTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
};

// The window's interior starts at screen row 9, column 11. The worker runs in real time while
// the script counts idle points: the wait for the end is long enough for a slow machine.
TEST_F(WorkerExampleTest, TheBarFillsAsTheWorkerPostsAndTheEndIsShown) {
  HeadlessPC& pc = machine();
  std::string bar, count;
  pc.until_text(11, "  0%")
      .until_text(13, "Done: 78498 primes. A key ends.", 20'000'000)
      .do_now([&] {
        bar = pc.row_text(11, 13, 55);
        count = pc.row_text(12, 13, 18);
      })
      .key("x");
  worker_example();
  EXPECT_EQ(bar, std::string(50, '\xDB') + " 100%");
  EXPECT_EQ(count, "78498 found so far");
  EXPECT_EQ(window_count, 0);
}

}  // namespace
}  // namespace panelite::testsupport
