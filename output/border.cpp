// The border styles and the drawing of a window's border and title.
#include <algorithm>
#include <cstring>

#include "output/output.h"

namespace panelite {

// left, top, right, bottom, four corners, then the junctions (left, right, top, bottom) and the
// crossing. Style 0 means no border; its entry repeats style 1 and is never drawn.
const BorderStyle border_styles[BORDER_STYLE_COUNT] = {
    {0xB3, 0xC4, 0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5},
    {0xB3, 0xC4, 0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5},
    {0xBA, 0xCD, 0xBA, 0xCD, 0xC9, 0xBB, 0xC8, 0xBC, 0xC7, 0xB6, 0xD1, 0xCF, 0xC5},
    {0xDB, 0xDF, 0xDB, 0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDC, 0xDB, 0xDB, 0xDB},
    {0xB3, 0xC4, 0xBA, 0xCD, 0xDA, 0xB7, 0xD4, 0xBC, 0xC3, 0xB6, 0xC2, 0xCF, 0xC5},
    {0xB3, 0x20, 0xBA, 0xCD, 0xB8, 0xC9, 0xD4, 0xBC, 0xC3, 0xB6, 0xC2, 0xCF, 0xC5},
};

namespace {

void place(int x, int y, Window& w) {
  w.cur_x = static_cast<std::int16_t>(x);
  w.cur_y = static_cast<std::int16_t>(y);
}

}  // namespace

// Draws with WF_BORDER clear (the cursor counts from the outer corner) and WF_ADVANCE clear (no
// write moves the cursor). A style outside the table draws nothing, like style 0. The window's
// attr, flags and cursor are saved on state_stack and come back as they were.
void window_draw_border(Window& w) {
  if (w.border_style <= 0 || w.border_style >= BORDER_STYLE_COUNT) return;
  if (!w.text_buf || !w.cover_map) return;
  const BorderStyle& e = border_styles[w.border_style];
  const int width = w.width;
  const int height = w.height;

  state_push(w.attr);
  state_push_flag(w, WF_ADVANCE);
  state_push_flag(w, WF_BORDER);
  state_push(w.cur_x);
  state_push(w.cur_y);
  w.flags &= static_cast<std::uint16_t>(~(WF_BORDER | WF_ADVANCE));
  w.attr = w.border_attr;

  const auto sides = static_cast<std::int16_t>(height - 2);
  const auto runs = static_cast<std::int16_t>(width - 2);
  place(0, 1, w);
  window_repeat_char_down(sides, e.left, w);
  place(width - 1, 1, w);
  window_repeat_char_down(sides, e.right, w);
  place(1, 0, w);
  window_repeat_char(runs, e.top, w);
  place(1, height - 1, w);
  window_repeat_char(runs, e.bottom, w);
  place(0, 0, w);
  window_put_char(e.top_left, w);
  place(width - 1, 0, w);
  window_put_char(e.top_right, w);
  place(0, height - 1, w);
  window_put_char(e.bottom_left, w);
  place(width - 1, height - 1, w);
  window_put_char(e.bottom_right, w);

  // A title that does not fit between the corners is not drawn at all.
  if (w.title && std::strlen(w.title) <= static_cast<std::size_t>(std::max(width - 2, 0))) {
    window_put_string_at(w.title_pos, 0, w.title, w);
  }

  w.cur_y = state_pop();
  w.cur_x = state_pop();
  state_pop_flag(w, WF_BORDER);
  state_pop_flag(w, WF_ADVANCE);
  w.attr = state_pop();
}

}  // namespace panelite
