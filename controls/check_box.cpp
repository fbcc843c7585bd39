// Check boxes ("[X] text") and radio groups ("(•) item" for the selected one of several).
#include <algorithm>

#include "controls/dialog_internal.h"
#include "input/input.h"

namespace panelite {

namespace {

// radio_add() drops the items beyond this number without an error.
constexpr std::int16_t RADIO_MAX_ITEMS = 100;
constexpr std::int16_t BOX = 4;  // "[X] " and "(•) " before the text

// The attributes of a check box's or radio item's text: disabled, focused or normal, and the
// hot key's (the text's own where a disabled control shows no hot key).
void text_attrs(const Dialog& d, const Control& c, bool focused, std::uint8_t& attr,
                std::uint8_t& hot) {
  if ((c.flags & CONTROL_DISABLED) != 0) {
    attr = hot = d.colors.disabled;
  } else {
    attr = focused ? d.colors.focused : d.colors.normal;
    hot = d.colors.hot_key;
  }
}

// Draws one line of a check box or radio group, `row` lines below the control's top. The box is
// put before the text, so a hot key at index 0 of "Bold" is drawn at index 4.
void draw_marked(Dialog& d, const Control& c, int row, const std::string& box,
                 const std::string& text, std::int16_t hot, bool focused) {
  std::uint8_t attr = 0, hot_attr = 0;
  text_attrs(d, c, focused, attr, hot_attr);
  const std::int16_t shown_hot = (c.flags & CONTROL_DISABLED) != 0 || hot < 0
                                     ? static_cast<std::int16_t>(-1)
                                     : static_cast<std::int16_t>(hot + BOX);
  draw_hot_run(d, c.x, c.y + row, c.width, box + text, shown_hot, attr, hot_attr);
}

// The one place where a radio group's selection changes, for keys, presses and the program alike.
// Needs at least one item, or the clamp would have no valid range; radio_add() sees to that by
// refusing an empty group.
std::int16_t select_item(Dialog& d, std::int16_t id, Control& c, int index) {
  const int n = static_cast<int>(c.items.size());
  index = std::clamp(index, 0, n - 1);
  // Choosing the selected item again is no change: no redraw and no DIALOG_CHANGED.
  if (index == c.value) return DIALOG_NONE;
  c.value = index;
  draw_control(d, id);
  return DIALOG_CHANGED;
}

}  // namespace

void draw_check_box(Dialog& d, std::int16_t id, const Control& c) {
  draw_marked(d, c, 0, c.value != 0 ? "[X] " : "[ ] ", c.text, c.hot, d.focus == id);
}

void draw_radio(Dialog& d, std::int16_t id, const Control& c) {
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    const bool selected = static_cast<std::int32_t>(i) == c.value;
    // Only the selected item takes the focused colour, so the focus shows on one line of the
    // group.
    draw_marked(d, c, static_cast<int>(i), selected ? "(\x07) " : "( ) ", c.items[i], c.item_hot[i],
                selected && d.focus == id);
  }
}

// Returns KEY_NOT_TAKEN for keys the group has no use for, which differs from DIALOG_NONE: Home on
// the first item is taken but changes nothing.
std::int16_t radio_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key) {
  const int n = static_cast<int>(c.items.size());
  switch (key) {
    case KEY_UP:
    // Adding n - 1 instead of subtracting 1 keeps the remainder from going negative: from item 0
    // of 3, (0 + 2) % 3 selects item 2.
    case KEY_LEFT: return select_item(d, id, c, (c.value + n - 1) % n);
    case KEY_DOWN:
    case KEY_RIGHT: return select_item(d, id, c, (c.value + 1) % n);
    case KEY_HOME: return select_item(d, id, c, 0);
    case KEY_END: return select_item(d, id, c, n - 1);
    default: return KEY_NOT_TAKEN;
  }
}

// Items take one row each, so the row within the group is the index and the column does not
// matter.
std::int16_t radio_press(Dialog& d, std::int16_t id, Control& c, int /*x*/, int y) {
  return select_item(d, id, c, y);
}

std::int16_t check_box_add(std::int16_t x, std::int16_t y, const char* text, std::int16_t checked,
                           Dialog& d) {
  Control c;
  c.kind = CONTROL_CHECK_BOX;
  c.x = x;
  c.y = y;
  parse_hot_text(text, c.text, c.hot);
  c.width = static_cast<std::int16_t>(std::min<std::size_t>(c.text.size() + BOX, 32000));
  c.value = checked != 0 ? 1 : 0;
  return control_add(std::move(c), d);
}

// An id that is not a check box reads as unchecked.
std::int16_t check_box_checked(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_CHECK_BOX, d);
  return c != nullptr && c->value != 0 ? 1 : 0;
}

// Works on a disabled box too, since the flag is not looked at, and reports no event to the
// caller.
void check_box_set(std::int16_t id, std::int16_t checked, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_CHECK_BOX, d);
  if (c == nullptr) return;
  c->value = checked != 0 ? 1 : 0;
  draw_control(d, id);
}

// Returns -1 for a count of 0 or less. A null `items` still makes `count` items, with empty texts.
std::int16_t radio_add(std::int16_t x, std::int16_t y, const char* const* items, std::int16_t count,
                       std::int16_t selected, Dialog& d) {
  if (count <= 0) return -1;
  Control c;
  c.kind = CONTROL_RADIO;
  c.x = x;
  c.y = y;
  const std::int16_t n = std::min(count, RADIO_MAX_ITEMS);
  std::size_t widest = 0;
  for (std::int16_t i = 0; i < n; ++i) {
    std::string text;
    std::int16_t hot = -1;
    parse_hot_text(items == nullptr ? nullptr : items[i], text, hot);
    widest = std::max(widest, text.size());
    c.items.push_back(std::move(text));
    // items and item_hot grow together; draw_radio() reads both by the same index.
    c.item_hot.push_back(hot);
  }
  // The widest item sets the width of the whole group: "Green" gives 5 + 4 = 9 cells.
  c.width = static_cast<std::int16_t>(std::min<std::size_t>(widest + BOX, 32000));
  c.height = n;
  // An index out of range goes to the nearest item: 9 of three items selects item 2.
  c.value = std::clamp<std::int16_t>(selected, 0, static_cast<std::int16_t>(n - 1));
  return control_add(std::move(c), d);
}

std::int16_t radio_selected(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_RADIO, d);
  return c == nullptr ? -1 : static_cast<std::int16_t>(c->value);
}

// The index is clamped as for a press. The result is dropped, so the program's own change is not
// reported as an event.
void radio_select(std::int16_t id, std::int16_t index, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_RADIO, d);
  if (c == nullptr) return;
  select_item(d, id, *c, index);
}

}  // namespace panelite
