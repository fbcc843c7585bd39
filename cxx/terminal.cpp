// A program's run in the terminal: the start-up and the restoring that every main() needs, in
// the reverse order of the start.
#include <cstdio>
#include <string>

#include "cxx/cxx.h"
#include "input/input.h"
#include "platform/platform.h"
#include "video/video.h"

namespace panelite {

namespace {

// Undoes the start-up when it goes, so an exception from the program restores too. The screen
// is set up before it starts.
struct TerminalRun {
  TerminalRun() {
    mouse_init();
    mouse_show();
  }
  ~TerminalRun() {
    mouse_shutdown();
    video_restore();
    terminal_stop();
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;
};

}  // namespace

int run_in_terminal(const std::function<void()>& program, int cols, int rows) {
  std::string error;
  if (!terminal_start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!start_screen(cols, rows, &error)) {
    terminal_stop();
    std::fprintf(stderr, "Panelite: %s.\n", error.c_str());
    return 1;
  }
  TerminalRun run;
  if (program) program();
  return 0;
}

}  // namespace panelite
