// Drawing a dialog's controls through window output, and the hardware cursor of the focused
// one. Every cell goes into the dialog window's buffer and onto the screen where no window
// above covers it, so a covered dialog is drawn as any covered window is.
#include <algorithm>

#include "controls/dialog_internal.h"
#include "input/input.h"
#include "video/video.h"

namespace panelite {

namespace {

// Writes `cells` (no NUL inside) from interior (x, y) in `attr`, never moving the cursor.
void put_cells(Dialog& d, int x, int y, std::string cells, std::uint8_t attr) {
  if (cells.empty() || y < 0 || y >= window_interior_height(d.window)) return;
  if (x < 0) {
    if (static_cast<int>(cells.size()) <= -x) return;
    cells.erase(0, static_cast<std::size_t>(-x));
    x = 0;
  }
  if (x >= window_interior_width(d.window)) return;
  const std::int16_t saved = d.window.attr;
  d.window.attr = attr;
  window_put_string_clipped(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                            cells.c_str(), d.window);
  d.window.attr = saved;
}

// `text` cut or padded with blanks to `width` cells; a NUL (which would end the write) shows
// as a blank, as an unwritten cell does.
std::string fitted(const std::string& text, int width) {
  std::string s = text.substr(0, static_cast<std::size_t>(std::max(width, 0)));
  std::replace(s.begin(), s.end(), '\0', ' ');
  s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return s;
}

void park_cursor() { cursor_set_position(0, screen_cols); }

// Whether interior cell (x, y) of the dialog shows on the screen: inside the interior and not
// under a window above.
bool cell_visible(const Dialog& d, int x, int y) {
  const Window& w = d.window;
  if (x < 0 || y < 0 || x >= window_interior_width(w) || y >= window_interior_height(w)) {
    return false;
  }
  if ((w.flags & WF_COVERED) == 0 || w.cover_map == nullptr) return true;
  const int b = window_border_offset(w);
  return w.cover_map[(y + b) * w.width + (x + b)] == 0;
}

}  // namespace

void draw_run(Dialog& d, int x, int y, int width, const std::string& text, std::uint8_t attr) {
  if (width <= 0) return;
  put_cells(d, x, y, fitted(text, width), attr);
}

void draw_hot_run(Dialog& d, int x, int y, int width, const std::string& text, std::int16_t hot,
                  std::uint8_t attr, std::uint8_t hot_attr) {
  if (width <= 0) return;
  const std::string s = fitted(text, width);
  if (hot < 0 || hot >= width || hot >= static_cast<int>(text.size())) {
    put_cells(d, x, y, s, attr);
    return;
  }
  const auto h = static_cast<std::size_t>(hot);
  put_cells(d, x, y, s.substr(0, h), attr);
  put_cells(d, x + hot, y, s.substr(h, 1), hot_attr);
  put_cells(d, x + hot + 1, y, s.substr(h + 1), attr);
}

void draw_control(Dialog& d, std::int16_t id) {
  if (d.open == 0) return;
  const Control* c = control_of(id, d);
  if (c == nullptr) return;
  mouse_hide();
  switch (c->kind) {
    case CONTROL_STATIC_TEXT: draw_static_text(d, *c); break;
    case CONTROL_LABEL: draw_label(d, *c); break;
    case CONTROL_BUTTON: draw_button(d, id, *c); break;
    case CONTROL_CHECK_BOX: draw_check_box(d, id, *c); break;
    case CONTROL_RADIO: draw_radio(d, id, *c); break;
    case CONTROL_INPUT_LINE: draw_input_line(d, id, *c); break;
    case CONTROL_MASKED_FIELD: draw_masked_field(d, id, *c); break;
    case CONTROL_LIST_BOX: draw_list_box(d, id, *c); break;
    case CONTROL_SCROLL_BAR: draw_scroll_bar(d, id, *c); break;
    case CONTROL_COMBO_BOX: draw_combo_box(d, id, *c); break;
    case CONTROL_PROGRESS_BAR: draw_progress_bar(d, *c); break;
    default: break;
  }
  mouse_show();
}

void draw_focus_change(Dialog& d, std::int16_t from, std::int16_t to) {
  if (d.open == 0) return;
  const auto is_button = [&](std::int16_t id) {
    return dialog_control_kind(id, d) == CONTROL_BUTTON;
  };
  // Which button Enter presses (and so which shows as default) changes when the focus comes
  // to a button or leaves one.
  const bool buttons = (from < 0 && to < 0) || is_button(from) || is_button(to);
  for (std::int16_t id = 0; id < dialog_control_count(d); ++id) {
    const Control& c = d.controls->list[static_cast<std::size_t>(id)];
    const bool named = c.kind == CONTROL_LABEL && (c.target == from || c.target == to);
    if (id == from || id == to || named || (buttons && c.kind == CONTROL_BUTTON)) {
      draw_control(d, id);
    }
  }
}

std::int16_t enter_button(const Dialog& d) {
  const Control* focused = control_of(d.focus, d);
  if (focused != nullptr && focused->kind == CONTROL_BUTTON && control_focusable(*focused)) {
    return d.focus;
  }
  for (std::int16_t id = 0; id < dialog_control_count(d); ++id) {
    const Control& c = d.controls->list[static_cast<std::size_t>(id)];
    if (c.kind == CONTROL_BUTTON && (c.role & BUTTON_DEFAULT) != 0 && control_focusable(c)) {
      return id;
    }
  }
  return -1;
}

void place_dialog_cursor(Dialog& d) {
  if (d.open == 0) return;
  const Control* c = control_of(d.focus, d);
  int x = 0, y = 0;
  bool insert = false;
  if (c != nullptr && c->kind == CONTROL_INPUT_LINE) {
    x = c->x + c->cursor - c->scroll;
    y = c->y;
    insert = d.insert != 0;
  } else if (c != nullptr && c->kind == CONTROL_MASKED_FIELD && c->len > 0) {
    x = c->x + c->pos;
    y = c->y;
    insert = c->field_insert;
  } else {
    park_cursor();
    return;
  }
  if (!cell_visible(d, x, y)) {
    park_cursor();
    return;
  }
  const int b = window_border_offset(d.window);
  cursor_set_shape(insert ? CURSOR_INSERT : CURSOR_NORMAL);
  cursor_set_position(static_cast<std::int16_t>(d.window.rect.x1 + b + x),
                      static_cast<std::int16_t>(d.window.rect.y1 + b + y));
}

}  // namespace panelite
