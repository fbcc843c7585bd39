// For the terminal backend's tests: the backend on a pseudo-terminal, with the test holding
// the terminal's side (the master). A thread reads what the backend shows and answers the
// start-up query as a terminal does; the test types and reads the screen back.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/platform.h"
#include "termmodel/termmodel.h"

namespace panelite::testsupport {

using Clock = std::chrono::steady_clock;

class TerminalPty : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);  // the terminal this test plays
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    reader_ = std::thread([this] { read_terminal(); });
  }

  void TearDown() override {
    terminal_stop();
    stop_ = true;
    reader_.join();
    close(slave_);
    close(master_);
    pc_power_on({}, nullptr);
  }

  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
    raise(SIGWINCH);  // the pty is not this process's terminal: the kernel tells no one
  }

  void start() {
    std::string error;
    ASSERT_TRUE(terminal_start_on(slave_, slave_, &error)) << error;
  }

  // What the terminal has received so far.
  std::string received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  // Everything received once it ends with `tail` (or 5 s pass).
  std::string received_ending(std::string_view tail) {
    const auto until = Clock::now() + std::chrono::seconds(5);
    std::string got = received();
    while (!got.ends_with(tail) && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      got = received();
    }
    return got;
  }

  // Once the terminal has answered the start-up query: polls the keyboard, as a program at a
  // prompt does, until the backend has read the answer (nothing is left in the terminal's input
  // queue) and so taken what it tells.
  void take_replies() {
    received_ending("\x1b[c");  // answered as it was received
    read_all_typed();
  }

  // Polls the keyboard until the backend has taken everything typed so far: a key typed after
  // it comes through (and is taken out again; a key before it is a test's fault). The
  // terminal's input queue alone cannot tell: what is written on this side reaches it a moment
  // later.
  void read_all_typed() {
    type("#");
    for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
      Regs r{0x0100, 0, 0, 0, 0, 0, 0, 0};
      int86(0x16, r, r);
      if ((r.flags & 0x0040) != 0) continue;  // ZF set: no key yet
      r = {0x0000, 0, 0, 0, 0, 0, 0, 0};
      int86(0x16, r, r);
      if (r.ax == key_word("#")) return;
      ADD_FAILURE() << "a key before everything typed was taken: " << std::hex << r.ax;
    }
    ADD_FAILURE() << "what was typed was not taken";
  }

  // Everything received once it holds `text` after the first `after` (or 5 s pass).
  std::string received_holding(std::string_view text, std::string_view after) {
    const auto until = Clock::now() + std::chrono::seconds(5);
    std::string got = received();
    const auto holds = [&] {
      const std::size_t at = got.find(after);
      return at != std::string::npos && got.find(text, at + after.size()) != std::string::npos;
    };
    while (!holds() && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      got = received();
    }
    return got;
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Polls the keyboard, as a program at a prompt does, until the terminal shows `text` on
  // `row` (or 5 s pass).
  // With `latest_repaint`, only what came from the last full repaint on is shown (what came
  // before was for a terminal of another size).
  termmodel::TerminalModel poll_until_row(int row, std::string_view text, int rows = 25,
                                          int cols = 80, bool latest_repaint = false) {
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (true) {
      Regs r{0x0100, 0, 0, 0, 0, 0, 0, 0};
      int86(0x16, r, r);
      termmodel::TerminalModel m(cols, rows);
      const std::string got = received();
      const std::size_t repaint = latest_repaint ? got.rfind("\x1b[m\x1b[2J") : 0;
      m.feed(std::string_view(got).substr(repaint == std::string::npos ? 0 : repaint));
      const bool shown = m.row_text(row).find(text) != std::string::npos;
      // A frame for the old size can end in the right place too, scrolling as it goes.
      if ((shown && (!latest_repaint || m.errors.empty())) || Clock::now() > until) return m;
    }
  }

  int master_ = -1, slave_ = -1;
  termios before_{};
  std::string reply_ = "\x1b[?2026;2$y\x1b[?62;22c";  // the terminal's answer to the query

 private:
  void read_terminal() {
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 10) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      received_.append(buf, static_cast<std::size_t>(n));
      answer_queries();
    }
  }

  // Answers each DA1 query the terminal has received, as a terminal does (the caller holds the
  // mutex): the first, which ends the start-up query, with reply_, each later one with reply_'s
  // own DA1 answer. An empty reply_ plays a terminal that answers nothing.
  void answer_queries() {
    for (std::size_t at; (at = received_.find("\x1b[c", asked_)) != std::string::npos;
         asked_ = at + 3) {
      const std::size_t da1 = reply_.rfind("\x1b[?");
      const std::string answer = queries_++ == 0            ? reply_
                                 : da1 == std::string::npos ? ""
                                                            : reply_.substr(da1);
      if (answer.empty()) continue;
      [[maybe_unused]] const ssize_t w = write(master_, answer.data(), answer.size());
    }
  }
  std::size_t asked_ = 0;  // received_ is searched for queries from here on
  int queries_ = 0;        // DA1 queries answered

  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
};

}  // namespace panelite::testsupport
