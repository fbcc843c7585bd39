// The controls' storage and the pieces the controls' files share: how each kind is drawn, takes
// a key and takes a press, the drawing helpers and the focus rules. Not installed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "entry/entry.h"

namespace panelite {

// Control::flags.
inline constexpr std::uint16_t CONTROL_DISABLED = 0x0001;
// The most cells a control spans either way: a screen has at most 255.
inline constexpr std::int16_t CONTROL_MAX_CELLS = 256;

// One control. Which fields count depends on the kind; the others stay as constructed.
// Invariants, kept by every operation: for a list, 0 <= top, and selection is -1 exactly when
// count is 0, else 0 <= selection < count; a list of texts holds at most count texts, its first
// items, and the items past them are blank (so a count costs no storage); a radio group's
// value indexes items; a scroll bar's value lies in minimum..maximum; an input line's cursor
// and scroll lie in 0..text.size(); a masked field's work holds len characters and its
// terminator, 0 <= pos, end <= len.
struct Control {
  std::int16_t kind = CONTROL_NONE;
  std::int16_t x = 0, y = 0;           // interior cell of its first cell
  std::int16_t width = 0, height = 0;  // its cells (a button's face; shadow not counted)
  std::uint16_t flags = 0;
  std::string text;                     // CP437, hot-key marker removed
  std::int16_t hot = -1;                // index of the hot-key character in text, or -1
  std::int16_t role = 0;                // a button's BUTTON_ bits
  std::int16_t justify = JUSTIFY_LEFT;  // static text
  std::int16_t target = -1;             // a label's control
  std::int32_t value = 0;  // check box 0/1, radio item, list selection, scroll bar value

  // Radio items, or the texts of a list of texts (its first items: the others are blank).
  std::vector<std::string> items;
  std::vector<std::int16_t> item_hot;  // radio items' hot-key indices

  // List box.
  ListBoxSource source = nullptr;
  void* context = nullptr;
  std::int32_t count = 0;
  std::int32_t top = 0;
  std::string prefix;            // type-ahead typed so far
  std::int32_t prefix_tick = 0;  // clock tick of its last character

  // A combo box keeps its items in items, their number in count and the choice in value; a
  // progress bar its value in value, its total in maximum and a busy bar's step in minimum.

  // Scroll bar (a list box's own bar uses top, count and height instead).
  std::int16_t vertical = 1;
  std::int32_t minimum = 0, maximum = 0, page = 1;

  // Input line: text is the value; cursor and scroll (first character shown) index it.
  std::int16_t max_length = 0;
  std::int16_t cursor = 0;
  std::int16_t scroll = 0;

