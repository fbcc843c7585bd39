// Scroll bars: on their own, and the one a list box shows in its last column. An arrow steps
// by one, the track by a page toward the press, and the thumb follows the pointer while dragged.
#include <algorithm>

#include "controls/dialog_internal.h"
#include "input/input.h"

namespace panelite {

namespace {

constexpr char ARROW_UP = '\x1E', ARROW_DOWN = '\x1F';     // ▲ ▼
constexpr char ARROW_LEFT = '\x11', ARROW_RIGHT = '\x10';  // ◄ ►
constexpr char TRACK = '\xB0';                             // ░
constexpr char THUMB = '\xFE';                             // ■
constexpr std::int32_t REPEAT_DELAY = 6;  // ticks before a held arrow or track repeats
constexpr std::int32_t REPEAT_GAP = 1;    // ticks between repeats

// What a bar shows: a standalone bar's own fields, or a list box's view of its items.
struct Bar {
  int x, y, length;
  bool vertical;
  std::int32_t minimum, maximum, page, value;
};

Bar bar_of(const Control& c, bool list) {
  if (list) {
    const std::int32_t last_top = std::max<std::int32_t>(0, c.count - c.height);
    return {c.x + c.width - 1,
            c.y,
            c.height,
            true,
            0,
            last_top,
            std::max<std::int32_t>(1, c.height),
            c.top};
  }
  return {c.x,    c.y,    c.vertical ? c.height : c.width, c.vertical != 0, c.minimum, c.maximum,
          c.page, c.value};
}

// Sets the value the bar shows (clamped): a standalone bar's value, or the list's first row.
bool set_bar_value(Dialog& d, std::int16_t id, bool list, std::int32_t v) {
  Control* c = control_of(id, d);
  if (c == nullptr) return false;
  const Bar b = bar_of(*c, list);
  v = std::clamp(v, b.minimum, b.maximum);
  std::int32_t& field = list ? c->top : c->value;
  if (field == v) return false;
  field = v;
  draw_control(d, id);
  return true;
}

std::int32_t step(std::int32_t value, std::int64_t by) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value + by, INT32_MIN, INT32_MAX));
}

enum class Part : std::uint8_t { BACK_ARROW, FORWARD_ARROW, BACK_TRACK, FORWARD_TRACK, THUMB };

Part part_at(const Bar& b, int along) {
  if (along <= 0) return Part::BACK_ARROW;
  if (along >= b.length - 1) return Part::FORWARD_ARROW;
  const int thumb = bar_thumb(b.length, b.minimum, b.maximum, b.value);
  if (along - 1 < thumb) return Part::BACK_TRACK;
  if (along - 1 > thumb) return Part::FORWARD_TRACK;
  return Part::THUMB;
}

// One press held down: what it pressed, and for a drag, where on the thumb it took hold.
struct BarHold {
  std::int16_t id;
  bool list;
  Part part;
  int grip;  // the pointer's cell less the thumb's, for a drag
  std::int32_t pressed_at;
  std::int32_t last_step;
  bool changed;
};

int along_of(const Dialog& d, const Bar& b, int sx, int sy) {
  return b.vertical ? interior_y(d, sy) - b.y : interior_x(d, sx) - b.x;
}

// One step of a held arrow or track; a track stops once the thumb has reached the pointer.
void step_part(Dialog& d, BarHold& h, int along) {
  const Control* c = control_of(h.id, d);
  if (c == nullptr) return;
  const Bar b = bar_of(*c, h.list);
  std::int32_t v = b.value;
  switch (h.part) {
    case Part::BACK_ARROW: v = step(v, -1); break;
    case Part::FORWARD_ARROW: v = step(v, 1); break;
    case Part::BACK_TRACK:
      if (part_at(b, along) != Part::BACK_TRACK) return;
      v = step(v, -static_cast<std::int64_t>(b.page));
      break;
    case Part::FORWARD_TRACK:
      if (part_at(b, along) != Part::FORWARD_TRACK) return;
      v = step(v, b.page);
      break;
    case Part::THUMB: return;
  }
  h.changed |= set_bar_value(d, h.id, h.list, v);
}

