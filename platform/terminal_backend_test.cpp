// The terminal backend on a pseudo-terminal: the test holds the terminal's side (the master),
// answers the start-up query as a terminal does, types, and reads what the backend shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal_internal.h"
#include "platform/terminal_pty.h"
#include "termmodel/termmodel.h"

namespace panelite {
namespace {

using testsupport::Clock;
using testsupport::TerminalPty;

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

TEST_F(TerminalPty, TakesTheTerminalAndGivesItBackExactly) {
  start();
  termios during{};
  ASSERT_EQ(tcgetattr(slave_, &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
  EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C and Ctrl-Z stay signals";
  EXPECT_NE(during.c_lflag & NOFLSH, 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(during.c_cc[VMIN], 0);
  take_replies();
  const std::string start_bytes = received();
  for (const char* mode : {"\x1b[?1049h", "\x1b[?1h\x1b=", "\x1b[?25l", "\x1b[?1000h",
                           "\x1b[?1003h", "\x1b[?1006h", "\x1b[?2004h"}) {
    EXPECT_NE(start_bytes.find(mode), std::string::npos) << "mode " << mode + 1;
  }
  terminal_stop();
  terminal_stop();  // twice is harmless
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(same_settings(before_, after));
  const std::string all = received_ending("\x1b[?1049l");
  ASSERT_NE(all.rfind('\x18'), std::string::npos);
  const std::string restore = all.substr(all.rfind('\x18'));
  EXPECT_EQ(restore,
            "\x18\x1b[?2026l\x1b[m\x1b[r\x1b[?2004l\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[2 q"
            "\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l");
}

TEST_F(TerminalPty, KeysAndTheMouseReachThePc) {
  start();
  type("\x1b[Aq\x1b[<0;11;6M");
  Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
  int86(0x16, r, r);
  EXPECT_EQ(r.ax, key_word("Up"));
  r = {0x0000, 0, 0, 0, 0, 0, 0, 0};
  int86(0x16, r, r);
  EXPECT_EQ(r.ax, key_word("q"));
  r = {0x0003, 0, 0, 0, 0, 0, 0, 0};
  int86(0x33, r, r);
  EXPECT_EQ(r.bx, 1) << "left button down";
  EXPECT_EQ(r.cx, 80);
  EXPECT_EQ(r.dx, 40);
  r = {0x0005, 0, 0, 0, 0, 0, 0, 0};
  int86(0x33, r, r);
  EXPECT_EQ(r.bx, 1) << "one press";
  // A pasted text longer than the BIOS buffer arrives whole, as the program takes the keys.
  std::string text;
  for (int i = 0; i < 40; ++i) text += static_cast<char>('a' + i % 26);
  type("\x1b[200~" + text + "\x1b[201~");
  std::string got;
  while (got.size() < text.size()) {
    r = {0x0000, 0, 0, 0, 0, 0, 0, 0};
    int86(0x16, r, r);
    got += static_cast<char>(reg_lo(r.ax));
  }
  EXPECT_EQ(got, text);
}

// Each of the three buttons a terminal reports reaches the driver as the PC's driver numbers
// them (0 left, 1 right, 2 middle; status bits 1, 2, 4), pressed and released.
TEST_F(TerminalPty, EveryMouseButtonReachesTheDriver) {
  start();
  Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
  int86(0x33, r, r);
  EXPECT_EQ(r.bx, 3) << "a three-button mouse";
  struct Row {
    const char* name;
    int sgr;  // the button in the terminal's report
    std::uint16_t driver, bit;
  } const rows[] = {{"left", 0, 0, 1}, {"middle", 1, 2, 4}, {"right", 2, 1, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string at = ";" + std::to_string(5 + row.driver) + ";7";
    type("\x1b[<" + std::to_string(row.sgr) + at + "M");
    const auto status = [] {
      Regs q{0x0003, 0, 0, 0, 0, 0, 0, 0};
      int86(0x33, q, q);
      return q;
    };
    r = status();
    for (auto until = Clock::now() + std::chrono::seconds(5); r.bx == 0 && Clock::now() < until;) {
      r = status();
    }
    EXPECT_EQ(r.bx, row.bit) << "down";
    r = {0x0005, row.driver, 0, 0, 0, 0, 0, 0};
    int86(0x33, r, r);
    EXPECT_EQ(r.bx, 1) << "one press";
    EXPECT_EQ(r.cx, (4 + row.driver) * 8) << "at the press's column";
    type("\x1b[<" + std::to_string(row.sgr) + at + "m");
    r = status();
    for (auto until = Clock::now() + std::chrono::seconds(5); r.bx != 0 && Clock::now() < until;) {
      r = status();
    }
    EXPECT_EQ(r.bx, 0) << "released";
    r = {0x0006, row.driver, 0, 0, 0, 0, 0, 0};
    int86(0x33, r, r);
    EXPECT_EQ(r.bx, 1) << "one release";
  }
}

// A terminal that reports "meta sends escape" off gets it on for the run, after the query, and
// off again at the end, right after the synchronized update's end; one that has it on already
// (its user's setting) or does not know it gets nothing.
TEST_F(TerminalPty, MetaSendsEscapeWhereTheTerminalHasItOff) {
  reply_ = "\x1b[?2026;2$y\x1b[?1036;2$y\x1b[?64;1;2;6;22c";
  start();
  take_replies();
  const std::string after_query = received_holding("\x1b[?1036h", "\x1b[c");
  EXPECT_NE(after_query.find("\x1b[?1036h", after_query.find("\x1b[c")), std::string::npos)
      << ::testing::PrintToString(after_query);
  terminal_stop();
  const std::string all = received_ending("\x1b[?1049l");
  const std::string restore = all.substr(all.rfind('\x18'));
  EXPECT_TRUE(restore.starts_with("\x18\x1b[?2026l\x1b[?1036l\x1b[m"))
      << ::testing::PrintToString(restore);
}

TEST_F(TerminalPty, MetaSendsEscapeLeftAsTheUserHasIt) {
  reply_ = "\x1b[?2026;2$y\x1b[?1036;1$y\x1b[?64;1;2;6;22c";
  start();
  take_replies();
  terminal_stop();
  const std::string all = received_ending("\x1b[?1049l");
  EXPECT_EQ(all.find("\x1b[?1036h"), std::string::npos);
  EXPECT_EQ(all.find("\x1b[?1036l"), std::string::npos);
}

// A delay loop reads the clock over and over. The backend waits for the next tick at such
// polls instead of letting them spin, also while a key the loop does not read is waiting: so
// 40 reads see the clock move on by several ticks (a spinning loop makes them in microseconds).
TEST_F(TerminalPty, PollingLoopWaitsForTheClock) {
  start();
  for (bool key_waiting : {false, true}) {
    SCOPED_TRACE(key_waiting ? "a key waits unread" : "nothing waits");
    if (key_waiting) {
      type("x");
      Regs r{0x0100, 0, 0, 0, 0, 0, 0, 0x0040};
      for (auto until = Clock::now() + std::chrono::seconds(5);
           (r.flags & 0x0040) != 0 && Clock::now() < until;) {
        r = {0x0100, 0, 0, 0, 0, 0, 0, 0};
        int86(0x16, r, r);  // until the key is in the BIOS buffer
      }
      ASSERT_EQ(keyboard_pending(), 1);
    }
    const std::int32_t first = clock_ticks();
    std::int32_t last = first;
    for (int i = 0; i < 40; ++i) last = clock_ticks();
    EXPECT_GE(last - first, 3);
  }
}

// A program that gives up its time (int 2Fh AX = 1680h) waits for input and nothing else: the
// backend shows the screen, then sleeps through the clock's ticks until a key comes. A mouse
// event the program has not asked the driver about yet ends the sleep at the next tick, as the
// program looks at the mouse only every few ticks.
TEST_F(TerminalPty, GivingUpTimeSleepsUntilInput) {
  start();
  take_replies();  // input too, which ends a sleep
  const auto release = [] {
    Regs r{0x1680, 0, 0, 0, 0, 0, 0, 0};
    int86(0x2F, r, r);
    return r.ax;
  };
  const char text[] = "Press a key";
  for (int i = 0; text[i] != '\0'; ++i) {
    mem_write16({static_cast<std::uint16_t>(i * 2), 0xB800},
                static_cast<std::uint16_t>(0x0700 | static_cast<std::uint8_t>(text[i])));
  }
  std::atomic<bool> shown_first{false};
  std::thread typist([&] {
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
      termmodel::TerminalModel m(80, 25);
      m.feed(received());
      if (m.row_text(0).starts_with(text)) {
        shown_first = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several ticks
    type("k");
  });
  const std::int32_t before = clock_ticks();
  EXPECT_EQ(release(), 0x1600) << "AL = 00h: the call is known";
  typist.join();
  EXPECT_TRUE(shown_first) << "the screen is shown before the sleep";
  EXPECT_EQ(keyboard_pending(), 1) << "it slept until the key came";
  EXPECT_GE(clock_ticks() - before, 5) << "through the ticks";
  EXPECT_EQ(release(), 0x1600) << "a key waits: no sleep";
  Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
  int86(0x16, r, r);

  // A press the program has not asked about: the sleep ends at the next tick without input.
  type("\x1b[<0;3;4M");
  int px = 0, py = 0;
  for (auto until = Clock::now() + std::chrono::seconds(5);
       !(px == 16 && py == 24) && Clock::now() < until;) {
    r = {0x0100, 0, 0, 0, 0, 0, 0, 0};
    int86(0x16, r, r);
    mouse_device_position(&px, &py);
  }
  ASSERT_EQ(px, 16) << "the press reached the driver";
  std::atomic<bool> woke{false};
  std::thread watchdog([&] {  // types a key only if the sleep outlasts the next tick by far
    for (auto until = Clock::now() + std::chrono::seconds(5); !woke && Clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!woke) type("w");
  });
  release();
  woke = true;
  watchdog.join();
  EXPECT_EQ(keyboard_pending(), 0) << "woken by the tick, not by the watchdog's key";
}

// A press that comes while the program asks about another button (each query lets input in)
// is not counted by that query: the program's sleep after the pass ends at the next tick, so
// that its next pass finds the press, as the library's event wait asks 0, 1, 2 in turn.
TEST_F(TerminalPty, APressThatCameDuringAQueryOfAnotherButtonEndsTheSleep) {
  start();
  type("\x1b[<0;3;4M");
  Regs r{};
  for (auto until = Clock::now() + std::chrono::seconds(5);
       (r.ax & 1) == 0 && Clock::now() < until;) {
    r = {0x0005, 1, 0, 0, 0, 0, 0, 0};  // the right button's presses; AX: the buttons down
    int86(0x33, r, r);
  }
  ASSERT_EQ(r.ax & 1, 1) << "the left press reached the driver during a right-button query";
  EXPECT_EQ(r.bx, 0) << "no right-button press";
  r = {0x0005, 2, 0, 0, 0, 0, 0, 0};
  int86(0x33, r, r);
  r = {0x0003, 0, 0, 0, 0, 0, 0, 0};
  int86(0x33, r, r);
  std::atomic<bool> woke{false};
  std::thread watchdog([&] {  // types a key only if the sleep outlasts the next tick by far
    for (auto until = Clock::now() + std::chrono::seconds(5); !woke && Clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!woke) type("w");
  });
  r = {0x1680, 0, 0, 0, 0, 0, 0, 0};
  int86(0x2F, r, r);
  woke = true;
  watchdog.join();
  EXPECT_EQ(keyboard_pending(), 0) << "woken by the tick, not by the watchdog's key";
  r = {0x0005, 0, 0, 0, 0, 0, 0, 0};
  int86(0x33, r, r);
  EXPECT_EQ(r.bx, 1) << "the left press, counted when asked about";
}

TEST_F(TerminalPty, ShowsTheScreenAsFrames) {
  start();
  take_replies();
  const char text[] = "Hello, terminal";
  for (int i = 0; text[i] != '\0'; ++i) {
    mem_write16({static_cast<std::uint16_t>((3 * 80 + 5 + i) * 2), 0xB800},
                static_cast<std::uint16_t>(0x1E00 | static_cast<std::uint8_t>(text[i])));
  }
  const termmodel::TerminalModel m = poll_until_row(3, text);
  EXPECT_EQ(m.row_text(3).substr(5, 15), text);
  EXPECT_EQ(termmodel::pc_colour(m.at(5, 3).bg), 1);
  EXPECT_EQ(termmodel::pc_colour(m.at(5, 3).fg), 14);
  EXPECT_GT(m.sync_frames, 0) << "the terminal said it has synchronized updates";
  for (const std::string& e : m.errors) ADD_FAILURE() << e;
}

// A log scrolling in screen memory: the frames set a scroll region and keep it. A resize
// repaints from the whole screen, and stopping leaves the terminal with the whole screen as its
// region (the restore resets it, as it does when the program is suspended), whatever the last
// frame kept.
TEST_F(TerminalPty, ScrollRegionKeptByTheFramesIsGivenBack) {
  start();
  const auto log_line = [](int y, int n) {
    for (int x = 0; x < 80; ++x) {
      const auto ch = static_cast<std::uint8_t>(x < 60 ? 'a' + (n * 7 + x) % 26 : ' ');
      mem_write16({static_cast<std::uint16_t>((y * 80 + x) * 2), 0xB800},
                  static_cast<std::uint16_t>(0x1F00 | ch));
    }
    const std::string mark = "line " + std::to_string(n);
    for (std::size_t k = 0; k < mark.size(); ++k) {
      mem_write16({static_cast<std::uint16_t>((y * 80 + 65 + static_cast<int>(k)) * 2), 0xB800},
                  static_cast<std::uint16_t>(0x1F00 | static_cast<std::uint8_t>(mark[k])));
    }
  };
  for (int y = 3; y <= 21; ++y) log_line(y, y);
  poll_until_row(21, "line 21");
  for (int n = 22; n <= 24; ++n) {
    for (int y = 3; y <= 21; ++y) log_line(y, y + n - 21);
    const termmodel::TerminalModel m = poll_until_row(21, "line " + std::to_string(n));
    for (const std::string& e : m.errors) ADD_FAILURE() << e;
  }
  termmodel::TerminalModel during(80, 25);
  during.feed(received());
  int top = 0, bottom = 0;
  ASSERT_TRUE(during.scroll_region(&top, &bottom)) << "the log's frames keep a region";
  EXPECT_EQ(top, 3);
  EXPECT_EQ(bottom, 21);
  resize(100, 30);
  const termmodel::TerminalModel after_resize = poll_until_row(21 + 2, "line 24", 30, 100, true);
  EXPECT_NE(after_resize.row_text(21 + 2).find("line 24"), std::string::npos)
      << "centred: 2 rows down";
  const std::string got = received();
  const std::size_t repaint = got.rfind("\x1b[m\x1b[2J");
  ASSERT_NE(repaint, std::string::npos);
  EXPECT_EQ(got.substr(repaint - 3, 3), "\x1b[r") << "the repaint starts from the whole screen";
  for (int n = 25; n <= 26; ++n) {  // the log scrolls on in the larger terminal
    for (int y = 3; y <= 21; ++y) log_line(y, y + n - 21);
    poll_until_row(21 + 2, "line " + std::to_string(n), 30, 100);
  }
  terminal_stop();
  termmodel::TerminalModel stopped(100, 30);
  stopped.feed(received_ending("\x1b[?1049l"));
  EXPECT_FALSE(stopped.scroll_region(&top, &bottom)) << "rows " << top << " to " << bottom;
  EXPECT_GT(stopped.used("DECSTBM"), 2);
}

TEST_F(TerminalPty, SmallTerminalShowsTheSizeNeededUntilItGrows) {
  start();
  mem_write16({0, 0xB800}, 0x1E41);
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 24;
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
  raise(SIGWINCH);  // the pty is not this process's terminal: the kernel tells no one
  termmodel::TerminalModel m = poll_until_row(0, "Panelite needs a terminal", 24);
  EXPECT_NE(m.row_text(0).find("at least 80 by 25 characters; this one is 80 by 24."),
            std::string::npos)
      << m.row_text(0);
  ws.ws_row = 25;
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
  raise(SIGWINCH);
  m = poll_until_row(0, "A ");
  EXPECT_EQ(m.row_text(0).substr(0, 2), "A ");
}

// In a larger terminal the screen shows centred, the margin blank in default colours; mouse
// reports count from the screen's corner, and a press in the margin is not seen. At the top-left
// placement the same screen starts in the terminal's corner.
TEST_F(TerminalPty, SmallerScreenIsCentredAndTheMouseCountsFromItsCorner) {
  start();
  resize(120, 40);
  mem_write16({0, 0xB800}, 0x1E41);                   // 'A' at the top-left
  mem_write16({(24 * 80 + 79) * 2, 0xB800}, 0x1E5A);  // 'Z' at the bottom-right
  poll_until_row(7, "A", 40, 120);
  // The frame may still be on its way after its first row: wait for its last one too.
  termmodel::TerminalModel m = poll_until_row(31, "Z", 40, 120);
  EXPECT_EQ(m.row_text(7).substr(0, 21), std::string(20, ' ') + "A");
  EXPECT_EQ(m.row_text(31).substr(99, 2), "Z ");
  EXPECT_EQ(m.at(0, 0), termmodel::Cell{});
  EXPECT_EQ(m.at(119, 39), termmodel::Cell{});
  for (const std::string& e : m.errors) ADD_FAILURE() << e;

  struct Row {
    const char* report;  // SGR mouse report, 1-based terminal cell
    int presses;         // left presses the driver counts
    int x, y;            // the driver's position after it (pixels)
  };
  const Row rows[] = {
      {"\x1b[<0;31;11M", 1, 80, 24},      // terminal cell (30, 10): screen cell (10, 3)
      {"\x1b[<0;31;11m", 0, 80, 24},      // its release
      {"\x1b[<0;5;5M", 0, 80, 24},        // in the margin: no press, the pointer stays
      {"\x1b[<35;5;5M", 0, 0, 0},         // moving in the margin: the nearest edge cell
      {"\x1b[<35;120;40M", 0, 632, 192},  // the far corner of the margin: the last cell
      {"\x1b[<0;100;32M", 1, 632, 192},   // the last cell itself
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.report);
    type(row.report);
    Regs r{};
    // Polls until the report is in (the driver's position settles), then counts presses.
    for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
      r = {0x0003, 0, 0, 0, 0, 0, 0, 0};
      int86(0x33, r, r);
      if (r.cx == row.x && r.dx == row.y) break;
    }
    EXPECT_EQ(r.cx, row.x);
    EXPECT_EQ(r.dx, row.y);
    // The report after this one moves nothing: it is typed only once this one is taken.
    for (int i = 0; i < 20; ++i) clock_ticks();
    r = {0x0005, 0, 0, 0, 0, 0, 0, 0};
    int86(0x33, r, r);
    EXPECT_EQ(r.bx, row.presses);
  }

  terminal_set_placement(TerminalPlacement::TOP_LEFT);
  mem_write16({2, 0xB800}, 0x1E42);
  m = poll_until_row(0, "AB", 40, 120);
  EXPECT_EQ(m.row_text(0).substr(0, 3), "AB ");
  EXPECT_EQ(m.at(100, 31), termmodel::Cell{}) << "where the corner cell was";
  terminal_set_placement(TerminalPlacement::CENTRED);
}

// The wheel's reports reach the driver as turns, for a program that asked for the wheel.
TEST_F(TerminalPty, WheelReportsAreTheDriversTurns) {
  start();
  Regs r{0x0011, 0, 0, 0, 0, 0, 0, 0};
  int86(0x33, r, r);
  ASSERT_EQ(r.ax, 0x574D);
  type("\x1b[<65;3;4M\x1b[<65;3;4M\x1b[<65;3;4M\x1b[<64;3;4M");
  int turns = 0;
  for (auto until = Clock::now() + std::chrono::seconds(5); turns != 2 && Clock::now() < until;) {
    r = {0x0003, 0, 0, 0, 0, 0, 0, 0};
    int86(0x33, r, r);
    turns += static_cast<std::int8_t>(r.bx >> 8);
  }
  EXPECT_EQ(turns, 2) << "three towards the user, one away";
  EXPECT_EQ(r.cx, 16) << "at the cell of the report";
  EXPECT_EQ(r.dx, 24);
}

// A resize reaches the program as the resize word only when it asked, after the keys typed
// before it; pc_terminal_size tells the new size either way.
TEST_F(TerminalPty, ResizeWordOnlyForAProgramThatAsked) {
  start();
  const auto next_key = [] {
    Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
    int86(0x16, r, r);
    return r.ax;
  };
  type("a");
  EXPECT_EQ(next_key(), key_word("a"));
  resize(100, 30);
  type("b");
  EXPECT_EQ(next_key(), key_word("b")) << "no word without resize events";
  int cols = 0, rows = 0;
  pc_terminal_size(&cols, &rows);
  EXPECT_EQ(cols, 100);
  EXPECT_EQ(rows, 30);

  keyboard_resize_events(true);
  type("c");
  EXPECT_EQ(next_key(), key_word("c"));
  type("d");
  for (auto until = Clock::now() + std::chrono::seconds(5);
       keyboard_pending() == 0 && Clock::now() < until;) {
    Regs r{0x0100, 0, 0, 0, 0, 0, 0, 0};
    int86(0x16, r, r);  // until the backend has read it
  }
  resize(120, 40);
  resize(132, 43);
  EXPECT_EQ(next_key(), key_word("d"));
  EXPECT_EQ(next_key(), RESIZE_KEY_WORD);
  type("e");
  EXPECT_EQ(next_key(), key_word("e")) << "one word for the two resizes";
  pc_terminal_size(&cols, &rows);
  EXPECT_EQ(cols, 132);
  EXPECT_EQ(rows, 43);
}

// Each extended mode, set by BIOS number or by VESA number, shows whole in a terminal large
// enough, centred, with its first and last cells in their places; a mouse report on the last
// cell reaches the driver as that cell. The mode of the terminal's size fills the terminal.
TEST_F(TerminalPty, ExtendedModesShowWholeAndCentred) {
  start();
  resize(140, 62);
  struct Row {
    std::uint8_t bios;
    std::uint16_t vesa;  // 0: set through function 00h
    int cols, rows;
    int term_cols, term_rows;  // the terminal for it
  };
  const Row rows[] = {
      {VIDEO_MODE_80X60, 0, 80, 60, 140, 62},
      {VIDEO_MODE_132X25, VESA_MODE_132X25, 132, 25, 140, 62},
      {VIDEO_MODE_132X43, 0, 132, 43, 140, 62},
      {VIDEO_MODE_132X50, VESA_MODE_132X50, 132, 50, 140, 62},
      {VIDEO_MODE_132X60, 0, 132, 60, 140, 62},
      {VIDEO_MODE_TERMINAL, 0, 150, 50, 150, 50},
      {VIDEO_MODE_TERMINAL, VIDEO_MODE_TERMINAL, 140, 62, 140, 62},  // 4F02h by its BIOS number
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.cols) + "x" + std::to_string(r.rows) +
                 (r.vesa != 0 ? " through 4F02h" : " through 00h"));
    resize(r.term_cols, r.term_rows);
    int tc = 0, tr = 0;
    pc_terminal_size(&tc, &tr);
    ASSERT_EQ(tc, r.term_cols);
    const auto ax = static_cast<std::uint16_t>(r.vesa != 0 ? 0x4F02 : r.bios);
    Regs q{ax, r.vesa, 0, 0, 0, 0, 0, 0};
    int86(0x10, q, q);
    ASSERT_EQ(video_state().cols, r.cols);
    ASSERT_EQ(video_state().rows, r.rows);
    mem_write16({0, 0xB800}, 0x1E41);                                                      // 'A'
    mem_write16({static_cast<std::uint16_t>((r.rows * r.cols - 1) * 2), 0xB800}, 0x1E5A);  // 'Z'
    const int ox = (r.term_cols - r.cols) / 2, oy = (r.term_rows - r.rows) / 2;
    termmodel::TerminalModel m =
        poll_until_row(oy + r.rows - 1, "Z", r.term_rows, r.term_cols, true);
    EXPECT_EQ(m.row_text(oy).substr(static_cast<std::size_t>(ox), 2), "A ");
    EXPECT_EQ(m.row_text(oy + r.rows - 1).substr(static_cast<std::size_t>(ox + r.cols - 2), 2),
              " Z");
    for (const std::string& e : m.errors) ADD_FAILURE() << e;

    type("\x1b[<35;" + std::to_string(ox + r.cols) + ";" + std::to_string(oy + r.rows) + "M");
    Regs s{};
    for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
      s = {0x0003, 0, 0, 0, 0, 0, 0, 0};
      int86(0x33, s, s);
      if (s.cx == (r.cols - 1) * 8 && s.dx == (r.rows - 1) * 8) break;
    }
    EXPECT_EQ(s.cx, (r.cols - 1) * 8);
    EXPECT_EQ(s.dx, (r.rows - 1) * 8);
  }
}

// With a machine speed set, a loop that never polls takes the machine's time in real time and
// is shown while it runs; at full speed nothing of it shows until the program polls. The loop
// writes the glyphs of codes 80h to 89h into the top left cell, one every 0.4 tick (22 ms,
// longer than a frame) at 1000 operations a tick.
TEST_F(TerminalPty, MachineSpeedShowsALoopFrameByFrame) {
  start();
  poll_until_row(0, " ");  // the first frame is out
  auto loop = [] {
    for (int i = 0; i < 10; ++i) {
      mem_write16({0, 0xB800}, static_cast<std::uint16_t>(0x0700 | (0x80 + i)));
      screen_memory_access(400);
    }
  };
  auto glyphs_seen = [this](std::size_t from) {
    const std::string out = received().substr(from);
    int seen = 0;
    for (int i = 0; i < 10; ++i) {
      seen += out.find(display_glyph(static_cast<std::uint8_t>(0x80 + i))) != std::string::npos;
    }
    return seen;
  };
  std::size_t from = received().size();
  loop();
  EXPECT_EQ(glyphs_seen(from), 0) << "full speed: no frame while the loop runs";

  machine_set_speed(1000);
  from = received().size();
  const std::int32_t ticks_before = clock_ticks();
  const auto start_time = Clock::now();
  loop();  // 4000 operations: 4 ticks, 220 ms
  const auto took = Clock::now() - start_time;
  EXPECT_GE(clock_ticks() - ticks_before, 3);
  // The machine may end up to a frame ahead of real time; a loaded machine only makes it slower.
  EXPECT_GE(took, std::chrono::milliseconds(190));
  EXPECT_GE(glyphs_seen(from), 5) << "frames while the loop runs";
  machine_set_speed(0);
}

// A program that hears of resizes gets to lay its screen out again before the next frame: a
// shrink shows no size message for the old screen, only the new one.
TEST_F(TerminalPty, ResizeWaitsForTheNewLayout) {
  start();
  keyboard_resize_events(true);
  resize(100, 30);
  Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
  int86(0x16, r, r);
  ASSERT_EQ(r.ax, RESIZE_KEY_WORD);
  int86(0x10, Regs{VIDEO_MODE_TERMINAL, 0, 0, 0, 0, 0, 0, 0}, r);
  ASSERT_EQ(video_state().cols, 100);
  poll_until_row(0, " ", 30, 100, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a frame is due at once
  const std::size_t mark = received().size();
  resize(80, 25);
  r = {0x0000, 0, 0, 0, 0, 0, 0, 0};
  int86(0x16, r, r);
  ASSERT_EQ(r.ax, RESIZE_KEY_WORD);
  int86(0x10, Regs{VIDEO_MODE_TERMINAL, 0, 0, 0, 0, 0, 0, 0}, r);
  mem_write16({0, 0xB800}, 0x1E41);
  const termmodel::TerminalModel m = poll_until_row(0, "A", 25, 80, true);
  EXPECT_EQ(m.row_text(0).substr(0, 1), "A");
  EXPECT_EQ(received().find("Panelite needs", mark), std::string::npos);
}

// A program that asked for resize events but sets no new mode still gets the resized terminal
// repainted, also while it waits for a key.
TEST_F(TerminalPty, ResizeIgnoredByTheProgramStillRepaints) {
  start();
  keyboard_resize_events(true);
  mem_write16({0, 0xB800}, 0x1E41);
  poll_until_row(0, "A");
  resize(90, 30);
  bool shown = false;
  std::thread typist([this, &shown] {
    // The key comes only once the terminal shows the screen at its new place.
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
      const std::string got = received();
      const std::size_t repaint = got.rfind("\x1b[m\x1b[2J");
      termmodel::TerminalModel m(90, 30);
      m.feed(std::string_view(got).substr(repaint == std::string::npos ? 0 : repaint));
      shown = m.row_text(2).substr(5, 1) == "A";
      if (shown) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    type("k");
  });
  Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
  int86(0x16, r, r);
  EXPECT_EQ(r.ax, RESIZE_KEY_WORD);
  r = {0x0000, 0, 0, 0, 0, 0, 0, 0};
  int86(0x16, r, r);  // waits: only the repaint lets the typist type
  typist.join();
  EXPECT_EQ(r.ax, key_word("k"));
  EXPECT_TRUE(shown) << "the screen was not repainted in the resized terminal";
}

// A terminal that answers the query for the kitty keyboard protocol gets it for the run: pushed
// after the query (with a DA1 query whose answer marks where the protocol's keys begin), popped
// at the end; its Esc report is Esc, and ESC before a letter is two keys.
TEST_F(TerminalPty, KeyboardProtocolWhereTheTerminalHasIt) {
  reply_ = "\x1b[?2026;2$y\x1b[?0u\x1b[?62;22c";
  start();
  take_replies();
  const std::string after_query = received_holding("\x1b[>1u\x1b[c", "\x1b[c");
  EXPECT_NE(after_query.find("\x1b[>1u\x1b[c", after_query.find("\x1b[c")), std::string::npos)
      << ::testing::PrintToString(after_query);
  const auto next_key = [] {
    Regs r{0x0100, 0, 0, 0, 0, 0, 0, 0x0040};
    for (auto until = Clock::now() + std::chrono::seconds(5);
         (r.flags & 0x0040) != 0 && Clock::now() < until;) {
      r = {0x0100, 0, 0, 0, 0, 0, 0, 0};
      int86(0x16, r, r);
    }
    r = {0x0000, 0, 0, 0, 0, 0, 0, 0};
    if (keyboard_pending() > 0) int86(0x16, r, r);
    return r.ax;
  };
  type("\x1b[27u");
  EXPECT_EQ(next_key(), key_word("Esc"));
  type("\x1bq");
  EXPECT_EQ(next_key(), key_word("Esc"));
  EXPECT_EQ(next_key(), key_word("q"));
  terminal_stop();
  const std::string all = received_ending("\x1b[?1049l");  // the end of the restore
  EXPECT_NE(all.find("\x1b[<u", after_query.size()), std::string::npos) << "popped at the end";
}

// ---- The replies to the start-up query, taken as they come ----
// The terminal here answers nothing by itself: the test sends each reply when it chooses, with
// a reply wait that no machine's load outlasts, so that every reply is "late" (after the first
// frame) and still within the wait.
class SilentTerminal : public TerminalPty {
 protected:
  void SetUp() override {
    TerminalPty::SetUp();
    reply_.clear();
    terminal_set_reply_wait(TERMINAL_REPLY_WAIT_MAX_MS);
  }
  void TearDown() override {
    terminal_stop();
    terminal_set_reply_wait(TERMINAL_REPLY_WAIT_MS);
    TerminalPty::TearDown();
  }

  // The next key, polling as a program does, or 0 when none comes within 5 s.
  static std::uint16_t next_key() {
    for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
      Regs r{0x0100, 0, 0, 0, 0, 0, 0, 0};
      int86(0x16, r, r);
      if ((r.flags & 0x0040) == 0) {
        r = {0x0000, 0, 0, 0, 0, 0, 0, 0};
        int86(0x16, r, r);
        return r.ax;
      }
    }
    return 0;
  }

  // Polls until what the terminal received from `from` on holds `text`; where it begins, or
  // npos after 5 s.
  std::size_t poll_until_received(std::string_view text, std::size_t from = 0) {
    for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
      Regs r{0x0100, 0, 0, 0, 0, 0, 0, 0};
      int86(0x16, r, r);
      const std::string got = received();
      if (got.size() >= from) {
        const std::size_t at = got.find(text, from);
        if (at != std::string::npos) return at;
      }
    }
    return std::string::npos;
  }