  // Masked field, as window_get_string()'s edit holds it: the template and the mask cut (and
  // the mask padded with blanks) to len.
  char tmpl[ENTRY_MAX_TEMPLATE + 1] = {};
  char mask[ENTRY_MAX_TEMPLATE + 1] = {};
  char work[ENTRY_MAX_TEMPLATE + 1] = {};
  std::int16_t len = 0;
  std::int16_t pos = 0;
  std::int16_t end = 0;
  bool field_insert = false;
  bool strip = false;
};

struct DialogControls {
  std::vector<Control> list;
  std::string title;                                   // the title the window points at
  std::int16_t x1 = 0, y1 = 0, width = 0, height = 0;  // the window's place and size
};

// Destroys a dialog of the library's own (a message box, a combo box's list) when the scope
// that made it ends, also when a backend's exception unwinds it: the stack never keeps a link
// to a record that is gone.
struct DestroyOnExit {
  Dialog& d;
  ~DestroyOnExit() { dialog_destroy(d); }
};

// ---- Lookup ----

// The control with that id, or nullptr.
Control* control_of(std::int16_t id, Dialog& d);
const Control* control_of(std::int16_t id, const Dialog& d);
// The control with that id when it is of `kind`, or nullptr.
Control* control_of_kind(std::int16_t id, std::int16_t kind, Dialog& d);
const Control* control_of_kind(std::int16_t id, std::int16_t kind, const Dialog& d);
// Adds a control (the dialog must exist and have room) and returns its id, or -1.
std::int16_t control_add(Control&& c, Dialog& d);
// Whether a control takes the focus: its kind does and it is enabled.
bool control_focusable(const Control& c);
// Whether the focused control takes typed characters itself (so letters alone are not hot keys).
bool control_takes_text(const Control& c);

// ---- Text ----

// Splits text with its hot-key marker into the text shown and the index of the hot key (-1).
void parse_hot_text(const char* marked, std::string& text, std::int16_t& hot);
// The lines static text of `width` columns wraps `text` into.
int wrapped_line_count(const std::string& text, int width);
// Whether key `k` (a key code) is the hot key `c` (a CP437 character): the same character, or
// the same ASCII letter in the other case.
bool hot_key_matches(std::uint8_t c, std::int16_t k);
// The letter or digit of an Alt key code (Alt-A to Alt-Z, Alt-0 to Alt-9), or 0.
std::uint8_t alt_key_char(std::int16_t key);

// ---- Drawing (draw.cpp) ----

// Writes `text` at interior cell (x, y) in attribute `attr`, cut to `width` cells and padded
// with blanks to it, through window output: the window's buffer, and the screen where
// uncovered. Nothing goes past the interior.
void draw_run(Dialog& d, int x, int y, int width, const std::string& text, std::uint8_t attr);
// The same with the character at `hot` (when 0 <= hot) in `hot_attr`.
void draw_hot_run(Dialog& d, int x, int y, int width, const std::string& text, std::int16_t hot,
                  std::uint8_t attr, std::uint8_t hot_attr);
// Draws one control as it is now; the mouse pointer is hidden meanwhile.
void draw_control(Dialog& d, std::int16_t id);
// Draws the controls that show the focus or the default button (buttons, and the labels and
// controls given), after the focus moved from `from` to `to`.
void draw_focus_change(Dialog& d, std::int16_t from, std::int16_t to);
// Puts the hardware cursor where the focused control takes text, in the insert or overwrite
// shape, or parks it.
void place_dialog_cursor(Dialog& d);
// dialog_step() for the loops the library runs itself (the file dialog, a combo box's list):
// a resize at the head of the keyboard buffer is not taken but comes back as DIALOG_RESIZED,
// and stays waiting for whichever loop runs the dialog, as dialog_run() leaves it.
DialogEvent dialog_step_until_resize(Dialog& d);
// The button Enter presses now: the focused button, else the enabled default button; or -1.
std::int16_t enter_button(const Dialog& d);

// Each kind's drawing.
void draw_static_text(Dialog& d, const Control& c);
void draw_label(Dialog& d, const Control& c);
void draw_button(Dialog& d, std::int16_t id, const Control& c);
void draw_check_box(Dialog& d, std::int16_t id, const Control& c);
void draw_radio(Dialog& d, std::int16_t id, const Control& c);
void draw_input_line(Dialog& d, std::int16_t id, const Control& c);
void draw_masked_field(Dialog& d, std::int16_t id, const Control& c);
void draw_list_box(Dialog& d, std::int16_t id, const Control& c);
void draw_scroll_bar(Dialog& d, std::int16_t id, const Control& c);
void draw_combo_box(Dialog& d, std::int16_t id, const Control& c);
void draw_progress_bar(Dialog& d, const Control& c);
// A scroll bar's cells at interior (x, y) on: `length` of them, for a value in min..max.
void draw_bar_cells(Dialog& d, int x, int y, int length, bool vertical, std::int32_t minimum,
                    std::int32_t maximum, std::int32_t value, bool enabled);
// Where a bar of `length` cells shows the thumb for `value`: 0 to length - 3, or -1 (no track).
int bar_thumb(int length, std::int32_t minimum, std::int32_t maximum, std::int32_t value);
// The value whose thumb sits at track cell `cell`.
std::int32_t bar_value_at(int length, std::int32_t minimum, std::int32_t maximum, int cell);

// ---- Events (each kind's file) ----

// What a control did with a key: nothing (the dialog acts on it), or kept it.
inline constexpr std::int16_t KEY_NOT_TAKEN = -1;
// Each returns KEY_NOT_TAKEN or the DIALOG_ kind it amounts to.
std::int16_t radio_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key);
std::int16_t input_line_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key);
std::int16_t masked_field_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key);
std::int16_t list_box_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key);
std::int16_t scroll_bar_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key);
std::int16_t combo_box_key(Dialog& d, std::int16_t id, Control& c, std::int16_t key);
// A press at interior cell (x, y), inside the control; the control has the focus already.
DialogEvent button_press(Dialog& d, std::int16_t id);
std::int16_t radio_press(Dialog& d, std::int16_t id, Control& c, int x, int y);
std::int16_t input_line_press(Dialog& d, std::int16_t id, Control& c, int x);
std::int16_t masked_field_press(Dialog& d, std::int16_t id, Control& c, int x);
DialogEvent list_box_press(Dialog& d, std::int16_t id, int x, int y);
std::int16_t scroll_bar_press(Dialog& d, std::int16_t id, int x, int y);
// Opens a combo box's list and runs it until it closes.
std::int16_t combo_box_press(Dialog& d, std::int16_t id);
// A turn of the wheel (steps: positive towards the user) over the control.
std::int16_t list_box_wheel(Dialog& d, std::int16_t id, Control& c, int steps);
std::int16_t scroll_bar_wheel(Dialog& d, std::int16_t id, Control& c, int steps);

// ---- The mouse held down (run.cpp) ----

// When a MouseTracker is called: on the first poll after the press, on each poll while the
// button is held, and once with the cell where it was released.
enum class Hold : std::uint8_t { FIRST, HELD, RELEASED };
// Follows the left button from a press until it is released, calling `track` with the
// pointer's screen cell on every poll, the idle hook between polls; returns the cell where it
// was released in *x and *y.
using MouseTracker = void (*)(Dialog& d, std::int16_t id, int x, int y, Hold hold, void* state);
void follow_mouse(Dialog& d, std::int16_t id, MouseTracker track, void* state, int* x, int* y);
// The interior cell of a screen cell.
int interior_x(const Dialog& d, int screen_x);
int interior_y(const Dialog& d, int screen_y);

// The masked field's setup from its template, mask and value (masked_field.cpp).
void masked_field_load(Control& c, const char* tmpl, const char* mask, const char* value);
// A masked field taking the focus starts an edit as window_get_string() does: the cursor on
// the first position, overwriting.
void masked_field_focused(Control& c);

// A press on a scroll bar `along` cells from its first cell: a standalone bar (`list` false)
// or a list box's own. Follows the button until it is released; returns the DIALOG_ kind.
std::int16_t bar_press(Dialog& d, std::int16_t id, bool list, int along);

}  // namespace panelite
