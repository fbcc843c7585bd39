// What a user's keys and mouse become in real terminal emulators: the input reporter
// (reporter.cpp) runs in each terminal, on an X server of the test's own, with the terminal's
// own TERM; xdotool types keys and moves and clicks the pointer into the terminal's window as a
// user would (through the X server's test extension, to the window with the focus); the PC must
// report each key as its keyboard BIOS word and the pointer and presses at the cell they were
// made on.
//
// A terminal that is not installed is skipped with a message (scripts/setup installs them).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/real_terminal/x_display.h"

#ifndef PANELITE_INPUT_REPORTER
#error "PANELITE_INPUT_REPORTER names the input reporter program"
#endif

namespace panelite {
namespace {

namespace fs = std::filesystem;

struct XTerminal {
  const char* name;               // for the test's name
  const char* package;            // Debian's package of it, for the skip message
  std::vector<std::string> argv;  // the command line before the reporter's
};

void PrintTo(const XTerminal& t, std::ostream* os) { *os << t.name; }

// The reporter's log, read line by line as it grows.
class ReporterLog {
 public:
  explicit ReporterLog(fs::path file) : file_(std::move(file)) {}

  // The next line that is not a pointer move ("at ..."), waiting for it; empty when none came.
  std::string next_event() {
    for (std::string line = next(); !line.empty(); line = next()) {
      if (!line.starts_with("at ")) return line;
    }
    return "";
  }

  // Waits for the pointer to be reported at `want` ("at X Y"); the last pointer line otherwise.
  std::string pointer_reaches(const std::string& want) {
    std::string last;
    for (std::string line = next(); !line.empty(); line = next()) {
      if (!line.starts_with("at ")) continue;
      last = line;
      if (line == want) break;
    }
    return last;
  }

