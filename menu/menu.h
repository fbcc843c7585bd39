// Menus: bar and list menus floating above the window stack, selection by keys and mouse, and
// two-level menu trees.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "../window/window.h"

namespace panelite {

inline constexpr int MENU_MAX_ITEMS = 20;

// The menu owns its Window record (allocated by menu_create, freed by menu_destroy); the item
// texts stay the caller's strings.
struct Menu {
  Window* window;
  std::uint8_t vertical;
  std::uint8_t item_count;
  std::uint8_t selected_attr;
  std::uint8_t hot_attr;
  std::int16_t current;
  std::int8_t hot_index[MENU_MAX_ITEMS];
  std::uint8_t item_code[MENU_MAX_ITEMS];
  std::uint8_t item_x[MENU_MAX_ITEMS];  // 8-bit sums of the texts before
  const char* item_text[MENU_MAX_ITEMS];
};

void menu_create(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t vertical, std::int16_t attr, std::int16_t border_attr,
                 std::int16_t selected_attr, std::int16_t hot_attr, std::int16_t border_style,
                 std::int16_t popup, Menu& m);
// Items past MENU_MAX_ITEMS are not added. An item whose hot-key index lies outside its text
// has no hot key.
void menu_add_item(const char* text, std::int16_t code, std::int16_t hot_index, Menu& m);
void menu_open(Menu& m);
void menu_close(Menu& m);
void menu_destroy(Menu& m);
void menu_draw_item(Menu& m, std::int16_t selected, std::int16_t index);

void index_prev_wrap(std::int16_t& v, std::int16_t low, std::int16_t high);
void index_next_wrap(std::int16_t& v, std::int16_t low, std::int16_t high);
std::int16_t menu_select_bar(Menu& m, std::int16_t single_pass);
std::int16_t menu_select_list(Menu& m, std::int16_t single_pass);
std::int16_t menu_select(Menu& m, std::int16_t single_pass);
// `pulldowns` holds one entry per bar item; a null entry means that item has no pull-down.
std::int16_t menu_run_tree(Menu& bar, Menu* const* pulldowns, std::int16_t open_bar);
// The same with the number of entries in `pulldowns`: items past it have no pull-down.
std::int16_t menu_run_tree(Menu& bar, Menu* const* pulldowns, std::int16_t pulldown_count,
                           std::int16_t open_bar);

}  // namespace panelite

#pragma GCC visibility pop
