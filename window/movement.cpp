// One-cell moves of the top managed window, repainted incrementally: at each step the maps of
// the windows below change only along the strip the window leaves and the strip it enters, and
// only the screen strip it left is repainted from the windows below.
//
// After each step every map is exact for the new position (see manager.cpp) and the overlap
// flags are too: a window below whose overlap with the moved window changed is reclassified,
// so output to a window it now overlaps consults the map, and window_raise picks its path from
// flags that describe the present stack.
#include <algorithm>
#include <limits>

#include "video/video.h"
#include "window/window.h"

namespace panelite {

namespace {

enum class Direction { LEFT, RIGHT, UP, DOWN };

bool at_edge(const Rect& r, Direction d) {
  switch (d) {
    case Direction::LEFT: return r.x1 <= 0;
    case Direction::RIGHT: return r.x2 >= screen_cols - 1;
    case Direction::UP: return r.y1 <= 0;
    case Direction::DOWN: return r.y2 >= screen_rows - 1;
  }
  return true;
}

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// Only the moved window's overlaps changed, so only the windows whose overlap kind with it
// changed need their flags recomputed; every other window's flags stay what a classification
// would give.
void update_flags(const Rect& old, const Window& moved) {
  for (Window* p = window_bottom; p != nullptr && p != &moved; p = p->next) {
    if (rect_overlap_kind(p->rect, old) != rect_overlap_kind(p->rect, moved.rect)) {
      manager_classify_window(*p);
    }
  }
}

void step(Direction d, Window& w) {
  const Rect o = w.rect;
  switch (d) {
    case Direction::LEFT:
      manager_adjust_column(o.x2, o.y1, o.y2, -1);
      window_locate(i16(o.x1 - 1), o.y1, w);
      manager_adjust_column(i16(o.x1 - 1), o.y1, o.y2, +1);
      manager_refresh_column(o.x2);
      break;
    case Direction::RIGHT:
      manager_adjust_column(o.x1, o.y1, o.y2, -1);
      window_locate(i16(o.x1 + 1), o.y1, w);
      manager_adjust_column(i16(o.x2 + 1), o.y1, o.y2, +1);
      manager_refresh_column(o.x1);
      break;
    case Direction::UP:
      manager_adjust_row(o.y2, o.x1, o.x2, -1);
      window_locate(o.x1, i16(o.y1 - 1), w);
      manager_adjust_row(i16(o.y1 - 1), o.x1, o.x2, +1);
      manager_refresh_row(o.y2);
      break;
    case Direction::DOWN:
      manager_adjust_row(o.y1, o.x1, o.x2, -1);
      window_locate(o.x1, i16(o.y1 + 1), w);
      manager_adjust_row(i16(o.y2 + 1), o.x1, o.x2, +1);
      manager_refresh_row(o.y1);
      break;
  }
  update_flags(o, w);
}

// Only the top window moves: the strip adjustments go to every window below it, which is
// right only for the window whose own map is all zero. A move of any other window is ignored.
void move(Direction d, std::int16_t count, Window& w) {
  if (&w != window_top || w.text_buf == nullptr) return;
  for (int n = 0; n < count && !at_edge(w.rect, d); ++n) step(d, w);
}

}  // namespace

void window_move_left(std::int16_t count, Window& w) { move(Direction::LEFT, count, w); }
void window_move_right(std::int16_t count, Window& w) { move(Direction::RIGHT, count, w); }
void window_move_up(std::int16_t count, Window& w) { move(Direction::UP, count, w); }
void window_move_down(std::int16_t count, Window& w) { move(Direction::DOWN, count, w); }

// Any position is taken; the transfers clip to the screen. The corner is kept where the far
// edge still fits a 16-bit field, so rect always spans exactly width by height cells.
void window_locate(std::int16_t x, std::int16_t y, Window& w) {
  if (w.text_buf == nullptr) return;
  constexpr int top = std::numeric_limits<std::int16_t>::max();
  const bool popup = (w.flags & WF_POPUP) != 0;
  if (popup) window_transfer(1, 1, w);
  w.rect.x1 = i16(std::min<int>(x, top - w.width + 1));
  w.rect.y1 = i16(std::min<int>(y, top - w.height + 1));
  w.rect.x2 = i16(w.rect.x1 + w.width - 1);
  w.rect.y2 = i16(w.rect.y1 + w.height - 1);
  if (popup) window_transfer(0, 1, w);
  window_transfer(1, 0, w);
}

// ---- Strip adjustments: add the low byte of delta, in 8-bit arithmetic ----

void manager_adjust_column(std::int16_t x, std::int16_t first, std::int16_t last,
                           std::int16_t delta) {
  for (Window* p = window_bottom; p != nullptr && p != window_top; p = p->next) {
    window_map_adjust_column(x, first, last, delta, *p);
  }
}

void manager_adjust_row(std::int16_t y, std::int16_t first, std::int16_t last, std::int16_t delta) {
  for (Window* p = window_bottom; p != nullptr && p != window_top; p = p->next) {
    window_map_adjust_row(y, first, last, delta, *p);
  }
}

// Parts of a strip outside the window are skipped, so a strip may run past its edges.
void window_map_adjust_column(std::int16_t x, std::int16_t first, std::int16_t last,
                              std::int16_t delta, Window& w) {
  const int i = x - w.rect.x1;
  if (w.cover_map == nullptr || i < 0 || i >= w.width) return;
  const int j_first = std::max(0, first - w.rect.y1);
  const int j_last = std::min(w.height - 1, last - w.rect.y1);
  const auto add = static_cast<std::uint8_t>(delta & 0xFF);
  for (int j = j_first; j <= j_last; ++j) {
    std::uint8_t& cell = w.cover_map[j * w.width + i];
    cell = static_cast<std::uint8_t>(cell + add);
  }
}

void window_map_adjust_row(std::int16_t y, std::int16_t first, std::int16_t last,
                           std::int16_t delta, Window& w) {
  const int j = y - w.rect.y1;
  if (w.cover_map == nullptr || j < 0 || j >= w.height) return;
  const int i_first = std::max(0, first - w.rect.x1);
  const int i_last = std::min(w.width - 1, last - w.rect.x1);
  const auto add = static_cast<std::uint8_t>(delta & 0xFF);
  std::uint8_t* row = w.cover_map + j * w.width;
  for (int i = i_first; i <= i_last; ++i) row[i] = static_cast<std::uint8_t>(row[i] + add);
}

}  // namespace panelite
