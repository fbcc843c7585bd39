// The programs in every kind of terminal and locale a user has: each runs in a tmux pane with
// a chosen TERM, locale and colour settings; the bytes it writes are recorded and replayed
// through libvterm (as UTF-8 or as 8-bit text, as the locale says), and the screen that shows
// is checked cell by cell against the emulated screen, each glyph as that locale draws it.
// GNU screen runs the probe to show what a multiplexer that holds Esc back does to it.
// Skipped where tmux (or screen) is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/platform.h"
#include "tests/tmux_pane.h"
#include "tests/vterm_screen.h"

namespace panelite {
namespace {

using Clock = std::chrono::steady_clock;

std::string run(const std::string& command, int* status = nullptr) {
  return testing::shell(command, status);
}

using testing::shell_quoted;

bool have(const char* program) {
  int status = -1;
  run(std::string("command -v ") + program + " >/dev/null 2>&1", &status);
  return status == 0;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A tmux server of the test's own with one 80 x 25 pane whose output is recorded: the command
// starts only once the recording runs.
class RecordedPane {
 public:
  explicit RecordedPane(const std::string& command) {
    static int count = 0;
    const std::string id = std::to_string(getpid()) + "-" + std::to_string(++count);
    socket_ = "panelite-matrix-" + id;
    dir_ = ::testing::TempDir() + "panelite-matrix-" + id;
    mkdir(dir_.c_str(), 0700);
    std::ofstream(dir_ + "/tmux.conf") << "set -g status off\nset -g escape-time 0\n";
    const std::string go = dir_ + "/go";
    const std::string script = "trap : INT; while [ ! -e " + go + " ]; do sleep 0.02; done; " + command +
                               "; echo \"exit=$?\"; sleep 600";
    tmux("new-session -d -s t -x 80 -y 25 " + shell_quoted("sh -c " + shell_quoted(script)));
    tmux("pipe-pane -o -t t " + shell_quoted("cat >> " + dir_ + "/out"));
    std::ofstream(go) << "";
  }
  ~RecordedPane() {
    tmux("kill-server");
    run("rm -rf " + shell_quoted(dir_));
  }

  std::string capture() { return tmux("capture-pane -p -t t"); }
  void keys(const std::string& keys) { tmux("send-keys -t t " + keys); }
  std::string recorded() const { return read_file(dir_ + "/out"); }
  const std::string& dir() const { return dir_; }

  // Waits (up to 20 s) for the pane to show `text`; returns whether it did.
  bool wait_for_text(const std::string& text) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
      if (capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Waits until the recording has stopped growing for a while (the frame is written whole),
  // or `most` has passed (a screen that animates never stops).
  std::string settled_recording(std::chrono::milliseconds most = std::chrono::seconds(10)) {
    std::string last = recorded();
    for (auto until = Clock::now() + most; Clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      std::string now = recorded();
      if (now == last) return now;
      last = std::move(now);
    }
    return last;
  }

 private:
  std::string tmux(const std::string& args) const {
    return run("tmux -L " + socket_ + " -f " + shell_quoted(dir_ + "/tmux.conf") + " " + args +
               " 2>/dev/null");
  }
  std::string socket_, dir_;
};

char32_t first_code_point(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return b0;
  if (b0 < 0xE0) return (b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(s[1]) & 0x3Fu);
  return (b0 & 0x0Fu) << 12 | (static_cast<unsigned char>(s[1]) & 0x3Fu) << 6 |
         (static_cast<unsigned char>(s[2]) & 0x3Fu);
}

// The characters the VT100's line-drawing set shows for its letters (and what an emulator of it
// shows for letters outside it: themselves).
char32_t line_drawing(char c) {
  switch (c) {
    case 'j': return U'┘';
    case 'k': return U'┐';
    case 'l': return U'┌';
    case 'm': return U'└';
    case 'n': return U'┼';
    case 'q': return U'─';
    case 't': return U'├';
    case 'u': return U'┤';
    case 'v': return U'┴';
    case 'w': return U'┬';
    case 'x': return U'│';
    case 'a': return U'▒';
    case 'f': return U'°';
    case 'g': return U'±';
    case 'y': return U'≤';
    case 'z': return U'≥';
    case '{': return U'π';
    case '}': return U'£';
    case '~': return U'·';
    default: return static_cast<unsigned char>(c);
  }
}

// One combination of the matrix.
struct Combo {
  const char* name;
  const char* term;
  const char* env;  // more of the environment
  bool utf8;        // the locale is UTF-8
};

void PrintTo(const Combo& c, std::ostream* os) { *os << c.name; }

// The glyph that cell code `c` shows as in `combo`'s terminal and locale.
char32_t shown_as(const Combo& combo, const TerminalGlyphs& glyphs, std::uint8_t c) {
  const TerminalGlyph& g = glyphs.glyph[c];
  if (combo.utf8) return first_code_point(terminal_glyph(c));
  if (g.acs) return line_drawing(g.bytes[0]);
  return static_cast<unsigned char>(g.bytes[0]);
}

class TerminalMatrix : public ::testing::TestWithParam<Combo> {
 protected:
  void SetUp() override {
    if (!have("tmux")) GTEST_SKIP() << "tmux is not installed";
    const Combo& c = GetParam();
    TerminalCaps caps;
    ASSERT_TRUE(terminal_caps_for(c.term, nullptr, c.utf8 ? "UTF-8" : "ANSI_X3.4-1968", &caps,
                                  nullptr));
    glyphs_ = terminal_glyphs_for(caps);
  }
  std::string command(const char* program) const {
    const Combo& c = GetParam();
    return std::string("env ") + (c.utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C") + " TERM=" + c.term +
           " " + c.env + " " + program;
  }
  TerminalGlyphs glyphs_;
};

#ifdef PANELITE_HELLO_PROGRAM
// The example's window, cell by cell, against the screen it prints without a terminal (the
// emulated screen); the line it adds in a terminal is left out.
TEST_P(TerminalMatrix, HelloShowsItsScreenCellByCell) {
  const Combo& combo = GetParam();
  std::istringstream emulated(run(std::string(PANELITE_HELLO_PROGRAM) + " </dev/null"));
  RecordedPane pane(command(PANELITE_HELLO_PROGRAM));
  ASSERT_TRUE(pane.wait_for_text("Press a key or click to end.")) << pane.capture();
  testing::VtermScreen screen(80, 25, combo.utf8);
  screen.feed(pane.settled_recording());
  std::string line;
  for (int y = 0; y < 25 && std::getline(emulated, line); ++y) {
    if (screen.row_text(y).find("Press a key or click to end.") != std::string::npos) continue;
    int x = 0;
    for (std::size_t i = 0; i < line.size() && x < 80; ++x) {
      const std::size_t n = static_cast<unsigned char>(line[i]) < 0x80   ? 1
                            : static_cast<unsigned char>(line[i]) < 0xE0 ? 2
                                                                          : 3;
      const int code = terminal_cp437_of(first_code_point(std::string_view(line).substr(i, n)));
      ASSERT_GE(code, 0) << line;
      EXPECT_EQ(static_cast<std::uint32_t>(screen.cell(x, y).ch),
                static_cast<std::uint32_t>(shown_as(combo, glyphs_, static_cast<std::uint8_t>(code))))
          << "cell " << x << "," << y << "\n" << screen.row_text(y);
      i += n;
    }
  }
  const std::string bytes = pane.recorded();
  if (!combo.utf8) {
    for (unsigned char b : bytes) ASSERT_LT(b, 0x80) << "an 8-bit byte in an ASCII locale";
  }
  pane.keys("x");
  EXPECT_TRUE(pane.wait_for_text("exit=0")) << pane.capture();
}
#endif

#ifdef PANELITE_DEMO_PROGRAM
// The demonstration's opening: the banner's frame joined at its corners, the maker's lines
// legible, on the terminal emulator, in every combination.
TEST_P(TerminalMatrix, DemoOpeningIsReadable) {
  const Combo& combo = GetParam();
  RecordedPane pane(command(PANELITE_DEMO_PROGRAM));
  ASSERT_TRUE(pane.wait_for_text("Thank you for watching!")) << pane.capture();
  testing::VtermScreen screen(80, 25, combo.utf8);
  screen.feed(pane.settled_recording(std::chrono::milliseconds(300)));
  std::string all;
  for (int y = 0; y < 25; ++y) all += screen.row_text(y) + "\n";
  EXPECT_NE(all.find("Panelite Window Library, Version 1.0"), std::string::npos) << all;
  EXPECT_NE(all.find("Thank you for watching!  Press any key when you are ready..."),
            std::string::npos)
      << all;
  // The frame: its corners where the banner's box has them, drawn as this locale draws them.
  int top = -1;
  for (int y = 0; y < 25 && top < 0; ++y) {
    if (screen.cell(1, y).ch == shown_as(combo, glyphs_, 0xC9)) top = y;
  }
  ASSERT_GE(top, 0) << all;
  EXPECT_EQ(screen.cell(78, top).ch, shown_as(combo, glyphs_, 0xBB)) << all;
  EXPECT_EQ(screen.cell(40, top).ch, shown_as(combo, glyphs_, 0xCD)) << all;
  pane.keys("C-c");
  EXPECT_TRUE(pane.wait_for_text("exit=")) << pane.capture();
}
#endif

const Combo COMBOS[] = {
    {"xterm_256color_utf8", "xterm-256color", "", true},
    {"xterm_256color_truecolor", "xterm-256color", "COLORTERM=truecolor", true},
    {"xterm_256color_no_color", "xterm-256color", "NO_COLOR=1", true},
    {"screen_256color_utf8", "screen-256color", "", true},
    {"xterm_utf8", "xterm", "", true},
    {"vt100_utf8", "vt100", "", true},
    {"linux_utf8", "linux", "", true},
    {"xterm_256color_c", "xterm-256color", "", false},
    {"screen_256color_c", "screen-256color", "", false},
    {"vt100_c", "vt100", "", false},
    {"linux_c", "linux", "", false},
    {"xterm_c_no_color", "xterm", "NO_COLOR=1", false},
};

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalMatrix, ::testing::ValuesIn(COMBOS),
                         [](const ::testing::TestParamInfo<Combo>& info) {
                           return std::string(info.param.name);
                         });

// GNU screen with its default settings in a tmux pane, the probe inside it. screen holds an
// Esc back for its maptimeout (300 ms) to see whether a key sequence follows: an Esc alone
// reaches the program after that, then waits the decoder's timeout and is Esc. A key typed
// within those 300 ms reaches the program in the same read as the Esc, exactly as Alt with
// that key would, and is taken as the Alt combination.
TEST(TerminalGnuScreen, EscThenAKeyHalfASecondLaterIsEscThenTheKey) {
  if (!have("tmux") || !have("screen")) GTEST_SKIP() << "tmux or GNU screen is not installed";
  RecordedPane probe_dir("true");  // a private directory for screen's sockets
  const std::string screendir = probe_dir.dir() + "/screens";
  mkdir(screendir.c_str(), 0700);
  RecordedPane pane("env SCREENDIR=" + screendir + " screen -c /dev/null " +
                    PANELITE_TERMINAL_PROBE);
  ASSERT_TRUE(pane.wait_for_text("Panelite terminal probe")) << pane.capture();
  pane.keys("Escape");
  EXPECT_TRUE(pane.wait_for_text("key 011B")) << pane.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  pane.keys("a");
  EXPECT_TRUE(pane.wait_for_text("key 1E61")) << "a, not Alt-A\n" << pane.capture();
  pane.keys("q");
  EXPECT_TRUE(pane.wait_for_text("[screen is terminating]") || pane.wait_for_text("exit="))
      << pane.capture();
}

}  // namespace
}  // namespace panelite
