// Writing a string at a position without moving the cursor: the one way of output that can fill
// a window's last cell without scrolling it.
//
// Runs with WF_ADVANCE set wrap after the last column at once, and on the scroll region's last
// row that scrolls the region, even when the text ends exactly there. With WF_ADVANCE clear a run
// goes into the cursor cell and the cells to its right and stops at the interior's right edge;
// this call writes that way, the cursor and the flags saved on the state stack around it.
#include "output/output.h"

namespace panelite {

void window_put_string_clipped(std::int16_t x, std::int16_t y, const char* s, Window& w) {
  state_push(w.cur_x);
  state_push(w.cur_y);
  state_push_flag(w, WF_ADVANCE);
  w.flags &= static_cast<std::uint16_t>(~WF_ADVANCE);
  window_put_string_at(x, y, s, w);
  state_pop_flag(w, WF_ADVANCE);
  w.cur_y = state_pop();
  w.cur_x = state_pop();
}

}  // namespace panelite
