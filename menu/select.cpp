// Selection on one menu: keys and presses move the selected item and choose it. With the
// single-pass flag the selection does not wait; it applies the event the event globals already
// describe, once (the menu tree drives its menus this way).
#include <cstring>

#include "input/events_internal.h"
#include "input/input.h"
#include "menu/menu.h"

namespace panelite {

void index_prev_wrap(std::int16_t& v, std::int16_t low, std::int16_t high) {
  if (--v < low) v = high;
}

void index_next_wrap(std::int16_t& v, std::int16_t low, std::int16_t high) {
  if (++v > high) v = low;
}

namespace {

bool valid_item(const Menu& m, int i) { return i >= 0 && i < m.item_count; }

// Codes are 8-bit and come back with their sign: 200 is -56. An index that names no item
// chooses nothing.
std::int16_t code_of(const Menu& m, int i) {
  return valid_item(m, i) ? static_cast<std::int8_t>(m.item_code[i]) : 0;
}

std::uint8_t upper(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// The first item whose hot-key character equals the key, letters in either case, or -1. An item
// whose hot-key index lies outside its text has no hot key; extended keys never match.
int hot_key_match(const Menu& m, std::int16_t key) {
  if (key < 0 || key >= 256) return -1;
  const std::uint8_t want = upper(static_cast<std::uint8_t>(key));
  for (int i = 0; i < m.item_count; ++i) {
    const int h = m.hot_index[i];
    if (h < 0 || static_cast<std::size_t>(h) >= std::strlen(m.item_text[i])) continue;
    if (upper(static_cast<std::uint8_t>(m.item_text[i][h])) == want) return i;
  }
  return -1;
}

// The bar item under a cell of the bar's row, or -1. Where items overlap (their columns are 8-bit
// sums) the later one is taken.
int bar_item_at(const Menu& m, int mx, int my) {
  const Window& w = *m.window;
  const int b = window_border_offset(w);
  if (my != w.rect.y1 + b) return -1;
  int hit = -1;
  for (int i = 0; i < m.item_count; ++i) {
    const int left = m.item_x[i] + w.rect.x1 + b;
    const int right = left + static_cast<int>(std::strlen(m.item_text[i])) - 1;
    if (left <= mx && mx <= right) hit = i;
  }
  return hit;
}

// The list item on an interior row, or -1; the border columns hold no item.
int list_item_at(const Menu& m, int mx, int my) {
  const Window& w = *m.window;
  const int b = window_border_offset(w);
  if (mx < w.rect.x1 + b || mx > w.rect.x2 - b) return -1;
  const int i = my - (w.rect.y1 + b);
  return valid_item(m, i) ? i : -1;
}

void redraw(Menu& m, std::int16_t prev) {
  mouse_hide();
  menu_draw_item(m, 0, prev);
  menu_draw_item(m, 1, m.current);
  mouse_show();
}

// What one pass did: whether it was the last one and whether the selection moved.
struct Pass {
  bool last;
  bool moved;
  std::int16_t result;
};

void apply_press(Menu& m, bool list, Pass& pass) {
  if (!rect_contains_point(event_mouse_x, event_mouse_y, m.window->rect)) {
    pass.last = true;  // the result stays as it was
    return;
  }
  const int i = list ? list_item_at(m, event_mouse_x, event_mouse_y)
                     : bar_item_at(m, event_mouse_x, event_mouse_y);
  if (i < 0) return;  // a border, or the bar's row past every item
  m.current = static_cast<std::int16_t>(i);
  pass.result = code_of(m, i);
  pass.moved = pass.last = true;
}

// A bar moves with Left and Right, a list with Up and Down, both wrapping.
void apply_key(Menu& m, bool list, Pass& pass) {
  const std::int16_t key = event_key;
  const auto last = static_cast<std::int16_t>(m.item_count - 1);
  if (const int hot = hot_key_match(m, key); hot >= 0) {
    pass.result = code_of(m, hot);
    m.current = static_cast<std::int16_t>(hot);
    pass.moved = pass.last = true;
  }
  if (key == KEY_ENTER) {
    pass.result = code_of(m, m.current);
    pass.last = true;
  } else if (key == KEY_ESC) {
    pass.last = true;
  } else if (key == (list ? KEY_UP : KEY_LEFT)) {
    index_prev_wrap(m.current, 0, last);
    pass.moved = true;
  } else if (key == (list ? KEY_DOWN : KEY_RIGHT)) {
    index_next_wrap(m.current, 0, last);
    pass.moved = true;
  } else if (key == KEY_HOME) {
    m.current = 0;
    pass.moved = true;
  } else if (key == KEY_END) {
    m.current = last;
    pass.moved = true;
  }
}

std::int16_t run_selection(Menu& m, std::int16_t single_pass, bool list) {
  if (m.window == nullptr) return 0;
  Pass pass{false, false, 0};
  while (!pass.last) {
    const std::int16_t prev = m.current;
    pass.last = single_pass != 0;
    pass.moved = false;
    // A resize waiting ends a waiting selection as Esc does, and stays for the program.
    if (!pass.last && event_wait_until_resize() == EVENT_RESIZE_WAITING) break;
    if (event_from_mouse) {
      apply_press(m, list, pass);
    } else {
      apply_key(m, list, pass);
    }
    if (pass.moved) redraw(m, prev);
  }
  return pass.result;
}

}  // namespace

std::int16_t menu_select_bar(Menu& m, std::int16_t single_pass) {
  return run_selection(m, single_pass, false);
}

std::int16_t menu_select_list(Menu& m, std::int16_t single_pass) {
  return run_selection(m, single_pass, true);
}

std::int16_t menu_select(Menu& m, std::int16_t single_pass) {
  return m.vertical != 0 ? menu_select_list(m, single_pass) : menu_select_bar(m, single_pass);
}

}  // namespace panelite
