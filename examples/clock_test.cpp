// The clock example on the headless PC, its time of day taken from the virtual clock: the
// corner shows each second as it comes, redrawn once a second and no more often.
#define main clock_main  // the example's main() starts a terminal; the test calls its body
#include "examples/clock.cpp"
#undef main

#include <cstdlib>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

int time_reads = 0;

// Noon plus the virtual clock's whole seconds, counting the reads.
std::time_t virtual_noon() {
  ++time_reads;
  return 12 * 3600 + static_cast<std::time_t>(pc_backend()->clock_ns() / 1'000'000'000);
}

class ClockExampleTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    setenv("TZ", "UTC", 1);
    tzset();
    clock_now = virtual_noon;
    time_reads = 0;
  }
  void TearDown() override {
    clock_now = [] { return std::time(nullptr); };
    PcTest::TearDown();
  }
};

TEST_F(ClockExampleTest, TheCornerShowsEachSecondOnceAsItComes) {
  HeadlessPC& pc = machine();
  int reads_at_five = 0;
  pc.until_text(1, "12:00:00")
      .until_text(1, "12:00:01", 40)
      .until_text(1, "12:00:05", 100)
      .do_now([&] { reads_at_five = time_reads; })
      .key("a")
      .until_text(5, "Key 1: code 97")
      .key("Esc");
  clock_example();
  // The first draw, then one a second: five or six by the fifth second, whatever the phase.
  EXPECT_GE(reads_at_five, 5);
  EXPECT_LE(reads_at_five, 7);
  EXPECT_EQ(window_count, 0);
}

}  // namespace
}  // namespace panelite::testsupport
