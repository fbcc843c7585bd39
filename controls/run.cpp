// Running a dialog: one event at a time (keys to the focused control first, then the focus
// keys, Enter, Esc and the hot keys; presses to the control under the pointer), and the modal
// run around it.
#include "controls/dialog_internal.h"
#include "input/events_internal.h"
#include "input/input.h"
#include "video/video.h"

namespace panelite {

namespace {

constexpr std::int16_t KEY_SHIFT_TAB = 256 + 0x0F;
constexpr std::int16_t KEY_SPACE = ' ';

DialogEvent none() { return {DIALOG_NONE, -1}; }

std::int16_t control_count(const Dialog& d) { return dialog_control_count(d); }

Control& at(Dialog& d, std::int16_t id) { return d.controls->list[static_cast<std::size_t>(id)]; }

// The focus to the next (dir 1) or previous (dir -1) control that takes it, wrapping.
DialogEvent move_focus(Dialog& d, int dir) {
  const std::int16_t n = control_count(d);
  if (n == 0) return none();
  int id = d.focus < 0 ? (dir > 0 ? -1 : 0) : d.focus;
  for (int k = 0; k < n; ++k) {
    id = ((id + dir) % n + n) % n;
    if (control_focusable(at(d, static_cast<std::int16_t>(id)))) {
      if (id == d.focus) return none();
      dialog_focus(static_cast<std::int16_t>(id), d);
      return {DIALOG_FOCUS, d.focus};
    }
  }
  return none();
}

// Labels and static text stand between the members of a group without ending it.
bool outside_focus_order(const Control& c) {
  return c.kind == CONTROL_LABEL || c.kind == CONTROL_STATIC_TEXT;
}

// The focus along the focused control's group: the run of controls of its kind around it in
// the focus order, wrapping within the run.
DialogEvent move_in_group(Dialog& d, int dir) {
  if (d.focus < 0) return none();
  const std::int16_t kind = at(d, d.focus).kind;
  const std::int16_t n = control_count(d);
  const auto member = [&](int id) {
    const Control& c = at(d, static_cast<std::int16_t>(id));
    return c.kind == kind || outside_focus_order(c);
  };
  int lo = d.focus, hi = d.focus;
  while (lo > 0 && member(lo - 1)) --lo;
  while (hi < n - 1 && member(hi + 1)) ++hi;
  const int size = hi - lo + 1;
  int id = d.focus;
  for (int k = 1; k < size; ++k) {
    id = lo + ((id - lo + dir) % size + size) % size;
    const Control& c = at(d, static_cast<std::int16_t>(id));
    if (c.kind == kind && control_focusable(c)) {
      dialog_focus(static_cast<std::int16_t>(id), d);
      return {DIALOG_FOCUS, d.focus};
    }
  }
  return none();
}

DialogEvent toggle_check_box(Dialog& d, std::int16_t id) {
  check_box_set(id, check_box_checked(id, d) ? 0 : 1, d);
  return {DIALOG_CHANGED, id};
}

// Whether character `at` of `text` is the hot key `key`.
bool hot_at(const std::string& text, int at, std::int16_t key) {
  return at >= 0 && at < static_cast<int>(text.size()) &&
         hot_key_matches(static_cast<std::uint8_t>(text[static_cast<std::size_t>(at)]), key);
}

// Acts on the control whose hot key is `c`: a label focuses the control it names, a button is
// pressed, a check box toggled, a radio item selected. Disabled controls do not answer.
DialogEvent hot_key(Dialog& d, std::int16_t key) {
  for (std::int16_t id = 0; id < control_count(d); ++id) {
    Control& c = at(d, id);
    if ((c.flags & CONTROL_DISABLED) != 0) continue;
    if (c.kind == CONTROL_RADIO) {
      for (std::size_t i = 0; i < c.items.size(); ++i) {
        if (!hot_at(c.items[i], c.item_hot[i], key)) continue;
        dialog_focus(id, d);
        radio_select(id, static_cast<std::int16_t>(i), d);
        return {DIALOG_CHANGED, id};
      }
      continue;
    }
    if (!hot_at(c.text, c.hot, key)) continue;
    switch (c.kind) {
      case CONTROL_LABEL: {
        const Control* target = control_of(c.target, d);
        if (target == nullptr || !control_focusable(*target)) continue;
        const bool moved = d.focus != c.target;
        dialog_focus(c.target, d);
        return moved ? DialogEvent{DIALOG_FOCUS, c.target} : none();
      }
      case CONTROL_BUTTON: dialog_focus(id, d); return {DIALOG_PRESSED, id};
      case CONTROL_CHECK_BOX: dialog_focus(id, d); return toggle_check_box(d, id);
      default: break;
    }
  }
  return none();
}

// What the focused control does with a key: KEY_NOT_TAKEN leaves it to the dialog.
std::int16_t focused_key(Dialog& d, std::int16_t key) {
  if (d.focus < 0) return KEY_NOT_TAKEN;
  Control& c = at(d, d.focus);
  switch (c.kind) {
    case CONTROL_BUTTON:
      return key == KEY_SPACE ? static_cast<std::int16_t>(DIALOG_PRESSED) : KEY_NOT_TAKEN;
    case CONTROL_CHECK_BOX:
      if (key != KEY_SPACE) return KEY_NOT_TAKEN;
      toggle_check_box(d, d.focus);
      return DIALOG_CHANGED;
    case CONTROL_RADIO: return radio_key(d, d.focus, c, key);
    case CONTROL_INPUT_LINE: return input_line_key(d, d.focus, c, key);
    case CONTROL_MASKED_FIELD: return masked_field_key(d, d.focus, c, key);
    case CONTROL_LIST_BOX: return list_box_key(d, d.focus, c, key);
    case CONTROL_SCROLL_BAR: return scroll_bar_key(d, d.focus, c, key);
    case CONTROL_COMBO_BOX: return combo_box_key(d, d.focus, c, key);
    default: return KEY_NOT_TAKEN;
  }
}

DialogEvent handle_key(Dialog& d, std::int16_t key) {
  if (key == KEY_RESIZE) return {DIALOG_RESIZED, -1};
  const std::int16_t taken = focused_key(d, key);
  if (taken != KEY_NOT_TAKEN) {
    place_dialog_cursor(d);
    return {taken, taken == DIALOG_NONE ? static_cast<std::int16_t>(-1) : d.focus};
  }
  const Control* f = control_of(d.focus, d);
  const bool text_field =
      f != nullptr && (f->kind == CONTROL_INPUT_LINE || f->kind == CONTROL_MASKED_FIELD);
  switch (key) {
    case KEY_TAB: return move_focus(d, 1);
    case KEY_SHIFT_TAB: return move_focus(d, -1);
    case KEY_ENTER: {
      const std::int16_t b = enter_button(d);
      return b < 0 ? none() : DialogEvent{DIALOG_PRESSED, b};
    }
    case KEY_ESC:
      for (std::int16_t id = 0; id < control_count(d); ++id) {
        const Control& c = at(d, id);
        if (c.kind == CONTROL_BUTTON && (c.role & BUTTON_CANCEL) != 0 && control_focusable(c)) {
          return {DIALOG_PRESSED, id};
        }
      }
      return {DIALOG_CANCELLED, -1};
    case KEY_UP:
    case KEY_LEFT:
      if (text_field) return move_focus(d, -1);
      return move_in_group(d, -1);
    case KEY_DOWN:
    case KEY_RIGHT:
      if (text_field) return move_focus(d, 1);
      return move_in_group(d, 1);
    case KEY_PGUP:
      if (text_field) return move_focus(d, -1);
      break;
    case KEY_PGDN:
      if (text_field) return move_focus(d, 1);
      break;
    default: break;
  }
  if (const std::uint8_t letter = alt_key_char(key)) return hot_key(d, letter);
  if (key > 0 && key < 256 && (f == nullptr || !control_takes_text(*f))) return hot_key(d, key);
  return none();
}

// A left-button press at a screen cell of the dialog.
DialogEvent handle_press(Dialog& d) {
  if (event_button != 0) return none();
  const int sx = event_mouse_x, sy = event_mouse_y;
  // Modal: a press that lands outside the dialog, or on a window above it, does nothing.
  if (manager_window_at(static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy)) !=
      &d.window) {
    return none();
  }
  std::int16_t id =
      dialog_control_at(static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy), d);
  Control* c = control_of(id, d);
  if (c == nullptr || (c->flags & CONTROL_DISABLED) != 0) return none();
  if (c->kind == CONTROL_LABEL) {
    const Control* target = control_of(c->target, d);
    if (target == nullptr || !control_focusable(*target) || c->target == d.focus) return none();
    dialog_focus(c->target, d);
    return {DIALOG_FOCUS, d.focus};
  }
  if (!control_focusable(*c)) return none();
  const bool moved = d.focus != id;
  dialog_focus(id, d);
  const int x = interior_x(d, sx) - c->x;
  const int y = interior_y(d, sy) - c->y;
  DialogEvent ev = none();
  switch (c->kind) {
    case CONTROL_BUTTON: ev = button_press(d, id); break;
    case CONTROL_CHECK_BOX: ev = toggle_check_box(d, id); break;
    case CONTROL_RADIO: ev = {radio_press(d, id, *c, x, y), id}; break;
    case CONTROL_INPUT_LINE: ev = {input_line_press(d, id, *c, x), id}; break;
    case CONTROL_MASKED_FIELD: ev = {masked_field_press(d, id, *c, x), id}; break;
    case CONTROL_LIST_BOX: ev = list_box_press(d, id, x, y); break;
    case CONTROL_SCROLL_BAR: ev = {scroll_bar_press(d, id, x, y), id}; break;
    case CONTROL_COMBO_BOX: ev = {combo_box_press(d, id), id}; break;
    default: break;
  }
  place_dialog_cursor(d);
  if (ev.kind == DIALOG_NONE && moved) return {DIALOG_FOCUS, id};
  if (ev.kind == DIALOG_NONE) ev.control = -1;
  return ev;
}

