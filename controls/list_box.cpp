// List boxes: items from the dialog's copies or from the program's source, one selected, the
// view following the selection, a scroll bar in the last column while they do not fit. Only
// the rows shown are ever read or drawn, so the number of items costs nothing to scroll.
#include <algorithm>

#include "controls/dialog_internal.h"
#include "input/input.h"

namespace panelite {

namespace {

constexpr std::int32_t TYPE_AHEAD_TICKS = 18;  // about a second: later keys start afresh
constexpr std::int32_t WHEEL_ITEMS = 3;        // items a turn of the wheel scrolls

bool has_bar(const Control& c) { return c.count > c.height; }

int text_width(const Control& c) { return has_bar(c) ? c.width - 1 : c.width; }

std::string item_text(const Control& c, std::int32_t index) {
  if (index < 0 || index >= c.count) return "";
  if (c.source == nullptr) {
    if (static_cast<std::size_t>(index) >= c.items.size()) return "";
    return c.items[static_cast<std::size_t>(index)];
  }
  char text[LIST_BOX_ITEM_TEXT + 1] = {};
  c.source(index, text, static_cast<std::int16_t>(sizeof text), c.context);
  text[LIST_BOX_ITEM_TEXT] = '\0';  // whatever the source wrote, the text ends here
  return text;
}

// The selection and the first row back inside the items, the selection in view.
void keep_in_view(Control& c) {
  if (c.count <= 0) {
    c.count = 0;
    c.value = -1;
    c.top = 0;
    return;
  }
  c.value = std::clamp<std::int32_t>(c.value, 0, c.count - 1);
  if (c.value < c.top) c.top = c.value;
  if (c.value >= c.top + c.height) c.top = c.value - c.height + 1;
  c.top = std::clamp<std::int32_t>(c.top, 0, std::max<std::int32_t>(0, c.count - c.height));
}

std::int16_t select(Dialog& d, std::int16_t id, Control& c, std::int64_t index) {
  if (c.count <= 0) return DIALOG_NONE;
  const auto to = static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, c.count - 1));
  const bool changed = to != c.value;
  const std::int32_t top = c.top;
  c.value = to;
  keep_in_view(c);  // the view follows the selection, also after the wheel took it away
  if (changed || c.top != top) draw_control(d, id);
  return changed ? DIALOG_CHANGED : DIALOG_NONE;
}

std::uint8_t lower(std::uint8_t ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<std::uint8_t>(ch - 'A' + 'a') : ch;
}

bool starts_with(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(static_cast<std::uint8_t>(text[i])) != lower(static_cast<std::uint8_t>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// The first item from `from` on (wrapping) that starts with `prefix`, or -1; at most
// LIST_BOX_SEARCH items are looked at, so a key costs the same in a list of any length.
std::int32_t find_prefix(const Control& c, std::int32_t from, const std::string& prefix) {
  const std::int32_t n = std::min(c.count, LIST_BOX_SEARCH);
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t i =
        static_cast<std::int32_t>((static_cast<std::int64_t>(from) + k) % c.count);
    if (starts_with(item_text(c, i), prefix)) return i;
  }
  return -1;
}

std::int16_t type_ahead(Dialog& d, std::int16_t id, Control& c, char ch) {
  if (c.count <= 0) return DIALOG_NONE;
  const std::int32_t now = clock_ticks();
  if (now - c.prefix_tick > TYPE_AHEAD_TICKS || now < c.prefix_tick) c.prefix.clear();
  c.prefix_tick = now;
  c.prefix += ch;
  // One character looks past the selection, for the next item with that letter; more go on
  // refining the item selected.
  std::int32_t found = find_prefix(c, c.prefix.size() == 1 ? c.value + 1 : c.value, c.prefix);
  if (found < 0 && c.prefix.size() > 1) {
    c.prefix.assign(1, ch);
    found = find_prefix(c, c.value + 1, c.prefix);
  }
  return found < 0 ? static_cast<std::int16_t>(DIALOG_NONE) : select(d, id, c, found);
}

void make_list(Control& c, const char* const* items, std::int32_t count) {
  c.items.clear();
  c.source = nullptr;
  c.context = nullptr;
  c.count = items == nullptr ? 0 : std::max<std::int32_t>(count, 0);
  c.items.reserve(static_cast<std::size_t>(c.count));
  for (std::int32_t i = 0; i < c.count; ++i)
    c.items.emplace_back(items[i] == nullptr ? "" : items[i]);
}

std::int16_t add(Control&& c, std::int16_t x, std::int16_t y, std::int16_t width,
                 std::int16_t height, Dialog& d) {
  c.kind = CONTROL_LIST_BOX;
  c.x = x;
  c.y = y;
  c.width = std::max<std::int16_t>(width, 2);
  c.height = std::max<std::int16_t>(height, 1);
  c.value = 0;
  keep_in_view(c);
  return control_add(std::move(c), d);
}

}  // namespace

