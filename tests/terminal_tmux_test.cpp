// The terminal backend end to end: programs run in a tmux pane of a given size, keys are sent
// to the pane, and capture-pane tells what it shows (with -e, in what colours). After the
// program ends, the pane's shell checks that the terminal settings are what they were, and
// tmux's own flags tell the screen and input modes. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "termmodel/termmodel.h"
#include "tests/tmux_pane.h"

namespace panelite {
namespace {

using Clock = std::chrono::steady_clock;

std::string run(const std::string& command, int* status = nullptr) {
  return testsupport::shell(command, status);
}

std::string quoted(const std::string& s) { return testsupport::shell_quoted(s); }

using testsupport::TmuxPane;

// What the pane shows, colours included, as a terminal holds it; with `whole`, the blanks at
// each line's end come too (they may have colours).
termmodel::TerminalModel model(TmuxPane& t, int cols = 80, int rows = 25, bool whole = false) {
  termmodel::TerminalModel m(cols, rows);
  m.feed_capture(t.capture(whole ? "-e -N" : "-e"));
  return m;
}

const std::string PROBE = PANELITE_TERMINAL_PROBE;

// The line of a capture that contains `part`.
std::string line_with(const std::string& screen, const std::string& part) {
  const std::size_t at = screen.find(part);
  if (at == std::string::npos) return "";
  const std::size_t start = screen.rfind('\n', at) + 1;
  return screen.substr(start, screen.find('\n', at) - start);
}

int probe_pid(const std::string& screen) {
  const std::string line = line_with(screen, "pid ");
  return line.empty() ? -1 : std::atoi(line.c_str() + line.find("pid ") + 4);
}

// The terminal as it was before the program: normal screen, cursor shown, no mouse or keypad
// modes, and the same settings.
void expect_restored(TmuxPane& t, const std::string& screen) {
  EXPECT_EQ(t.flags("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag} "
                    "#{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag}"),
            "0 1 0 0 0 0 0");
  EXPECT_NE(screen.find("tty-same"), std::string::npos) << screen;
}

class TerminalTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalTmux, ProbeShowsEveryCharacterAndTakesKeys) {
  TmuxPane t;
  t.start("env COLORTERM=truecolor " + PROBE);
  std::string screen = t.screen_with("Panelite terminal probe");
  EXPECT_EQ(t.flags("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}"),
            "1 1 1 1");
  // The characters 00h-FFh, 64 a row, as their glyphs (00h is a blank).
  const std::string first = line_with(screen, "\u263A\u263B\u2665");
  EXPECT_EQ(first.rfind(" \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9", 0), 0u)
      << first;
  EXPECT_NE(screen.find("|}~\u2302\n"), std::string::npos) << "7Ch-7Fh";
  EXPECT_NE(screen.find("\n\u00C7\u00FC\u00E9"), std::string::npos) << "80h-82h";
  EXPECT_NE(screen.find("\u2554\u2569\u2566\u2560\u2550\u256C"), std::string::npos) << "C9h-CEh";
  EXPECT_NE(screen.find("\u25A0\u00A0"), std::string::npos) << "FEh, FFh";
  EXPECT_EQ(t.flags("#{cursor_x} #{cursor_y}"), "0 12");

