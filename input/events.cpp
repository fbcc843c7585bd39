// The event check and wait: one key or one mouse-button press at a time, described in the event
// globals. The keyboard is looked at on every pass, the mouse driver at most once every 3 ticks.
#include "input/events_internal.h"
#include "input/input.h"

namespace panelite {

namespace {

constexpr std::int32_t MOUSE_POLL_GAP = 2;      // a poll this close after the last one is skipped
constexpr std::int32_t DOUBLE_PRESS_TICKS = 4;  // further presses in this time make a double press
constexpr std::int16_t MOUSE_BUTTONS = 3;

// True when the driver may be asked now; records the poll time then. A clock that reads earlier
// than the last poll lets the poll go ahead.
bool mouse_poll_due() {
  const std::int32_t now = clock_ticks();
  const std::int64_t since = static_cast<std::int64_t>(now) - mouse_poll_time;
  if (since >= 0 && since <= MOUSE_POLL_GAP) return false;
  mouse_poll_time = now;
  return true;
}

// Describes a press of `button` already counted `count` times (count nonzero) at `m`'s cell.
// A single press waits the double-press time and adds the presses that came meanwhile.
void take_press(std::int16_t button, const MouseState& m) {
  event_mouse_x = m.x;
  event_mouse_y = m.y;
  event_button = static_cast<std::uint8_t>(button);
  if (m.count == 1) {
    delay_ticks(DOUBLE_PRESS_TICKS);
    MouseState again = {};
    mouse_get_press(button, again);
    event_press_count = static_cast<std::uint8_t>(1 + again.count);
  } else {
    event_press_count = static_cast<std::uint8_t>(m.count);
  }
  event_from_mouse = 1;
}

// Gives up the program's time until something happens (int 2Fh AX = 1680h). Called only where
// nothing but a key or a mouse press is awaited, so the PC may sleep until input arrives rather
// than wake on every clock tick; the next check reads the clock afresh.
void release_time() {
  Regs r = {};
  r.ax = 0x1680;
  int86(0x2F, r, r);
}

// The mouse half of the event check.
std::int16_t check_mouse() {
  if (mouse_present == 0) return 0;
  if (!mouse_poll_due()) return 0;
  // The first button with presses wins; later buttons keep theirs counted for a later check.
  for (std::int16_t button = 0; button < MOUSE_BUTTONS; ++button) {
    MouseState m = {};
    mouse_get_press(button, m);
    if (m.count == 0) continue;
    take_press(button, m);
    return 1;
  }
  return 0;
}

}  // namespace

std::int16_t event_check() {
  if (key_waiting() != 0) {
    event_from_mouse = 0;
    key_read();
    return 1;
  }
  return check_mouse();
}

std::int16_t event_wait() {
  for (;;) {
    if (idle_hook != nullptr) idle_hook();
    const std::int16_t got = event_check();
    if (got != 0) return got;
    if (idle_hook == nullptr) release_time();  // a hook may animate: it needs the ticks
  }
}

bool resize_waiting() { return key_poll() == KEY_RESIZE; }

// The peek comes only when DOS says a key waits, so a pass without keys makes the same calls
// as event_check().
std::int16_t event_check_until_resize() {
  if (key_waiting() != 0) {
    if (resize_waiting()) return EVENT_RESIZE_WAITING;
    event_from_mouse = 0;
    key_read();
    return 1;
  }
  return check_mouse();
}

std::int16_t event_wait_until_resize() {
  for (;;) {
    if (idle_hook != nullptr) idle_hook();
    const std::int16_t got = event_check_until_resize();
    if (got != 0) return got;
    if (idle_hook == nullptr) release_time();
  }
}

void set_idle_hook(IdleHook f) { idle_hook = f; }

}  // namespace panelite
