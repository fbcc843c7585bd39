// UTF-8 forms of the text operations: text in UTF-8 (a C++ program's string literals) converted
// to code page 437, then written by the CP437 operations; titles and menu items kept converted
// (window/kept_text.h); the window's text read back as UTF-8; the conversions themselves.
//
// To code page 437: every character that code page 437 has becomes its byte (the box, block,
// Greek, accented and symbol characters, and U+00A0 as FFh); everything else becomes the
// replacement character ('?' unless the program chose another). So do the control characters
// U+0000-U+001F and U+007F, which the PC would show as pictures (U+263A-style glyphs have their
// own code points and convert to those pictures), and every malformed sequence: a stray
// continuation byte, a lead byte without its continuations (also at the end of the text), an
// overlong form, a surrogate, or a value past U+10FFFF, each maximal malformed part giving one
// replacement. Nothing is read past the end of the text.
//
// From code page 437: each byte becomes the glyph the screen shows for it (display_glyph), so
// 00h is a blank and FFh a no-break space.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "output/output.h"
#include "platform/platform.h"
#include "window/kept_text.h"

namespace panelite {

namespace {

// What a character that code page 437 lacks becomes; never 00h.
std::uint8_t replacement = '?';

// Policy over cp437_from_unicode(): the control characters take the replacement too.
char cp437_of(char32_t u) {
  if (u < 0x20 || u == 0x7F) return static_cast<char>(replacement);
  const int c = cp437_from_unicode(u);
  return static_cast<char>(c < 0 ? replacement : static_cast<std::uint8_t>(c));
}

bool has_buffers(const Window& w) { return w.text_buf != nullptr && w.cover_map != nullptr; }

}  // namespace

std::uint8_t utf8_replacement() { return replacement; }

std::uint8_t utf8_set_replacement(std::uint8_t c) {
  const std::uint8_t before = replacement;
  if (c != 0x00) replacement = c;  // 00h would end the converted text early
  return before;
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) out += display_glyph(static_cast<std::uint8_t>(c));
  return out;
}

std::string utf8_to_cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    // A malformed part, or one cut short by the end of the text, is one replacement.
    const Utf8Step step = utf8_decode_step(utf8);
    out +=
        step.result == Utf8Result::CHARACTER ? cp437_of(step.code) : static_cast<char>(replacement);
    utf8.remove_prefix(step.length);
  }
  return out;
}

void window_put_string_utf8(const char* s, Window& w) {
  if (s == nullptr) return;
  window_put_string(utf8_to_cp437(s).c_str(), w);
}

void window_put_string_at_utf8(std::int16_t x, std::int16_t y, const char* s, Window& w) {
  if (s == nullptr) {
    window_put_string_at(x, y, s, w);
    return;
  }
  window_put_string_at(x, y, utf8_to_cp437(s).c_str(), w);
}

std::int16_t window_printf_utf8(Window& w, const char* format, ...) {
  if (format == nullptr || w.text_buf == nullptr || w.cover_map == nullptr) return 0;
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return -1;
  }
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.resize(static_cast<std::size_t>(n));
  std::string cp437 = utf8_to_cp437(text);
  const int count = static_cast<int>(std::min<std::size_t>(cp437.size(), 0x7FFF));
  if (cp437.size() > 255) cp437.resize(255);  // as window_printf cuts its text
  window_put_string(cp437.c_str(), w);
  return static_cast<std::int16_t>(count);
}

void window_put_string_clipped_utf8(std::int16_t x, std::int16_t y, const char* s, Window& w) {
  if (s == nullptr) return;
  window_put_string_clipped(x, y, utf8_to_cp437(s).c_str(), w);
}

// A window without buffers takes no title: window_create would clear it anyway, and a kept title
// lives only as long as a window that window_destroy frees.
void window_set_title_utf8(const char* utf8, Window& w) {
  if (!has_buffers(w)) return;
  if (utf8 == nullptr) {
    kept_title_release(w);
    w.title = nullptr;
    return;
  }
  w.title = kept_title_set(w, utf8_to_cp437(utf8));
}

std::string window_get_text_utf8(std::int16_t x, std::int16_t y, std::int16_t count,
                                 const Window& w) {
  return cp437_to_utf8(window_get_text(x, y, count, w));
}

}  // namespace panelite