  struct Row {
    const char* tmux_key;
    const char* word;  // what the probe shows
  };
  const Row rows[] = {
      {"Up", "4800"},     {"Down", "5000"},  {"Left", "4B00"},   {"Right", "4D00"},
      {"Home", "4700"},   {"End", "4F00"},   {"PPage", "4900"},  {"NPage", "5100"},
      {"IC", "5200"},     {"DC", "5300"},    {"F1", "3B00"},     {"F5", "3F00"},
      {"F10", "4400"},    {"F12", "8600"},   {"C-Left", "7300"}, {"C-Right", "7400"},
      {"S-F1", "5400"},   {"C-F2", "5F00"},  {"M-F3", "6A00"},   {"M-x", "2D00"},
      {"BTab", "0F00"},   {"Enter", "1C0D"}, {"Tab", "0F09"},    {"BSpace", "0E08"},
      {"Escape", "011B"}, {"C-a", "1E01"},   {"a", "1E61"},      {"Z", "2C5A"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tmux_key);
    t.keys(row.tmux_key);
    screen = t.screen_with(std::string("key ") + row.word);
    EXPECT_NE(screen.find(std::string("key ") + row.word), std::string::npos)
        << line_with(screen, "key ");
    t.keys("Space");  // between two keys, so that each shows as it comes
    t.screen_with("key 3920");
  }
  t.keys("q");
  screen = t.screen_with("tty-");
  EXPECT_NE(screen.find("exit=0"), std::string::npos) << screen;
  expect_restored(t, screen);
}

TEST_F(TerminalTmux, ColoursInEachKindOfTerminal) {
  struct Setup {
    const char* env;
    termmodel::Colour::Kind kind;
    bool mono;
  };
  const Setup setups[] = {
      {"env COLORTERM=truecolor", termmodel::Colour::RGB, false},
      {"env -u COLORTERM TERM=tmux-256color", termmodel::Colour::INDEXED, false},
      {"env -u COLORTERM TERM=screen", termmodel::Colour::ANSI, false},
      {"env COLORTERM=truecolor NO_COLOR=1", termmodel::Colour::RGB, true},
  };
  // The samples of the probe's row 1: fg, bg on a colour screen; then as a monochrome one.
  const std::uint8_t attrs[] = {0x1F, 0x4E, 0x2A, 0x60, 0x07, 0x70, 0x8F, 0x0F, 0x01};
  const int colour[][2] = {{15, 1}, {14, 4}, {10, 2}, {0, 6}, {7, 0},
                           {0, 7},  {15, 0}, {15, 0}, {1, 0}};
  const int mono[][2] = {{15, 0}, {15, 0}, {15, 0}, {7, 0}, {7, 0},
                         {0, 7},  {15, 0}, {15, 0}, {7, 0}};
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.env);
    TmuxPane t;
    t.start(std::string(s.env) + " " + PROBE);
    t.screen_with("Panelite terminal probe");
    const termmodel::TerminalModel m = model(t);
    for (std::size_t i = 0; i < sizeof attrs; ++i) {
      SCOPED_TRACE(::testing::Message() << "attribute " << std::hex << int(attrs[i]));
      const termmodel::Cell& c = m.at(static_cast<int>(2 * i), 1);
      EXPECT_EQ(c.ch, static_cast<char32_t>('A' + i));
      EXPECT_EQ(c.fg.kind, s.kind);
      EXPECT_EQ(termmodel::pc_colour(c.fg), (s.mono ? mono : colour)[i][0]);
      EXPECT_EQ(termmodel::pc_colour(c.bg), (s.mono ? mono : colour)[i][1]);
      EXPECT_EQ(c.has(termmodel::CELL_BLINK), attrs[i] == 0x8F);
      EXPECT_EQ(c.has(termmodel::CELL_UNDERLINE), s.mono && attrs[i] == 0x01);
    }
    t.keys("q");
  }
}

TEST_F(TerminalTmux, CtrlCEndsTheProgramAndRestoresTheTerminal) {
  TmuxPane t;
  t.start(PROBE);
  t.screen_with("Panelite terminal probe");
  t.keys("C-c");
  const std::string screen = t.screen_with("tty-");
  EXPECT_NE(screen.find("exit=130"), std::string::npos) << "died of SIGINT:\n" << screen;
  expect_restored(t, screen);
}

TEST_F(TerminalTmux, TerminationAndCrashRestoreTheTerminal) {
  {
    TmuxPane t;
    t.start(PROBE);
    const int pid = probe_pid(t.screen_with("Panelite terminal probe"));
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    const std::string screen = t.screen_with("tty-");
    EXPECT_NE(screen.find("exit=143"), std::string::npos) << "died of SIGTERM:\n" << screen;
    expect_restored(t, screen);
  }
  {
    TmuxPane t;
    t.start(PROBE + " crash");
    t.screen_with("Panelite terminal probe");
    t.keys("c");
    const std::string screen = t.screen_with("tty-");
    EXPECT_EQ(screen.find("exit=0"), std::string::npos) << "it crashed:\n" << screen;
    expect_restored(t, screen);
  }
}

