// The seven clears: runs of blanks (20h in the window's attribute) written through
// window_repeat_char from a start cell, so each blank reaches the text buffer and, where the
// cover map shows it visible, the screen.
//
// The clears that span rows rely on the cursor advance wrapping at the interior's right edge.
// They therefore set WF_ADVANCE for the length of the call (saving the program's bit on
// state_stack), so they blank the same cells whether or not the program has cleared it.
// WF_WRAP plays no part: the run output always wraps while WF_ADVANCE is set.
//
// A clear that starts from the cursor does nothing while the cursor lies outside the interior.
#include <algorithm>
#include <limits>

#include "output/output.h"

namespace panelite {

namespace {

bool row_inside(const Window& w) { return w.cur_y >= 0 && w.cur_y < window_interior_height(w); }
bool cursor_inside(const Window& w) {
  return row_inside(w) && w.cur_x >= 0 && w.cur_x < window_interior_width(w);
}

// The scroll region's rows, kept inside the interior: its first row on an interior row, the
// row after its last between that and the interior's end.
int region_top(const Window& w) {
  return std::clamp<int>(w.scroll_top, 0, std::max(0, window_interior_height(w) - 1));
}
int region_end(const Window& w) {
  return std::clamp<int>(w.scroll_bottom, region_top(w), window_interior_height(w));
}

// n blanks from the cursor on; a run longer than one call's 16-bit count goes in pieces.
void write_blanks(int n, Window& w) {
  constexpr int most = std::numeric_limits<std::int16_t>::max();
  state_push_flag(w, WF_ADVANCE);
  w.flags |= WF_ADVANCE;
  for (; n > 0; n -= most) {
    window_repeat_char(static_cast<std::int16_t>(std::min(n, most)), 0x20, w);
  }
  state_pop_flag(w, WF_ADVANCE);
}

// n blanks from (x, y) with WF_SCROLL cleared, so a run that ends on the region's last row never
// scrolls it; the cursor and WF_SCROLL come back as they were.
void blank_run(int x, int y, int n, Window& w) {
  state_push(w.cur_x);
  state_push(w.cur_y);
  state_push_flag(w, WF_SCROLL);
  w.flags &= static_cast<std::uint16_t>(~WF_SCROLL);
  w.cur_x = static_cast<std::int16_t>(x);
  w.cur_y = static_cast<std::int16_t>(y);
  write_blanks(n, w);
  state_pop_flag(w, WF_SCROLL);
  w.cur_y = state_pop();
  w.cur_x = state_pop();
}

}  // namespace

void window_clear_line(Window& w) {
  if (!row_inside(w)) return;
  state_push(w.cur_x);
  w.cur_x = 0;
  window_clear_to_eol(w);
  w.cur_x = state_pop();
}

void window_clear_to_eol(Window& w) {
  if (!cursor_inside(w)) return;
  blank_run(w.cur_x, w.cur_y, window_interior_width(w) - w.cur_x, w);
}

// The cursor cell itself stays; the cursor ends where the writing stopped, on that cell.
void window_clear_to_bol(Window& w) {
  if (!cursor_inside(w)) return;
  const int n = w.cur_x;
  w.cur_x = 0;
  write_blanks(n, w);
}

void window_clear_to_eos(Window& w) {
  if (!cursor_inside(w)) return;
  const int width = window_interior_width(w);
  blank_run(w.cur_x, w.cur_y, (width - w.cur_x) + width * (region_end(w) - w.cur_y - 1), w);
}

// From the region's first cell up to the cell before the cursor, where the cursor then rests.
void window_clear_to_bos(Window& w) {
  if (!cursor_inside(w)) return;
  const int top = region_top(w);
  const int n = w.cur_x + window_interior_width(w) * (w.cur_y - top);
  state_push_flag(w, WF_SCROLL);
  w.flags &= static_cast<std::uint16_t>(~WF_SCROLL);
  w.cur_x = 0;
  w.cur_y = static_cast<std::int16_t>(top);
  write_blanks(n, w);
  state_pop_flag(w, WF_SCROLL);
}

void window_clear_region(Window& w) {
  const int top = region_top(w);
  blank_run(0, top, window_interior_width(w) * (region_end(w) - top), w);
}

// WF_SCROLL is left alone: blanks that run past the region's last row scroll it.
void window_clear_chars(std::int16_t count, Window& w) {
  if (!cursor_inside(w)) return;
  state_push(w.cur_x);
  state_push(w.cur_y);
  write_blanks(count, w);
  w.cur_y = state_pop();
  w.cur_x = state_pop();
}

}  // namespace panelite