void draw_list_box(Dialog& d, std::int16_t id, const Control& c) {
  const bool enabled = (c.flags & CONTROL_DISABLED) == 0;
  const int w = text_width(c);
  for (int row = 0; row < c.height; ++row) {
    const std::int32_t index = c.top + row;
    std::uint8_t attr = d.colors.list;
    if (!enabled) {
      attr = d.colors.disabled;
    } else if (index == c.value) {
      attr = d.focus == id ? d.colors.list_focused : d.colors.list_selected;
    }
    draw_run(d, c.x, c.y + row, w, item_text(c, index), attr);
  }
  if (has_bar(c)) {
    draw_bar_cells(d, c.x + c.width - 1, c.y, c.height, true, 0, c.count - c.height, c.top,
                   enabled);
  }
}

std::int16_t list_box_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key) {
  const std::int64_t page = std::max(1, c.height - 1);
  switch (key) {
    case KEY_UP: return select(d, id, c, static_cast<std::int64_t>(c.value) - 1);
    case KEY_DOWN: return select(d, id, c, static_cast<std::int64_t>(c.value) + 1);
    case KEY_PGUP: return select(d, id, c, c.value - page);
    case KEY_PGDN: return select(d, id, c, c.value + page);
    case KEY_HOME: return select(d, id, c, 0);
    case KEY_END: return select(d, id, c, static_cast<std::int64_t>(c.count) - 1);
    default:
      if (key < ' ' || key > 255 || key == 127) return KEY_NOT_TAKEN;
      return type_ahead(d, id, c, static_cast<char>(key));
  }
}

DialogEvent list_box_press(Dialog& d, std::int16_t id, int x, int y) {
  Control* c = control_of(id, d);
  if (c == nullptr) return {DIALOG_NONE, -1};
  if (has_bar(*c) && x == c->width - 1) return {bar_press(d, id, true, y), id};
  const std::int64_t index = static_cast<std::int64_t>(c->top) + y;
  if (index >= c->count) return {DIALOG_NONE, -1};
  const std::int16_t kind = select(d, id, *c, index);
  if (event_press_count >= 2) {
    const std::int16_t b = enter_button(d);
    if (b >= 0) return {DIALOG_PRESSED, b};
  }
  return {kind, id};
}

std::int16_t list_box_wheel(Dialog& d, std::int16_t id, Control& c, int steps) {
  const std::int32_t last_top = std::max<std::int32_t>(0, c.count - c.height);
  const auto top = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      static_cast<std::int64_t>(c.top) + static_cast<std::int64_t>(steps) * WHEEL_ITEMS, 0,
      last_top));
  if (top != c.top) {
    c.top = top;
    draw_control(d, id);
  }
  return DIALOG_NONE;
}

std::int16_t list_box_add(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                          const char* const* items, std::int32_t count, Dialog& d) {
  Control c;
  make_list(c, items, count);
  return add(std::move(c), x, y, width, height, d);
}

std::int16_t list_box_add_source(std::int16_t x, std::int16_t y, std::int16_t width,
                                 std::int16_t height, ListBoxSource source, void* context,
                                 std::int32_t count, Dialog& d) {
  Control c;
  c.source = source;
  c.context = context;
  // Without a source every item is blank, and a blank item is one past the texts held: none
  // is stored, so a list of any count costs nothing to make.
  c.count = std::max<std::int32_t>(count, 0);
  return add(std::move(c), x, y, width, height, d);
}

void list_box_set_items(std::int16_t id, const char* const* items, std::int32_t count, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_LIST_BOX, d);
  if (c == nullptr) return;
  make_list(*c, items, count);
  if (c->value < 0) c->value = 0;
  keep_in_view(*c);
  draw_control(d, id);
}

void list_box_set_count(std::int16_t id, std::int32_t count, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_LIST_BOX, d);
  if (c == nullptr) return;
  c->count = std::max<std::int32_t>(count, 0);
  // A list of texts drops the texts past its new end; the items it gains are blank, read as
  // "" past the texts held, and take no storage.
  if (c->source == nullptr && c->items.size() > static_cast<std::size_t>(c->count)) {
    c->items.resize(static_cast<std::size_t>(c->count));
  }
  if (c->value < 0) c->value = 0;
  keep_in_view(*c);
  draw_control(d, id);
}

std::int32_t list_box_count(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_LIST_BOX, d);
  return c == nullptr ? 0 : c->count;
}

std::int32_t list_box_selection(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_LIST_BOX, d);
  return c == nullptr ? -1 : c->value;
}

void list_box_select(std::int16_t id, std::int32_t index, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_LIST_BOX, d);
  if (c == nullptr) return;
  select(d, id, *c, index);
}

std::int32_t list_box_top(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_LIST_BOX, d);
  return c == nullptr ? 0 : c->top;
}

std::string list_box_item_text(std::int16_t id, std::int32_t index, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_LIST_BOX, d);
  return c == nullptr ? "" : item_text(*c, index);
}

}  // namespace panelite
