// The interior of a window: where its cursor coordinates count from and how far they reach.
#include <algorithm>

#include "window/window.h"

namespace panelite {

namespace {

// Computed in int so that no 16-bit size can wrap on the way; the result fits again.
std::int16_t inside(std::int16_t outer, const Window& w) {
  return static_cast<std::int16_t>(std::max(outer - 2 * window_border_offset(w), 0));
}

}  // namespace

std::int16_t window_border_offset(const Window& w) { return (w.flags & WF_BORDER) ? 1 : 0; }

std::int16_t window_interior_width(const Window& w) { return inside(w.width, w); }

std::int16_t window_interior_height(const Window& w) { return inside(w.height, w); }

}  // namespace panelite
