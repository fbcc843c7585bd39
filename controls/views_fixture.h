// The fixture of the views' tests: a program's screen and mouse on the headless PC, a pool of
// window records whose stack is checked from scratch, and events taken as a program takes
// them.
#pragma once

#include <string>

#include "controls/views.h"
#include "tests/stack_check.h"

namespace panelite::testsupport {

class ViewsTest : public StackTest {
 protected:
  void SetUp() override {
    StackTest::SetUp();
    mouse_init();
    mouse_show();
  }
  // A shown window whose interior is filled with letters that name their cells, so a cell the
  // screen shows wrongly after a move shows as a wrong letter.
  Window& lettered(int x1, int y1, int x2, int y2, char first) {
    Window& w = show(x1, y1, x2, y2);
    for (int j = 0; j < window_interior_height(w); ++j) {
      for (int i = 0; i < window_interior_width(w); ++i) {
        window_goto(static_cast<std::int16_t>(j + 1), static_cast<std::int16_t>(i + 1), w);
        window_put_char(static_cast<std::uint8_t>(first + (i + 2 * j) % 20), w);
      }
    }
    return w;
  }
  // Waits for the next event (the script queued so far plays meanwhile).
  void next_event() { event_wait(); }
  // n cells of screen row y from column x, as UTF-8.
  std::string row(int y, int x, int n) { return cp437_to_utf8(machine().row_text(y, x, n)); }
};

}  // namespace panelite::testsupport
