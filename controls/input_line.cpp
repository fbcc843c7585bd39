// Input lines: free text in a field, scrolled sideways to keep the cursor in view.
#include <algorithm>

#include "controls/dialog_internal.h"
#include "input/input.h"

namespace panelite {

namespace {

constexpr std::int16_t KEY_CTRL_LEFT = 256 + 0x73;
constexpr std::int16_t KEY_CTRL_RIGHT = 256 + 0x74;
constexpr std::int16_t KEY_CTRL_BACKSPACE = 127;  // not a character: never typed into the line
// A cursor may stand just past the last character, so the length itself must fit in the 16 bits
// the cursor is cast to.
constexpr std::int16_t LINE_MAX = 32767;

int length(const Control& c) { return static_cast<int>(c.text.size()); }

// Needs i inside the text; the word movers test their bound before each call.
bool blank_at(const Control& c, int i) { return c.text[static_cast<std::size_t>(i)] == ' '; }

// Keeps the cursor inside the text and its cell inside the field, showing as much of the text
// as the field holds.
void keep_in_view(Control& c) {
  const int len = length(c);
  const int w = c.width;
  int cursor = std::clamp<int>(c.cursor, 0, len);
  // The extra 1 leaves a cell for a cursor after the last character: 25 characters in 10 cells
  // scroll to 16 at most. The clamp also pulls the view back when deletions have shortened the
  // text.
  int scroll = std::clamp<int>(c.scroll, 0, std::max(0, len - w + 1));
  if (cursor < scroll) scroll = cursor;
  if (cursor - scroll >= w) scroll = cursor - w + 1;
  c.cursor = static_cast<std::int16_t>(cursor);
  c.scroll = static_cast<std::int16_t>(scroll);
}

// Blanks before the cursor go first, then the word before them, so it stops on a word's first
// letter: in "one two three" 13 becomes 8, then 4, then 0.
int word_left(const Control& c) {
  int i = c.cursor;
  while (i > 0 && blank_at(c, i - 1)) --i;
  while (i > 0 && !blank_at(c, i - 1)) --i;
  return i;
}

// The reverse order of word_left: the rest of the word, then the blanks after it. With no further
// word it stops at the end of the text.
int word_right(const Control& c) {
  const int len = length(c);
  int i = c.cursor;
  while (i < len && !blank_at(c, i)) ++i;
  while (i < len && blank_at(c, i)) ++i;
  return i;
}

// Types one character at the cursor; false when the line is full.
bool type(Dialog& d, Control& c, char ch) {
  const auto at = static_cast<std::size_t>(c.cursor);
  // Overwriting keeps the length, so it works on a full line too. At the end there is nothing to
  // replace, and the character has to pass the length test below.
  if (d.insert == 0 && c.cursor < length(c)) {
    c.text[at] = ch;
  } else if (length(c) < c.max_length) {
    c.text.insert(at, 1, ch);
  } else {
    return false;
  }
  ++c.cursor;
  return true;
}

// Expects max_length and width to be set already: the first cuts the text, the second decides how
// far keep_in_view scrolls to show the cursor at the end.
void set_text(Control& c, std::string text) {
  if (static_cast<int>(text.size()) > c.max_length)
    text.resize(static_cast<std::size_t>(c.max_length));
  // A NUL would end the text wherever it is read as a C string: it is a blank here.
  std::replace(text.begin(), text.end(), '\0', ' ');
  c.text = std::move(text);
  c.cursor = static_cast<std::int16_t>(length(c));
  c.scroll = 0;
  keep_in_view(c);
}

}  // namespace

void draw_input_line(Dialog& d, std::int16_t id, const Control& c) {
  std::uint8_t attr = d.focus == id ? d.colors.input_focused : d.colors.input;
  // Comes second so that the disabled colour wins over the focused one.
  if ((c.flags & CONTROL_DISABLED) != 0) attr = d.colors.disabled;
  // substr throws if it starts past the end; keep_in_view holds scroll within the text, so it has
  // to run after every change to the text.
  draw_run(d, c.x, c.y, c.width, c.text.substr(static_cast<std::size_t>(c.scroll)), attr);
}

// Returns DIALOG_CHANGED when an edit was made, DIALOG_NONE when the key only moved the cursor,
// switched insert or had no effect, and KEY_NOT_TAKEN when the key is not the line's.
std::int16_t input_line_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key) {
  std::int16_t result = DIALOG_NONE;
  const int len = length(c);
  switch (key) {
    case KEY_HOME: c.cursor = 0; break;
    case KEY_END: c.cursor = static_cast<std::int16_t>(len); break;
    case KEY_LEFT:
      if (c.cursor > 0) --c.cursor;
      break;
    case KEY_RIGHT:
      if (c.cursor < len) ++c.cursor;
      break;
    case KEY_CTRL_LEFT: c.cursor = static_cast<std::int16_t>(word_left(c)); break;
    case KEY_CTRL_RIGHT: c.cursor = static_cast<std::int16_t>(word_right(c)); break;
    case KEY_INS: d.insert = d.insert != 0 ? 0 : 1; break;
    case KEY_BACKSPACE:
      if (c.cursor == 0) break;
      // Stepping back first makes the cursor the index of the character to erase.
      --c.cursor;
      c.text.erase(static_cast<std::size_t>(c.cursor), 1);
      result = DIALOG_CHANGED;
      break;
    case KEY_DEL:
      if (c.cursor >= len) break;
      c.text.erase(static_cast<std::size_t>(c.cursor), 1);
      result = DIALOG_CHANGED;
      break;
    case KEY_CTRL_Y:
      if (len == 0) break;
      c.text.clear();
      c.cursor = 0;
      result = DIALOG_CHANGED;
      break;
    default:
      // Returns before the redraw, as nothing has changed.
      if (key < ' ' || key > 255 || key == KEY_CTRL_BACKSPACE) return KEY_NOT_TAKEN;
      if (type(d, c, static_cast<char>(key))) result = DIALOG_CHANGED;
      break;
  }
  keep_in_view(c);
  draw_control(d, id);
  return result;
}