// A turn of the wheel goes to the list or scroll bar under the pointer, else to the focused
// one; the focus stays where it is.
DialogEvent handle_wheel(Dialog& d, int turns) {
  MouseState m = {};
  mouse_get_status(m);
  std::int16_t id = -1;
  if (manager_window_at(m.x, m.y) == &d.window) id = dialog_control_at(m.x, m.y, d);
  const auto takes_wheel = [&](std::int16_t k) {
    const Control* c = control_of(k, d);
    return c != nullptr && control_focusable(*c) &&
           (c->kind == CONTROL_LIST_BOX || c->kind == CONTROL_SCROLL_BAR);
  };
  if (!takes_wheel(id)) id = d.focus;
  if (!takes_wheel(id)) return none();
  Control& c = at(d, id);
  const std::int16_t kind = c.kind == CONTROL_LIST_BOX ? list_box_wheel(d, id, c, turns)
                                                       : scroll_bar_wheel(d, id, c, turns);
  return {kind, kind == DIALOG_NONE ? static_cast<std::int16_t>(-1) : id};
}

// Gives up the program's time until input arrives (int 2Fh AX = 1680h), as event_wait() does.
void release_time() {
  Regs r = {};
  r.ax = 0x1680;
  int86(0x2F, r, r);
}

}  // namespace

