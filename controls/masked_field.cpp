// The masked field as a control: window_get_string()'s edit taken one key at a time, with the
// same rules for every key it keeps (see entry/entry.h), drawn by entry_draw_field(). The keys
// that end that edit are the dialog's.
#include <algorithm>
#include <cstring>

#include "controls/dialog_internal.h"
#include "input/input.h"
#include "video/video.h"

namespace panelite {

namespace {

// Keeps a text of fixed length that is edited through a template and a mask, where a blank in the
// mask marks a position that belongs to the template. Loading fills the work text from the
// template and lays the value over its start; keys and presses then move the cursor (pos) and the
// end of the text (end) over it. A handled key redraws the control, while a key handed back leaves
// it untouched.
bool fixed(const Control& c, int p) { return c.mask[p] == ' '; }

// Never passes the last position, so the cursor rests on a fixed position only when it is the
// last one.
std::int16_t skip_forward(const Control& c, int p) {
  while (p + 1 < c.len && fixed(c, p)) ++p;
  return static_cast<std::int16_t>(p);
}

// As the edit does, every move turns inserting off.
bool move_left(Control& c) {
  if (c.pos <= 0) return false;
  c.field_insert = false;
  --c.pos;
  while (c.pos > 0 && fixed(c, c.pos)) --c.pos;
  // A template that starts with fixed positions, such as the bracket of a phone number, would
  // leave the cursor on one, so it goes forward again.
  if (c.pos == 0) c.pos = skip_forward(c, 0);
  return true;
}

void move_right(Control& c) {
  if (c.pos + 1 >= c.len) return;
  c.field_insert = false;
  c.pos = skip_forward(c, c.pos + 1);
}

bool delete_at_cursor(Control& c) {
  if (c.pos >= c.end) return false;
  c.field_insert = false;
  entry_close_gap(c.work, c.tmpl, c.mask, c.pos);
  // The end moves back by one and then over fixed positions: with 12/34/ in a date it goes from 6
  // to 5, a slash, and on to 4.
  --c.end;
  while (c.end > 0 && fixed(c, c.end)) --c.end;
  if (c.end == 0) c.end = skip_forward(c, 0);
  if (c.tmpl[c.end] == ' ') c.work[c.end] = ' ';
  if (c.pos > c.end) c.pos = c.end;
  return true;
}

bool type_char(Control& c, char ch) {
  // Once the last position is typed pos equals len, so that test must come before the mask is
  // read. The character goes by address, and what the call leaves in it is stored.
  if (c.pos >= c.len || !entry_mask_accepts(&ch, c.mask[c.pos])) return false;
  if (c.field_insert) {
    entry_open_gap(c.work, c.tmpl, c.mask, c.pos);
    if (c.end < c.len) ++c.end;
  }
  c.work[c.pos++] = ch;
  // Steps over fixed positions and puts the template's characters back in them: in a date, 2 typed
  // at position 1 leaves the cursor at 3, past the slash.
  while (c.pos + 1 < c.len && fixed(c, c.pos)) {
    c.work[c.pos] = c.tmpl[c.pos];
    ++c.pos;
  }
  return true;
}

}  // namespace

// Clears the buffers before it copies from the arguments, so none of them may point into the
// control itself. The value is cut to the template's length but not checked against the mask.
void masked_field_load(Control& c, const char* tmpl, const char* mask, const char* value) {
  if (tmpl == nullptr) tmpl = "";
  if (mask == nullptr) mask = "";
  const std::size_t len = strnlen(tmpl, ENTRY_MAX_TEMPLATE);
  const std::size_t mask_len = strnlen(mask, len);
  std::memset(c.tmpl, 0, sizeof c.tmpl);
  std::memset(c.mask, 0, sizeof c.mask);
  std::memset(c.work, 0, sizeof c.work);
  std::memcpy(c.tmpl, tmpl, len);
  std::memcpy(c.mask, mask, mask_len);
  // A mask shorter than the template makes the remaining positions fixed.
  std::memset(c.mask + mask_len, ' ', len - mask_len);
  std::memcpy(c.work, c.tmpl, len);
  c.len = static_cast<std::int16_t>(len);
  const std::size_t n = value == nullptr ? 0 : strnlen(value, len);
  if (n > 0) std::memcpy(c.work, value, n);
  c.end = static_cast<std::int16_t>(n);
  c.pos = skip_forward(c, 0);
  c.field_insert = false;
}

void masked_field_focused(Control& c) {
  c.pos = skip_forward(c, 0);
  c.field_insert = false;
}

void draw_masked_field(Dialog& d, std::int16_t id, const Control& c) {
  std::uint8_t attr = d.focus == id ? d.colors.input_focused : d.colors.input;
  if ((c.flags & CONTROL_DISABLED) != 0) attr = d.colors.disabled;
  d.window.attr = d.colors.normal;  // the template's blanks are drawn in it
  entry_draw_field(c.x, c.y, attr, c.work, c.tmpl, d.window);
}

std::int16_t masked_field_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key) {
  bool changed = false;
  switch (key) {
    case KEY_TAB:
    case KEY_ENTER:
    case KEY_ESC:
    case KEY_UP:
    case KEY_PGUP:
    case KEY_DOWN:
    case KEY_PGDN: return KEY_NOT_TAKEN;
    case KEY_HOME: c.pos = skip_forward(c, 0); break;
    case KEY_END: c.pos = c.end; break;
    case KEY_LEFT: move_left(c); break;
    case KEY_BACKSPACE:
      if (move_left(c)) {
        // Compared before the template's character goes back. Backspace blanks the position
        // without closing the gap, unlike Del.
        changed = c.work[c.pos] != c.tmpl[c.pos];
        c.work[c.pos] = c.tmpl[c.pos];
      }
      break;
    case KEY_RIGHT: move_right(c); break;
    case KEY_INS: c.field_insert = true; break;
    case KEY_DEL: changed = delete_at_cursor(c); break;
    case KEY_CTRL_Y:
      changed = std::memcmp(c.work, c.tmpl, static_cast<std::size_t>(c.len)) != 0;
      std::memcpy(c.work, c.tmpl, static_cast<std::size_t>(c.len) + 1);
      c.pos = skip_forward(c, 0);
      break;
    default:
      // Other extended keys go to the dialog (Alt and a letter is a hot key); characters the
      // mask refuses are ignored, as the edit ignores them.
      if (key <= 0 || key > 255) return KEY_NOT_TAKEN;
      changed = type_char(c, static_cast<char>(key));
      break;
  }
  // Typing and Right can take the cursor past the text, which then reaches as far as the cursor: 1
  // and 2 typed in an empty date give an end of 3.
  if (c.pos > c.end) c.end = c.pos;
  draw_control(d, id);
  return changed ? DIALOG_CHANGED : DIALOG_NONE;
}

