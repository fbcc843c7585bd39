// Characters and strings at a window's cursor, formatted output and scrolling.
//
// Every cell goes into the text buffer and, in the same step, onto the screen unless WF_COVERED
// is set and its cover-map byte is not 0, or it lies off the screen. Writes stay inside the
// window's interior: a cursor outside it writes nothing, and a run with WF_ADVANCE clear stops
// at the interior's right edge.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "output/output.h"
#include "platform/scan.h"
#include "video/video.h"

namespace panelite {

namespace {

bool has_buffers(const Window& w) { return w.text_buf && w.cover_map; }

bool cursor_inside(const Window& w) {
  return has_buffers(w) && w.cur_x >= 0 && w.cur_y >= 0 && w.cur_x < window_interior_width(w) &&
         w.cur_y < window_interior_height(w);
}

// The interior cells of the cursor's row from the cursor to the right edge, with where each lies
// in the text buffer, the cover map and on the screen: computed once per row, then stepped.
struct RowCells {
  std::uint8_t* buf;        // the cursor's cell
  const std::uint8_t* map;  // its cover-map byte, or nullptr when WF_COVERED is clear
  std::uint16_t* screen;    // the first on-screen cell of the run, or nullptr
  int count;                // cells up to the interior's right edge
  int lo, hi;               // cells k with lo <= k < hi lie on the screen
  int sx, sy;               // screen cell of k = 0
};

// Pre: cursor_inside(w); `b` and `width` are the window's border offset and interior width.
RowCells row_at_cursor(const Window& w, int b, int width) {
  const int i = w.cur_x + b;
  const int j = w.cur_y + b;
  RowCells r{};
  r.buf = w.text_buf + (j * w.width + i) * 2;
  r.map = (w.flags & WF_COVERED) ? w.cover_map + j * w.width + i : nullptr;
  r.count = width - w.cur_x;
  r.sx = w.rect.x1 + i;
  r.sy = w.rect.y1 + j;
  r.lo = std::max(0, -r.sx);
  r.hi = std::min(r.count, static_cast<int>(screen_cols) - r.sx);
  if (r.sy < 0 || r.sy >= screen_rows) r.hi = r.lo;
  r.screen = screen_span(r.sx + r.lo, r.sy, r.hi - r.lo);
  return r;
}

// n cells of character c in attribute a from `cell` on, four cells to a store; a tail of fewer
// than four is the last four again.
void fill_cells(std::uint8_t* cell, int n, std::uint8_t c, std::uint8_t a) {
  if (n < 4) {
    for (int k = 0; k < n; ++k) {
      cell[k * 2] = c;
      cell[k * 2 + 1] = a;
    }
    return;
  }
  const std::uint8_t four[8] = {c, a, c, a, c, a, c, a};
  int k = 0;
  for (; k + 4 <= n; k += 4) std::memcpy(cell + k * 2, four, 8);
  if (k < n) std::memcpy(cell + (n - 4) * 2, four, 8);
}

// The cursor's cell (pre: cursor_inside(w)) gets c in attribute a. Returns the screen words
// written: 1, or 0 when the cell is covered or off the screen.
std::uint32_t put_cell(const Window& w, std::uint8_t c, std::uint8_t a) {
  const int b = window_border_offset(w);
  const int i = w.cur_x + b;
  const int j = w.cur_y + b;
  const int at = j * w.width + i;
  w.text_buf[at * 2] = c;
  w.text_buf[at * 2 + 1] = a;
  if ((w.flags & WF_COVERED) && w.cover_map[at] != 0) return 0;
  auto* s = reinterpret_cast<std::uint8_t*>(screen_cell(w.rect.x1 + i, w.rect.y1 + j));
  if (!s) return 0;
  s[0] = c;
  s[1] = a;
  return 1;
}

// Shows cells 0 .. m - 1 of the row, already in the text buffer, on the screen where they are
// not covered, runs of them at a time. Returns the screen words written.
[[gnu::hot]] std::uint32_t show_cells(const RowCells& r, int m) {
  const int hi = std::min(r.hi, m);
  if (r.lo >= hi) return 0;
  if (r.screen && !r.map) {  // the common case, a window no other covers: one block
    std::memcpy(r.screen, r.buf + r.lo * 2, static_cast<std::size_t>(hi - r.lo) * 2);
    return static_cast<std::uint32_t>(hi - r.lo);
  }
  if (r.screen)
    return screen_copy_uncovered(true, r.screen, r.buf + r.lo * 2, r.map + r.lo, hi - r.lo);
  std::uint32_t n = 0;
  for (int k = r.lo; k < hi; ++k) {
    if (r.map && r.map[k] != 0) continue;
    auto* s = reinterpret_cast<std::uint8_t*>(screen_cell(r.sx + k, r.sy));
    if (!s) continue;
    s[0] = r.buf[k * 2];
    s[1] = r.buf[k * 2 + 1];
    ++n;
  }
  return n;
}

// The loop shared by window_repeat_char and window_put_chars, a row at a time: `fill(buf, max,
// a)` puts up to `max` cells of attribute `a` into the text buffer from `buf` on and returns how
// many (fewer at the end of the text); they are then shown. `more()` says whether any text is
// left, so a run that ends on a row's last cell stops there instead of finding an empty row.
// With WF_ADVANCE set the cursor wraps at the right edge whatever WF_WRAP says and the region
// scrolls when it runs past its last row; with it clear the run ends at the right edge.
template <class Fill, class More>
[[gnu::hot]] void put_run(std::int16_t n, Window& w, Fill fill, More more) {
  if (!has_buffers(w)) return;
  const std::uint8_t a = attr_for_adapter(w.attr);
  // The interior's size and offset, found once: nothing in the run changes them.
  const int b = window_border_offset(w);
  const int width = window_interior_width(w);
  const int height = window_interior_height(w);
  const int bottom = w.scroll_bottom;
  const bool advance = (w.flags & WF_ADVANCE) != 0;
  int left = n;
  while (left > 0 && more() && w.cur_x >= 0 && w.cur_y >= 0 && w.cur_x < width &&
         w.cur_y < height) {
    const RowCells row = row_at_cursor(w, b, width);
    const int want = std::min(left, row.count);
    const int m = fill(row.buf, want, a);
    screen_memory_access(show_cells(row, m));
    if (!advance) return;
    left -= m;
    w.cur_x = static_cast<std::int16_t>(w.cur_x + m);
    if (m < want) return;  // the end of the text
    if (w.cur_x < width) continue;
    w.cur_x = 0;
    ++w.cur_y;
    if (w.cur_y >= bottom) {
      --w.cur_y;
      window_scroll(0, w);
    }
  }
}

}  // namespace

void window_put_char(std::uint8_t c, Window& w) {
  if (!cursor_inside(w)) return;
  screen_memory_access(put_cell(w, c, attr_for_adapter(w.attr)));
  if (w.flags & WF_ADVANCE) window_advance_cursor(w);
}

std::int16_t window_advance_cursor(Window& w) {
  if (!has_buffers(w)) return 0;
  // The width before clamping: in a window one cell wide whose program set WF_BORDER it has
  // always been -1 here, so a cursor left of the interior stops at column -2, or with WF_WRAP
  // wraps on reaching column -1.
  const int width = w.width - 2 * window_border_offset(w);
  if (w.flags & WF_WRAP) {
    ++w.cur_x;
    if (w.cur_x < width) return 0;
    w.cur_x = 0;
    ++w.cur_y;
    if (w.cur_y >= w.scroll_bottom) {
      --w.cur_y;
      window_scroll(0, w);
    }
    return 1;
  }
  if (w.cur_x < width - 1) ++w.cur_x;
  return 0;
}

void window_repeat_char(std::int16_t count, std::uint8_t c, Window& w) {
  put_run(
      count, w,
      [c](std::uint8_t* buf, int max, std::uint8_t a) {
        fill_cells(buf, max, c, a);
        return max;
      },
      [] { return true; });
}

namespace {

void put_chars(const char* s, std::int16_t count, Window& w) {
  if (!s) return;
  const auto fill = [&s](std::uint8_t* buf, int max, std::uint8_t a) {
    const int m = static_cast<int>(strnlen(s, static_cast<std::size_t>(max)));
    int k = scan_fill_text(buf, s, m, a);  // eight at a time where it can
    for (; k < m; ++k) {
      buf[k * 2] = static_cast<std::uint8_t>(s[k]);
      buf[k * 2 + 1] = a;
    }
    s += m;
    return m;
  };
  put_run(count, w, fill, [&s] { return *s != 0; });
}

}  // namespace

void window_put_chars(const char* s, std::int16_t count, Window& w) { put_chars(s, count, w); }

[[gnu::hot]] void window_put_string(const char* s, Window& w) { put_chars(s, 32000, w); }

// Each character is placed anew at (x0, y0 + k). Rows past the interior's bottom take nothing;
// the cursor is left where the last step put it, as if those rows had been written.
void window_repeat_char_down(std::int16_t count, std::uint8_t c, Window& w) {
  if (!has_buffers(w) || count <= 0) return;
  const std::int16_t x0 = w.cur_x;
  const int y0 = w.cur_y;
  const int rows = window_interior_height(w);
  for (int k = 0; k < count; ++k) {
    const int y = y0 + k;
    w.cur_x = x0;
    w.cur_y = static_cast<std::int16_t>(y);
    if (y >= rows) {
      w.cur_y = static_cast<std::int16_t>(y0 + count - 1);
      return;
    }
    window_put_char(c, w);
  }
}

void window_put_string_at(std::int16_t x, std::int16_t y, const char* s, Window& w) {
  if (!has_buffers(w)) return;
  if (x < 0) {
    const int width = window_interior_width(w);
    const int length = s ? static_cast<int>(std::min<std::size_t>(std::strlen(s), 0x7FFF)) : 0;
    int column = 0;
    if (x == JUSTIFY_CENTER) column = (width - length) / 2;
    if (x == JUSTIFY_RIGHT) column = width - length;
    x = static_cast<std::int16_t>(std::max(column, 0));
  }
  w.cur_x = x;
  w.cur_y = y;
  put_chars(s, 32000, w);
}

// Formats into 256 bytes: text longer than 255 characters is cut there. The result is the count
// the formatter reports (the uncut length, limited to 32767; negative on a formatting error).
std::int16_t window_printf(Window& w, const char* format, ...) {
  if (!has_buffers(w) || !format) return 0;
  char text[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return -1;
  window_put_string(text, w);
  return static_cast<std::int16_t>(
      std::min(n, static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}

std::uint8_t window_get_char(const Window& w) {
  const std::uint8_t* cell = window_buffer_address(w);
  return cell ? cell[0] : 0;
}

namespace {

// Moves `count` runs of n interior cells, rows `stride` bytes apart, from `from` to `to`, one row
// above or below, as one block rather than a move per row. Between the runs of a bordered window
// lie border cells (the right one of a row and the left one of the next: a gap of 4 bytes), which
// the block drags along one row, so that each gap in the destination holds its neighbour's
// cells; they are shifted back one gap at a time, the one gap whose cells the block overwrote
// coming from a copy kept beforehand.
[[gnu::hot]] void move_rows(std::uint8_t* to, const std::uint8_t* from, std::size_t stride, int n,
                            int count, bool bordered) {
  if (count <= 0) return;
  const std::size_t run = static_cast<std::size_t>(n) * 2;
  const std::size_t block = static_cast<std::size_t>(count - 1) * stride + run;
  // Gap r follows the destination's run r, at to[run + r * stride]. Only gaps that exist are
  // addressed: an unbordered window, or a single row, has none.
  const std::size_t gaps = bordered ? static_cast<std::size_t>(count - 1) : 0;
  if (gaps == 0) {
    std::memmove(to, from, block);
    return;
  }
  const auto gap = [to, run, stride](std::size_t r) { return to + run + r * stride; };
  const bool upwards = to < from;
  std::uint8_t kept[4];
  std::memcpy(kept, gap(upwards ? 0 : gaps - 1), 4);
  std::memmove(to, from, block);
  if (upwards) {  // gap r holds gap r + 1's cells
    for (std::size_t r = gaps - 1; r > 0; --r) std::memcpy(gap(r), gap(r - 1), 4);
    std::memcpy(gap(0), kept, 4);
  } else {  // gap r holds gap r - 1's cells
    for (std::size_t r = 0; r + 1 < gaps; ++r) std::memcpy(gap(r), gap(r + 1), 4);
    std::memcpy(gap(gaps - 1), kept, 4);
  }
}

}  // namespace

// Directions other than 0 (up) and 1 (down) do nothing. The region is taken within the
// interior's rows, so a region set past the interior moves only the rows that exist.
[[gnu::hot]] void window_scroll(std::int16_t direction, Window& w) {
  if (!has_buffers(w) || !(w.flags & WF_SCROLL)) return;
  if (direction != 0 && direction != 1) return;
  const int n = window_interior_width(w);
  const int top = std::max<int>(w.scroll_top, 0);
  const int bottom = std::min<int>(w.scroll_bottom, window_interior_height(w));
  if (n <= 0 || top >= bottom) return;
  const int b = window_border_offset(w);
  const std::size_t stride = static_cast<std::size_t>(w.width) * 2;
  std::uint8_t* region = w.text_buf + ((top + b) * w.width + b) * 2;  // its first interior cell
  const int moves = bottom - top - 1;  // rows that move; the last one left over is blanked
  std::uint8_t* blank_row;
  if (direction == 0) {
    move_rows(region, region + stride, stride, n, moves, b != 0);
    blank_row = region + static_cast<std::size_t>(moves) * stride;
  } else {
    move_rows(region + stride, region, stride, n, moves, b != 0);
    blank_row = region;
  }
  fill_cells(blank_row, n, ' ', attr_for_adapter(w.attr));
  window_transfer(1, 0, w);
}

}  // namespace panelite
