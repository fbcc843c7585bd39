// panelite-demo: the demonstration program in this terminal, on a machine as fast as a PC of
// its time. It takes no arguments.
#include <cstdio>
#include <string>

#include "demo/demo.h"

int main() {
  std::string error;
  if (!panelite::terminal_start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  panelite::machine_set_speed(panelite::DEMO_MACHINE_SPEED);
  const int status = panelite::demo_main();
  panelite::terminal_stop();
  return status;
}
