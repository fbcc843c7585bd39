// panelite-demo: the demonstration program in this terminal. It takes no arguments.
#include <cstdio>
#include <string>

#include "demo/demo.h"

int main() {
  std::string error;
  if (!panelite::terminal_start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const int status = panelite::demo_main();
  panelite::terminal_stop();
  return status;
}
