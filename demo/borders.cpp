// Borders and lines: the border styles in turn, seven lines joining the border and each other,
// and a month calendar drawn with lines under a weekday header laid over the top border.
#include "demo/demo.h"
#include "demo/texts.h"

namespace panelite {

namespace {

constexpr std::int32_t STEP_TICKS = 6;
constexpr std::int16_t SINGLE = 1;
constexpr std::int16_t DOUBLE = 2;

// Three passes over styles 0 to 4; style 0 draws nothing, so the style before it stays.
void cycle_borders(Window& w) {
  for (int pass = 0; pass < 3; ++pass) {
    for (std::int16_t style = 0; style <= 4; ++style) {
      w.border_style = style;
      window_draw_border(w);
      delay_ticks(STEP_TICKS);
    }
  }
}

void draw_seven_lines(Window& w) {
  struct Line {
    bool horizontal;
    std::int16_t position;  // interior row or column
    std::int16_t style;
  };
  static constexpr Line lines[] = {
      {true, 2, DOUBLE},   {true, 4, SINGLE}, {false, 4, DOUBLE},  {true, 8, DOUBLE},
      {false, 40, SINGLE}, {true, 6, SINGLE}, {false, 22, SINGLE},
  };
  for (const Line& line : lines) {
    if (line.horizontal) {
      window_draw_hline(line.position, line.style, w);
    } else {
      window_draw_vline(line.position, line.style, w);
    }
    delay_ticks(STEP_TICKS);
  }
}

// Seven day columns five cells wide and four week rows two cells high, each day number in the
// lower row of its cell; the header covers the whole top border line.
void draw_calendar(Window& w) {
  window_clear(w);
  window_draw_border(w);
  w.attr = 0x34;
  for (int week = 0; week < 4; ++week) {
    window_put_string_at(0, static_cast<std::int16_t>(1 + 3 * week), calendar_day_rows[week], w);
  }
  w.attr = 0x30;
  for (std::int16_t column = 5; column <= 35; column += 6) window_draw_vline(column, SINGLE, w);
  for (std::int16_t row = 2; row <= 8; row += 3) window_draw_hline(row, SINGLE, w);
  w.attr = 0x71;
  w.flags &= static_cast<std::uint16_t>(~WF_BORDER);  // row 0 is now the top border line
  window_put_string_at(0, 0, calendar_header, w);
  w.flags |= WF_BORDER;
}

}  // namespace

void demo_borders() {
  window_clear(main_window);
  show_caption(caption_borders);
  Window w;
  if (window_create(17, 7, 59, 19, 1, 0, w) != 0) return;
  w.attr = w.border_attr = 0x30;
  window_open(w);
  cycle_borders(w);
  show_caption(caption_lines);
  w.border_style = 1;
  window_draw_border(w);
  draw_seven_lines(w);
  wait_any_key();
  draw_calendar(w);
  wait_any_key();
  window_destroy(w);  // not a pop-up: the picture stays until main_window is cleared
}

}  // namespace panelite
