// The fixture of the controls' tests: a program's screen and mouse on the headless PC, one
// dialog, and the cells of its interior.
#pragma once

#include <string>

#include "controls/controls.h"
#include "tests/tests.h"

namespace panelite::testsupport {

class DialogTest : public ProgramPcTest {
 protected:
  void TearDown() override {
    dialog_destroy(d);
    ProgramPcTest::TearDown();
  }

  // Creates the dialog: width x height cells, centred on the 80 x 25 screen.
  void create(int width = 40, int height = 12, const char* title = " Test ") {
    ASSERT_EQ(dialog_create(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height),
                            title, d),
              0);
  }
  // The screen cell of interior cell (x, y).
  int sx(int x) const { return d.window.rect.x1 + 1 + x; }
  int sy(int y) const { return d.window.rect.y1 + 1 + y; }
  // `n` cells of interior row y from column x, as the screen shows them (CP437).
  std::string shown(int x, int y, int n) const {
    return const_cast<DialogTest*>(this)->machine().row_text(sy(y), sx(x), n);
  }
  std::uint8_t attr(int x, int y) const {
    return const_cast<DialogTest*>(this)->machine().attr_at(sx(x), sy(y));
  }
  // Queues a click (press and release) on interior cell (x, y).
  HeadlessPC& click_at(int x, int y) { return machine().mouse_move(sx(x), sy(y)).click(); }
  // Runs a step on an open dialog with the script queued so far.
  DialogEvent step() { return dialog_step(d); }

  Dialog d{};
};

}  // namespace panelite::testsupport
