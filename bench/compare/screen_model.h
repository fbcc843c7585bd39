// A small terminal: enough of xterm to replay what either side sent (Panelite's renderer, and
// ncurses through the xterm-256color description) into a grid of cells, so that the two sides'
// screens can be compared frame by frame and the minimum model can price what changed.
//
// Understood (xterm's "ctlseqs" document, https://invisible-island.net/xterm/ctlseqs/ctlseqs.html):
//   C0: CR, LF, BS, HT, BEL, SO/SI (ignored), CAN and SUB (end a sequence)
//   ESC 7 / ESC 8, ESC D / ESC E / ESC M, ESC ( 0 / ESC ( B (line drawing set for G0), ESC c,
//     ESC = / ESC > and other two-byte ones (ignored), OSC and DCS strings (skipped)
//   CSI: CUP HVP CUU CUD CUF CUB CNL CPL CHA HPA VPA CHT CBT, ED EL ECH, ICH DCH IL DL SU SD,
//     REP, DECSTBM, SGR (16, 256 and direct colours; bold, dim, italic, underline, blink,
//     inverse, invisible), SM/RM 4 (insert), DECSET/DECRST 7 (autowrap), 1049/1047/47 (the
//     alternate screen, entered blank), anything else ignored with its parameters
//   UTF-8 text; a glyph in the last column leaves the cursor there with the wrap pending.
// Not modelled: wide characters, tab stops other than every 8 columns, origin mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compare {

// A colour as the terminal was told it: the default, a palette index, or a direct RGB value.
inline constexpr std::int32_t COLOUR_DEFAULT = -1;
inline constexpr std::int32_t COLOUR_RGB = 0x1000000;  // | 0xRRGGBB

inline constexpr std::uint8_t CELL_BOLD = 1, CELL_DIM = 2, CELL_ITALIC = 4, CELL_UNDERLINE = 8,
                              CELL_BLINK = 16, CELL_INVERSE = 32, CELL_INVISIBLE = 64;

struct Cell {
  char32_t ch = U' ';
  std::int32_t fg = COLOUR_DEFAULT, bg = COLOUR_DEFAULT;
  std::uint8_t flags = 0;
  bool operator==(const Cell&) const = default;
};

// How a cell looks: inverse applied, and nothing that a blank does not show (its foreground,
// blink, bold) kept, so that two cells look alike exactly when their looks are equal.
Cell cell_look(const Cell& c);

class ScreenModel {
 public:
  ScreenModel(int cols, int rows);
  void feed(std::string_view bytes);
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  const Cell& at(int x, int y) const { return cells_[static_cast<std::size_t>(y * cols_ + x)]; }
  // Every cell's look, row by row.
  std::vector<Cell> looks() const;
  // Sequences seen that the model does not know (by final byte), for the report's warnings.
  const std::string& unknown() const { return unknown_; }

 private:
  enum class State : std::uint8_t { TEXT, ESC, ESC_INTERMEDIATE, CSI, STRING, STRING_ESC };
  void byte(std::uint8_t b);
  void text(char32_t ch);
  void control(std::uint8_t b);
  void escape(std::uint8_t final);
  void csi(std::uint8_t final);
  void sgr();
  void put(char32_t ch);
  void line_feed();
  void reverse_index();
  void scroll_up(int top, int bottom, int n);
  void scroll_down(int top, int bottom, int n);
  void erase(int from, int to);  // cells [from, to) by index, in the pen's background
  Cell blank() const;
  Cell& cell(int x, int y) { return cells_[static_cast<std::size_t>(y * cols_ + x)]; }
  int param(std::size_t i, int fallback) const;
  void note_unknown(char what);

  int cols_, rows_;
  std::vector<Cell> cells_;
  int x_ = 0, y_ = 0;
  bool wrap_pending_ = false;
  bool autowrap_ = true;
  bool insert_ = false;
  bool line_drawing_ = false;
  int top_ = 0, bottom_;  // scroll region, inclusive
  Cell pen_;              // attributes for new text (ch unused)
  char32_t last_ = U' ';  // the last glyph written, for REP
  int saved_x_ = 0, saved_y_ = 0;
  Cell saved_pen_;
  bool saved_line_drawing_ = false;

  State state_ = State::TEXT;
  std::string params_;      // CSI parameter and intermediate bytes
  std::uint8_t private_ = 0;  // the CSI's private marker ('?', '>', ...), 0 for none
  std::uint8_t intermediate_ = 0;
  std::vector<int> numbers_;
  char32_t utf8_ = 0;
  int utf8_left_ = 0;
  std::string unknown_;
};

}  // namespace compare
