// The scroll's emission and the renderer's record following it (terminal_scroll.cpp): the
// sequences that move a block of the terminal's rows, the record of the screen moved the same
// way in place, the journal that has the record before a frame back, and the floor of what a
// scrolled frame would cost written instead. Not installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/terminal_frame.h"
#include "platform/terminal_looks.h"
#include "platform/terminal_scroll_plan.h"

namespace panelite::render {

// The rows of the record a frame's cells changed, each saved as it was before its first change,
// so that the record before the frame can be had back. Rows are changed in order, so a row is
// saved once, when the frame comes to it; rows whose content is had back another way (those a
// scroll left blank) are not saved.
struct RowJournal {
  std::vector<std::uint16_t> cells;
  std::vector<std::uint32_t> shown;
  std::vector<int> slot;  // per row of the record: where it is saved, or -1
  int saved = 0;
  int last = -1;                       // the last row the frame came to
  int skip_top = 0, skip_bottom = -1;  // rows not saved: what they held is had back otherwise

  void begin(int rows, std::size_t w, int skip_from = 0, int skip_to = -1) {
    skip_top = skip_from;
    skip_bottom = skip_to;
    slot.assign(static_cast<std::size_t>(rows), -1);
    const std::size_t n = static_cast<std::size_t>(rows) * w;
    if (cells.size() < n) {
      cells.resize(n);
      shown.resize(n);
    }
    saved = 0;
    last = -1;
  }
  void save(const TerminalRenderer& r, int y) {
    last = y;
    if (y >= skip_top && y <= skip_bottom) return;
    const std::size_t w = static_cast<std::size_t>(r.cols);
    const std::size_t at = static_cast<std::size_t>(saved) * w;
    const std::size_t from = static_cast<std::size_t>(y) * w;
    std::memcpy(cells.data() + at, r.cells.data() + from, w * sizeof(std::uint16_t));
    std::memcpy(shown.data() + at, r.shown.data() + from, w * sizeof(std::uint32_t));
    slot[static_cast<std::size_t>(y)] = saved++;
  }
  // Row y's cells as they were before the frame.
  const std::uint16_t* cells_before(const TerminalRenderer& r, int y) const {
    const int k = slot[static_cast<std::size_t>(y)];
    const std::size_t w = static_cast<std::size_t>(r.cols);
    return k >= 0 ? cells.data() + static_cast<std::size_t>(k) * w
                  : r.cells.data() + static_cast<std::size_t>(y) * w;
  }
  // Puts the saved rows back.
  void undo(TerminalRenderer& r) const {
    const std::size_t w = static_cast<std::size_t>(r.cols);
    for (std::size_t y = 0; y < slot.size(); ++y) {
      if (slot[y] < 0) continue;
      const std::size_t at = static_cast<std::size_t>(slot[y]) * w;
      std::memcpy(r.cells.data() + y * w, cells.data() + at, w * sizeof(std::uint16_t));
      std::memcpy(r.shown.data() + y * w, shown.data() + at, w * sizeof(std::uint32_t));
    }
  }
};

// Sends the terminal's rows of the block's span moving by its shift (the cheapest way the
// terminal offers); MovedRecord makes the record of the screen follow. false when the terminal
// offers no way.
bool scroll_block(TerminalRenderer& r, const ScrollPlan& b, Out& o);

// The look of the cells a scroll just left blank, as the terminal fills them: LOOK_NONE where
// that is not a look of the picture (or not known), so that they are painted.
std::uint32_t scrolled_in_look(const TerminalRenderer& r);

// The record of the screen moved as the block's rows moved, in place. The rows the move writes
// over are kept, so that the record before can be had back (`unmove`); the rows left blank show
// what the terminal fills them with, or are unknown until painted.
struct MovedRecord {
  std::vector<std::uint16_t> cells;  // the rows written over, as they were
  std::vector<std::uint32_t> shown;
  ScrollPlan block;

  static std::size_t row(int y, std::size_t w) { return static_cast<std::size_t>(y) * w; }

