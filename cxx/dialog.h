/// @file
/// A dialog in C++: built from a list of controls bound to the program's variables, which it
/// shows when it runs and writes back when it ends with a button other than a cancel button.
///
///     bool wrap = true;
///     int colour = 0;
///     std::string name = "Ada";
///     const ui::Button ok(4, 8, "&OK", ui::ButtonRole::Default);
///     const ui::Button cancel(16, 8, "Cancel", ui::ButtonRole::Cancel);
///     ui::DialogBox box(" Settings ", 40, 12, {
///         ui::label(2, 1, "&Name:"), ui::input_line(9, 1, 20, name),
///         ui::check_box(2, 3, "&Wrap lines", wrap),
///         ui::radio_group(2, 5, {"&Red", "&Green"}, colour),
///         ok, cancel});
///     if (box.run() == ok) { /* name, wrap and colour hold what the user chose */ }
///
/// Texts are UTF-8, marked with the hot-key marker '&' (see controls/controls.h); the screen
/// shows them in code page 437, characters it lacks as utf8_replacement().
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../controls/controls.h"

/// The C++ dialogs: DialogBox, its Button values and the items it is built from.
namespace panelite::ui {

/// What a button does beside ending the dialog.
enum class ButtonRole : std::uint8_t {
  Normal,            ///< Only ends the dialog (values written back).
  Default,           ///< Enter presses it wherever the focus is (values written back).
  Cancel,            ///< Esc presses it; the values are not written back.
  DefaultAndCancel,  ///< Both: Enter and Esc press it; the values are not written back.
};

/// A push button. The program keeps it to compare with what DialogBox::run() returns: copies of
/// a button compare equal to it, and to nothing else.
class Button {
 public:
  /// A button at interior cell (x, y) of the dialog it goes into.
  /// @param x Interior column. @param y Interior row.
  /// @param text UTF-8 text with its hot-key marker.
  /// @param role What it does beside ending the dialog.
  /// @param width Columns of its face; 0 fits the text.
  Button(int x, int y, std::string_view text, ButtonRole role = ButtonRole::Normal, int width = 0);
  /// What DialogBox::run() returns when no button ended the dialog (Esc without a cancel
  /// button, or the terminal's resize): it equals no button but itself.
  /// @return The value that stands for no button.
  static Button none();
  /// @param other Another button. @return Whether both are the same button (or both none()).
  bool operator==(const Button& other) const noexcept { return serial_ == other.serial_; }
  /// @param other Another button. @return Whether they are different buttons.
  bool operator!=(const Button& other) const noexcept { return serial_ != other.serial_; }
  /// @return Its role (Normal for none()).
  ButtonRole role() const noexcept { return role_; }
  /// @return Its interior column.
  int x() const noexcept { return x_; }
  /// @return Its interior row.
  int y() const noexcept { return y_; }
  /// @return The columns of its face, 0 for as wide as the text needs.
  int width() const noexcept { return width_; }
  /// @return Its UTF-8 text, hot-key marker included.
  const std::string& text() const noexcept { return text_; }
  /// @return Whether it is a cancel button (Cancel or DefaultAndCancel), or none(): a dialog
  ///         ended with it keeps the program's variables as they were.
  bool cancels() const noexcept;

 private:
  friend class DialogBox;
  friend class Item;
  Button() = default;
  std::uint32_t serial_ = 0;
  int x_ = 0, y_ = 0, width_ = 0;
  std::string text_;
  ButtonRole role_ = ButtonRole::Normal;
};

/// One control of a DialogBox, made by the functions below (or from a Button) and bound to the
/// program's variable, which must outlive the DialogBox.
class Item {
 public:
  /// An item from a button: the button as it was made.
  /// @param button The button; the dialog keeps a copy, which compares equal to it.
  Item(const Button& button);  // NOLINT(google-explicit-constructor): a button is an item
  /// What an item is; the library's own.
  struct Description;
  /// An item from its description, as the functions below make it.
  /// @param description What the item is.
  explicit Item(std::shared_ptr<const Description> description)
      : description_(std::move(description)) {}
  /// @return The description.
  const Description& description() const noexcept { return *description_; }