// Suspended from an interactive shell with job control, as a user does it: Ctrl-Z gives the
// terminal back to the shell, fg brings the program back, repainted in full.
TEST_F(TerminalTmux, CtrlZSuspendsAndTheProgramRepaintsOnReturn) {
  TmuxPane t;
  t.start_shell();
  t.keys("'before=$(stty -g); " + PROBE + "' Enter");
  t.screen_with("Panelite terminal probe");
  t.keys("C-z");
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (t.flags("#{alternate_on}") != "0" && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(t.flags("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{keypad_cursor_flag}"),
            "0 1 0 0");
  t.keys("fg Enter");
  std::string screen = t.screen_with("Panelite terminal probe");
  EXPECT_EQ(t.flags("#{alternate_on} #{mouse_any_flag}"), "1 1");
  EXPECT_NE(screen.find("pid "), std::string::npos) << "repainted whole:\n" << screen;
  t.keys("a");
  screen = t.screen_with("key 1E61");
  EXPECT_NE(screen.find("key 1E61"), std::string::npos) << "raw mode again";
  t.keys("q");
  t.wait_for([&](const std::string&) { return t.flags("#{alternate_on}") == "0"; });
  // The word is quoted in two parts, so that the command as typed does not already hold what
  // its output is waited for.
  t.keys("'echo \"exit=$?\"; [ \"$(stty -g)\" = \"$before\" ] && echo tty-\"same\"' Enter");
  screen = t.screen_with("tty-same");
  EXPECT_NE(screen.find("exit=0"), std::string::npos) << screen;
  expect_restored(t, screen);
}

// Stopped and brought back fifty times in a row from an interactive shell: by a kill from
// outside, by Ctrl-Z, and by two kills close together (which must stop it once, so that one fg
// brings it back), each time continued by fg. Every time the terminal is the shell's while the
// program is stopped, and after fg the program's again: raw, and repainted whole. Each step
// waits for what it needs with a generous deadline, however long a loaded machine takes.
TEST_F(TerminalTmux, StoppedAndContinuedFiftyTimesTakesTheScreenBackEveryTime) {
  TmuxPane t;
  t.start_shell();
  t.keys(quoted(PROBE) + " Enter");
  std::string screen = t.screen_with("Panelite terminal probe");
  const int pid = probe_pid(screen);
  ASSERT_GT(pid, 0) << screen;
  const auto alternate_becomes = [&](const char* want) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (t.flags("#{alternate_on}") != want && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return t.flags("#{alternate_on}") == want;
  };
  const std::string title = "Panelite terminal probe";
  const std::string pid_line = "pid " + std::to_string(pid);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    switch (round % 3) {
      case 0: kill(pid, SIGTSTP); break;
      case 1: t.keys("C-z"); break;
      case 2:
        kill(pid, SIGTSTP);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        kill(pid, SIGTSTP);
        break;
    }
    ASSERT_TRUE(alternate_becomes("0")) << "the terminal given back\n" << t.capture();
    t.keys("fg Enter");
    ASSERT_TRUE(alternate_becomes("1")) << "taken again after fg\n" << t.capture();
    const std::string key = round % 2 == 0 ? "key 1E61" : "key 3062";  // a, b
    t.keys(round % 2 == 0 ? "a" : "b");
    t.wait_for([&](const std::string& s) {
      return s.find(key) != std::string::npos && s.find(title) != std::string::npos &&
             s.find(pid_line) != std::string::npos;
    });
    screen = t.last_screen();
    ASSERT_NE(screen.find(key), std::string::npos) << "raw mode again\n" << screen;
    ASSERT_NE(screen.find(title), std::string::npos) << "repainted whole\n" << screen;
    ASSERT_NE(screen.find(pid_line), std::string::npos) << "repainted whole\n" << screen;
  }
  t.keys("q");
  EXPECT_TRUE(alternate_becomes("0")) << t.capture();
}

// A program started in an 80 x 24 pane shows, in place of its screen, the size it needs.
void expect_size_message(TmuxPane& t) {
  const std::string screen = t.screen_with("Panelite needs");
  EXPECT_NE(screen.find(
                "Panelite needs a terminal of at least 80 by 25 characters; this one is 80 by 24."),
            std::string::npos)
      << screen;
}

