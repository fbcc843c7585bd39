// Finding rows that moved (terminal_scroll_plan.cpp): from what the terminal shows and what it
// should show, the block of rows that a scroll would put right. A pure function of the two
// screens; terminal_scroll.h sends the plan and moves the renderer's record with it. Not
// installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace panelite::render {

// Rows of the picture that moved as a block: rows top..bottom are to show what rows top + shift
// .. bottom + shift showed (shift > 0: up), or shift 0 when no block moved.
struct ScrollPlan {
  int top = 0, bottom = -1, shift = 0;
};

// The block of rows that, moved, puts most changed rows right (or nearer right), when one of
// the first two rows that changed or the last two is one of them: rows are compared as the
// terminal shows them now (`have`) and as they should be (`want`), both `rows` rows of `cols`
// cells. Trying those rows first, and in each first the cell where it changed (a row can only
// have moved from one that shows that cell's new look), keeps the search off frames that did not
// scroll, where it would cost more than the frame. `first` and `second`: the first changed cell,
// and the first of a later row (both below rows * cols).
ScrollPlan plan_scroll(const std::uint16_t* have, const std::uint16_t* want, int cols, int rows,
                       std::size_t first, std::size_t second);

// The rows a block's move takes in: those that move and those they leave blank (rows top ..
// bottom), and how far they move.
struct Span {
  int top, bottom, n;
};

inline Span span_of(const ScrollPlan& b) {
  const int n = std::abs(b.shift);
  return {b.shift > 0 ? b.top : b.top + b.shift, b.shift > 0 ? b.bottom + b.shift : b.bottom, n};
}

}  // namespace panelite::render