// x counts cells from the field's left edge: with scroll 15, cell 4 puts the cursor at 19. A press
// past the text goes to its end.
std::int16_t input_line_press(Dialog& d, std::int16_t id, Control& c, int x) {
  c.cursor = static_cast<std::int16_t>(std::clamp(c.scroll + x, 0, length(c)));
  keep_in_view(c);
  draw_control(d, id);
  return DIALOG_NONE;
}

std::int16_t input_line_add(std::int16_t x, std::int16_t y, std::int16_t width,
                            std::int16_t max_length, const char* text, Dialog& d) {
  Control c;
  c.kind = CONTROL_INPUT_LINE;
  c.x = x;
  c.y = y;
  // With a width of 0 keep_in_view would scroll one past the cursor, beyond the end of the text.
  c.width = std::max<std::int16_t>(width, 1);
  c.max_length = std::clamp<std::int16_t>(max_length, 1, LINE_MAX);
  set_text(c, text == nullptr ? "" : text);
  return control_add(std::move(c), d);
}

std::string input_line_text(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_INPUT_LINE, d);
  return c == nullptr ? "" : c->text;
}

std::string input_line_text_utf8(std::int16_t id, const Dialog& d) {
  return cp437_to_utf8(input_line_text(id, d));
}

void input_line_set_text(std::int16_t id, const char* text, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_INPUT_LINE, d);
  if (c == nullptr) return;
  set_text(*c, text == nullptr ? "" : text);
  draw_control(d, id);
  // set_text moved the cursor to the end, so the focused line's screen cursor has to follow.
  if (d.focus == id) place_dialog_cursor(d);
}

void input_line_set_text_utf8(std::int16_t id, const char* text, Dialog& d) {
  // Converting first lets max_length count characters, not UTF-8 bytes; the local keeps the buffer
  // alive during the call.
  const std::string cp437 = utf8_to_cp437(text == nullptr ? "" : text);
  input_line_set_text(id, cp437.c_str(), d);
}

// Gives -1 when there is no such input line, since 0 is a valid position.
std::int16_t input_line_cursor(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_INPUT_LINE, d);
  return c == nullptr ? -1 : c->cursor;
}

}  // namespace panelite
