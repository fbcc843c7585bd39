// The machine's speed: work costs emulated time, which moves the headless clock by whole ticks
// of operations however the work is cut up; full speed costs none.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace panelite {
namespace {

// A service call without an idle point in it: the video BIOS's mode query.
void read_video_mode() {
  Regs r{};
  r.ax = 0x0F00;
  int86(0x10, r, r);
}

// Waits for the clock to move on, as a program's delay loop does (each read is an idle point).
void wait_for_next_tick() {
  const std::int32_t start = clock_ticks();
  while (clock_ticks() == start) {
  }
}

TEST(MachineSpeed, FullSpeedCountsWorkButTakesNoTime) {
  HeadlessPC pc;
  EXPECT_EQ(machine_speed(), 0u);
  EXPECT_EQ(machine_operations(), 0u);
  for (int i = 0; i < 1000; ++i) read_video_mode();
  screen_memory_access(10'000'000);
  EXPECT_EQ(machine_operations(), 1000 * SERVICE_CALL_OPERATIONS + 10'000'000);
  EXPECT_EQ(pc.ticks(), 0);
}

TEST(MachineSpeed, WorkMovesTheClockByWholeTicksOfOperations) {
  struct Case {
    int line;
    std::uint32_t speed;  // operations a tick
    std::uint32_t words;  // per call
    std::uint32_t calls;
    std::int32_t ticks;
  };
  // The backend hears of the work once every 1/64 of a tick's worth of operations (100 at
  // 6400 a tick), so at most that much of it is still on its way.
  const Case cases[] = {
      {__LINE__, 6400, 1, 320'000, 50},  // word by word: no fraction of a tick lost
      {__LINE__, 6400, 320'000, 1, 50},  // all at once
      {__LINE__, 6400, 333, 960, 49},    // 319 680 operations: the 50th tick not yet
      {__LINE__, 6400, 333, 961, 50},    // 320 013
      {__LINE__, 7, 1, 7'006, 1000},     // a slow machine, with a fraction left over
      {__LINE__, 2000, 1760, 100, 88},   // a hundred repaints of 1760 cells
      {__LINE__, 1, 3, 10, 30},          // one operation a tick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HeadlessPC pc;
    pc.set_polls_per_tick(0);  // the work alone moves the clock
    machine_set_speed(c.speed);
    EXPECT_EQ(machine_speed(), c.speed);
    for (std::uint32_t i = 0; i < c.calls; ++i) screen_memory_access(c.words);
    EXPECT_EQ(pc.ticks(), c.ticks);
  }
}

TEST(MachineSpeed, EveryServiceCallCosts) {
  HeadlessPC pc;
  machine_set_speed(10 * SERVICE_CALL_OPERATIONS);
  for (int i = 0; i < 99; ++i) read_video_mode();
  EXPECT_EQ(pc.ticks(), 9);
  read_video_mode();
  EXPECT_EQ(pc.ticks(), 10);
}

// The hook sees every tick as the work brings it, with the screen as far as it is written: a
// test's view of a loop that never polls.
TEST(MachineSpeed, TickHookSeesTheScreenHalfWayThroughTheWork) {
  HeadlessPC pc;
  machine_set_speed(10);
  std::vector<std::pair<std::int32_t, int>> seen;  // tick, cells written by then
  pc.set_tick_hook([&] {
    int written = 0;
    while (written < 2000 && pc_memory()[0xB8000 + written * 2] == 'x') ++written;
    seen.push_back({pc.ticks(), written});
  });
  for (int i = 0; i < 95; ++i) {
    pc_memory()[0xB8000 + i * 2] = 'x';
    screen_memory_access(1);
  }
  ASSERT_EQ(seen.size(), 9u);
  for (int t = 1; t <= 9; ++t) {
    EXPECT_EQ(seen[t - 1].first, t);
    EXPECT_EQ(seen[t - 1].second, 10 * t);
  }
  pc.set_tick_hook(nullptr);
  screen_memory_access(100);
  EXPECT_EQ(seen.size(), 9u);
}

// A program that works for part of each tick and then waits for the next sees one tick a pass,
// as on a real machine; work longer than a tick takes the ticks it covers and then the wait.
TEST(MachineSpeed, WaitingEndsTheTickTheWorkBegan) {
  struct Case {
    int line;
    std::uint32_t work;  // operations a pass, at 10 000 a tick
    std::int32_t ticks;  // after 20 passes
  };
  const Case cases[] = {
      {__LINE__, 0, 20},
      {__LINE__, 5'000, 20},  // half a tick each, then the wait: not 30
      {__LINE__, 9'000, 20},
      {__LINE__, 15'000, 40},  // a tick and a half, then the rest of the second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HeadlessPC pc;
    machine_set_speed(10'000);
    wait_for_next_tick();
    const std::int32_t start = pc.ticks();
    for (int pass = 0; pass < 20; ++pass) {
      screen_memory_access(c.work);
      wait_for_next_tick();
    }
    EXPECT_EQ(pc.ticks() - start, c.ticks);
  }
}

TEST(MachineSpeed, PowerOnAndSpeedZeroMeanFullSpeed) {
  {
    HeadlessPC pc;
    machine_set_speed(100);
    screen_memory_access(1'000);
    EXPECT_EQ(pc.ticks(), 10);
    machine_set_speed(0);
    screen_memory_access(1'000);
    EXPECT_EQ(pc.ticks(), 10);
    machine_set_speed(100);
    screen_memory_access(99);  // what full speed spent is not owed afterwards
    EXPECT_EQ(pc.ticks(), 10);
    machine_set_speed(100);
  }
  HeadlessPC pc;
  EXPECT_EQ(machine_speed(), 0u);
  EXPECT_EQ(machine_operations(), 0u);
  screen_memory_access(1'000'000);
  EXPECT_EQ(pc.ticks(), 0);
}

}  // namespace
}  // namespace panelite