void track_bar(Dialog& d, std::int16_t /*id*/, int sx, int sy, Hold hold, void* state) {
  BarHold& h = *static_cast<BarHold*>(state);
  const Control* c = control_of(h.id, d);
  if (c == nullptr) return;
  const Bar b = bar_of(*c, h.list);
  const int along = along_of(d, b, sx, sy);
  if (h.part == Part::THUMB) {
    // A cell stands for a run of values: the value changes only when the thumb goes to
    // another cell, so a press that does not move it leaves the value alone.
    const int cell = std::clamp(along - 1 - h.grip, 0, std::max(0, b.length - 3));
    if (cell == bar_thumb(b.length, b.minimum, b.maximum, b.value)) return;
    h.changed |= set_bar_value(d, h.id, h.list, bar_value_at(b.length, b.minimum, b.maximum, cell));
    return;
  }
  if (hold != Hold::HELD) return;  // the press made its step; a release makes none
  const std::int32_t now = clock_ticks();
  if (now - h.pressed_at < REPEAT_DELAY || now - h.last_step < REPEAT_GAP) return;
  h.last_step = now;
  step_part(d, h, along);
}

}  // namespace

int bar_thumb(int length, std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  const int track = length - 2;
  if (track < 1) return -1;
  if (maximum <= minimum) return 0;
  const std::int64_t range = static_cast<std::int64_t>(maximum) - minimum;
  const std::int64_t v =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(value) - minimum, 0, range);
  return static_cast<int>(v * (track - 1) / range);
}

std::int32_t bar_value_at(int length, std::int32_t minimum, std::int32_t maximum, int cell) {
  const int cells = length - 3;  // the thumb's last cell
  if (cells <= 0 || maximum <= minimum) return minimum;
  cell = std::clamp(cell, 0, cells);
  const std::int64_t range = static_cast<std::int64_t>(maximum) - minimum;
  // Rounded up where there are more values than cells, so that the thumb shows on the very
  // cell it was dragged to; to the nearest where there are fewer.
  const std::int64_t n = static_cast<std::int64_t>(cell) * range;
  const std::int64_t offset =
      range >= cells ? (n + cells - 1) / cells : (2 * n + cells) / (2 * cells);
  return static_cast<std::int32_t>(minimum + offset);
}

void draw_bar_cells(Dialog& d, int x, int y, int length, bool vertical, std::int32_t minimum,
                    std::int32_t maximum, std::int32_t value, bool enabled) {
  if (length <= 0) return;
  std::string cells(static_cast<std::size_t>(length), TRACK);
  if (length >= 2) {
    cells.front() = vertical ? ARROW_UP : ARROW_LEFT;
    cells.back() = vertical ? ARROW_DOWN : ARROW_RIGHT;
  }
  const int thumb = bar_thumb(length, minimum, maximum, value);
  const std::uint8_t attr = enabled ? d.colors.scroll_bar : d.colors.disabled;
  const std::uint8_t thumb_attr = enabled ? d.colors.scroll_thumb : d.colors.disabled;
  if (thumb >= 0) cells[static_cast<std::size_t>(thumb + 1)] = THUMB;
  if (!vertical) {
    draw_hot_run(d, x, y, length, cells, static_cast<std::int16_t>(thumb < 0 ? -1 : thumb + 1),
                 attr, thumb_attr);
    return;
  }
  for (int i = 0; i < length; ++i) {
    draw_run(d, x, y + i, 1, cells.substr(static_cast<std::size_t>(i), 1),
             i == thumb + 1 && thumb >= 0 ? thumb_attr : attr);
  }
}

void draw_scroll_bar(Dialog& d, std::int16_t /*id*/, const Control& c) {
  const Bar b = bar_of(c, false);
  draw_bar_cells(d, b.x, b.y, b.length, b.vertical, b.minimum, b.maximum, b.value,
                 (c.flags & CONTROL_DISABLED) == 0);
}

