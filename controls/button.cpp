// Push buttons: a face with its text centred and a shadow; the face moves onto the shadow while
// the mouse holds the button down.
#include <algorithm>

#include "controls/dialog_internal.h"

namespace panelite {

namespace {

constexpr char MARK_LEFT = '\x10';  // ► and ◄ at the ends of the button Enter presses
constexpr char MARK_RIGHT = '\x11';
constexpr char SHADOW_RIGHT = '\xDC';  // ▄
constexpr char SHADOW_BELOW = '\xDF';  // ▀

// Whether screen cell (x, y) lies on the button's face or shadow.
bool over_button(const Dialog& d, std::int16_t id, int x, int y) {
  const Rect r = dialog_control_rect(id, d);
  return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

// Runs from follow_mouse() while button_press() waits. d.held alone carries the state: the id
// while the mouse is over the button, -1 once it has slid off, so the face rises and sinks as the
// mouse leaves and returns.
void track_hold(Dialog& d, std::int16_t id, int x, int y, Hold /*hold*/, void* /*state*/) {
  const std::int16_t held = over_button(d, id, x, y) ? id : -1;
  // Only a crossing of the edge redraws; moves within or outside the button change nothing.
  if (held == d.held) return;
  d.held = held;
  draw_control(d, id);
}

}  // namespace

// Both looks paint the same w + 1 by 2 cells, so changing between pressed and released leaves no
// remains of the other.
void draw_button(Dialog& d, std::int16_t id, const Control& c) {
  const DialogColors& k = d.colors;
  const bool disabled = (c.flags & CONTROL_DISABLED) != 0;
  const bool marked = !disabled && enter_button(d) == id;
  std::uint8_t face = k.button;
  // The order decides the colour: disabled wins over focused, and focused over the Enter button,
  // which still keeps its end marks.
  if (disabled) {
    face = k.button_disabled;
  } else if (d.focus == id) {
    face = k.button_focused;
  } else if (marked) {
    face = k.button_default;
  }
  const int w = c.width;
  // Width 8 and "OK" give a pad of 3: three blanks, the text, three blanks. A text wider than the
  // button gets no pad and is cut by the resize.
  const int pad = std::max(0, (w - static_cast<int>(c.text.size())) / 2);
  std::string text = std::string(static_cast<std::size_t>(pad), ' ') + c.text;
  text.resize(static_cast<std::size_t>(w), ' ');
  if (marked && w >= 2) {
    text.front() = MARK_LEFT;
    text.back() = MARK_RIGHT;
  }
  // The hot key's index counts from the start of the text, so it moves right by the pad.
  const std::int16_t hot = disabled || c.hot < 0 ? -1 : static_cast<std::int16_t>(c.hot + pad);
  const bool pressed = d.held == id;
  const int fx = pressed ? c.x + 1 : c.x;
  if (pressed) draw_run(d, c.x, c.y, 1, " ", k.normal);
  draw_hot_run(d, fx, c.y, w, text, hot, face, k.button_hot_key);
  if (pressed) {
    draw_run(d, c.x, c.y + 1, w + 1, "", k.normal);
  } else {
    draw_run(d, c.x + w, c.y, 1, std::string(1, SHADOW_RIGHT), k.shadow);
    draw_run(d, c.x, c.y + 1, 1, "", k.normal);
    draw_run(d, c.x + 1, c.y + 1, w, std::string(static_cast<std::size_t>(w), SHADOW_BELOW),
             k.shadow);
  }
}

DialogEvent button_press(Dialog& d, std::int16_t id) {
  d.held = id;
  draw_control(d, id);
  int x = 0, y = 0;
  follow_mouse(d, id, track_hold, nullptr, &x, &y);
  // Read before d.held is cleared below: the press counts only if the mouse ended over the button.
  const bool pressed = d.held == id && over_button(d, id, x, y);
  d.held = -1;
  draw_control(d, id);
  return pressed ? DialogEvent{DIALOG_PRESSED, id} : DialogEvent{DIALOG_NONE, -1};
}

std::int16_t button_add(std::int16_t x, std::int16_t y, std::int16_t width, const char* text,
                        std::int16_t role, Dialog& d) {
  Control c;
  c.kind = CONTROL_BUTTON;
  c.x = x;
  c.y = y;
  parse_hot_text(text, c.text, c.hot);
  // A width of 0 or less means as wide as the text needs, two cells more on each side: 6 for "OK".
  // The cap keeps the cast within 16 bits.
  c.width = width > 0 ? width
                      : static_cast<std::int16_t>(std::min<std::size_t>(c.text.size() + 4, 32000));
  c.height = 1;
  c.role = static_cast<std::int16_t>(role & (BUTTON_DEFAULT | BUTTON_CANCEL));
  const std::int16_t id = control_add(std::move(c), d);
  // The default button's look may move to the new one.
  if (id >= 0 && (role & BUTTON_DEFAULT) != 0) draw_focus_change(d, -1, -1);
  return id;
}

// 0 stands both for a button without a role and for an id that is not a button.
std::int16_t button_role(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_BUTTON, d);
  return c == nullptr ? 0 : c->role;
}

}  // namespace panelite
