// Building and freeing a menu: the record, its window and its items.
#include <cstring>
#include <new>

#include "menu/menu.h"
#include "window/kept_text.h"

namespace panelite {

// A menu whose window could not be had (record or buffers) keeps `window` null; every menu
// operation then does nothing and a selection on it chooses nothing.
void menu_create(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t vertical, std::int16_t attr, std::int16_t border_attr,
                 std::int16_t selected_attr, std::int16_t hot_attr, std::int16_t border_style,
                 std::int16_t popup, Menu& m) {
  std::memset(&m, 0, sizeof m);
  Window* w = new (std::nothrow) Window{};
  if (w == nullptr) return;
  if (window_create(x1, y1, x2, y2, border_style, popup, *w) != 0) {
    delete w;
    return;
  }
  w->attr = attr;
  w->border_attr = border_attr;
  m.window = w;
  m.selected_attr = static_cast<std::uint8_t>(selected_attr);
  m.hot_attr = static_cast<std::uint8_t>(hot_attr);
  m.vertical = static_cast<std::uint8_t>(vertical);
}

// A menu holds MENU_MAX_ITEMS items; further items are not added. A null text is an empty item.
void menu_add_item(const char* text, std::int16_t code, std::int16_t hot_index, Menu& m) {
  const int i = m.item_count;
  if (i >= MENU_MAX_ITEMS) return;
  m.item_code[i] = static_cast<std::uint8_t>(code);
  m.hot_index[i] = static_cast<std::int8_t>(hot_index);
  m.item_text[i] = text == nullptr ? "" : text;
  // The column where the text starts on a bar: the lengths of the texts before, in 8 bits.
  std::uint8_t x = 0;
  for (int j = 0; j < i; ++j) x = static_cast<std::uint8_t>(x + std::strlen(m.item_text[j]));
  m.item_x[i] = x;
  m.item_count = static_cast<std::uint8_t>(i + 1);
}

void menu_destroy(Menu& m) {
  if (m.window == nullptr) return;
  // A program may have handed the menu's window to the manager: it leaves the stack before its
  // record is freed, so no link is left pointing into freed memory. window_remove ignores a
  // window that is not in the stack.
  window_remove(*m.window);
  menu_close(m);  // an open menu is counted out of the maps before it goes
  window_destroy(*m.window);
  // The item texts menu_add_item_utf8 made go with the window; the record's pointers to them
  // become "", so that nothing is left pointing at freed memory.
  for (int i = 0; i < m.item_count && i < MENU_MAX_ITEMS; ++i) {
    if (kept_item_is(m.window, m.item_text[i])) m.item_text[i] = "";
  }
  kept_items_release(m.window);
  delete m.window;
  m.window = nullptr;
}

}  // namespace panelite
