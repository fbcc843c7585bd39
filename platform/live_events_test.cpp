// The outside events in the terminal backend, on a pseudo-terminal: while the program waits
// for a key, a post or a stored key from another thread, a watched pipe written by another
// thread and a timer each wake the wait and run on the program's thread, and what they draw
// reaches the terminal; a program with its own loop finds the terminal's input on event_fd().
//
// Each wait here ends on its own only if the wake-up works. So that a fault fails the test
// instead of hanging it, a guard types a key after a long while, and the test fails when the
// guard had to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/terminal_pty.h"
#include "termmodel/termmodel.h"

namespace panelite {
namespace {

using testsupport::Clock;

constexpr std::uint16_t OUTSIDE_WORD = 0xFE01;  // a scan code no key has

// Types "x" into the terminal once `limit` has passed, unless told to stand down first.
class Guard {
 public:
  // master_fd: the terminal's side of the pseudo-terminal.
  Guard(int master_fd, std::chrono::seconds limit) {
    thread_ = std::thread([this, master_fd, limit] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
        fired_ = true;
        [[maybe_unused]] const ssize_t n = write(master_fd, "x", 1);
      }
    });
  }
  ~Guard() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  // Whether it typed its key.
  bool fired() const { return fired_; }

 private:
  std::atomic<bool> fired_{false};
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

class LiveEvents : public testsupport::TerminalPty {
 protected:
  // The program's key wait (int 16h function 00h): the word it returns.
  std::uint16_t read_key() {
    Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
    int86(0x16, r, r);
    return r.ax;
  }

  // Runs `action` on a thread of its own once the program's thread sleeps (in the key wait's
  // poll: the test's program has nothing else to sleep in), as Linux tells a thread's state.
  void when_waiting(const std::function<void()>& action) {
    const std::string stat = "/proc/self/task/" + std::to_string(gettid()) + "/stat";
    helper_ = std::thread([stat, action] {
      const auto until = Clock::now() + std::chrono::seconds(30);
      while (!sleeping(stat) && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      action();
    });
  }

  // The state letter of /proc/.../stat comes after the command's closing parenthesis.
  static bool sleeping(const std::string& stat) {
    std::ifstream in(stat);
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S';
  }

  void TearDown() override {
    if (helper_.joinable()) helper_.join();
    testsupport::TerminalPty::TearDown();
  }

  std::thread helper_;
};

TEST_F(LiveEvents, APostFromAnotherThreadEndsAKeyWait) {
  start();
  static std::thread::id program;
  static bool on_program_thread = false;
  program = std::this_thread::get_id();
  when_waiting([] {
    event_post(
        [](void*) {
          on_program_thread = std::this_thread::get_id() == program;
          key_store(OUTSIDE_WORD);
        },
        nullptr);
  });
  const Guard guard(master_, std::chrono::seconds(20));
  EXPECT_EQ(read_key(), OUTSIDE_WORD);
  EXPECT_FALSE(guard.fired()) << "the wait did not end of itself";
  EXPECT_TRUE(on_program_thread);
}

TEST_F(LiveEvents, AKeyStoredFromAnotherThreadEndsAKeyWait) {
  start();
  when_waiting([] { key_store(OUTSIDE_WORD); });
  const Guard guard(master_, std::chrono::seconds(20));
  EXPECT_EQ(read_key(), OUTSIDE_WORD);
  EXPECT_FALSE(guard.fired()) << "the wait did not end of itself";
}

// The watch's function runs on the program's thread in the middle of its key wait, reads what
// came and stores a key, which ends the wait.
TEST_F(LiveEvents, AWatchedPipeWrittenByAnotherThreadRunsItsFunctionInAKeyWait) {
  start();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  static std::string got;
  got.clear();
  const EventId w = event_watch_fd(
      fds[0], EVENT_FD_READ,
      [](EventId, int fd, unsigned, void*) {
        char buf[64];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        if (got == "hello") key_store(OUTSIDE_WORD);
      },
      nullptr);
  ASSERT_NE(w, 0u);
  const int write_end = fds[1];
  when_waiting([write_end] { ASSERT_EQ(write(write_end, "hello", 5), 5); });
  const Guard guard(master_, std::chrono::seconds(20));
  EXPECT_EQ(read_key(), OUTSIDE_WORD);
  EXPECT_FALSE(guard.fired()) << "the wait did not end of itself";
  EXPECT_EQ(got, "hello");
  EXPECT_TRUE(event_unwatch_fd(w));
  close(fds[0]);
  close(fds[1]);
}

// A timer falls due while the program waits for a key with nothing else to wake it.
TEST_F(LiveEvents, ATimerEndsAKeyWaitInRealTime) {
  start();
  const auto before = Clock::now();
  event_timer_add(
      50, 0, [](EventId, void*) { key_store(OUTSIDE_WORD); }, nullptr);
  const Guard guard(master_, std::chrono::seconds(20));
  EXPECT_EQ(read_key(), OUTSIDE_WORD);
  EXPECT_FALSE(guard.fired()) << "the wait did not end of itself";
  EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(50)) << "not before it was due";
}

// What a watch's function writes to the screen in the middle of the wait shows in the terminal
// before any key comes: the wait draws it.
TEST_F(LiveEvents, WhatAWatchDrawsDuringAKeyWaitReachesTheTerminal) {
  start();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  static int lines = 0;
  lines = 0;
  event_watch_fd(
      fds[0], EVENT_FD_READ,
      [](EventId, int fd, unsigned, void*) {
        char c = 0;
        while (read(fd, &c, 1) == 1) {
          mem_write16({static_cast<std::uint16_t>(lines * 160), 0xB800},
                      static_cast<std::uint16_t>(0x0700 | c));
          ++lines;
        }
      },
      nullptr);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  const int write_end = fds[1];
  when_waiting([this, write_end] {
    for (const char c : std::string("ABC")) {
      ASSERT_EQ(write(write_end, &c, 1), 1);
      // Each line is seen before the next is written.
      const int row = c - 'A';
      const auto until = Clock::now() + std::chrono::seconds(20);
      bool shown = false;
      while (!shown && Clock::now() < until) {
        termmodel::TerminalModel m(80, 25);
        m.feed(received());
        shown = m.row_text(row).rfind(std::string(1, c), 0) == 0;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_TRUE(shown) << "line " << c << " never showed";
    }
    key_store(OUTSIDE_WORD);
  });
  const Guard guard(master_, std::chrono::seconds(60));
  EXPECT_EQ(read_key(), OUTSIDE_WORD);
  EXPECT_FALSE(guard.fired()) << "the wait did not end of itself";
  EXPECT_EQ(lines, 3);
  close(fds[0]);
  close(fds[1]);
}

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// In a program's own loop: typed input makes the descriptor readable; event_dispatch() takes
// it into the keyboard buffer, where it keeps the descriptor readable until the program has
// taken it.
TEST_F(LiveEvents, TheOwnLoopsDescriptorIsReadableWhenTheTerminalTypes) {
  start();
  const int fd = event_fd();
  if (fd < 0) GTEST_SKIP() << "no such descriptor on this system";
  event_dispatch();
  EXPECT_FALSE(readable(fd));
  type("q");
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 20'000), 1) << "typing makes it readable";
  event_dispatch();
  EXPECT_EQ(keyboard_pending(), 1);
  EXPECT_TRUE(readable(fd)) << "a key waits for the program";
  EXPECT_EQ(read_key(), 0x1071);
  event_dispatch();
  EXPECT_FALSE(readable(fd));
}

}  // namespace
}  // namespace panelite
