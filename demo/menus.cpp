// The menu tree: a bar of four items over a large window, a pull-down under each item, and a
// marquee that keeps writing into the window under the open menus while the tree waits.
#include "demo/demo.h"
#include "demo/texts.h"

namespace panelite {

namespace {

// All five menus: black on light grey, the selection yellow on cyan, hot keys red.
constexpr std::int16_t MENU_ATTR = 0x70;
constexpr std::int16_t SELECTED_ATTR = 0x3E;
constexpr std::int16_t HOT_ATTR = 0x74;
constexpr int PULLDOWNS = 4;

struct MenuItem {
  const char* text;
  std::int16_t code;
  std::int16_t hot_index;
};

struct Pulldown {
  std::int16_t x1, y1, x2, y2;
  const MenuItem* items;
  int item_count;
};

constexpr MenuItem bar_items[] = {
    {"   Files   ", 1, 3},
    {" Terminals ", 2, 1},
    {"   Setup   ", 3, 3},
    {"  Windows  ", 4, 2},
};
constexpr MenuItem files_items[] = {
    {" Text Editor   Alt-E", 5, 6}, {" Hex Editor    Alt-H", 6, 1}, {" File Manager  Alt-F", 7, 1},
    {" Calculator    Alt-C", 8, 1}, {" Dos Shell     Alt-O", 9, 5}, {" Quit          Alt-Q", 10, 1},
};
constexpr MenuItem terminals_items[] = {
    {" Add Terminal  Alt-T", 11, 1},  {" Settings      Alt-F6", 12, 1},
    {" Receive File  Alt-F7", 13, 1}, {" Transmit File Alt-F8", 14, 1},
    {" Comm Status   Alt-S", 15, 6},
};
constexpr MenuItem setup_items[] = {
    {" Mouse Setup        ", 16, 1},
    {" Video Mode    Alt-V", 17, 1},
    {" Window Color  Alt-W", 18, 1},
    {" Border Color  Alt-B", 19, 1},
};
constexpr MenuItem windows_items[] = {
    {" Delete  Alt-D", 20, 1},
    {" Size    Alt-S", 21, 1},
    {" Move    Alt-M", 22, 1},
};
constexpr Pulldown pulldown_places[PULLDOWNS] = {
    {0, 5, 21, 12, files_items, 6},
    {11, 5, 33, 11, terminals_items, 5},
    {22, 5, 43, 10, setup_items, 4},
    {33, 5, 48, 9, windows_items, 3},
};

Menu menu_bar;
Menu menu_files;
Menu menu_terminals;
Menu menu_setup;
Menu menu_windows;
Menu* const menu_pulldowns[PULLDOWNS] = {&menu_files, &menu_terminals, &menu_setup, &menu_windows};

bool menu_ready(const Menu& m) { return m.window != nullptr && m.window->text_buf != nullptr; }

void add_items(const MenuItem* items, int count, Menu& m) {
  for (int i = 0; i < count; ++i) {
    menu_add_item(items[i].text, items[i].code, items[i].hot_index, m);
  }
}

// Creates and fills the bar and the four pull-downs. False when a window could not be had.
bool build_tree() {
  menu_create(0, 4, static_cast<std::int16_t>(screen_cols - 1), 4, 0, MENU_ATTR, MENU_ATTR,
              SELECTED_ATTR, HOT_ATTR, 0, 0, menu_bar);
  add_items(bar_items, 4, menu_bar);
  bool ready = menu_ready(menu_bar);
  for (int i = 0; i < PULLDOWNS; ++i) {
    const Pulldown& p = pulldown_places[i];
    Menu& m = *menu_pulldowns[i];
    menu_create(p.x1, p.y1, p.x2, p.y2, 1, MENU_ATTR, MENU_ATTR, SELECTED_ATTR, HOT_ATTR, 1, 0, m);
    add_items(p.items, p.item_count, m);
    ready = ready && menu_ready(m);
  }
  return ready;
}

void destroy_tree() {
  if (menu_bar.window != nullptr) menu_destroy(menu_bar);
  for (Menu* m : menu_pulldowns) {
    if (m->window != nullptr) menu_destroy(*m);
  }
}

// The text window under the menus: its top border lies on row 4, under the bar.
bool show_text_window() {
  Window& w = menu_text_window;
  if (window_create(0, 4, static_cast<std::int16_t>(screen_cols - 1),
                    static_cast<std::int16_t>(screen_rows - 4), 1, 0, w) != 0) {
    return false;
  }
  w.attr = w.border_attr = 0x4F;
  window_show(w);
  window_put_string_at(0, 0, menu_window_texts[0], w);
  window_put_string_at(0, 1, menu_window_texts[1], w);  // the cursor stays after it
  return true;
}

}  // namespace

Window menu_text_window;
std::int16_t marquee_last_tick = 0;

// Called on every pass of the tree's input loop; moves on only when at least 3 ticks have
// passed. A backward step of the clock, as at the 16-bit wrap, also counts as time passed.
void marquee_idle() {
  const std::int16_t t = static_cast<std::int16_t>(clock_ticks() & 0xFFFF);
  if (t >= marquee_last_tick && t - marquee_last_tick <= 2) return;
  marquee_last_tick = t;
  Window& w = menu_text_window;
  int f = ((w.attr & 0x0F) + 1) % 16;
  if (f == 4) f = 5;  // red is the window's background
  w.attr = static_cast<std::int16_t>((w.attr & 0xF0) | f);
  mouse_hide();
  window_put_string(marquee_slogan, w);
  mouse_show();
}

std::int16_t demo_menus() {
  window_clear(main_window);
  show_caption(caption_menus);
  std::int16_t result = 0;
  const bool tree = build_tree();
  if (tree && show_text_window()) {
    menu_open(menu_bar);  // over the text window's top border, floating above the stack
    mouse_show();
    set_idle_hook(marquee_idle);
    result = menu_run_tree(menu_bar, menu_pulldowns, PULLDOWNS, 0);
    set_idle_hook(nullptr);
    mouse_hide();
    menu_close(menu_bar);
    destroy_tree();
    window_remove(menu_text_window);
  } else {
    destroy_tree();
  }
  return result;
}

}  // namespace panelite
