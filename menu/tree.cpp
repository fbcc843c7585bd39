// The menu tree: a bar whose items each own a pull-down list. The tree polls the keyboard and
// the mouse itself, writes the event globals, and hands each event to the bar or to the open
// pull-down as a single selection pass. The mouse acts without clicks: moving over the bar opens
// pull-downs, moving over a pull-down selects, a button down at a poll chooses.
#include "input/events_internal.h"
#include "input/input.h"
#include "menu/menu.h"

namespace panelite {

namespace {

// While a pull-down is open, `active` is that pull-down and it is the one of `open_index`.
struct Tree {
  Menu& bar;
  Menu* const* pulldowns;
  int count;  // entries in pulldowns
  Menu* active;
  std::int16_t open_index;
  std::int16_t mouse_choice;  // code of the bar item whose pull-down the mouse opened last
  MouseState last_cell;
  MouseState status;
  std::int16_t result;
  bool done;
};

// The pull-down of bar item k, or null: items past the array, null entries and menus without a
// window have none.
Menu* pulldown_of(const Tree& t, int k) {
  if (t.pulldowns == nullptr || k < 0 || k >= t.count) return nullptr;
  Menu* m = t.pulldowns[k];
  return (m != nullptr && m->window != nullptr) ? m : nullptr;
}

bool on_bar(const Tree& t) { return t.active == &t.bar; }

// Opens the pull-down of the bar's selected item and makes it active; an item without one
// leaves the bar active. The caller hides the pointer around it.
void open_current(Tree& t) {
  Menu* m = pulldown_of(t, t.bar.current);
  if (m == nullptr) return;
  menu_open(*m);
  t.active = m;
  t.open_index = t.bar.current;
}

void close_active(Tree& t) {
  menu_close(*t.active);
  t.active = &t.bar;
}

void finish(Tree& t, std::int16_t result) {
  t.result = result;
  t.done = true;
}

void on_key(Tree& t) {
  event_from_mouse = 0;
  key_read();
  switch (event_key) {
    case KEY_LEFT:
    case KEY_RIGHT:
      if (on_bar(t)) {
        menu_select(t.bar, 1);
      } else {
        mouse_hide();
        close_active(t);
        menu_select(t.bar, 1);
        open_current(t);
        mouse_show();
      }
      break;
    case KEY_HOME:
    case KEY_UP:
    case KEY_END:
    case KEY_DOWN:
      if (!on_bar(t)) menu_select(*t.active, 1);
      break;
    case KEY_ENTER:
      if (on_bar(t)) {
        mouse_hide();
        open_current(t);
        mouse_show();
      } else {
        finish(t, menu_select(*t.active, 1));
      }
      break;
    case KEY_ESC:
      if (on_bar(t)) {
        finish(t, 0);
      } else {
        mouse_hide();
        close_active(t);
        mouse_show();
      }
      break;
    default:
      if (on_bar(t)) {
        if (menu_select(t.bar, 1) != 0) {  // a hot key of the bar
          mouse_hide();
          open_current(t);
          mouse_show();
        }
      } else if (const std::int16_t code = menu_select(*t.active, 1); code != 0) {
        finish(t, code);
      }
      break;
  }
}

// A button that is down chooses: the press is taken from the driver with one event check,
// which leaves a waiting resize to the program.
void choose_by_button(Tree& t, std::int16_t result) {
  event_check_until_resize();
  event_button = static_cast<std::uint8_t>(t.status.buttons);
  finish(t, result);
}

void on_pointer(Tree& t) {
  mouse_get_status(t.status);
  const bool down = t.status.buttons != 0;
  if (!down && t.status.x == t.last_cell.x && t.status.y == t.last_cell.y) return;
  event_from_mouse = 1;
  event_mouse_x = t.status.x;
  event_mouse_y = t.status.y;
  event_button = 1;
  event_press_count = 1;
  t.last_cell = t.status;

  const std::int16_t r = menu_select(t.bar, 1);
  if (r != 0) {
    if (r == t.mouse_choice) return;
    mouse_hide();
    if (!on_bar(t)) close_active(t);
    open_current(t);
    mouse_show();
    t.mouse_choice = r;
    return;
  }
  if (on_bar(t)) {
    if (down) choose_by_button(t, 0);
    return;
  }
  const Menu* shown = pulldown_of(t, t.bar.current);
  const Window& bar_window = *t.bar.window;
  if (shown != nullptr && rect_contains_point(t.status.x, t.status.y, shown->window->rect)) {
    const std::int16_t s = menu_select(*t.active, 1);
    if (down) choose_by_button(t, s);
  } else if ((bar_window.flags & WF_BORDER) && t.status.y == bar_window.rect.y2) {
    // On its way into the pull-down the pointer may cross the bar's lower border.
  } else {
    mouse_hide();
    close_active(t);
    t.mouse_choice = 0;
    mouse_show();
  }
}

}  // namespace

std::int16_t menu_run_tree(Menu& bar, Menu* const* pulldowns, std::int16_t pulldown_count,
                           std::int16_t open_bar) {
  if (bar.window == nullptr) return 0;
  Tree t{bar, pulldowns, pulldown_count < 0 ? 0 : pulldown_count, &bar, 0, 0, {}, {}, 0, false};
  if (open_bar) {
    mouse_hide();
    menu_open(bar);
    mouse_show();
  }
  t.last_cell.x = -1;
  t.last_cell.y = -1;
  while (!t.done) {
    if (idle_hook != nullptr) idle_hook();
    if (key_waiting() != 0) {
      // A resize ends the whole tree with nothing chosen and stays waiting for the program.
      if (resize_waiting()) {
        finish(t, 0);
      } else {
        on_key(t);
      }
    } else if (mouse_present != 0) {
      on_pointer(t);
    }
  }
  if (!on_bar(t)) {
    mouse_hide();
    close_active(t);
    mouse_show();
  }
  if (open_bar) {
    mouse_hide();
    menu_close(bar);
    mouse_show();
  }
  return t.result;
}

std::int16_t menu_run_tree(Menu& bar, Menu* const* pulldowns, std::int16_t open_bar) {
  return menu_run_tree(bar, pulldowns, bar.item_count, open_bar);
}

}  // namespace panelite
