// Tick delays: how often the clock is read and the idle hook runs.
#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

// The hook moves the stopped clock one tick per call, so a delay's passes are exact.
HeadlessPC* clock_owner = nullptr;
int hook_calls = 0;
void tick_hook() {
  ++hook_calls;
  clock_owner->advance_ticks(1);
}

class DelayTest : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    machine().set_polls_per_tick(0);
    machine().set_now(500);
    clock_owner = &machine();
    hook_calls = 0;
    call_log_enable(true);
  }
};

TEST_F(DelayTest, HookAndClockReadsPerDelay) {
  struct Row {
    std::int32_t n;
    int hook_calls;
    int clock_reads;
  };
  // n ticks take n + 1 passes; the first pass uses the start reading.
  const Row rows[] = {{0, 1, 1}, {-5, 1, 1}, {INT32_MIN, 1, 1}, {1, 2, 2}, {4, 5, 5}};
  for (const Row& r : rows) {
    SCOPED_TRACE("delay_ticks(" + std::to_string(r.n) + ")");
    set_idle_hook(tick_hook);
    hook_calls = 0;
    call_log_clear();
    const std::int32_t start = clock_ticks();
    call_log_clear();
    delay_ticks(r.n);
    EXPECT_EQ(hook_calls, r.hook_calls);
    EXPECT_EQ(static_cast<int>(call_log_of(0x1A).size()), r.clock_reads);
    EXPECT_EQ(clock_ticks() - start, r.hook_calls);
  }
}

std::int32_t ticks_read(const CallRecord& c) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(c.out.cx) << 16) | c.out.dx);
}

TEST_F(DelayTest, ReturnsAtTheFirstReadingNTicksOnWithoutAHook) {
  machine().set_polls_per_tick(1);  // every clock reading is an idle point that moves a tick
  call_log_clear();
  delay_ticks(6);
  const auto reads = call_log_of(0x1A);
  ASSERT_EQ(reads.size(), 7u);
  EXPECT_EQ(ticks_read(reads.back()) - ticks_read(reads.front()), 6);
}

TEST_F(DelayTest, SetIdleHookInstallsAndRemoves) {
  set_idle_hook(tick_hook);
  EXPECT_EQ(idle_hook, &tick_hook);
  set_idle_hook(nullptr);
  delay_ticks(0);
  EXPECT_EQ(hook_calls, 0);
}

}  // namespace
}  // namespace panelite
