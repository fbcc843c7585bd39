// The dialog record: its window and its controls' storage, opening and closing, and the
// questions any control answers (kind, text, place).
#include <algorithm>
#include <new>

#include "controls/dialog_internal.h"
#include "input/input.h"
#include "video/video.h"

namespace panelite {

namespace {

constexpr std::int16_t DIALOG_BORDER = 2;  // double lines

// The outer max wins, so a dialog as large as the screen or larger starts at 0 and its top left
// stays visible. With 80 columns and a width of 40, a wish of 60 becomes 40 and a wish of -5
// becomes 0.
std::int16_t clamp_corner(int v, int size, int screen) {
  return static_cast<std::int16_t>(std::max(0, std::min(v, screen - size)));
}

// The window at the dialog's place, with its colours and title; false when it has no buffers.
bool make_window(Dialog& d) {
  DialogControls& s = *d.controls;
  // The corners are inclusive: a width of 40 at column 20 ends at column 59.
  const int x2 = s.x1 + s.width - 1;
  const int y2 = s.y1 + s.height - 1;
  if (window_create(s.x1, s.y1, static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2),
                    DIALOG_BORDER, 1, d.window) != 0) {
    return false;
  }
  d.window.attr = d.colors.normal;
  d.window.border_attr = d.colors.frame;
  // The window only points at the characters held in DialogControls, so that string must stay
  // alive and unchanged while the window may draw its title.
  d.window.title = s.title.empty() ? nullptr : s.title.c_str();
  // The last cell of the interior is written like any other: no run may scroll the dialog.
  d.window.flags &= static_cast<std::uint16_t>(~(WF_SCROLL | WF_WRAP));
  return true;
}

// Frees the buffers of a window that is not shown: a pop-up's destruction would put back a
// screen it never saved.
void free_window(Dialog& d) {
  // A null text_buf means there is nothing to free, as after a close, when window_remove() has
  // freed the buffers already.
  if (d.window.text_buf == nullptr) return;
  d.window.flags &= static_cast<std::uint16_t>(~WF_POPUP);
  window_destroy(d.window);
}

// The hardware cursor's shape now (int 10h function 03h answers it in CX).
std::uint16_t cursor_shape_now() {
  Regs r{};
  r.ax = 0x0300;
  int86(0x10, r, r);
  return r.cx;
}

// The counterpart of cursor_shape_now(): int 10h function 01h takes the shape in CX, in the same
// form function 03h returns it.
void set_cursor_shape(std::uint16_t shape) {
  Regs r{};
  r.ax = 0x0100;
  r.cx = shape;
  int86(0x10, r, r);
}

// The kinds left out only show something; the user has nothing to operate in them.
bool focusable_kind(std::int16_t kind) {
  return kind != CONTROL_NONE && kind != CONTROL_STATIC_TEXT && kind != CONTROL_LABEL &&
         kind != CONTROL_PROGRESS_BAR;
}

}  // namespace

// ---- Lookup ----

Control* control_of(std::int16_t id, Dialog& d) {
  // An id is an index into the list. The pointer returned goes into the vector's storage, so it
  // must not be kept across a control_add(), which may move the controls.
  if (d.controls == nullptr || id < 0 || id >= static_cast<int>(d.controls->list.size())) {
    return nullptr;
  }
  return &d.controls->list[static_cast<std::size_t>(id)];
}

// The cast only shares the lookup, which changes nothing; the result is const again for the
// caller.
const Control* control_of(std::int16_t id, const Dialog& d) {
  return control_of(id, const_cast<Dialog&>(d));
}

Control* control_of_kind(std::int16_t id, std::int16_t kind, Dialog& d) {
  Control* c = control_of(id, d);
  return c != nullptr && c->kind == kind ? c : nullptr;
}

const Control* control_of_kind(std::int16_t id, std::int16_t kind, const Dialog& d) {
  return control_of_kind(id, kind, const_cast<Dialog&>(d));
}

