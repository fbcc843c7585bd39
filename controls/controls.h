/// @file
/// Dialogs and their controls: static text, labels, push buttons, check boxes, radio groups,
/// input lines, masked fields, list boxes and scroll bars, driven by the keyboard and the mouse.
/// Combo boxes, progress bars and the ready-made dialogs (message, input and file dialogs) are
/// in controls/stock.h, which this header includes.
///
/// A dialog is a bordered, titled pop-up window on top of the managed stack, holding controls
/// in a focus order (the order they were added in). It draws only through window output, so a
/// window raised over an open dialog covers it as it would cover any window, and closing the
/// dialog gives back the screen it covered.
///
///     Dialog d;
///     dialog_create(40, 9, " Save changes? ", d);      // centred on the screen
///     const std::int16_t save = button_add(4, 5, 0, "&Save", BUTTON_DEFAULT, d);
///     button_add(16, 5, 0, "&Discard", BUTTON_NORMAL, d);
///     button_add(28, 5, 0, "Cancel", BUTTON_CANCEL, d);
///     const std::int16_t pressed = dialog_run(d);      // the button's id, or DIALOG_CANCEL
///     dialog_destroy(d);
///
/// Controls are known by their id, the small number their add function returns (0 for the
/// first control, then 1, 2, ...; -1 when it could not be added). Every operation takes the
/// Dialog last, as window operations take the Window last; an id that names no control of the
/// dialog, or a control of another kind, is ignored (a query answers 0, -1 or "").
///
/// Positions are the dialog's interior coordinates: column and row from 0 inside the border; a
/// control (or the part of it) outside the interior is not shown. Widths and heights are
/// clamped to 1 to 256 cells, as no screen is larger.
/// Texts are code page 437, as the screen holds them; the dialog keeps copies, so they may be
/// temporaries. UTF-8 goes through utf8_to_cp437() first (the input line has UTF-8 forms of
/// its own).
///
/// Hot keys: the character after an ampersand in a control's text is its hot key and shows in
/// the hot-key colour ("&Save" is Save with S; "&&" is one ampersand, shown). Alt and the
/// letter (or digit) act on the control from anywhere in the dialog; the letter alone does too
/// while the focused control takes no text (a button, a check box, a radio group, a scroll
/// bar). Letters match in either case.
///
/// Keys while a dialog runs:
/// | Key | Does |
/// |---|---|
/// | Tab, Shift-Tab | Focus to the next or previous control that takes the focus, wrapping;
/// disabled ones are skipped | | Arrows | Within the focused control (a radio group, a list, a
/// line's cursor); otherwise the focus moves along a group: controls of one kind next to each other
/// in the focus order (a row of buttons, a column of check boxes), wrapping within it | | Enter |
/// Presses the focused button, or else the default button | | Esc | Presses the cancel button, or
/// else cancels the dialog | | Space | Presses the focused button, toggles the focused check box |
/// | Alt+letter, letter | The control with that hot key (see above) |
///
/// The mouse (left button): a press outside the dialog, or on a part of it that another window
/// covers, is ignored, since the dialog is modal; a press on a control focuses it and acts on
/// it; a press on a disabled control is ignored. A button shows pressed while the button is held
/// over it and is pressed when it is released there.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "../output/output.h"
#include "../window/window.h"
#include "views.h"

