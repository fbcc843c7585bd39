// A small terminal for tests: it reads the control sequences the terminal backend emits (and
// what tmux's capture-pane -e prints) into a grid of cells, and records everything it does not
// know as an error, so a test can say both "the terminal shows this" and "nothing else came".
// Besides moves, colours and text it knows erasing (ED 2, EL, ECH, in the pen's colours),
// repeating (REP, only straight after a glyph) and scrolling (DECSTBM, SU, SD, IL, DL, and LF
// and RI at the edges of a region that was set); LF or RI at the edge of the screen is an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace panelite::testing {

// A colour as an SGR sequence gave it.
struct ModelColour {
  enum Kind : std::uint8_t { DEFAULT, ANSI, INDEXED, RGB } kind = DEFAULT;
  std::uint32_t value = 0;  // ANSI 0..15, a 256-palette index, or 0xRRGGBB
  bool operator==(const ModelColour&) const = default;
};
// The PC colour (0..15) that a colour stands for: the VGA palette colour it is or is nearest to,
// ANSI colours in the PC's bit order; -1 for the terminal's default colour.
int model_pc_colour(const ModelColour& c);

struct ModelCell {
  char32_t ch = U' ';
  ModelColour fg, bg;
  bool blink = false, underline = false;
  bool operator==(const ModelCell&) const = default;
};

class TerminalModel {
 public:
  TerminalModel(int cols, int rows);

  // Bytes as a terminal receives them.
  void feed(std::string_view bytes);
  // tmux capture-pane -p -e output: rows end with LF, each starting in column 0.
  void feed_capture(std::string_view text);

  // The cell at (x, y); a blank default cell for a position off the grid.
  const ModelCell& at(int x, int y) const;
  std::string row_text(int y) const;  // UTF-8, trailing blanks kept
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  int cursor_x = 0, cursor_y = 0;
  bool wrap_pending = false;
  bool cursor_visible = true;
  int cursor_shape = 0;  // the last DECSCUSR parameter
  bool in_sync = false;  // inside a synchronized update
  int sync_frames = 0;   // synchronized updates ended
  std::vector<std::string> errors;  // what it did not understand, or an unasked-for scroll

 private:
  void print(char32_t ch);
  void control(unsigned char c);
  std::size_t escape(std::string_view b, std::size_t i);
  void csi(std::string_view params, std::string_view intermediates, char final);
  void sgr(std::string_view params);
  void line_feed();
  ModelCell erased() const;  // a cell as erasing leaves it: blank in the pen's colours
  void erase(int x, int y, int n);
  void scroll(int top, int bottom, int n);

  int cols_, rows_;
  bool capture_ = false;
  std::vector<ModelCell> cells_;
  ModelCell pen_;
  int top_ = 0, bottom_;  // the scroll region, inclusive
  bool region_set_ = false;  // set by DECSTBM with bounds: LF and RI scroll inside it
  char32_t last_ = U' ';  // the last glyph printed, for REP
  bool printed_ = false;  // the last thing received was a glyph
  bool after_glyph_ = false;  // the sequence being read came straight after a glyph
};

}  // namespace panelite::testing
