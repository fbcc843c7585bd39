// Progress bars: a bar of blocks and a percentage, or a busy block moving to and fro. A new
// value is compared cell by cell with what the dialog's window holds, and only the cells that
// differ are written.
#include <algorithm>
#include <vector>

#include "controls/dialog_internal.h"
#include "input/input.h"

namespace panelite {

namespace {

// These bytes are code page 437 characters, the form in which the window buffer holds them.
constexpr char BLOCK_FULL = '\xDB';   // █
constexpr char BLOCK_HALF = '\xDD';   // ▌
constexpr char BLOCK_EMPTY = '\xB0';  // ░
constexpr int PERCENT_CELLS = 5;      // " 100%"
constexpr int BUSY_BLOCK = 4;

// The percentage gets its five cells only if at least one is left for the bar: width 15 gives 10
// bar cells, width 6 gives one, and width 5 is all bar.
int bar_cells(const Control& c) {
  return c.width >= PERCENT_CELLS + 1 ? c.width - PERCENT_CELLS : c.width;
}

// A maximum of 0 marks a bar with no total. Testing this first also keeps the divisions by the
// maximum from dividing by zero.
bool busy(const Control& c) { return c.maximum <= 0; }

// One cell of a drawn bar.
struct Cell {
  char ch;
  std::uint8_t attr;
};

// The cells the bar shows now.
std::vector<Cell> cells_of(const Dialog& d, const Control& c) {
  const bool enabled = (c.flags & CONTROL_DISABLED) == 0;
  const std::uint8_t bar_attr = enabled ? d.colors.scroll_bar : d.colors.disabled;
  const std::uint8_t text_attr = enabled ? d.colors.normal : d.colors.disabled;
  const int n = bar_cells(c);
  std::vector<Cell> out(static_cast<std::size_t>(c.width), Cell{' ', text_attr});
  if (busy(c)) {
    const int block = std::min(BUSY_BLOCK, n);
    const int span = n - block;  // where the block can start: 0 to span
    // While busy, the minimum field counts pulses. With 7 cells the block is 4 and the span 3, so
    // phases 0 to 5 start it at 0, 1, 2, 3, 2, 1. A span of 0 would make the modulo divide by
    // zero.
    const int phase = span > 0 ? c.minimum % (2 * span) : 0;
    const int at = phase <= span ? phase : 2 * span - phase;
    for (int i = 0; i < n; ++i) {
      out[static_cast<std::size_t>(i)] = {i >= at && i < at + block ? BLOCK_FULL : BLOCK_EMPTY,
                                          bar_attr};
    }
    return out;
  }
  // Counts filled half cells, rounded down: 999 of 1000 over 10 cells is 19, nine full blocks and
  // a half one. The product needs 64 bits, since a value near the 32-bit limit would overflow.
  const std::int64_t halves = static_cast<std::int64_t>(c.value) * 2 * n / c.maximum;
  for (int i = 0; i < n; ++i) {
    char ch = BLOCK_EMPTY;
    if (2 * i + 2 <= halves) {
      ch = BLOCK_FULL;
    } else if (2 * i + 1 == halves) {
      ch = BLOCK_HALF;
    }
    out[static_cast<std::size_t>(i)] = {ch, bar_attr};
  }
  if (n < c.width) {
    const std::int64_t percent = static_cast<std::int64_t>(c.value) * 100 / c.maximum;
    const std::string text = std::to_string(percent) + "%";
    // Right-aligned, so the percent sign stays in the last cell. The value never exceeds the
    // maximum, so the text has at most four characters and a blank remains after the bar.
    const std::size_t from = static_cast<std::size_t>(c.width) - text.size();
    for (std::size_t k = 0; k < text.size(); ++k) out[from + k] = {text[k], text_attr};
  }
  return out;
}

// Whether interior cell (x, y) of the dialog's buffer already holds `cell`.
bool holds(const Dialog& d, int x, int y, const Cell& cell) {
  const Window& w = d.window;
  if (w.text_buf == nullptr || x < 0 || y < 0 || x >= window_interior_width(w) ||
      y >= window_interior_height(w)) {
    // Answering true makes draw_changes skip the cell, which also covers a window without a
    // buffer.
    return true;  // a cell outside the interior is never drawn
  }
  const int b = window_border_offset(w);
  // Each cell takes two bytes, character then attribute, and a row spans the full window width,
  // border included.
  const std::size_t at = (static_cast<std::size_t>(y + b) * static_cast<std::size_t>(w.width) +
                          static_cast<std::size_t>(x + b)) *
                         2;
  return w.text_buf[at] == static_cast<std::uint8_t>(cell.ch) && w.text_buf[at + 1] == cell.attr;
}

// Writes the runs of cells that differ from what the window holds, each run in one attribute.
void draw_changes(Dialog& d, std::int16_t id) {
  // On a closed dialog the new state is only kept in the control.
  if (d.open == 0) return;
  const Control* c = control_of_kind(id, CONTROL_PROGRESS_BAR, d);
  if (c == nullptr) return;
  const std::vector<Cell> cells = cells_of(d, *c);
  const int n = static_cast<int>(cells.size());
  bool hidden = false;
  for (int i = 0; i < n;) {
    if (holds(d, c->x + i, c->y, cells[static_cast<std::size_t>(i)])) {
      ++i;
      continue;
    }
    const std::uint8_t attr = cells[static_cast<std::size_t>(i)].attr;
    std::string run;
    int j = i;
    // The first cell is already known to differ, so j ends beyond i and the outer loop advances.
    while (j < n && cells[static_cast<std::size_t>(j)].attr == attr &&
           !holds(d, c->x + j, c->y, cells[static_cast<std::size_t>(j)])) {
      run += cells[static_cast<std::size_t>(j)].ch;
      ++j;
    }
    // The pointer is hidden at the first difference only, so an update that changes nothing leaves
    // it alone.
    if (!hidden) {
      mouse_hide();
      hidden = true;
    }
    draw_run(d, c->x + i, c->y, j - i, run, attr);
    i = j;
  }
  if (hidden) mouse_show();
}

}  // namespace

// Draws every cell without comparing, so it also repairs cells whose screen contents no longer
// match the buffer.
void draw_progress_bar(Dialog& d, const Control& c) {
  const std::vector<Cell> cells = cells_of(d, c);
  for (std::size_t i = 0; i < cells.size();) {
    std::size_t j = i;
    std::string run;
    while (j < cells.size() && cells[j].attr == cells[i].attr) run += cells[j++].ch;
    draw_run(d, c.x + static_cast<int>(i), c.y, static_cast<int>(j - i), run, cells[i].attr);
    i = j;
  }
}

std::int16_t progress_bar_add(std::int16_t x, std::int16_t y, std::int16_t width,
                              std::int32_t total, Dialog& d) {
  Control c;
  c.kind = CONTROL_PROGRESS_BAR;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = 1;
  // A total of zero or less makes a busy bar.
  c.maximum = std::max<std::int32_t>(total, 0);
  c.value = 0;
  return control_add(std::move(c), d);
}

void progress_bar_set(std::int16_t id, std::int32_t value, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_PROGRESS_BAR, d);
  if (c == nullptr) return;
  // On a busy bar the upper limit is 0, so any value becomes 0 and nothing changes.
  const std::int32_t v = std::clamp<std::int32_t>(value, 0, c->maximum);
  if (v == c->value) return;
  c->value = v;
  draw_changes(d, id);
}

