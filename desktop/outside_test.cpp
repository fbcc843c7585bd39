// The outside events in the window backend (SDL's dummy driver, which has no display
// connection to poll): a timer, a watched pipe written by another thread and a post each end
// a key wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "desktop/desktop.h"
#include "desktop/scoped_env.h"

namespace panelite {
namespace {

constexpr std::uint16_t OUTSIDE_WORD = 0xFE01;

class WindowOutsideEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(desktop_start(&error)) << error;
  }
  void TearDown() override { desktop_stop(); }

  static std::uint16_t read_key() {
    Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
    int86(0x16, r, r);
    return r.ax;
  }

  ScopedEnv display_{"DISPLAY", nullptr};
  ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
  ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(WindowOutsideEvents, ATimerEndsAKeyWait) {
  event_timer_add(
      30, 0, [](EventId, void*) { key_store(OUTSIDE_WORD); }, nullptr);
  EXPECT_EQ(read_key(), OUTSIDE_WORD);
}

TEST_F(WindowOutsideEvents, AWatchedPipeAndAPostFromAnotherThreadEndKeyWaits) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const EventId w = event_watch_fd(
      fds[0], EVENT_FD_READ,
      [](EventId, int fd, unsigned, void*) {
        char c = 0;
        if (read(fd, &c, 1) == 1) key_store(static_cast<std::uint16_t>(0xFE00 | c));
      },
      nullptr);
  std::thread writer([&fds] { ASSERT_EQ(write(fds[1], "\x05", 1), 1); });
  EXPECT_EQ(read_key(), 0xFE05);
  writer.join();
  std::thread poster([] { event_post([](void*) { key_store(OUTSIDE_WORD); }, nullptr); });
  EXPECT_EQ(read_key(), OUTSIDE_WORD);
  poster.join();
  EXPECT_TRUE(event_unwatch_fd(w));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace panelite
