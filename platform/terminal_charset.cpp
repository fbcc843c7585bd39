// Glyphs for terminals whose locale is not UTF-8: how each code page 437 character is sent so
// that the picture stays readable and no byte is ever taken as a control.
//
// In order of preference, for each code:
//   - the terminal's line-drawing set (terminfo acsc, entered with smacs and left with rmacs;
//     the VT100 letters: l k m j corners, q x lines, t u v w n junctions, a checkerboard,
//     0 solid block, f degree, g plus-minus, y z less/greater-or-equal, { pi, } pound, ~ bullet,
//     + , - . arrows): every box and line character, double and mixed ones drawn as the single
//     line with the same joins, and the block and shade characters as the nearest the set has;
//   - the locale's own character set (iconv from Unicode), for a character it has as one
//     printable byte (A0h-FFh, never the C1 controls 80h-9Fh);
//   - a fixed ASCII approximation (accents dropped, pictures as the nearest ASCII shape).
// Printable ASCII (20h-7Eh) is itself; 00h and FFh are blanks.
//
// Typed bytes take the same way back: in such a locale each byte 80h-FFh is one character of
// its set (iconv to Unicode), which becomes the code page 437 key of that character.
#include <iconv.h>

#include <array>
#include <cstring>

#include "platform/terminal_charset.h"
#include "platform/terminal_internal.h"

namespace panelite {

namespace {

// The ASCII approximation of every code, 64 a line from 00h to FFh.
constexpr char ASCII_OF[257] = " oo****.#o#mfdd*><|!PS_|^v><L-^v !\"#$%&'()*+,-./0123456789:;<=>?"
                               "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"
                               "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>.:#|++++++|+++++"
                               "++++-++++++++=+++++++++++++#####aBGpSsutOOOd8oen=+><()/~o..vn2# ";

// The VT100 line-drawing letter for codes that have one, or 0.
char acs_letter(std::uint8_t c) {
  switch (c) {
    // By hand, one line a letter: its codes, then the glyphs they draw.
    // clang-format off
    case 0xC4: case 0xCD: return 'q';                                      // ─ ═
    case 0xB3: case 0xBA: return 'x';                                      // │ ║
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';                // ┌ ╔ ╒ ╓
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return 'k';                // ┐ ╗ ╕ ╖
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return 'm';                // └ ╚ ╘ ╙
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return 'j';                // ┘ ╝ ╛ ╜
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';                // ├ ╠ ╞ ╟
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';                // ┤ ╣ ╡ ╢
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';                // ┬ ╦ ╤ ╥
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';                // ┴ ╩ ╧ ╨
    case 0xC5: case 0xCE: case 0xD8: case 0xD7: return 'n';                // ┼ ╬ ╪ ╫
    case 0xB0: case 0xB1: return 'a';                                      // ░ ▒
    case 0xB2: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return '0';  // ▓ █ ▄ ▌ ▐ ▀
    case 0xF8: return 'f';                                                 // °
    case 0xF1: return 'g';                                                 // ±
    case 0xF3: return 'y';                                                 // ≤
    case 0xF2: return 'z';                                                 // ≥
    case 0xE3: return '{';                                                 // π
    case 0x9C: return '}';                                                 // £
    case 0x07: case 0xF9: case 0xFA: return '~';                           // • ∙ ·
    case 0x10: return '+';                                                 // ►
    case 0x11: return ',';                                                 // ◄
    case 0x18: case 0x1E: return '-';                                      // ↑ ▲
    case 0x19: case 0x1F: return '.';                                      // ↓ ▼
    // clang-format on
    default: return 0;
  }
}

// The byte that draws VT100 letter `letter` in the set acsc describes, or 0.
char acs_byte(const std::string& acsc, char letter) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == letter) return acsc[i + 1];
  }
  return 0;
}

bool printable_ascii(char b) { return b >= 0x20 && b <= 0x7E; }

