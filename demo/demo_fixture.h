// A test of one demonstration on the headless PC, started as the program starts it: the screen,
// the mouse and main_window shown. Prompts are answered through the script.
#pragma once

#include <string>

#include "demo/demo.h"
#include "demo/texts.h"
#include "tests/tests.h"

namespace panelite::testsupport {

class DemoTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    demo_reset_state();
    ASSERT_TRUE(demo_start());
  }
  void TearDown() override {
    demo_finish();
    PcTest::TearDown();
  }

  // Holds the script until the prompt shows on main_window's row 21 (screen row 24), then
  // answers it with Enter.
  void answer_prompt() { machine().until_text(24, prompt_text).key("Enter"); }

  // True when the program has played the whole script. A key step ends at the idle point after
  // the program took the key, so one more poll lets a final key step end.
  bool script_finished() {
    key_poll();
    return machine().script_done();
  }

  // What every demonstration leaves behind: main_window alone in the stack, the save stack
  // empty, no idle hook, the pointer hidden as mouse_init left it.
  void expect_left_as_found() {
    EXPECT_EQ(window_bottom, &main_window);
    EXPECT_EQ(window_top, &main_window);
    EXPECT_EQ(window_count, 1);
    EXPECT_EQ(main_window.next, nullptr);
    EXPECT_EQ(state_depth, 0);
    EXPECT_EQ(idle_hook, nullptr);
    EXPECT_EQ(mouse_device_visibility(), -1);
  }
};

}  // namespace panelite::testsupport
