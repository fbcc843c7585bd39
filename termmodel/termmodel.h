// A small terminal: it reads the bytes a program sends to an xterm-like terminal into a grid of
// cells, so that tests and the benchmark can say what the terminal shows without a terminal.
// Everything it does not know, and everything real terminals disagree on, is written to
// `errors`, so that a test can say both "the terminal shows this" and "nothing else came": a
// renderer that starts sending something new fails until the model learns it.
//
// Understood (xterm's control sequences document,
// https://invisible-island.net/xterm/ctlseqs/ctlseqs.html):
//   C0: CR, LF (VT, FF as LF), BS, HT, SO / SI (G1 / G0), CAN and SUB (end a sequence), and
//     BEL and ENQ, which show nothing
//   ESC 7 / 8 (DECSC / DECRC), ESC D / E / M (IND, NEL, RI), ESC c (RIS), ESC = / >,
//     ESC ( 0 / ESC ( B and ESC ) 0 / ESC ) B (the line-drawing set or ASCII as G0 / G1)
//   CSI: CUP HVP CUU CUD CUF CUB CNL CPL CHA HPA VPA CHT CBT, ED EL ECH, ICH DCH IL DL SU SD,
//     REP, DECSTBM, SCOSC / SCORC, SGR (16, 256 and direct colours by ';'; bold, dim, italic,
//     underline, blink, inverse, invisible), SM / RM 4 (insert), DECSCUSR,
//     DECSET / DECRST / XTSAVE / XTRESTORE: 7 (autowrap), 25 (cursor), 1049, 1047, 47 (the
//     alternate screen), 1048, 2026 (synchronized update), and the input modes that change
//     nothing shown (keypad, mouse, paste, focus, meta, cursor blink)
//   Queries, answered by nothing: DA1, DA2, DSR, DECRQM, the keyboard protocol's, the window
//     reports (CSI 14 t, 18 t, 21 t) and the title stack (CSI 22 t, 23 t)
//   OSC: titles (0, 1, 2), the palette (4 sets a colour, 104 resets), the cursor and pointer
//     colours (12, 13, 14 and their resets), the font query (50 ; ?)
//   UTF-8 text (or, for a terminal in an 8-bit locale, one character a byte, 80h-9Fh never
//   printed); a glyph in the last column leaves the cursor there with the wrap pending.
// Reported as errors: anything else; REP not straight after a glyph; BS while the wrap is
// pending; CUP or VPA off the screen; a scroll region of less than two rows; LF at the bottom
// or RI at the top of the screen when no scroll region was set (a renderer never means to
// scroll the whole screen); malformed UTF-8 and control characters printed as glyphs.
// Not modelled: wide characters, tab stops other than every 8 columns, origin mode.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace termmodel {

/// A colour as the SGR sequence gave it (so a test can tell the colour depth used).
struct Colour {
  /// How it was given: the default, SGR 30-37 / 90-97 (and the backgrounds), 38;5;n, 38;2;r;g;b.
  enum Kind : std::uint8_t { DEFAULT, ANSI, INDEXED, RGB } kind = DEFAULT;
  std::uint32_t value = 0;  ///< ANSI 0..15, a 256-palette index, or 0xRRGGBB
  bool operator==(const Colour&) const = default;
};

/// The PC colour (0..15) that `c` stands for: the VGA palette colour it is or is nearest to,
/// ANSI colours in the PC's bit order (red 1 is the PC's 4); -1 for the terminal's default; 100
/// for a direct colour that is no VGA colour.
int pc_colour(const Colour& c);

/// A colour as a number: COLOUR_DEFAULT, a palette index 0..255 (an ANSI colour is the same
/// palette entry as its index), or COLOUR_RGB | 0xRRGGBB.
inline constexpr std::int32_t COLOUR_DEFAULT = -1;
inline constexpr std::int32_t COLOUR_RGB = 0x1000000;  ///< | 0xRRGGBB
/// `c` as such a number.
std::int32_t colour_number(const Colour& c);

/// The effects of a cell, as bits of Cell::flags and Look::flags.
inline constexpr std::uint8_t CELL_BOLD = 1, CELL_DIM = 2, CELL_ITALIC = 4, CELL_UNDERLINE = 8,
                              CELL_BLINK = 16, CELL_INVERSE = 32, CELL_INVISIBLE = 64;

/// One cell as the terminal holds it.
struct Cell {
  char32_t ch = U' ';      ///< the glyph; a blank for an erased cell
  Colour fg, bg;           ///< as the pen had them (inverse not applied)
  std::uint8_t flags = 0;  ///< CELL_* bits
  /// Whether the effect bit `flag` (a CELL_* constant) is set.
  bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
  bool operator==(const Cell&) const = default;
};

/// How a cell looks, colours as numbers: inverse applied, and nothing that a blank does not
/// show (its foreground, bold, blink) kept, so that two cells look alike exactly when their
/// looks are equal.
struct Look {
  char32_t ch = U' ';                                     ///< the glyph; a blank when none shows
  std::int32_t fg = COLOUR_DEFAULT, bg = COLOUR_DEFAULT;  ///< colour_number() values
  std::uint8_t flags = 0;                                 ///< CELL_* bits, CELL_INVERSE never
  bool operator==(const Look&) const = default;
};
/// The look of `c`.
Look look_of(const Cell& c);

/// The character the VT100 line-drawing set shows for byte `b` (5Fh..7Eh), as xterm draws it;
/// `b` itself for any other byte.
char32_t line_drawing(char32_t b);

