// Moving the terminal's cursor, the pen, to where a frame writes next, the cheapest way
// (terminal_moves.cpp). Not installed.
#pragma once

#include "platform/terminal_frame.h"

namespace panelite::render {

// CUP to (x, y) of the terminal (0-based), and its bytes.
int cup_cost(int x, int y);
void cup(Out& o, int x, int y);

// Moves the pen to (x, y) the cheapest way: absolute; relative from where it is; carriage
// return, then relative; to the column (CHA) or the row (VPA), then relative. `printing`: a
// glyph follows, so a pen waiting to wrap at the end of the row above is already there.
[[gnu::hot]] [[gnu::noinline]] void move_pen_far(TerminalRenderer& r, int x, int y, bool printing,
                                                 Out& o);

// Whether a relative move of the pen from its row to row y (the picture's) stays clear of the
// margins of a scroll region kept between frames: LF at the region's bottom row scrolls the
// region and CUD stops there, RI at its top row scrolls it down and CUU stops there, so a move
// that would pass a margin from inside the region goes absolute.
inline bool vertical_clear(const TerminalRenderer& r, int y) {
  if (r.region_bottom < 0) return true;
  const int from = r.pen_y + r.origin_y, to = y + r.origin_y;
  return to > from ? !(from <= r.region_bottom && to > r.region_bottom)
                   : !(from >= r.region_top && to < r.region_top);
}

// Where the pen already is costs nothing, and is the common case: checked in line, as is a move
// of at most two rows down and two columns left, three bytes at most in all: LF and BS, which
// no other way beats (an absolute move or one to a column takes four bytes or more; from the
// row's start the pen needs a byte for each column it goes right).
inline void move_pen(TerminalRenderer& r, int x, int y, bool printing, Out& o) {
  if (r.pen_known && !r.pen_wrap) {
    const int dy = y - r.pen_y, dx = x - r.pen_x;
    if (dy == 0 && dx == 0) return;
    if (dy >= 0 && dy <= 2 && dx <= 0 && dx >= -2 && dy - dx <= 3 && (dx > -2 || x > 0) &&
        (dy == 0 || vertical_clear(r, y))) {
      for (int k = 0; k < dy; ++k) o.put('\n');
      for (int k = 0; k < -dx; ++k) o.put('\b');
      r.pen_x = x;
      r.pen_y = y;
      return;
    }
  }
  move_pen_far(r, x, y, printing, o);
}

}  // namespace panelite::render
