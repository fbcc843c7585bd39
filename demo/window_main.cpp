// panelite-demo-window: the demonstration program in a window of the desktop. It takes no
// arguments; PANELITE_WINDOW_SCALE (1..16) sets the window's scale.
#include "demo/demo.h"
#include "desktop/desktop.h"

int main() { return panelite::desktop_run(panelite::demo_main); }
