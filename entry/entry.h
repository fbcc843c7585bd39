// Masked field entry: the user edits one formatted field under a template and a mask.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>

#include "../window/window.h"

namespace panelite {

inline constexpr int ENTRY_MAX_TEMPLATE = 81;

extern std::int16_t entry_active;  // 1 while window_get_string runs

// Runs the edit at the window's cursor. Returns the ending key (9, 13, 27, 328, 329, 336, 337)
// or -1 for a mouse press outside the field; `value` is rewritten unless the result is 27 or -1.
// `value` must hold the template's length + 1 bytes.
// The field is the template, cut to ENTRY_MAX_TEMPLATE characters; a mask shorter than it reads
// as blanks (fixed positions) past its end, a longer one is cut; only as much of the value as
// fits the field is taken. Null strings read as empty.
std::int16_t window_get_string(char* value, const char* tmpl, const char* mask,
                               std::int16_t field_attr, std::int16_t strip, Window& w);
// The same with the value buffer's size in bytes: the copy back never writes more than that.
std::int16_t window_get_string(char* value, std::size_t value_size, const char* tmpl,
                               const char* mask, std::int16_t field_attr, std::int16_t strip,
                               Window& w);

// The helpers of the edit. entry_draw_field draws no more of the text than the template's
// length. Those that take a mask walk it for ENTRY_MAX_TEMPLATE positions at most; the text they
// change must hold that many + 1 bytes (the editor's working copy does), and a template shorter
// than the mask reads as blanks past its end.
void entry_draw_field(std::int16_t x, std::int16_t y, std::int16_t attr, const char* text,
                      const char* tmpl, Window& w);
std::int16_t entry_mask_accepts(char* c, char mask_letter);
void entry_open_gap(char* work, const char* tmpl, const char* mask, std::int16_t pos);
void entry_close_gap(char* work, const char* tmpl, const char* mask, std::int16_t pos);
void entry_extract_raw(char* s, const char* mask);
void entry_merge_template(char* s, const char* tmpl, const char* mask);
void entry_strip_fill(char* s, const char* tmpl);

void entry_reset_state();

}  // namespace panelite

#pragma GCC visibility pop
