// The cursor-move cost model: how the pen goes from where it is to a cell of the picture, each
// way priced in bytes and the cheapest sent.
//
// What it emits (ECMA-48 / xterm control sequences, see xterm's "ctlseqs" document,
// https://invisible-island.net/xterm/ctlseqs/ctlseqs.html):
//   CSI row ; col H   CUP, absolute move (1-based; "CSI H" is the home cell, "CSI row H" column 1)
//   CSI n A / B / C / D   CUU, CUD, CUF, CUB: up, down, right, left by n (n = 1 left out)
//   CSI n G / CSI n d     CHA, VPA: to column n of this row, to row n of this column
//   ESC M   RI, up one row;  CR, LF, BS   column 0, down one row, left one column
// and the glyphs of cells that already show what they should, written again to move right.
//
// Preconditions: output processing is off (LF does not add CR), and the terminal is large enough
// for the picture at its origin, so LF and RI never scroll: LF is only sent above the target row
// and RI below it, and never past a margin of the scroll region the renderer keeps between
// frames (vertical_clear). Positions are the picture's own; CUP, CHA, VPA and CR (which goes to the
// terminal's column 0, left of the picture when the origin is not) name the terminal's, so they
// add the origin. After a glyph in the terminal's last column the cursor waits to wrap: the
// next glyph lands at the start of the next row, but terminals differ in how relative moves act
// on that state, so only CR, CHA and CUP move from it.
#include <algorithm>

#include "platform/terminal_looks.h"
#include "platform/terminal_moves.h"

namespace panelite::render {

int cup_cost(int x, int y) {
  return 3 + (y > 0 ? digits(y + 1) : 0) + (x > 0 ? 1 + digits(x + 1) : 0);
}

void cup(Out& o, int x, int y) {
  o.csi();
  if (y > 0) o.number(y + 1);
  if (x > 0) {
    o.put(';');
    o.number(x + 1);
  }
  o.put('H');
}

namespace {

int vertical_cost(int dy) {
  if (dy > 0) return std::min(dy, count_sequence_cost(dy));
  if (dy == -1) return 2;
  if (dy < 0) return count_sequence_cost(-dy);
  return 0;
}

void vertical(Out& o, int dy) {
  if (dy > 0) {
    if (dy <= count_sequence_cost(dy)) {
      for (int k = 0; k < dy; ++k) o.put('\n');
    } else {
      count_sequence(o, dy, 'B');
    }
  } else if (dy == -1) {
    o.put("\x1bM");
  } else if (dy < 0) {
    count_sequence(o, -dy, 'A');
  }
}

// Moving right over cells that already show what they should, in the pen's style, can be done
// by writing them again: the bytes of their glyphs. -1 when that is not possible or dearer
// than `limit`.
int rewrite_cost(const TerminalRenderer& r, int from, int to, int y, int limit) {
  if (!r.style_known || from < 0) return -1;  // the margin is not in `shown`
  int cost = 0;
  for (int x = from; x < to; ++x) {
    const std::uint32_t look = r.shown[static_cast<std::size_t>(y * r.cols + x)];
    if (look == LOOK_NONE || !pen_fits(r, look)) return -1;
    const TerminalGlyph& g = r.glyphs.glyph[look_char(look)];
    if (g.acs != r.acs_on) return -1;  // not without a shift in or out of the line-drawing set
    cost += g.size;
    if (cost > limit) return -1;
  }
  return cost;
}

// How to go from column `from` to column `to` on row y (the pen already on that row).
struct Horizontal {
  int cost;
  bool rewrite;
};

Horizontal horizontal(const TerminalRenderer& r, int from, int to, int y) {
  const int n = to - from;
  if (n == 0) return {0, false};
  if (n < 0) return {std::min(-n, count_sequence_cost(-n)), false};
  const int move = count_sequence_cost(n);
  const int rewrite = rewrite_cost(r, from, to, y, move);
  if (rewrite >= 0) return {rewrite, true};
  return {move, false};
}

void put_horizontal(Out& o, TerminalRenderer& r, int from, int to, int y, const Horizontal& h) {
  const int n = to - from;
  if (n < 0) {
    if (-n <= count_sequence_cost(-n)) {
      for (int k = 0; k < -n; ++k) o.put('\b');
    } else {
      count_sequence(o, -n, 'D');
    }
  } else if (n > 0 && h.rewrite) {
    for (int x = from; x < to; ++x) {
      put_glyph(r, o, look_char(r.shown[static_cast<std::size_t>(y * r.cols + x)]));
    }
  } else if (n > 0) {
    count_sequence(o, n, 'C');
  }
}

}  // namespace

void move_pen_far(TerminalRenderer& r, int x, int y, bool printing, Out& o) {
  // The wrap goes to the next row, except at the bottom of a kept scroll region, where it
  // scrolls the region.
  if (r.pen_known && r.pen_wrap && printing && x == 0 && r.origin_x == 0 && y == r.pen_y + 1 &&
      (r.region_bottom < 0 || r.pen_y + r.origin_y != r.region_bottom)) {
    r.pen_wrap = false;  // the glyph wraps to it
    r.pen_x = 0;
    r.pen_y = y;
    return;
  }
  enum { ABSOLUTE, RELATIVE, RETURN, COLUMN, ROW } way = ABSOLUTE;
  const int tx = x + r.origin_x, ty = y + r.origin_y;  // in the terminal
  int best = cup_cost(tx, ty);
  Horizontal relative{0, false}, from_return{0, false};
  if (r.pen_known) {
    const int dy = y - r.pen_y;
    // A move that would pass a kept region's margin: absolute, or to the row (VPA).
    const int v = dy == 0 || vertical_clear(r, y) ? vertical_cost(dy) : 1 << 20;
    const auto consider = [&](int cost, decltype(way) w) {
      if (cost < best) {
        best = cost;
        way = w;
      }
    };
    if (!r.pen_wrap) {
      relative = horizontal(r, r.pen_x, x, y);
      consider(v + relative.cost, RELATIVE);
      if (dy != 0) consider(count_sequence_cost(ty + 1) + relative.cost, ROW);
    }
    // From the row's start the pen goes right by x + origin_x columns, which costs at least
    // that many glyphs or a CUF: priced only when that could be cheaper.
    if (best > 1 + v + std::min(x + r.origin_x, 3)) {
      from_return = horizontal(r, -r.origin_x, x, y);
      consider(1 + v + from_return.cost, RETURN);
    }
    if (tx > 0) consider(count_sequence_cost(tx + 1) + v, COLUMN);
  }
  const int dy = y - r.pen_y;
  switch (way) {
    case ABSOLUTE: cup(o, tx, ty); break;
    case RELATIVE:
      vertical(o, dy);
      put_horizontal(o, r, r.pen_x, x, y, relative);
      break;
    case RETURN:
      o.put('\r');
      vertical(o, dy);
      put_horizontal(o, r, -r.origin_x, x, y, from_return);
      break;
    case COLUMN:
      count_sequence(o, tx + 1, 'G');  // first: it ends a pending wrap as CR does
      vertical(o, dy);
      break;
    case ROW:
      count_sequence(o, ty + 1, 'd');
      put_horizontal(o, r, r.pen_x, x, y, relative);
      break;
  }
  r.pen_known = true;
  r.pen_wrap = false;
  r.pen_x = x;
  r.pen_y = y;
}

}  // namespace panelite::render
