// Horizontal and vertical lines across a window, joining the lines and border sides they meet.
//
// Each cell of a line is placed explicitly and written with WF_ADVANCE clear, so a line runs
// straight from edge to edge whatever the window's WF_ADVANCE and WF_WRAP say: it never wraps
// onto the next row and never scrolls. Lines draw in border_attr; the window's attr, flags and
// cursor are saved on state_stack and come back as they were.
#include "output/output.h"

namespace panelite {

namespace {

enum LinePart { LINE_START, LINE_MIDDLE, LINE_END };

// Horizontal line: what to write over a cell that holds `found`.
std::uint8_t hline_char(LinePart part, bool single, std::uint8_t found) {
  struct Row {
    std::uint8_t single_v, double_v, block, other;
  };
  static constexpr Row single_rows[] = {
      {0xC3, 0xC7, 0xDB, 0xC4}, {0xC5, 0xD7, 0xC4, 0xC4}, {0xB4, 0xB6, 0xDB, 0xC4}};
  static constexpr Row double_rows[] = {
      {0xC6, 0xCC, 0xDB, 0xCD}, {0xD8, 0xCE, 0xCD, 0xCD}, {0xB5, 0xB9, 0xDB, 0xCD}};
  const Row& r = (single ? single_rows : double_rows)[part];
  switch (found) {
    case 0xB3: return r.single_v;
    case 0xBA: return r.double_v;
    case 0xDB: return r.block;
    default: return r.other;
  }
}

// Vertical line. Its ends keep a half block they find (DCh or DFh): the top and bottom sides of
// the solid style stay unbroken, as its full-block sides do under a horizontal line.
std::uint8_t vline_char(LinePart part, bool single, std::uint8_t found) {
  struct Row {
    std::uint8_t single_h, double_h, other;
  };
  static constexpr Row single_rows[] = {{0xC2, 0xD1, 0xB3}, {0xC5, 0xD8, 0xB3}, {0xC1, 0xCF, 0xB3}};
  static constexpr Row double_rows[] = {{0xD2, 0xCB, 0xBA}, {0xD7, 0xCE, 0xBA}, {0xD0, 0xCA, 0xBA}};
  if (part != LINE_MIDDLE && (found == 0xDC || found == 0xDF)) return found;
  const Row& r = (single ? single_rows : double_rows)[part];
  switch (found) {
    case 0xC4: return r.single_h;
    case 0xCD: return r.double_h;
    default: return r.other;
  }
}

LinePart part_at(int k, int length) {
  if (k == 0) return LINE_START;
  return k == length - 1 ? LINE_END : LINE_MIDDLE;
}

void begin_line(Window& w) {
  state_push_flag(w, WF_BORDER);
  state_push_flag(w, WF_ADVANCE);
  state_push(w.attr);
  state_push(w.cur_x);
  state_push(w.cur_y);
  w.flags &= static_cast<std::uint16_t>(~(WF_BORDER | WF_ADVANCE));
  w.attr = w.border_attr;
}

void end_line(Window& w) {
  w.cur_y = state_pop();
  w.cur_x = state_pop();
  w.attr = state_pop();
  state_pop_flag(w, WF_ADVANCE);
  state_pop_flag(w, WF_BORDER);
}

// Reads the cell under the cursor (from the text buffer) and writes the joined character.
template <class Choose>
void join_cell(int x, int y, Window& w, Choose choose) {
  w.cur_x = static_cast<std::int16_t>(x);
  w.cur_y = static_cast<std::int16_t>(y);
  window_put_char(choose(window_get_char(w)), w);
}

}  // namespace

// A row outside the window draws nothing.
void window_draw_hline(std::int16_t row, std::int16_t line_style, Window& w) {
  const int y = row + (w.border_style != 0 ? 1 : 0);
  if (!w.text_buf || !w.cover_map || y < 0 || y >= w.height) return;
  const bool single = line_style == 1;
  begin_line(w);
  for (int x = 0; x < w.width; ++x) {
    const LinePart part = part_at(x, w.width);
    join_cell(x, y, w, [&](std::uint8_t found) { return hline_char(part, single, found); });
  }
  end_line(w);
}

// A column outside the window draws nothing.
void window_draw_vline(std::int16_t column, std::int16_t line_style, Window& w) {
  const int x = column + (w.border_style != 0 ? 1 : 0);
  if (!w.text_buf || !w.cover_map || x < 0 || x >= w.width) return;
  const bool single = line_style == 1;
  begin_line(w);
  for (int y = 0; y < w.height; ++y) {
    const LinePart part = part_at(y, w.height);
    join_cell(x, y, w, [&](std::uint8_t found) { return vline_char(part, single, found); });
  }
  end_line(w);
}

}  // namespace panelite