  // Writes `text` into row `row` of the screen in `attr`.
  static void put_row(int row, std::string_view text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      mem_write16({static_cast<std::uint16_t>((row * 80 + static_cast<int>(i)) * 2), 0xB800},
                  static_cast<std::uint16_t>(attr << 8 | static_cast<std::uint8_t>(text[i])));
    }
  }
};

constexpr char KITTY_ANSWERS[] =  // kitty's replies, with a count of colours for 24-bit colour
    "\x1b[?2026;2$y\x1b[?1036;0$y\x1b[?0u\x1bP1+r636f6c6f7273=3136373737323136\x1b\\"
    "\x1bP>|kitty(0.26.5)\x1b\\\x1b[>1;4000;29c\x1b[?62;c";
constexpr char DA1_ANSWER[] = "\x1b[?62;c";

// A terminal that answers nothing gets the first frame all the same, drawn from terminfo's
// picture (16 or 256 colours, no REP for a TERM any terminal may claim), before any reply's
// wait is over. Replies that come after it are still taken out of the input, never keys, and
// change what they tell: 24-bit colour repaints the screen in it, REP is used from then on,
// the keyboard protocol is pushed, with a DA1 query whose answer switches the decoder.
TEST_F(SilentTerminal, FirstFrameComesBeforeTheRepliesAndLateRepliesAreTaken) {
  start();
  put_row(2, "Ready", 0x1F);
  put_row(4, std::string(20, 'A'), 0x07);
  const termmodel::TerminalModel first = poll_until_row(2, "Ready");
  ASSERT_EQ(first.row_text(2).substr(0, 5), "Ready") << "no first frame without replies";
  ASSERT_EQ(first.row_text(4).substr(0, 20), std::string(20, 'A'));
  const std::string before = received();
  const std::size_t query_end = before.find("\x1b[c");
  ASSERT_NE(query_end, std::string::npos);
  const std::string first_frames = before.substr(query_end + 3);
  EXPECT_EQ(first_frames.find("\x1b[19b"), std::string::npos) << "no REP before a reply";
  EXPECT_EQ(first_frames.find("\x1b[?2026h"), std::string::npos) << "not known yet";
  EXPECT_EQ(first_frames.find("48;2;"), std::string::npos) << "24-bit colour not known yet";
  EXPECT_EQ(first_frames.find("\x1b[>1u"), std::string::npos);

  type(KITTY_ANSWERS);
  const std::size_t push = poll_until_received("\x1b[>1u\x1b[c", before.size());
  ASSERT_NE(push, std::string::npos) << "the late kitty reply pushed the keyboard protocol";
  EXPECT_EQ(keyboard_pending(), 0) << "no reply became keys";
  // The count of colours made it 24-bit: the whole screen again, in it.
  const std::size_t repaint = poll_until_received("48;2;0;0;170", before.size());
  EXPECT_NE(repaint, std::string::npos) << "repainted in 24-bit colour";
  // kitty repeats any glyph: a row of one character now goes as REP.
  put_row(4, std::string(20, 'B'), 0x07);
  EXPECT_NE(poll_until_received("B\x1b[19b", before.size()), std::string::npos);
  const termmodel::TerminalModel now = poll_until_row(4, std::string(20, 'B'));
  EXPECT_EQ(now.row_text(2).substr(0, 5), "Ready");
  for (const std::string& e : now.errors) ADD_FAILURE() << e;
  type(DA1_ANSWER);  // the answer after the push, as the terminal has taken it
  EXPECT_EQ(keyboard_pending(), 0);
}

