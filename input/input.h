/// @file
/// Keyboard, timing, the event wait and the mouse driver interface.
///
/// Every wait is a polling loop: event_wait() checks the keyboard on every pass and the mouse
/// buttons at most once every 3 clock ticks, and calls the idle hook before every check. Time is
/// counted in clock ticks, about 18.2 a second (clock_ticks()). Mouse positions are text cells,
/// column and row counted from 0.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "../platform/platform.h"

namespace panelite {

/// Key codes of event_key and key_read(): a key is its character code (1 to 255), or 256 + its
/// scan code for an extended key (function and cursor keys), whose character code is 0.
enum : std::int16_t {
  KEY_BACKSPACE = 8,  ///< Backspace.
  KEY_TAB = 9,        ///< Tab.
  KEY_ENTER = 13,     ///< Enter.
  KEY_CTRL_Y = 25,    ///< Ctrl-Y (data entry: clear the field).
  KEY_ESC = 27,       ///< Esc.
  KEY_F1 = 315,       ///< F1; F2 to F10 follow as 316 to 324.
  KEY_HOME = 327,     ///< Home.
  KEY_UP = 328,       ///< Cursor up.
  KEY_PGUP = 329,     ///< Page up.
  KEY_LEFT = 331,     ///< Cursor left.
  KEY_RIGHT = 333,    ///< Cursor right.
  KEY_END = 335,      ///< End.
  KEY_DOWN = 336,     ///< Cursor down.
  KEY_PGDN = 337,     ///< Page down.
  KEY_INS = 338,      ///< Ins.
  KEY_DEL = 339,      ///< Del.
  /// The terminal changed size (RESIZE_KEY_WORD, 256 + FFh). Only a program that called
  /// keyboard_resize_events(true) receives it; it then reads pc_terminal_size and may set a
  /// new mode (VIDEO_MODE_TERMINAL) and lay its windows out again. The library's own loops
  /// that wait (window_get_string(), the menu selections, menu_run_tree(), dialog_run(),
  /// file_dialog_run() and the ready-made dialogs, a combo box's dropped list) end
  /// on it as they end on Esc and leave it waiting in the keyboard buffer, so the program's
  /// next event_wait() or key_read() takes it; right after such a loop, key_poll() ==
  /// KEY_RESIZE tells a resize from Esc. A loop started while it waits ends at once: take it
  /// first.
  KEY_RESIZE = 511,
};

/// @name The last event
/// Set by event_check() (and key_read()). Each keeps its value until the next event of its kind.
/// @{

/// 1 when the last event was a mouse press, 0 when it was a key.
extern std::uint8_t event_from_mouse;
/// Key code of the last key read (see the KEY_ constants).
extern std::int16_t event_key;
/// The BIOS shift state read just after that key: bit 0 right Shift, 1 left Shift, 2 Ctrl,
/// 3 Alt, 4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 Insert.
extern std::int16_t event_shift;
/// Text column of the last mouse press, 0-based.
extern std::int16_t event_mouse_x;
/// Text row of the last mouse press, 0-based.
extern std::int16_t event_mouse_y;
/// Button of the last mouse press: 0 left, 1 right, 2 middle.
extern std::uint8_t event_button;
/// Presses the last mouse event stands for: 1 for a single press, 2 or more when further
/// presses of the same button followed within 4 ticks (a double press).
extern std::uint8_t event_press_count;
/// @}

/// A function without arguments or result, called while the library waits.
using IdleHook = void (*)();
/// The idle hook, or nullptr (the initial value). Called before every check of event_wait()
/// and on every pass of delay_ticks(). It may write to windows, and must leave state_stack
/// balanced and not wait for events itself.
extern IdleHook idle_hook;
/// Tick count (clock_ticks()) of the last mouse poll of event_check(); 0 at start.
extern std::int32_t mouse_poll_time;

/// Takes one event if there is one: a waiting key first (read with key_read()), else, when a
/// mouse driver is present and 3 ticks have passed since the last poll, the first of the left,
/// right and middle buttons pressed since then. A single press waits 4 ticks to count a double
/// press. The event globals describe what it took.
/// @return 1 when it took an event, 0 when there was none.
std::int16_t event_check();
/// Waits for a key or a mouse press, calling the idle hook before every check.
/// @return 1.
std::int16_t event_wait();
/// Waits for a key and reads it, setting event_key and event_shift.
/// @return The key code.
std::int16_t key_read();
/// The code of the key waiting in the keyboard buffer, without taking it; no global changes.
/// @return The key code, or 0 when no key is waiting.
std::int16_t key_poll();
/// Asks DOS whether a key is waiting (console input status).
/// @return 1 while a key waits, else 0.
std::int16_t key_waiting();
/// Returns once @p n clock ticks have passed since the call, calling the idle hook on every
/// pass (at least once, also for @p n of 0 or less).
/// @param n Ticks, about 18.2 a second.
void delay_ticks(std::int32_t n);
/// Installs the idle hook.
/// @param f The function, or nullptr to remove the hook.
void set_idle_hook(IdleHook f);

/// @name The mouse driver
/// Positions and ranges are text cells; they go to the driver as MOUSE_CELL_PIXELS pixel units
/// per cell and come back divided by it. Call mouse_init() after video_init(). Apart from
/// mouse_show(), mouse_hide(), mouse_init() and mouse_shutdown(), these issue their driver call
/// whether or not a driver is present; call them only while mouse_present is nonzero.
/// @{

/// What the mouse queries report.
struct MouseState {
  std::int16_t buttons;  ///< Buttons down: bit 0 left, bit 1 right, bit 2 middle.
  /// Presses (or releases) of the asked button since the last such query for it; the driver
  /// resets the count on each query. Left alone by mouse_get_status().
  std::int16_t count;
  std::int16_t x;  ///< Text column, 0-based.
  std::int16_t y;  ///< Text row, 0-based.
};

/// Pixel units of the driver per text cell, across and down.
inline constexpr std::int16_t MOUSE_CELL_PIXELS = 8;
/// What the driver's reset returned: -1 (FFFFh) when a driver is installed, 0 when none is;
/// 0 before mouse_init() and after mouse_shutdown(). Test it for zero or nonzero only.
extern std::int16_t mouse_present;
/// Registers going into the last driver call; shared by all mouse operations.
extern Regs mouse_regs_in;
/// Registers coming back from the last driver call.
extern Regs mouse_regs_out;

/// Resets the driver (function 0): the pointer is hidden and the driver's defaults restored.
/// @param result Two words filled in: [0] -1 when a driver is installed, 0 when not; [1] the
///               number of buttons. nullptr keeps the answer.
void mouse_reset(std::int16_t result[2]);
/// Lets the pointer show: adds 1 to the driver's visibility counter (at most 0; visible at 0).
/// Pairs with mouse_hide() nest. Does nothing without a driver.
void mouse_show();
/// Hides the pointer: subtracts 1 from the driver's visibility counter. Does nothing without a
/// driver. Drawing code brackets its screen writes with mouse_hide() and mouse_show().
void mouse_hide();
/// Reads the buttons down now and the cell under the pointer. The wheel's turns the driver
/// reports with them (after mouse_wheel_enable()) go to mouse_wheel_pending.
/// @param m Gets buttons, x and y; count stays.
void mouse_get_status(MouseState& m);
/// Moves the pointer to a cell (the driver keeps it inside its ranges).
/// @param column Text column, 0-based. @param row Text row, 0-based.
void mouse_set_position(std::int16_t column, std::int16_t row);
/// Reads and resets one button's press count, with the cell of its last press.
/// @param button 0 left, 1 right, 2 middle.
/// @param m Gets buttons, count, and x and y of the last press.
void mouse_get_press(std::int16_t button, MouseState& m);
/// Reads and resets one button's release count, with the cell of its last release.
/// @param button 0 left, 1 right, 2 middle.
/// @param m Gets buttons, count, and x and y of the last release.
void mouse_get_release(std::int16_t button, MouseState& m);
/// Confines the pointer to a range of columns.
/// @param min_column First column, 0-based. @param max_column Last column, inclusive.
void mouse_set_x_range(std::int16_t min_column, std::int16_t max_column);
/// Confines the pointer to a range of rows.
/// @param min_row First row, 0-based. @param max_row Last row, inclusive.
void mouse_set_y_range(std::int16_t min_row, std::int16_t max_row);
/// Chooses the text pointer's look.
/// @param type 0 for a software pointer, 1 for a hardware cursor.
/// @param a Screen mask (software) or first scan line (hardware).
/// @param b Pointer mask (software) or last scan line (hardware).
void mouse_set_text_cursor(std::int16_t type, std::int16_t a, std::int16_t b);
/// Reads and resets the motion counters.
/// @param result Two words filled in: [0] horizontal, [1] vertical motion in mickeys since the
///               last call. nullptr discards them.
void mouse_get_motion(std::int16_t result[2]);
/// Turns light-pen emulation on.
void mouse_light_pen_on();
/// Turns light-pen emulation off.
void mouse_light_pen_off();
/// Sets the mickey-to-pixel ratio.
/// @param horizontal Mickeys per 8 pixel units across. @param vertical Mickeys per 8 down.
void mouse_set_ratio(std::int16_t horizontal, std::int16_t vertical);
/// Asks the driver for the wheel (function 11h, which wheel-aware drivers answer with AX =
/// 574Dh and bit 0 of CX set). From then on the driver counts the wheel's turns, and
/// mouse_get_wheel() reads them.
/// @return 1 when the mouse has a wheel; 0 when it has none or no driver is present.
std::int16_t mouse_wheel_enable();
/// The wheel's turns since the last call: what the driver reports now (function 03h, in BH) and
/// what mouse_get_status() heard of meanwhile. After mouse_wheel_enable() only; 0 without a
/// driver.
/// @return Notches: positive towards the user (scrolling down), negative away; 0 for none.
std::int16_t mouse_get_wheel();
/// Turns mouse_get_status() heard of that mouse_get_wheel() has not yet returned.
extern std::int16_t mouse_wheel_pending;
/// Resets the driver into mouse_present and, when one answered, confines the pointer to the
/// screen (screen_cols by screen_rows). The pointer stays hidden until mouse_show().
void mouse_init();
/// Resets the driver (hiding the pointer) and sets mouse_present to 0; nothing without a driver.
void mouse_shutdown();
/// @}

/// Back to the power-on state (globals zero, no hook); for tests.
void input_reset_state();

}  // namespace panelite

#pragma GCC visibility pop
