// The terminal's character sets (terminal_charset.cpp): the glyph table that turns each code
// page 437 code into the bytes a terminal and locale show it with, and the table that reads the
// bytes a non-UTF-8 locale types. Internal to the terminal backend: not installed, not exported.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal_caps.h"

namespace panelite {

/// How one code page 437 code is sent to a terminal: its bytes (1 to 3), and whether they are
/// drawn from the terminal's line-drawing set (sent between its shift-in and shift-out).
struct TerminalGlyph {
  char bytes[3];      ///< The bytes to send; the first `size` count.
  std::uint8_t size;  ///< 1 to 3.
  bool acs;           ///< Drawn from the line-drawing set.
};
/// The glyphs of all 256 codes for one terminal and locale, made once at start.
struct TerminalGlyphs {
  std::array<TerminalGlyph, 256> glyph{};  ///< By CP437 code.
  std::string acs_start;                   ///< into the line-drawing set (smacs)
  std::string acs_end;                     ///< out of the line-drawing set (rmacs)
};
/// The glyph table for a terminal with capabilities `caps`. With `caps.utf8` every code is its
/// UTF-8 glyph (display_glyph). Otherwise each is one byte, never a control (00h-1Fh, 7Fh-9Fh):
/// printable ASCII as itself; the box, line, block and shade characters from the line-drawing
/// set where the terminal has one (double and mixed lines as single lines with the same joins,
/// shades as its checkerboard, blocks as its solid block or else the checkerboard); other
/// characters as the locale's character set has them (caps.codeset, through iconv), else a
/// fixed ASCII approximation (accents dropped; boxes as + - | =; pictures as the nearest ASCII).
/// @param caps The terminal's capabilities. @return The table.
TerminalGlyphs terminal_glyphs_for(const TerminalCaps& caps);

/// How the decoder reads typed bytes 80h-FFh: as UTF-8, or, in a locale whose character set
/// has 8-bit characters, each byte as one character of that set.
struct TerminalInputCharset {
  bool utf8 = true;  ///< bytes 80h-FFh are UTF-8 (cp437 is not used)
  /// Otherwise: the code page 437 code of the character that byte 80h + i stands for, or 0 when
  /// it stands for none (a control, a character the code page lacks, or one that the code page
  /// has only among its pictures 01h-1Fh and 7Fh, which would arrive as control codes).
  std::array<std::uint8_t, 128> cp437{};
};
/// The input charset of a locale whose character set is `codeset` (nl_langinfo(CODESET), as
/// TerminalCaps::codeset holds it), made with iconv. UTF-8, a set without a character among
/// 80h-FFh (ASCII), or one that iconv does not know give `utf8` (a terminal that sends UTF-8
/// there anyway is understood).
/// @param codeset The character set's name. @return The table.
TerminalInputCharset terminal_input_charset_for(const std::string& codeset);

}  // namespace panelite