/// Appends code point `u` to `s` in UTF-8 (1 to 4 bytes; nothing for a surrogate or a value past
/// U+10FFFF, which no cell holds).
void append_utf8(std::string& s, char32_t u);

/// The terminal: a grid of cols x rows (both at least 1), the cursor, the modes it tracks.
class TerminalModel {
 public:
  /// `utf8`: the input is UTF-8; false reads one character a byte, as in an 8-bit locale.
  TerminalModel(int cols, int rows, bool utf8 = true);

  /// Bytes as a terminal receives them; they may be cut anywhere, a sequence going on in the
  /// next call.
  void feed(std::string_view bytes);
  /// tmux capture-pane -p -e output: rows end with LF, each starting in column 0.
  void feed_capture(std::string_view text);

  /// The cell at column x, row y (0-based) of the screen shown; a blank default cell off it.
  const Cell& at(int x, int y) const;
  /// Row y (0-based) as UTF-8, one character a cell, trailing blanks kept.
  std::string row_text(int y) const;
  /// Every cell's look, row by row.
  std::vector<Look> looks() const;
  /// The RGB value `c` shows as, with the palette as the program left it (xterm's own colours
  /// for the 16 that it did not set); 0 for the default colours.
  std::uint32_t rgb_of(const Colour& c) const;
  /// How often each control function ran, by its mnemonic ("ECH", "REP", "SU", "DECSTBM",
  /// "CUP", "LF", ...): 0 for one that never did.
  int used(std::string_view mnemonic) const;

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  /// Whether a scroll region (DECSTBM with bounds) is set, and its rows (0-based, inclusive).
  bool scroll_region(int* top, int* bottom) const {
    *top = top_;
    *bottom = bottom_;
    return region_set_;
  }

  int cursor_x = 0, cursor_y = 0;  ///< 0-based
  bool wrap_pending = false;       ///< a glyph went into the last column
  bool cursor_visible = true;
  int cursor_shape = 0;     ///< the last DECSCUSR parameter
  bool in_sync = false;     ///< inside a synchronized update
  int sync_frames = 0;      ///< synchronized updates ended
  bool alt_screen = false;  ///< the alternate screen is shown
  /// Erased cells, and the rows a scroll or an insertion leaves blank, take the pen's colours
  /// (background colour erase, as xterm); false: the default colours.
  bool bce = true;
  /// What it did not understand or what terminals disagree on, in order (the first 100).
  std::vector<std::string> errors;

 private:
  enum class State : std::uint8_t { TEXT, ESC, ESC_INTERMEDIATE, CSI, STRING, STRING_ESC };
  struct Saved {  // what DECSC keeps
    int x = 0, y = 0;
    Cell pen;
    std::array<bool, 2> line_drawing{};
    int shift = 0;
  };

  void byte(std::uint8_t b);
  void text_byte(std::uint8_t b);
  void control(std::uint8_t b);
  void escape(std::uint8_t final);
  void designate(std::uint8_t which, std::uint8_t set);
  void csi(std::uint8_t final);
  bool private_mode(std::uint8_t final);
  void set_mode(int mode, bool on);
  void window_op();
  void osc();
  void sgr();
  bool extended_colour(std::size_t& i, Colour* out);
  void print(char32_t ch);
  void line_feed();
  void reverse_index();
  void scroll(int top, int bottom, int n);  // rows top..bottom up by n, down for n < 0
  void erase(int from, int to);             // cells [from, to) by index, as erasing leaves them
  void switch_screen(bool alt, bool clear);
  void error(std::string what);
  void count(std::string_view mnemonic) { ++used_[std::string(mnemonic)]; }
  Cell blank() const;
  Cell& cell(int x, int y) { return cells_[static_cast<std::size_t>(y * cols_ + x)]; }
  int param(std::size_t i, int fallback) const;
  std::string sequence(std::uint8_t final) const;

  int cols_, rows_;
  bool utf8_;
  bool capture_ = false;
  std::vector<Cell> cells_;        // the screen shown
  std::vector<Cell> other_cells_;  // the one not shown (the normal screen while alt_screen)
  Cell pen_;                       // colours and effects for new text (ch unused)
  bool autowrap_ = true;
  bool insert_ = false;
  std::array<bool, 2> line_drawing_{};  // G0, G1: the line-drawing set designated
  int shift_ = 0;                       // the set in use: 0 (SI) or 1 (SO)
  int top_ = 0, bottom_;                // the scroll region, inclusive
  bool region_set_ = false;             // by DECSTBM with bounds: LF and RI scroll inside it
  char32_t last_ = U' ';                // the last glyph printed, for REP
  bool after_glyph_ = false;            // the last thing received was a glyph
  bool rep_allowed_ = false;            // the sequence being read came straight after a glyph
  Saved saved_, saved_scosc_, saved_1049_;
  std::map<int, bool> saved_modes_;         // XTSAVE
  std::array<std::uint32_t, 256> palette_;  // what each palette index shows as
  std::map<std::string, int, std::less<>> used_;

  State state_ = State::TEXT;
  std::string params_;        // CSI parameter bytes, or the OSC string
  std::uint8_t private_ = 0;  // the CSI's private marker ('?', '>', '<', '='), 0 for none
  std::uint8_t intermediate_ = 0;
  std::uint8_t string_kind_ = 0;  // ']' OSC, 'P' DCS, '_' APC, '^' PM
  std::vector<int> numbers_;      // the CSI's parameters, -1 for one left out
  std::string utf8_pending_;      // the bytes of a UTF-8 character under way
};

}  // namespace termmodel