std::int16_t masked_field_press(Dialog& d, std::int16_t id, Control& c, int x) {
  // x is a position in the field; one beyond the end of the text leaves the cursor where it was.
  if (x <= c.end) c.pos = skip_forward(c, x);
  draw_control(d, id);
  return DIALOG_NONE;
}

std::int16_t masked_field_add(std::int16_t x, std::int16_t y, const char* tmpl, const char* mask,
                              const char* value, std::int16_t strip, Dialog& d) {
  Control c;
  c.kind = CONTROL_MASKED_FIELD;
  c.x = x;
  c.y = y;
  masked_field_load(c, tmpl, mask, value);
  c.width = std::max<std::int16_t>(c.len, 1);
  c.strip = strip != 0;
  return control_add(std::move(c), d);
}

std::string masked_field_text(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_MASKED_FIELD, d);
  if (c == nullptr) return "";
  char out[ENTRY_MAX_TEMPLATE + 1] = {};
  std::memcpy(out, c->work, static_cast<std::size_t>(c->len));
  // Strips the copy, so the text being edited keeps its fill.
  if (c->strip) entry_strip_fill(out, c->tmpl);
  return std::string(out, strnlen(out, static_cast<std::size_t>(c->len)));
}

void masked_field_set_text(std::int16_t id, const char* value, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_MASKED_FIELD, d);
  if (c == nullptr) return;
  // Copied out first, because the load clears these buffers before it copies from its arguments.
  const std::string tmpl(c->tmpl, static_cast<std::size_t>(c->len));
  const std::string mask(c->mask, static_cast<std::size_t>(c->len));
  masked_field_load(*c, tmpl.c_str(), mask.c_str(), value);
  draw_control(d, id);
  if (d.focus == id) place_dialog_cursor(d);
}

}  // namespace panelite
