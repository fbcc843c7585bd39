// Drawing one menu item: a bar item at its full length from its column, a list item cut or
// padded to the interior's width on its own row.
#include <cstring>

#include "menu/menu.h"
#include "output/output.h"

namespace panelite {

void menu_draw_item(Menu& m, std::int16_t selected, std::int16_t index) {
  if (m.window == nullptr || index < 0 || index >= m.item_count) return;
  Window& w = *m.window;
  const std::int16_t normal = w.attr;
  const int hot = m.hot_index[index];
  const char* p = m.item_text[index];
  int n = 0;
  if (m.vertical == 0) {
    n = static_cast<int>(std::strlen(p));
    w.cur_x = m.item_x[index];
    w.cur_y = 0;
  } else {
    n = window_interior_width(w);
    w.cur_x = 0;
    w.cur_y = index;
  }
  w.flags &= static_cast<std::uint16_t>(~WF_SCROLL);  // the last cell must never scroll the menu
  for (int k = 0; *p != '\0' && n > 0; ++p, ++k, --n) {
    if (selected) {
      w.attr = m.selected_attr;
    } else {
      w.attr = k == hot ? m.hot_attr : normal;
    }
    window_put_char(static_cast<std::uint8_t>(*p), w);
  }
  // The padding keeps the last attribute: the selection bar spans the interior.
  for (; n > 0; --n) window_put_char(' ', w);
  w.attr = normal;
}

}  // namespace panelite