// The new control goes at the end, so its id is the list's size before the call and earlier ids
// keep their meaning. Without a dialog, or with a full list, c is left untouched and -1 comes
// back.
std::int16_t control_add(Control&& c, Dialog& d) {
  if (d.controls == nullptr || d.controls->list.size() >= DIALOG_MAX_CONTROLS) return -1;
  // No screen is wider or taller than 255 cells: a control is never larger than one.
  c.width = std::clamp<std::int16_t>(c.width, 1, CONTROL_MAX_CELLS);
  c.height = std::clamp<std::int16_t>(c.height, 1, CONTROL_MAX_CELLS);
  d.controls->list.push_back(std::move(c));
  const auto id = static_cast<std::int16_t>(d.controls->list.size() - 1);
  if (d.open != 0) {
    // An open dialog without a focus gives it to the first control that can take it, before that
    // control is drawn. A closed dialog leaves the choice to dialog_open().
    if (d.focus < 0 && control_focusable(d.controls->list.back())) d.focus = id;
    draw_control(d, id);
    place_dialog_cursor(d);
  }
  return id;
}

bool control_focusable(const Control& c) {
  return focusable_kind(c.kind) && (c.flags & CONTROL_DISABLED) == 0;
}

// A list box counts because typed letters feed its type-ahead prefix.
bool control_takes_text(const Control& c) {
  return c.kind == CONTROL_INPUT_LINE || c.kind == CONTROL_MASKED_FIELD ||
         c.kind == CONTROL_LIST_BOX;
}

// ---- Dialogs ----

std::int16_t dialog_create(std::int16_t width, std::int16_t height, const char* title, Dialog& d) {
  // A record whose window is still shown leaves the stack first; window_remove() reads nothing
  // of a record that is not in the stack, so a record never initialised is safe here.
  window_remove(d.window);
  d = Dialog{};
  // Zero is the id of the first control, so "none" has to be set explicitly after the record is
  // reset.
  d.focus = -1;
  d.held = -1;
  d.insert = 1;
  d.colors = dialog_colors_for_mode();
  d.controls = new (std::nothrow) DialogControls;
  if (d.controls == nullptr) return -1;
  DialogControls& s = *d.controls;
  s.title = title == nullptr ? "" : title;
  // Three cells leave one interior cell between the borders. The inner max keeps the upper bound
  // from falling below the lower one, which std::clamp does not allow.
  s.width = static_cast<std::int16_t>(std::clamp<int>(width, 3, std::max<int>(screen_cols, 3)));
  s.height = static_cast<std::int16_t>(std::clamp<int>(height, 3, std::max<int>(screen_rows, 3)));
  // Centres the dialog: 40 x 12 on an 80 x 25 screen lands at column 20, row 6, the odd row being
  // left below it.
  s.x1 = clamp_corner((screen_cols - s.width) / 2, s.width, screen_cols);
  s.y1 = clamp_corner((screen_rows - s.height) / 2, s.height, screen_rows);
  if (!make_window(d)) {
    // A null controls pointer is how the other operations recognise that there is no dialog, so a
    // failed creation must not leave the storage behind.
    delete d.controls;
    d.controls = nullptr;
    return -1;
  }
  return 0;
}

void dialog_place(std::int16_t x, std::int16_t y, Dialog& d) {
  // An open dialog is not moved. A closed one gets a new window, since the corners are given to
  // window_create(); its controls need no change because their positions are relative to the
  // interior.
  if (d.controls == nullptr || d.open != 0) return;
  DialogControls& s = *d.controls;
  s.x1 = clamp_corner(x, s.width, screen_cols);
  s.y1 = clamp_corner(y, s.height, screen_rows);
  free_window(d);
  make_window(d);
}

void dialog_destroy(Dialog& d) {
  if (d.controls == nullptr) return;
  // Closing comes first, while the window still has what it needs to put the screen back.
  // free_window() then serves the dialog that was created but not open, and the title pointer is
  // cleared before the string it points at is deleted.
  dialog_close(d);
  free_window(d);
  d.window.title = nullptr;
  delete d.controls;
  d.controls = nullptr;
}

