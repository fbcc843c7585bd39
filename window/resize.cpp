// A window's size changed in place: new buffers of the new size, the interior's text carried
// over, the border drawn again, and for a managed window the maps and the screen kept exact.
//
// The outer top-left corner stays. A managed window at any height of the stack may be resized:
// the windows below it count it out at its old rectangle and in at its new one, and its own map
// is counted afresh from the windows above it (floating windows are not linked, so an open menu
// is not counted in: resize while no menu is open, as the program's own loop runs).
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "output/output.h"
#include "video/video.h"
#include "window/window.h"

namespace panelite {

namespace {

bool managed(const Window& w) {
  for (const Window* p = window_bottom; p != nullptr; p = p->next) {
    if (p == &w) return true;
  }
  return false;
}

struct Buffers {
  std::uint8_t* text = nullptr;
  std::uint8_t* save = nullptr;
  std::uint8_t* map = nullptr;
  void release() {
    delete[] text;
    delete[] save;
    delete[] map;
    text = save = map = nullptr;
  }
};

// Buffers for width x height cells with the spare bytes window_create gives them.
bool allocate(int width, int height, Buffers& b) {
  const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const auto spare = static_cast<std::size_t>(width);
  b.text = new (std::nothrow) std::uint8_t[cells * 2 + spare]();
  b.save = new (std::nothrow) std::uint8_t[cells * 2 + spare]();
  b.map = new (std::nothrow) std::uint8_t[cells + spare]();
  if (b.text == nullptr || b.save == nullptr || b.map == nullptr) {
    b.release();
    return false;
  }
  return true;
}

// The new text buffer: blanks in the window's attribute, then the old interior's cells where
// they still fit (a window without a border keeps all its overlapping cells).
void carry_text(const Window& w, int width, int height, std::uint8_t* text) {
  const auto attr = static_cast<std::uint8_t>(w.attr & 0xFF);
  for (int k = 0; k < width * height; ++k) {
    text[2 * k] = ' ';
    text[2 * k + 1] = attr;
  }
  const int b = window_border_offset(w);
  const int columns = std::min<int>(w.width, width) - 2 * b;
  const int rows = std::min<int>(w.height, height) - 2 * b;
  for (int j = 0; j < rows; ++j) {
    if (columns <= 0) break;
    std::memcpy(text + 2 * ((j + b) * width + b), w.text_buf + 2 * ((j + b) * w.width + b),
                static_cast<std::size_t>(columns) * 2);
  }
}

// Rect-only stand-in for window_map_cover(), which reads nothing but the other's rect.
Window shape_of(const Rect& r) {
  Window s{};
  s.rect = r;
  return s;
}

void count_below(Window& w, const Rect& r, std::int16_t mode) {
  const Window s = shape_of(r);
  for (Window* p = window_bottom; p != nullptr && p != &w; p = p->next) {
    if (rect_overlap_kind(p->rect, r) != OVERLAP_NONE) window_map_cover(mode, *p, s);
  }
}

void count_above_into(Window& w) {
  window_map_clear(w);
  for (Window* p = w.next; p != nullptr; p = p->next) {
    if (rect_overlap_kind(p->rect, w.rect) != OVERLAP_NONE) window_map_cover(1, w, *p);
  }
}

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

}  // namespace

std::int16_t window_resize(std::int16_t width, std::int16_t height, Window& w) {
  if (w.text_buf == nullptr || w.save_buf == nullptr || w.cover_map == nullptr) return -1;
  const int b = window_border_offset(w);
  const int least = 2 * b + 1;  // a bordered window keeps one interior cell
  // From the corner to the screen's far edges, as window_create clamps; a corner already off
  // the screen keeps the least size.
  const int new_width = std::max(least, std::min<int>(width, screen_cols - w.rect.x1));
  const int new_height = std::max(least, std::min<int>(height, screen_rows - w.rect.y1));
  if (new_width == w.width && new_height == w.height) return 0;
  Buffers fresh;
  if (!allocate(new_width, new_height, fresh)) return -1;
  carry_text(w, new_width, new_height, fresh.text);

  const bool in_stack = managed(w);
  const Rect old = w.rect;
  if (w.flags & WF_POPUP) window_transfer(1, 1, w);  // the old place gets its screen back
  if (in_stack) count_below(w, old, 0);

  const int old_interior_height = window_interior_height(w);
  delete[] w.text_buf;
  delete[] w.save_buf;
  delete[] w.cover_map;
  w.text_buf = fresh.text;
  w.save_buf = fresh.save;
  w.cover_map = fresh.map;
  w.width = i16(new_width);
  w.height = i16(new_height);
  w.rect.x2 = i16(w.rect.x1 + new_width - 1);
  w.rect.y2 = i16(w.rect.y1 + new_height - 1);
  w.flags &= static_cast<std::uint16_t>(~WF_COVERED);

  // The cursor and the scroll region inside the new interior; a region that was the whole
  // interior stays the whole interior.
  const int columns = window_interior_width(w);
  const int rows = window_interior_height(w);
  w.cur_x = i16(std::clamp<int>(w.cur_x, 0, std::max(columns - 1, 0)));
  w.cur_y = i16(std::clamp<int>(w.cur_y, 0, std::max(rows - 1, 0)));
  if (w.scroll_top == 0 && w.scroll_bottom == old_interior_height) {
    w.scroll_bottom = i16(rows);
  } else {
    w.scroll_bottom = i16(std::clamp<int>(w.scroll_bottom, 1, rows));
    w.scroll_top = i16(std::clamp<int>(w.scroll_top, 0, w.scroll_bottom - 1));
  }

  if (in_stack) {
    count_below(w, w.rect, 1);
    count_above_into(w);
    manager_classify();
  }
  if (w.flags & WF_POPUP) window_transfer(0, 1, w);  // the screen under the new place
  // The border goes into the buffer only; the screen is drawn below, once.
  if (w.border_style != 0) {
    const std::uint16_t covered = w.flags & WF_COVERED;
    std::uint8_t* const map = w.cover_map;
    // Drawn into the buffer with every cell counted covered, so nothing reaches the screen yet.
    std::vector<std::uint8_t> all(static_cast<std::size_t>(new_width * new_height) + new_width, 1);
    w.cover_map = all.data();
    w.flags |= WF_COVERED;
    window_draw_border(w);
    w.cover_map = map;
    w.flags = static_cast<std::uint16_t>((w.flags & ~WF_COVERED) | covered);
  }
  if (in_stack) {
    Rect rows_spanned = w.rect;
    rows_spanned.y1 = std::min(old.y1, w.rect.y1);
    rows_spanned.y2 = std::max(old.y2, w.rect.y2);
    manager_refresh_rows(rows_spanned);
  } else {
    window_transfer(1, 0, w);
  }
  return 0;
}

}  // namespace panelite
