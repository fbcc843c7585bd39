// The headless testing kit: a program's tests run it on the headless PC, script the user and
// check the screen, with any test framework or none. A failing check carries a dump of the
// screen (text, colours, attributes) that says which cell differs.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../cxx/cxx.h"
#include "../panelite.h"

/// The headless testing kit (library Panelite::testing, pkg-config panelite-testing).
namespace panelite::testkit {

/// A headless PC for one test, set up in one line: `panelite::testkit::Session s;`.
///
/// Constructing a Session puts every library global back to its power-on value and powers on a
/// HeadlessPC with `config`; destroying it does the same reset, so the next test starts clean.
/// The library has one machine, so only one Session may exist at a time. Script the user and
/// read the screen through pc() (or `->`): `s->key("Enter").type("42").ticks(3);`. Text in the
/// script (type(), until_text(), a key of one character) is UTF-8, as in the checks below.
class Session {
 public:
  /// Powers on a headless PC with `config` (adapter, start mode and rows, mouse driver).
  /// Throws std::logic_error when another Session exists.
  explicit Session(const PcConfig& config = {});
  /// Resets the library's globals and turns the headless PC off.
  ~Session();
  /// Not copyable: a Session stands for the one machine.
  Session(const Session&) = delete;
  /// Not assignable: a Session stands for the one machine.
  Session& operator=(const Session&) = delete;

  /// The headless PC: scripting (key, type, mouse_move, click, ticks, until_text, ...) and
  /// reading (char_at, attr_at, row_text, cursor_x, ...). Valid while the Session lives.
  HeadlessPC& pc() { return *pc_; }
  /// The headless PC, read-only.
  const HeadlessPC& pc() const { return *pc_; }
  /// The headless PC's members: `s->key("Esc")`.
  HeadlessPC* operator->() { return pc_.get(); }

  /// Starts the screen and the mouse as run_in_terminal() does for a program: the screen at
  /// exactly cols by rows character cells (panelite::start_screen(): 80 by 25 on any adapter,
  /// 80 by 43 on an EGA, 80 by 50 and the extended modes on a VGA, or the terminal's own size,
  /// which HeadlessPC::set_terminal_size() sets), then mouse_init() and mouse_show(), so the
  /// script's clicks reach the program from the first step (where the PC has a mouse driver).
  /// Throws std::invalid_argument, naming the sizes on offer, when the display has no mode of
  /// that size (nothing is changed then).
  /// @param cols Columns. @param rows Rows.
  void start_screen(int cols = 80, int rows = 25);

