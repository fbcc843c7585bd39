// The mouse driver: reset, the visibility counter, position and ranges, press and release
// counting, motion counters and the ratio; and a machine without a driver.
#include <gtest/gtest.h>

#include <string>

#include "platform/devices.h"
#include "platform/test_calls.h"

namespace panelite {
namespace {

using testsupport::call;
using testsupport::call_ax;
using testsupport::same_regs;

class MouseDriver : public ::testing::Test {
 protected:
  HeadlessPC pc;
  void SetUp() override { call_ax(0x33, 0x0000); }

  static Regs press_query(std::uint16_t button) { return call_ax(0x33, 0x0005, button); }
  static Regs release_query(std::uint16_t button) { return call_ax(0x33, 0x0006, button); }
  static void position(std::int16_t* x, std::int16_t* y) {
    const Regs r = call_ax(0x33, 0x0003);
    *x = static_cast<std::int16_t>(r.cx);
    *y = static_cast<std::int16_t>(r.dx);
  }
};

TEST(MouseDriverReset, AnswersPerScreenAndButtonCount) {
  struct Row {
    const char* name;
    std::uint8_t mode, start_rows, buttons;
    int x, y, x_max, y_max;
  };
  const Row rows[] = {
      {"80 x 25, two buttons", 3, 25, 2, 320, 100, 639, 199},
      {"80 x 50, three buttons", 3, 50, 3, 320, 200, 639, 399},
      {"40 x 25", 1, 25, 2, 160, 100, 319, 199},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PcConfig c;
    c.start_mode = r.mode;
    c.start_rows = r.start_rows;
    c.mouse_buttons = r.buttons;
    HeadlessPC pc(c);
    call_ax(0x33, 0x0001);  // shown, then reset hides again
    const Regs reset = call_ax(0x33, 0x0000);
    EXPECT_EQ(reset.ax, 0xFFFF);
    EXPECT_EQ(reset.bx, r.buttons);
    EXPECT_EQ(mouse_device_visibility(), -1);
    int x = 0, y = 0;
    mouse_device_position(&x, &y);
    EXPECT_EQ(x, r.x) << "centred";
    EXPECT_EQ(y, r.y);
    mouse_device_move(5000, 5000);
    mouse_device_position(&x, &y);
    EXPECT_EQ(x, r.x_max) << "ranges cover the whole screen";
    EXPECT_EQ(y, r.y_max);
    mouse_device_move(-5, -5);
    mouse_device_position(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
}

TEST(MouseDriverReset, ClearsCountsAndMotion) {
  HeadlessPC pc;
  mouse_device_button(0, true);
  mouse_device_button(0, false);
  mouse_device_move(100, 100);
  call_ax(0x33, 0x0000);
  EXPECT_EQ(call_ax(0x33, 0x0005, 0).bx, 0);
  EXPECT_EQ(call_ax(0x33, 0x0006, 0).bx, 0);
  const Regs motion = call_ax(0x33, 0x000B);
  EXPECT_EQ(motion.cx, 0);
  EXPECT_EQ(motion.dx, 0);
}

TEST(NoMouseDriver, EveryFunctionLeavesTheRegisters) {
  PcConfig c;
  c.mouse_driver = false;
  HeadlessPC pc(c);
  for (std::uint16_t f :
       {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F}) {
    SCOPED_TRACE(f);
    const Regs in = {f, 0, 0x1234, 0x2345, 0, 0, 0, 0};
    EXPECT_TRUE(same_regs(call(0x33, in), in));
  }
  EXPECT_EQ(call_ax(0x33, 0x0000).ax, 0) << "so a reset answers 0: no driver";
  EXPECT_FALSE(mouse_device_installed());
  EXPECT_EQ(mouse_device_visibility(), -1);
}

TEST_F(MouseDriver, VisibilityCounterShowsOnlyAtZero) {
  struct Step {
    std::uint16_t function;
    int counter;
  };
  const Step steps[] = {
      {0x01, 0},  {0x01, 0},               // show stops at 0
      {0x02, -1}, {0x02, -2},              // hides nest
      {0x01, -1}, {0x01, 0},  {0x00, -1},  // reset hides
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    call_ax(0x33, s.function);
    EXPECT_EQ(mouse_device_visibility(), s.counter);
  }
}

TEST_F(MouseDriver, PositionStaysInsideRanges) {
  struct Row {
    const char* name;
    std::uint16_t function, cx, dx;  // a call before the position is set
    std::int16_t set_x, set_y;
    std::int16_t x, y;
  };
  const Row rows[] = {
      {"inside", 0x0007, 0, 639, 80, 40, 80, 40},
      {"left of the range", 0x0007, 16, 600, 8, 40, 16, 40},
      {"range given backwards is swapped", 0x0007, 600, 16, 620, 40, 600, 40},
      {"vertical range", 0x0008, 8, 392, 0, 500, 0, 392},
      {"negative cells as 16-bit patterns", 0x0007, 0, 639, -8, -8, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    call_ax(0x33, 0x0000);
    call_ax(0x33, r.function, 0, r.cx, r.dx);
    call_ax(0x33, 0x0004, 0, static_cast<std::uint16_t>(r.set_x),
            static_cast<std::uint16_t>(r.set_y));
    std::int16_t x = 0, y = 0;
    position(&x, &y);
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
  }
}

TEST_F(MouseDriver, NewRangeMovesThePointerIntoIt) {
  call_ax(0x33, 0x0004, 0, 600, 150);
  call_ax(0x33, 0x0007, 0, 0, 320);
  call_ax(0x33, 0x0008, 0, 160, 100);  // backwards: 100..160
  std::int16_t x = 0, y = 0;
  position(&x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 150);
}

TEST_F(MouseDriver, StatusGivesButtonsDownAndPosition) {
  mouse_device_move(13, 23);
  mouse_device_button(1, true);
  const Regs r = call_ax(0x33, 0x0003);
  EXPECT_EQ(r.bx, 0x0002);
  EXPECT_EQ(r.cx, 13);
  EXPECT_EQ(r.dx, 23);
  mouse_device_button(1, false);
  EXPECT_EQ(call_ax(0x33, 0x0003).bx, 0);
}

TEST_F(MouseDriver, TheWheelIsReportedOnlyToAProgramThatAskedForIt) {
  mouse_device_wheel(2);
  EXPECT_EQ(call_ax(0x33, 0x0003).bx, 0) << "not asked for: BH stays 0";
  const Regs check = call_ax(0x33, 0x0011);
  EXPECT_EQ(check.ax, 0x574D);
  EXPECT_EQ(check.cx & 1, 1) << "a wheel";
  EXPECT_EQ(call_ax(0x33, 0x0003).bx, 0) << "turns before the check are not counted";
  mouse_device_button(0, true);
  mouse_device_wheel(3);
  EXPECT_EQ(call_ax(0x33, 0x0003).bx, 0x0301) << "BH the turns, BL the buttons";
  EXPECT_EQ(call_ax(0x33, 0x0003).bx, 0x0001) << "counted afresh from each report";
  mouse_device_wheel(-200);  // more than a byte holds: the rest comes with the next report
  EXPECT_EQ(call_ax(0x33, 0x0003).bx, 0x8001);
  EXPECT_EQ(call_ax(0x33, 0x0003).bx, 0xB801);  // -72
  call_ax(0x33, 0x0000);                        // a reset stops the reports
  mouse_device_wheel(1);
  EXPECT_EQ(call_ax(0x33, 0x0003).bx >> 8, 0);
}

TEST_F(MouseDriver, PressAndReleaseCountsResetByTheirQuery) {
  mouse_device_move(80, 40);
  mouse_device_button(0, true);
  mouse_device_button(0, true);  // already down: not a second press
  mouse_device_move(160, 48);
  mouse_device_button(0, false);
  mouse_device_button(0, true);
  mouse_device_move(200, 56);

  Regs p = press_query(0);
  EXPECT_EQ(p.ax, 0x0001) << "left button down now";
  EXPECT_EQ(p.bx, 2);
  EXPECT_EQ(p.cx, 160) << "where the last press happened";
  EXPECT_EQ(p.dx, 48);
  EXPECT_EQ(press_query(0).bx, 0) << "the query reset the count";

  Regs rel = release_query(0);
  EXPECT_EQ(rel.bx, 1);
  EXPECT_EQ(rel.cx, 160);
  EXPECT_EQ(release_query(0).bx, 0);
  EXPECT_EQ(release_query(1).bx, 0) << "counted per button";
}

TEST_F(MouseDriver, UnknownButtonNumbersAnswerNothingCounted) {
  mouse_device_move(24, 32);
  mouse_device_button(0, true);
  for (std::uint16_t button : {3, 0x00FF, 0xFFFF}) {
    SCOPED_TRACE(button);
    const Regs p = press_query(button);
    EXPECT_EQ(p.bx, 0);
    EXPECT_EQ(p.cx, 24) << "the current position";
    EXPECT_EQ(p.dx, 32);
    EXPECT_EQ(release_query(button).bx, 0);
  }
  EXPECT_EQ(press_query(0).bx, 1) << "button 0's count untouched";
}

TEST_F(MouseDriver, ButtonsTheMouseLacksAreIgnored) {
  mouse_device_button(2, true);  // a two-button mouse has no middle button
  mouse_device_button(-1, true);
  mouse_device_button(7, true);
  EXPECT_EQ(call_ax(0x33, 0x0003).bx, 0);
  EXPECT_EQ(press_query(2).bx, 0);
}

TEST_F(MouseDriver, MotionCountersFollowTheRatioAndResetOnQuery) {
  mouse_device_move(320 + 16, 100 + 8);  // default ratio: 8 across, 16 down per 8 units
  Regs m = call_ax(0x33, 0x000B);
  EXPECT_EQ(m.cx, 16);
  EXPECT_EQ(m.dx, 16);
  EXPECT_EQ(call_ax(0x33, 0x000B).cx, 0);

  call_ax(0x33, 0x000F, 0, 4, 8);
  mouse_device_move(336 - 16, 108 - 8);
  m = call_ax(0x33, 0x000B);
  EXPECT_EQ(static_cast<std::int16_t>(m.cx), -8);
  EXPECT_EQ(static_cast<std::int16_t>(m.dx), -8);

  mouse_device_move(5000, 108);  // the hand moves on though the pointer stops at the edge
  EXPECT_EQ(call_ax(0x33, 0x000B).cx, (5000 - 320) * 4 / 8);
}

TEST_F(MouseDriver, TextCursorAndLightPenAreStored) {
  call_ax(0x33, 0x000A, 1, 6, 7);
  call_ax(0x33, 0x000E);
  const MouseDevice& m = pc_devices().mouse;
  EXPECT_EQ(m.text_cursor_type, 1);
  EXPECT_EQ(m.text_cursor_a, 6);
  EXPECT_EQ(m.text_cursor_b, 7);
  EXPECT_FALSE(m.light_pen);
  call_ax(0x33, 0x000D);
  EXPECT_TRUE(m.light_pen);
}

TEST_F(MouseDriver, QueriesAreIdlePoints) {
  pc.set_polls_per_tick(1);
  for (std::uint16_t f : {0x03, 0x05, 0x06}) {
    SCOPED_TRACE(f);
    const std::int32_t before = pc.ticks();
    call_ax(0x33, f);
    EXPECT_EQ(pc.ticks(), before + 1);
  }
  const std::int32_t before = pc.ticks();
  call_ax(0x33, 0x0001);
  call_ax(0x33, 0x0004);
  EXPECT_EQ(pc.ticks(), before) << "other functions are not";
}

}  // namespace
}  // namespace panelite
