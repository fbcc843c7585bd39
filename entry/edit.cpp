// The field editor: one call is one edit of one field, from its first draw to the key or press
// that ends it.
#include <cstring>

#include "entry/entry.h"
#include "input/events_internal.h"
#include "input/input.h"
#include "video/video.h"

namespace panelite {

namespace {

constexpr std::int16_t GO_ON = 0;  // no result yet: never an ending key

// The state of one edit. The template and the mask are held cut (and the mask padded with
// blanks, fixed positions) to the field's length len, so every index below len is valid in all
// three strings, and work[len] is always the terminator: the text never outgrows the field.
struct Edit {
  char tmpl[ENTRY_MAX_TEMPLATE + 1];
  char mask[ENTRY_MAX_TEMPLATE + 1];
  char work[ENTRY_MAX_TEMPLATE + 1];
  std::int16_t len;
  std::int16_t pos;  // 0 to len; len is just past the last position
  std::int16_t end;  // the extent of the entered text, 0 to len
  bool insert;
  bool strip;
};

bool fixed(const Edit& e, std::int16_t p) { return e.mask[p] == ' '; }

// Never passes the last position, so the cursor rests on a fixed position only when it is the
// last one.
std::int16_t skip_forward(const Edit& e, std::int16_t p) {
  while (p + 1 < e.len && fixed(e, p)) ++p;
  return p;
}

void set_insert(Edit& e, bool on) {
  e.insert = on;
  cursor_set_shape(on ? CURSOR_INSERT : CURSOR_NORMAL);
}

void setup(Edit& e, const char* value, std::size_t value_size, const char* tmpl, const char* mask,
           std::int16_t strip) {
  std::memset(&e, 0, sizeof e);
  if (tmpl == nullptr) tmpl = "";
  if (mask == nullptr) mask = "";
  const std::size_t len = strnlen(tmpl, ENTRY_MAX_TEMPLATE);
  const std::size_t mask_len = strnlen(mask, len);
  std::memcpy(e.tmpl, tmpl, len);
  std::memcpy(e.mask, mask, mask_len);
  std::memset(e.mask + mask_len, ' ', len - mask_len);
  std::memcpy(e.work, e.tmpl, len);
  e.len = static_cast<std::int16_t>(len);
  // Only the part of the value that fits the field, and of the buffer the caller names.
  const std::size_t n = value == nullptr ? 0 : strnlen(value, value_size < len ? value_size : len);
  if (n > 0) std::memcpy(e.work, value, n);
  e.end = static_cast<std::int16_t>(n);
  e.pos = skip_forward(e, 0);
  e.strip = strip != 0;
}

// Left, and the first half of Backspace. Returns whether the cursor moved.
bool move_left(Edit& e) {
  if (e.pos <= 0) return false;
  set_insert(e, false);
  --e.pos;
  while (e.pos > 0 && fixed(e, e.pos)) --e.pos;
  if (e.pos == 0) e.pos = skip_forward(e, 0);
  return true;
}

void move_right(Edit& e) {
  if (e.pos + 1 >= e.len) return;
  set_insert(e, false);
  e.pos = skip_forward(e, static_cast<std::int16_t>(e.pos + 1));
}

void delete_at_cursor(Edit& e) {
  if (e.pos >= e.end) return;
  set_insert(e, false);
  entry_close_gap(e.work, e.tmpl, e.mask, e.pos);
  --e.end;
  while (e.end > 0 && fixed(e, e.end)) --e.end;
  if (e.end == 0) e.end = skip_forward(e, 0);
  if (e.tmpl[e.end] == ' ') e.work[e.end] = ' ';
  if (e.pos > e.end) e.pos = e.end;
}

void clear_field(Edit& e) {
  std::memcpy(e.work, e.tmpl, static_cast<std::size_t>(e.len) + 1);
  e.pos = skip_forward(e, 0);
}

// A character the mask rejects, or any character past the last position, is ignored.
void type_char(Edit& e, char c) {
  if (e.pos >= e.len || !entry_mask_accepts(&c, e.mask[e.pos])) return;
  if (e.insert) {
    entry_open_gap(e.work, e.tmpl, e.mask, e.pos);
    if (e.end < e.len) ++e.end;
  }
  e.work[e.pos++] = c;
  // Over the fixed positions that follow, writing their template characters as it passes.
  while (e.pos + 1 < e.len && fixed(e, e.pos)) {
    e.work[e.pos] = e.tmpl[e.pos];
    ++e.pos;
  }
}

std::int16_t finish_with(Edit& e, std::int16_t key) {
  if (e.strip) entry_strip_fill(e.work, e.tmpl);
  return key;
}

std::int16_t handle_key(Edit& e, std::int16_t key) {
  switch (key) {
    case KEY_TAB:
    case KEY_ENTER:
    case KEY_ESC:
    case KEY_UP:
    case KEY_PGUP:
    case KEY_DOWN:
    case KEY_PGDN: return finish_with(e, key);
    case KEY_HOME: e.pos = skip_forward(e, 0); break;
    case KEY_END: e.pos = e.end; break;
    case KEY_LEFT: move_left(e); break;
    case KEY_BACKSPACE:
      if (move_left(e)) e.work[e.pos] = e.tmpl[e.pos];
      break;
    case KEY_RIGHT: move_right(e); break;
    case KEY_INS: set_insert(e, true); break;
    case KEY_DEL: delete_at_cursor(e); break;
    case KEY_CTRL_Y: clear_field(e); break;
    default:
      if (key >= 0 && key < 256) type_char(e, static_cast<char>(key));
      break;  // other extended keys are ignored
  }
  return GO_ON;
}

// A press on the field moves the cursor there (not beyond the end mark); anywhere else it ends
// the edit with -1.
std::int16_t handle_press(Edit& e, std::int16_t x0, std::int16_t y0, const Window& w) {
  const int b = window_border_offset(w);
  const int row = w.rect.y1 + b + y0;
  const int c0 = w.rect.x1 + b + x0;
  if (event_mouse_y != row || event_mouse_x < c0 || event_mouse_x > c0 + e.len - 1) return -1;
  const int i = event_mouse_x - c0;
  if (i <= e.end) e.pos = skip_forward(e, static_cast<std::int16_t>(i));
  return GO_ON;
}

void copy_back(const Edit& e, char* value, std::size_t value_size) {
  if (value == nullptr || value_size == 0) return;
  std::size_t n = strnlen(e.work, static_cast<std::size_t>(e.len));
  if (n > value_size - 1) n = value_size - 1;
  std::memcpy(value, e.work, n);
  value[n] = '\0';
}

}  // namespace

std::int16_t window_get_string(char* value, std::size_t value_size, const char* tmpl,
                               const char* mask, std::int16_t field_attr, std::int16_t strip,
                               Window& w) {
  Edit e;
  setup(e, value, value_size, tmpl, mask, strip);
  const std::int16_t x0 = w.cur_x;
  const std::int16_t y0 = w.cur_y;
  set_insert(e, false);
  entry_active = 1;

  std::int16_t result = GO_ON;
  while (result == GO_ON) {
    if (e.pos > e.end) e.end = e.pos;
    entry_draw_field(x0, y0, field_attr, e.work, e.tmpl, w);
    w.cur_x = static_cast<std::int16_t>(x0 + e.pos);
    w.cur_y = y0;
    window_place_cursor(w);
    if (event_wait_until_resize() == EVENT_RESIZE_WAITING) {
      result = KEY_ESC;  // the program lays its screen out again: the edit ends as Esc ends it
    } else {
      result = event_from_mouse ? handle_press(e, x0, y0, w) : handle_key(e, event_key);
    }
  }

  cursor_hide();
  entry_active = 0;
  if (result != KEY_ESC && result != -1) copy_back(e, value, value_size);
  return result;
}

std::int16_t window_get_string(char* value, const char* tmpl, const char* mask,
                               std::int16_t field_attr, std::int16_t strip, Window& w) {
  // The caller vouches for len + 1 bytes; the copy back never writes more than that.
  const std::size_t len = tmpl == nullptr ? 0 : strnlen(tmpl, ENTRY_MAX_TEMPLATE);
  return window_get_string(value, len + 1, tmpl, mask, field_attr, strip, w);
}

}  // namespace panelite