  // The rows that move: `len` cells from row `from` on go to row `to` on (up: rows top + n ..
  // bottom to top ..; down: rows top .. bottom - n to top + n ..).
  struct Rows {
    int to, from;
    std::size_t len;
  };
  Rows moving(std::size_t w) const {
    const Span sp = span_of(block);
    const std::size_t len = static_cast<std::size_t>(sp.bottom - sp.top + 1 - sp.n) * w;
    return block.shift > 0 ? Rows{sp.top, sp.top + sp.n, len} : Rows{sp.top + sp.n, sp.top, len};
  }
  // `len` cells of the record from row `from` on to row `to` on.
  static void move_rows(TerminalRenderer& r, int to, int from, std::size_t len) {
    const std::size_t w = static_cast<std::size_t>(r.cols);
    std::memmove(r.cells.data() + row(to, w), r.cells.data() + row(from, w),
                 len * sizeof(std::uint16_t));
    std::memmove(r.shown.data() + row(to, w), r.shown.data() + row(from, w),
                 len * sizeof(std::uint32_t));
  }
  // The first of the rows the move writes over, and of those it leaves blank.
  int lost_top() const {
    const Span sp = span_of(block);
    return block.shift > 0 ? sp.top : sp.bottom - sp.n + 1;
  }
  int blank_top() const {
    const Span sp = span_of(block);
    return block.shift > 0 ? sp.bottom - sp.n + 1 : sp.top;
  }

  // `blank`: the look the rows left blank show (scrolled_in_look).
  void move(TerminalRenderer& r, const DisplayPicture& next, const ScrollPlan& b,
            std::uint32_t blank) {
    block = b;
    const std::size_t w = static_cast<std::size_t>(r.cols);
    const std::size_t lost = static_cast<std::size_t>(span_of(b).n) * w;
    if (cells.size() < lost) {
      cells.resize(lost);
      shown.resize(lost);
    }
    std::memcpy(cells.data(), r.cells.data() + row(lost_top(), w), lost * sizeof(std::uint16_t));
    std::memcpy(shown.data(), r.shown.data() + row(lost_top(), w), lost * sizeof(std::uint32_t));
    const Rows m = moving(w);
    move_rows(r, m.to, m.from, m.len);
    const std::size_t blank_from = row(blank_top(), w);
    const std::uint16_t* want = picture_cells(next);
    for (std::size_t k = blank_from; k < blank_from + lost; ++k) {
      r.shown[k] = blank;
      r.cells[k] = static_cast<std::uint16_t>(~want[k]);  // looked at, and skipped if it shows
    }
  }

  // Moves the rows back and puts back the rows the move wrote over.
  void unmove(TerminalRenderer& r) const {
    const std::size_t w = static_cast<std::size_t>(r.cols);
    const Rows m = moving(w);
    move_rows(r, m.from, m.to, m.len);
    const std::size_t lost = static_cast<std::size_t>(span_of(block).n) * w;
    std::memcpy(r.cells.data() + row(lost_top(), w), cells.data(), lost * sizeof(std::uint16_t));
    std::memcpy(r.shown.data() + row(lost_top(), w), shown.data(), lost * sizeof(std::uint32_t));
  }

  // Row y's cells as they were before the move, given the rows the frame changed since.
  const std::uint16_t* cells_before(const TerminalRenderer& r, const RowJournal& j, int y) const {
    const Span sp = span_of(block);
    const int lost = lost_top();
    if (y >= lost && y < lost + sp.n) {
      return cells.data() + static_cast<std::size_t>(y - lost) * static_cast<std::size_t>(r.cols);
    }
    return j.cells_before(r, y >= sp.top && y <= sp.bottom ? y - block.shift : y);
  }
};

// Whether writing the changed cells from `from` on, unscrolled, is sure to cost more than
// `limit` bytes. A glyph, a repeat and an erase each bring cells of one look on one row, so a
// cell that must change, and looks unlike the cell before it on its row, is the first cell of a
// sequence of its own, of a byte at least. The cells counted are those sure to be such a first
// cell (scan_sure_starts: blanks, and glyphs whose text does not show, can look alike; so can
// attributes). They are found many at a time, and prove most scrolled frames cheaper without
// writing the frame the other way. For a terminal with colours only: without them some glyphs
// show as blanks. The terminal shows the record before the frame: `moved` and `journal` have it
// back.
bool surely_dearer(const TerminalRenderer& r, const MovedRecord& moved, const RowJournal& journal,
                   const DisplayPicture& next, std::size_t from, std::size_t limit);

}  // namespace panelite::render
