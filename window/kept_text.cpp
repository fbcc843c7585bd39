// The text kept for window records: titles and menu item texts converted from UTF-8 (see
// window/kept_text.h for who owns what and for how long).
#include "window/kept_text.h"

#include <deque>
#include <unordered_map>
#include <utility>

namespace panelite {

namespace {

struct KeptText {
  // A title's std::string sits in a map node, which never moves; its characters move only when
  // the title is set again, and the caller's pointer is replaced then.
  std::unordered_map<const Window*, std::string> titles;
  // Item texts in a deque: adding at the end never moves the earlier strings.
  std::unordered_map<const Window*, std::deque<std::string>> items;
};

// Never destroyed: windows in static records may be destroyed during the program's exit, after
// any static object of this file would have gone.
KeptText& kept() {
  static KeptText* const k = new KeptText;
  return *k;
}

}  // namespace

const char* kept_title_set(const Window& w, std::string text) {
  std::string& kept_title = kept().titles[&w];
  kept_title = std::move(text);
  return kept_title.c_str();
}

void kept_title_release(Window& w) {
  auto& titles = kept().titles;
  const auto it = titles.find(&w);
  if (it == titles.end()) return;
  if (w.title == it->second.c_str()) w.title = nullptr;
  titles.erase(it);
}

void kept_title_forget(const Window& w) { kept().titles.erase(&w); }

const char* kept_item_add(const Window* menu_window, std::string text) {
  std::deque<std::string>& texts = kept().items[menu_window];
  texts.push_back(std::move(text));
  return texts.back().c_str();
}

void kept_item_drop_last(const Window* menu_window) {
  auto& items = kept().items;
  const auto it = items.find(menu_window);
  if (it == items.end()) return;
  if (!it->second.empty()) it->second.pop_back();
  if (it->second.empty()) items.erase(it);
}

bool kept_item_is(const Window* menu_window, const char* text) {
  const auto& items = kept().items;
  const auto it = items.find(menu_window);
  if (it == items.end()) return false;
  for (const std::string& kept_text : it->second) {
    if (kept_text.c_str() == text) return true;
  }
  return false;
}

void kept_items_release(const Window* menu_window) { kept().items.erase(menu_window); }

}  // namespace panelite
