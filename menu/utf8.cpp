// Menu items given in UTF-8: the converted text is kept for the menu's window until
// menu_destroy (window/kept_text.h), since a menu holds only pointers to its item texts.
#include <string>

#include "menu/menu.h"
#include "output/output.h"
#include "window/kept_text.h"

namespace panelite {

void menu_add_item_utf8(const char* text, std::int16_t code, std::int16_t hot_index, Menu& m) {
  if (m.window == nullptr || m.item_count >= MENU_MAX_ITEMS) return;
  if (text == nullptr) {
    menu_add_item(nullptr, code, hot_index, m);
    return;
  }
  const std::uint8_t before = m.item_count;
  menu_add_item(kept_item_add(m.window, utf8_to_cp437(text)), code, hot_index, m);
  if (m.item_count == before) kept_item_drop_last(m.window);  // not taken: nothing to keep
}

}  // namespace panelite
