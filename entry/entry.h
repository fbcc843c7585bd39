/// @file
/// Masked field entry: the user edits one formatted field under a template and a mask.
///
/// The template gives the field's length and the characters shown in unfilled positions (say
/// "__/__/____" for a date). The mask, as long as the template, marks each position: a blank is
/// a fixed position, which the cursor jumps over and which keeps the template's character; any
/// other character is a mask letter that says what the position accepts:
///
/// | Letter | Accepts | Stored as |
/// |---|---|---|
/// | `#` | digits 0-9 | typed |
/// | `A` | letters, digits, blank | typed |
/// | `a` | letters, blank | typed |
/// | `X` | hexadecimal digits | typed |
/// | `l` | lower-case letters | typed |
/// | `u` | upper-case letters | typed |
/// | `*` | any character | typed |
/// | `L` | any character | A-Z made lower case |
/// | `U` | any character | a-z made upper case |
///
/// Letters are ASCII (codes 128 to 255 belong to no class); any other mask character accepts
/// nothing. The mask of the date above is "## ## ####", blank where the slashes stand.
///
/// Keys while editing: characters the mask accepts are typed (overwriting, or inserting after
/// Ins); Left, Right, Home and End move; Backspace erases the character before the cursor to its
/// template character; Del deletes the character at the cursor, closing the gap; Ctrl-Y clears
/// the whole field to its template. Tab, Enter, Up, Down, PgUp and PgDn accept the value and end
/// the edit; Esc ends it without changing the value, and so does a resize of the terminal, which
/// is left for the program (see KEY_RESIZE). A mouse press inside the field moves the cursor (up
/// to the end of the text entered); one outside ends the edit.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>

#include "../window/window.h"

