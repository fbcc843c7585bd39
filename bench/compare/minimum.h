// The protocol minimum: what a sequence of screens costs in bytes when every changed cell is
// priced with the cheapest cursor move to it, the cheapest colour change for it and the bytes of
// its glyph. README.md describes the model and what it leaves out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "termmodel/termmodel.h"

namespace compare {

// The comparison works on how cells look (the terminal model's looks), colours as numbers.
using Cell = termmodel::Look;
using termmodel::COLOUR_DEFAULT;
using termmodel::COLOUR_RGB;
using termmodel::CELL_BOLD;
using termmodel::CELL_DIM;
using termmodel::CELL_ITALIC;
using termmodel::CELL_UNDERLINE;
using termmodel::CELL_BLINK;
using termmodel::CELL_INVERSE;
using termmodel::CELL_INVISIBLE;

// The bytes of the cheapest SGR sequence ("CSI ... m") that gives a pen the look `to` needs.
// `from` is the pen's style, or nullptr when it is not known.
int sgr_cost(const Cell* from, const Cell& to);
// The SGR parameter that selects colour c (COLOUR_DEFAULT, a palette index or an RGB value).
std::string colour_parameter(bool foreground, std::int32_t c);
// UTF-8 bytes of a character.
int utf8_length(char32_t ch);

// What the terminal in front of the model does where terminals differ.
struct ModelTerminal {
  // REP repeats any glyph, not only an ASCII character. Every terminal that has REP repeats
  // ASCII; some repeat nothing else (tmux ignores REP after any other glyph), so without this
  // a run of box-drawing glyphs is priced cell by cell.
  bool rep_any = false;
  // Erased cells, and the rows a scroll leaves blank, take the pen's background (bce); without
  // it they take the default colours.
  bool bce = true;
};

class MinimumModel {
 public:
  // `protocol`: also the terminal's erase (ECH, EL), repeat (REP, after the glyphs `terminal`
  // repeats) and scrolling (a scroll region with SU / SD, or IL / DL); without it every
  // changed cell is priced on its own.
  MinimumModel(int cols, int rows, bool protocol = false, ModelTerminal terminal = {})
      : cols_(cols), rows_(rows), protocol_(protocol), terminal_(terminal) {}
  // The bytes that bring the terminal from showing `from` to showing `to` (cell looks, row by
  // row), from where the previous frame left the pen.
  std::uint64_t frame(const std::vector<Cell>& from, const std::vector<Cell>& to);

 private:
  std::uint64_t cells(const std::vector<Cell>& from, const std::vector<Cell>& to);
  int run(const std::vector<Cell>& from, const std::vector<Cell>& to, int i, int* covered);
  int move_cost(const std::vector<Cell>& screen, int x, int y, bool printing = true) const;
  int horizontal_cost(const std::vector<Cell>& screen, int from, int to, int y) const;
  bool pen_shows(const Cell& look) const;
  Cell pen_for(const std::vector<Cell>& to, const std::vector<Cell>& from, int i,
               const Cell& look) const;

  int cols_, rows_;
  bool protocol_;
  ModelTerminal terminal_;
  bool pen_known_ = false;  // where the cursor is
  int pen_x_ = 0, pen_y_ = 0;
  bool wrap_pending_ = false;  // a glyph went into the last column
  bool style_known_ = false;
  Cell style_;  // the pen's colours and flags (ch unused)
  // The scroll region the terminal has, kept from frame to frame; region_bottom_ -1: the whole
  // screen.
  int region_top_ = 0, region_bottom_ = -1;
};

}  // namespace compare
