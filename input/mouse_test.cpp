// The mouse driver interface: the registers each operation hands to interrupt 33h, the cell and
// pixel conversions, and the life cycle with and without a driver.
#include <functional>
#include <string>
#include <vector>

#include "tests/tests.h"

namespace panelite {
namespace {

constexpr std::uint8_t INT_MOUSE = 0x33;

class MouseTest : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    call_log_enable(true);
  }

  // The one interrupt 33h call made since the log was last cleared.
  static CallRecord only_mouse_call() {
    const auto calls = call_log_of(INT_MOUSE);
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? CallRecord{} : calls.back();
  }
};

class NoDriverTest : public MouseTest {
 protected:
  PcConfig config() const override {
    PcConfig c;
    c.mouse_driver = false;
    return c;
  }
};

TEST_F(NoDriverTest, InitFindsNoneAndLaterCallsReachNoDriver) {
  mouse_init();
  EXPECT_EQ(mouse_present, 0);
  const auto calls = call_log_of(INT_MOUSE);
  ASSERT_EQ(calls.size(), 1u) << "only the reset, no ranges";
  EXPECT_EQ(calls[0].in.ax, 0x0000);

  call_log_clear();
  mouse_show();
  mouse_hide();
  mouse_shutdown();
  EXPECT_TRUE(call_log().empty()) << "no driver call at all";
  EXPECT_EQ(mouse_present, 0);
}

TEST_F(NoDriverTest, EventCheckLooksAtTheKeyboardOnly) {
  mouse_init();
  machine().set_polls_per_tick(0);
  machine().advance_ticks(20);
  mouse_device_button(0, true);
  call_log_clear();
  EXPECT_EQ(event_check(), 0);
  EXPECT_TRUE(call_log_of(INT_MOUSE).empty());
  EXPECT_EQ(call_log_of(0x21, 0x0B).size(), 1u);
  EXPECT_EQ(event_from_mouse, 0);
}

TEST_F(MouseTest, InitResetsAndConfinesThePointerToTheScreen) {
  mouse_init();
  EXPECT_EQ(mouse_present, -1);
  const auto calls = call_log_of(INT_MOUSE);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].in.ax, 0x0000);
  EXPECT_EQ(calls[1].in.ax, 0x0007);
  EXPECT_EQ(calls[1].in.cx, 0);
  EXPECT_EQ(calls[1].in.dx, 632);
  EXPECT_EQ(calls[2].in.ax, 0x0008);
  EXPECT_EQ(calls[2].in.cx, 0);
  EXPECT_EQ(calls[2].in.dx, 192);
  EXPECT_EQ(mouse_device_visibility(), -1) << "init leaves the pointer hidden";
}

TEST_F(MouseTest, VerticalRangeCoversFiftyRows) {
  start_screen(80, 50);
  ASSERT_EQ(screen_rows, 50);
  call_log_clear();
  mouse_init();
  const auto ranges = call_log_of(INT_MOUSE);
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[2].in.ax, 0x0008);
  EXPECT_EQ(ranges[2].in.cx, 0);
  EXPECT_EQ(ranges[2].in.dx, 392);

  mouse_device_move(5000, 5000);
  MouseState m = {};
  mouse_get_status(m);
  EXPECT_EQ(m.x, 79);
  EXPECT_EQ(m.y, 49);
}

TEST_F(MouseTest, ShutdownTwiceIsOneReset) {
  mouse_init();
  call_log_clear();
  mouse_shutdown();
  mouse_shutdown();
  const auto calls = call_log_of(INT_MOUSE);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].in.ax, 0x0000);
  EXPECT_EQ(mouse_present, 0);
}

TEST_F(MouseTest, ShowAndHideLeaveTheCountToTheDriver) {
  mouse_init();
  mouse_show();
  EXPECT_EQ(mouse_device_visibility(), 0);
  mouse_show();
  EXPECT_EQ(mouse_device_visibility(), 0) << "the driver stops at 0";
  mouse_hide();
  mouse_hide();
  mouse_show();
  EXPECT_EQ(mouse_device_visibility(), -1) << "a nested pair keeps the pointer hidden";
  EXPECT_EQ(call_log_of(INT_MOUSE).back().in.ax, 0x0001);
}

