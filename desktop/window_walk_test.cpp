// The window backend under a virtual X server (Xvfb): the demonstration walked through every
// screen with keys and the mouse injected as a user's (xdotool), and at every stop the window's
// pixels compared with the renderer's picture of the screen the program showed, scaled by the
// window's whole multiple; then the ways the program ends from the window.
//
// Each test starts an X server of its own on a free display number (-displayfd). Where Xvfb or
// xdotool is not installed the tests are skipped; scripts/setup installs both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "pixel/pixel.h"
#include "tests/real_terminal/x_display.h"

// Last: Xlib's macros (None, Bool, Status) would rename words of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace panelite {
namespace {

using xtest::Child;
using xtest::Clock;
using xtest::DEADLINE;
using xtest::on_path;
using xtest::VirtualDisplay;

// One frame the probe reported: the screen and the phases it was drawn in.
struct Frame {
  PixelScreen screen;
  PixelOptions options;
  int number = 0;

  std::string row(int y) const {
    std::string s;
    const DisplayPicture& p = screen.picture;
    for (int x = 0; x < p.cols && y >= 0 && y < p.rows; ++x) {
      s += static_cast<char>(p.cells[static_cast<std::size_t>(y * p.cols + x)] & 0xFF);
    }
    return s;
  }
  std::uint16_t cell(int x, int y) const {
    const DisplayPicture& p = screen.picture;
    if (x < 0 || y < 0 || x >= p.cols || y >= p.rows) return 0;
    return p.cells[static_cast<std::size_t>(y * p.cols + x)];
  }
  bool shows(int y, const char* text) const { return row(y).find(text) != std::string::npos; }
  bool prompt() const { return shows(24, "Hit any key to continue..."); }
};

bool read_frame(const std::string& path, Frame& f) {
  std::ifstream in(path, std::ios::binary);
  std::int32_t head[12];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  if (head[0] < 1 || head[1] < 1 || head[0] > 255 || head[1] > 255) return false;
  DisplayPicture& p = f.screen.picture;
  p.cols = head[0];
  p.rows = head[1];
  f.screen.cell_width = head[2];
  f.screen.cell_height = head[3];
  p.mono = head[4] != 0;
  p.cursor_visible = head[5] != 0;
  p.cursor_x = head[6];
  p.cursor_y = head[7];
  p.cursor_shape = static_cast<std::uint16_t>(head[8]);
  f.options.blink_shown = head[9] != 0;
  f.options.cursor_shown = head[10] != 0;
  f.number = head[11];
  p.cells.resize(static_cast<std::size_t>(p.cols * p.rows));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(p.cells.data()),
                                   static_cast<std::streamsize>(p.cells.size() * 2)));
}

// The window's pixels are the picture scaled by a whole multiple in both directions.
bool equal_scaled(const PixelImage& window, const PixelImage& picture, int* scale) {
  if (picture.width == 0 || window.width % picture.width != 0 ||
      window.height % picture.height != 0 ||
      window.width / picture.width != window.height / picture.height) {
    return false;
  }
  const int k = window.width / picture.width;
  *scale = k;
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      if (window.at(x, y) != picture.at(x / k, y / k)) return false;
    }
  }
  return true;
}

class WindowWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool not installed";
    std::string error;
    ASSERT_TRUE(display_.start(&error)) << error;
    dir_ = std::filesystem::temp_directory_path() /
           ("panelite-window-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    frames_ = (dir_ / "frame").string();
  }
  void TearDown() override {
    program_.stop();
    if (!HasFailure() && !dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void start(const std::string& program, bool probe) {
    std::vector<std::string> argv = {program};
    if (probe) argv.push_back(frames_);
    // A window of a program run before may outlive it for a moment: wait until it is gone.
    const auto until = Clock::now() + DEADLINE;
    while (display_.find("Panelite") != 0 && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    program_.start(argv, display_.name());
    PixelImage shown;
    while (((window_ = display_.find("Panelite")) == 0 || !display_.grab(window_, shown)) &&
           Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(window_ != 0 && display_.grab(window_, shown))
        << "no window named Panelite appeared";
  }

  // Runs xdotool with `args` on the test's display and waits for it.
  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    Child c;
    c.start(args, display_.name());
    int status = 0;
    ASSERT_TRUE(c.wait(&status)) << "xdotool hangs";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "xdotool " << args[1] << " failed";
  }
  void key(const std::string& name) { xdotool({"key", "--clearmodifiers", name}); }
  void type(const std::string& text) { xdotool({"type", "--delay", "30", text}); }
  // The pointer to the middle of cell (col, row) of the frame's screen, at the window's scale.
  void point_at(int col, int row) {
    const int x = (col * last_.screen.cell_width + last_.screen.cell_width / 2) * scale_;
    const int y = (row * last_.screen.cell_height + last_.screen.cell_height / 2) * scale_;
    xdotool(
        {"mousemove", "--window", std::to_string(window_), std::to_string(x), std::to_string(y)});
  }
  void click() { xdotool({"click", "1"}); }

  // Waits for a frame for which `ready` holds and which the window shows exactly as the
  // renderer draws it; on failure the last window picture and the renderer's are saved.
  Frame see(const std::string& what, const std::function<bool(const Frame&)>& ready) {
    const auto until = Clock::now() + DEADLINE;
    Frame f;
    PixelImage window, picture;
    bool seen_ready = false;
    while (Clock::now() < until) {
      if (read_frame(frames_, f) && ready(f)) {
        seen_ready = true;
        const PixelFont* font = pixel_fonts_get(fonts_, f.screen.cell_height, nullptr);
        if (font != nullptr && pixel_render(f.screen, *font, f.options, picture) &&
            display_.grab(window_, window) && equal_scaled(window, picture, &scale_)) {
          // The frame may have been followed by another one meanwhile: only a frame still the
          // latest is known to be the one the window showed.
          Frame again;
          if (read_frame(frames_, again) && again.number == f.number) {
            last_ = f;
            last_shown_ = window;
            ++screens_compared_;
            return f;
          }
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    const std::string shot = (dir_ / "window.png").string();
    const std::string drawn = (dir_ / "renderer.png").string();
    pixel_png_write(window, shot, nullptr);
    pixel_png_write(picture, drawn, nullptr);
    ADD_FAILURE() << (seen_ready ? "the window never showed the renderer's picture of "
                                 : "the program never showed ")
                  << what << " (window: " << shot << ", renderer: " << drawn << ")";
    return f;
  }

  VirtualDisplay display_;
  Child program_;
  Window window_ = 0;
  std::filesystem::path dir_;
  std::string frames_;
  PixelFonts fonts_;
  Frame last_;
  PixelImage last_shown_;  // the window's pixels when it showed last_
  int scale_ = 1;
  int screens_compared_ = 0;
};

bool box_corner_at(const Frame& f, int x, int y) { return (f.cell(x, y) & 0xFF) == 0xDA; }

// How many separate lines of a cell's foreground colour cross the window's picture of it from
// top to bottom, through the middle of the cell's glyph.
int lines_down_through(const Frame& f, const PixelImage& window, int scale, int col, int row) {
  const std::uint32_t fg = display_vga_rgb((f.cell(col, row) >> 8) & 0x0F);
  const int x = (col * f.screen.cell_width + 4) * scale;
  int lines = 0;
  bool in = false;
  for (int y = row * f.screen.cell_height * scale; y < (row + 1) * f.screen.cell_height * scale;
       ++y) {
    const bool lit = window.at(x, y) == fg;
    if (lit && !in) ++lines;
    in = lit;
  }
  return lines;
}

// A pull-down hangs from the bar: its top-left corner on row 5.
bool pull_down_open(const Frame& f) {
  for (int x = 0; x < f.screen.picture.cols; ++x) {
    if (box_corner_at(f, x, 5)) return true;
  }
  return false;
}

TEST_F(WindowWalk, EveryScreenIsTheRenderersPicture) {
  start(PANELITE_WINDOW_PROBE, true);
  const Frame banner =
      see("the banner", [](const Frame& f) { return f.shows(20, "Thank you for watching"); });
  EXPECT_EQ(scale_, 2) << "the largest whole multiple that fits 1600 by 1000";
  // The banner's frame is drawn in double lines: the window shows each of its ═ as two lines.
  int double_lines = 0;
  for (int row = 0; row < banner.screen.picture.rows; ++row) {
    for (int col = 0; col < banner.screen.picture.cols; ++col) {
      if ((banner.cell(col, row) & 0xFF) != 0xCD) continue;
      ++double_lines;
      EXPECT_EQ(lines_down_through(banner, last_shown_, scale_, col, row), 2)
          << "the double line at column " << col << ", row " << row;
    }
  }
  EXPECT_GT(double_lines, 0) << "the banner has no double line";
  point_at(5, 20);  // the pointer in the window (the keyboard follows it), away from the menus
  key("Return");    // ends the animation

  // Every prompt up to the order form, answered by key and by click in turn.
  Frame f = see("the still collage", [](const Frame& fr) { return fr.prompt(); });
  const char* caption_entry = "Panelite has flexible data entry support...";
  int prompts = 0;
  while (!HasFailure() && !f.shows(1, caption_entry)) {
    if (++prompts % 2 == 0)
      key("Return");
    else
      click();
    const std::vector<std::uint16_t> before = f.screen.picture.cells;
    f = see("the screen after prompt " + std::to_string(prompts),
            [&](const Frame& fr) { return fr.prompt() && fr.screen.picture.cells != before; });
  }
  ASSERT_FALSE(HasFailure());
  EXPECT_GE(prompts, 15) << "the colours, pop-ups, borders and scrolling each stop at prompts";

  // The order form: a package typed, a name with capitals, then PgDn completes it.
  key("Return");
  see("the order form", [](const Frame& fr) {
    return fr.shows(13, "Yes, I want to order package") && fr.screen.picture.cursor_y == 13;
  });
  type("1");
  key("Return");
  f = see("the name field", [](const Frame& fr) { return fr.screen.picture.cursor_y != 13; });
  type("Robin Example");
  const int name_row = f.screen.picture.cursor_y;
  see("the name typed", [&](const Frame& fr) { return fr.shows(name_row, "Robin Example"); });
  key("Next");  // PgDn

  // The menu tree: keys first, then the pointer opens Setup and chooses by a click.
  see("the menus caption", [](const Frame& fr) {
    return fr.prompt() && fr.shows(1, "Use the arrow keys or your mouse");
  });
  key("Return");
  see("the menu bar", [](const Frame& fr) { return fr.row(4).rfind("   Files   ", 0) == 0; });
  key("Return");
  see("Files open",
      [](const Frame& fr) { return pull_down_open(fr) && !box_corner_at(fr, 11, 5); });
  key("Down");
  key("Right");
  see("Terminals open", [](const Frame& fr) { return box_corner_at(fr, 11, 5); });
  key("Escape");
  see("the pull-down closed", [](const Frame& fr) {
    return !pull_down_open(fr) && fr.row(4).rfind("   Files   ", 0) == 0;
  });
  point_at(25, 4);
  see("Setup open under the pointer", [](const Frame& fr) { return box_corner_at(fr, 22, 5); });
  point_at(26, 8);
  see("Window Color under the pointer", [](const Frame& fr) { return fr.cell(23, 8) == 0x3E20; });
  click();
  see("the last prompt",
      [](const Frame& fr) { return fr.prompt() && fr.row(4).rfind("   Files   ", 0) != 0; });
  key("Return");
  int status = 0;
  ASSERT_TRUE(program_.wait(&status)) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::printf("[ window walk ] %d screens compared pixel for pixel at scale %d\n",
              screens_compared_, scale_);
}

// The dialog example in the window, as the tmux walk drives it in a terminal: keys typed, a
// click on the box of "Open when done" and a drag of the quality bar's thumb by the pointer,
// and every screen on the way the renderer's picture. The dialog's interior starts at column
// 9, row 3.
TEST_F(WindowWalk, TheDialogExampleByKeysAndThePointer) {
  start(PANELITE_DIALOG_PROBE, true);
  see("the dialog", [](const Frame& f) { return f.shows(7, "[X] Header row"); });
  point_at(5, 22);  // the pointer in the window (the keyboard follows it), away from the dialog
  key("End");
  key("minus");  // as a key: xdotool would take "-x" typed for an option
  key("x");
  see("the file name typed", [](const Frame& f) { return f.shows(3, "report.csv-x"); });
  key("alt+j");
  see("JSON chosen", [](const Frame& f) { return f.shows(8, "(\x07) JSON"); });
  point_at(42, 8);
  click();
  see("the box checked", [](const Frame& f) { return f.shows(8, "[X] Open when done"); });
  point_at(57, 12);  // the thumb at 80%
  xdotool({"mousedown", "1"});
  point_at(50, 12);
  point_at(42, 12);  // the track's first cell
  xdotool({"mouseup", "1"});
  see("the thumb dragged to 0%", [](const Frame& f) { return f.shows(12, "\x10    0%"); });
  key("Return");
  see("the report", [](const Frame& f) {
    return f.shows(19, "Exported sheet 1 as JSON, quality 0%.") && f.shows(20, "report.csv-x");
  });
  key("Return");
  int status = 0;
  ASSERT_TRUE(program_.wait(&status)) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// The windows example in the window, as the tmux walk drives it in a terminal: the notes
// window dragged by its title a cell at a time, each cell seen with the column it left showing
// the desktop's letters again; the viewer sized smaller and larger by its corner, its text
// kept; the status line's hints clicked. Every screen on the way is the renderer's picture.
TEST_F(WindowWalk, TheWindowsExampleDraggedSizedAndItsHintsClicked) {
  const auto letter = [](int x, int y) { return static_cast<char>('a' + (x + y) % 26); };
  const auto desktop_column = [&](const Frame& f, int x, int y1, int y2) {
    for (int y = y1; y <= y2; ++y) {
      if ((f.cell(x, y) & 0xFF) != static_cast<std::uint8_t>(letter(x, y))) return false;
    }
    return true;
  };
  start(PANELITE_WINDOWS_PROBE, true);
  see("the windows", [](const Frame& f) { return f.shows(20, "1/300"); });
  point_at(12, 2);
  xdotool({"mousedown", "1"});
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    point_at(12 + k, 2);
    see("the notes window a cell on", [&](const Frame& f) {
      return box_corner_at(f, 4 + k, 2) && desktop_column(f, 3 + k, 2, 10);
    });
  }
  xdotool({"mouseup", "1"});
  point_at(75, 20);  // the viewer's corner
  xdotool({"mousedown", "1"});
  point_at(60, 14);
  see("the viewer smaller", [&](const Frame& f) {
    return (f.cell(60, 14) & 0xFF) == 0xD9 && desktop_column(f, 70, 15, 20);
  });
  point_at(78, 22);
  see("the viewer larger, its text kept", [](const Frame& f) {
    return (f.cell(78, 22) & 0xFF) == 0xD9 && f.shows(7, "Line 1:") && f.shows(21, "Line 15:");
  });
  xdotool({"mouseup", "1"});
  point_at(2, 24);  // "F1 Help"
  click();
  see("the F1 hint's key", [](const Frame& f) { return f.shows(8, "Hint pressed: F1"); });
  point_at(31, 24);  // "Alt-X Exit"
  click();
  int status = 0;
  ASSERT_TRUE(program_.wait(&status)) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Closing the window and Ctrl-C in it end the program as the break key does: by SIGINT.
TEST_F(WindowWalk, ClosingTheWindowOrCtrlCEndsTheProgram) {
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "window closed" : "Ctrl-C");
    start(PANELITE_DEMO_WINDOW_PROGRAM, false);
    if (close) {
      display_.close_window(window_);
    } else {
      xdotool({"mousemove", "--window", std::to_string(window_), "20", "20"});
      key("ctrl+c");
    }
    int status = 0;
    ASSERT_TRUE(program_.wait(&status)) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    window_ = 0;
  }
}

}  // namespace
}  // namespace panelite
