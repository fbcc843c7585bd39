// Moving a window's cells between its buffers and the screen, and the addresses of its cursor
// cell.
//
// A transfer never writes a screen cell that the cover map marks covered (while WF_COVERED is
// set) and never takes one in; cells of the window that lie off the screen (a window moved partly
// past an edge) are left alone on both sides. Each row's on-screen part moves as one block, or
// with WF_COVERED set as one block per run of cells that are not covered.
#include <algorithm>
#include <cstring>

#include "video/video.h"
#include "window/window.h"

namespace panelite {

namespace {

void copy_cell(bool to_screen, std::uint8_t* screen, std::uint8_t* cell) {
  if (to_screen) {
    screen[0] = cell[0];
    screen[1] = cell[1];
  } else {
    cell[0] = screen[0];
    cell[1] = screen[1];
  }
}

// Cells i0 .. i0+n-1 of window row j (outer coordinates, already inside the window) between
// `buf` and the screen.
void transfer_cells(bool to_screen, std::uint8_t* buf, const Window& w, int i0, int n, int j) {
  const int sy = w.rect.y1 + j;
  const int sx = w.rect.x1 + i0;
  const int lo = std::max(sx, 0);
  const int hi = std::min(sx + n, static_cast<int>(screen_cols));
  if (sy < 0 || sy >= screen_rows || lo >= hi) return;
  const int first = i0 + (lo - sx);  // window column of the first cell on the screen
  const int count = hi - lo;
  std::uint8_t* cells = buf + (j * w.width + first) * 2;
  const std::uint8_t* map = (w.flags & WF_COVERED) ? w.cover_map + j * w.width + first : nullptr;
  std::uint16_t* span = screen_span(lo, sy, count);
  if (span) {
    screen_memory_access(screen_copy_uncovered(to_screen, span, cells, map, count));
    return;
  }
  std::uint32_t moved = 0;
  for (int k = 0; k < count; ++k) {
    if (map && map[k] != 0) continue;
    auto* screen = reinterpret_cast<std::uint8_t*>(screen_cell(lo + k, sy));
    if (!screen) continue;
    copy_cell(to_screen, screen, cells + k * 2);
    ++moved;
  }
  screen_memory_access(moved);
}

bool inside_window(const Window& w, int i, int j) {
  return i >= 0 && j >= 0 && i < w.width && j < w.height;
}

}  // namespace

[[gnu::hot]] void window_transfer(std::int16_t direction, std::int16_t buffer_choice, Window& w) {
  std::uint8_t* buf = buffer_choice == 0 ? w.text_buf : w.save_buf;
  if (!buf || !w.cover_map) return;
  const bool to_screen = direction == 1;
  // A window wholly on the screen, the common case: one block, its rows found by stepping,
  // without clipping each.
  if (std::uint16_t* block = screen_block(w.rect.x1, w.rect.y1, w.width, w.height)) {
    const std::uint8_t* map = (w.flags & WF_COVERED) ? w.cover_map : nullptr;
    screen_memory_access(screen_copy_uncovered_rows(to_screen, block, buf, map, w.width, w.height));
    return;
  }
  for (int j = 0; j < w.height; ++j) transfer_cells(to_screen, buf, w, 0, w.width, j);
}

// Rows and columns count from the outer corner; one outside the window is ignored.
void window_refresh_row(std::int16_t row, Window& w) {
  if (!w.text_buf || !w.cover_map || row < 0 || row >= w.height) return;
  transfer_cells(true, w.text_buf, w, 0, w.width, row);
}

void window_refresh_column(std::int16_t column, Window& w) {
  if (!w.text_buf || !w.cover_map || column < 0 || column >= w.width) return;
  for (int j = 0; j < w.height; ++j) transfer_cells(true, w.text_buf, w, column, 1, j);
}

// The screen address is arithmetic only (offset wrapping within the segment) and is given for
// any cursor; the buffer and map addresses are nullptr when the cursor cell lies outside the
// window or the window holds no buffers.
FarPtr window_screen_address(const Window& w) {
  const int b = window_border_offset(w);
  const int x = w.rect.x1 + w.cur_x + b;
  const int y = w.rect.y1 + w.cur_y + b;
  return far_add(screen_base, static_cast<std::uint16_t>((y * screen_cols + x) * 2));
}

std::uint8_t* window_buffer_address(const Window& w) {
  const int b = window_border_offset(w);
  const int i = w.cur_x + b;
  const int j = w.cur_y + b;
  if (!w.text_buf || !inside_window(w, i, j)) return nullptr;
  return w.text_buf + (j * w.width + i) * 2;
}

std::uint8_t* window_map_address(const Window& w) {
  const int b = window_border_offset(w);
  const int i = w.cur_x + b;
  const int j = w.cur_y + b;
  if (!w.cover_map || !inside_window(w, i, j)) return nullptr;
  return w.cover_map + j * w.width + i;
}

void window_cell_addresses(FarPtr* screen, std::uint8_t** buffer, std::uint8_t** map,
                           const Window& w) {
  if (screen) *screen = window_screen_address(w);
  if (buffer) *buffer = window_buffer_address(w);
  if (map) *map = window_map_address(w);
}

}  // namespace panelite
