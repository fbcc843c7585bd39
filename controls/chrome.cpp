// Window chrome: the close and zoom boxes on a window's top border, its title bar dragged by
// the mouse, its bottom-right corner dragged to size it, and the keyboard move/size mode.
//
// Every move goes through the one-cell moves of the top window (window_move_left() ...), so
// the maps stay exact and each column or row the window leaves is repainted from the windows
// below; every size through window_resize(), which keeps the text.
#include <algorithm>

#include "controls/views_internal.h"
#include "video/video.h"

namespace panelite {

namespace {

const char* const CLOSE_BOX = "[\xFE]";   // [■]
const char* const ZOOM_BOX = "[\x18]";    // [↑]
const char* const UNZOOM_BOX = "[\x12]";  // [↕]
constexpr int BOX_CELLS = 3;
constexpr int CLOSE_AT = 2;  // the close box's first column, from the window's left edge

// The chrome acts on a bordered window in the managed stack only: the moves, the raise and
// the maps are the manager's, and an unmanaged window's output would land on the screen
// beside the stack.
bool usable(const WindowChrome& c) {
  if (c.window == nullptr || c.window->text_buf == nullptr || c.window->border_style == 0) {
    return false;
  }
  for (const Window* p = window_bottom; p != nullptr; p = p->next) {
    if (p == c.window) return true;
  }
  return false;
}

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// The boxes show where they fit side by side with a cell of border around each.
bool close_shown(const WindowChrome& c) {
  return (c.features & CHROME_CLOSE) != 0 && c.window->width >= CLOSE_AT + BOX_CELLS + 2;
}
int zoom_at(const WindowChrome& c) { return c.window->width - 2 - BOX_CELLS; }
bool zoom_shown(const WindowChrome& c) {
  return (c.features & CHROME_ZOOM) != 0 &&
         zoom_at(c) >= ((c.features & CHROME_CLOSE) ? CLOSE_AT + BOX_CELLS + 1 : 2);
}

std::uint8_t box_attr(const WindowChrome& c) {
  return c.box_attr != 0 ? c.box_attr : static_cast<std::uint8_t>(c.window->border_attr & 0xFF);
}

// The border and boxes drawn again, and the program's own drawing on the border after it.
void redrawn(WindowChrome& c) {
  if (c.redraw != nullptr) c.redraw(c.context);
  chrome_draw(c);
}

bool on_box(int i, int j, int at) { return j == 0 && i >= at && i < at + BOX_CELLS; }

// The rectangle the window is kept in: the zoom area when the window fits in it, else the
// screen.
Rect bounds(const WindowChrome& c) {
  const Window& w = *c.window;
  Rect a = c.zoom_area;
  a.x1 = std::max<std::int16_t>(a.x1, 0);
  a.y1 = std::max<std::int16_t>(a.y1, 0);
  a.x2 = std::min<std::int16_t>(a.x2, i16(screen_cols - 1));
  a.y2 = std::min<std::int16_t>(a.y2, i16(screen_rows - 1));
  if (a.x2 - a.x1 + 1 < w.width || a.y2 - a.y1 + 1 < w.height) {
    rect_set(a, 0, 0, i16(screen_cols - 1), i16(screen_rows - 1));
  }
  return a;
}

bool raise(WindowChrome& c) {
  if (c.window == window_top) return false;
  window_raise(*c.window);
  redrawn(c);
  return true;
}

// Follows a press on a box; whether it was let go on the same box.
bool released_on_box(WindowChrome& c, int at) {
  bool on = false;
  views_follow_mouse([&](int x, int y, bool released) {
    if (released) on = on_box(x - c.window->rect.x1, y - c.window->rect.y1, at);
  });
  return on;
}

std::int16_t drag_move(WindowChrome& c, int grip_x, int grip_y) {
  bool moved = false;
  views_follow_mouse([&](int x, int y, bool) {
    if (chrome_move_to(i16(x - grip_x), i16(y - grip_y), c) == CHROME_MOVED) moved = true;
  });
  return moved ? CHROME_MOVED : CHROME_TAKEN;
}

std::int16_t drag_size(WindowChrome& c) {
  bool sized = false;
  views_follow_mouse([&](int x, int y, bool) {
    const Window& w = *c.window;
    if (chrome_size_to(i16(x - w.rect.x1 + 1), i16(y - w.rect.y1 + 1), c) == CHROME_SIZED) {
      sized = true;
    }
  });
  return sized ? CHROME_SIZED : CHROME_TAKEN;
}

std::int16_t handle_press(WindowChrome& c) {
  if (event_button != 0) return CHROME_NONE;
  Window& w = *c.window;
  const int x = event_mouse_x, y = event_mouse_y;
  if (manager_window_at(i16(x), i16(y)) != &w) return CHROME_NONE;
  const bool raised = raise(c);
  const int i = x - w.rect.x1, j = y - w.rect.y1;
  if (close_shown(c) && on_box(i, j, CLOSE_AT)) {
    return released_on_box(c, CLOSE_AT) ? CHROME_CLOSE_PRESSED : CHROME_TAKEN;
  }
  if (zoom_shown(c) && on_box(i, j, zoom_at(c))) {
    if (!released_on_box(c, zoom_at(c))) return CHROME_TAKEN;
    return chrome_zoom(c) == CHROME_ZOOMED ? CHROME_ZOOMED : CHROME_TAKEN;
  }
  if ((c.features & CHROME_SIZE) && i == w.width - 1 && j == w.height - 1) return drag_size(c);
  if ((c.features & CHROME_MOVE) && j == 0) {
    const std::int16_t moved = drag_move(c, i, j);
    if (moved == CHROME_TAKEN && raised) return CHROME_RAISED;
    return moved;
  }
  return raised ? CHROME_RAISED : CHROME_NONE;
}

std::int16_t handle_key(WindowChrome& c) {
  switch (event_key) {
    case KEY_CTRL_F5:
      if ((c.features & (CHROME_MOVE | CHROME_SIZE)) == 0) return CHROME_NONE;
      return chrome_keyboard(c);
    case KEY_F5:
      if ((c.features & CHROME_ZOOM) == 0) return CHROME_NONE;
      chrome_zoom(c);
      return CHROME_ZOOMED;
    case KEY_ALT_F3: return (c.features & CHROME_CLOSE) != 0 ? CHROME_CLOSE_PRESSED : CHROME_NONE;
    default: return CHROME_NONE;
  }
}

// The keyboard mode's border: the mode's attribute on, or the window's own back.
void mode_border(WindowChrome& c, std::int16_t attr) {
  c.window->border_attr = attr;
  window_draw_border(*c.window);
  redrawn(c);
}

// Back to a rectangle: the size first where it shrinks, so that the moves have room.
void put_back(WindowChrome& c, const Rect& r) {
  chrome_size_to(i16(r.x2 - r.x1 + 1), i16(r.y2 - r.y1 + 1), c);
  chrome_move_to(r.x1, r.y1, c);
}

}  // namespace

void chrome_attach(Window& w, std::uint16_t features, WindowChrome& c) {
  c = WindowChrome{};
  c.window = &w;
  c.features = features;
  c.min_width = std::max<std::int16_t>(3, std::min<std::int16_t>(12, w.width));
  c.min_height = std::max<std::int16_t>(3, std::min<std::int16_t>(4, w.height));
  rect_set(c.zoom_area, 0, 0, i16(screen_cols - 1), i16(screen_rows - 1));
  c.restore = w.rect;
  chrome_draw(c);
}

void chrome_draw(WindowChrome& c) {
  if (!usable(c)) return;
  Window& w = *c.window;
  if (close_shown(c)) frame_put(w, CLOSE_AT, 0, CLOSE_BOX, box_attr(c));
  if (zoom_shown(c)) frame_put(w, zoom_at(c), 0, c.zoomed ? UNZOOM_BOX : ZOOM_BOX, box_attr(c));
}

std::int16_t chrome_handle_event(WindowChrome& c) {
  if (!usable(c)) return CHROME_NONE;
  return event_from_mouse != 0 ? handle_press(c) : handle_key(c);
}

std::int16_t chrome_move_to(std::int16_t x, std::int16_t y, WindowChrome& c) {
  if (!usable(c)) return CHROME_NONE;
  Window& w = *c.window;
  const Rect a = bounds(c);
  const int tx = std::clamp<int>(x, a.x1, std::max<int>(a.x1, a.x2 - w.width + 1));
  const int ty = std::clamp<int>(y, a.y1, std::max<int>(a.y1, a.y2 - w.height + 1));
  if (tx == w.rect.x1 && ty == w.rect.y1) return CHROME_NONE;
  raise(c);
  if (tx < w.rect.x1) window_move_left(i16(w.rect.x1 - tx), w);
  if (tx > w.rect.x1) window_move_right(i16(tx - w.rect.x1), w);
  if (ty < w.rect.y1) window_move_up(i16(w.rect.y1 - ty), w);
  if (ty > w.rect.y1) window_move_down(i16(ty - w.rect.y1), w);
  return CHROME_MOVED;
}

std::int16_t chrome_size_to(std::int16_t width, std::int16_t height, WindowChrome& c) {
  if (!usable(c)) return CHROME_NONE;
  Window& w = *c.window;
  const Rect a = bounds(c);
  const int most_w = std::max<int>(3, a.x2 - w.rect.x1 + 1);
  const int most_h = std::max<int>(3, a.y2 - w.rect.y1 + 1);
  const int tw =
      std::clamp<int>(width, std::min<int>(std::max<int>(c.min_width, 3), most_w), most_w);
  const int th =
      std::clamp<int>(height, std::min<int>(std::max<int>(c.min_height, 3), most_h), most_h);
  if (tw == w.width && th == w.height) return CHROME_NONE;
  if (window_resize(i16(tw), i16(th), w) != 0) return CHROME_NONE;
  redrawn(c);
  return CHROME_SIZED;
}

std::int16_t chrome_zoom(WindowChrome& c) {
  if (!usable(c)) return CHROME_NONE;
  const Rect before = c.window->rect;
  if (c.zoomed != 0) {
    c.zoomed = 0;
    put_back(c, c.restore);
  } else {
    c.restore = before;
    c.zoomed = 1;
    const Rect a = bounds(c);
    chrome_move_to(a.x1, a.y1, c);
    chrome_size_to(i16(a.x2 - a.x1 + 1), i16(a.y2 - a.y1 + 1), c);
  }
  raise(c);
  chrome_draw(c);
  return CHROME_ZOOMED;
}

std::int16_t chrome_keyboard(WindowChrome& c) {
  if (!usable(c) || (c.features & (CHROME_MOVE | CHROME_SIZE)) == 0) return CHROME_NONE;
  raise(c);
  Window& w = *c.window;
  const Rect start = w.rect;
  const std::int16_t own_attr = w.border_attr;
  const auto mode_attr =
      static_cast<std::int16_t>(c.box_attr != 0 ? c.box_attr : (own_attr ^ 0x08) & 0xFF);
  mode_border(c, mode_attr);
  bool sizing = (c.features & CHROME_MOVE) == 0;
  bool keep = false;
  for (;;) {
    const std::int16_t key = views_wait_key();
    if (key == KEY_RESIZE || key == KEY_ESC) break;
    if (key == KEY_ENTER) {
      keep = true;
      break;
    }
    if (key == KEY_TAB && (c.features & CHROME_MOVE) && (c.features & CHROME_SIZE)) {
      sizing = !sizing;
      continue;
    }
    const bool size = (c.features & CHROME_SIZE) && (sizing || (event_shift & 0x03) != 0);
    const int dx = key == KEY_LEFT ? -1 : key == KEY_RIGHT ? 1 : 0;
    const int dy = key == KEY_UP ? -1 : key == KEY_DOWN ? 1 : 0;
    if (dx == 0 && dy == 0) continue;
    if (size) {
      chrome_size_to(i16(w.width + dx), i16(w.height + dy), c);
    } else if (c.features & CHROME_MOVE) {
      chrome_move_to(i16(w.rect.x1 + dx), i16(w.rect.y1 + dy), c);
    }
  }
  if (!keep) put_back(c, start);
  mode_border(c, own_attr);
  if (!keep || rect_equal(start, w.rect)) return CHROME_TAKEN;
  const bool same_size =
      start.x2 - start.x1 == w.rect.x2 - w.rect.x1 && start.y2 - start.y1 == w.rect.y2 - w.rect.y1;
  return same_size ? CHROME_MOVED : CHROME_SIZED;
}

}  // namespace panelite
