// Showing and hiding a menu: its window floats above the managed stack while it is open.
#include "menu/menu.h"
#include "output/output.h"

namespace panelite {

void menu_open(Menu& m) {
  if (m.window == nullptr) return;
  Window& w = *m.window;
  window_open(w);
  for (int i = 0; i < m.item_count; ++i) {
    menu_draw_item(m, i == m.current ? 1 : 0, static_cast<std::int16_t>(i));
  }
  manager_cover_by(w);
}

// Each menu_open is matched by exactly one menu_close: the cover counts change by one with each.
void menu_close(Menu& m) {
  if (m.window == nullptr) return;
  Window& w = *m.window;
  manager_uncover_by(w);
  if (w.flags & WF_POPUP) {
    window_transfer(1, 1, w);  // the screen the pop-up saved when it opened
  } else {
    manager_refresh_rows(w.rect);
  }
}

}  // namespace panelite
