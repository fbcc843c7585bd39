// The greeter as a shared library: Panelite's static library is linked into it.
#include <string>

#include "greeter.h"

// Runs the greeter on a headless PC of its own, typing `key`; returns what greet() returns.
int greeter_plugin_run(char key) {
  panelite::HeadlessPC pc;
  pc.type(std::string(1, key));
  panelite::video_init(80, 25);
  panelite::Window w;
  const int got = greet(w);
  panelite::window_remove(w);
  panelite::library_reset_state();
  return got;
}
