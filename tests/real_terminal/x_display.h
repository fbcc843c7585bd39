// What the tests that look at real windows need: a child process owned by the test, and an X
// server of the test's own (Xvfb on a free display number) whose pixels can be read.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pixel/pixel.h"

// Last: Xlib's macros (None, Bool, Status) would rename words of headers included after it.
#include <X11/Xlib.h>

namespace panelite::xtest {

using Clock = std::chrono::steady_clock;
constexpr auto DEADLINE = std::chrono::seconds(120);  // generous: the machine may be loaded

// Whether `program` is an executable file in a folder of PATH.
bool on_path(const char* program);

// A folder of the test's own under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Waits for the file `f` to exist; false when it does not within `limit`.
bool wait_for_file(const std::filesystem::path& f, std::chrono::seconds limit = DEADLINE);

// A child process, killed (by its id) if still running when the owner goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }
  // Runs argv with DISPLAY set (when not empty) and `env` ("NAME=value") added; standard input
  // is /dev/null; `keep_fd` stays open in the child.
  void start(const std::vector<std::string>& argv, const std::string& display, int keep_fd = -1,
             const std::vector<std::string>& env = {});
  // Waits for the child's end; false when it has not ended by the deadline.
  bool wait(int* status, std::chrono::seconds limit = DEADLINE);
  // Ends the child: SIGTERM, then SIGKILL if it has not gone within 10 seconds.
  void stop();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// An X server's picture: 0xRRGGBB pixels, row by row, as the pixel renderer's images are.
using Screenshot = PixelImage;
inline bool same(const Screenshot& a, const Screenshot& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// An X server of the test's own.
class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay();
  // Starts Xvfb with one screen of `size` ("1600x1000x24"); false with *error when it fails.
  bool start(std::string* error, const std::string& size = "1600x1000x24");
  const std::string& name() const { return name_; }
  Display* x() const { return x_; }
  // What the window (the root window when 0) shows, from the X server; false when it cannot
  // be read (not mapped, gone).
  bool grab(Window w, Screenshot& image) const;
  // The top-level window named `title`, or 0.
  Window find(const std::string& title) const;
  // Closes the window as a window manager's close button does.
  void close_window(Window w) const;
  // Grabs the root window until two grabs `gap` apart are the same (what is on the way has
  // been drawn), up to `limit`; false when it never settles.
  bool grab_settled(Screenshot& image,
                    std::chrono::milliseconds gap = std::chrono::milliseconds(300),
                    std::chrono::seconds limit = std::chrono::seconds(30)) const;
  // The largest window shown at the top level (with no window manager, a terminal's own),
  // waiting up to `limit` for one; 0 when none appears.
  Window top_window(std::chrono::seconds limit = DEADLINE) const;
  // Runs xdotool on this display with `args` (keys and pointer moves go to the window that has
  // the focus, through the X server's test extension, as a user's would); false when it fails
  // or does not end within the deadline.
  bool xdotool(const std::vector<std::string>& args) const;

 private:
  Child server_;
  std::string name_;
  Display* x_ = nullptr;
};

}  // namespace panelite::xtest
