// Recolouring: one attribute replaced by another throughout a window, border included.
#include "output/output.h"
#include "video/video.h"

namespace panelite {

// Both attributes are mapped for the adapter first, as every attribute in the buffers is. The
// border is then drawn again in border_attr (which the caller sets first when the border should
// take the new colour too) and the window shown where it is not covered. attr and border_attr
// stay as they are.
void window_recolor(std::int16_t new_attr, std::int16_t old_attr, Window& w) {
  if (w.text_buf == nullptr) return;
  const std::uint8_t to = attr_for_adapter(new_attr);
  const std::uint8_t from = attr_for_adapter(old_attr);
  const int cells = w.width * w.height;
  for (int i = 0; i < cells; ++i) {
    std::uint8_t& a = w.text_buf[i * 2 + 1];
    if (a == from) a = to;
  }
  window_draw_border(w);
  window_transfer(1, 0, w);
}

}  // namespace panelite
