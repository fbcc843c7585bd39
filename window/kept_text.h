// Text the library keeps on a caller's behalf: the code page 437 form of a title or a menu item
// given in UTF-8 (window_set_title_utf8, menu_add_item_utf8). A window's title and a menu's item
// texts are plain pointers in records the caller owns; these are the strings they point at when
// the library made the text itself.
//
// Ownership: a title is kept for the Window record at its address, from the call that sets it
// until window_destroy (window_remove too) or window_create on that record, or until it is set
// again; window_destroy also clears Window::title while it still points at the kept text, so no
// record is left pointing at freed memory. A menu's items are kept for the menu's window record
// (allocated by menu_create, so it never moves) until menu_destroy. Records stay where they are
// while their window exists (the managed stack links them by address), so an address names one
// window for as long as its text is kept. Single-threaded, like the rest of the library.
#pragma once

#include <string>

#include "window/window.h"

namespace panelite {

// Keeps `text` as w's title, replacing a title kept for w before; returns the kept
// NUL-terminated copy, valid until one of the calls above frees it.
const char* kept_title_set(const Window& w, std::string text);
// Frees the title kept for w, if any; w.title becomes nullptr when it pointed at it.
void kept_title_release(Window& w);
// Frees the title kept for the record at &w without reading the record (window_create calls it
// on a record that may never have been initialised, before clearing it).
void kept_title_forget(const Window& w);

// Keeps `text` as the next item text of the menu whose window is `menu_window`; the earlier
// items' copies do not move. Returns the kept NUL-terminated copy.
const char* kept_item_add(const Window* menu_window, std::string text);
// Frees the item text added last for `menu_window` (one the menu did not take).
void kept_item_drop_last(const Window* menu_window);
// Whether `text` is one of the item texts kept for `menu_window`.
bool kept_item_is(const Window* menu_window, const char* text);
// Frees every item text kept for `menu_window`.
void kept_items_release(const Window* menu_window);

}  // namespace panelite