// Keys typed before the replies come are keys as the terminal sent them: in the legacy
// encoding, also while the keyboard protocol's push is on its way (up to the answer that
// follows it, where an ESC that ends what came is Esc at once), and in the protocol's after it.
// A lone Esc among them waits no longer than without a query; a reply cut by a read is put
// together again.
TEST_F(SilentTerminal, KeysTypedBeforeTheRepliesDecodeAsTheTerminalSentThem) {
  start();
  type("a\x1b[A");
  EXPECT_EQ(next_key(), key_word("a"));
  EXPECT_EQ(next_key(), key_word("Up"));
  type("\x1b");  // Esc, alone: it could begin a reply, but it waits only as a key would
  EXPECT_EQ(next_key(), key_word("Esc"));
  type("\x1bx");  // Alt-X, in the legacy encoding (meta sends escape)
  EXPECT_EQ(next_key(), key_word("Alt-X"));
  // The replies, cut in two by the reads; a key typed between their pieces.
  type("\x1b[?2026;2$y\x1b[?0u\x1b[?6");
  type("2;c");
  const std::size_t push = poll_until_received("\x1b[>1u\x1b[c");
  ASSERT_NE(push, std::string::npos);
  EXPECT_EQ(keyboard_pending(), 0) << "no piece of a reply became a key";
  // Sent before the terminal took the push: still legacy; the ESC before the answer is Esc.
  type("\x1bq\x1b" + std::string(DA1_ANSWER));
  EXPECT_EQ(next_key(), key_word("Alt-Q"));
  EXPECT_EQ(next_key(), key_word("Esc"));
  // After the answer, the protocol's encoding: Esc as CSI 27 u, ESC before a letter two keys.
  type("\x1b[27u\x1bq");
  EXPECT_EQ(next_key(), key_word("Esc"));
  EXPECT_EQ(next_key(), key_word("Esc"));
  EXPECT_EQ(next_key(), key_word("q"));
}

