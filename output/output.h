// Window output: characters and strings at the cursor, formatted output and scrolling; scroll
// regions, clearing, insertion and recolouring; opening, borders, titles and lines; cursor
// movement and tab stops. Every cell written goes into the window's text buffer and, where the
// cover map shows it visible, onto the screen in the same step.
//
// Text is code page 437, as a PC's screen holds it: every byte is a character, and none is a
// control. '\n', '\r', '\t', 07h and the other control codes are shown as their PC glyphs (◙,
// ♪, ○, •, ...), never acted on; move the cursor with window_goto and the other cursor
// operations. Text in UTF-8 goes through the _utf8 forms below, which convert it first.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>
#include <string_view>

#include "../window/window.h"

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

// ---- UTF-8 text ----

/// Converts UTF-8 text to code page 437: each character the code page has becomes its byte
/// (box, block, Greek, accented and symbol characters included; U+00A0 is FFh); any other
/// character, the control characters U+0000-U+001F and U+007F, and each maximal malformed part
/// (a stray continuation byte, a sequence cut short even at the end, an overlong form, a
/// surrogate, a value past U+10FFFF) become '?'. Reads exactly `utf8`; the result never holds
/// more bytes than `utf8` and never a 00h.
std::string utf8_to_cp437(std::string_view utf8);
/// window_put_string for UTF-8 text `s` (NUL-terminated; nullptr writes nothing).
void window_put_string_utf8(const char* s, Window& w);
/// window_put_string_at for UTF-8 text `s`: justification counts characters, not bytes.
void window_put_string_at_utf8(std::int16_t x, std::int16_t y, const char* s, Window& w);
/// window_printf whose format and arguments make UTF-8 text; like window_printf it writes at
/// most 255 characters. Returns the characters the whole text converts to (at most 32767),
/// -1 on a formatting error, 0 for a null format or a window without buffers.
std::int16_t window_printf_utf8(Window& w, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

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

#pragma GCC visibility pop