 private:
  // The next line, waiting for it up to 20 seconds; empty when none came.
  std::string next() {
    const auto until = xtest::Clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::ifstream in(file_);
      std::string line;
      for (std::size_t i = 0; std::getline(in, line); ++i) {
        if (i == taken_ && !in.eof()) {  // a whole line (its newline read)
          ++taken_;
          return line;
        }
      }
      if (xtest::Clock::now() > until) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  fs::path file_;
  std::size_t taken_ = 0;
};

std::string key_line(const std::string& name) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", key_word(name));
  return std::string("key ") + hex;
}

// xdotool's name of what is pressed, and the PC key it must arrive as.
struct KeyCase {
  std::string typed;
  std::string pc_key;
};

std::vector<KeyCase> key_cases() {
  std::vector<KeyCase> cases = {
      {"Up", "Up"},       {"Down", "Down"},           {"Left", "Left"},
      {"Right", "Right"}, {"Home", "Home"},           {"End", "End"},
      {"Prior", "PgUp"},  {"Next", "PgDn"},           {"Insert", "Ins"},
      {"Delete", "Del"},  {"Escape", "Esc"},          {"Return", "Enter"},
      {"Tab", "Tab"},     {"BackSpace", "Backspace"}, {"a", "a"},
      {"shift+a", "A"},   {"ctrl+a", "Ctrl-A"},       {"alt+x", "Alt-X"},
      {"alt+a", "Alt-A"}, {"alt+1", "Alt-1"},
  };
  for (int n = 1; n <= 12; ++n) cases.push_back({"F" + std::to_string(n), "F" + std::to_string(n)});
  return cases;
}

class InputInXTerminal : public ::testing::TestWithParam<XTerminal> {};

TEST_P(InputInXTerminal, KeysAndTheMouseArriveAsThePcsOwn) {
  const XTerminal& t = GetParam();
  for (const char* program : {"Xvfb", "xdotool"}) {
    if (!xtest::on_path(program)) GTEST_SKIP() << program << " is not installed";
  }
  if (!xtest::on_path(t.argv[0].c_str())) {
    GTEST_SKIP() << t.argv[0] << " is not installed (package " << t.package << ")";
  }
  xtest::VirtualDisplay display;
  std::string error;
  ASSERT_TRUE(display.start(&error, "1024x768x24")) << error;
  xtest::TempDir dir;
  const std::string folder = dir.path().string();
  std::vector<std::string> argv = t.argv;
  argv.insert(argv.end(), {PANELITE_INPUT_REPORTER, folder});
  xtest::Child terminal;
  // A home of its own: no user configuration; Mesa's software renderer for the OpenGL ones.
  terminal.start(argv, display.name(), -1,
                 {"HOME=" + folder, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "LIBGL_ALWAYS_SOFTWARE=1",
                  "XDG_CONFIG_HOME=" + folder});
  ASSERT_TRUE(xtest::wait_for_file(dir.path() / "ready"))
      << t.name << " did not start the reporter";
  const Window window = display.top_window();
  ASSERT_NE(window, 0u) << "no window shown";
  ASSERT_TRUE(display.xdotool({"windowfocus", "--sync", std::to_string(window)}));
  ReporterLog log(dir.path() / "log");
  EXPECT_EQ(log.next_event(), "buttons 3");

  for (const KeyCase& k : key_cases()) {
    SCOPED_TRACE("typed " + k.typed);
    ASSERT_TRUE(display.xdotool({"key", k.typed}));
    EXPECT_EQ(log.next_event(), key_line(k.pc_key)) << "expected " << k.pc_key;
  }

  // The text area: 80 by 25 cells, whatever margin the terminal keeps around them split evenly.
  XWindowAttributes a{};
  ASSERT_NE(XGetWindowAttributes(display.x(), window, &a), 0);
  const int cell_w = a.width / 80, cell_h = a.height / 25;
  const int margin_x = (a.width - 80 * cell_w) / 2, margin_y = (a.height - 25 * cell_h) / 2;
  const auto move_to = [&](int col, int row) {
    return display.xdotool({"mousemove", "--window", std::to_string(window),
                            std::to_string(margin_x + col * cell_w + cell_w / 2),
                            std::to_string(margin_y + row * cell_h + cell_h / 2)});
  };
  // The pointer moved over the screen, the corners included, with no button down.
  for (const auto& [col, row] : {std::pair{10, 0}, std::pair{79, 24}, std::pair{0, 0},
                                 std::pair{33, 17}, std::pair{40, 12}}) {
    const std::string at = "at " + std::to_string(col) + " " + std::to_string(row);
    SCOPED_TRACE(at);
    ASSERT_TRUE(move_to(col, row));
    EXPECT_EQ(log.pointer_reaches(at), at);
  }
  // Each button clicked there: X's buttons 1, 2, 3 are the driver's 0 (left), 2 (middle) and
  // 1 (right).
  for (const auto& [x_button, driver] :
       {std::pair{"1", "0"}, std::pair{"2", "2"}, std::pair{"3", "1"}}) {
    SCOPED_TRACE(std::string("X button ") + x_button);
    ASSERT_TRUE(display.xdotool({"click", x_button}));
    EXPECT_EQ(log.next_event(), std::string("press ") + driver + " 40 12");
  }

  ASSERT_TRUE(display.xdotool({"key", "q"}));
  EXPECT_TRUE(xtest::wait_for_file(dir.path() / "done")) << "the reporter did not end on q";
  int status = 0;
  if (!terminal.wait(&status, std::chrono::seconds(30))) terminal.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, InputInXTerminal,
    ::testing::Values(
        XTerminal{"xterm", "xterm", {"xterm", "-geometry", "80x25", "-e"}},
        XTerminal{"urxvt", "rxvt-unicode", {"urxvt", "-geometry", "80x25", "+sb", "-e"}},
        XTerminal{
            "st",
            "stterm",
            {"st", "-g", "80x25", "-f", "DejaVu Sans Mono:pixelsize=15:antialias=false", "-e"}},
        XTerminal{"kitty",
                  "kitty",
                  {"kitty", "--config", "NONE", "-o", "initial_window_width=80c", "-o",
                   "initial_window_height=25c", "-o", "remember_window_size=no"}},
        XTerminal{"alacritty",
                  "alacritty",
                  {"alacritty", "-o", "window.dimensions.columns=80", "-o",
                   "window.dimensions.lines=25", "-e"}},
        XTerminal{"mlterm", "mlterm", {"mlterm", "-g", "80x25", "--sbmod=none", "-e"}}),
    [](const ::testing::TestParamInfo<XTerminal>& info) { return std::string(info.param.name); });

// What xterm shows when its cursor is left alone: the same picture, grab after grab, for longer
// than xterm's blinking turns the cursor over (600 ms on, 300 ms off by default).
bool stands_still(const xtest::VirtualDisplay& display, xtest::Screenshot* first) {
  if (!display.grab(0, *first)) return false;
  for (int i = 0; i < 12; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    xtest::Screenshot now;
    if (!display.grab(0, now) || !xtest::same(now, *first)) return false;
  }
  return true;
}

// At the end the cursor's shape goes back to what xterm's terminfo entry says is its own (Se,
// a steady block): after the program, xterm's cursor does not blink, as it did not before.
TEST(CursorAfterExit, XtermsCursorIsAsItWasBefore) {
  for (const char* program : {"Xvfb", "xterm"}) {
    if (!xtest::on_path(program)) GTEST_SKIP() << program << " is not installed";
  }
  xtest::VirtualDisplay display;
  std::string error;
  ASSERT_TRUE(display.start(&error, "1024x768x24")) << error;
  xtest::TempDir dir;
  const std::string folder = dir.path().string();
  xtest::Child terminal;
  terminal.start(
      {"xterm", "-geometry", "80x25", "-e", "sh", "-c",
       std::string(PANELITE_INPUT_REPORTER) + " \"$0\"; touch \"$0/after\"; exec sleep 600",
       folder},
      display.name(), -1, {"HOME=" + folder, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  ASSERT_TRUE(xtest::wait_for_file(dir.path() / "ready")) << "xterm did not start the reporter";
  const Window window = display.top_window();
  ASSERT_NE(window, 0u) << "no window shown";
  ASSERT_TRUE(display.xdotool({"windowfocus", "--sync", std::to_string(window)}));
  ASSERT_TRUE(display.xdotool({"key", "q"}));
  ASSERT_TRUE(xtest::wait_for_file(dir.path() / "after")) << "the reporter did not end on q";
  xtest::Screenshot shot;
  EXPECT_TRUE(stands_still(display, &shot)) << "the cursor blinks after the program";
}

#ifdef PANELITE_DEMO_PROGRAM
// Waits for the banner to move (so the program has taken the terminal: a key typed before
// that is lost), then presses Enter until the screen stands still at the prompt after it;
// false when it never does.
bool reach_a_prompt(const xtest::VirtualDisplay& display, xtest::Screenshot* shot) {
  const auto until = xtest::Clock::now() + xtest::DEADLINE;
  xtest::Screenshot first, now;
  if (!display.grab(0, first)) return false;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!display.grab(0, now) || xtest::Clock::now() > until) return false;
  } while (xtest::same(now, first));
  while (xtest::Clock::now() < until) {
    if (!display.xdotool({"key", "Return"})) return false;
    if (display.grab_settled(*shot, std::chrono::milliseconds(300), std::chrono::seconds(5))) {
      return true;
    }
  }
  return false;
}

// A press of the middle button, like any key or button, ends the demonstration's "Hit any key"
// prompt in xterm: the next screen comes.
TEST(DemoInXterm, AMiddleClickEndsTheKeyPrompt) {
  for (const char* program : {"Xvfb", "xterm", "xdotool"}) {
    if (!xtest::on_path(program)) GTEST_SKIP() << program << " is not installed";
  }
  xtest::VirtualDisplay display;
  std::string error;
  ASSERT_TRUE(display.start(&error, "1024x768x24")) << error;
  xtest::TempDir dir;
  xtest::Child terminal;
  // Blinking text shows as bold, so that a screen at a prompt stands still.
  terminal.start({"xterm", "-geometry", "80x25", "-xrm", "XTerm*showBlinkAsBold: true", "-e",
                  PANELITE_DEMO_PROGRAM},
                 display.name(), -1,
                 {"HOME=" + dir.path().string(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  const Window window = display.top_window();
  ASSERT_NE(window, 0u) << "no window shown";
  ASSERT_TRUE(display.xdotool({"windowfocus", "--sync", std::to_string(window)}));
  xtest::Screenshot prompt;
  ASSERT_TRUE(reach_a_prompt(display, &prompt)) << "the demonstration never stopped at a prompt";
  XWindowAttributes a{};
  ASSERT_NE(XGetWindowAttributes(display.x(), window, &a), 0);
  ASSERT_TRUE(
      display.xdotool({"mousemove", "--window", std::to_string(window), std::to_string(a.width / 2),
                       std::to_string(a.height / 2), "click", "2"}));
  // The next screen: the picture changes and stands still again.
  const auto until = xtest::Clock::now() + xtest::DEADLINE;
  xtest::Screenshot next = prompt;
  while (xtest::same(next, prompt) && xtest::Clock::now() < until) {
    if (!display.grab_settled(next)) next = prompt;
  }
  EXPECT_FALSE(xtest::same(next, prompt)) << "the prompt did not end on the middle button";
}
#endif

}  // namespace
}  // namespace panelite
