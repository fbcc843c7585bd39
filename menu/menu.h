/// @file
/// Menus: bar and list menus floating above the window stack, selection by keys and mouse, and
/// two-level menu trees.
///
/// A menu is built once and shown any number of times: menu_create(), menu_add_item() for each
/// item, then pairs of menu_open() and menu_close() with a selection in between (menu_select(),
/// or menu_run_tree() for a bar with pull-downs), and menu_destroy() at the end. While open, a
/// menu's window floats above the managed windows: it covers them without joining the stack.
/// The menu operations do not hide the mouse pointer; bracket menu_open() and menu_close() with
/// mouse_hide() and mouse_show() while it may be visible.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "../window/window.h"

namespace panelite {

/// Most items a menu holds.
inline constexpr int MENU_MAX_ITEMS = 20;

/// The menu record. The caller owns the record; the menu owns its Window record (allocated by
/// menu_create, freed by menu_destroy); the item texts stay the caller's strings and must
/// outlive the menu, except those added with menu_add_item_utf8(), which the menu keeps.
struct Menu {
  /// The menu's window, or nullptr when it could not be allocated (every operation on the menu
  /// then does nothing and a selection chooses nothing). Its attr draws the items' text and its
  /// border_attr the border.
  Window* window;
  std::uint8_t vertical;       ///< 0 for a horizontal bar, anything else for a vertical list.
  std::uint8_t item_count;     ///< Items added, 0 to MENU_MAX_ITEMS.
  std::uint8_t selected_attr;  ///< Attribute of the selected item, all of it.
  std::uint8_t hot_attr;       ///< Attribute of an unselected item's hot-key character.
  /// Index of the selected item, 0-based; 0 after menu_create(). Kept when the menu closes, so a
  /// reopened menu shows the item selected last.
  std::int16_t current;
  std::int8_t hot_index[MENU_MAX_ITEMS];  ///< Index of each item's hot-key character in its text.
  /// Each item's code (8 bits; read back with its sign, so 128 to 255 come back as -128 to -1).
  std::uint8_t item_code[MENU_MAX_ITEMS];
  /// Bars: the interior column where each item's text starts, the sum of the lengths of the
  /// texts before it (8-bit sums).
  std::uint8_t item_x[MENU_MAX_ITEMS];
  /// Each item's text: the caller's strings, or the menu's own copies (menu_add_item_utf8()).
  const char* item_text[MENU_MAX_ITEMS];
};

/// @name Building and showing menus
/// @{

/// Clears the record, allocates its window record and creates the window (as window_create():
/// clamped to the screen); nothing is drawn. A menu record that still holds a window is
/// destroyed first (menu_destroy()), or that window is lost.
/// @param x1 Left column of the menu's outer rectangle, 0-based.
/// @param y1 Top row, 0-based.
/// @param x2 Right column, inclusive.
/// @param y2 Bottom row, inclusive. A list needs one interior row per item.
/// @param vertical 0 for a horizontal bar, anything else for a vertical list (low 8 bits).
/// @param attr Attribute of the items' text.
/// @param border_attr Attribute of the border.
/// @param selected_attr Attribute of the selected item (low 8 bits).
/// @param hot_attr Attribute of the hot-key characters (low 8 bits).
/// @param border_style 0 for none, else 1 to 5 (see border_styles).
/// @param popup 1 for a menu that saves and restores the screen under it; any other value makes
///        a menu whose close repaints the rows it spanned from the managed windows.
/// @param m The menu to fill.
void menu_create(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t vertical, std::int16_t attr, std::int16_t border_attr,
                 std::int16_t selected_attr, std::int16_t hot_attr, std::int16_t border_style,
                 std::int16_t popup, Menu& m);
/// Appends an item. A bar's items follow one another with no gap, so their texts carry their
/// own spacing ("  Files  "). Items past MENU_MAX_ITEMS are not added.
/// @param text The item's text; the string is not copied. nullptr is an empty item.
/// @param code What a selection returns for the item (low 8 bits, read back signed); 0 means
///        "nothing chosen", so items to be chosen carry other codes.
/// @param hot_index Index in @p text of the hot-key character, 0-based; outside the text, the
///        item has no hot key.
/// @param m The menu.
void menu_add_item(const char* text, std::int16_t code, std::int16_t hot_index, Menu& m);
/// Appends an item whose text is UTF-8: the menu keeps the text converted to code page 437
/// (as utf8_to_cp437() converts it) until menu_destroy(), so @p text may be a temporary.
/// menu_destroy() frees the kept texts and sets the record's pointers to them to "".
/// @param text The item's UTF-8 text; nullptr is an empty item.
/// @param code As for menu_add_item().
/// @param hot_index Index of the hot-key character counted in characters, not bytes (each
///        character, and each malformed part, is one position of the converted text).
/// @param m The menu; one without a window, or full, takes nothing (and keeps nothing).
void menu_add_item_utf8(const char* text, std::int16_t code, std::int16_t hot_index, Menu& m);
/// Displays the menu (a pop-up first saves the screen under it; every item is drawn, the
/// current one selected) and counts it into the managed windows' cover maps. A menu that is open
/// already is only drawn again.
/// @param m The menu.
void menu_open(Menu& m);
/// Counts the menu out of the managed windows' cover maps and repairs the screen: a pop-up puts
/// back what it saved, any other menu repaints its rows from the managed windows. Closing a
/// menu that is not open does nothing.
/// @param m The menu.
void menu_close(Menu& m);
/// Destroys the menu's window (a pop-up puts back its saved screen once more) and frees the
/// window record. An open menu is closed first.
/// @param m The menu; its window becomes nullptr.
void menu_destroy(Menu& m);
/// Draws one item: a bar item at its full length from its column on the interior's row 0, a
/// list item on interior row @p index, cut or padded to the interior's width. A selected item
/// is all in selected_attr; another shows its hot-key character in hot_attr.
/// @param m The menu. @param selected Nonzero draws the item selected.
/// @param index Item index, 0-based; an index that names no item draws nothing.
void menu_draw_item(Menu& m, std::int16_t selected, std::int16_t index);
/// @}

/// @name Selection
/// Keys: Left and Right (bars) or Up and Down (lists) move the selection, wrapping; Home and End
/// go to the first and last item; Enter chooses the selected item; Esc chooses nothing; a key
/// equal to an item's hot-key character, letters in either case, chooses that item. A mouse
/// press on an item chooses it; a press outside the menu's window chooses nothing. Codes come
/// back signed (8-bit codes of 128 or more are negative). A resize of the terminal (KEY_RESIZE,
/// for a program that turned resize events on) ends a waiting selection as Esc does, with
/// nothing chosen; the resize stays waiting in the keyboard buffer for the program's next
/// event_wait() (key_poll() == KEY_RESIZE after the return tells it from Esc).
/// @{

/// Subtracts 1 from an index, wrapping below @p low to @p high.
/// @param v The index. @param low Lowest value. @param high Highest value.
void index_prev_wrap(std::int16_t& v, std::int16_t low, std::int16_t high);
/// Adds 1 to an index, wrapping above @p high to @p low.
/// @param v The index. @param low Lowest value. @param high Highest value.
void index_next_wrap(std::int16_t& v, std::int16_t low, std::int16_t high);
/// Selection on an open bar menu.
/// @param m The menu.
/// @param single_pass 0 waits for events (event_wait()) until something is chosen or the
///        selection is left; nonzero applies the event already in the event globals, once.
/// @return The chosen item's code, or 0 for nothing chosen.
std::int16_t menu_select_bar(Menu& m, std::int16_t single_pass);
/// Selection on an open list menu; as menu_select_bar() with Up and Down.
/// @param m The menu. @param single_pass As for menu_select_bar().
/// @return The chosen item's code, or 0.
std::int16_t menu_select_list(Menu& m, std::int16_t single_pass);
/// menu_select_list() for a vertical menu, else menu_select_bar(). The menu must be open.
/// @param m The menu. @param single_pass As for menu_select_bar().
/// @return The chosen item's code, or 0.
std::int16_t menu_select(Menu& m, std::int16_t single_pass);
/// Runs a bar with a pull-down list under each item until something is chosen. Keys: Left and
/// Right move along the bar (and carry an open pull-down along); Enter or an item's hot key
/// opens its pull-down; in a pull-down Up, Down, Home and End move, Enter or a hot key chooses,
/// Esc closes it; Esc on the bar ends with nothing chosen. The mouse acts without clicks:
/// moving over a bar item opens its pull-down, moving over a pull-down selects, a button held
/// down chooses (or, outside the menus, ends with 0). A resize of the terminal ends the tree at
/// once with 0, wherever it is, and stays waiting for the program, as in a selection. Open
/// pull-downs are closed at the end.
/// @param bar The bar menu.
/// @param pulldowns One entry per bar item: the list menu of bar item i, or nullptr for an item
///        without a pull-down. All are created and filled by the caller.
/// @param open_bar Nonzero opens the bar at the start and closes it at the end; 0 when the
///        caller shows the bar itself.
/// @return The chosen pull-down item's code, or 0 for nothing chosen.
std::int16_t menu_run_tree(Menu& bar, Menu* const* pulldowns, std::int16_t open_bar);
/// The same with the number of entries in @p pulldowns: items past it have no pull-down.
/// @param bar The bar menu. @param pulldowns The pull-downs, as above.
/// @param pulldown_count Entries in @p pulldowns.
/// @param open_bar As above.
/// @return The chosen pull-down item's code, or 0.
std::int16_t menu_run_tree(Menu& bar, Menu* const* pulldowns, std::int16_t pulldown_count,
                           std::int16_t open_bar);
/// @}

}  // namespace panelite

#pragma GCC visibility pop