void set(TerminalGlyph& g, std::string_view bytes, bool acs) {
  g.size = static_cast<std::uint8_t>(std::min(bytes.size(), sizeof g.bytes));
  std::memcpy(g.bytes, bytes.data(), g.size);
  g.acs = acs;
}

// Converts one character to the locale's charset with iconv: its byte when that is a single
// printable byte of an 8-bit set, else 0.
class LocaleBytes {
 public:
  explicit LocaleBytes(const std::string& codeset) : cd_(iconv_open(codeset.c_str(), "UTF-8")) {}
  ~LocaleBytes() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  LocaleBytes(const LocaleBytes&) = delete;
  LocaleBytes& operator=(const LocaleBytes&) = delete;

  unsigned char byte_of(std::string_view utf8) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return 0;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char in[4];
    std::memcpy(in, utf8.data(), utf8.size());
    char out[8];
    char* ip = in;
    char* op = out;
    std::size_t il = utf8.size(), ol = sizeof out;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return 0;
    if (iconv(cd_, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) return 0;
    if (op - out != 1) return 0;
    const auto b = static_cast<unsigned char>(out[0]);
    return b >= 0xA0 ? b : 0;
  }

 private:
  iconv_t cd_;
};

// The Unicode character that UTF-8 bytes `s` (one whole character) encode.
char32_t code_point(const char* s, std::size_t n) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (n == 1) return b0;
  char32_t u = b0 & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
  for (std::size_t i = 1; i < n; ++i) u = u << 6 | (static_cast<unsigned char>(s[i]) & 0x3Fu);
  return u;
}

}  // namespace

TerminalInputCharset terminal_input_charset_for(const std::string& codeset) {
  TerminalInputCharset t;
  const iconv_t cd = iconv_open("UTF-8", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return t;
  bool eight_bit = false;  // some byte of 80h-FFh is a character of the set
  for (int b = 0x80; b <= 0xFF; ++b) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(b)};
    char out[8];
    char* ip = in;
    char* op = out;
    std::size_t il = 1, ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) continue;
    if (op == out) continue;  // a shift or the start of a longer character
    eight_bit = true;
    const char32_t u = code_point(out, static_cast<std::size_t>(op - out));
    if (u >= 0x80 && u <= 0x9F) continue;  // a C1 control
    const int c = cp437_from_unicode(u);
    if (c >= 0x20 && c != 0x7F) t.cp437[b - 0x80] = static_cast<std::uint8_t>(c);
  }
  iconv_close(cd);
  t.utf8 = !eight_bit;
  return t;
}

TerminalGlyphs terminal_glyphs_for(const TerminalCaps& caps) {
  TerminalGlyphs t;
  for (int c = 0; c < 256; ++c) set(t.glyph[c], display_glyph(static_cast<std::uint8_t>(c)), false);
  if (caps.utf8) return t;
  const bool acs = !caps.acs_chars.empty() && !caps.acs_start.empty() && !caps.acs_end.empty();
  if (acs) {
    t.acs_start = caps.acs_start;
    t.acs_end = caps.acs_end;
  }
  LocaleBytes locale(caps.codeset);
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    TerminalGlyph& g = t.glyph[c];
    if (c >= 0x20 && c <= 0x7E) {
      set(g, std::string_view(&ASCII_OF[c], 1), false);
      continue;
    }
    if (acs) {
      char letter = acs_letter(code);
      char b = letter != 0 ? acs_byte(caps.acs_chars, letter) : 0;
      if (b == 0 && letter == '0') b = acs_byte(caps.acs_chars, 'a');  // no solid block
      if (printable_ascii(b)) {
        set(g, std::string_view(&b, 1), true);
        continue;
      }
    }
    if (c != 0x00 && c != 0xFF) {
      if (const unsigned char b = locale.byte_of(display_glyph(code))) {
        const char ch = static_cast<char>(b);
        set(g, std::string_view(&ch, 1), false);
        continue;
      }
    }
    set(g, std::string_view(&ASCII_OF[c], 1), false);
  }
  return t;
}

}  // namespace panelite
