// Showing and hiding a menu: its window floats above the managed stack while it is open.
#include "menu/menu.h"
#include "output/output.h"

namespace panelite {

namespace {

void draw_items(Menu& m) {
  for (int i = 0; i < m.item_count; ++i) {
    menu_draw_item(m, i == m.current ? 1 : 0, static_cast<std::int16_t>(i));
  }
}

}  // namespace

// The cover counts change by one with each open and each close, so WF_FLOATING pairs them: a
// menu that is open already is only drawn again, and closing a menu that is not open does
// nothing.
void menu_open(Menu& m) {
  if (m.window == nullptr) return;
  Window& w = *m.window;
  if (w.flags & WF_FLOATING) {
    draw_items(m);
    return;
  }
  window_open(w);
  draw_items(m);
  manager_cover_by(w);
  w.flags |= WF_FLOATING;
}

void menu_close(Menu& m) {
  if (m.window == nullptr || (m.window->flags & WF_FLOATING) == 0) return;
  Window& w = *m.window;
  w.flags &= static_cast<std::uint16_t>(~WF_FLOATING);
  manager_uncover_by(w);
  if (w.flags & WF_POPUP) {
    window_transfer(1, 1, w);  // the screen the pop-up saved when it opened
  } else {
    manager_refresh_rows(w.rect);
  }
}

}  // namespace panelite
