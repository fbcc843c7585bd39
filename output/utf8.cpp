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
// From code page 437: each byte becomes the glyph the screen shows for it (terminal_glyph), so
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

// The code points of code page 437's glyphs with their codes, sorted for lookup.
const std::array<std::pair<char32_t, std::uint8_t>, 256>& glyph_codes() {
  static const auto table = [] {
    std::array<std::pair<char32_t, std::uint8_t>, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const std::string_view g = terminal_glyph(static_cast<std::uint8_t>(c));
      char32_t u = 0;
      const auto b0 = static_cast<unsigned char>(g[0]);
      if (g.size() == 1) {
        u = b0;
      } else if (g.size() == 2) {
        u = (b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(g[1]) & 0x3Fu);
      } else {
        u = (b0 & 0x0Fu) << 12 | (static_cast<unsigned char>(g[1]) & 0x3Fu) << 6 |
            (static_cast<unsigned char>(g[2]) & 0x3Fu);
      }
      t[c] = {c == 0x00 ? char32_t{0xFFFFFFFF} : u, static_cast<std::uint8_t>(c)};  // 00h: 20h's blank
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

char cp437_of(char32_t u) {
  if (u < 0x20 || u == 0x7F) return static_cast<char>(replacement);
  if (u < 0x7F) return static_cast<char>(u);
  const auto& t = glyph_codes();
  const auto it = std::lower_bound(t.begin(), t.end(), std::make_pair(u, std::uint8_t{0}));
  if (it == t.end() || it->first != u) return static_cast<char>(replacement);
  return static_cast<char>(it->second);
}

// The length of the well-formed sequence at the start of s (s not empty), with its code point
// in *u; or 0 with the length of the maximal malformed part in *bad.
std::size_t decode_one(std::string_view s, char32_t* u, std::size_t* bad) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    *u = b0;
    return 1;
  }
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range (Unicode's table 3-7)
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    *bad = 1;
    return 0;
  }
  char32_t v = b0 & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned char lo_i = i == 1 ? lo : 0x80, hi_i = i == 1 ? hi : 0xBF;
    if (i >= s.size()) {
      *bad = i;
      return 0;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < lo_i || b > hi_i) {
      *bad = i;
      return 0;
    }
    v = v << 6 | (b & 0x3Fu);
  }
  *u = v;
  return n;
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
  for (const char c : cp437) out += terminal_glyph(static_cast<std::uint8_t>(c));
  return out;
}

std::string utf8_to_cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t u = 0;
    std::size_t bad = 0;
    const std::size_t n = decode_one(utf8, &u, &bad);
    if (n == 0) {
      out += static_cast<char>(replacement);
      utf8.remove_prefix(bad);
      continue;
    }
    out += cp437_of(u);
    utf8.remove_prefix(n);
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
