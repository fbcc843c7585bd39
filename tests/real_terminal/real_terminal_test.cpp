// What real terminals show after the renderer's frames: every saving the renderer makes (erase,
// repeat, scroll regions, line insertion, the pen's colours kept) must leave the terminal
// showing what a plain repaint of the same picture shows, in the terminal emulators people use
// and in the multiplexers between them and the program.
//
// The stream player (player.cpp) runs in the terminal with the terminal's own TERM, plays
// seeded random frames, and waits; the test takes what the terminal shows; the player then
// repaints the same picture cell by cell with no saving, and the test takes it again. The two
// must be identical, pixel for pixel (each terminal on an X server of its own; tmux and GNU
// screen in xterm). tmux runs on a socket in the test's folder (TMUX_TMPDIR), with no
// configuration but the test's.
//
// Each X terminal is shown the frames in a UTF-8 locale and in an 8-bit one (LC_ALL=C), where
// lines and blocks come from the terminal's line-drawing set.
//
// A terminal that is not installed is skipped with a message; scripts/setup installs xterm,
// rxvt-unicode, st, kitty, alacritty and mlterm (kitty and alacritty draw with OpenGL, here
// Mesa's software renderer).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pixel/pixel.h"
#include "tests/real_terminal/x_display.h"
#include "tests/tmux_pane.h"

#ifndef PANELITE_STREAM_PLAYER
#error "PANELITE_STREAM_PLAYER names the stream player program"
#endif

namespace panelite {
namespace {

namespace fs = std::filesystem;
using xtest::Screenshot;

using xtest::TempDir;
using xtest::wait_for_file;

void touch(const fs::path& f) { std::ofstream(f) << "1\n"; }

// The seeds the player is run with: each gives a different run of frames.
constexpr unsigned SEEDS[] = {1, 20240607};

// st draws each glyph from its font, and a glyph wider than its cell reaches into the next one,
// so the order in which cells are drawn shows in the last column of pixels; it runs here with a
// font size whose glyphs fit their cells and without antialiasing, so that only what the bytes
// make the terminal hold can differ.
//
// A multiplexer runs in xterm (told it is xterm-256color, so that the multiplexer passes 256
// colours on): what the user sees is what the multiplexer makes xterm show. Its own capture of
// the pane (tmux capture-pane -e) cannot stand in for that: it leaves out erased cells at the end
// of a row, whatever their colour.
struct XTerminal {
  const char* name;     // for the test's name and the pictures' file names
  const char* program;  // what must be installed
  const char* package;  // Debian's package of it, for the skip message
  // The command line before the player's; in `wrap`, when it is not empty, PLAYER stands for
  // the player's command line and the whole is the last argument.
  std::vector<std::string> argv;
  std::string wrap = "";
  // Columns of pixels at the window's left edge, outside the cells, left out of the comparison:
  // mlterm draws the antialiased edge of a glyph in column 0 into its 2-pixel margin and keeps
  // it there until the margin is redrawn, so what shows there depends on the order cells were
  // drawn in, not on what the terminal holds.
  int left_margin = 0;
  // How many levels a channel of a pixel may differ by: mlterm blends the antialiased ends of
  // an underline it draws for a run of cells at once a few levels unlike the same underline
  // drawn cell by cell, where two cells meet. A wrong cell (another glyph, colour or effect)
  // differs by far more.
  int slack = 0;
};

// Whether the two pictures are the same but for `slack` levels in any channel of a pixel.
bool alike(const Screenshot& a, const Screenshot& b, int slack) {
  if (slack == 0) return xtest::same(a, b);
  if (a.width != b.width || a.height != b.height) return false;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int pa = static_cast<int>((a.pixels[i] >> shift) & 0xFF);
      const int pb = static_cast<int>((b.pixels[i] >> shift) & 0xFF);
      if (std::abs(pa - pb) > slack) return false;
    }
  }
  return true;
}

// The picture with its first `columns` columns of pixels blanked.
void leave_out_left(Screenshot& shot, int columns) {
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < columns && x < shot.width; ++x) {
      shot.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) +
                  static_cast<std::size_t>(x)] = 0;
    }
  }
}

void PrintTo(const XTerminal& t, std::ostream* os) { *os << t.name; }