namespace panelite {

/// The longest template, in characters; longer ones are cut to it.
inline constexpr int ENTRY_MAX_TEMPLATE = 81;

/// 1 while window_get_string() runs, else 0; for the program (an idle hook, say). The library
/// does not read it.
extern std::int16_t entry_active;

/// Runs the edit of one field at the window's cursor: the field occupies the template's length
/// of cells on the cursor's interior row from the cursor's column. It shows the value over the
/// template (the template's blanks in the window's attr, every other position in
/// @p field_attr), puts the hardware cursor on the editing position (an underline, half a cell
/// while inserting) and takes events with event_wait() until a key or press ends it; then it
/// parks the hardware cursor.
/// @param value The caller's text in formatted form (character i belongs to template position
///        i; it may be shorter than the template, "" included). Rewritten on acceptance. It
///        must hold the template's length + 1 bytes; the overload with a size is safer.
/// @param tmpl The template, cut to ENTRY_MAX_TEMPLATE characters.
/// @param mask The mask; one shorter than the template reads as blanks (fixed positions) past
///        its end, a longer one is cut. Only as much of the value as fits the field is taken.
/// @param field_attr Attribute of the field's non-blank template positions (low 8 bits).
/// @param strip Nonzero removes, on acceptance, every character that still equals the template
///        at its position (unfilled positions and the fixed characters too), so "12/__/____"
///        comes back as "12"; 0 keeps the value formatted.
/// @param w The window; its cursor is the field's origin. It needs WF_ADVANCE (set at creation).
/// @return The key that ended the edit: KEY_TAB, KEY_ENTER, KEY_ESC, KEY_UP, KEY_PGUP, KEY_DOWN
///         or KEY_PGDN; -1 for a mouse press outside the field. @p value is rewritten unless the
///         result is KEY_ESC or -1. Null strings read as empty. A resize of the terminal
///         (KEY_RESIZE, for a program that turned resize events on) ends the edit as Esc does,
///         and stays waiting in the keyboard buffer for the program's next event_wait():
///         key_poll() == KEY_RESIZE after the return tells it from Esc.
std::int16_t window_get_string(char* value, const char* tmpl, const char* mask,
                               std::int16_t field_attr, std::int16_t strip, Window& w);
/// The same with the value buffer's size in bytes: the copy back never writes more than that.
/// @param value The caller's text, as above.
/// @param value_size Bytes @p value holds; the copy back is cut to fit, terminator included.
/// @param tmpl The template. @param mask The mask. @param field_attr The field's attribute.
/// @param strip Strip flag, as above. @param w The window.
/// @return As above.
std::int16_t window_get_string(char* value, std::size_t value_size, const char* tmpl,
                               const char* mask, std::int16_t field_attr, std::int16_t strip,
                               Window& w);

/// window_get_string() with UTF-8 text: the value, the template and the mask are converted to
/// code page 437 (utf8_to_cp437()) for the edit, and the value the edit gives back is converted
/// to UTF-8 (cp437_to_utf8()). Positions count characters, not bytes: "Café" fills four.
/// A value the edit gives back as it was given keeps its bytes as the caller gave them,
/// characters code page 437 lacks included: always where window_get_string() leaves its value
/// alone (Esc, a press outside the field), and after an accepting key when the text came back
/// the same (formatted, or stripped with @p strip). Any other value is rewritten from the field,
/// where such characters show as the replacement character, and cut at a character's boundary to
/// fit @p value_size.
/// @param value The caller's UTF-8 text in formatted form, in a buffer of @p value_size bytes;
///        it may be longer than the template in bytes (up to 3 per character).
/// @param value_size Bytes @p value holds, terminator included.
/// @param tmpl The template (UTF-8), cut to ENTRY_MAX_TEMPLATE characters.
/// @param mask The mask (UTF-8; its letters are ASCII).
/// @param field_attr The field's attribute. @param strip Strip flag, as for window_get_string().
/// @param w The window; its cursor is the field's origin.
/// @return As window_get_string().
std::int16_t window_get_string_utf8(char* value, std::size_t value_size, const char* tmpl,
                                    const char* mask, std::int16_t field_attr, std::int16_t strip,
                                    Window& w);

/// @name Helpers of the edit
/// window_get_string() is built from these. entry_draw_field draws no more of the text than the
/// template's length. Those that take a mask walk it for ENTRY_MAX_TEMPLATE positions at most;
/// the text they change must hold that many + 1 bytes (the editor's working copy does), and a
/// template shorter than the mask reads as blanks past its end.
/// @{

/// Draws a text over its template at (x, y) of the window: the text's characters, then the
/// rest of the template. Positions where the template has a blank take the window's attr, all
/// others @p attr. The mouse pointer is hidden meanwhile; the window's attr comes back as it was.
/// @param x Interior column of the field, 0-based. @param y Interior row, 0-based.
/// @param attr The field attribute.
/// @param text The text, in formatted form. @param tmpl The template.
/// @param w The window.
void entry_draw_field(std::int16_t x, std::int16_t y, std::int16_t attr, const char* text,
                      const char* tmpl, Window& w);
/// Whether a mask letter accepts a character (see the table above).
/// @param c The character; converted in place for 'L' and 'U'.
/// @param mask_letter The mask letter.
/// @return Nonzero when accepted, 0 when not.
std::int16_t entry_mask_accepts(char* c, char mask_letter);
/// Makes room at @p pos for an inserted character: the characters of the editable positions
/// from @p pos on move to the next editable position (the last one's is lost); fixed positions
/// keep their template characters; position @p pos keeps its old character.
/// @param work The text in formatted form. @param tmpl The template. @param mask The mask.
/// @param pos Field position, 0-based.
void entry_open_gap(char* work, const char* tmpl, const char* mask, std::int16_t pos);
/// Closes the gap at @p pos: the characters of the editable positions after @p pos move to the
/// previous editable position, and the text ends at the last editable position.
/// @param work The text in formatted form. @param tmpl The template. @param mask The mask.
/// @param pos Field position, 0-based.
void entry_close_gap(char* work, const char* tmpl, const char* mask, std::int16_t pos);
/// Packs the characters at the mask's editable positions to the front of the text, in place.
/// @param s The text. @param mask The mask.
void entry_extract_raw(char* s, const char* mask);
/// Spreads packed characters over the editable positions and fills the fixed positions from the
/// template, in place; the result ends at the first editable position with no character left.
/// @param s Packed characters in, formatted text out. @param tmpl The template.
/// @param mask The mask.
void entry_merge_template(char* s, const char* tmpl, const char* mask);
/// Removes, in place, every character that equals the template's character at its position.
/// @param s The text. @param tmpl The template.
void entry_strip_fill(char* s, const char* tmpl);
/// @}

/// Back to the power-on state (entry_active 0); for tests.
void entry_reset_state();

}  // namespace panelite

#pragma GCC visibility pop
