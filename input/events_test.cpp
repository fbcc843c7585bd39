// The event check and wait: keyboard first, the mouse at most once every 3 ticks, the 4-tick
// double-press wait, and the idle hook before every check.
#include <functional>
#include <string>
#include <vector>

#include "tests/tests.h"

namespace panelite {
namespace {

constexpr std::uint8_t INT_MOUSE = 0x33;

// The clock stands still except where a test or the idle hook moves it: the hook moves it one
// tick per call and then runs the action planned for that call, if any.
HeadlessPC* clock_owner = nullptr;
int hook_calls = 0;
std::vector<std::function<void()>> hook_actions;  // index = hook call number - 1

void tick_hook() {
  ++hook_calls;
  clock_owner->advance_ticks(1);
  const auto i = static_cast<std::size_t>(hook_calls - 1);
  if (i < hook_actions.size() && hook_actions[i]) hook_actions[i]();
}

void press(int button) {
  mouse_device_button(button, true);
  mouse_device_button(button, false);
}

class EventTest : public testsupport::PcTest {
 protected:
  PcConfig config() const override {
    PcConfig c;
    c.mouse_buttons = 3;
    return c;
  }

  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    mouse_init();
    machine().set_polls_per_tick(0);
    machine().set_now(100);  // well past the power-on poll time of 0
    clock_owner = &machine();
    hook_calls = 0;
    hook_actions.clear();
    set_idle_hook(tick_hook);
    call_log_enable(true);
  }

  void point_at(int column, int row) { mouse_device_move(column * 8, row * 8); }
};

TEST_F(EventTest, KeyComesBeforeAPendingPress) {
  event_from_mouse = 1;  // as after an earlier press
  event_mouse_x = 11;
  event_mouse_y = 12;
  point_at(5, 6);
  press(0);
  keyboard_push(key_word("Enter"));

  EXPECT_EQ(event_check(), 1);
  EXPECT_EQ(event_from_mouse, 0);
  EXPECT_EQ(event_key, KEY_ENTER);
  EXPECT_EQ(event_mouse_x, 11) << "a key leaves the mouse globals";
  EXPECT_EQ(event_mouse_y, 12);
  EXPECT_TRUE(call_log_of(INT_MOUSE).empty()) << "the driver is not asked when a key waits";

  EXPECT_EQ(event_check(), 1);
  EXPECT_EQ(event_from_mouse, 1);
  EXPECT_EQ(event_button, 0);
  EXPECT_EQ(event_mouse_x, 5);
  EXPECT_EQ(event_mouse_y, 6);
  EXPECT_EQ(event_press_count, 1);
  EXPECT_EQ(event_key, KEY_ENTER) << "a press leaves the key globals";
}

TEST_F(EventTest, PressCountAndDoublePressWait) {
  struct Row {
    const char* name;
    int presses_before;
    std::vector<std::function<void()>> during_wait;
    int press_count;
    int wait_hook_calls;  // 5: the 4-tick wait ran (with the hook inside it), 0: no wait
  };
  const std::vector<Row> rows = {
      {"single press", 1, {}, 1, 5},
      {"second press within 4 ticks, elsewhere",
       1,
       {nullptr,
        [] {
          mouse_device_move(40 * 8, 20 * 8);
          press(0);
        }},
       2,
       5},
      {"two more within the wait", 1, {[] { press(0); }, nullptr, [] { press(0); }}, 3, 5},
      {"two presses already counted", 2, {}, 2, 0},
  };
  std::int32_t now = 100;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    now += 10;
    machine().set_now(now);
    point_at(7, 8);
    for (int i = 0; i < r.presses_before; ++i) press(0);
    hook_calls = 0;
    hook_actions = r.during_wait;

    EXPECT_EQ(event_check(), 1);
    EXPECT_EQ(event_from_mouse, 1);
    EXPECT_EQ(event_button, 0);
    EXPECT_EQ(event_press_count, r.press_count);
    EXPECT_EQ(event_mouse_x, 7) << "the position of the first query";
    EXPECT_EQ(event_mouse_y, 8);
    EXPECT_EQ(hook_calls, r.wait_hook_calls);
    EXPECT_EQ(clock_ticks() - now, r.wait_hook_calls);
    MouseState left = {};
    mouse_get_press(0, left);
    EXPECT_EQ(left.count, 0) << "every press was taken into the event";
  }
}

