// The windows example in a window, telling what it shows: every frame the window shows goes to
// the file named by the argument (see desktop/probe_frames.h).
#define main windows_main  // the example's main() runs in a terminal; this one in a window
#include "examples/windows.cpp"
#undef main

#include "desktop/probe_frames.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: windows_probe FRAME-FILE\n");
    return 2;
  }
  panelite::probe_write_frames(argv[1]);
  return panelite::desktop_run([] {
    // The screen and the mouse as run_in_terminal() sets them up for the example's main().
    panelite::video_init(80, 25);
    panelite::mouse_init();
    panelite::mouse_show();
    windows_example();
    panelite::mouse_shutdown();
    panelite::video_restore();
    return 0;
  });
}
