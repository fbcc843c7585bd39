// Combo boxes: a field showing the chosen item, and its list, which drops down as a dialog of
// its own (one list box, a single border) over the dialog that holds the box and runs until it
// closes.
#include <algorithm>
#include <vector>

#include "controls/dialog_internal.h"
#include "input/input.h"
#include "video/video.h"

namespace panelite {

namespace {

constexpr char ARROW_DOWN = '\x1F';  // ▼
constexpr std::int16_t KEY_ALT_DOWN = 256 + 0xA0;
constexpr std::int16_t KEY_ALT_UP = 256 + 0x98;
constexpr std::int16_t KEY_F4 = KEY_F1 + 3;
constexpr std::int16_t SINGLE_BORDER = 1;

void set_items(Control& c, const char* const* items, std::int32_t count) {
  c.items.clear();
  c.count = items == nullptr ? 0 : std::max<std::int32_t>(count, 0);
  c.items.reserve(static_cast<std::size_t>(c.count));
  for (std::int32_t i = 0; i < c.count; ++i)
    c.items.emplace_back(items[i] == nullptr ? "" : items[i]);
}

std::int16_t choose(Dialog& d, std::int16_t id, Control& c, std::int64_t index) {
  if (c.count <= 0) return DIALOG_NONE;
  const auto to = static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, c.count - 1));
  if (to == c.value) return DIALOG_NONE;
  c.value = to;
  draw_control(d, id);
  return DIALOG_CHANGED;
}

// Where the list drops: its dialog's outer rectangle for `rows` items under the field, or above
// it where there is more room there than below.
struct DropPlace {
  int x, y, rows;
};

DropPlace drop_place(const Rect& field, int items) {
  const int want = std::min<int>(items, COMBO_BOX_ROWS);
  const int below = screen_rows - 1 - field.y2;  // rows under the field
  const int above = field.y1;
  const bool under = below >= want + 2 || below >= above;
  const int rows = std::max(1, std::min(want, (under ? below : above) - 2));
  return {field.x1 - 1, under ? field.y2 + 1 : field.y1 - rows - 2, rows};
}

// Whether the last event was a left-button press on one of the list's items (not its scroll
// bar).
bool press_on_item(const Dialog& list_dialog, std::int16_t list, bool bar) {
  const Rect r = dialog_control_rect(list, list_dialog);
  const int right = bar ? r.x2 - 1 : r.x2;
  return event_mouse_x >= r.x1 && event_mouse_x <= right && event_mouse_y >= r.y1 &&
         event_mouse_y <= r.y2;
}

// Runs the dropped list; returns the item chosen (or -1, the choice kept) and sets *resized
// when the terminal's resize closed it, the resize left waiting.
std::int32_t run_list(Dialog& d, const Control& c, const Rect& field, bool* resized) {
  const DropPlace place = drop_place(field, c.count);
  Dialog drop{};
  const DestroyOnExit destroy{drop};
  if (dialog_create(static_cast<std::int16_t>(c.width + 2),
                    static_cast<std::int16_t>(place.rows + 2), nullptr, drop) != 0) {
    return -1;
  }
  drop.colors = d.colors;
  dialog_place(static_cast<std::int16_t>(place.x), static_cast<std::int16_t>(place.y), drop);
  drop.window.border_style = SINGLE_BORDER;
  std::vector<const char*> texts;
  texts.reserve(c.items.size());
  for (const std::string& s : c.items) texts.push_back(s.c_str());
  const std::int16_t list = list_box_add(0, 0, c.width, static_cast<std::int16_t>(place.rows),
                                         texts.data(), c.count, drop);
  list_box_select(list, c.value, drop);
  const bool bar = c.count > place.rows;
  std::int32_t chosen = -1;
  for (;;) {
    // The globals are cleared first, so that a step the wheel ended is not read as the event
    // before it.
    event_from_mouse = 0;
    event_key = 0;
    const DialogEvent ev = dialog_step_until_resize(drop);
    if (ev.kind == DIALOG_RESIZED) {
      *resized = true;
      break;
    }
    if (ev.kind == DIALOG_CANCELLED || drop.open == 0) break;
    if (event_from_mouse != 0) {
      if (event_button != 0) continue;
      if (manager_window_at(event_mouse_x, event_mouse_y) != &drop.window) break;
      if (press_on_item(drop, list, bar)) {
        chosen = list_box_selection(list, drop);
        break;
      }
      continue;
    }
    if (event_key == KEY_ENTER || event_key == KEY_TAB || event_key == KEY_ALT_UP ||
        event_key == KEY_ALT_DOWN || event_key == KEY_F4) {
      chosen = list_box_selection(list, drop);
      break;
    }
  }
  return chosen;
}

