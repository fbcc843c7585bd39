// Cursor movement within a window's interior and its tab stops.
//
// tabs[i] is 1 where interior column i has a stop. Columns 0 and W - 1 act as stops for tab
// movement whether marked or not. Only the first WINDOW_TAB_STOPS columns can hold a stop; a
// wider interior has none beyond them.
#include <algorithm>
#include <cstring>

#include "output/output.h"

namespace panelite {

namespace {

// The last interior column the cursor moves to, from the width before clamping: a window one
// cell wide whose program set WF_BORDER has always stopped its cursor at column -2 here.
int last_column(const Window& w) { return w.width - 2 * window_border_offset(w) - 1; }

bool has_stop_entry(int x) { return x >= 0 && x < WINDOW_TAB_STOPS; }
bool is_stop(const Window& w, int x) { return has_stop_entry(x) && w.tabs[x] != 0; }

}  // namespace

// Every entry, so no stop set across a wide interior survives a clear.
void window_clear_tabs(Window& w) { std::memset(w.tabs, 0, sizeof w.tabs); }

// A stop at every interior column that is a multiple of n (of |n| when n is negative); entries
// from W on keep what they hold. An n of 0 names no multiple and leaves the stops alone.
void window_set_tab_every(std::int16_t n, Window& w) {
  if (n == 0) return;
  const int last = std::min<int>(window_interior_width(w), WINDOW_TAB_STOPS);
  for (int i = 0; i < last; ++i) w.tabs[i] = (i % n == 0) ? 1 : 0;
}

void window_set_tab(Window& w) {
  if (has_stop_entry(w.cur_x)) w.tabs[w.cur_x] = 1;
}

void window_clear_tab(Window& w) {
  if (has_stop_entry(w.cur_x)) w.tabs[w.cur_x] = 0;
}

void window_tab_forward(std::int16_t count, Window& w) {
  const int last = last_column(w);
  for (int n = 0; n < count; ++n) {
    if (w.cur_x < last) ++w.cur_x;
    while (w.cur_x < last && !is_stop(w, w.cur_x)) ++w.cur_x;
  }
}

void window_tab_back(std::int16_t count, Window& w) {
  for (int n = 0; n < count; ++n) {
    if (w.cur_x > 0) --w.cur_x;
    while (w.cur_x > 0 && !is_stop(w, w.cur_x)) --w.cur_x;
  }
}

void window_cursor_left(std::int16_t count, Window& w) {
  const int n = count <= 0 ? 1 : count;
  w.cur_x = static_cast<std::int16_t>(std::max(w.cur_x - n, 0));
}

void window_cursor_right(std::int16_t count, Window& w) {
  const int n = count <= 0 ? 1 : count;
  w.cur_x = static_cast<std::int16_t>(std::min(w.cur_x + n, last_column(w)));
}

// 1-based; a row or column below 1 counts as 1, a target beyond the interior is ignored.
void window_goto(std::int16_t row, std::int16_t column, Window& w) {
  const int r = std::max<int>(row, 1);
  const int c = std::max<int>(column, 1);
  if (r > window_interior_height(w) || c > window_interior_width(w)) return;
  w.cur_y = static_cast<std::int16_t>(r - 1);
  w.cur_x = static_cast<std::int16_t>(c - 1);
}

// Never moves to the previous row. With WF_BS_ERASE the cell moved onto gets a blank in the
// window's attribute and the cursor stays on it, whatever WF_ADVANCE says. A count of 0 or
// less moves nothing.
void window_backspace(std::int16_t count, Window& w) {
  const bool erase = (w.flags & WF_BS_ERASE) != 0;
  const bool row_inside = w.cur_y >= 0 && w.cur_y < window_interior_height(w);
  for (int n = 0; n < count && w.cur_x > 0; ++n) {
    const std::int16_t x = --w.cur_x;
    if (!erase || !row_inside || x >= window_interior_width(w)) continue;
    window_put_char(0x20, w);
    w.cur_x = x;
  }
}

}  // namespace panelite