TEST_F(TerminalTmux, SmallPaneShowsTheSizeNeededUntilItGrows) {
  TmuxPane t;
  t.start(PROBE, 80, 24);
  expect_size_message(t);
  t.keys("a");  // the program runs on meanwhile
  t.resize(80, 25);
  std::string screen = t.screen_with("key 1E61");
  EXPECT_NE(screen.find("Panelite terminal probe"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Panelite needs"), std::string::npos) << screen;
  t.keys("q");
}

// A terminal the program cannot draw on: a message naming the problem, status 1, and the
// terminal exactly as it was (no mode switched, settings the same).
TEST_F(TerminalTmux, RefusesTerminalsItCannotDrawOn) {
  struct Row {
    const char* env;
    const char* says;
  } const rows[] = {
      {"env -u TERM", "TERM is not set"},
      {"env TERM=no-such-terminal", "does not know the terminal TERM=no-such-terminal"},
      {"env TERM=dumb", "TERM=dumb cannot;"},
      {"env TERM=lpr", "TERM=lpr cannot;"},  // hardcopy
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.env);
    TmuxPane t;
    t.start(std::string(row.env) + " " + PROBE);
    const std::string screen = t.screen_with("tty-");
    EXPECT_NE(screen.find(row.says), std::string::npos) << screen;
    EXPECT_NE(screen.find("exit=1"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Panelite terminal probe"), std::string::npos) << screen;
    expect_restored(t, screen);
  }
}

TEST(TerminalNoTty, SaysSoAndExitsWithStatus1) {
  const std::string err = ::testing::TempDir() + "probe-no-tty.err";
  int status = -1;
  run(PROBE + " </dev/null >/dev/null 2>" + quoted(err), &status);
  EXPECT_EQ(status, 1);
  std::ifstream in(err);
  const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(message, "Panelite needs a terminal: its standard input or output is not one.\n");
  std::remove(err.c_str());
}

#ifdef PANELITE_HELLO_PROGRAM
// The example in a terminal: its window there until a key, then the terminal as it was.
TEST_F(TerminalTmux, HelloShowsItsWindowUntilAKey) {
  TmuxPane t;
  t.start(PANELITE_HELLO_PROGRAM);
  std::string screen = t.screen_with("Press a key or click to end.");
  EXPECT_NE(screen.find("\u2554\u2550\u2550\u2550"), std::string::npos) << screen;
  EXPECT_NE(screen.find("A window with its own buffer,"), std::string::npos) << screen;
  t.keys("x");
  screen = t.screen_with("tty-");
  EXPECT_NE(screen.find("exit=0"), std::string::npos) << screen;
  expect_restored(t, screen);
}

// Without a terminal it prints the screen as text instead.
TEST(TerminalNoTty, HelloPrintsItsScreen) {
  int status = -1;
  const std::string out = run(std::string(PANELITE_HELLO_PROGRAM) + " </dev/null", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("Hello from Panelite"), std::string::npos) << out;
}
#endif

#ifdef PANELITE_DEMO_PROGRAM
// The demonstration in an 80 x 25 pane: through its first screens, in its colours.
TEST_F(TerminalTmux, DemoRunsThroughItsFirstScreens) {
  TmuxPane t;
  t.start(std::string("env COLORTERM=truecolor ") + PANELITE_DEMO_PROGRAM);
  std::string screen = t.screen_with("Thank you for watching!");
  EXPECT_NE(screen.find("\u2554\u2550\u2550"), std::string::npos) << "the banner's frame";
  t.keys("Space");
  screen = t.screen_with("Hit any key to continue...");
  t.keys("Space");
  screen = t.screen_with("Welcome to the Panelite Library!");
  ASSERT_NE(screen.find("Welcome"), std::string::npos) << screen;
  const termmodel::TerminalModel m = model(t);
  const int row = static_cast<int>(
      std::count(screen.begin(), screen.begin() + static_cast<long>(screen.find("Welcome")), '\n'));
  const int col = static_cast<int>(line_with(screen, "Welcome").find("Welcome"));
  EXPECT_EQ(termmodel::pc_colour(m.at(col, row).fg), 14) << "yellow on blue";
  EXPECT_EQ(termmodel::pc_colour(m.at(col, row).bg), 1);
  t.keys("Space");
  // The list is drawn line by line at the machine's speed: its last feature line comes after
  // its header.
  screen = t.screen_with("Powerful menuing capability with full mouse support!");
  EXPECT_NE(screen.find("Here is a list of the main features"), std::string::npos) << screen;
  t.keys("C-c");
  screen = t.screen_with("tty-");
  EXPECT_NE(screen.find("exit=130"), std::string::npos) << screen;
  expect_restored(t, screen);
}

// The demonstration suspended with Ctrl-Z and brought back with fg a hundred times in a row
// from an interactive shell, while its banner runs. Each round waits for the shell's prompt
// after its report of the stop (the terminal given back: the shell's screen and the shell
// reading), and then for the banner's text on the alternate screen again (the screen taken
// again and repainted). At the end the settings are those the shell had before.
TEST_F(TerminalTmux, DemoSuspendedAndBroughtBackAHundredTimes) {
  TmuxPane t;
  t.start_shell();
  t.keys("'before=$(stty -g); " + std::string(PANELITE_DEMO_PROGRAM) + "' Enter");
  const std::string banner = "Thank you for watching!";
  const auto within = [&](const std::function<bool()>& ok) {
    for (const auto until = Clock::now() + std::chrono::seconds(30); !ok();) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  };
  // The shell's prompt, alone on the last line, right after its report that the job stopped.
  const auto shell_prompts_after_stop = [&] {
    if (t.flags("#{alternate_on}") != "0") return false;
    // Wrapped lines joined (-J): with a long path the "Stopped" line takes two rows.
    std::vector<std::string> lines;
    std::istringstream in(t.capture("-J"));
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    return lines.size() >= 2 && lines.back() == "$" &&
           lines[lines.size() - 2].find("Stopped") != std::string::npos;
  };
  const auto banner_shown = [&] {
    return t.flags("#{alternate_on}") == "1" && t.capture().find(banner) != std::string::npos;
  };
  ASSERT_TRUE(within(banner_shown)) << t.capture();
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    t.keys("C-z");
    ASSERT_TRUE(within(shell_prompts_after_stop)) << "the terminal given back\n" << t.capture();
    t.keys("fg Enter");
    ASSERT_TRUE(within(banner_shown)) << "the screen taken again\n" << t.capture();
  }
  t.keys("C-c");
  ASSERT_TRUE(within([&] { return t.flags("#{alternate_on}") == "0"; })) << t.capture();
  t.keys("'echo \"exit=$?\"; [ \"$(stty -g)\" = \"$before\" ] && echo tty-\"same\"' Enter");
  const std::string screen = t.screen_with("tty-same");
  EXPECT_NE(screen.find("exit=130"), std::string::npos) << screen;
  expect_restored(t, screen);
}

// The demonstration in a 120 x 40 pane: its 80 x 25 screen centred, the margin blank.
TEST_F(TerminalTmux, DemoInALargerPaneIsCentred) {
  TmuxPane t;
  t.start(PANELITE_DEMO_PROGRAM, 120, 40);
  std::string screen = t.screen_with("Thank you for watching!");
  const termmodel::TerminalModel m = model(t, 120, 40, true);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      const bool margin = x < 20 || x >= 100 || y < 7 || y >= 32;
      if (margin) {
        ASSERT_EQ(m.at(x, y), termmodel::Cell{}) << x << "," << y << "\n" << screen;
      }
    }
  }
  // The screen's own colours fill exactly its 80 x 25 cells, from (20, 7) to (99, 31).
  for (const auto& [x, y] : {std::pair{20, 7}, {99, 7}, {20, 31}, {99, 31}}) {
    EXPECT_NE(termmodel::pc_colour(m.at(x, y).fg), -1) << x << "," << y;
  }
  // The demonstration never asked for resize events: a resize centres its screen anew and
  // answers no prompt, so the banner stays until a key.
  t.resize(100, 30);
  termmodel::TerminalModel after = model(t, 100, 30, true);
  for (auto until = Clock::now() + std::chrono::seconds(10);
       termmodel::pc_colour(after.at(10, 2).fg) == -1 && Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    after = model(t, 100, 30, true);  // until the screen's corner is at (10, 2)
  }
  screen = t.capture();
  EXPECT_EQ(after.at(9, 2), termmodel::Cell{}) << screen;
  EXPECT_NE(termmodel::pc_colour(after.at(10, 2).fg), -1) << screen;
  EXPECT_NE(termmodel::pc_colour(after.at(89, 26).fg), -1) << screen;
  EXPECT_EQ(after.at(90, 27), termmodel::Cell{}) << screen;
  EXPECT_NE(screen.find("Thank you for watching!"), std::string::npos) << screen;
  t.keys("C-c");
  screen = t.screen_with("tty-");
  EXPECT_NE(screen.find("exit=130"), std::string::npos) << screen;
}