 private:
  std::shared_ptr<const Description> description_;
};

/// Static text in a box of width by height cells ('\\n' ends a line; lines wrap between words).
/// @param x Interior column. @param y Interior row. @param width Columns. @param height Rows.
/// @param text UTF-8 text. @param justify JUSTIFY_LEFT, JUSTIFY_CENTER, JUSTIFY_RIGHT or
///        JUSTIFY_BOTH.
/// @return The item.
Item static_text(int x, int y, int width, int height, std::string_view text,
                 std::int16_t justify = JUSTIFY_LEFT);
/// A label naming the item that follows it in the list: its hot key, or a press on it, focuses
/// that item.
/// @param x Interior column. @param y Interior row. @param text UTF-8 text with its hot key.
/// @return The item.
Item label(int x, int y, std::string_view text);
/// A check box bound to a bool.
/// @param x Interior column. @param y Interior row. @param text UTF-8 text with its hot key.
/// @param value Shown when the dialog runs, written back when it ends.
/// @return The item.
Item check_box(int x, int y, std::string_view text, bool& value);
/// A radio group bound to the index of its selected item.
/// @param x Interior column. @param y Interior row of the first item.
/// @param items UTF-8 texts with their hot keys, one per row.
/// @param selected Shown when the dialog runs (clamped to the items), written back when it ends.
/// @return The item.
Item radio_group(int x, int y, std::vector<std::string> items, int& selected);
/// An input line bound to a UTF-8 string. A value with characters code page 437 lacks is
/// written back as it was unless the user changed the text.
/// @param x Interior column. @param y Interior row. @param width Cells of the field.
/// @param value Shown when the dialog runs, written back when it ends.
/// @param max_length Most characters it takes.
/// @return The item.
Item input_line(int x, int y, int width, std::string& value, int max_length = 255);
/// A masked field (see window_get_string()) bound to a UTF-8 string in formatted form.
/// @param x Interior column. @param y Interior row.
/// @param tmpl The template (UTF-8). @param mask The mask.
/// @param value Shown when the dialog runs, written back (stripped when @p strip) when it ends.
/// @param strip Whether the value comes back without what still equals the template.
/// @return The item.
Item masked_field(int x, int y, std::string_view tmpl, std::string_view mask, std::string& value,
                  bool strip = false);
/// A list box bound to the index of its selection.
/// @param x Interior column. @param y Interior row. @param width Columns (the last one the
///        scroll bar while the items do not fit). @param height Rows.
/// @param items UTF-8 texts.
/// @param selected Shown when the dialog runs (clamped to the items), written back when it
///        ends; -1 for an empty list.
/// @return The item.
Item list_box(int x, int y, int width, int height, std::vector<std::string> items, int& selected);
/// A combo box bound to the index of its choice: a field showing one item, whose list drops
/// down by Alt-Down, F4 or a click (see combo_box_add()).
/// @param x Interior column. @param y Interior row. @param width Cells of the field, its
///        arrow included. @param items UTF-8 texts.
/// @param selected Shown when the dialog runs (clamped to the items), written back when it
///        ends; -1 for an empty box.
/// @return The item.
Item combo_box(int x, int y, int width, std::vector<std::string> items, int& selected);
/// A scroll bar bound to its value.
/// @param x Interior column. @param y Interior row. @param length Cells along it.
/// @param vertical Whether it runs down. @param minimum The lowest value. @param maximum The
///        highest. @param page The step of PgUp, PgDn and the track.
/// @param value Shown when the dialog runs (clamped), written back when it ends.
/// @return The item.
Item scroll_bar(int x, int y, int length, bool vertical, int minimum, int maximum, int page,
                int& value);

/// A dialog of items bound to the program's variables, owning its Dialog record (created
/// centred, destroyed with it).
class DialogBox {
 public:
  /// Creates the dialog and its controls, in the list's order (the focus order).
  /// @param title UTF-8 title. @param width Columns, border included. @param height Rows.
  /// @param items The controls.
  /// @throws std::bad_alloc when the dialog cannot be allocated.
  DialogBox(std::string_view title, int width, int height, std::initializer_list<Item> items);
  /// The same from a vector of items.
  /// @param title UTF-8 title. @param width Columns. @param height Rows. @param items The controls.
  /// @throws std::bad_alloc when the dialog cannot be allocated.
  DialogBox(std::string_view title, int width, int height, const std::vector<Item>& items);
  /// Closes the dialog if open and frees it.
  ~DialogBox();
  DialogBox(const DialogBox&) = delete;
  DialogBox& operator=(const DialogBox&) = delete;

  /// Shows the variables' values, runs the dialog modally (dialog_run()), and writes the values
  /// back unless it ended with a cancel button or none.
  /// @return The button pressed, or Button::none().
  Button run();
  /// Shows the variables' values in the controls (run() does it first).
  void load();
  /// Writes the controls' values to the variables (run() does it after a button that does not
  /// cancel).
  void store();
  /// @return Whether the last run() ended with the terminal's resize, which then still waits
  /// as KEY_RESIZE for the program's next event_wait() or key_read() (dialog_run()).
  bool resized() const noexcept;
  /// Places the dialog's corner at a screen cell instead of centring it (dialog_place()).
  /// @param x Screen column. @param y Screen row.
  void place(int x, int y);
  /// @return The dialog record, for dialog_step() and the control functions.
  Dialog& dialog() noexcept;
  /// @return The dialog record, read-only.
  const Dialog& dialog() const noexcept;
  /// The id of an item's control (for the control functions).
  /// @param index The item's place in the list, from 0.
  /// @return Its control's id, or -1 for an index outside the list.
  std::int16_t id(std::size_t index) const noexcept;
  /// @param button A button. @return The id of that button's control, or -1 when it is not one
  ///        of this dialog's.
  std::int16_t id(const Button& button) const noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace panelite::ui

#pragma GCC visibility pop
