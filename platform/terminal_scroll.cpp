// Scrolling the terminal's rows: a scroll plan sent the cheapest way the terminal offers, and
// the floor of what the same frame costs written without it.
//
// What it emits (ECMA-48 / xterm control sequences, see xterm's "ctlseqs" document,
// https://invisible-island.net/xterm/ctlseqs/ctlseqs.html):
//   CSI t ; b r, CSI r    DECSTBM: scroll region rows t..b, and back to the whole screen
//   CSI n S / CSI n T     SU, SD: the scroll region's rows up / down by n
//   LF at the region's bottom row, ESC M (RI) at its top row: the region up / down by one
//   CSI n L / CSI n M     IL, DL: n blank rows inserted / rows deleted at the cursor's row
//   CSI m, CSI 49 m       SGR reset, default background: the rows left blank take the default
//                         colours (where a margin around the picture scrolls too)
// Each is used only where TerminalCaps says the terminal has it.
//
// The region is kept from frame to frame (TerminalRenderer::region_top, region_bottom): a log
// that scrolls the same rows frame after frame sets it once and then scrolls with a line feed at
// its bottom row. It is set again only for a frame that scrolls other rows, and put back to the
// whole screen before IL and DL (which act only inside it), before a repaint, and when the
// terminal is given back (the restore sequence resets it). Cursor addressing is unaffected by
// it (origin mode stays off); the moves keep clear of its margins (terminal_moves.h). DECSTBM
// homes the cursor; SU, SD, LF and RI leave it on its row.
//
// Precondition: the terminal is large enough for the picture at its origin.
#include <algorithm>

#include "platform/scan.h"
#include "platform/terminal_moves.h"
#include "platform/terminal_scroll.h"

