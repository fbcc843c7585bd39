// The window manager: the stack of managed windows, their cover maps and overlap flags, and the
// repaints that keep the screen equal to the stack painted bottom to top.
//
// Invariant after window_show, window_raise and window_remove (and each one-cell move, see
// movement.cpp): every managed window's cover map holds, for each of its cells, the number of
// windows above it (managed ones higher in the stack and floating ones counted in with
// manager_cover_by) whose rect contains the cell; WF_HIDDEN, WF_PARTLY_COVERED and WF_COVERED
// are as manager_classify computes them from the stack; the top window's map is all zero.
//
// The manager owns only the links and the three stack globals; each window owns its buffers.
// Calls that would break the links (showing a window already in the stack, raising or removing
// one that is not in it) are ignored: membership is checked by walking the stack.
#include <algorithm>
#include <cstring>

#include "output/output.h"
#include "video/video.h"
#include "window/window.h"

namespace panelite {

namespace {

bool has_buffers(const Window& w) {
  return w.text_buf != nullptr && w.save_buf != nullptr && w.cover_map != nullptr;
}

bool in_stack(const Window& w) {
  for (const Window* p = window_bottom; p != nullptr; p = p->next) {
    if (p == &w) return true;
  }
  return false;
}

bool overlaps(const Window& a, const Window& b) {
  return rect_overlap_kind(a.rect, b.rect) != OVERLAP_NONE;
}

// Takes w out of the links; the windows on either side are joined.
void unlink(Window& w) {
  if (&w == window_bottom) {
    window_bottom = w.next;
    if (w.next != nullptr) w.next->prev = nullptr;
  } else {
    if (w.prev != nullptr) w.prev->next = w.next;
    if (w.next != nullptr) w.next->prev = w.prev;
  }
  w.next = nullptr;
  w.prev = nullptr;
}

// Links w above t (or makes it the only window when t is none).
void link_above(Window& w, Window* t) {
  w.next = nullptr;
  w.prev = t;
  if (t != nullptr) {
    t->next = &w;
  } else {
    window_bottom = &w;
  }
  window_top = &w;
}

}  // namespace

// ---- Cover maps of one window ----

void window_map_clear(Window& w) {
  if (w.cover_map != nullptr && w.width > 0 && w.height > 0) {
    std::memset(w.cover_map, 0, static_cast<std::size_t>(w.width) * w.height);
  }
  w.flags &= static_cast<std::uint16_t>(~WF_COVERED);
}

// Adds or subtracts one at every cell of w inside other's rect; the bytes wrap as the 8-bit
// counts they stand for.
void window_map_cover(std::int16_t mode, Window& w, const Window& other) {
  w.flags |= WF_COVERED;
  if (w.cover_map == nullptr) return;
  const int first_col = std::max(0, other.rect.x1 - w.rect.x1);
  const int last_col = std::min(w.width - 1, other.rect.x2 - w.rect.x1);
  const int first_row = std::max(0, other.rect.y1 - w.rect.y1);
  const int last_row = std::min(w.height - 1, other.rect.y2 - w.rect.y1);
  const std::uint8_t step = mode != 0 ? 1 : 0xFF;
  for (int j = first_row; j <= last_row; ++j) {
    std::uint8_t* row = w.cover_map + j * w.width;
    for (int i = first_col; i <= last_col; ++i) row[i] = static_cast<std::uint8_t>(row[i] + step);
  }
}

// ---- The stack ----

Window* window_list_last(Window* w) {
  if (w == nullptr) return nullptr;
  while (w->next != nullptr) w = w->next;
  return w;
}

Window* manager_window_at(std::int16_t x, std::int16_t y) {
  for (Window* p = window_list_last(window_bottom); p != nullptr; p = p->prev) {
    if (rect_contains_point(x, y, p->rect)) return p;
  }
  return nullptr;
}

Window* window_show(Window& w) {
  if (!has_buffers(w) || in_stack(w)) return &w;
  ++window_count;
  Window* last = window_list_last(window_bottom);
  link_above(w, last);
  if (last != nullptr) manager_cover_by(w);
  window_open(w);
  window_top = &w;
  manager_classify();
  return &w;
}

void manager_relink_top(Window& w) {
  Window* t = window_list_last(window_bottom);
  if (t == &w || !in_stack(w)) return;
  unlink(w);
  link_above(w, t);
}

std::int16_t window_raise(Window& w) {
  if (!in_stack(w) || &w == window_list_last(window_bottom)) return 0;
  // The flags as the last classification left them, before w moves.
  const bool covered = (w.flags & (WF_PARTLY_COVERED | WF_HIDDEN)) != 0;
  manager_relink_top(w);
  if (covered) {
    manager_classify();
    manager_rebuild_maps();
    window_transfer(1, 0, w);
    return 1;
  }
  // Nothing above overlapped w: the screen shows all of it and the maps already fit the new
  // order.
  window_draw_border(w);
  manager_classify();
  return 0;
}

std::int16_t window_remove(Window& w) {
  if (!in_stack(w)) return 0;
  if (&w != window_top) window_raise(w);
  --window_count;
  unlink(w);
  cursor_hide();
  manager_uncover_by(w);
  window_destroy(w);
  window_top = window_list_last(window_bottom);
  if (window_top != nullptr) {
    manager_classify();
  } else {
    cursor_hide();
  }
  manager_refresh_rows(w.rect);
  return 1;
}

// ---- Maps and flags over the whole stack ----

void manager_cover_by(Window& w) {
  for (Window* p = window_bottom; p != nullptr; p = p->next) {
    if (p != &w && overlaps(*p, w)) window_map_cover(1, *p, w);
  }
}

void manager_uncover_by(Window& w) {
  for (Window* p = window_bottom; p != nullptr; p = p->next) {
    if (p != &w && overlaps(*p, w)) window_map_cover(0, *p, w);
  }
}

void manager_classify_window(Window& w) {
  w.flags &= static_cast<std::uint16_t>(~(WF_PARTLY_COVERED | WF_HIDDEN | WF_COVERED));
  for (const Window* q = w.next; q != nullptr; q = q->next) {
    switch (rect_overlap_kind(w.rect, q->rect)) {
      case OVERLAP_PARTIAL:
      case OVERLAP_CONTAINS: w.flags |= WF_PARTLY_COVERED | WF_COVERED; break;
      case OVERLAP_INSIDE: w.flags |= WF_HIDDEN | WF_COVERED; break;
      default: break;
    }
  }
}

void manager_classify() {
  for (Window* p = window_bottom; p != nullptr; p = p->next) manager_classify_window(*p);
}

void manager_rebuild_maps() {
  for (Window* p = window_bottom; p != nullptr; p = p->next) {
    window_map_clear(*p);
    for (const Window* q = p->next; q != nullptr; q = q->next) {
      if (overlaps(*p, *q)) window_map_cover(1, *p, *q);
    }
  }
}

void manager_mark_all_covered() {
  for (Window* p = window_bottom; p != nullptr; p = p->next) {
    if (p->next != nullptr) p->flags |= WF_COVERED;
  }
}

// ---- Repaints, bottom to top, each window writing only the cells its map shows uncovered ----

void manager_refresh_all() {
  for (Window* p = window_bottom; p != nullptr; p = p->next) window_transfer(1, 0, *p);
}

void manager_refresh_row(std::int16_t y) {
  for (Window* p = window_bottom; p != nullptr; p = p->next) {
    if (p->rect.y1 <= y && y <= p->rect.y2) {
      window_refresh_row(static_cast<std::int16_t>(y - p->rect.y1), *p);
    }
  }
}

void manager_refresh_column(std::int16_t x) {
  for (Window* p = window_bottom; p != nullptr; p = p->next) {
    if (p->rect.x1 <= x && x <= p->rect.x2) {
      window_refresh_column(static_cast<std::int16_t>(x - p->rect.x1), *p);
    }
  }
}

// Whole rows across each window's full width, whatever r's columns say. Rows off the screen
// have nothing to repaint, so the walk keeps to the screen's rows.
void manager_refresh_rows(Rect r) {
  const int first = std::max<int>(r.y1, 0);
  const int last = std::min<int>(r.y2, screen_rows - 1);
  for (int y = first; y <= last; ++y) manager_refresh_row(static_cast<std::int16_t>(y));
}

}  // namespace panelite