void dialog_open(Dialog& d) {
  if (d.controls == nullptr) return;
  if (d.open != 0) {
    dialog_redraw(d);
    return;
  }
  // Closing frees the buffers but keeps the controls, so a dialog opened again needs a new window,
  // made from the stored place and size.
  if (d.window.text_buf == nullptr && !make_window(d)) return;
  // Position and shape are read before the window is shown and the cursor is placed, because
  // dialog_close() restores exactly these values.
  cursor_get_position(&d.saved_cursor_x, &d.saved_cursor_y);
  d.saved_cursor_shape = cursor_shape_now();
  d.window.attr = d.colors.normal;
  d.window.border_attr = d.colors.frame;
  mouse_hide();
  window_show(d.window);
  mouse_show();
  d.open = 1;
  d.held = -1;
  d.resized = 0;
  d.wheel = mouse_wheel_enable();
  // A focus set before opening, or left from the last time, is kept if its control can still take
  // it; otherwise the first focusable control in id order gets it, or none. This is settled before
  // the controls are drawn.
  const Control* focused = control_of(d.focus, d);
  if (focused == nullptr || !control_focusable(*focused)) {
    d.focus = -1;
    for (std::int16_t id = 0; id < dialog_control_count(d); ++id) {
      if (control_focusable(d.controls->list[static_cast<std::size_t>(id)])) {
        d.focus = id;
        break;
      }
    }
  }
  for (std::int16_t id = 0; id < dialog_control_count(d); ++id) draw_control(d, id);
  place_dialog_cursor(d);
}

void dialog_close(Dialog& d) {
  if (d.controls == nullptr || d.open == 0) return;
  mouse_hide();
  window_remove(d.window);  // puts back the screen it saved and frees the buffers
  mouse_show();
  d.open = 0;
  d.held = -1;
  cursor_set_position(d.saved_cursor_x, d.saved_cursor_y);
  set_cursor_shape(d.saved_cursor_shape);
}

void dialog_redraw(Dialog& d) {
  if (d.controls == nullptr || d.open == 0) return;
  d.window.attr = d.colors.normal;
  d.window.border_attr = d.colors.frame;
  mouse_hide();
  window_clear(d.window);
  window_draw_border(d.window);
  mouse_show();
  for (std::int16_t id = 0; id < dialog_control_count(d); ++id) draw_control(d, id);
  place_dialog_cursor(d);
}

// ---- Controls in general ----

void dialog_focus(std::int16_t id, Dialog& d) {
  Control* c = control_of(id, d);
  // Setting the focus where it already is does nothing, so the edit in a masked field is not
  // started afresh.
  if (c == nullptr || !control_focusable(*c) || id == d.focus) return;
  const std::int16_t from = d.focus;
  d.focus = id;
  if (c->kind == CONTROL_MASKED_FIELD) masked_field_focused(*c);
  if (d.open != 0) {
    draw_focus_change(d, from, id);
    place_dialog_cursor(d);
  }
}

void dialog_enable(std::int16_t id, std::int16_t enabled, Dialog& d) {
  Control* c = control_of(id, d);
  if (c == nullptr) return;
  const bool was = (c->flags & CONTROL_DISABLED) == 0;
  // Only a real change goes further, so repeated calls cause no drawing and no move of the focus.
  if (was == (enabled != 0)) return;
  if (enabled != 0) {
    c->flags &= static_cast<std::uint16_t>(~CONTROL_DISABLED);
  } else {
    c->flags |= CONTROL_DISABLED;
  }
  if (enabled == 0 && d.focus == id) {
    // The focus goes on to the next control that takes it, or nowhere.
    d.focus = -1;
    const std::int16_t n = dialog_control_count(d);
    // The search runs upwards from id and wraps round: with 4 controls and id 2 it tries 3, 0 and
    // 1. It stops before reaching id itself, and with no candidate the focus stays -1.
    for (std::int16_t k = 1; k < n; ++k) {
      const auto next = static_cast<std::int16_t>((id + k) % n);
      if (control_focusable(d.controls->list[static_cast<std::size_t>(next)])) {
        d.focus = next;
        break;
      }
    }
    if (d.open != 0) draw_focus_change(d, id, d.focus);
  } else if (enabled != 0 && d.focus < 0 && control_focusable(*c)) {
    // With no focus anywhere, the control just enabled takes it, so the keyboard has a target
    // again.
    d.focus = id;
  }
  if (d.open != 0) {
    draw_control(d, id);
    // A label shows its control's state.
    for (std::int16_t k = 0; k < dialog_control_count(d); ++k) {
      const Control& other = d.controls->list[static_cast<std::size_t>(k)];
      if (other.kind == CONTROL_LABEL && other.target == id) draw_control(d, k);
    }
    // The default button's look depends on which buttons are enabled.
    if (c->kind == CONTROL_BUTTON) draw_focus_change(d, -1, -1);
    place_dialog_cursor(d);
  }
}

