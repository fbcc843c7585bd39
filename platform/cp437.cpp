// Code page 437 and Unicode: the character a PC's character generator draws for each of the 256
// codes, so that what the screen memory holds is what every backend shows, and UTF-8 read and
// written, strictly. The codes 01h-1Fh and 7Fh are the PC's pictures (smileys, card suits,
// arrows, the house), not control characters.
#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437.h"
#include "platform/display.h"

namespace panelite {

namespace {

// 00h and FFh are blanks on a PC; 00h shows as a space, FFh as a no-break space.
constexpr char32_t CP437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20h
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30h
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40h
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50h
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60h
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70h
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The encoder: the bytes of u, or none for a surrogate or a code point past U+10FFFF. Usable
// at compile time, for the glyph table.
constexpr std::size_t encode(char32_t u, char* out) {
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    return 1;
  }
  if (u < 0x800) {
    out[0] = static_cast<char>(0xC0 | (u >> 6));
    out[1] = static_cast<char>(0x80 | (u & 0x3F));
    return 2;
  }
  if (u >= 0xD800 && u <= 0xDFFF) return 0;
  if (u < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
  }
  if (u > 0x10FFFF) return 0;
  out[0] = static_cast<char>(0xF0 | (u >> 18));
  out[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (u & 0x3F));
  return 4;
}

struct Glyph {
  char bytes[4];
  std::uint8_t size;
};

constexpr std::array<Glyph, 256> make_glyphs() {
  std::array<Glyph, 256> glyphs{};
  for (int c = 0; c < 256; ++c) {
    glyphs[c].size = static_cast<std::uint8_t>(encode(CP437[c], glyphs[c].bytes));
  }
  return glyphs;
}

constexpr std::array<Glyph, 256> GLYPHS = make_glyphs();

// The characters of the codes 01h-1Fh, 7Fh and 80h-FFh (all but printable ASCII and 00h, the
// blank 20h also shows) with their codes, sorted for lookup; where two codes showed one
// character the lower would be found.
constexpr std::size_t CODE_COUNT = 256 - 95 - 1;

constexpr std::array<std::pair<char32_t, std::uint8_t>, CODE_COUNT> make_codes() {
  std::array<std::pair<char32_t, std::uint8_t>, CODE_COUNT> t{};
  std::size_t n = 0;
  for (int c = 1; c < 256; ++c) {
    if (c >= 0x20 && c < 0x7F) continue;
    t[n++] = {CP437[c], static_cast<std::uint8_t>(c)};
  }
  std::sort(t.begin(), t.end());
  return t;
}

constexpr auto CODES = make_codes();

// The range the second byte of a sequence with lead b0 may take (Unicode's table 3-7), and the
// sequence's length; 0 for a byte that leads none.
struct Lead {
  std::uint8_t length;
  std::uint8_t lo;
  std::uint8_t hi;
};

constexpr Lead lead_of(std::uint8_t b0) {
  if (b0 >= 0xC2 && b0 <= 0xDF) return {2, 0x80, 0xBF};
  if (b0 == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
  if (b0 == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (b0 >= 0xE1 && b0 <= 0xEF) return {3, 0x80, 0xBF};
  if (b0 == 0xF0) return {4, 0x90, 0xBF};  // no overlong forms
  if (b0 == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
  if (b0 >= 0xF1 && b0 <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t c) { return CP437[c]; }

int cp437_from_unicode(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  const auto it = std::lower_bound(CODES.begin(), CODES.end(), std::make_pair(u, std::uint8_t{0}));
  if (it == CODES.end() || it->first != u) return -1;
  return it->second;
}

Utf8Step utf8_decode_step(std::string_view bytes) {
  if (bytes.empty()) return {Utf8Result::NEED_MORE, 0, 0};
  const auto b0 = static_cast<std::uint8_t>(bytes[0]);
  if (b0 < 0x80) return {Utf8Result::CHARACTER, b0, 1};
  const Lead lead = lead_of(b0);
  if (lead.length == 0) return {Utf8Result::INVALID, 0, 1};
  char32_t u = b0 & (0x7F >> lead.length);
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i >= bytes.size()) return {Utf8Result::NEED_MORE, 0, i};
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    const std::uint8_t lo = i == 1 ? lead.lo : 0x80, hi = i == 1 ? lead.hi : 0xBF;
    if (b < lo || b > hi) return {Utf8Result::INVALID, 0, i};
    u = (u << 6) | (b & 0x3F);
  }
  return {Utf8Result::CHARACTER, u, lead.length};
}

std::size_t utf8_encode(char32_t u, char out[4]) { return encode(u, out); }

void utf8_append(std::string& s, char32_t u) {
  char b[4];
  s.append(b, encode(u, b));
}

std::string_view display_glyph(std::uint8_t c) { return {GLYPHS[c].bytes, GLYPHS[c].size}; }

}  // namespace panelite