 private:
  std::unique_ptr<HeadlessPC> pc_;
};

/// A screen position: column x and row y, in character cells from 0 (top left).
struct Cell {
  int x = 0;  ///< column, from 0
  int y = 0;  ///< row, from 0
  /// Cells are equal when both coordinates are.
  friend bool operator==(const Cell&, const Cell&) = default;
};

/// Row y of the screen as UTF-8 text, one glyph per cell (CP437 codes shown as the terminal
/// backend shows them; 00h and FFh as blanks). Trailing blanks are kept. An empty string when
/// y is outside the screen.
std::string row_utf8(const HeadlessPC& pc, int y);

/// The whole screen as UTF-8 text: every row as row_utf8() gives it, each ended by ``'\n'``.
std::string screen_utf8(const HeadlessPC& pc);

/// The whole screen as UTF-8 text with its colours as ANSI escape sequences (24-bit SGR
/// colours from the VGA palette; blink and underline as SGR 5 and 4; a monochrome adapter as
/// it shows its attributes). Every row ends with a reset (ESC [0m) and ``'\n'``, so the text can
/// go to a terminal or a log as it is.
std::string screen_ansi(const HeadlessPC& pc);

/// A compact grid of the screen's attributes, one character per cell, aligned with the text.
/// The attribute most cells have shows as ``'.'``, every other attribute as a letter (A, B,
/// ..., in order of first appearance; then a..z, 0..9, and '?' for the rest). A legend after
/// the grid names each character's attribute byte in hexadecimal and its colours.
std::string attribute_grid(const HeadlessPC& pc);

/// A readable dump of the whole screen for a failure message: the size, adapter and cursor; the
/// text with row numbers and a column ruler; the attribute grid with its legend; and the text
/// in colour (screen_ansi()).
std::string screen_dump(const HeadlessPC& pc);

/// The first cell (row by row, left to right) where `utf8` starts on one row of the screen,
/// compared glyph by glyph as row_utf8() shows the cells. std::nullopt when it is nowhere or
/// `utf8` is empty.
std::optional<Cell> find_text(const HeadlessPC& pc, std::string_view utf8);

/// The outcome of a check: true when the screen held what was expected. When false, `report`
/// says which cells differ (expected and found), marks them under the screen text and adds
/// screen_dump(). Use it with any framework: `EXPECT_TRUE(c) << c.report;` or
/// `if (!c) { std::cerr << c.report; return 1; }`.
struct Check {
  bool ok = true;      ///< the screen held what was expected
  std::string report;  ///< empty when ok; otherwise what differs and the screen dump
  /// True when ok.
  explicit operator bool() const { return ok; }
};

/// Checks that the screen shows `utf8` from cell (x, y) on, one glyph per cell along row y
/// (x and y in cells from 0). Fails, saying so, when the text would run past the end of the
/// row or (x, y) lies outside the screen; bytes that are not UTF-8 fail as U+FFFD.
Check check_text(const HeadlessPC& pc, int x, int y, std::string_view utf8);

/// Checks rows of the screen from row `first_row` on (from 0): row first_row + i must start
/// with expected[i] (UTF-8, compared as check_text() does); cells past the end of each
/// expected row are not looked at. Every differing cell is reported, not only the first.
Check check_rows(const HeadlessPC& pc, int first_row, const std::vector<std::string>& expected);

/// Checks that the `n` cells from (x, y) along row y all have attribute byte `attr` (as
/// screen memory holds it). Fails, saying so, when they run past the end of the row or
/// (x, y) lies outside the screen; n <= 0 checks nothing and passes.
Check check_attr(const HeadlessPC& pc, int x, int y, int n, std::uint8_t attr);

/// Saves a picture of the screen as a PNG file, drawn as the PC shows it (its font, palette,
/// cursor and mouse pointer), for a failing test in one call:
/// `EXPECT_TRUE(c) << c.report << screen_png(s.pc(), "order.png");`. `path` is the file to
/// write (relative to the current directory), replaced when it exists. Returns one line for the
/// failure message, ended by ``'\n'``: "picture of the screen: " and the file's absolute path, or
/// "no picture of the screen: " and why (the file cannot be written, no PC font is installed,
/// or the kit was built without libpng).
std::string screen_png(const HeadlessPC& pc, const std::string& path);

// ---- Dialogs ----
//
// A test reaches a dialog's controls as its user does: by the text that names them. Steps are
// queued like the others, so queue them before the program runs the dialog; the dialog must be
// created (and placed) by then, since the cells are worked out when a step is queued.

/// A control found by the text that names it: `id` for the dialog's functions, and for a radio
/// group the item named (`item`, from 0; -1 for any other control).
struct Found {
  std::int16_t id = -1;  ///< The control's id.
  int item = -1;         ///< The radio item named, or -1.
};

/// The control that `name` (UTF-8) names: the control a label with that text names, a control
/// whose own text it is (a button, a check box, a static text), or a radio group one of whose
/// items it is. Texts compare without their hot-key markers, without blanks at either end and
/// without a colon at the end ("&Name:" is found as "Name"). std::nullopt when none has it.
std::optional<Found> find_control(const Dialog& d, std::string_view name);

/// Queues a click (press and release) on a control: a button's face, a check box's box, a
/// radio item, the first cell of any other; then 12 ticks, so that a press that follows is
/// not taken for the second of a double press, or for this one still held. Returns false,
/// queuing nothing, when `name` names no control (find_control()).
bool press(HeadlessPC& pc, const Dialog& d, std::string_view name);
/// The same for a control by its id (and a radio group's item, -1 for its selected one).
/// Returns false for an id that names no control.
bool press(HeadlessPC& pc, const Dialog& d, std::int16_t id, int item = -1);

/// Queues typing into a control: a click on it (which focuses it), End, then the text, each
/// character converted to code page 437 as the terminal's decoder delivers it. Returns false,
/// queuing nothing, when `name` names no control.
bool type_into(HeadlessPC& pc, const Dialog& d, std::string_view name, std::string_view utf8);

/// A control's value as UTF-8 text: an input line's or masked field's text, the selected item
/// of a radio group, list box or combo box ("" for an empty list), "checked" or "unchecked" for
/// a check box, a scroll bar's or progress bar's value in decimal, and the shown text of any
/// other control.
std::string control_value(const Dialog& d, std::int16_t id);
/// The same for the control that `name` names; "" when none does.
std::string control_value(const Dialog& d, std::string_view name);

/// The dialog's interior as the screen shows it: one UTF-8 line per interior row, each ended
/// by ``'\n'`` (the rows of a closed dialog show whatever is there now).
std::string dialog_text(const HeadlessPC& pc, const Dialog& d);
/// Checks the dialog's interior rows from `first_row` (interior row, from 0) on, as
/// check_rows() does the screen's: interior row first_row + i must start with expected[i].
Check check_dialog(const HeadlessPC& pc, const Dialog& d, int first_row,
                   const std::vector<std::string>& expected);

}  // namespace panelite::testkit

#pragma GCC visibility pop
