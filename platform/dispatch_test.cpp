// The dispatch point: registers of unanswered calls come back unchanged, the call log records
// what went in and came out, and the clock passes through it like every service.
#include <gtest/gtest.h>

#include "platform/test_calls.h"

namespace panelite {
namespace {

using testsupport::call;
using testsupport::call_ax;
using testsupport::same_regs;

TEST(Dispatch, UnansweredCallsLeaveRegistersAsTheyWere) {
  HeadlessPC pc;
  struct Row {
    const char* name;
    std::uint8_t vector;
    std::uint16_t ax;
  };
  const Row rows[] = {
      {"vector without a service", 0x13, 0x0201},
      {"video: scroll up is not served", 0x10, 0x0601},
      {"video: font load other than 8x8, 8x16", 0x10, 0x1111},
      {"keyboard: enhanced read", 0x16, 0x1000},
      {"DOS: version", 0x21, 0x3000},
      {"clock: set count", 0x1A, 0x0100},
      {"mouse: function 20h", 0x33, 0x0020},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Regs in = {r.ax, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x0202};
    EXPECT_TRUE(same_regs(call(r.vector, in), in));
  }
}

TEST(Dispatch, InAndOutMayBeTheSameBlock) {
  HeadlessPC pc;
  Regs r = {0x0F00, 0, 0, 0, 0, 0, 0, 0};
  int86(0x10, r, r);
  EXPECT_EQ(r.ax, 0x5003);  // 80 columns, mode 3
}

TEST(CallLog, RecordsVectorAndRegistersOnlyWhileEnabled) {
  HeadlessPC pc;
  call_ax(0x10, 0x0F00);
  EXPECT_TRUE(call_log().empty()) << "off at power-on";

  call_log_enable(true);
  call_ax(0x10, 0x0200, 0, 0, 0x0510);
  call_ax(0x10, 0x0F00);
  call_ax(0x33, 0x0004, 0, 80, 40);
  ASSERT_EQ(call_log().size(), 3u);
  const CallRecord& mode = call_log()[1];
  EXPECT_EQ(mode.vector, 0x10);
  EXPECT_EQ(mode.in.ax, 0x0F00);
  EXPECT_EQ(mode.out.ax, 0x5003);

  const auto video = call_log_of(0x10);
  ASSERT_EQ(video.size(), 2u);
  EXPECT_EQ(video[0].in.dx, 0x0510);
  const auto mouse_set = call_log_of(0x33, 0x00);  // AH of 0004h
  ASSERT_EQ(mouse_set.size(), 1u);
  EXPECT_EQ(mouse_set[0].in.cx, 80);
  EXPECT_EQ(mouse_set[0].in.dx, 40);
  EXPECT_TRUE(call_log_of(0x10, 0x01).empty());

  call_log_enable(false);
  call_ax(0x10, 0x0F00);
  EXPECT_EQ(call_log().size(), 3u);
  call_log_clear();
  EXPECT_TRUE(call_log().empty());

  call_log_enable(true);
  call_ax(0x10, 0x0F00);
  pc_power_on({}, &pc);
  EXPECT_TRUE(call_log().empty()) << "power-on resets the log";
  call_ax(0x10, 0x0F00);
  EXPECT_TRUE(call_log().empty()) << "and leaves it disabled";
}

TEST(Clock, TicksComeBackInCxDxAsASigned32BitCount) {
  HeadlessPC pc;
  pc.set_polls_per_tick(0);
  const std::int32_t counts[] = {0, 0x12345, -5, INT32_MAX};
  for (const std::int32_t t : counts) {
    SCOPED_TRACE(t);
    pc.set_now(t);
    const Regs r = call_ax(0x1A, 0x00FF);
    EXPECT_EQ(r.cx, static_cast<std::uint16_t>(static_cast<std::uint32_t>(t) >> 16));
    EXPECT_EQ(r.dx, static_cast<std::uint16_t>(t & 0xFFFF));
    EXPECT_EQ(reg_lo(r.ax), 0) << "never a midnight flag";
    EXPECT_EQ(clock_ticks(), t);
  }
}

TEST(Clock, ReadingIsAnIdlePoint) {
  HeadlessPC pc;
  pc.set_polls_per_tick(1);
  const std::int32_t first = clock_ticks();
  EXPECT_EQ(clock_ticks(), first + 1);
  pc.set_polls_per_tick(0);
  EXPECT_EQ(clock_ticks(), first + 1);
  EXPECT_EQ(clock_ticks(), first + 1);
}

}  // namespace
}  // namespace panelite