// REP is left out until a reply tells the terminal repeats (xterm-256color is claimed by
// terminals that ignore REP), and then used only where the replies allow it: rxvt-unicode and
// GNU screen, named by their secondary attributes, ignore it.
TEST_F(SilentTerminal, RepOnlyWhereTheRepliesAllowIt) {
  struct Row {
    const char* terminal;
    const char* replies;
    bool rep;
  } const rows[] = {
      {"xterm", "\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[?64;1;2;6;22c", true},
      {"a terminal that names nothing", "\x1b[?1;2c", true},
      {"rxvt-unicode", "\x1b[>85;95;0c\x1b[?1;2c", false},
      {"GNU screen", "\x1b[>83;40900;0c\x1b[?1;2c", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.terminal);
    const std::size_t from = received().size();
    start();
    put_row(0, std::string(20, 'A'), 0x07);
    poll_until_row(0, std::string(20, 'A'));
    EXPECT_EQ(received().find("\x1b[19b", from), std::string::npos) << "REP before a reply";
    type(row.replies);
    read_all_typed();
    put_row(0, std::string(20, 'B'), 0x07);
    const termmodel::TerminalModel m = poll_until_row(0, std::string(20, 'B'));
    ASSERT_EQ(m.row_text(0).substr(0, 20), std::string(20, 'B'));
    EXPECT_EQ(received().find("B\x1b[19b", from) != std::string::npos, row.rep)
        << ::testing::PrintToString(received().substr(from));
    terminal_stop();
  }
}

