// The mouse driver interface (interrupt 33h) in text cells. Every operation puts the driver
// function in AX of the shared `mouse_regs_in`, its arguments in BX, CX and DX, and reads the
// answer from the shared `mouse_regs_out`; registers an operation does not name keep what the
// previous call left in them.
//
// Cells go to the driver as 8 pixel units each, in 16-bit arithmetic (so a negative cell reaches
// the driver as its 16-bit pattern times 8, and the driver clamps it); pixel units come back
// divided by 8 as unsigned 16-bit numbers.
#include <algorithm>

#include "input/input.h"
#include "video/video.h"

namespace panelite {

namespace {

constexpr std::uint8_t INT_MOUSE = 0x33;

std::uint16_t cell_to_pixels(std::int16_t cell) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(cell) << 3);
}

std::int16_t pixels_to_cell(std::uint16_t pixels) { return static_cast<std::int16_t>(pixels >> 3); }

void mouse_call(std::uint16_t function) {
  mouse_regs_in.ax = function;
  int86(INT_MOUSE, mouse_regs_in, mouse_regs_out);
}

void mouse_call_cx_dx(std::uint16_t function, std::uint16_t cx, std::uint16_t dx) {
  mouse_regs_in.cx = cx;
  mouse_regs_in.dx = dx;
  mouse_call(function);
}

// Functions 5 and 6: the asked button's press or release count and the position of the last.
void mouse_get_button_count(std::uint16_t function, std::int16_t button, MouseState& m) {
  mouse_regs_in.bx = static_cast<std::uint16_t>(button);
  mouse_call(function);
  m.buttons = static_cast<std::int16_t>(mouse_regs_out.ax);
  m.count = static_cast<std::int16_t>(mouse_regs_out.bx);
  m.x = pixels_to_cell(mouse_regs_out.cx);
  m.y = pixels_to_cell(mouse_regs_out.dx);
}

}  // namespace

void mouse_reset(std::int16_t result[2]) {
  mouse_call(0x00);
  if (result == nullptr) return;
  result[0] = static_cast<std::int16_t>(mouse_regs_out.ax);
  result[1] = static_cast<std::int16_t>(mouse_regs_out.bx);
}

// Show and hide keep no count of their own: the driver's visibility counter decides.
void mouse_show() {
  if (mouse_present != 0) mouse_call(0x01);
}

void mouse_hide() {
  if (mouse_present != 0) mouse_call(0x02);
}

// BL holds the buttons; BH, for a program that asked for the wheel, its turns since the last
// call, kept for mouse_get_wheel() so that no turn is lost to a status query.
void take_wheel_turns() {
  const auto turns = static_cast<std::int8_t>(reg_hi(mouse_regs_out.bx));
  mouse_wheel_pending = static_cast<std::int16_t>(
      std::clamp(mouse_wheel_pending + turns, INT16_MIN + 0, INT16_MAX + 0));
}

void mouse_get_status(MouseState& m) {
  mouse_call(0x03);
  take_wheel_turns();
  m.buttons = reg_lo(mouse_regs_out.bx);
  m.x = pixels_to_cell(mouse_regs_out.cx);
  m.y = pixels_to_cell(mouse_regs_out.dx);
}

std::int16_t mouse_wheel_enable() {
  if (mouse_present == 0) return 0;
  mouse_call(0x11);
  return mouse_regs_out.ax == 0x574D && (mouse_regs_out.cx & 1) != 0 ? 1 : 0;
}

std::int16_t mouse_get_wheel() {
  if (mouse_present == 0) return 0;
  mouse_call(0x03);
  take_wheel_turns();
  const std::int16_t turns = mouse_wheel_pending;
  mouse_wheel_pending = 0;
  return turns;
}

void mouse_set_position(std::int16_t column, std::int16_t row) {
  mouse_call_cx_dx(0x04, cell_to_pixels(column), cell_to_pixels(row));
}

void mouse_get_press(std::int16_t button, MouseState& m) {
  mouse_get_button_count(0x05, button, m);
}

void mouse_get_release(std::int16_t button, MouseState& m) {
  mouse_get_button_count(0x06, button, m);
}

void mouse_set_x_range(std::int16_t min_column, std::int16_t max_column) {
  mouse_call_cx_dx(0x07, cell_to_pixels(min_column), cell_to_pixels(max_column));
}

void mouse_set_y_range(std::int16_t min_row, std::int16_t max_row) {
  mouse_call_cx_dx(0x08, cell_to_pixels(min_row), cell_to_pixels(max_row));
}

void mouse_set_text_cursor(std::int16_t type, std::int16_t a, std::int16_t b) {
  mouse_regs_in.bx = static_cast<std::uint16_t>(type);
  mouse_call_cx_dx(0x0A, static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b));
}

void mouse_get_motion(std::int16_t result[2]) {
  mouse_call(0x0B);
  if (result == nullptr) return;
  result[0] = static_cast<std::int16_t>(mouse_regs_out.cx);
  result[1] = static_cast<std::int16_t>(mouse_regs_out.dx);
}

void mouse_light_pen_on() { mouse_call(0x0D); }

void mouse_light_pen_off() { mouse_call(0x0E); }

void mouse_set_ratio(std::int16_t horizontal, std::int16_t vertical) {
  mouse_call_cx_dx(0x0F, static_cast<std::uint16_t>(horizontal),
                   static_cast<std::uint16_t>(vertical));
}

// Resets the driver and, when one answered, confines the pointer to the screen. The pointer
// stays hidden (the reset hides it) until the program shows it.
void mouse_init() {
  std::int16_t result[2] = {0, 0};
  mouse_reset(result);  // the reset also stops the wheel's reports
  mouse_present = result[0];
  mouse_wheel_pending = 0;
  if (mouse_present == 0) return;
  mouse_set_x_range(0, static_cast<std::int16_t>(screen_cols - 1));
  mouse_set_y_range(0, static_cast<std::int16_t>(screen_rows - 1));
}

void mouse_shutdown() {
  if (mouse_present == 0) return;
  std::int16_t ignored[2] = {0, 0};
  mouse_reset(ignored);  // also hides the pointer and restores the driver's defaults
  mouse_present = 0;
  mouse_wheel_pending = 0;
}

}  // namespace panelite