// The demonstration in a pane one row short: the size it needs, then its banner once it fits.
TEST_F(TerminalTmux, DemoInASmallPaneSaysWhatSizeItNeeds) {
  TmuxPane t;
  t.start(PANELITE_DEMO_PROGRAM, 80, 24);
  expect_size_message(t);
  t.resize(80, 25);
  std::string screen = t.screen_with("Thank you for watching!");
  EXPECT_EQ(screen.find("Panelite needs"), std::string::npos) << screen;
  t.keys("C-c");
  screen = t.screen_with("tty-");
  EXPECT_NE(screen.find("exit=130"), std::string::npos) << screen;
}
#endif

#ifdef PANELITE_WHOLE_TERMINAL_PROGRAM
const std::string WHOLE = PANELITE_WHOLE_TERMINAL_PROGRAM;

// Text lines with the blanks at their ends taken off, as capture-pane gives them.
std::vector<std::string> trimmed_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The example's screen at cols x rows as the emulated PC holds it (its headless print), with
// the status line as it reads after `keys` keys, the last of them `last`.
std::vector<std::string> whole_terminal_screen(int cols, int rows, int keys = 0, char last = 0) {
  std::vector<std::string> lines = trimmed_lines(
      run(WHOLE + " --print " + std::to_string(cols) + " " + std::to_string(rows) + " </dev/null"));
  if (!lines.empty() && keys > 0) {
    lines.back() = " q: quit | keys: " + std::to_string(keys) + " | last: key '" + last + "'";
  }
  return lines;
}