// A program that ends before the replies have come reads them and drops them: the shell that
// gets the terminal back would take them for typed input.
TEST_F(SilentTerminal, RepliesThatComeAfterTheEndDoNotReachTheShell) {
  start();
  std::thread terminal([this] {
    received_ending("\x1b[c");
    type("\x1b[?2026;2$y\x1b[?62;c");
  });
  terminal_stop();
  terminal.join();
  // What waits for the shell, which reads it as a line: a reply has no line end, so it shows
  // only outside canonical mode.
  termios shell{};
  ASSERT_EQ(tcgetattr(slave_, &shell), 0);
  termios look = shell;
  look.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  look.c_cc[VMIN] = 0;
  look.c_cc[VTIME] = 0;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &look), 0);
  char buf[64];
  const ssize_t n = read(slave_, buf, sizeof buf);
  tcsetattr(slave_, TCSANOW, &shell);
  EXPECT_LE(n, 0) << "left for the shell: "
                  << ::testing::PrintToString(
                         std::string(buf, static_cast<std::size_t>(std::max<ssize_t>(n, 0))));
}

// ESCDELAY in the environment sets the lone-Esc wait at start: with a user's long wait for a
// slow link, a letter that comes well after the ESC (twice the default wait) still makes Alt
// with it. A value that is not a number of milliseconds leaves the wait as it was.
TEST_F(TerminalPty, EscDelayComesFromTheEnvironmentAtStart) {
  const int before = terminal_esc_delay();
  setenv("ESCDELAY", "10000", 1);
  start();
  unsetenv("ESCDELAY");
  EXPECT_EQ(terminal_esc_delay(), 10000);
  type("\x1b");
  // Polled until the backend has read the ESC: nothing is left in the terminal's input queue.
  int queued = 1;
  for (auto until = Clock::now() + std::chrono::seconds(5); queued > 0 && Clock::now() < until;) {
    Regs r{0x0100, 0, 0, 0, 0, 0, 0, 0};
    int86(0x16, r, r);
    ASSERT_EQ(ioctl(slave_, FIONREAD, &queued), 0);
  }
  ASSERT_EQ(queued, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // twice the default wait
  type("x");
  Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
  int86(0x16, r, r);
  EXPECT_EQ(r.ax, key_word("Alt-X"));
  terminal_stop();

  setenv("ESCDELAY", "soon", 1);
  start();
  unsetenv("ESCDELAY");
  EXPECT_EQ(terminal_esc_delay(), 10000);
  terminal_set_esc_delay(before);
}

// ---- The program in a process of its own ----
// What ends or stops the program is tested on a program run in a child process on a
// pseudo-terminal. The child is put in a process group of its own in the test's session: a stop
// stops it alone and the test, its parent, sees the stop (waitpid), and a signal sent to its
// group reaches nothing else. The pseudo-terminal is not its controlling terminal (except where
// the child plays a shell with job control, below).

constexpr auto CHILD_DEADLINE = std::chrono::seconds(20);  // generous: the machine may be loaded

// What the child's program gets: the terminal, the terminal's other side (for a child that plays
// a shell), a pipe to tell the test things and one on which the test tells it to go on.
struct ChildEnds {
  int tty = -1, master = -1, report = -1, go_on = -1;
};

// The program of most of these tests: takes the terminal, reports "S", then reports each key's
// word until q, which ends it with the terminal given back and status 0. With `busy`, it first
// waits for the test's word to go on without reading the terminal, as a program busy with work.
int key_program(const ChildEnds& ends, bool busy) {
  std::string error;
  if (!terminal_start_on(ends.tty, ends.tty, &error)) return 2;
  if (write(ends.report, "S", 1) != 1) return 3;
  if (busy) {
    char c = 0;
    while (read(ends.go_on, &c, 1) < 0 && errno == EINTR) {
    }
  }
  for (;;) {
    Regs r{0x0000, 0, 0, 0, 0, 0, 0, 0};
    int86(0x16, r, r);
    if (r.ax == key_word("q")) break;
    if (write(ends.report, &r.ax, sizeof r.ax) != sizeof r.ax) return 3;
  }
  terminal_stop();
  return 0;
}

// A pseudo-terminal with a child process running a program on it; the test's side reads what
// the terminal receives, answers the start-up query with `reply`, and types.
class ChildOnPty {
 public:
  using Program = std::function<int(const ChildEnds&)>;

  ChildOnPty() {
    setenv("TERM", "xterm-256color", 1);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    char name[256] = {};
    ok_ = openpty(&master_, &slave_, name, nullptr, &ws) == 0;
    name_ = name;
    if (ok_) ok_ = tcgetattr(slave_, &before_) == 0;
  }
  ~ChildOnPty() {
    for (pid_t pid : {pid_, other_}) {
      if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    for (int fd : {master_, slave_, report_, go_on_}) {
      if (fd >= 0) close(fd);
    }
  }
  ChildOnPty(const ChildOnPty&) = delete;
  ChildOnPty& operator=(const ChildOnPty&) = delete;

  bool ok() const { return ok_; }
  int slave() const { return slave_; }
  pid_t pid() const { return pid_; }
  // The settings the terminal had before the program (after `adjust`).
  const termios& before() const { return before_; }
  // Changes the terminal's settings before the program starts.
  void adjust(const std::function<void(termios&)>& change) {
    change(before_);
    tcsetattr(slave_, TCSANOW, &before_);
    tcgetattr(slave_, &before_);
  }

  // Runs `program` in the child: in a process group of its own with `own_group`, else in the
  // test's (a child that makes a session of its own must not lead a group).
  void start(const Program& program, std::string reply, bool own_group = true) {
    reply_ = std::move(reply);
    int report[2], go_on[2];
    if (pipe(report) != 0 || pipe(go_on) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (own_group) setpgid(0, 0);
      close(report[0]);
      close(go_on[1]);
      _exit(program({slave_, master_, report[1], go_on[0]}));
    }
    if (own_group) setpgid(pid_, pid_);  // whichever of the two comes first
    close(report[1]);
    close(go_on[0]);
    report_ = report[0];
    go_on_ = go_on[1];
    reader_ = std::thread([this] { read_terminal(); });
  }
  // A process of the child's own making, killed with it at the end.
  void also_kill(pid_t pid) { other_ = pid; }

  // The next `n` bytes the child reports (fewer when it reports nothing more by the deadline).
  std::string report(std::size_t n) {
    std::string got;
    const auto until = Clock::now() + CHILD_DEADLINE;
    while (got.size() < n && Clock::now() < until) {
      pollfd fd{report_, POLLIN, 0};
      if (poll(&fd, 1, 50) <= 0) continue;
      char buf[64];
      const ssize_t r = read(report_, buf, std::min(sizeof buf, n - got.size()));
      if (r <= 0) break;
      got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
  }
  // The word of the next key the child reports, or 0.
  std::uint16_t reported_key() {
    const std::string got = report(2);
    std::uint16_t word = 0;
    if (got.size() == 2) std::memcpy(&word, got.data(), 2);
    return word;
  }
  void go_on() { ASSERT_EQ(write(go_on_, "g", 1), 1); }

  void type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The child's next change of state (stopped, or ended: then it is gone) within the deadline;
  // false when there is none.
  bool next_change(int* status) {
    const auto until = Clock::now() + CHILD_DEADLINE;
    while (pid_ > 0 && Clock::now() < until) {
      if (waitpid(pid_, status, WNOHANG | WUNTRACED) == pid_) {
        if (!WIFSTOPPED(*status)) pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // What the terminal has received so far.
  std::string received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  // Waits until what the terminal received from byte `from` on holds `text`; returns whether
  // it did by the deadline.
  bool receives(std::string_view text, std::size_t from = 0) {
    const auto until = Clock::now() + CHILD_DEADLINE;
    for (;;) {
      const std::string got = received();
      if (got.size() >= from && got.find(text, from) != std::string::npos) return true;
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Stops taking what the terminal is sent and fills the terminal's output with dots until it
  // takes no more: the program's next write to the terminal waits until take_output().
  void hold_output() {
    holding_ = true;
    while (!held_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int fd = open(name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    char dots[256];
    std::memset(dots, '.', sizeof dots);
    while (write(fd, dots, sizeof dots) > 0) {
    }
    close(fd);
  }
  void take_output() { holding_ = false; }

  // Bytes typed and not yet read on the terminal.
  int unread() const {
    int n = -1;
    ioctl(slave_, FIONREAD, &n);
    return n;
  }

 private:
  void read_terminal() {
    while (!stop_) {
      if (holding_) {
        held_ = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      held_ = false;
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

  bool ok_ = false;
  int master_ = -1, slave_ = -1, report_ = -1, go_on_ = -1;
  std::string name_, reply_;
  termios before_{};
  pid_t pid_ = -1, other_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false}, holding_{false}, held_{false};
  std::mutex mutex_;
  std::string received_;
};

const std::string PLAIN_REPLY = "\x1b[?2026;2$y\x1b[?62;22c";
// A keyboard protocol as the terminal offers it: its answer to the query, and what switches
// the protocol on and off again.
struct Protocol {
  std::string reply, push, pop;
};
const Protocol KITTY{"\x1b[?2026;2$y\x1b[?0u\x1b[?62;22c", "\x1b[>1u", "\x1b[<u"};
const Protocol MODIFY_OTHER_KEYS{"\x1b[?2026;2$y\x1b[>4;0m\x1b[?62;22c", "\x1b[>4;2m", "\x1b[>4m"};
constexpr char RESTORE_END[] = "\x1b[?1049l";  // the last bytes of the restore
constexpr char ENTER_START[] = "\x1b[?1049h";  // the first bytes of taking the terminal

std::string printable(const std::string& s) { return ::testing::PrintToString(s); }

// Under the kitty keyboard protocol and modifyOtherKeys, Ctrl-C, Ctrl-Z and Ctrl-\ arrive as
// sequences the terminal driver does not turn into signals. Each does what its control
// character does without the protocol: Ctrl-C ends the program by SIGINT (status 130 in a
// shell) with the terminal given back, Ctrl-Z stops it with the terminal given back and takes
// it again on SIGCONT, and Ctrl-\, which the raw mode leaves a key, is a key. The settings
// decide, as they decide for the driver: with no suspend character Ctrl-Z is a key, and with
// ^X as the interrupt character Ctrl-X ends the program (and Ctrl-C still ends it, as the
// break, as its byte does).
TEST(TerminalChild, ControlKeysUnderTheKeyboardProtocolsActAsTheirCharacters) {
  enum Outcome { ENDS, STOPS, KEY };
  struct Row {
    const char* name;
    const Protocol& protocol;
    const char* key;  // as the terminal sends it
    int cc;           // a setting changed before the start (-1 none), and its value
    cc_t value;
    Outcome outcome;
    std::uint8_t scan;  // KEY: the scan code of the word the program gets
  };
  const Row rows[] = {
      {"kitty Ctrl-C", KITTY, "\x1b[99;5u", -1, 0, ENDS, 0},
      {"modifyOtherKeys Ctrl-C", MODIFY_OTHER_KEYS, "\x1b[27;5;99~", -1, 0, ENDS, 0},
      {"kitty Ctrl-Z", KITTY, "\x1b[122;5u", -1, 0, STOPS, 0},
      {"modifyOtherKeys Ctrl-Z", MODIFY_OTHER_KEYS, "\x1b[27;5;122~", -1, 0, STOPS, 0},
      {"kitty Ctrl-\\", KITTY, "\x1b[92;5u", -1, 0, KEY, 0x2B},
      {"modifyOtherKeys Ctrl-\\", MODIFY_OTHER_KEYS, "\x1b[27;5;92~", -1, 0, KEY, 0x2B},
      {"kitty Ctrl-Z, no suspend character", KITTY, "\x1b[122;5u", VSUSP, _POSIX_VDISABLE, KEY,
       0x2C},
      {"kitty Ctrl-X, interrupt character ^X", KITTY, "\x1b[120;5u", VINTR, 0x18, ENDS, 0},
      {"kitty Ctrl-C, interrupt character ^X", KITTY, "\x1b[99;5u", VINTR, 0x18, ENDS, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChildOnPty c;
    ASSERT_TRUE(c.ok());
    if (row.cc >= 0) c.adjust([&](termios& t) { t.c_cc[row.cc] = row.value; });
    c.start([](const ChildEnds& e) { return key_program(e, false); }, row.protocol.reply);
    ASSERT_EQ(c.report(1), "S");
    ASSERT_TRUE(c.receives(row.protocol.push)) << "the protocol is on";
    const std::size_t typed_at = c.received().size();
    c.type(row.key);
    int status = 0;
    if (row.outcome == KEY) {
      EXPECT_EQ(reg_hi(c.reported_key()), row.scan) << "the program gets it as a key";
      c.type("q");
      ASSERT_TRUE(c.next_change(&status));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      continue;
    }
    ASSERT_TRUE(c.next_change(&status)) << "the key did nothing";
    if (row.outcome == ENDS) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), SIGINT);
    } else {
      ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
      EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    }
    // The terminal given back: its settings, the protocol popped, the screen the shell's.
    termios now{};
    ASSERT_EQ(tcgetattr(c.slave(), &now), 0);
    EXPECT_TRUE(same_settings(now, c.before()));
    ASSERT_TRUE(c.receives(RESTORE_END, typed_at));
    const std::string restore = c.received().substr(typed_at);
    EXPECT_NE(restore.find(row.protocol.pop), std::string::npos) << printable(restore);
    if (row.outcome == STOPS) {
      const std::size_t stopped_at = c.received().size();
      kill(c.pid(), SIGCONT);
      ASSERT_TRUE(c.receives(ENTER_START, stopped_at)) << "taken again";
      EXPECT_TRUE(c.receives(row.protocol.push, stopped_at)) << "with the protocol";
      c.type("q");
      ASSERT_TRUE(c.next_change(&status));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
  }
}

// The stop handler held in its write of the restore (the terminal takes nothing more): by then
// the settings are the shell's already, so that what is typed once the shell's screen shows is
// read under them; had the screen come first, a quick "fg" and Enter typed then reached the
// terminal still raw and the shell never ran it. A SIGCONT that comes while the handler is held
// there, before the stop, voids the stop: the program takes the terminal again and runs on
// (otherwise it would stop after the continue meant to end the stop, with no one to continue
// it). One that comes after the stop ends it, as always.
TEST(TerminalChild, StopHandlerGivesTheSettingsBackFirstAndAContinueBeforeTheStopVoidsIt) {
  for (bool continued_before_stop : {false, true}) {
    SCOPED_TRACE(continued_before_stop ? "continued while the handler writes"
                                       : "continued after the stop");
    ChildOnPty c;
    ASSERT_TRUE(c.ok());
    c.start([](const ChildEnds& e) { return key_program(e, false); }, PLAIN_REPLY);
    ASSERT_EQ(c.report(1), "S");
    ASSERT_TRUE(c.receives("\x1b[?2026l")) << "the first frame is out";
    c.hold_output();
    kill(c.pid(), SIGTSTP);
    bool settings_back = false;
    for (auto until = Clock::now() + CHILD_DEADLINE; !settings_back && Clock::now() < until;) {
      termios now{};
      settings_back = tcgetattr(c.slave(), &now) == 0 && same_settings(now, c.before());
      if (!settings_back) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(settings_back) << "the settings wait for the restore to be written";
    if (continued_before_stop) kill(c.pid(), SIGCONT);
    c.take_output();
    ASSERT_TRUE(c.receives(RESTORE_END));
    const std::size_t restored_at = c.received().find(RESTORE_END);
    int status = 0;
    if (!continued_before_stop) {
      ASSERT_TRUE(c.next_change(&status));
      ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
      kill(c.pid(), SIGCONT);
    }
    EXPECT_TRUE(c.receives(ENTER_START, restored_at)) << "taken again";
    c.type("q");
    ASSERT_TRUE(c.next_change(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSTOPPED(status) ? "stopped after the continue, " : "") << "status " << status;
  }
}

// What was typed for the program and not yet read when it stops is dropped, not left for the
// shell that gets the terminal: the program, busy, has not read "ls" and Enter.
TEST(TerminalChild, StopDropsWhatTheProgramHasNotRead) {
  ChildOnPty c;
  ASSERT_TRUE(c.ok());
  c.start([](const ChildEnds& e) { return key_program(e, true); }, PLAIN_REPLY);
  ASSERT_EQ(c.report(1), "S");
  ASSERT_TRUE(c.receives("\x1b[c"));  // the query, answered as it was received
  const int replies = c.unread();     // not read either: the program has not polled
  c.type("ls\r");
  for (auto until = Clock::now() + CHILD_DEADLINE;
       c.unread() < replies + 3 && Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(c.unread(), replies + 3);
  kill(c.pid(), SIGTSTP);
  int status = 0;
  ASSERT_TRUE(c.next_change(&status));
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  EXPECT_EQ(c.unread(), 0) << "left for the shell";
  kill(c.pid(), SIGCONT);
  c.go_on();
  c.type("q");
  ASSERT_TRUE(c.next_change(&status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Stop and continue signals that come while a frame is written act after it in the order the
// kernel gives them meaning: a continue after a stop voids it (the program runs on), a stop
// after a continue stops the program.
TEST(TerminalChild, SignalsPutOffDuringAFrameKeepTheirOrder) {
  struct Row {
    const char* name;
    int first, second;
    bool stops;
  };
  const Row rows[] = {
      {"stop, then continue", SIGTSTP, SIGCONT, false},
      {"continue, then stop", SIGCONT, SIGTSTP, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChildOnPty c;
    ASSERT_TRUE(c.ok());
    c.start(
        [&row](const ChildEnds& e) {
          std::string error;
          if (!terminal_start_on(e.tty, e.tty, &error)) return 2;
          {
            const TerminalSignalsPutOff frame;  // as while a frame is written
            raise(row.first);
            raise(row.second);
          }
          terminal_stop();
          return 0;
        },
        PLAIN_REPLY);
    int status = 0;
    ASSERT_TRUE(c.next_change(&status));
    EXPECT_EQ(WIFSTOPPED(status), row.stops) << "status " << status;
    if (WIFSTOPPED(status)) {
      kill(c.pid(), SIGCONT);
      ASSERT_TRUE(c.next_change(&status));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

// The shell's part in these tests: a child that makes a session of its own with the terminal as
// its controlling terminal and runs the program as a job, with job control as a shell has it.
// It types Ctrl-Z; once the job stops it takes the terminal and puts it in the settings of its
// line editor (no echo, no lines), continues the job in the background (bg), and sees it stop
// for the terminal (SIGTTOU) rather than take the terminal from there; then it puts its own
// settings back, gives the job the terminal and continues it (fg), and types q. The settings
// after the job's end must be those it was given the terminal with in the foreground, not the
// line editor's of the moment it was continued in the background. Returns 0, or the step that
// went wrong.
int shell_with_a_job(const ChildEnds& ends) {
  const int tty = ends.tty;
  if (setsid() < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) return 10;
  for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP}) signal(sig, SIG_IGN);
  termios shell{};
  tcgetattr(tty, &shell);
  int go[2], started[2];
  if (pipe(go) != 0 || pipe(started) != 0) return 11;
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP}) signal(sig, SIG_DFL);
    char c = 0;
    if (read(go[0], &c, 1) != 1) _exit(20);  // in the foreground from here
    _exit(key_program({tty, -1, started[1], -1}, false));
  }
  setpgid(job, job);
  if (write(ends.report, &job, sizeof job) != sizeof job) return 12;
  tcsetpgrp(tty, job);
  if (write(go[1], "g", 1) != 1) return 13;
  char c = 0;
  if (read(started[0], &c, 1) != 1 || c != 'S') return 14;
  int status = 0;
  if (write(ends.master, "\x1a", 1) != 1) return 15;  // Ctrl-Z
  if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) return 16;
  tcsetpgrp(tty, getpgrp());
  termios editor = shell;
  editor.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  tcsetattr(tty, TCSANOW, &editor);
  kill(-job, SIGCONT);  // bg
  if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) return 17;
  if (WSTOPSIG(status) != SIGTTOU) return 18;
  tcsetattr(tty, TCSANOW, &shell);
  tcsetpgrp(tty, job);
  kill(-job, SIGCONT);  // fg
  if (write(ends.master, "q", 1) != 1) return 19;
  if (waitpid(job, &status, 0) != job || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return 21;
  }
  termios after{};
  tcgetattr(tty, &after);
  return same_settings(after, shell) ? 0 : 22;
}

TEST(TerminalChild, ContinuedInTheBackgroundItWaitsForTheForeground) {
  ChildOnPty c;
  ASSERT_TRUE(c.ok());
  c.start(shell_with_a_job, PLAIN_REPLY, false);
  const std::string job = c.report(sizeof(pid_t));
  ASSERT_EQ(job.size(), sizeof(pid_t));
  pid_t job_pid = 0;
  std::memcpy(&job_pid, job.data(), sizeof job_pid);
  c.also_kill(job_pid);
  int status = 0;
  ASSERT_TRUE(c.next_change(&status)) << "the shell's job hangs";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "17, 18: not stopped for the terminal in the background; 22: the settings at the end "
         "are those of the background";
}

}  // namespace
}  // namespace panelite
