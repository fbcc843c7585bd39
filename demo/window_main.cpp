// panelite-demo-window: the demonstration program in a window of the desktop. It takes no
// arguments; PANELITE_WINDOW_SCALE (1..16) sets the window's scale.
#include <cstdio>
#include <string>

#include "demo/demo.h"
#include "desktop/desktop.h"

int main() {
  std::string error;
  if (!panelite::desktop_start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const int status = panelite::demo_main();
  panelite::desktop_stop();
  return status;
}
