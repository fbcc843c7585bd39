// Window creation and destruction, and the library-wide save stack.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "video/video.h"
#include "window/kept_text.h"
#include "window/window.h"

namespace panelite {

// ---- The save stack ----
//
// state_depth counts every push and pop, but only slots 0..63 hold words: a push at a depth
// outside the array stores nothing and a pop there reads 0. A balanced sequence of calls thus
// leaves state_depth as it found it even after an overflow or underflow, and neither ever touches
// memory outside state_stack. The count saturates at the limits of its 16 bits.

void state_push(std::int16_t v) {
  if (state_depth >= 0 && state_depth < STATE_STACK_WORDS) state_stack[state_depth] = v;
  if (state_depth < std::numeric_limits<std::int16_t>::max()) ++state_depth;
}

std::int16_t state_pop() {
  if (state_depth > std::numeric_limits<std::int16_t>::min()) --state_depth;
  if (state_depth >= 0 && state_depth < STATE_STACK_WORDS) return state_stack[state_depth];
  return 0;
}

void state_push_flag(const Window& w, std::uint16_t flag) { state_push((w.flags & flag) ? 1 : 0); }

void state_pop_flag(Window& w, std::uint16_t flag) {
  if (state_pop()) {
    w.flags |= flag;
  } else {
    w.flags &= static_cast<std::uint16_t>(~flag);
  }
}

// ---- Creation and destruction ----

namespace {

std::int16_t clamp_low_first(int v, int lo, int hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return static_cast<std::int16_t>(v);
}

std::uint8_t* allocate_zeroed(std::size_t bytes) {
  return new (std::nothrow) std::uint8_t[bytes]();
}

void free_buffers(Window& w) {
  delete[] w.text_buf;
  delete[] w.save_buf;
  delete[] w.cover_map;
  w.text_buf = nullptr;
  w.save_buf = nullptr;
  w.cover_map = nullptr;
}

}  // namespace

std::int16_t window_create(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                           std::int16_t border_style, std::int16_t popup, Window& w) {
  // A record still linked in the managed stack (shown, or destroyed while it was shown) leaves
  // the stack first, as window_remove takes a window out: cleared where it stands, it would cut
  // the links of the windows above it. window_remove ignores a record that is not in the stack
  // without reading any of its fields, so a record never initialised is safe here too.
  window_remove(w);
  kept_title_forget(w);  // a title kept for an earlier window at this address goes with it
  std::memset(&w, 0, sizeof w);
  const int cols = screen_cols;
  const int rows = screen_rows;
  const int m = border_style != 0 ? 2 : 0;  // a bordered window is at least 3 x 3

  // Before the screen is initialised its size is 0 and the upper limits fall below 0; the lower
  // limit wins, so the rectangle still starts at the origin.
  w.rect.x1 = clamp_low_first(x1, 0, cols - 1 - m);
  w.rect.y1 = clamp_low_first(y1, 0, rows - 1 - m);
  w.rect.x2 = static_cast<std::int16_t>(std::max(std::min<int>(x2, cols - 1), w.rect.x1 + m));
  w.rect.y2 = static_cast<std::int16_t>(std::max(std::min<int>(y2, rows - 1), w.rect.y1 + m));
  w.width = static_cast<std::int16_t>(w.rect.x2 - w.rect.x1 + 1);
  w.height = static_cast<std::int16_t>(w.rect.y2 - w.rect.y1 + 1);

  w.scroll_top = 0;
  w.scroll_bottom = static_cast<std::int16_t>(border_style != 0 ? w.height - 2 : w.height);
  w.attr = window_default_attr;
  w.border_attr = window_default_border_attr;
  w.border_style = border_style;
  w.title_pos = -1;
  w.flags = WF_ADVANCE | WF_SCROLL;
  if (border_style != 0) w.flags |= WF_BORDER;
  if (popup == 1) w.flags |= WF_POPUP;

  const std::size_t cells = static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height);
  const std::size_t spare = static_cast<std::size_t>(w.width);
  w.text_buf = allocate_zeroed(cells * 2 + spare);
  w.save_buf = allocate_zeroed(cells * 2 + spare);
  w.cover_map = allocate_zeroed(cells + spare);
  if (!w.text_buf || !w.save_buf || !w.cover_map) {
    free_buffers(w);
    return -1;
  }
  return 0;
}

// The record is left as it is apart from the buffers: links and flags keep their values. A title
// the library kept for the window is freed with them, and `title` no longer points at it.
std::int16_t window_destroy(Window& w) {
  if ((w.flags & WF_POPUP) && w.save_buf) window_transfer(1, 1, w);
  free_buffers(w);
  kept_title_release(w);
  return 0;
}

}  // namespace panelite
