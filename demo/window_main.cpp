// panelite-demo-window: the demonstration program in a window of the desktop, on a machine as
// fast as a PC of its time (as panelite-demo in the terminal). It takes no arguments;
// PANELITE_WINDOW_SCALE (1..16) sets the window's scale.
#include "demo/demo.h"
#include "desktop/desktop.h"

int main() {
  return panelite::desktop_run([] {
    panelite::machine_set_speed(panelite::DEMO_MACHINE_SPEED);  // the start set full speed
    return panelite::demo_main();
  });
}
