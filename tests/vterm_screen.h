// A real terminal emulator for tests: bytes go in at a given size, with UTF-8 decoding on or
// off (off: bytes are single characters, 80h-9Fh are C1 controls), and each cell's glyph,
// colours and effects come back. What the program under test wrote is checked by what a
// terminal shows from it, not by the bytes themselves.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "termmodel/termmodel.h"

namespace panelite::testsupport {

/// One cell as the emulator shows it.
struct VtermCell {
  char32_t ch = U' ';  ///< the glyph (a blank for an empty cell); combining marks dropped
  termmodel::Colour fg,
      bg;  ///< colours as the SGR sequences chose them (reverse video not applied)
  bool bold = false, blink = false, underline = false, reverse = false;
};

/// A terminal screen of cols x rows. Not copyable; one per test is cheap.
class VtermScreen {
 public:
  /// `utf8`: input decoded as UTF-8; false as an 8-bit terminal in a non-UTF-8 locale reads it.
  VtermScreen(int cols, int rows, bool utf8);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  /// Bytes as the terminal receives them; may be cut anywhere.
  void feed(std::string_view bytes);

  /// The cell at column x, row y (from 0); a blank default cell off the screen.
  VtermCell cell(int x, int y) const;
  /// Row y as UTF-8 text, one character per cell, trailing blanks kept.
  std::string row_text(int y) const;
  /// The PC colour (0..15) a cell's foreground or background stands for, -1 for the default.
  static int pc_colour(const termmodel::Colour& c) { return termmodel::pc_colour(c); }

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  int cursor_x() const;
  int cursor_y() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alt_screen() const { return alt_screen_; }
  /// What the terminal answered (to device attribute and mode queries), in order.
  const std::string& replies() const { return replies_; }

  struct Callbacks;  // the emulator's callbacks, reaching the fields below

 private:
  int cols_, rows_;
  void* vt_;  // the emulator, owned
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  std::string replies_;
};

}  // namespace panelite::testsupport
