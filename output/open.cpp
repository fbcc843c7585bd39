// Opening a window on the screen and clearing its interior.
#include "output/output.h"

namespace panelite {

// A pop-up keeps the screen under it in its save buffer until window_destroy puts it back.
void window_open(Window& w) {
  if (!w.text_buf || !w.cover_map) return;
  if (w.flags & WF_POPUP) window_transfer(0, 1, w);
  window_clear(w);
  if (w.border_style != 0) window_draw_border(w);
}

// Row by row with WF_ADVANCE clear, so nothing moves the cursor or scrolls while it runs.
void window_clear(Window& w) {
  if (!w.text_buf || !w.cover_map) return;
  const std::int16_t columns = window_interior_width(w);
  const int rows = window_interior_height(w);
  state_push_flag(w, WF_ADVANCE);
  w.flags &= static_cast<std::uint16_t>(~WF_ADVANCE);
  for (int j = 0; j < rows; ++j) {
    w.cur_x = 0;
    w.cur_y = static_cast<std::int16_t>(j);
    window_repeat_char(columns, ' ', w);
  }
  w.cur_x = 0;
  w.cur_y = 0;
  state_pop_flag(w, WF_ADVANCE);
}

}  // namespace panelite
