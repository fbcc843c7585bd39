// The looks of cells as the frame renderer compares them, and the pen's style (terminal_looks.cpp):
// what an attribute looks like on this terminal, whether the pen already writes a look, and the
// SGR sequence that gives it the look it lacks. Not installed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/terminal_frame.h"

namespace panelite::render {

// The look of one cell as the renderer compares it: the character shown (00h folded into the
// blank it looks like) and its style, packed so that a change of either changes the value.
inline constexpr std::uint32_t LOOK_NONE = 0xFFFFFFFF;  // never the look of a cell
inline std::uint32_t look_pack(std::uint8_t ch, const DisplayStyle& s) {
  if (ch == 0x00) ch = 0x20;
  return static_cast<std::uint32_t>(ch) | static_cast<std::uint32_t>(s.fg & 15) << 8 |
         static_cast<std::uint32_t>(s.bg & 15) << 12 | (s.blink ? 1u << 16 : 0u) |
         (s.underline ? 1u << 17 : 0u);
}
inline std::uint8_t look_char(std::uint32_t look) { return static_cast<std::uint8_t>(look); }
inline std::uint32_t look_style_bits(std::uint32_t look) { return look >> 8; }
inline DisplayStyle look_style(std::uint32_t look) {
  return {static_cast<std::uint8_t>((look >> 8) & 15), static_cast<std::uint8_t>((look >> 12) & 15),
          (look & (1u << 16)) != 0, (look & (1u << 17)) != 0};
}

// A blank shows only its background and underline: its foreground and blink are left out of
// its look, so that recolouring the text colour of empty cells sends nothing.
inline constexpr std::uint32_t LOOK_FG = 0xFu << 8;
inline constexpr std::uint32_t LOOK_BLINK = 1u << 16;
inline constexpr std::uint32_t LOOK_UNDERLINE = 1u << 17;
inline constexpr std::uint32_t BLANK_HIDES = LOOK_FG | LOOK_BLINK;

inline bool is_blank(std::uint32_t look) { return look_char(look) == 0x20; }

// In the pen's style: its background is the terminal's default (SGR 49, sent before a scroll
// that moves the margin around the picture too, so that the rows it leaves blank are blank in
// the default colours there), its text colour and effects those of the style. No look has the
// bit, so the pen fits none until its background is set again.
inline constexpr std::uint32_t PEN_DEFAULT_BG = 1u << 24;

// The looks of every attribute for one adapter mode and terminal: of its glyphs and of its
// blanks (the style bits, the character left for the cell to add).
struct LookTables {
  const std::array<std::uint32_t, 256>& text;
  const std::array<std::uint32_t, 256>& blank;
  const std::array<bool, 256>* hidden;  // null where the terminal's colours hide such text
};

// The tables of a monochrome adapter (`mono`) or a colour one, with bit 7 a bright background
// (`bright`) or blink, on a terminal with `colours`.
LookTables look_tables(bool mono, bool bright, TerminalColours colours);

// The look of a cell.
inline std::uint32_t look_of(std::uint16_t cell, const LookTables& t) {
  const std::uint32_t ch = cell & 0xFFu;
  if (ch == 0x20 || ch == 0x00 || (t.hidden && (*t.hidden)[cell >> 8])) {
    return t.blank[cell >> 8] | 0x20u;
  }
  return t.text[cell >> 8] | ch;
}

// True when a cell written with the pen shows `look`.
inline bool pen_fits(const TerminalRenderer& r, std::uint32_t look) {
  if (!r.style_known) return false;
  const std::uint32_t mask = is_blank(look) ? ~(BLANK_HIDES | 0xFFu) : ~0xFFu;
  return ((r.pen_style ^ look) & mask) == 0;
}

// The SGR parameters of one colour, made once per colour encoding (terminal_looks.cpp).
struct ColourText {
  std::array<char, 23> text;  // the longest, "38;2;255;255;255", takes 16
  std::uint8_t size;
};

// Each part of an SGR sequence is copied with a store of this many bytes, so a frame's buffer
// has room for that much past its last part.
inline constexpr std::size_t PART_BYTES = sizeof(ColourText);  // a colour's text and its size byte

// Gives the pen the style of the look of cell i, `look` (`want`: the picture's cells, `t`: their
// tables): the changed parts only, or a reset with all parts when that is shorter. A blank takes
// the text colour and blink it does not show from the pen, or from the next glyph of its row
// that the frame writes when that glyph differs from the blank in those alone, so that the glyph
// needs no sequence of its own. Kept out of line: inlined into the per-cell loop, it slows
// every cell of a frame by more than it saves on a change.
[[gnu::hot]] [[gnu::noinline]] void set_style(TerminalRenderer& r, std::uint32_t look, Out& o,
                                              const std::uint16_t* want, const LookTables& t,
                                              std::size_t i);

}  // namespace panelite::render
