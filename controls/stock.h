/// @file
/// Ready-made dialogs and two more controls: a message box with a choice of buttons, an input
/// box, a file dialog for opening and saving, a combo box (a field with a list that drops down)
/// and a progress bar (with a busy form for work of unknown length).
///
///     if (message_box(" Quit ", "Quit the program?", 0, MESSAGE_YES | MESSAGE_NO,
///                     MESSAGE_NO) == MESSAGE_YES) { ... }
///     std::string name = "report.txt";
///     if (input_box(" Save as ", "&Name:", name, 30, 255) == 1) { ... }
///     std::string path;
///     if (file_dialog(FILE_DIALOG_OPEN, " Open ", ".", "*.txt;*.md", path) == 1) { ... }
///
/// Each ready-made dialog has a one-call form that builds the dialog, runs it modally and frees
/// it, and a _create form that only builds it into a Dialog record the program owns, for a
/// program (or its test) that reaches the controls, runs the dialog its own way or places it.
/// Texts are code page 437, as the controls take them; paths are the file system's bytes.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "controls.h"

namespace panelite {

/// @name Message boxes
/// A title, a text wrapped to a width (a blank line between paragraphs: "\n\n"), and a row of
/// buttons, in the order Yes, No, OK, Retry, Cancel; Y, N, O and R are their hot keys, Esc
/// presses Cancel. The focus starts on the default button, so Enter chooses it.
/// @{

/// The buttons of a message box, and what it returns: one of them, or MESSAGE_NONE.
enum : std::int16_t {
  /// What message_box() returns when no button ended it: Esc in a box without Cancel, the
  /// terminal's resize, or a box that could not be made.
  MESSAGE_NONE = 0,
  MESSAGE_OK = 1,      ///< OK.
  MESSAGE_CANCEL = 2,  ///< Cancel (Esc presses it).
  MESSAGE_YES = 4,     ///< Yes.
  MESSAGE_NO = 8,      ///< No.
  MESSAGE_RETRY = 16,  ///< Retry.
};

/// The columns a message box wraps its text to when the program gives none (0 or less): the
/// longest line of the text, up to this.
inline constexpr std::int16_t MESSAGE_BOX_WIDTH = 60;

/// Builds a message box into a dialog record, centred; nothing is shown. The box is as wide as
/// the text's width, the buttons and the title need (and the screen allows), and as high as the
/// wrapped text needs (lines past the screen's height are not shown).
/// @param title CP437 title, or nullptr for none.
/// @param text CP437 text; '\\n' ends a line, lines wrap between words; nullptr is "".
/// @param width Columns to wrap the text to; 0 or less: its longest line, up to
///        MESSAGE_BOX_WIDTH.
/// @param buttons The MESSAGE_ buttons to show, or-ed; none (0 or no known bit) shows OK.
/// @param default_button The MESSAGE_ button Enter chooses; one not shown is the first shown.
/// @param d The record (see dialog_create()).
/// @return 0, or -1 when the dialog could not be allocated.
std::int16_t message_box_create(const char* title, const char* text, std::int16_t width,
                                std::int16_t buttons, std::int16_t default_button, Dialog& d);
/// The button of a message box that a dialog_run() of it returned.
/// @param pressed What dialog_run() returned (a button's id, or DIALOG_CANCEL).
/// @param d The message box.
/// @return MESSAGE_OK ... MESSAGE_RETRY, or MESSAGE_NONE for DIALOG_CANCEL or an id that is
///         none of its buttons.
std::int16_t message_box_choice(std::int16_t pressed, const Dialog& d);
/// Shows a message box, waits for a button and takes it away again.
/// @param title CP437 title, or nullptr. @param text CP437 text.
/// @param width Columns to wrap to (0: as message_box_create()).
/// @param buttons The buttons, or-ed. @param default_button The one Enter chooses.
/// @return The button chosen, or MESSAGE_NONE.
std::int16_t message_box(const char* title, const char* text, std::int16_t width,
                         std::int16_t buttons, std::int16_t default_button);
/// @}

/// @name Input boxes
/// A prompt (a label, with its hot key), an input line holding a first value, and OK (the
/// default) and Cancel.
/// @{

/// Builds an input box into a dialog record, centred; nothing is shown.
/// @param title CP437 title, or nullptr. @param prompt CP437 label text with its hot-key
///        marker; nullptr is "".
/// @param text The line's first value (CP437); nullptr is "".
/// @param width Cells of the input line (at least 10; at most what the screen holds).
/// @param max_length Most characters the line takes (see input_line_add()).
/// @param d The record.
/// @return 0, or -1 when the dialog could not be allocated.
std::int16_t input_box_create(const char* title, const char* prompt, const char* text,
                              std::int16_t width, std::int16_t max_length, Dialog& d);
/// @param d An input box. @return The id of its input line, or -1 for a record that holds none.
std::int16_t input_box_line(const Dialog& d);
/// Shows an input box with @p text in its line and waits for OK or Cancel.
/// @param title CP437 title, or nullptr. @param prompt CP437 label text.
/// @param text In: the first value. Out, after OK: the line's text (CP437).
/// @param width Cells of the line. @param max_length Most characters.
/// @return 1 for OK (Enter), 0 for Cancel, Esc, the terminal's resize or a box that could not
///         be made; @p text is then as it was.
std::int16_t input_box(const char* title, const char* prompt, std::string& text, std::int16_t width,
                       std::int16_t max_length);
/// @}

/// @name File dialogs
/// A dialog for the name of a file to open or to save, reading the file system as it goes:
///
/// - *Name*: the name line. Typing in it selects the first entry of the list that starts with
///   what was typed; Tab completes it to the longest name that every entry starting so shares
///   (and moves the focus on, as anywhere, when there is nothing to add). Enter on a name that
///   is a folder enters it; a name with * or ? becomes the filter; any other name is the file
///   (relative to the folder shown, or absolute).
/// - *Folder*: a combo box of the folder shown, the folders above it up to the root, and the
///   home folder: choosing one enters it.
/// - *Files*: the list: "../" (but at the root), the sub-folders (each ended by '/'), then
///   the files that match the filter, each group sorted by name once as the folder is read.
///   Enter (or a double click) on a folder enters it, on a file chooses it; selecting a file
///   puts its name in the name line.
/// - A line under the list says what went wrong: a folder that cannot be read (it is shown
///   empty, with "../" to leave it), a file that no longer exists, a name that is not there.
///   Names that are not UTF-8 are shown with '?' for the bytes that are not, and chosen by
///   their own bytes.
///
/// Opening, the file chosen must exist. Saving, a file that exists is replaced only after a
/// message box asks (Yes, or No to choose again); the folder it goes in must exist.
/// Paths are std::filesystem paths; no name is ever given to a shell.
/// @{

/// What a file dialog is for (file_dialog_create()).
enum : std::int16_t {
  FILE_DIALOG_OPEN = 0,  ///< The name of a file that exists, to read.
  FILE_DIALOG_SAVE = 1,  ///< The name of a file to write; replacing one is asked about first.
};

/// The file dialog's own state: the library's, reached through the functions here.
struct FileDialogState;

/// A file dialog. The caller owns the record and keeps it in place while it exists; it must not
/// be copied. file_dialog_destroy() frees what it holds.
struct FileDialog {
  Dialog dialog;           ///< The dialog: its window and controls.
  std::int16_t mode;       ///< FILE_DIALOG_OPEN or FILE_DIALOG_SAVE.
  std::int16_t name;       ///< The id of the name line.
  std::int16_t folder;     ///< The id of the folder combo box.
  std::int16_t list;       ///< The id of the list of folders and files.
  std::int16_t message;    ///< The id of the static text that says what went wrong.
  std::int16_t ok;         ///< The id of the Open (or Save) button.
  std::int16_t cancel;     ///< The id of the Cancel button.
  FileDialogState* state;  ///< The folder read, the filter and the path chosen; owned.
};

/// Builds a file dialog into the record, reading @p folder, centred and as large as the screen
/// allows up to 70 by 22 cells; nothing is shown.
/// @param mode FILE_DIALOG_OPEN or FILE_DIALOG_SAVE (any other value is OPEN).
/// @param title CP437 title, or nullptr for " Open a file " or " Save a file ".
/// @param folder The folder to show first (the file system's bytes); nullptr or "" is the
///        current folder. A name that is no folder shows its error, and its parent where that
///        is one.
/// @param patterns The filter: patterns separated by ';' ("*.txt;*.md"), * for any run of
///        characters, ? for one, [...] for a set, letters in either case; nullptr or "" is "*".
/// @param f The record; one that still holds a file dialog is not freed: destroy it first.
/// @return 0, or -1 when the dialog could not be allocated (the record then holds nothing).
std::int16_t file_dialog_create(std::int16_t mode, const char* title, const char* folder,
                                const char* patterns, FileDialog& f);
/// Runs the file dialog modally until a file is chosen or it is cancelled, and closes it.
/// @param f The file dialog.
/// @return 1 with a file chosen (file_dialog_path()), 0 when cancelled (Cancel, Esc, the
///         terminal's resize, which then stays waiting for the program as KEY_RESIZE) or for
///         a record without a dialog.
std::int16_t file_dialog_run(FileDialog& f);
/// @param f The file dialog.
/// @return The path of the file chosen by the last file_dialog_run() (absolute, without "."
///         or ".." parts), or "" when none was.
std::string file_dialog_path(const FileDialog& f);
/// @param f The file dialog.
/// @return The folder it shows now (absolute), for the next dialog to start in.
std::string file_dialog_folder(const FileDialog& f);
/// Reads the folder shown again (after the program changed it) and draws the list.
/// @param f The file dialog.
void file_dialog_reload(FileDialog& f);
/// Closes the dialog if open and frees the record's dialog and state.
/// @param f The record; one without a dialog is left alone.
void file_dialog_destroy(FileDialog& f);
/// Shows a file dialog, runs it and frees it.
/// @param mode FILE_DIALOG_OPEN or FILE_DIALOG_SAVE. @param title CP437 title, or nullptr.
/// @param folder The folder to start in. @param patterns The filter.
/// @param path Out, when a file was chosen: its path; else left as it was.
/// @return 1 when a file was chosen, else 0.
std::int16_t file_dialog(std::int16_t mode, const char* title, const char* folder,
                         const char* patterns, std::string& path);
/// @}

/// @name Combo boxes
/// One row: a field showing the chosen item and, in its last cell, an arrow (▼). Alt-Down or F4
/// (or a press on it) drops its list down under it, or above it where the screen ends below;
/// the list shows up to COMBO_BOX_ROWS items at once and works as a list box does: arrows,
/// PgUp, PgDn, Home, End, type-ahead, the wheel, its scroll bar. Enter, Tab, Alt-Up, F4 or a
/// press on an item chooses it and closes the list; Esc, or a press anywhere outside the list,
/// closes it leaving the choice as it was. With the list closed, Up and Down choose the item
/// before or after, Home and End the first and the last.
/// @{

/// Most rows a combo box's list shows at once.
inline constexpr std::int16_t COMBO_BOX_ROWS = 8;

/// Adds a combo box.
/// @param x Interior column. @param y Interior row.
/// @param width Cells of the field, the arrow included (at least 2); the list is as wide.
/// @param items count CP437 texts (the dialog keeps copies); a null entry is "", a null array
///        holds none.
/// @param count Number of items; 0 or less makes an empty box, whose list does not open.
/// @param selected The item chosen at first, clamped to the items.
/// @param d The dialog.
/// @return The combo box's id, or -1.
std::int16_t combo_box_add(std::int16_t x, std::int16_t y, std::int16_t width,
                           const char* const* items, std::int32_t count, std::int32_t selected,
                           Dialog& d);
/// Gives a combo box new items; the choice is kept where it still names an item, else it goes
/// to the last.
/// @param id The combo box. @param items count CP437 texts. @param count Number of items.
/// @param d The dialog.
void combo_box_set_items(std::int16_t id, const char* const* items, std::int32_t count, Dialog& d);
/// @param id The combo box. @param d The dialog. @return Its number of items; 0 for no such box.
std::int32_t combo_box_count(std::int16_t id, const Dialog& d);
/// @param id The combo box. @param d The dialog.
/// @return The item chosen, 0-based; -1 for an empty box or no such box.
std::int32_t combo_box_selection(std::int16_t id, const Dialog& d);
/// Chooses an item and draws the field.
/// @param id The combo box. @param index The item, clamped to the items. @param d The dialog.
void combo_box_select(std::int16_t id, std::int32_t index, Dialog& d);
/// @param id The combo box. @param index The item. @param d The dialog.
/// @return Its CP437 text; "" for an index that names no item.
std::string combo_box_item_text(std::int16_t id, std::int32_t index, const Dialog& d);
/// @}

/// @name Progress bars
/// One row of width cells: a bar of blocks (█ for what is done, ▌ for half a cell, ░ for what
/// is not) and the percentage at the right end (" 42%", where the bar leaves room: a width of
/// at least 6). Setting a new value draws only the cells that change, so a bar updated at
/// every step of a long task costs the terminal only what it shows differently.
/// A bar with a total of 0 is a busy indicator for work of unknown length: a block of four
/// cells that progress_bar_pulse() moves along it and back.
/// @{

/// Adds a progress bar; it never takes the focus.
/// @param x Interior column. @param y Interior row. @param width Cells, the percentage's
///        included (at least 1).
/// @param total The value that is all done; 0 or less makes a busy indicator.
/// @param d The dialog.
/// @return The progress bar's id, or -1.
std::int16_t progress_bar_add(std::int16_t x, std::int16_t y, std::int16_t width,
                              std::int32_t total, Dialog& d);
/// Sets how much is done and draws the cells that change.
/// @param id The progress bar. @param value Done so far, clamped to 0 to the total.
/// @param d The dialog.
void progress_bar_set(std::int16_t id, std::int32_t value, Dialog& d);
/// Sets the total (0 or less: a busy indicator); the value is clamped into it.
/// @param id The progress bar. @param total The new total. @param d The dialog.
void progress_bar_set_total(std::int16_t id, std::int32_t total, Dialog& d);
/// @param id The progress bar. @param d The dialog. @return Its value; 0 for no such bar.
std::int32_t progress_bar_value(std::int16_t id, const Dialog& d);
/// @param id The progress bar. @param d The dialog.
/// @return Its total (0 for a busy indicator or no such bar).
std::int32_t progress_bar_total(std::int16_t id, const Dialog& d);
/// @param id The progress bar. @param d The dialog.
/// @return The percentage done, 0 to 100 (rounded down: 100 only when all is done); -1 for a
///         busy indicator or no such bar.
std::int16_t progress_bar_percent(std::int16_t id, const Dialog& d);
/// Moves a busy indicator's block one cell on (back at either end) and draws the cells that
/// change; a bar with a total is left alone.
/// @param id The progress bar. @param d The dialog.
void progress_bar_pulse(std::int16_t id, Dialog& d);
/// @}

}  // namespace panelite

#pragma GCC visibility pop