std::int16_t drop_down(Dialog& d, std::int16_t id) {
  Control* c = control_of_kind(id, CONTROL_COMBO_BOX, d);
  if (c == nullptr || c->count <= 0 || d.open == 0) return DIALOG_NONE;
  bool resized = false;
  const std::int32_t chosen = run_list(d, *c, dialog_control_rect(id, d), &resized);
  place_dialog_cursor(d);
  // The resize waits in the keyboard buffer: the loop that runs this dialog sees it next, once
  // (dialog_run() ends on it, dialog_step() gives it to the program).
  if (resized) return DIALOG_NONE;
  c = control_of_kind(id, CONTROL_COMBO_BOX, d);
  return chosen < 0 || c == nullptr ? static_cast<std::int16_t>(DIALOG_NONE)
                                    : choose(d, id, *c, chosen);
}

}  // namespace

void draw_combo_box(Dialog& d, std::int16_t id, const Control& c) {
  const bool enabled = (c.flags & CONTROL_DISABLED) == 0;
  std::uint8_t attr = d.focus == id ? d.colors.input_focused : d.colors.input;
  if (!enabled) attr = d.colors.disabled;
  const std::string shown = c.value >= 0 && c.value < static_cast<std::int32_t>(c.items.size())
                                ? c.items[static_cast<std::size_t>(c.value)]
                                : std::string();
  draw_run(d, c.x, c.y, c.width - 1, shown, attr);
  draw_run(d, c.x + c.width - 1, c.y, 1, std::string(1, ARROW_DOWN),
           enabled ? d.colors.scroll_bar : d.colors.disabled);
}

std::int16_t combo_box_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key) {
  switch (key) {
    case KEY_ALT_DOWN:
    case KEY_F4: return drop_down(d, id);
    case KEY_UP: return choose(d, id, c, static_cast<std::int64_t>(c.value) - 1);
    case KEY_DOWN: return choose(d, id, c, static_cast<std::int64_t>(c.value) + 1);
    case KEY_HOME: return choose(d, id, c, 0);
    case KEY_END: return choose(d, id, c, static_cast<std::int64_t>(c.count) - 1);
    default: return KEY_NOT_TAKEN;
  }
}

std::int16_t combo_box_press(Dialog& d, std::int16_t id) { return drop_down(d, id); }

std::int16_t combo_box_add(std::int16_t x, std::int16_t y, std::int16_t width,
                           const char* const* items, std::int32_t count, std::int32_t selected,
                           Dialog& d) {
  Control c;
  c.kind = CONTROL_COMBO_BOX;
  c.x = x;
  c.y = y;
  c.width = std::max<std::int16_t>(width, 2);
  c.height = 1;
  set_items(c, items, count);
  c.value = c.count > 0 ? std::clamp<std::int32_t>(selected, 0, c.count - 1) : -1;
  return control_add(std::move(c), d);
}

void combo_box_set_items(std::int16_t id, const char* const* items, std::int32_t count, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_COMBO_BOX, d);
  if (c == nullptr) return;
  set_items(*c, items, count);
  c->value = c->count > 0 ? std::clamp<std::int32_t>(c->value, 0, c->count - 1) : -1;
  draw_control(d, id);
}

std::int32_t combo_box_count(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_COMBO_BOX, d);
  return c == nullptr ? 0 : c->count;
}

std::int32_t combo_box_selection(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_COMBO_BOX, d);
  return c == nullptr ? -1 : c->value;
}

void combo_box_select(std::int16_t id, std::int32_t index, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_COMBO_BOX, d);
  if (c == nullptr) return;
  choose(d, id, *c, index);
}

std::string combo_box_item_text(std::int16_t id, std::int32_t index, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_COMBO_BOX, d);
  if (c == nullptr || index < 0 || index >= c->count) return "";
  return c->items[static_cast<std::size_t>(index)];
}

}  // namespace panelite