// Waits until every row of the pane is the expected row; returns the last capture.
std::string wait_for_screen(TmuxPane& t, const std::vector<std::string>& expected) {
  t.wait_for([&](const std::string& s) { return trimmed_lines(s) == expected; });
  return t.last_screen();
}

void expect_screen(const std::string& capture, const std::vector<std::string>& expected) {
  const std::vector<std::string> got = trimmed_lines(capture);
  ASSERT_EQ(got.size(), expected.size()) << capture;
  for (std::size_t y = 0; y < got.size(); ++y) {
    EXPECT_EQ(got[y], expected[y]) << "row " << y;
  }
}

// The example fills each pane, and lays itself out again for each new size with no cell of the
// old layout left; its colours are those of its windows, from the first cell to the status line.
TEST_F(TerminalTmux, WholeTerminalFillsThePaneAndFollowsResizes) {
  TmuxPane t;
  t.start("env COLORTERM=truecolor " + WHOLE, 80, 25);
  struct Size {
    int cols, rows;
  };
  const Size sizes[] = {{80, 25}, {132, 43}, {120, 40}, {200, 60}, {80, 25}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
    t.resize(size.cols, size.rows);
    const std::vector<std::string> expected = whole_terminal_screen(size.cols, size.rows);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(size.rows));
    expect_screen(wait_for_screen(t, expected), expected);
    const termmodel::TerminalModel m = model(t, size.cols, size.rows, true);
    for (const auto& [x, y, fg, bg] :
         {std::array{0, 0, 15, 1},
          {size.cols - 1, size.rows - 2, 15, 1},
          {1, size.rows - 1, 0, 7},                                       // the status line's 'q'
          {(size.cols - 40) / 2 + 1, (size.rows - 9) / 2 + 1, 14, 4}}) {  // the middle window
      EXPECT_EQ(termmodel::pc_colour(m.at(x, y).fg), fg) << x << "," << y;
      EXPECT_EQ(termmodel::pc_colour(m.at(x, y).bg), bg) << x << "," << y;
    }
  }
  t.keys("x");
  expect_screen(wait_for_screen(t, whole_terminal_screen(80, 25, 1, 'x')),
                whole_terminal_screen(80, 25, 1, 'x'));
  t.keys("q");
  const std::string screen = t.screen_with("tty-");
  EXPECT_NE(screen.find("exit=0"), std::string::npos) << screen;
  expect_restored(t, screen);
}

// Fifty resizes in about a second with keys typed in between: every key arrives, and the
// screen ends as the last size lays it out.
TEST_F(TerminalTmux, WholeTerminalThroughAResizeStorm) {
  TmuxPane t;
  t.start(WHOLE, 100, 30);
  ASSERT_EQ(trimmed_lines(wait_for_screen(t, whole_terminal_screen(100, 30))),
            whole_terminal_screen(100, 30));
  const std::string letters = "abcdefghij";
  for (int batch = 0; batch < 10; ++batch) {
    std::vector<std::string> list;
    for (int i = 0; i < 5; ++i) {
      const int n = batch * 5 + i;
      list.push_back("resize-window -t t -x " + std::to_string(60 + n % 7 * 20) + " -y " +
                     std::to_string(20 + n % 5 * 8));
    }
    list.push_back("send-keys -t t " + std::string(1, letters[static_cast<std::size_t>(batch)]));
    t.commands(list);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  t.resize(132, 43);
  const std::vector<std::string> expected = whole_terminal_screen(132, 43, 10, 'j');
  expect_screen(wait_for_screen(t, expected), expected);
  t.keys("q");
  EXPECT_NE(t.screen_with("tty-").find("exit=0"), std::string::npos);
}
#endif

}  // namespace
}  // namespace panelite
