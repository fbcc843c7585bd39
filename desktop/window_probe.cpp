// The demonstration in a window, telling what it shows: every frame the window shows goes to
// the file named by the argument (see desktop/probe_frames.h).
#include <cstdio>

#include "demo/demo.h"
#include "desktop/probe_frames.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_probe FRAME-FILE\n");
    return 2;
  }
  panelite::probe_write_frames(argv[1]);
  return panelite::desktop_run([] {
    panelite::machine_set_speed(panelite::DEMO_MACHINE_SPEED);  // as panelite-demo-window
    return panelite::demo_main();
  });
}