std::int16_t bar_press(Dialog& d, std::int16_t id, bool list, int along) {
  const Control* c = control_of(id, d);
  if (c == nullptr) return DIALOG_NONE;
  const Bar b = bar_of(*c, list);
  const std::int32_t now = clock_ticks();
  BarHold h{id, list, part_at(b, along), 0, now, now, false};
  if (h.part == Part::THUMB) {
    h.grip = along - 1 - bar_thumb(b.length, b.minimum, b.maximum, b.value);
  } else {
    step_part(d, h, along);
  }
  int x = 0, y = 0;
  follow_mouse(d, id, track_bar, &h, &x, &y);
  return h.changed && !list ? DIALOG_CHANGED : DIALOG_NONE;
}

std::int16_t scroll_bar_press(Dialog& d, std::int16_t id, int x, int y) {
  const Control* c = control_of(id, d);
  if (c == nullptr) return DIALOG_NONE;
  return bar_press(d, id, false, c->vertical != 0 ? y : x);
}

std::int16_t scroll_bar_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key) {
  const bool v = c.vertical != 0;
  std::int32_t to = c.value;
  if ((v && key == KEY_UP) || (!v && key == KEY_LEFT)) {
    to = step(c.value, -1);
  } else if ((v && key == KEY_DOWN) || (!v && key == KEY_RIGHT)) {
    to = step(c.value, 1);
  } else if (key == KEY_PGUP) {
    to = step(c.value, -static_cast<std::int64_t>(c.page));
  } else if (key == KEY_PGDN) {
    to = step(c.value, c.page);
  } else if (key == KEY_HOME) {
    to = c.minimum;
  } else if (key == KEY_END) {
    to = c.maximum;
  } else {
    return KEY_NOT_TAKEN;
  }
  return set_bar_value(d, id, false, to) ? DIALOG_CHANGED : DIALOG_NONE;
}

std::int16_t scroll_bar_wheel(Dialog& d, std::int16_t id, Control& c, int steps) {
  return set_bar_value(d, id, false, step(c.value, steps)) ? DIALOG_CHANGED : DIALOG_NONE;
}

std::int16_t scroll_bar_add(std::int16_t x, std::int16_t y, std::int16_t length,
                            std::int16_t vertical, std::int32_t minimum, std::int32_t maximum,
                            std::int32_t page, std::int32_t value, Dialog& d) {
  Control c;
  c.kind = CONTROL_SCROLL_BAR;
  c.x = x;
  c.y = y;
  c.vertical = vertical != 0 ? 1 : 0;
  const std::int16_t n = std::max<std::int16_t>(length, 2);
  c.width = c.vertical ? 1 : n;
  c.height = c.vertical ? n : 1;
  c.minimum = minimum;
  c.maximum = std::max(minimum, maximum);
  c.page = std::max<std::int32_t>(page, 1);
  c.value = std::clamp(value, c.minimum, c.maximum);
  return control_add(std::move(c), d);
}

std::int32_t scroll_bar_value(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_SCROLL_BAR, d);
  return c == nullptr ? 0 : c->value;
}

void scroll_bar_set_value(std::int16_t id, std::int32_t value, Dialog& d) {
  if (control_of_kind(id, CONTROL_SCROLL_BAR, d) == nullptr) return;
  set_bar_value(d, id, false, value);
}

void scroll_bar_set_range(std::int16_t id, std::int32_t minimum, std::int32_t maximum,
                          std::int32_t page, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_SCROLL_BAR, d);
  if (c == nullptr) return;
  c->minimum = minimum;
  c->maximum = std::max(minimum, maximum);
  c->page = std::max<std::int32_t>(page, 1);
  c->value = std::clamp(c->value, c->minimum, c->maximum);
  draw_control(d, id);
}

std::int16_t scroll_bar_thumb(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_SCROLL_BAR, d);
  if (c == nullptr) return -1;
  const Bar b = bar_of(*c, false);
  return static_cast<std::int16_t>(bar_thumb(b.length, b.minimum, b.maximum, b.value));
}

}  // namespace panelite