std::int16_t dialog_enabled(std::int16_t id, const Dialog& d) {
  const Control* c = control_of(id, d);
  return c != nullptr && (c->flags & CONTROL_DISABLED) == 0 ? 1 : 0;
}

std::int16_t dialog_control_count(const Dialog& d) {
  return d.controls == nullptr ? 0 : static_cast<std::int16_t>(d.controls->list.size());
}

std::int16_t dialog_control_kind(std::int16_t id, const Dialog& d) {
  const Control* c = control_of(id, d);
  return c == nullptr ? static_cast<std::int16_t>(CONTROL_NONE) : c->kind;
}

// Radio items come back as one string, so "Yes" and "No" give "Yes|No". The kinds not listed give
// an empty string, including an input line, although its value is kept in text.
std::string dialog_control_text(std::int16_t id, const Dialog& d) {
  const Control* c = control_of(id, d);
  if (c == nullptr) return "";
  switch (c->kind) {
    case CONTROL_STATIC_TEXT:
    case CONTROL_LABEL:
    case CONTROL_BUTTON:
    case CONTROL_CHECK_BOX: return c->text;
    case CONTROL_RADIO: {
      std::string joined;
      for (std::size_t i = 0; i < c->items.size(); ++i) {
        if (i > 0) joined += '|';
        joined += c->items[i];
      }
      return joined;
    }
    default: return "";
  }
}

std::uint8_t dialog_control_hot_key(std::int16_t id, const Dialog& d) {
  const Control* c = control_of(id, d);
  if (c == nullptr) return 0;
  if (c->kind == CONTROL_RADIO) {
    // A group reports only the first hot key found among its items. The loop indexes item_hot by
    // item, so that vector must have an entry for each item.
    for (std::size_t i = 0; i < c->items.size(); ++i) {
      const int h = c->item_hot[i];
      if (h >= 0) return static_cast<std::uint8_t>(c->items[i][static_cast<std::size_t>(h)]);
    }
    return 0;
  }
  if (c->hot < 0 || c->hot >= static_cast<int>(c->text.size())) return 0;
  return static_cast<std::uint8_t>(c->text[static_cast<std::size_t>(c->hot)]);
}

Rect dialog_control_rect(std::int16_t id, const Dialog& d) {
  const Control* c = control_of(id, d);
  if (c == nullptr) return Rect{-1, -1, -1, -1};
  const DialogControls& s = *d.controls;
  // Interior cell 0 lies just inside the border, hence the 1. A button at interior column 2, 10
  // wide, in a dialog at column 20 spans columns 23 to 33, the last being its shadow. The values
  // go out as left, right, top, bottom, all inclusive.
  const int x = s.x1 + 1 + c->x;
  const int y = s.y1 + 1 + c->y;
  const int extra = c->kind == CONTROL_BUTTON ? 1 : 0;  // the shadow
  return Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(x + c->width - 1 + extra),
              static_cast<std::int16_t>(y), static_cast<std::int16_t>(y + c->height - 1 + extra)};
}

std::int16_t dialog_control_at(std::int16_t x, std::int16_t y, const Dialog& d) {
  if (d.controls == nullptr) return -1;
  const DialogControls& s = *d.controls;
  // Cells on the border or outside belong to no control.
  if (x <= s.x1 || y <= s.y1 || x >= s.x1 + s.width - 1 || y >= s.y1 + s.height - 1) return -1;
  for (std::int16_t id = 0; id < dialog_control_count(d); ++id) {
    const Control& c = s.list[static_cast<std::size_t>(id)];
    const int cx = s.x1 + 1 + c.x;
    const int cy = s.y1 + 1 + c.y;
    // The lowest id wins where controls overlap, and disabled controls are found too. A button's
    // shadow does not count here, unlike in dialog_control_rect().
    if (x >= cx && x < cx + c.width && y >= cy && y < cy + c.height) return id;
  }
  return -1;
}

// Undoes the offset used above: with the dialog at column 20, screen column 23 is interior column
// 2. The border gives -1. The dialog must exist, since controls is read without a check.
int interior_x(const Dialog& d, int screen_x) { return screen_x - d.controls->x1 - 1; }

int interior_y(const Dialog& d, int screen_y) { return screen_y - d.controls->y1 - 1; }

}  // namespace panelite
