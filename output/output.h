// Window output: characters and strings at the cursor, formatted output and scrolling; scroll
// regions, clearing, insertion and recolouring; opening, borders, titles and lines; cursor
// movement and tab stops. Every cell written goes into the window's text buffer and, where the
// cover map shows it visible, onto the screen in the same step.
#pragma once

#include <cstdint>

#include "window/window.h"

namespace panelite {

// Column codes of window_put_string_at (and a window's title_pos).
enum : std::int16_t { JUSTIFY_CENTER = -1, JUSTIFY_LEFT = -2, JUSTIFY_RIGHT = -3 };

// ---- Characters, strings, scrolling ----

void window_put_char(std::uint8_t c, Window& w);
std::int16_t window_advance_cursor(Window& w);
void window_repeat_char(std::int16_t count, std::uint8_t c, Window& w);
void window_repeat_char_down(std::int16_t count, std::uint8_t c, Window& w);
void window_put_chars(const char* s, std::int16_t count, Window& w);
void window_put_string(const char* s, Window& w);
void window_put_string_at(std::int16_t x, std::int16_t y, const char* s, Window& w);
std::int16_t window_printf(Window& w, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
std::uint8_t window_get_char(const Window& w);
void window_scroll(std::int16_t direction, Window& w);

// ---- Scroll region, clearing, insertion, recolouring ----

void window_line_down(std::int16_t count, Window& w);
void window_line_up(std::int16_t count, Window& w);
void window_set_scroll_region(std::int16_t top, std::int16_t bottom, Window& w);
void window_clear_line(Window& w);
void window_clear_to_eol(Window& w);
void window_clear_to_bol(Window& w);
void window_clear_to_eos(Window& w);
void window_clear_to_bos(Window& w);
void window_clear_region(Window& w);
void window_clear_chars(std::int16_t count, Window& w);
void window_shift_chars(std::int16_t mode, std::uint8_t ch, std::int16_t count, Window& w);
void window_shift_lines(std::int16_t mode, std::uint8_t ch, std::int16_t count, Window& w);
void window_recolor(std::int16_t new_attr, std::int16_t old_attr, Window& w);

// ---- Opening, borders, lines ----

// The 13 characters of a border style, in table order.
struct BorderStyle {
  std::uint8_t left, top, right, bottom;
  std::uint8_t top_left, top_right, bottom_left, bottom_right;
  std::uint8_t junction_left, junction_right, junction_top, junction_bottom, crossing;
};
inline constexpr int BORDER_STYLE_COUNT = 6;
extern const BorderStyle border_styles[BORDER_STYLE_COUNT];

void window_open(Window& w);
void window_clear(Window& w);
void window_draw_border(Window& w);
void window_draw_hline(std::int16_t row, std::int16_t line_style, Window& w);
void window_draw_vline(std::int16_t column, std::int16_t line_style, Window& w);

// ---- Cursor movement and tab stops ----

void window_clear_tabs(Window& w);
void window_set_tab_every(std::int16_t n, Window& w);
void window_set_tab(Window& w);
void window_clear_tab(Window& w);
void window_tab_forward(std::int16_t count, Window& w);
void window_tab_back(std::int16_t count, Window& w);
void window_cursor_left(std::int16_t count, Window& w);
void window_cursor_right(std::int16_t count, Window& w);
void window_goto(std::int16_t row, std::int16_t column, Window& w);
void window_backspace(std::int16_t count, Window& w);

}  // namespace panelite