namespace panelite {

/// The character that marks the next one as its control's hot key; doubled, it stands for
/// itself.
inline constexpr char CONTROL_HOT_KEY_MARKER = '&';
/// Most controls a dialog holds; adding more returns -1.
inline constexpr std::int16_t DIALOG_MAX_CONTROLS = 256;

/// What a control is, from dialog_control_kind().
enum : std::int16_t {
  CONTROL_NONE = 0,          ///< No control has that id.
  CONTROL_STATIC_TEXT = 1,   ///< Lines of text; never takes the focus.
  CONTROL_LABEL = 2,         ///< The name of another control; never takes the focus.
  CONTROL_BUTTON = 3,        ///< A push button.
  CONTROL_CHECK_BOX = 4,     ///< A check box: on or off.
  CONTROL_RADIO = 5,         ///< A radio group: one of its items.
  CONTROL_INPUT_LINE = 6,    ///< A line of free text.
  CONTROL_MASKED_FIELD = 7,  ///< A field under a template and a mask, as data entry edits one.
  CONTROL_LIST_BOX = 8,      ///< A list of items with one selection and a scroll bar.
  CONTROL_SCROLL_BAR = 9,    ///< A scroll bar on its own.
  CONTROL_COMBO_BOX = 10,    ///< A field showing one of its items, with a list that drops down.
  CONTROL_PROGRESS_BAR =
      11,  ///< A bar and a percentage, or a busy indicator; never takes the focus.
};

/// Roles of a push button (button_add()); they may be combined.
enum : std::int16_t {
  BUTTON_NORMAL = 0,   ///< Pressed by Space, its hot key or the mouse (or Enter while focused).
  BUTTON_DEFAULT = 1,  ///< Enter presses it wherever the focus is (but on another button).
  BUTTON_CANCEL = 2,   ///< Esc presses it.
};

/// What dialog_run() returns when the dialog ended without a button: Esc in a dialog without a
/// cancel button, or the terminal's resize (then Dialog::resized is 1 and KEY_RESIZE still
/// waits in the keyboard buffer).
inline constexpr std::int16_t DIALOG_CANCEL = -1;

/// Justification of static text (static_text_add()) beside JUSTIFY_LEFT, JUSTIFY_CENTER and
/// JUSTIFY_RIGHT: every wrapped line but a paragraph's last spread over the whole width.
inline constexpr std::int16_t JUSTIFY_BOTH = -4;

/// What one event did, from dialog_step() and dialog_handle_event().
enum : std::int16_t {
  /// Nothing the program needs to hear of: the event was ignored (a press outside, a key no
  /// control takes) or moved only a cursor or a list's view.
  DIALOG_NONE = 0,
  DIALOG_FOCUS = 1,      ///< The focus moved to DialogEvent::control.
  DIALOG_CHANGED = 2,    ///< DialogEvent::control's value changed (it has the focus now).
  DIALOG_PRESSED = 3,    ///< The button DialogEvent::control was pressed; dialog_run() ends.
  DIALOG_CANCELLED = 4,  ///< Esc without a cancel button; dialog_run() ends with DIALOG_CANCEL.
  /// The terminal changed size (KEY_RESIZE, for a program that turned resize events on).
  /// dialog_step() takes the key (event_key is KEY_RESIZE) and returns this, so the program can
  /// set its mode again and open the dialog anew. dialog_run() ends with DIALOG_CANCEL and
  /// Dialog::resized set, and leaves KEY_RESIZE waiting for the program's own loop.
  DIALOG_RESIZED = 5,
};

/// One event's outcome.
struct DialogEvent {
  std::int16_t kind;     ///< DIALOG_NONE ... DIALOG_RESIZED.
  std::int16_t control;  ///< The control it concerns, or -1.
};

/// The attributes a dialog draws with, per control and state. dialog_create() takes
/// dialog_colors_for_mode(); a program may change any of them before the dialog opens (or
/// call dialog_redraw() after).
struct DialogColors {
  std::uint8_t frame;    ///< Border and title.
  std::uint8_t normal;   ///< The dialog's body, static text, labels, check box and radio texts.
  std::uint8_t hot_key;  ///< A hot-key character of a label, check box or radio item.
  std::uint8_t
      focused;  ///< The focused check box or radio item, and the label of the focused control.
  std::uint8_t disabled;         ///< A disabled label, check box or radio group.
  std::uint8_t button;           ///< A button's face.
  std::uint8_t button_hot_key;   ///< A button's hot-key character.
  std::uint8_t button_focused;   ///< The focused button's face.
  std::uint8_t button_default;   ///< The default button's face while no button has the focus.
  std::uint8_t button_disabled;  ///< A disabled button's face.
  std::uint8_t shadow;           ///< A button's shadow.
  std::uint8_t input;            ///< An input line or masked field.
  std::uint8_t input_focused;    ///< The focused input line or masked field.
  std::uint8_t list;             ///< A list box's items.
  std::uint8_t list_selected;    ///< The selected item while the list has no focus.
  std::uint8_t list_focused;     ///< The selected item of the focused list.
  std::uint8_t scroll_bar;       ///< A scroll bar's arrows and track.
  std::uint8_t scroll_thumb;     ///< A scroll bar's thumb.
};

/// The colour set: black on light grey, green buttons, blue fields, cyan lists.
extern const DialogColors dialog_colors_color;
/// The monochrome set, for the MDA (and NO_COLOR): only normal (07h), bright (0Fh), reverse
/// (70h) and dim reverse (78h), placed so that the focus, the selection and the hot keys stay
/// visible.
extern const DialogColors dialog_colors_mono;
/// @return dialog_colors_color in colour mode (video_mode 3), dialog_colors_mono otherwise.
const DialogColors& dialog_colors_for_mode();

/// The controls of a dialog: the library's own storage, reached only through the functions
/// here.
struct DialogControls;

/// The dialog record. The caller owns it and keeps it in place while the dialog is open (its
/// window is linked into the managed stack); it must not be copied. The dialog owns its window's
/// buffers and its controls, which dialog_destroy() frees.
struct Dialog {
  /// The dialog's window: bordered, a pop-up, managed while open. Its buffers exist from
  /// dialog_create() to dialog_destroy() except between a close and the next open.
  Window window;
  DialogColors colors;  ///< The attributes it draws with.
  /// The focused control, or -1 for none (no control takes the focus).
  std::int16_t focus;
  std::int16_t open;  ///< 1 while shown, else 0.
  /// 1 while typing inserts into input lines (at creation), 0 while it overwrites; Ins
  /// toggles it. The cursor shows it: half a cell inserting, an underline overwriting.
  std::int16_t insert;
  std::int16_t held;  ///< The button the mouse holds down (drawn pressed), or -1.
  /// 1 when the last dialog_run() ended with the terminal's resize (left waiting as KEY_RESIZE
  /// for the program), else 0.
  std::int16_t resized;
  /// 1 while the mouse reports its wheel to the dialog (asked for when it opens), else 0.
  std::int16_t wheel;
  std::int16_t saved_cursor_x;       ///< The hardware cursor's column when the dialog opened.
  std::int16_t saved_cursor_y;       ///< Its row.
  std::uint16_t saved_cursor_shape;  ///< Its shape (first scan line << 8 | last).
  DialogControls* controls;          ///< The controls; owned by the dialog.
};

/// @name Dialogs
/// @{

/// Fills the record and creates the dialog's window (width by height cells, border included,
/// a double border with the title on it), centred on the screen; nothing is drawn. The colours
/// are dialog_colors_for_mode()'s. A record that still holds a dialog is not freed: destroy it
/// first.
/// @param width Columns, border included; at least 3 (the window is clamped to the screen).
/// @param height Rows, border included; at least 3.
/// @param title CP437 text for the top border (a copy is kept), or nullptr for none.
/// @param d The record.
/// @return 0, or -1 when the window or the controls could not be allocated (the record then
///         holds nothing and every operation ignores it).
std::int16_t dialog_create(std::int16_t width, std::int16_t height, const char* title, Dialog& d);
/// Places a closed dialog's outer corner at a screen cell instead of centring it; the dialog is
/// kept on the screen (moved back as far as needed). An open dialog is not moved.
/// @param x Screen column of the left border, 0-based. @param y Screen row of the top border.
/// @param d The dialog.
void dialog_place(std::int16_t x, std::int16_t y, Dialog& d);
/// Closes the dialog if open and frees its window and controls; the record may be created
/// again.
/// @param d The dialog; a record without a dialog is left alone.
void dialog_destroy(Dialog& d);
/// Shows the dialog on top of the managed windows (saving the screen under it), draws every
/// control, focuses the first control that takes the focus when none has it, and places the
/// hardware cursor. An open dialog is only drawn again.
/// @param d The dialog.
void dialog_open(Dialog& d);
/// Takes the dialog off the screen (the windows under it are drawn again and the screen it
/// saved put back), and puts back the hardware cursor's place and shape as dialog_open() found
/// them. The controls keep their values; the dialog may open again.
/// @param d The dialog; a closed one is left alone.
void dialog_close(Dialog& d);
/// Draws the whole dialog again: border, title and every control.
/// @param d The dialog; nothing happens while it is closed.
void dialog_redraw(Dialog& d);
/// Acts on the event in the event globals (event_from_mouse, event_key, event_mouse_x, ...),
/// as the dialog's run does with each event, for a program that waits for events itself. The
/// dialog must be open; a closed one ignores it.
/// @param d The dialog.
/// @return What the event did.
DialogEvent dialog_handle_event(Dialog& d);
/// Runs the dialog for one event: opens it if closed, waits for a key, a mouse press or a turn
/// of the mouse wheel (the idle hook runs meanwhile, as in event_wait()), and acts on it. A
/// program that runs its dialog this way reads and sets values between events and decides
/// itself when to close (dialog_close()).
/// @param d The dialog.
/// @return What the event did.
DialogEvent dialog_step(Dialog& d);
/// Runs the dialog modally: opens it, takes events until a button is pressed, Esc cancels it
/// or the terminal is resized, and closes it. A resize ends it as Esc without a cancel button
/// does and is not taken: it stays waiting in the keyboard buffer, so the program's next
/// event_wait() or key_read() gets KEY_RESIZE (and key_poll() == KEY_RESIZE right after the
/// run tells it from Esc, as Dialog::resized does). A run started while a resize waits ends at
/// once: take the resize first.
/// @param d The dialog.
/// @return The id of the button pressed (the cancel button's for Esc when it has one), or
///         DIALOG_CANCEL; also DIALOG_CANCEL for a record without a dialog.
std::int16_t dialog_run(Dialog& d);
/// @}

/// @name Controls in general
/// @{

/// Moves the focus to a control.
/// @param id A control that takes the focus and is enabled; any other id changes nothing.
/// @param d The dialog.
void dialog_focus(std::int16_t id, Dialog& d);
/// Enables or disables a control. A disabled control is drawn in the disabled colour, is
/// skipped by the focus, ignores the mouse and its hot key; one that has the focus loses it to
/// the next.
/// @param id The control. @param enabled 0 disables, any other value enables.
/// @param d The dialog.
void dialog_enable(std::int16_t id, std::int16_t enabled, Dialog& d);
/// @param id The control. @param d The dialog.
/// @return 1 when enabled, 0 when disabled or no such control.
std::int16_t dialog_enabled(std::int16_t id, const Dialog& d);
/// @param d The dialog. @return The number of controls (ids 0 to this less one).
std::int16_t dialog_control_count(const Dialog& d);
/// @param id The control. @param d The dialog.
/// @return Its kind (CONTROL_BUTTON, ...), CONTROL_NONE for an id that names none.
std::int16_t dialog_control_kind(std::int16_t id, const Dialog& d);
/// The text a control shows as its name, without the hot-key marker: a button's, check box's
/// or label's text, a static text's text; a radio group's items joined by '|'. "" for others.
/// @param id The control. @param d The dialog.
/// @return CP437 text.
std::string dialog_control_text(std::int16_t id, const Dialog& d);
/// @param id The control. @param d The dialog.
/// @return Its hot-key character as written in its text (a radio group: its first item's), or
///         0 when it has none.
std::uint8_t dialog_control_hot_key(std::int16_t id, const Dialog& d);
/// The cells a control takes on the screen (a button's shadow included), as the dialog is
/// placed now, open or not.
/// @param id The control. @param d The dialog.
/// @return The rectangle in screen cells; all -1 for an id that names no control.
Rect dialog_control_rect(std::int16_t id, const Dialog& d);
/// The control under a screen cell, as a mouse press would find it (a label counts as
/// itself).
/// @param x Screen column. @param y Screen row. @param d The dialog.
/// @return Its id, or -1.
std::int16_t dialog_control_at(std::int16_t x, std::int16_t y, const Dialog& d);
/// @}

/// @name Static text and labels
/// @{

/// Adds text in a box of width by height cells: '\\n' (0Ah) ends a line, and lines longer than
/// the width wrap between words (a word longer than the width is cut); lines past the height
/// are not shown. Static text never takes the focus and has no hot key.
/// @param x Interior column. @param y Interior row.
/// @param width Columns (at least 1). @param height Rows (at least 1).
/// @param text CP437 text; nullptr is "".
/// @param justify JUSTIFY_LEFT, JUSTIFY_CENTER, JUSTIFY_RIGHT or JUSTIFY_BOTH; any other value
///        is JUSTIFY_LEFT.
/// @param d The dialog.
/// @return The control's id, or -1.
std::int16_t static_text_add(std::int16_t x, std::int16_t y, std::int16_t width,
                             std::int16_t height, const char* text, std::int16_t justify,
                             Dialog& d);
/// Replaces a static text's text and draws it.
/// @param id The static text. @param text CP437 text; nullptr is "". @param d The dialog.
void static_text_set(std::int16_t id, const char* text, Dialog& d);
/// Adds a label: a line of text naming another control. Its hot key focuses that control, and
/// so does a press on it; it shows in the focused colour while that control has the focus.
/// @param x Interior column. @param y Interior row.
/// @param text CP437 text with its hot-key marker ("&Name:"); nullptr is "".
/// @param target The id of the control it names; it may be one added later (label_set_target()).
/// @param d The dialog.
/// @return The label's id, or -1.
std::int16_t label_add(std::int16_t x, std::int16_t y, const char* text, std::int16_t target,
                       Dialog& d);
/// Ties a label to another control.
/// @param id The label. @param target The control it names. @param d The dialog.
void label_set_target(std::int16_t id, std::int16_t target, Dialog& d);
/// @param id The label. @param d The dialog.
/// @return The control it names, or -1.
std::int16_t label_target(std::int16_t id, const Dialog& d);
/// @}

/// @name Push buttons
/// A button is one row: its face (the text centred, the button Enter presses marked with ►
/// and ◄ at the ends) and a shadow of half blocks to its right and below; so it takes its width
/// plus one column and two rows. Pressed, the face moves onto the shadow.
/// @{

/// Adds a push button.
/// @param x Interior column. @param y Interior row.
/// @param width Columns of its face; 0 or less fits the text (its length + 4).
/// @param text CP437 text with its hot-key marker; nullptr is "".
/// @param role BUTTON_NORMAL, or BUTTON_DEFAULT and BUTTON_CANCEL, alone or together.
/// @param d The dialog.
/// @return The button's id, or -1.
std::int16_t button_add(std::int16_t x, std::int16_t y, std::int16_t width, const char* text,
                        std::int16_t role, Dialog& d);
/// @param id The button. @param d The dialog.
/// @return Its role bits, or 0.
std::int16_t button_role(std::int16_t id, const Dialog& d);
/// @}

/// @name Check boxes and radio groups
/// @{

/// Adds a check box: "[X] " or "[ ] " and its text.
/// @param x Interior column. @param y Interior row.
/// @param text CP437 text with its hot-key marker; nullptr is "".
/// @param checked Nonzero starts it checked.
/// @param d The dialog.
/// @return The check box's id, or -1.
std::int16_t check_box_add(std::int16_t x, std::int16_t y, const char* text, std::int16_t checked,
                           Dialog& d);
/// @param id The check box. @param d The dialog. @return 1 when checked, else 0.
std::int16_t check_box_checked(std::int16_t id, const Dialog& d);
/// Checks or clears a check box and draws it.
/// @param id The check box. @param checked Nonzero checks it. @param d The dialog.
void check_box_set(std::int16_t id, std::int16_t checked, Dialog& d);
/// Adds a radio group: its items one per row, "(•) " before the selected one and "( ) "
/// before the others. The arrow keys move the selection (wrapping); each item may have a hot
/// key, which selects it.
/// @param x Interior column. @param y Interior row of the first item.
/// @param items count CP437 texts with their hot-key markers; a null entry is "".
/// @param count Number of items, 1 to 100 (more are not added; 0 or less adds no control).
/// @param selected The item selected at first, clamped to the items.
/// @param d The dialog.
/// @return The group's id, or -1.
std::int16_t radio_add(std::int16_t x, std::int16_t y, const char* const* items, std::int16_t count,
                       std::int16_t selected, Dialog& d);
/// @param id The radio group. @param d The dialog.
/// @return The selected item, 0-based; -1 for no such group.
std::int16_t radio_selected(std::int16_t id, const Dialog& d);
/// Selects an item of a radio group and draws the group.
/// @param id The group. @param index The item; outside the items it is clamped.
/// @param d The dialog.
void radio_select(std::int16_t id, std::int16_t index, Dialog& d);
/// @}

/// @name Input lines
/// A line of free text in a field of `width` cells. The text is code page 437; typed keys
/// arrive as their CP437 codes (the terminal's UTF-8 decoded), and the _utf8 forms read and set
/// it as UTF-8. A text longer than the field scrolls sideways to keep the cursor in view.
/// Keys: characters type (inserting or overwriting, see Dialog::insert) up to the maximum
/// length; Left, Right, Home, End move; Ctrl-Left and Ctrl-Right move by words; Backspace
/// erases before the cursor, Del at it; Ctrl-Y clears the line; Ins toggles insert. A press
/// puts the cursor under the pointer.
/// @{

/// Adds an input line.
/// @param x Interior column. @param y Interior row.
/// @param width Cells of the field, at least 1.
/// @param max_length Most characters it takes, 1 to 32767 (clamped).
/// @param text The text at first (CP437, cut to max_length); nullptr is "".
/// @param d The dialog.
/// @return The line's id, or -1.
std::int16_t input_line_add(std::int16_t x, std::int16_t y, std::int16_t width,
                            std::int16_t max_length, const char* text, Dialog& d);
/// @param id The input line. @param d The dialog. @return Its text (CP437); "" for no such line.
std::string input_line_text(std::int16_t id, const Dialog& d);
/// @param id The input line. @param d The dialog. @return Its text as UTF-8 (cp437_to_utf8()).
std::string input_line_text_utf8(std::int16_t id, const Dialog& d);
/// Replaces an input line's text (cut to its maximum length), puts the cursor at its end and
/// draws it.
/// @param id The input line. @param text CP437 text; nullptr is "". @param d The dialog.
void input_line_set_text(std::int16_t id, const char* text, Dialog& d);
/// input_line_set_text() from UTF-8 (utf8_to_cp437(); the maximum counts characters).
/// @param id The input line. @param text UTF-8 text; nullptr is "". @param d The dialog.
void input_line_set_text_utf8(std::int16_t id, const char* text, Dialog& d);
/// @param id The input line. @param d The dialog.
/// @return The cursor's place in the text, 0 to its length; -1 for no such line.
std::int16_t input_line_cursor(std::int16_t id, const Dialog& d);
/// @}

/// @name Masked fields
/// The field window_get_string() edits, as a control: the same template, mask, keys and
/// strip rule (see entry/entry.h). Keys that end that edit act on the dialog instead: Tab and
/// Enter as in any control, Up and PgUp move the focus to the previous control, Down and PgDn
/// to the next.
/// @{

/// Adds a masked field.
/// @param x Interior column. @param y Interior row.
/// @param tmpl The template (CP437), cut to ENTRY_MAX_TEMPLATE characters; nullptr is "".
/// @param mask The mask, as for window_get_string(); nullptr is "".
/// @param value The value at first, in formatted form; nullptr is "".
/// @param strip Nonzero: masked_field_text() leaves out what still equals the template.
/// @param d The dialog.
/// @return The field's id, or -1.
std::int16_t masked_field_add(std::int16_t x, std::int16_t y, const char* tmpl, const char* mask,
                              const char* value, std::int16_t strip, Dialog& d);
/// The field's value as window_get_string() would give it back on acceptance: formatted, or
/// stripped when the field strips.
/// @param id The field. @param d The dialog. @return CP437 text; "" for no such field.
std::string masked_field_text(std::int16_t id, const Dialog& d);
/// Replaces a field's value (formatted form, as window_get_string() takes it) and draws it.
/// @param id The field. @param value CP437 text; nullptr is "". @param d The dialog.
void masked_field_set_text(std::int16_t id, const char* value, Dialog& d);
/// @}

/// @name List boxes
/// A list of items, one of them selected, in a box of width by height cells; while the items
/// do not fit, the box's last column is a vertical scroll bar. Keys: Up, Down, PgUp, PgDn,
/// Home, End move the selection, the view following; typed characters select the next item
/// that starts with them (type-ahead: characters typed within a second of each other add up;
/// letters match in either case).
/// Mouse: a press selects the item under it (a double press also presses the default button),
/// the scroll bar scrolls the view, and so does the wheel (three items a turn).
/// @{

/// Writes the text of list item @p index into @p text (at most @p size - 1 characters and a
/// terminating NUL; what is left unwritten reads as ""). @p context is what the program gave
/// list_box_add_source().
using ListBoxSource = void (*)(std::int32_t index, char* text, std::int16_t size, void* context);
/// Longest item text that a list box reads from a source, in characters.
inline constexpr std::int16_t LIST_BOX_ITEM_TEXT = 255;
/// Most items type-ahead looks at for one key, from the selection on: in a longer list it finds
/// what lies that near.
inline constexpr std::int32_t LIST_BOX_SEARCH = 100000;

/// Adds a list box of given texts (the dialog keeps copies).
/// @param x Interior column. @param y Interior row.
/// @param width Columns, at least 2 (1 for the text and 1 for the scroll bar).
/// @param height Rows, at least 1.
/// @param items count CP437 texts; a null entry is "", a null array holds none.
/// @param count Number of items; 0 or less makes an empty list.
/// @param d The dialog.
/// @return The list box's id, or -1.
std::int16_t list_box_add(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                          const char* const* items, std::int32_t count, Dialog& d);
/// Adds a list box whose items the program gives as it draws them: the list asks @p source for
/// the items it shows (and, for type-ahead, the ones it searches), so a list of any length
/// costs no more to show or scroll than the rows it shows.
/// @param x Interior column. @param y Interior row.
/// @param width Columns, at least 2. @param height Rows, at least 1.
/// @param source The function that gives item texts; nullptr gives "" for each.
/// @param context Handed to @p source as it is.
/// @param count Number of items; 0 or less makes an empty list.
/// @param d The dialog.
/// @return The list box's id, or -1.
std::int16_t list_box_add_source(std::int16_t x, std::int16_t y, std::int16_t width,
                                 std::int16_t height, ListBoxSource source, void* context,
                                 std::int32_t count, Dialog& d);
/// Gives a list box new items (its own copies; a source-fed list becomes a list of texts); the
/// selection is kept where it still names an item, else it goes to the last.
/// @param id The list box. @param items count CP437 texts. @param count Number of items.
/// @param d The dialog.
void list_box_set_items(std::int16_t id, const char* const* items, std::int32_t count, Dialog& d);
/// Changes the number of items of a source-fed list (its source gives their texts); the
/// selection is kept where it still names an item, else it goes to the last. A list of texts
/// loses the texts past its new end, and the items it gains are blank.
/// @param id The list box. @param count Number of items; 0 or less empties it.
/// @param d The dialog.
void list_box_set_count(std::int16_t id, std::int32_t count, Dialog& d);
/// @param id The list box. @param d The dialog. @return The number of items; 0 for no such list.
std::int32_t list_box_count(std::int16_t id, const Dialog& d);
/// @param id The list box. @param d The dialog.
/// @return The selected item, 0-based; -1 for an empty list or no such list.
std::int32_t list_box_selection(std::int16_t id, const Dialog& d);
/// Selects an item and scrolls it into view.
/// @param id The list box. @param index The item; one past the end (or more) selects the last,
///        one below 0 the first. @param d The dialog.
void list_box_select(std::int16_t id, std::int32_t index, Dialog& d);
/// @param id The list box. @param d The dialog.
/// @return The item shown on its first row; 0 for an empty list or no such list.
std::int32_t list_box_top(std::int16_t id, const Dialog& d);
/// The text of one item, as the list shows it.
/// @param id The list box. @param index The item. @param d The dialog.
/// @return CP437 text; "" for an index that names no item.
std::string list_box_item_text(std::int16_t id, std::int32_t index, const Dialog& d);
/// @}

/// @name Scroll bars
/// A scroll bar on its own: arrows at both ends and a track with a thumb between them that
/// shows the value within its range. Keys while focused: the arrows along it step by 1, PgUp and
/// PgDn by a page, Home and End go to the ends. Mouse: a press on an arrow steps (again and
/// again while held), on the track pages toward the press (the same), and the thumb can be
/// dragged.
/// @{

/// Adds a scroll bar.
/// @param x Interior column. @param y Interior row of its first cell.
/// @param length Cells along it, at least 2 (its two arrows); a track of 1 cell or more holds
///        the thumb.
/// @param vertical Nonzero runs it down the dialog, 0 across.
/// @param minimum The lowest value. @param maximum The highest value (a lower one is the
///        minimum). @param page What PgUp, PgDn and a press on the track step by (at least 1).
/// @param value The value at first, clamped to the range.
/// @param d The dialog.
/// @return The scroll bar's id, or -1.
std::int16_t scroll_bar_add(std::int16_t x, std::int16_t y, std::int16_t length,
                            std::int16_t vertical, std::int32_t minimum, std::int32_t maximum,
                            std::int32_t page, std::int32_t value, Dialog& d);
/// @param id The scroll bar. @param d The dialog. @return Its value; 0 for no such bar.
std::int32_t scroll_bar_value(std::int16_t id, const Dialog& d);
/// Sets a scroll bar's value (clamped to its range) and draws it.
/// @param id The scroll bar. @param value The value. @param d The dialog.
void scroll_bar_set_value(std::int16_t id, std::int32_t value, Dialog& d);
/// Sets a scroll bar's range and page; the value is clamped into the new range.
/// @param id The scroll bar. @param minimum The lowest value. @param maximum The highest.
/// @param page The page step (at least 1). @param d The dialog.
void scroll_bar_set_range(std::int16_t id, std::int32_t minimum, std::int32_t maximum,
                          std::int32_t page, Dialog& d);
/// The cell of the thumb along the bar, counted from the first cell of the track.
/// @param id The scroll bar. @param d The dialog.
/// @return 0 to the track's length less one; -1 when the bar has no track or no such bar.
std::int16_t scroll_bar_thumb(std::int16_t id, const Dialog& d);
/// @}

}  // namespace panelite

#pragma GCC visibility pop

#include "stock.h"