TEST_F(MouseTest, StatusConvertsPixelsToCellsAndKeepsCount) {
  mouse_init();
  struct Row {
    int px, py;
    std::int16_t column, row;
  };
  const Row rows[] = {{13, 23, 1, 2}, {7, 7, 0, 0}, {8, 8, 1, 1}, {632, 192, 79, 24}};
  for (const Row& r : rows) {
    SCOPED_TRACE("pixel " + std::to_string(r.px) + "," + std::to_string(r.py));
    mouse_device_move(r.px, r.py);
    MouseState m = {0, 77, -1, -1};
    mouse_get_status(m);
    EXPECT_EQ(m.x, r.column);
    EXPECT_EQ(m.y, r.row);
    EXPECT_EQ(m.count, 77);
    EXPECT_EQ(m.buttons, 0);
  }
  mouse_device_button(1, true);
  MouseState m = {};
  mouse_get_status(m);
  EXPECT_EQ(m.buttons, 2) << "bit 1: right button down";
}

TEST_F(MouseTest, TheWheelsTurnsAreReadWhicheverQueryHearsThem) {
  mouse_init();
  EXPECT_EQ(mouse_wheel_enable(), 1);
  mouse_device_wheel(2);
  mouse_device_button(0, true);
  MouseState m = {};
  mouse_get_status(m);
  EXPECT_EQ(m.buttons, 1) << "the buttons alone, not the turns reported with them";
  mouse_device_wheel(-5);
  EXPECT_EQ(mouse_get_wheel(), -3) << "the turns the status query heard, and the new ones";
  EXPECT_EQ(mouse_get_wheel(), 0);
  mouse_init();  // a reset: no more reports until asked again
  mouse_device_wheel(4);
  EXPECT_EQ(mouse_get_wheel(), 0);
}

TEST_F(NoDriverTest, NoWheelWithoutADriver) {
  mouse_init();
  EXPECT_EQ(mouse_wheel_enable(), 0);
  EXPECT_EQ(mouse_get_wheel(), 0);
  for (const CallRecord& c : call_log_of(INT_MOUSE)) EXPECT_NE(c.in.ax, 0x0011);
}

TEST_F(MouseTest, SetPositionSendsPixelUnits) {
  mouse_init();
  call_log_clear();
  mouse_set_position(10, 5);
  const CallRecord c = only_mouse_call();
  EXPECT_EQ(c.in.ax, 0x0004);
  EXPECT_EQ(c.in.cx, 80);
  EXPECT_EQ(c.in.dx, 40);
  int px = -1, py = -1;
  mouse_device_position(&px, &py);
  EXPECT_EQ(px, 80);
  EXPECT_EQ(py, 40);
}

TEST_F(MouseTest, PressAndReleaseCountsComeWithTheLastPosition) {
  mouse_init();
  mouse_set_position(3, 4);
  mouse_device_button(0, true);
  mouse_device_button(0, false);
  mouse_set_position(20, 10);
  mouse_device_button(0, true);
  mouse_set_position(30, 12);
  call_log_clear();

  MouseState m = {};
  mouse_get_press(0, m);
  const CallRecord c = only_mouse_call();
  EXPECT_EQ(c.in.ax, 0x0005);
  EXPECT_EQ(c.in.bx, 0);
  EXPECT_EQ(m.count, 2);
  EXPECT_EQ(m.x, 20);
  EXPECT_EQ(m.y, 10);
  EXPECT_EQ(m.buttons, 1) << "left still down";

  mouse_get_press(0, m);
  EXPECT_EQ(m.count, 0) << "the query reset the count";

  mouse_get_release(0, m);
  EXPECT_EQ(m.count, 1);
  EXPECT_EQ(m.x, 3);
  EXPECT_EQ(m.y, 4);
  EXPECT_EQ(call_log_of(INT_MOUSE).back().in.ax, 0x0006);
}