void follow_mouse(Dialog& d, std::int16_t id, MouseTracker track, void* state, int* x, int* y) {
  *x = event_mouse_x;
  *y = event_mouse_y;
  if (mouse_present == 0) {
    track(d, id, *x, *y, Hold::RELEASED, state);
    return;
  }
  Hold hold = Hold::FIRST;
  for (;;) {
    MouseState m = {};
    mouse_get_status(m);
    if ((m.buttons & 1) == 0) {
      MouseState r = {};
      mouse_get_release(0, r);  // where it was let go, even if the pointer moved on since
      *x = r.count != 0 ? r.x : m.x;
      *y = r.count != 0 ? r.y : m.y;
      track(d, id, *x, *y, Hold::RELEASED, state);
      return;
    }
    track(d, id, m.x, m.y, hold, state);
    hold = Hold::HELD;
    if (idle_hook != nullptr) idle_hook();
  }
}

DialogEvent dialog_handle_event(Dialog& d) {
  if (d.controls == nullptr || d.open == 0) return none();
  const DialogEvent ev = event_from_mouse != 0 ? handle_press(d) : handle_key(d, event_key);
  place_dialog_cursor(d);
  return ev;
}

namespace {

// Waits for one event and acts on it, as event_wait() waits, with the wheel beside the keys and
// the presses: the wheel is read right after the event check has asked about the buttons, and
// as often. With `leave_resize`, a resize at the head of the keyboard buffer is not taken: it
// comes back as DIALOG_RESIZED and stays waiting for the program's own loop.
DialogEvent wait_and_handle(Dialog& d, bool leave_resize) {
  for (;;) {
    if (idle_hook != nullptr) idle_hook();
    const std::int32_t polled = mouse_poll_time;
    const std::int16_t got = leave_resize ? event_check_until_resize() : event_check();
    if (got == EVENT_RESIZE_WAITING) return {DIALOG_RESIZED, -1};
    if (got != 0) return dialog_handle_event(d);
    if (d.wheel != 0 && mouse_present != 0 && mouse_poll_time != polled) {
      const std::int16_t turns = mouse_get_wheel();
      if (turns != 0) {
        const DialogEvent ev = handle_wheel(d, turns);
        place_dialog_cursor(d);
        return ev;
      }
    }
    if (idle_hook == nullptr) release_time();
  }
}

}  // namespace

DialogEvent dialog_step(Dialog& d) {
  if (d.controls == nullptr) return none();
  if (d.open == 0) dialog_open(d);
  if (d.open == 0) return none();
  return wait_and_handle(d, false);
}

DialogEvent dialog_step_until_resize(Dialog& d) {
  if (d.controls == nullptr) return none();
  if (d.open == 0) dialog_open(d);
  if (d.open == 0) return none();
  return wait_and_handle(d, true);
}

std::int16_t dialog_run(Dialog& d) {
  if (d.controls == nullptr) return DIALOG_CANCEL;
  dialog_open(d);
  if (d.open == 0) return DIALOG_CANCEL;
  d.resized = 0;
  std::int16_t result = DIALOG_CANCEL;
  for (;;) {
    // A resize ends the run as Esc without a cancel button does, and stays waiting in the
    // keyboard buffer: the program's next event_wait() or key_read() takes it.
    const DialogEvent ev = wait_and_handle(d, true);
    if (ev.kind == DIALOG_PRESSED) {
      result = ev.control;
      break;
    }
    if (ev.kind == DIALOG_CANCELLED) break;
    if (ev.kind == DIALOG_RESIZED) {
      d.resized = 1;
      break;
    }
  }
  dialog_close(d);
  return result;
}

}  // namespace panelite
