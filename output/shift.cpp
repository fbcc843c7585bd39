// Insertion and deletion: characters within the cursor's line, lines within the scroll region.
// The text buffer changes first, by overlap-safe moves of whole cells; the screen then gets a
// row refresh (characters) or a transfer of the window (lines), both under the cover map.
#include <algorithm>
#include <cstring>

#include "output/output.h"
#include "video/video.h"

namespace panelite {

namespace {

// The text-buffer cell of interior column x, row r.
std::uint8_t* interior_cell(const Window& w, int x, int r) {
  const int b = window_border_offset(w);
  return w.text_buf + ((r + b) * w.width + x + b) * 2;
}

}  // namespace

// Mode 1 deletes count characters at the cursor, any other mode inserts count; the cells that
// open up get ch and keep the attribute their position holds after the move. Nothing happens
// when the run does not fit between the cursor and the line's end (a negative count included)
// or the cursor lies outside the interior.
void window_shift_chars(std::int16_t mode, std::uint8_t ch, std::int16_t count, Window& w) {
  const int width = window_interior_width(w);
  if (w.text_buf == nullptr || w.cur_y < 0 || w.cur_y >= window_interior_height(w)) return;
  if (w.cur_x < 0 || w.cur_x >= width || count < 0 || count > width - w.cur_x) return;
  const int rest = width - w.cur_x - count;
  std::uint8_t* at = interior_cell(w, w.cur_x, w.cur_y);
  std::uint8_t* filled;
  if (mode == 1) {
    std::memmove(at, at + count * 2, static_cast<std::size_t>(rest) * 2);
    filled = interior_cell(w, width - count, w.cur_y);
  } else {
    std::memmove(at + count * 2, at, static_cast<std::size_t>(rest) * 2);
    filled = at;
  }
  for (int i = 0; i < count; ++i) filled[i * 2] = ch;
  window_refresh_row(static_cast<std::int16_t>(w.cur_y + window_border_offset(w)), w);
}

// Mode 1 inserts count lines at the cursor row, pushing the region's last lines out; any other
// mode deletes count lines there, pulling the lines below up. The lines that open up get W
// cells of ch in the window's attribute. Only the rows from the cursor row to the region's last
// row take part; scroll_top and WF_SCROLL are not consulted.
void window_shift_lines(std::int16_t mode, std::uint8_t ch, std::int16_t count, Window& w) {
  const int end = std::min<int>(w.scroll_bottom, window_interior_height(w));
  if (w.text_buf == nullptr || w.cur_y < 0 || w.cur_y >= end || count > end - w.cur_y) return;
  const int n = std::max<int>(count, 0);
  const int width = window_interior_width(w);  // 0 leaves no cells to move or fill
  const std::size_t run = static_cast<std::size_t>(width) * 2;
  const auto row = [&](int r) { return interior_cell(w, 0, r); };
  int first_blank;
  if (mode == 1) {
    for (int r = end - 1 - n; r >= w.cur_y; --r) std::memmove(row(r + n), row(r), run);
    first_blank = w.cur_y;
  } else {
    for (int r = w.cur_y; r + n < end; ++r) std::memmove(row(r), row(r + n), run);
    first_blank = end - n;
  }
  const std::uint8_t a = attr_for_adapter(w.attr);
  for (int r = first_blank; r < first_blank + n; ++r) {
    std::uint8_t* cell = row(r);
    for (int i = 0; i < width; ++i) {
      cell[i * 2] = ch;
      cell[i * 2 + 1] = a;
    }
  }
  window_transfer(1, 0, w);
}

}  // namespace panelite