// Values that are not positions reach the driver, and come back, unconverted.
TEST_F(MouseTest, OtherFunctionsPassTheirArgumentsUnchanged) {
  mouse_init();
  struct Row {
    const char* name;
    std::function<void()> call;
    std::uint16_t ax, bx, cx, dx;
    bool check_bx;
  };
  const std::vector<Row> rows = {
      {"text cursor", [] { mouse_set_text_cursor(0, 0x77FF, 0x7700); }, 0x0A, 0, 0x77FF, 0x7700,
       true},
      {"hardware cursor", [] { mouse_set_text_cursor(1, 6, 7); }, 0x0A, 1, 6, 7, true},
      {"ratio", [] { mouse_set_ratio(8, 16); }, 0x0F, 0, 8, 16, false},
      {"x range", [] { mouse_set_x_range(2, 40); }, 0x07, 0, 16, 320, false},
      {"y range", [] { mouse_set_y_range(1, 20); }, 0x08, 0, 8, 160, false},
      {"reversed range goes as it is", [] { mouse_set_x_range(10, 2); }, 0x07, 0, 80, 16, false},
      {"negative cells as 16-bit words", [] { mouse_set_position(-1, -2); }, 0x04, 0, 0xFFF8,
       0xFFF0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    call_log_clear();
    r.call();
    const CallRecord c = only_mouse_call();
    EXPECT_EQ(c.in.ax, r.ax);
    if (r.check_bx) {
      EXPECT_EQ(c.in.bx, r.bx);
    }
    EXPECT_EQ(c.in.cx, r.cx);
    EXPECT_EQ(c.in.dx, r.dx);
  }
  const std::pair<void (*)(), std::uint16_t> pen[] = {{mouse_light_pen_on, 0x0D},
                                                      {mouse_light_pen_off, 0x0E}};
  for (const auto& [call, function] : pen) {
    call_log_clear();
    call();
    EXPECT_EQ(only_mouse_call().in.ax, function);
  }
}

TEST_F(MouseTest, MotionAndResetResultsAreTheDriversRegisters) {
  std::int16_t reset[2] = {0, 0};
  mouse_reset(reset);
  EXPECT_EQ(reset[0], -1);
  EXPECT_EQ(reset[1], 2) << "two buttons";

  int px = 0, py = 0;
  mouse_device_position(&px, &py);
  mouse_device_move(px + 24, py - 16);
  call_log_clear();
  std::int16_t motion[2] = {0, 0};
  mouse_get_motion(motion);
  const CallRecord c = only_mouse_call();
  EXPECT_EQ(c.in.ax, 0x000B);
  EXPECT_NE(motion[0], 0);
  EXPECT_EQ(motion[0], static_cast<std::int16_t>(c.out.cx));
  EXPECT_EQ(motion[1], static_cast<std::int16_t>(c.out.dx));
}

TEST_F(MouseTest, BadButtonNumbersAndCellsStayInsideTheDriver) {
  mouse_init();
  mouse_device_button(0, true);
  for (const std::int16_t button : {std::int16_t{3}, std::int16_t{-1}, std::int16_t{0x7FFF}}) {
    SCOPED_TRACE("button " + std::to_string(button));
    MouseState m = {};
    call_log_clear();
    mouse_get_press(button, m);
    EXPECT_EQ(only_mouse_call().in.bx, static_cast<std::uint16_t>(button));
    EXPECT_EQ(m.count, 0);
    mouse_get_release(button, m);
    EXPECT_EQ(m.count, 0);
  }
  MouseState left = {};
  mouse_get_press(0, left);
  EXPECT_EQ(left.count, 1) << "the real button's count was not touched";

  mouse_set_position(-5, -5);
  MouseState m = {};
  mouse_get_status(m);
  EXPECT_GE(m.x, 0);
  EXPECT_LE(m.x, 79);
  EXPECT_GE(m.y, 0);
  EXPECT_LE(m.y, 24);
}

TEST_F(MouseTest, NullResultArraysStillReachTheDriver) {
  mouse_reset(nullptr);
  mouse_get_motion(nullptr);
  const auto calls = call_log_of(INT_MOUSE);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].in.ax, 0x0000);
  EXPECT_EQ(calls[1].in.ax, 0x000B);
  EXPECT_EQ(mouse_regs_out.ax, 0x000B) << "the shared block holds the last answer";
}

}  // namespace
}  // namespace panelite
