// Screen cell addressing. The screen is `screen_cols` x `screen_rows` cells from `screen_base`,
// row after row, inside the emulated 1 MiB memory. These are the only ways the library reaches a
// screen cell, so no write lands off the screen of the current mode, and a cell past a row's
// end never wraps onto the next row.
#include "video/video.h"

namespace panelite {

std::uint16_t* screen_cell(int x, int y) {
  if (x < 0 || y < 0 || x >= screen_cols || y >= screen_rows) return nullptr;
  const std::uint32_t at = far_linear(screen_base) +
                           static_cast<std::uint32_t>((y * screen_cols + x) * 2);
  if (at + 1 >= PC_MEMORY_BYTES) return nullptr;
  return reinterpret_cast<std::uint16_t*>(pc_memory() + at);
}

std::uint16_t* screen_span(int x, int y, int n) {
  if (n <= 0 || x < 0 || x > screen_cols - n) return nullptr;
  std::uint16_t* first = screen_cell(x, y);
  if (!first || !screen_cell(x + n - 1, y)) return nullptr;
  return first;  // addresses grow with the column, so the cells between lie in order
}

}  // namespace panelite
