// Keyboard, timing, the event wait and the mouse driver interface.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "../platform/platform.h"

namespace panelite {

// Key codes: the character code, or 256 + scan code for extended keys.
enum : std::int16_t {
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_ENTER = 13,
  KEY_CTRL_Y = 25,
  KEY_ESC = 27,
  KEY_F1 = 315,
  KEY_HOME = 327,
  KEY_UP = 328,
  KEY_PGUP = 329,
  KEY_LEFT = 331,
  KEY_RIGHT = 333,
  KEY_END = 335,
  KEY_DOWN = 336,
  KEY_PGDN = 337,
  KEY_INS = 338,
  KEY_DEL = 339,
  /// The terminal changed size (RESIZE_KEY_WORD, 256 + FFh). Only a program that called
  /// keyboard_resize_events(true) receives it; it then reads pc_terminal_size and may set a
  /// new mode (VIDEO_MODE_TERMINAL) and lay its windows out again.
  KEY_RESIZE = 511,
};

// The last event taken. Each keeps its value until the next event of its kind.
extern std::uint8_t event_from_mouse;
extern std::int16_t event_key;
extern std::int16_t event_shift;
extern std::int16_t event_mouse_x;
extern std::int16_t event_mouse_y;
extern std::uint8_t event_button;
extern std::uint8_t event_press_count;

using IdleHook = void (*)();
extern IdleHook idle_hook;
extern std::int32_t mouse_poll_time;

std::int16_t event_check();
std::int16_t event_wait();
std::int16_t key_read();
std::int16_t key_poll();
std::int16_t key_waiting();  // DOS console input status (function 0Bh): 1 while a key waits, else 0
void delay_ticks(std::int32_t n);
void set_idle_hook(IdleHook f);

// ---- The mouse driver ----

struct MouseState {
  std::int16_t buttons;
  std::int16_t count;
  std::int16_t x;
  std::int16_t y;
};

inline constexpr std::int16_t MOUSE_CELL_PIXELS = 8;
extern std::int16_t mouse_present;
extern Regs mouse_regs_in;
extern Regs mouse_regs_out;

void mouse_reset(std::int16_t result[2]);
void mouse_show();
void mouse_hide();
void mouse_get_status(MouseState& m);
void mouse_set_position(std::int16_t column, std::int16_t row);
void mouse_get_press(std::int16_t button, MouseState& m);
void mouse_get_release(std::int16_t button, MouseState& m);
void mouse_set_x_range(std::int16_t min_column, std::int16_t max_column);
void mouse_set_y_range(std::int16_t min_row, std::int16_t max_row);
void mouse_set_text_cursor(std::int16_t type, std::int16_t a, std::int16_t b);
void mouse_get_motion(std::int16_t result[2]);
void mouse_light_pen_on();
void mouse_light_pen_off();
void mouse_set_ratio(std::int16_t horizontal, std::int16_t vertical);
void mouse_init();
void mouse_shutdown();

// Back to the power-on state (globals zero, no hook); for tests.
void input_reset_state();

}  // namespace panelite

#pragma GCC visibility pop
