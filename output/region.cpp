// The scroll region and the line moves that step through it, scrolling it at its edges.
#include <algorithm>

#include "output/output.h"

namespace panelite {

namespace {

// The row after the region's last, never past the interior, so the cursor stays inside it. The
// height is taken before clamping: in a window one cell high whose program set WF_BORDER the
// region has always ended at row -1, so a cursor above the interior moves down to row -2.
int region_end(const Window& w) {
  return std::min<int>(w.scroll_bottom, w.height - 2 * window_border_offset(w));
}

}  // namespace

void window_line_down(std::int16_t count, Window& w) {
  const int n = count <= 0 ? 1 : count;
  for (int i = 0; i < n; ++i) {
    if (w.cur_y + 1 < region_end(w)) {
      ++w.cur_y;
    } else {
      window_scroll(0, w);
    }
  }
}

void window_line_up(std::int16_t count, Window& w) {
  const int n = count <= 0 ? 1 : count;
  for (int i = 0; i < n; ++i) {
    if (w.cur_y > w.scroll_top) {
      --w.cur_y;
    } else {
      window_scroll(1, w);
    }
  }
}

// Rows counted from 1, both inclusive; stored as the first row and the row after the last.
void window_set_scroll_region(std::int16_t top, std::int16_t bottom, Window& w) {
  const int h = window_interior_height(w);
  if (top < 1 || top > h || bottom < top || bottom > h) return;
  w.scroll_top = static_cast<std::int16_t>(top - 1);
  w.scroll_bottom = bottom;
  w.cur_x = 0;
  w.cur_y = static_cast<std::int16_t>(top - 1);
}

}  // namespace panelite