namespace panelite::render {

namespace {

constexpr int FAR = 1 << 20;  // a way that is not open

// The bytes that bring the pen to terminal row `row` of the region for LF or RI there: none
// where it is, a CR first when it waits to wrap (terminals differ in what LF does from that
// state), line feeds down from a row just above it (the row is the region's bottom, or its top
// when nothing is above the pen but rows of the region: no margin is passed), or an absolute
// move.
int to_margin_cost(const TerminalRenderer& r, int row, bool kept) {
  const int here = r.pen_y + r.origin_y;
  if (kept && r.pen_known) {
    const int wrap = r.pen_wrap ? 1 : 0;
    if (here == row) return wrap;
    if (here < row && row - here <= 2) return wrap + row - here;
  }
  return cup_cost(0, row);
}

void to_margin(TerminalRenderer& r, int row, bool kept, Out& o) {
  const int here = r.pen_y + r.origin_y;
  if (kept && r.pen_known && here <= row && row - here <= 2) {
    if (r.pen_wrap) {
      o.put('\r');
      r.pen_x = -r.origin_x;
      r.pen_wrap = false;
    }
    for (int k = here; k < row; ++k) o.put('\n');
  } else {
    cup(o, 0, row);
    r.pen_x = -r.origin_x;
    r.pen_wrap = false;
  }
  r.pen_known = true;
  r.pen_y = row - r.origin_y;
}

}  // namespace

bool scroll_block(TerminalRenderer& r, const ScrollPlan& b, Out& o) {
  const Span sp = span_of(b);
  const int n = sp.n;
  const int t = sp.top + r.origin_y, u = sp.bottom + r.origin_y;  // in the terminal
  const bool whole_screen = t == 0 && u == r.term_rows - 1;
  const bool up = b.shift > 0;
  // A region (DECSTBM) scrolled by SU / SD, or by LF at its bottom row / RI at its top row;
  // or the rows deleted and inserted (DL, IL), which move every row below them too, so the
  // rows under the span are put back by the second operation unless the span reaches the
  // terminal's last row.
  const bool su_sd = r.caps.scroll_su_sd;
  // The region as the terminal has it: rows t..u set and kept from a frame before, or no region
  // with the span the whole screen. LF and RI scroll only at the margins of a region set (the
  // whole screen is scrolled with SU / SD, or with a region of all its rows).
  const bool in_region = r.region_bottom >= 0 && r.region_top == t && r.region_bottom == u;
  const bool whole_now = r.region_bottom < 0 && whole_screen;
  // How the region is had: as it is, reset to the whole screen (for SU / SD), or set to t..u.
  enum { AS_IT_IS, RESET, SET } have = SET;
  if (in_region || (whole_now && su_sd)) {
    have = AS_IT_IS;
  } else if (whole_screen && su_sd) {
    have = RESET;
  }
  int region = FAR, lines = FAR;
  bool by_feed = false;
  if (r.caps.scroll_region) {
    const int set = have == AS_IT_IS ? 0 : have == RESET ? 3 : 4 + digits(t + 1) + digits(u + 1);
    const bool feeds = have == SET || in_region;
    // After DECSTBM the cursor is at home: the move to the margin is absolute.
    const int feed = feeds ? to_margin_cost(r, up ? u : t, in_region) + (up ? n : 2 * n) : FAR;
    const int counted = su_sd ? count_sequence_cost(n) : FAR;
    by_feed = feed <= counted;
    region = set + std::min(feed, counted);
  }
  if (r.caps.insert_delete_line) {
    lines = (r.region_bottom >= 0 ? 3 : 0) + cup_cost(0, t) + count_sequence_cost(n);
    if (u < r.term_rows - 1) lines += cup_cost(0, u - n + 1) + count_sequence_cost(n);
  }
  if (region >= FAR && lines >= FAR) return false;
  // The rows left blank take the pen's background, also outside the picture: with a margin
  // around it, the default background first (SGR 49: the pen keeps its text colour, so the
  // row's glyphs need only their background again), or where the pen has effects that an erase
  // may keep (blink, underline: libvterm keeps them), or SGR 5 is a background, or the terminal
  // has no colours, the default style.
  if (r.term_cols > r.cols || r.term_rows > r.rows) {
    const bool background_only = r.style_known &&
                                 (r.pen_style & (LOOK_BLINK | LOOK_UNDERLINE)) == 0 &&
                                 r.caps.colours != TerminalColours::NONE && !r.caps.bright_by_blink;
    if (!background_only) {
      o.put("\x1b[m");
      r.style_known = false;
    } else if ((r.pen_style & PEN_DEFAULT_BG) == 0) {
      o.put("\x1b[49m");
      r.pen_style |= PEN_DEFAULT_BG;
    }
  }
  if (region <= lines) {
    if (have == RESET) {
      o.put("\x1b[r");
      r.region_bottom = -1;
      r.pen_known = false;  // DECSTBM homes the cursor
    } else if (have == SET) {
      o.csi();
      o.number(t + 1);
      o.put(';');
      o.number(u + 1);
      o.put('r');
      r.region_top = t;
      r.region_bottom = u;
      r.pen_known = false;
    }
    if (!by_feed) {
      count_sequence(o, n, up ? 'S' : 'T');  // the cursor stays
    } else if (up) {
      to_margin(r, u, have == AS_IT_IS, o);
      for (int k = 0; k < n; ++k) o.put('\n');
    } else {
      to_margin(r, t, have == AS_IT_IS, o);
      for (int k = 0; k < n; ++k) o.put("\x1bM");
    }
    return true;
  }
  if (r.region_bottom >= 0) {
    o.put("\x1b[r");  // IL and DL act only inside the region
    r.region_bottom = -1;
  }
  if (up) {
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
  r.pen_known = false;  // the line operations leave the cursor where they like
  return true;
}

std::uint32_t scrolled_in_look(const TerminalRenderer& r) {
  // A terminal that erases in the pen's colours (bce) fills the rows a scroll leaves blank with
  // the pen's background; one without, with the default colours, which no look of the picture
  // names. Terminals differ on the rest of the pen: xterm leaves the underline out, libvterm
  // keeps it; without colours a background is reverse video, which an erase does not keep
  // everywhere; where SGR 5 shows as a bright background (the Linux console) the erase takes
  // the blink too. In those cases the rows are unknown until painted.
  if (!r.caps.bce || !r.style_known || r.caps.colours == TerminalColours::NONE ||
      r.caps.bright_by_blink || (r.pen_style & (LOOK_UNDERLINE | PEN_DEFAULT_BG)) != 0) {
    return LOOK_NONE;
  }
  return (r.pen_style & (0xFu << 12)) | 0x20u;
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
