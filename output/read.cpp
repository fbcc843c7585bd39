// Reading a window's text back from its text buffer (not from the screen, which covering windows
// may hide).
#include <algorithm>

#include "output/output.h"

namespace panelite {

std::string window_get_text(std::int16_t x, std::int16_t y, std::int16_t count, const Window& w) {
  if (w.text_buf == nullptr || count <= 0) return {};
  const int width = window_interior_width(w);
  if (x < 0 || y < 0 || x >= width || y >= window_interior_height(w)) return {};
  const int n = std::min<int>(count, width - x);
  const int b = window_border_offset(w);
  const std::uint8_t* cell = w.text_buf + ((y + b) * w.width + x + b) * 2;
  std::string text(static_cast<std::size_t>(n), ' ');
  for (int k = 0; k < n; ++k) text[static_cast<std::size_t>(k)] = static_cast<char>(cell[k * 2]);
  return text;
}

}  // namespace panelite
