// The event globals, the idle hook and the mouse driver's shared state, with power-on values.
#include "input/input.h"

namespace panelite {

std::uint8_t event_from_mouse = 0;
std::int16_t event_key = 0;
std::int16_t event_shift = 0;
std::int16_t event_mouse_x = 0;
std::int16_t event_mouse_y = 0;
std::uint8_t event_button = 0;
std::uint8_t event_press_count = 0;

IdleHook idle_hook = nullptr;
std::int32_t mouse_poll_time = 0;

std::int16_t mouse_present = 0;
std::int16_t mouse_wheel_pending = 0;
Regs mouse_regs_in = {};
Regs mouse_regs_out = {};

void input_reset_state() {
  event_from_mouse = 0;
  event_key = 0;
  event_shift = 0;
  event_mouse_x = 0;
  event_mouse_y = 0;
  event_button = 0;
  event_press_count = 0;
  idle_hook = nullptr;
  mouse_poll_time = 0;
  mouse_present = 0;
  mouse_wheel_pending = 0;
  mouse_regs_in = {};
  mouse_regs_out = {};
}

}  // namespace panelite
