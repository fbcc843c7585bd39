// The tick clock's formula: real time to ticks and back, exact at every tick's edge and over
// any run time.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace panelite {
namespace {

TEST(TickClock, TicksAreTheTimerChipsCountOver65536) {
  const struct {
    std::int64_t ns;
    std::int64_t ticks;
  } cases[] = {
      {0, 0},
      {TICK_NS, 0},  // TICK_NS is rounded down: the first tick ends a fraction later
      {TICK_NS + 1, 1},
      {NS_PER_SECOND, 18},               // 18.2 a second
      {3600 * NS_PER_SECOND, 65543},     // 65543.2 an hour
      {86400 * NS_PER_SECOND, 1573042},  // a day: past 2^63 / 1193182 ns
      {400LL * 86400 * NS_PER_SECOND, 629217070},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ns);
    EXPECT_EQ(ticks_elapsed(c.ns), c.ticks);
  }
  // The count shown wraps as a signed 32-bit number (after about 3.7 years).
  EXPECT_EQ(ticks_at(tick_start_ns(0x80000000LL)), INT32_MIN);
  EXPECT_EQ(ticks_at(tick_start_ns(0x100000000LL + 5)), 5);
}

// A tick starts at the first nanosecond that counts it, at the start of a run as after years.
TEST(TickClock, EachTickStartsAtItsFirstNanosecond) {
  for (const std::int64_t t :
       {1LL, 2LL, 18LL, 19LL, 65543LL, 1573040LL, 0x7FFFFFFFLL, 0x100000000LL + 5}) {
    SCOPED_TRACE(t);
    const std::int64_t start = tick_start_ns(t);
    EXPECT_EQ(ticks_elapsed(start), t);
    EXPECT_EQ(ticks_elapsed(start - 1), t - 1);
    EXPECT_EQ(next_tick_ns(start - 1), start);
    EXPECT_EQ(next_tick_ns(start), tick_start_ns(t + 1));
  }
}

}  // namespace
}  // namespace panelite
