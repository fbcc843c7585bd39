/// @file
/// Window output: characters and strings at the cursor, formatted output and scrolling; scroll
/// regions, clearing, insertion and recolouring; opening, borders, titles and lines; cursor
/// movement and tab stops. Every cell written goes into the window's text buffer and, where the
/// cover map shows it visible, onto the screen in the same step.
///
/// Common to all of them: the window must have been created (window_create()); the cursor and
/// the rows and columns are 0-based interior coordinates (inside the border when the window has
/// one), except window_goto() and window_set_scroll_region(), which count from 1. Text is code
/// page 437, as a PC's screen holds it: every byte is a character, and none is a control. The
/// newline, carriage return, tab, 07h and the other control codes are shown as their PC glyphs
/// (◙, ♪, ○, •, ...), never acted on; move the cursor with window_goto(), window_line_down() and
/// the other cursor operations. Text in UTF-8 goes through the _utf8 forms, which convert it first
/// (see "UTF-8 text" below; window_get_text_utf8() reads a window's text back). Every
/// attribute written goes through attr_for_adapter(). No operation reads or writes outside the
/// window: a cursor outside the interior writes nothing, and runs stop at the interior's edges.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>
#include <string_view>

#include "../window/window.h"

namespace panelite {

/// Column codes of window_put_string_at() (and of a window's title_pos). Any other negative
/// column counts as 0.
enum : std::int16_t {
  JUSTIFY_CENTER = -1,  ///< Centred: column (W - length) / 2, 0 when the text is wider.
  JUSTIFY_LEFT = -2,    ///< Column 0.
  JUSTIFY_RIGHT = -3,   ///< Column W - length, so the text ends on the last column (0 if wider).
};

/// @name Characters, strings, scrolling
/// Output moves the cursor on while WF_ADVANCE is set. Runs (strings, repeated characters)
/// always wrap at the interior's right edge to the next row; single characters wrap only with
/// WF_WRAP, and otherwise stay on the last column. Output that runs past the scroll region's
/// last row scrolls the region up by one row when WF_SCROLL is set, and otherwise goes on
/// overwriting that row.
///
/// The last cell: a run that writes the last column of the scroll region's last row wraps at
/// once, so it scrolls the region even when the text ends exactly there: a full last line
/// (a status line, a one-row window's whole row) written with window_put_string() or
/// window_put_string_at() leaves that row blank and the cursor at its start. Write such a line
/// with window_put_string_clipped(), which never moves the cursor and so never wraps or
/// scrolls. (Clearing WF_SCROLL stops the scroll too, but the cursor still wraps to the row's
/// first column.)
/// @{

/// Writes one character at the cursor in the window's attribute, then advances the cursor
/// (window_advance_cursor()) when WF_ADVANCE is set.
/// @param c The character (CP437).
/// @param w The window.
void window_put_char(std::uint8_t c, Window& w);
/// Moves the cursor on by one column. With WF_WRAP set it wraps from the last column to column
/// 0 of the next row, scrolling the region (window_scroll() up) when that row is past its end;
/// without WF_WRAP a cursor on the last column stays there.
/// @param w The window.
/// @return 1 when the cursor moved to a new row, else 0.
std::int16_t window_advance_cursor(Window& w);
/// Writes a character @p count times from the cursor on, as a run. With WF_ADVANCE clear the
/// cursor stays and the characters go into the cursor cell and the cells to its right, up to the
/// interior's right edge.
/// @param count Number of characters; 0 or less writes nothing.
/// @param c The character.
/// @param w The window.
void window_repeat_char(std::int16_t count, std::uint8_t c, Window& w);
/// Writes a character @p count times down the cursor's column, one per row from the cursor's
/// row; rows past the interior's bottom take nothing. The cursor ends where the last write left
/// it.
/// @param count Number of rows; 0 or less writes nothing.
/// @param c The character.
/// @param w The window.
void window_repeat_char_down(std::int16_t count, std::uint8_t c, Window& w);
/// Writes the characters of a string, at most @p count of them, as a run from the cursor on.
/// @param s NUL-terminated CP437 text; nullptr writes nothing. Only read.
/// @param count Largest number of characters; 0 or less writes nothing.
/// @param w The window.
void window_put_chars(const char* s, std::int16_t count, Window& w);
/// Writes a whole string as a run from the cursor on (up to 32000 characters).
/// @param s NUL-terminated CP437 text; nullptr writes nothing. Only read.
/// @param w The window.
void window_put_string(const char* s, Window& w);
/// Puts the cursor at (x, y) and writes a string there.
/// @param x Interior column, 0-based, or JUSTIFY_CENTER, JUSTIFY_LEFT or JUSTIFY_RIGHT, which
///          place the string within the interior's width; any other negative value is 0.
/// @param y Interior row, 0-based. Neither is checked against the window's size; a position
///          outside the interior writes nothing.
/// @param s NUL-terminated CP437 text.
/// @param w The window.
void window_put_string_at(std::int16_t x, std::int16_t y, const char* s, Window& w);
/// Writes a string at (x, y) without moving the cursor: the text goes into the cells from (x, y)
/// to the right and stops at the interior's right edge. Nothing wraps and nothing scrolls, so it
/// fills a row to its last cell, the window's last row included (see "The last cell" above). The
/// cursor and the flags stay as they were.
/// @param x Interior column, 0-based, or JUSTIFY_CENTER, JUSTIFY_LEFT or JUSTIFY_RIGHT, as for
///          window_put_string_at().
/// @param y Interior row, 0-based; a position outside the interior writes nothing.
/// @param s NUL-terminated CP437 text; nullptr writes nothing. Only read.
/// @param w The window.
void window_put_string_clipped(std::int16_t x, std::int16_t y, const char* s, Window& w);
/// Formats as std::printf does (into 256 bytes: text longer than 255 characters is cut there)
/// and writes the result with window_put_string(). The window comes first here.
/// @param w The window.
/// @param format A printf format string; nullptr writes nothing and returns 0.
/// @return The number of characters the formatting produced before any cut (at most 32767), or
///         a negative value on a formatting error.
std::int16_t window_printf(Window& w, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
/// The character of the cursor's cell, read from the text buffer (not the screen).
/// @param w The window.
/// @return The character, or 0 when the cursor cell lies outside the window.
std::uint8_t window_get_char(const Window& w);
/// The characters of up to @p count cells of an interior row from (x, y) to the right, read
/// from the text buffer (not the screen, so a covered window's text reads back too). The read
/// stops at the interior's right edge; it never reaches the border or the next row.
/// @param x Interior column, 0-based. @param y Interior row, 0-based.
/// @param count Cells to read; 0 or less reads nothing.
/// @param w The window.
/// @return The CP437 bytes, one per cell, as they are (00h in a cell never written); "" when
///         (x, y) lies outside the interior or the window has no buffers.
std::string window_get_text(std::int16_t x, std::int16_t y, std::int16_t count, const Window& w);
/// Scrolls the scroll region by one row in the text buffer and shows the window again; the
/// border, the rows outside the region and the cursor stay. Does nothing while WF_SCROLL is
/// clear.
/// @param direction 0 scrolls up (the last row becomes blank), 1 scrolls down (the first row
///                  becomes blank); any other value does nothing.
/// @param w The window.
void window_scroll(std::int16_t direction, Window& w);
/// @}

/// @name UTF-8 text
/// The screen holds code page 437; text in UTF-8 is converted on the way in (utf8_to_cp437())
/// and on the way out (cp437_to_utf8()). Every character code page 437 lacks (€, most of
/// Unicode), the control characters and malformed UTF-8 become one replacement character, '?'
/// unless the program chooses another with utf8_set_replacement(). The _utf8 forms of the
/// operations convert and then do what their CP437 forms do.
///
/// Titles and menu items are pointers the records hold to the caller's strings. The UTF-8 forms
/// of setting them, window_set_title_utf8() and menu_add_item_utf8(), keep the converted text
/// themselves, so their argument may be a temporary: a title until the window is destroyed
/// (window_destroy(), window_remove()) or created again, or its title set again with
/// window_set_title_utf8(); a menu's items until menu_destroy(). Nothing else frees it, and
/// nothing that is freed is left pointed at: window_destroy() clears the title it freed.
/// @{

/// Converts UTF-8 text to code page 437: each character the code page has becomes its byte
/// (box, block, Greek, accented and symbol characters included; U+00A0 is FFh); any other
/// character, the control characters U+0000-U+001F and U+007F, and each maximal malformed part
/// (a stray continuation byte, a sequence cut short even at the end, an overlong form, a
/// surrogate, a value past U+10FFFF) become the replacement character (utf8_replacement(), '?'
/// by default), one byte each. Reads exactly `utf8`; the result never holds more bytes than
/// `utf8` and never a 00h.
std::string utf8_to_cp437(std::string_view utf8);
/// Converts code page 437 text to UTF-8: each byte becomes the character the screen shows for
/// it, control codes as their pictures (01h as ☺, 0Ah as ◙), 00h as a blank (U+0020) and FFh
/// as a no-break space (U+00A0). utf8_to_cp437() takes every result back to the same bytes
/// (00h to 20h). For a typed character (event_key below 256), convert the one byte:
/// `cp437_to_utf8(std::string(1, static_cast<char>(event_key)))`.
/// @param cp437 The bytes; all of them are read, 00h included.
/// @return The UTF-8 text, 1 to 3 bytes per input byte, never a control character.
std::string cp437_to_utf8(std::string_view cp437);
/// Chooses the one character that every conversion to code page 437 puts where it finds a
/// character the code page lacks, a control character or malformed UTF-8. '?' at start, and
/// again after library_reset_state().
/// @param c The CP437 code to use from now on (FEh, ■, say); 00h is refused and changes nothing.
/// @return The replacement character used until now.
std::uint8_t utf8_set_replacement(std::uint8_t c);
/// @return The replacement character of the conversions to code page 437 ('?' unless set).
std::uint8_t utf8_replacement();
/// window_put_string for UTF-8 text `s` (NUL-terminated; nullptr writes nothing).
void window_put_string_utf8(const char* s, Window& w);
/// window_put_string_at for UTF-8 text `s`: justification counts characters, not bytes.
void window_put_string_at_utf8(std::int16_t x, std::int16_t y, const char* s, Window& w);
/// window_put_string_clipped() for UTF-8 text: the last line written without scrolling.
/// @param x Interior column or justification code; justification counts characters.
/// @param y Interior row. @param s NUL-terminated UTF-8 text; nullptr writes nothing.
/// @param w The window.
void window_put_string_clipped_utf8(std::int16_t x, std::int16_t y, const char* s, Window& w);
/// Sets the window's title from UTF-8 text: Window::title points at a code page 437 copy that
/// the library keeps (see above for how long), so @p utf8 may be a temporary. The border shows
/// the title the next time it is drawn (window_draw_border(), window_open(), window_show()), as
/// after setting Window::title; title_pos stays.
/// @param utf8 NUL-terminated UTF-8 text, or nullptr for no title.
/// @param w A created window; a window without buffers is left alone.
void window_set_title_utf8(const char* utf8, Window& w);
/// window_get_text() as UTF-8: each cell's character as cp437_to_utf8() gives it.
/// @param x Interior column, 0-based. @param y Interior row, 0-based.
/// @param count Cells to read. @param w The window.
/// @return The text of the cells (a cell's character is 1 to 3 bytes); "" outside the interior.
std::string window_get_text_utf8(std::int16_t x, std::int16_t y, std::int16_t count,
                                 const Window& w);
/// window_printf whose format and arguments make UTF-8 text; like window_printf it writes at
/// most 255 characters. Returns the characters the whole text converts to (at most 32767),
/// -1 on a formatting error, 0 for a null format or a window without buffers.
std::int16_t window_printf_utf8(Window& w, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
/// @}

/// @name Scroll region, clearing, insertion, recolouring
/// A blank is the character 20h in the window's attribute. The scroll region is the interior
/// rows scroll_top to scroll_bottom - 1; the whole interior after window_create(). Every clear
/// leaves the cursor and flags as it found them, except window_clear_to_bol() and
/// window_clear_to_bos(), which leave the cursor where their writing stopped (on the cell where
/// it was before).
/// @{

/// Moves the cursor down @p count rows; at the scroll region's last row the region scrolls up
/// instead. The column stays.
/// @param count Rows; 0 or less counts as 1.
/// @param w The window.
void window_line_down(std::int16_t count, Window& w);
/// Moves the cursor up @p count rows; at the scroll region's first row the region scrolls down
/// instead. The column stays.
/// @param count Rows; 0 or less counts as 1.
/// @param w The window.
void window_line_up(std::int16_t count, Window& w);
/// Sets the scroll region to interior rows @p top to @p bottom, counted from 1 and inclusive,
/// and puts the cursor on the region's first cell. Takes effect only when
/// 1 <= top <= bottom <= the interior height; otherwise the call is ignored.
/// @param top First row of the region, 1-based.
/// @param bottom Last row of the region, 1-based, inclusive.
/// @param w The window.
void window_set_scroll_region(std::int16_t top, std::int16_t bottom, Window& w);
/// Blanks the cursor's whole row.
/// @param w The window.
void window_clear_line(Window& w);
/// Blanks from the cursor to the end of its row.
/// @param w The window.
void window_clear_to_eol(Window& w);
/// Blanks from the start of the cursor's row up to the cell before the cursor.
/// @param w The window.
void window_clear_to_bol(Window& w);
/// Blanks from the cursor to the end of the scroll region. Nothing scrolls.
/// @param w The window.
void window_clear_to_eos(Window& w);
/// Blanks from the scroll region's first cell up to the cell before the cursor.
/// @param w The window.
void window_clear_to_bos(Window& w);
/// Blanks the whole scroll region.
/// @param w The window.
void window_clear_region(Window& w);
/// Blanks @p count cells from the cursor on, wrapping to the next rows; blanks that run past
/// the region's last row scroll it when WF_SCROLL is set. The cursor comes back where it was.
/// @param count Cells; 0 or less blanks nothing.
/// @param w The window.
void window_clear_chars(std::int16_t count, Window& w);
/// Inserts or deletes characters at the cursor within its row and refreshes the row. The cells
/// that open up get @p ch and keep the attribute their position holds after the move. The
/// cursor does not move.
/// @param mode 1 deletes (the rest of the row moves left, the last @p count cells get @p ch);
///             any other value inserts (the rest moves right and its last cells are lost).
/// @param ch Fill character.
/// @param count Cells; nothing happens when it does not fit between the cursor and the end of
///              the row (a negative count included).
/// @param w The window.
void window_shift_chars(std::int16_t mode, std::uint8_t ch, std::int16_t count, Window& w);
/// Inserts or deletes rows at the cursor row within the rows from there to the scroll region's
/// last, and shows the window again. The rows that open up are filled with @p ch in the
/// window's attribute. scroll_top and WF_SCROLL are not consulted.
/// @param mode 1 inserts (the region's last rows are lost); any other value deletes (the rows
///             below move up).
/// @param ch Fill character.
/// @param count Rows; nothing happens when it does not fit between the cursor row and the
///              region's end.
/// @param w The window.
void window_shift_lines(std::int16_t mode, std::uint8_t ch, std::int16_t count, Window& w);
/// Replaces one attribute by another in every cell of the window, border included, redraws the
/// border (in border_attr: set it first for the border to change too) and shows the window.
/// attr and border_attr themselves do not change.
/// @param new_attr The attribute that replaces (low 8 bits, mapped by attr_for_adapter()).
/// @param old_attr The attribute replaced (low 8 bits, mapped the same way).
/// @param w The window.
void window_recolor(std::int16_t new_attr, std::int16_t old_attr, Window& w);
/// @}

/// @name Opening, borders, lines
/// Borders, titles and lines are drawn in the window's border_attr; these operations leave the
/// cursor, attr and the flags as they found them.
/// @{

/// The 13 characters of a border style, in table order: the four sides, the four corners, then
/// the junctions for a line meeting the left, right, top and bottom side, and a crossing.
struct BorderStyle {
  std::uint8_t left;             ///< Left side.
  std::uint8_t top;              ///< Top side.
  std::uint8_t right;            ///< Right side.
  std::uint8_t bottom;           ///< Bottom side.
  std::uint8_t top_left;         ///< Top-left corner.
  std::uint8_t top_right;        ///< Top-right corner.
  std::uint8_t bottom_left;      ///< Bottom-left corner.
  std::uint8_t bottom_right;     ///< Bottom-right corner.
  std::uint8_t junction_left;    ///< A line meeting the left side.
  std::uint8_t junction_right;   ///< A line meeting the right side.
  std::uint8_t junction_top;     ///< A line meeting the top side.
  std::uint8_t junction_bottom;  ///< A line meeting the bottom side.
  std::uint8_t crossing;         ///< Two lines crossing.
};
/// Number of entries of border_styles: style 0 (no border) and styles 1 to 5.
inline constexpr int BORDER_STYLE_COUNT = 6;
/// The border styles by Window::border_style: 0 no border (never drawn), 1 single line, 2 double
/// line, 3 solid blocks, 4 single at left and top with double at right and bottom, 5 like 4 with
/// a blank top side.
extern const BorderStyle border_styles[BORDER_STYLE_COUNT];

/// Displays a created window: a pop-up first saves the screen under it, then the interior is
/// cleared (window_clear()) and the border drawn. For an unmanaged window; window_show() opens a
/// managed one itself.
/// @param w The window; nothing happens while it has no buffers.
void window_open(Window& w);
/// Fills the interior with blanks in the window's attribute and puts the cursor at (0, 0).
/// @param w The window.
void window_clear(Window& w);
/// Draws the sides, the corners and the title (when it fits between the corners; see
/// Window::title_pos) in border_attr. Call it after changing border_style, title or border_attr.
/// @param w The window; a style of 0 or outside 1 to 5 draws nothing.
void window_draw_border(Window& w);
/// Draws a horizontal line across the window's full width at an interior row. Its ends join the
/// border sides they meet and its cells cross the vertical lines already there, with the
/// single or double junction characters the two lines need.
/// @param row Interior row, 0-based; a row outside the window draws nothing.
/// @param line_style 1 for a single line; any other value a double line.
/// @param w The window.
void window_draw_hline(std::int16_t row, std::int16_t line_style, Window& w);
/// Draws a vertical line down the window's full height at an interior column, joining the
/// border and crossing the horizontal lines it meets.
/// @param column Interior column, 0-based; a column outside the window draws nothing.
/// @param line_style 1 for a single line; any other value a double line.
/// @param w The window.
void window_draw_vline(std::int16_t column, std::int16_t line_style, Window& w);
/// @}

/// @name Cursor movement and tab stops
/// Stops live in Window::tabs, one byte per interior column; columns 0 and the last act as stops
/// for tab movement whether marked or not. None of these changes the cursor's row except
/// window_goto().
/// @{

/// Removes every tab stop.
/// @param w The window.
void window_clear_tabs(Window& w);
/// Sets a stop at every interior column that is a multiple of @p n and removes the others
/// (column 0 is always a stop).
/// @param n Distance between stops; a negative n counts as its absolute value, 0 changes nothing.
/// @param w The window.
void window_set_tab_every(std::int16_t n, Window& w);
/// Sets a tab stop at the cursor's column.
/// @param w The window; a cursor outside the tab table sets nothing.
void window_set_tab(Window& w);
/// Removes the tab stop at the cursor's column.
/// @param w The window; a cursor outside the tab table changes nothing.
void window_clear_tab(Window& w);
/// Moves the cursor to the next stop to the right, @p count times; with no stop it stops on the
/// last interior column.
/// @param count Steps; 0 or less moves nothing.
/// @param w The window.
void window_tab_forward(std::int16_t count, Window& w);
/// Moves the cursor to the previous stop to the left, @p count times, or to column 0.
/// @param count Steps; 0 or less moves nothing.
/// @param w The window.
void window_tab_back(std::int16_t count, Window& w);
/// Moves the cursor left by @p count columns, stopping at column 0.
/// @param count Columns; 0 or less counts as 1.
/// @param w The window.
void window_cursor_left(std::int16_t count, Window& w);
/// Moves the cursor right by @p count columns, stopping at the last interior column.
/// @param count Columns; 0 or less counts as 1.
/// @param w The window.
void window_cursor_right(std::int16_t count, Window& w);
/// Puts the cursor at a row and column counted from 1. A value below 1 counts as 1; a position
/// beyond the interior is ignored (the cursor stays), not clamped.
/// @param row Interior row, 1-based.
/// @param column Interior column, 1-based.
/// @param w The window.
void window_goto(std::int16_t row, std::int16_t column, Window& w);
/// Moves the cursor one column left @p count times, never to the previous row. With
/// WF_BS_ERASE set each cell moved onto is blanked.
/// @param count Steps; 0 or less moves nothing.
/// @param w The window.
void window_backspace(std::int16_t count, Window& w);
/// @}

}  // namespace panelite

#pragma GCC visibility pop
