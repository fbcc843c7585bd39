// The hardware cursor of display page 0: position, shape, parking it off the screen.
#include "video/video.h"
#include "window/window.h"

namespace panelite {

void cursor_get_position(std::int16_t* x, std::int16_t* y) {
  Regs r{};
  r.ax = 0x0300;
  r.bx = 0x0000;
  int86(0x10, r, r);
  if (x) *x = reg_lo(r.dx);
  if (y) *y = reg_hi(r.dx);
}

void cursor_set_position(std::int16_t x, std::int16_t y) {
  Regs r{};
  r.ax = 0x0200;
  r.bx = 0x0000;
  r.dx = reg_make(static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x));
  int86(0x10, r, r);
}

// Only the three shapes exist; any other index is ignored rather than read past the table.
void cursor_set_shape(std::int16_t i) {
  if (i < 0 || i > CURSOR_BLOCK) return;
  Regs r{};
  r.ax = 0x0100;
  r.cx = cursor_shapes[video_mode == 3 ? i : 3 + i];
  int86(0x10, r, r);
}

// Row `screen_cols` lies below the last row of every supported screen size, so the cursor
// parked there is not seen.
void cursor_hide() {
  cursor_get_position(&saved_cursor_x, &saved_cursor_y);
  cursor_set_position(0, screen_cols);
}

void cursor_restore() { cursor_set_position(saved_cursor_x, saved_cursor_y); }

void window_place_cursor(const Window& w) {
  const int b = window_border_offset(w);
  cursor_set_position(static_cast<std::int16_t>(w.rect.x1 + w.cur_x + b),
                      static_cast<std::int16_t>(w.rect.y1 + w.cur_y + b));
}

}  // namespace panelite