void progress_bar_set_total(std::int16_t id, std::int32_t total, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_PROGRESS_BAR, d);
  if (c == nullptr) return;
  c->maximum = std::max<std::int32_t>(total, 0);
  // Clamped after the new maximum is stored: 5 of 10 becomes 3 when the total drops to 3.
  c->value = std::clamp<std::int32_t>(c->value, 0, c->maximum);
  // Restarts the pulse count, so a bar that turns busy begins with its block at the left.
  c->minimum = 0;
  draw_changes(d, id);
}

std::int32_t progress_bar_value(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_PROGRESS_BAR, d);
  return c == nullptr ? 0 : c->value;
}

std::int32_t progress_bar_total(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_PROGRESS_BAR, d);
  return c == nullptr ? 0 : c->maximum;
}

// Gives -1 both for a busy bar and for an id that is not a progress bar; otherwise 0 to 100,
// rounded down.
std::int16_t progress_bar_percent(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_PROGRESS_BAR, d);
  if (c == nullptr || busy(*c)) return -1;
  return static_cast<std::int16_t>(static_cast<std::int64_t>(c->value) * 100 / c->maximum);
}

void progress_bar_pulse(std::int16_t id, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_PROGRESS_BAR, d);
  if (c == nullptr || !busy(*c)) return;
  const int span = bar_cells(*c) - std::min(BUSY_BLOCK, bar_cells(*c));
  // Wrapping at one full trip keeps the count small. A bar of four cells or fewer is all block and
  // stays still.
  c->minimum = span > 0 ? (c->minimum + 1) % (2 * span) : 0;
  draw_changes(d, id);
}

}  // namespace panelite