TEST_F(EventTest, LeftThenRightBetweenPolls) {
  point_at(1, 1);
  press(0);
  point_at(2, 2);
  press(1);

  EXPECT_EQ(event_check(), 1);
  EXPECT_EQ(event_button, 0);
  EXPECT_EQ(event_mouse_x, 1);
  const auto first = call_log_of(INT_MOUSE);
  ASSERT_EQ(first.size(), 2u) << "the right button is not asked in the same pass";
  EXPECT_EQ(first[0].in.bx, 0);

  machine().advance_ticks(3);
  EXPECT_EQ(event_check(), 1);
  EXPECT_EQ(event_button, 1);
  EXPECT_EQ(event_mouse_x, 2);
  EXPECT_EQ(event_press_count, 1);
}

TEST_F(EventTest, MouseIsAskedAtMostOnceInThreeTicks) {
  EXPECT_EQ(event_check(), 0);
  EXPECT_EQ(mouse_poll_time, 100);
  EXPECT_EQ(call_log_of(INT_MOUSE).size(), 3u) << "all three buttons asked";

  press(2);
  for (int gap = 1; gap <= 2; ++gap) {
    SCOPED_TRACE("gap " + std::to_string(gap));
    machine().set_now(100 + gap);
    call_log_clear();
    EXPECT_EQ(event_check(), 0);
    EXPECT_TRUE(call_log_of(INT_MOUSE).empty());
    EXPECT_EQ(call_log_of(0x21, 0x0B).size(), 1u) << "the keyboard is still looked at";
  }
  machine().set_now(103);
  EXPECT_EQ(event_check(), 1);
  EXPECT_EQ(event_button, 2);
  EXPECT_EQ(mouse_poll_time, 103);
}

TEST_F(EventTest, ClockEarlierThanTheLastPollLetsThePollGo) {
  mouse_poll_time = 5000;
  press(0);
  EXPECT_EQ(event_check(), 1);
  EXPECT_EQ(mouse_poll_time, 100);
}

TEST_F(EventTest, FreshProgramWaitsThreeTicksForItsFirstPoll) {
  machine().set_now(2);
  press(0);
  EXPECT_EQ(event_check(), 0);
  machine().set_now(3);
  EXPECT_EQ(event_check(), 1);
}

TEST_F(EventTest, WaitRunsTheHookBeforeEveryCheck) {
  mouse_shutdown();  // keyboard only: one DOS status call per check
  std::vector<std::size_t> checks_seen;
  hook_actions = {
      [&] { checks_seen.push_back(call_log_of(0x21, 0x0B).size()); },
      [&] { checks_seen.push_back(call_log_of(0x21, 0x0B).size()); },
      [&] {
        checks_seen.push_back(call_log_of(0x21, 0x0B).size());
        keyboard_push(key_word("F1"));
      },
  };
  call_log_clear();
  EXPECT_EQ(event_wait(), 1);
  EXPECT_EQ(event_key, KEY_F1);
  EXPECT_EQ(event_from_mouse, 0);
  EXPECT_EQ(hook_calls, 3);
  EXPECT_EQ(checks_seen, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(call_log_of(0x21, 0x0B).size(), 3u);
}

TEST_F(EventTest, WaitTakesAPressThroughThePollGap) {
  hook_actions = {nullptr, [] { press(1); }};
  EXPECT_EQ(event_wait(), 1);
  EXPECT_EQ(event_from_mouse, 1);
  EXPECT_EQ(event_button, 1);
  // Hook 1 (tick 101): polled, nothing; hook 2 presses at 102; 102 and 103 are too soon after
  // the poll at 101; hook 4 (104) polls and finds the press; hooks 5 to 9 are the double-press
  // wait.
  EXPECT_EQ(hook_calls, 9);
  EXPECT_TRUE(call_log_of(0x2F).empty()) << "a hook may animate: the wait gives up no time";
}

// With no hook, nothing but an event is awaited: after every check that finds none the wait
// gives up the program's time (int 2Fh AX = 1680h), so the PC may sleep until input comes.
TEST_F(EventTest, WaitWithoutAHookGivesUpTimeAfterEachEmptyCheck) {
  set_idle_hook(nullptr);
  machine().set_polls_per_tick(1);
  machine().ticks(5).key("F1");
  EXPECT_EQ(event_wait(), 1);
  EXPECT_EQ(event_key, KEY_F1);
  std::vector<std::uint8_t> order;  // 0x21: a keyboard check, 0x2F: time given up
  for (const CallRecord& c : call_log()) {
    if (c.vector == 0x2F) {
      EXPECT_EQ(c.in.ax, 0x1680);
    }
    if ((c.vector == 0x21 && reg_hi(c.in.ax) == 0x0B) || c.vector == 0x2F)
      order.push_back(c.vector);
  }
  ASSERT_GE(order.size(), 3u);
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(order[i], i % 2 == 0 ? 0x21 : 0x2F) << i;
  }
  EXPECT_EQ(order.back(), 0x21) << "the check that found the key ends the wait";
}

}  // namespace
}  // namespace panelite
