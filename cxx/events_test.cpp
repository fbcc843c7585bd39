// The C++ owners of timers and watches, and posts of C++ functions, on the headless PC.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <thread>

#include "cxx/cxx.h"
#include "platform/platform.h"

namespace panelite {
namespace {

using namespace std::chrono_literals;

void idle_point() {
  Regs r{0x0100, 0, 0, 0, 0, 0, 0, 0};
  int86(0x16, r, r);
}

TEST(UniqueTimer, CallsItsFunctionUntilItGoes) {
  HeadlessPC pc;
  pc.set_polls_per_tick(1);
  int calls = 0;
  {
    const UniqueTimer timer(0ms, 50ms, [&calls] { ++calls; });
    EXPECT_TRUE(timer);
    for (int i = 0; i < 5; ++i) idle_point();
    EXPECT_EQ(calls, 5);
  }
  for (int i = 0; i < 5; ++i) idle_point();
  EXPECT_EQ(calls, 5) << "cancelled when the owner went";
}

// Moved, the timer stays one: the moved-from owner is empty and the function is called once
// an idle point; an owner reset from inside its own function finishes the call.
TEST(UniqueTimer, MovedOrResetFromItsOwnFunction) {
  HeadlessPC pc;
  pc.set_polls_per_tick(1);
  int calls = 0;
  UniqueTimer first(0ms, 1ms, [&calls] { ++calls; });
  const EventId id = first.id();
  UniqueTimer second = std::move(first);
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): a moved-from owner is empty
  EXPECT_EQ(second.id(), id);
  idle_point();
  EXPECT_EQ(calls, 1);

  auto captured = std::make_shared<int>(0);
  UniqueTimer self;
  self = UniqueTimer(0ms, 1ms, [&self, captured] {
    self.reset();  // destroys the owner's record: the call holds it
    ++*captured;   // the function's own captures are still there
  });
  idle_point();
  idle_point();
  EXPECT_EQ(*captured, 1);
  EXPECT_FALSE(self);
}

TEST(UniqueTimer, RefusesWhatTheTimerCannotBe) {
  HeadlessPC pc;
  EXPECT_THROW(UniqueTimer(1ms, -1ms, [] {}), std::invalid_argument);
  EXPECT_THROW(UniqueTimer(1ms, 0ms, {}), std::invalid_argument);
  EXPECT_THROW(UniqueTimer(std::chrono::hours(24 * 30), 0ms, [] {}), std::invalid_argument);
}

TEST(UniqueWatch, CallsWithWhatTheDescriptorIsReadyFor) {
  HeadlessPC pc;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  unsigned seen = 0;
  {
    const UniqueWatch watch(fds[0], EVENT_FD_READ, [&seen, &fds](unsigned ready) {
      seen |= ready;
      char c;
      ASSERT_EQ(read(fds[0], &c, 1), 1);
    });
    idle_point();
    EXPECT_EQ(seen, 0u);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    idle_point();
    EXPECT_EQ(seen, static_cast<unsigned>(EVENT_FD_READ));
  }
  seen = 0;
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  idle_point();
  EXPECT_EQ(seen, 0u) << "unwatched when the owner went";
  close(fds[0]);
  close(fds[1]);
  EXPECT_THROW(UniqueWatch(-1, EVENT_FD_READ, [](unsigned) {}), std::invalid_argument);
}

// A posted function runs once on the program's thread and is destroyed there, also when it
// throws (a leak check sees one that is not).
TEST(Post, RunsOnceAndIsDestroyedAfter) {
  HeadlessPC pc;
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  std::thread([held = std::move(alive)]() mutable {
    EXPECT_TRUE(post([held] { ++*held; }));
    held.reset();
  }).join();
  EXPECT_FALSE(watch.expired()) << "the post holds it";
  idle_point();
  EXPECT_TRUE(watch.expired()) << "destroyed once it ran";
  EXPECT_FALSE(post({}));
  EXPECT_TRUE(post([] { throw std::runtime_error("posted"); }));
  EXPECT_THROW(idle_point(), std::runtime_error);
}

}  // namespace
}  // namespace panelite
