// Runs the greeter from the shared library it was linked into, with Panelite's static library
// inside that shared library, on a headless PC that the shared library sets up itself.
#include <cstdio>

int greeter_plugin_run(char key);

int main() {
  const int got = greeter_plugin_run('x');
  if (got != 'x') {
    std::fprintf(stderr, "plugin_check: the greeter saw %d, not 'x'\n", got);
    return 1;
  }
  std::printf("plugin_check: ok\n");
  return 0;
}