class InXTerminal : public ::testing::TestWithParam<XTerminal> {};

// Where the two pictures differ: the first differing pixel and how many do, for the message;
// both pictures are kept as PNG files in the test's working folder.
std::string difference(const Screenshot& a, const Screenshot& b, const std::string& stem) {
  if (a.width != b.width || a.height != b.height) return "the screens differ in size";
  std::size_t count = 0, first = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i] != b.pixels[i] && count++ == 0) first = i;
  }
  std::string message = std::to_string(count) + " pixels differ, the first at x " +
                        std::to_string(first % static_cast<std::size_t>(a.width)) + ", y " +
                        std::to_string(first / static_cast<std::size_t>(a.width));
  std::string error;
  for (const auto& [shot, suffix] : {std::pair{&a, "optimised"}, std::pair{&b, "plain"}}) {
    const std::string path = stem + "-" + suffix + ".png";
    if (pixel_png_write(*shot, path, &error)) message += "; " + path;
  }
  return message;
}

TEST_P(InXTerminal, OptimisedFramesShowAsAPlainRepaint) {
  const XTerminal& t = GetParam();
  if (!xtest::on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
  for (const char* program : {t.argv[0].c_str(), t.program}) {
    if (!xtest::on_path(program))
      GTEST_SKIP() << program << " is not installed (package " << t.package << ")";
  }
  xtest::VirtualDisplay display;
  std::string error;
  ASSERT_TRUE(display.start(&error, "1024x768x24")) << error;
  for (unsigned seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    const std::string folder = dir.path().string();
    std::vector<std::string> argv = t.argv;
    if (t.wrap.empty()) {
      argv.insert(argv.end(), {PANELITE_STREAM_PLAYER, folder, std::to_string(seed)});
    } else {
      std::string command = t.wrap;
      command.replace(command.find("PLAYER"), 6,
                      std::string(PANELITE_STREAM_PLAYER) + " " +
                          testsupport::shell_quoted(folder) + " " + std::to_string(seed));
      argv.push_back(command);
    }
    for (std::string& a : argv) {
      if (const std::size_t at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, folder);
    }
    std::ofstream(dir.path() / "tmux.conf") << "set -g status off\nset -g escape-time 0\n";
    xtest::Child terminal;
    // A home of its own: no user configuration; Mesa's software renderer for the OpenGL ones.
    terminal.start(argv, display.name(), -1,
                   {"HOME=" + folder, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "LIBGL_ALWAYS_SOFTWARE=1",
                    "XDG_CONFIG_HOME=" + folder, "TMUX_TMPDIR=" + folder});
    ASSERT_TRUE(wait_for_file(dir.path() / "shown-optimised"))
        << t.name << " did not start the player";
    Screenshot optimised, plain;
    ASSERT_TRUE(display.grab_settled(optimised)) << "the screen never settled";
    touch(dir.path() / "go");
    ASSERT_TRUE(wait_for_file(dir.path() / "shown-plain"));
    ASSERT_TRUE(display.grab_settled(plain)) << "the screen never settled";
    touch(dir.path() / "end");
    leave_out_left(optimised, t.left_margin);
    leave_out_left(plain, t.left_margin);
    const std::string stem =
        (fs::current_path() / ("realterm-" + std::string(t.name) + "-" + std::to_string(seed)))
            .string();
    EXPECT_TRUE(alike(optimised, plain, t.slack)) << difference(optimised, plain, stem);
    int status = 0;
    if (!terminal.wait(&status, std::chrono::seconds(30))) terminal.stop();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, InXTerminal,
    ::testing::Values(
        XTerminal{"xterm", "xterm", "xterm", {"xterm", "-geometry", "80x25", "-e"}},
        XTerminal{"urxvt", "urxvt", "rxvt-unicode", {"urxvt", "-geometry", "80x25", "-e"}},
        XTerminal{
            "st",
            "st",
            "stterm",
            {"st", "-g", "80x25", "-f", "DejaVu Sans Mono:pixelsize=15:antialias=false", "-e"}},
        XTerminal{"kitty",
                  "kitty",
                  "kitty",
                  {"kitty", "--config", "NONE", "-o", "initial_window_width=80c", "-o",
                   "initial_window_height=25c", "-o", "remember_window_size=no"}},
        XTerminal{"alacritty",
                  "alacritty",
                  "alacritty",
                  {"alacritty", "-o", "window.dimensions.columns=80", "-o",
                   "window.dimensions.lines=25", "-e"}},
        XTerminal{"mlterm",
                  "mlterm",
                  "mlterm",
                  {"mlterm", "-g", "80x25", "--sbmod=none", "-e"},
                  "",
                  2,
                  8},
        // A picture smaller than the terminal, inside a margin: rows scrolled move the margin
        // too (SGR 49 before, so that it stays blank in the default colours).
        XTerminal{"xterm_margin",
                  "xterm",
                  "xterm",
                  {"xterm", "-geometry", "80x25", "-e", "sh", "-c"},
                  "exec PLAYER margin"},
        XTerminal{"kitty_margin",
                  "kitty",
                  "kitty",
                  {"kitty", "--config", "NONE", "-o", "initial_window_width=80c", "-o",
                   "initial_window_height=25c", "-o", "remember_window_size=no", "sh", "-c"},
                  "exec PLAYER margin"},
        // In an 8-bit locale (LC_ALL=C): lines and blocks from the terminal's line-drawing set.
        XTerminal{"xterm_8bit",
                  "xterm",
                  "xterm",
                  {"xterm", "-geometry", "80x25", "-e", "sh", "-c"},
                  "LC_ALL=C exec PLAYER"},
        XTerminal{"urxvt_8bit",
                  "urxvt",
                  "rxvt-unicode",
                  {"urxvt", "-geometry", "80x25", "-e", "sh", "-c"},
                  "LC_ALL=C exec PLAYER"},
        XTerminal{"st_8bit",
                  "st",
                  "stterm",
                  {"st", "-g", "80x25", "-f", "DejaVu Sans Mono:pixelsize=15:antialias=false", "-e",
                   "sh", "-c"},
                  "LC_ALL=C exec PLAYER"},
        XTerminal{"kitty_8bit",
                  "kitty",
                  "kitty",
                  {"kitty", "--config", "NONE", "-o", "initial_window_width=80c", "-o",
                   "initial_window_height=25c", "-o", "remember_window_size=no", "sh", "-c"},
                  "LC_ALL=C exec PLAYER"},
        XTerminal{"alacritty_8bit",
                  "alacritty",
                  "alacritty",
                  {"alacritty", "-o", "window.dimensions.columns=80", "-o",
                   "window.dimensions.lines=25", "-e", "sh", "-c"},
                  "LC_ALL=C exec PLAYER"},
        XTerminal{"mlterm_8bit",
                  "mlterm",
                  "mlterm",
                  {"mlterm", "-g", "80x25", "--sbmod=none", "-e", "sh", "-c"},
                  "LC_ALL=C exec PLAYER",
                  2,
                  8},
        // tmux as it is commonly set up: announcing xterm-256color, and its own tmux-256color;
        // and with xterm-256color in an 8-bit locale, lines from the line-drawing set.
        XTerminal{"tmux_xterm_256color",
                  "tmux",
                  "tmux",
                  {"xterm", "-geometry", "80x25", "-tn", "xterm-256color", "-e", "tmux", "-f",
                   "{dir}/tmux.conf", "new-session"},
                  "TERM=xterm-256color PLAYER"},
        XTerminal{"tmux_256color",
                  "tmux",
                  "tmux",
                  {"xterm", "-geometry", "80x25", "-tn", "xterm-256color", "-e", "tmux", "-f",
                   "{dir}/tmux.conf", "new-session"},
                  "TERM=tmux-256color PLAYER"},
        XTerminal{"tmux_xterm_256color_8bit",
                  "tmux",
                  "tmux",
                  {"xterm", "-geometry", "80x25", "-tn", "xterm-256color", "-e", "tmux", "-f",
                   "{dir}/tmux.conf", "new-session"},
                  "LC_ALL=C TERM=xterm-256color PLAYER"},
        XTerminal{"screen",
                  "screen",
                  "screen",
                  {"xterm", "-geometry", "80x25", "-tn", "xterm-256color", "-e", "screen", "-q",
                   "-c", "/dev/null"}},
        XTerminal{"screen_8bit",
                  "screen",
                  "screen",
                  {"xterm", "-geometry", "80x25", "-tn", "xterm-256color", "-e", "screen", "-q",
                   "-c", "/dev/null", "sh", "-c"},
                  "LC_ALL=C exec PLAYER"}),
    [](const ::testing::TestParamInfo<XTerminal>& info) { return std::string(info.param.name); });

#ifdef PANELITE_DEMO_PROGRAM
// The demonstration walked in tmux in xterm, once with TERM=xterm-256color (which many tmux
// set-ups announce) and once with tmux-256color: at every prompt up to the
// data-entry form the two look the same, pixel for pixel. The first announces REP, erasing in
// the pen's colours and more; tmux must show each as the second shows what it is sent instead.
std::vector<Screenshot> demo_walk(const std::string& term, std::string* error) {
  std::vector<Screenshot> stops;
  xtest::VirtualDisplay display;
  if (!display.start(error, "1024x768x24")) return stops;
  TempDir dir;
  testsupport::TmuxPane tmux("");  // the demonstration is told its TERM
  xtest::Child terminal;
  // Blinking text shows as bold, so that a screen at a prompt stands still.
  std::vector<std::string> argv = {
      "xterm", "-geometry", "80x25", "-tn", "xterm-256color", "-xrm", "XTerm*showBlinkAsBold: true",
      "-e"};
  const std::string demo = "env -u COLORTERM TERM=" + term + " " + PANELITE_DEMO_PROGRAM;
  for (std::string& a : tmux.client(demo)) argv.push_back(std::move(a));
  terminal.start(argv, display.name(), -1,
                 {"HOME=" + dir.path().string(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  const auto pane = [&](const char* flags) { return tmux.capture(flags); };
  // Waits until the pane shows `text` on a screen other than the last stop's, then takes the
  // settled picture and answers with Enter.
  std::string last;
  const auto stop_at = [&](const char* text) {
    const auto until = xtest::Clock::now() + xtest::DEADLINE;
    for (;;) {
      const std::string now = pane("-e");
      if (now.find(text) != std::string::npos && now != last) {
        last = now;
        break;
      }
      if (xtest::Clock::now() > until) {
        *error = std::string("the demonstration never showed \"") + text + "\" after " +
                 std::to_string(stops.size()) + " stops:\n" + pane("");
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Screenshot shot;
    if (!display.grab_settled(shot)) {
      *error = "the screen never settled";
      return false;
    }
    stops.push_back(std::move(shot));
    tmux.keys("Enter");
    return true;
  };
  // The banner goes on moving while it waits: it is passed without a picture.
  const auto until = xtest::Clock::now() + xtest::DEADLINE;
  while (pane("").find("Thank you for watching!") == std::string::npos) {
    if (xtest::Clock::now() > until) {
      *error = "the demonstration never showed its banner:\n" + pane("");
      return stops;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  tmux.keys("Enter");
  // The collage, the welcome and the features, then the colours, pop-ups, borders and
  // scrolling, each of which stops at a prompt.
  for (int i = 0; i < 20; ++i) {
    if (!stop_at("Hit any key to continue...")) return stops;
  }
  return stops;
}

TEST(DemoInTmux, EveryScreenLooksTheSameWithXtermsTermAsWithTmuxsOwn) {
  for (const char* program : {"Xvfb", "xterm", "tmux"}) {
    if (!xtest::on_path(program)) GTEST_SKIP() << program << " is not installed";
  }
  std::string error;
  const std::vector<Screenshot> xterm_term = demo_walk("xterm-256color", &error);
  ASSERT_TRUE(error.empty()) << "TERM=xterm-256color: " << error;
  const std::vector<Screenshot> tmux_term = demo_walk("tmux-256color", &error);
  ASSERT_TRUE(error.empty()) << "TERM=tmux-256color: " << error;
  ASSERT_EQ(xterm_term.size(), tmux_term.size());
  for (std::size_t i = 0; i < xterm_term.size(); ++i) {
    SCOPED_TRACE("stop " + std::to_string(i));
    const std::string stem = (fs::current_path() / ("realterm-demo-" + std::to_string(i))).string();
    EXPECT_TRUE(xtest::same(xterm_term[i], tmux_term[i]))
        << difference(xterm_term[i], tmux_term[i], stem);
  }
}
#endif

}  // namespace
}  // namespace panelite
