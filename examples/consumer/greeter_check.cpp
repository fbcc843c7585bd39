// The greeter's headless check, written as a user writes one with the testing kit and no test
// framework: run the program against a scripted key, then check what the screen shows.
// With --show-failure it also checks for a line the greeter never writes, to show the report
// a failing check prints.
#include <cstdio>
#include <string>

#include <panelite/testing/testing.h>

#include "greeter.h"

using namespace panelite;

int main(int argc, char** argv) {
  const bool show_failure = argc > 1 && std::string(argv[1]) == "--show-failure";
  int failures = 0;
  auto expect = [&](const testkit::Check& c) {
    if (!c) {
      std::fputs(c.report.c_str(), stderr);
      ++failures;
    }
  };

  testkit::Session s;
  s.start_screen(80, 25);
  s->type("y");
  Window w;
  const int got = greet(w);
  if (got != 'y') {
    std::fprintf(stderr, "greeter_check: greet() returned %d, not 'y'\n", got);
    ++failures;
  }

  // The top border carries the title, the interior the two lines, in the window's colours.
  expect(testkit::check_text(s.pc(), 20, 8, "┌"));
  expect(testkit::check_text(s.pc(), 60, 14, "┘"));
  const auto title = testkit::find_text(s.pc(), " Greeter ");
  if (!title || title->y != 8) {
    std::fprintf(stderr, "greeter_check: the title is not on the top border\n%s",
                 testkit::screen_dump(s.pc()).c_str());
    ++failures;
  }
  expect(testkit::check_text(s.pc(), 30, 10, "Press a key, please."));
  expect(testkit::check_text(s.pc(), 23, 12, "You pressed 'y'."));
  expect(testkit::check_attr(s.pc(), 23, 12, 16, window_default_attr));
  if (show_failure) expect(testkit::check_text(s.pc(), 23, 12, "You pressed 'n'."));

  window_remove(w);
  if (failures == 0) std::printf("greeter_check: ok\n");
  return failures == 0 ? 0 : 1;
}
