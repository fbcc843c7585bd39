// Scrolling the terminal's rows: a scroll plan sent the cheapest way the terminal offers, and
// the floor of what the same frame costs written without it.
//
// What it emits (ECMA-48 / xterm control sequences, see xterm's "ctlseqs" document,
// https://invisible-island.net/xterm/ctlseqs/ctlseqs.html):
//   CSI t ; b r, CSI r    DECSTBM: scroll region rows t..b, and back to the whole screen
//   CSI n S / CSI n T     SU, SD: the scroll region's rows up / down by n
//   LF at the region's bottom row, ESC M (RI) at its top row: the region up / down by one
//   CSI n L / CSI n M     IL, DL: n blank rows inserted / rows deleted at the cursor's row
//   CSI m                 SGR reset: the rows left blank take the default colours
// Each is used only where TerminalCaps says the terminal has it.
//
// Preconditions: no scroll region is set between frames (one set here is reset before the
// frame goes on), and the terminal is large enough for the picture at its origin.
#include <algorithm>

#include "platform/scan.h"
#include "platform/terminal_moves.h"
#include "platform/terminal_scroll.h"

namespace panelite::render {

bool scroll_block(TerminalRenderer& r, const ScrollPlan& b, Out& o) {
  const Span sp = span_of(b);
  const int n = sp.n;
  const int t = sp.top + r.origin_y, u = sp.bottom + r.origin_y;  // in the terminal
  const bool whole_screen = t == 0 && u == r.term_rows - 1;
  // A region (DECSTBM) scrolled by SU / SD, or by LF at its bottom row / RI at its top row;
  // or the rows deleted and inserted (DL, IL), which move every row below them too, so the
  // rows under the span are put back by the second operation unless the span reaches the
  // terminal's last row.
  const bool su_sd = r.caps.scroll_su_sd;
  int region = -1, lines = -1;
  if (r.caps.scroll_region) {
    const int set = 4 + digits(t + 1) + digits(u + 1) + 3;  // and "CSI r" after
    if (su_sd) {
      region = count_sequence_cost(n) + (whole_screen ? 0 : set);
    } else {
      region = set + cup_cost(0, b.shift > 0 ? u : t) + (b.shift > 0 ? n : 2 * n);
    }
  }
  if (r.caps.insert_delete_line) {
    lines = cup_cost(0, t) + count_sequence_cost(n);
    if (u < r.term_rows - 1) lines += cup_cost(0, u - n + 1) + count_sequence_cost(n);
  }
  if (region < 0 && lines < 0) return false;
  // The rows left blank take the pen's background, also outside the picture: with a margin
  // around it, the default colours first.
  if (r.term_cols > r.cols || r.term_rows > r.rows) {
    o.put("\x1b[m");
    r.style_known = false;
  }
  if (region >= 0 && (lines < 0 || region <= lines)) {
    const bool set = !(su_sd && whole_screen);
    if (set) {
      o.csi();
      o.number(t + 1);
      o.put(';');
      o.number(u + 1);
      o.put('r');
    }
    if (su_sd) {
      count_sequence(o, n, b.shift > 0 ? 'S' : 'T');
    } else if (b.shift > 0) {
      cup(o, 0, u);
      for (int k = 0; k < n; ++k) o.put('\n');
    } else {
      cup(o, 0, t);
      for (int k = 0; k < n; ++k) o.put("\x1bM");
    }
    if (set) o.put("\x1b[r");
  } else if (b.shift > 0) {
    cup(o, 0, t);
    count_sequence(o, n, 'M');
    if (u < r.term_rows - 1) {
      cup(o, 0, u - n + 1);
      count_sequence(o, n, 'L');
    }
  } else {
    if (u < r.term_rows - 1) {
      cup(o, 0, u - n + 1);
      count_sequence(o, n, 'M');
    }
    cup(o, 0, t);
    count_sequence(o, n, 'L');
  }
  r.pen_known = false;  // the region and the line operations leave the cursor where they like
  return true;
}

bool surely_dearer(const TerminalRenderer& r, const MovedRecord& moved, const RowJournal& journal,
                   const DisplayPicture& next, std::size_t from, std::size_t limit) {
  const std::size_t cols = static_cast<std::size_t>(r.cols);
  const std::size_t rows = static_cast<std::size_t>(r.rows);
  if (cols == 0) return false;
  std::size_t sure = 0;
  for (std::size_t y = from / cols; y < rows; ++y) {
    // A row's first cell has none before it.
    const std::size_t i = y == from / cols ? std::max<std::size_t>(from % cols, 1) : 1;
    const std::uint16_t* have = moved.cells_before(r, journal, static_cast<int>(y));
    sure += scan_sure_starts(have, picture_cells(next) + y * cols, i, cols);
    if (sure > limit) return true;
  }
  return false;
}

}  // namespace panelite::render
