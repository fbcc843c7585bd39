/// @file
/// Views beside the dialogs: a text viewer (text_view_), window chrome that lets the mouse and
/// the keyboard move, size, zoom and close a window (chrome_), and a status line of hot-key
/// hints at the screen's bottom (status_line_).
///
/// Each is a plain record the caller owns and keeps in place while it is in use (the window
/// inside it is linked into the managed stack by address), with free functions that take it
/// last. None of them waits for events on its own but the modal text_view_run() and the
/// keyboard move/size mode of chrome_keyboard(): a program waits (event_wait()) and hands the
/// event globals to each piece's handle_event function in turn, the first that takes it ending
/// the round:
///
///     for (;;) {
///       event_wait();
///       if (status_line_handle_event(status) != 0) { /* event_key is now the hint's key */ }
///       if (chrome_handle_event(chrome) == CHROME_CLOSE_PRESSED) break;
///       if (event_from_mouse == 0 && event_key == KEY_ESC) break;
///       text_view_handle_event(view);
///     }
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>
#include <string_view>

#include "../output/output.h"
#include "../window/window.h"

namespace panelite {

/// @name Window chrome
/// Chrome is what a window shows on its border so that the user can handle it: a close box
/// `[■]` near the left end of the top border, a zoom box at its right end (`[↑]` to maximise,
/// `[↕]` while zoomed to go back), the title bar to drag the window by and the bottom-right
/// corner to drag its size by. A program attaches chrome to a managed window it has shown and
/// hands each event to chrome_handle_event().
///
/// The mouse (left button):
/// | Press on | Does |
/// |---|---|
/// | a window below the top one | raises it (CHROME_RAISED), then acts as on the top one |
/// | the close box | CHROME_CLOSE_PRESSED when released on it; the program removes the window |
/// | the zoom box | zooms the window to Window::zoom_area, or puts it back (CHROME_ZOOMED) |
/// | the top border elsewhere | the window follows the pointer, cell by cell, until released |
/// | the bottom-right corner | the corner follows the pointer: the size changes, within the minimum
/// and the screen |
///
/// Moves go through the library's one-cell moves (window_move_left() ...), so the windows it
/// uncovers are repaired as for any move; sizes through window_resize(), so the text stays.
///
/// Keys: Ctrl-F5 starts the move/size mode (chrome_keyboard()), F5 zooms and unzooms, Alt-F3
/// is the close box. A key acts on the window whose chrome it is handed to, so a program hands
/// keys to its active window's chrome only (the one it shows on top, perhaps under a status
/// line), and presses to every chrome.
/// @{

/// What a window's chrome offers (WindowChrome::features); they may be combined.
enum : std::uint16_t {
  CHROME_MOVE = 0x0001,   ///< Dragged by its title bar; moved in the keyboard mode.
  CHROME_SIZE = 0x0002,   ///< Sized by its bottom-right corner; sized in the keyboard mode.
  CHROME_CLOSE = 0x0004,  ///< A close box (and Alt-F3).
  CHROME_ZOOM = 0x0008,   ///< A zoom box (and F5).
  CHROME_ALL = 0x000F,    ///< All four.
};

/// What chrome_handle_event() and the other chrome operations did.
enum : std::int16_t {
  CHROME_NONE = 0,    ///< The event is not the chrome's: hand it on.
  CHROME_TAKEN = 1,   ///< The chrome took the event and nothing changed (a drag that went nowhere).
  CHROME_RAISED = 2,  ///< A press raised the window to the top (and went no further).
  CHROME_MOVED = 3,   ///< The window moved.
  CHROME_SIZED = 4,   ///< The window changed size (it may have moved too).
  CHROME_ZOOMED = 5,  ///< The window was zoomed or put back (WindowChrome::zoomed tells which).
  CHROME_CLOSE_PRESSED =
      6,  ///< The close box was pressed (or Alt-F3): the program closes the window.
};

/// Ctrl-F5, the key of the keyboard move/size mode.
inline constexpr std::int16_t KEY_CTRL_F5 = 256 + 0x62;
/// F5, the zoom key.
inline constexpr std::int16_t KEY_F5 = 256 + 0x3F;
/// Alt-F3, the close key.
inline constexpr std::int16_t KEY_ALT_F3 = 256 + 0x6A;

/// Called by the chrome each time it changed the window's size or drew its border again (a
/// raise, the keyboard mode), before it draws the boxes, so that what the window shows can be
/// laid out anew while a corner is dragged (a text viewer draws its lines and scroll bars at
/// the new size). @p context is WindowChrome::context.
using ChromeRedraw = void (*)(void* context);

/// The chrome record. The caller owns it; it names a window the caller owns too, and neither
/// may move while the chrome is in use.
struct WindowChrome {
  Window* window;           ///< The window it handles; nullptr makes every operation ignore it.
  std::uint16_t features;   ///< CHROME_MOVE, CHROME_SIZE, CHROME_CLOSE, CHROME_ZOOM bits.
  std::int16_t min_width;   ///< Least columns a size goes down to, border included (at least 3).
  std::int16_t min_height;  ///< Least rows (at least 3).
  /// Where zooming puts the window: the whole screen at chrome_attach(); a program with a
  /// status line or a menu bar leaves their rows out.
  Rect zoom_area;
  Rect restore;         ///< The window's rect before it was zoomed.
  std::int16_t zoomed;  ///< 1 while zoomed, else 0.
  /// Attribute of the boxes and of the border while the keyboard mode runs: 0 (at attach)
  /// uses the border's attribute for the boxes and its intensity flipped for the mode.
  std::uint8_t box_attr;
  ChromeRedraw redraw;  ///< Called after each change of size or redrawn border, or nullptr.
  void* context;        ///< Handed to redraw.
};

/// Fills the record for a window and draws the boxes. The minimum size is 12 by 4 cells (less
/// where the window is smaller already), the zoom area the whole screen. Every chrome
/// operation acts only while the window is bordered and in the managed stack; on any other
/// it does nothing (so chrome may be attached before the window is shown, and drawn after).
/// @param w A created, bordered window. @param features CHROME_ bits.
/// @param c The record.
void chrome_attach(Window& w, std::uint16_t features, WindowChrome& c);
/// Draws the close and zoom boxes on the window's top border, as its features ask; anything
/// that draws the border again (window_raise(), window_draw_border()) wipes them, so a program
/// that does so calls this after. The chrome's own operations do it themselves.
/// @param c The chrome.
void chrome_draw(WindowChrome& c);
/// Acts on the event in the event globals, as the table above says: a left press on the
/// window's chrome (or anywhere on it while it is not the top window), or one of the chrome's
/// keys. A drag follows the button until it is released, calling
/// the idle hook between polls of the mouse.
/// @param c The chrome.
/// @return What it did; CHROME_NONE for an event that is not the chrome's (a press on the top
///         window's interior, any other key), which the program hands on.
std::int16_t chrome_handle_event(WindowChrome& c);
/// Moves the window so that its outer corner is at (x, y), kept on the screen, by one-cell
/// moves; the window is raised first when it is not the top one.
/// @param x Screen column. @param y Screen row. @param c The chrome.
/// @return CHROME_MOVED, or CHROME_NONE when it did not move.
std::int16_t chrome_move_to(std::int16_t x, std::int16_t y, WindowChrome& c);
/// Gives the window a new size (window_resize()), kept within the minimum and the screen.
/// @param width Columns, border included. @param height Rows, border included.
/// @param c The chrome.
/// @return CHROME_SIZED, or CHROME_NONE when the size stayed (or the buffers could not be had).
std::int16_t chrome_size_to(std::int16_t width, std::int16_t height, WindowChrome& c);
/// Zooms the window to the zoom area, or puts a zoomed one back where it was.
/// @param c The chrome. @return CHROME_ZOOMED, or CHROME_NONE when nothing changed.
std::int16_t chrome_zoom(WindowChrome& c);
/// The keyboard move/size mode, modal: the border shows the mode in WindowChrome::box_attr
/// and the arrows move the window by a cell (with Shift, or after Tab switched to sizing, they
/// move the bottom-right corner instead); Enter keeps what was done, Esc puts the window back
/// as it was. The terminal's resize (KEY_RESIZE) ends it as Esc does and is left waiting for
/// the program's next event wait. The window is raised first.
/// @param c The chrome.
/// @return CHROME_MOVED or CHROME_SIZED when Enter kept a change, else CHROME_TAKEN.
std::int16_t chrome_keyboard(WindowChrome& c);
/// @}

/// @name Status line
/// One row at the screen's bottom with hot-key hints, "F1 Help  F10 Menu  Alt-X Exit": each
/// hint a text and the key it stands for. A press on a hint shows it pressed while the button
/// is held over it and, released there, gives the program the hint's key as if typed. A
/// program changes the hints with the context (status_line_set()).
/// In a hint's text the part between two tildes shows in the key colour ("~F1~ Help").
/// @{

/// Most hints a status line holds.
inline constexpr std::int16_t STATUS_LINE_MAX_ITEMS = 16;
/// Longest hint text kept, in characters (tildes included); longer ones are cut.
inline constexpr std::int16_t STATUS_LINE_ITEM_TEXT = 40;

/// A hint as a program gives it.
struct StatusHint {
  const char* text;  ///< CP437 text with tildes around the key's name; nullptr is "".
  std::int16_t key;  ///< The key code it gives (KEY_F1, 256 + 0x2D for Alt-X, ...).
};

/// One hint as the line holds it.
struct StatusItem {
  char text[STATUS_LINE_ITEM_TEXT + 1];  ///< The text, tildes included, NUL-terminated.
  std::int16_t key;                      ///< Its key.
  std::int16_t x1;                       ///< Its first screen column.
  std::int16_t x2;                       ///< Its last screen column.
};

/// The status line record. The caller owns it and keeps it in place while it is shown.
struct StatusLine {
  Window window;              ///< One row, the screen's width, no border; managed while shown.
  std::uint8_t attr;          ///< The line's text: black on light grey (reverse in monochrome).
  std::uint8_t key_attr;      ///< The key names: red on light grey (bright reverse in monochrome).
  std::uint8_t pressed_attr;  ///< A hint held down by the mouse: the line's colours inverted.
  std::int16_t count;         ///< Hints held.
  std::int16_t held;          ///< The hint the mouse holds down, or -1.
  StatusItem items[STATUS_LINE_MAX_ITEMS];  ///< The hints, left to right, two blanks apart.
};

/// Fills the record (no hints yet) and creates its window on the screen's last row; nothing
/// is drawn.
/// @param s The record. @return 0, or -1 when the window could not be allocated.
std::int16_t status_line_create(StatusLine& s);
/// Replaces the hints and draws the line again when it is shown: the program calls it as its
/// context changes. Hints past STATUS_LINE_MAX_ITEMS are left out; so are the ones that no
/// longer fit on the row.
/// @param hints count hints; nullptr holds none. @param count Number of hints.
/// @param s The status line.
void status_line_set(const StatusHint* hints, std::int16_t count, StatusLine& s);
/// Shows the line on top of the managed windows and draws it.
/// @param s The status line.
void status_line_show(StatusLine& s);
/// Draws the line as it is now.
/// @param s The status line; nothing happens while it is not shown.
void status_line_draw(StatusLine& s);
/// Takes the line off the screen (window_remove()) and frees its window; the record may be
/// created again.
/// @param s The status line.
void status_line_destroy(StatusLine& s);
/// The hint at a screen cell.
/// @param x Screen column. @param y Screen row. @param s The status line.
/// @return Its index, or -1 (another row, between hints, or a window above covers it).
std::int16_t status_line_item_at(std::int16_t x, std::int16_t y, const StatusLine& s);
/// Acts on the event in the event globals: a left press on a hint is followed until the
/// button is released; released on the same hint, the event globals become that hint's key,
/// as if typed (event_from_mouse 0, event_key the key, event_shift 0), so the program's key
/// handling that follows sees it.
/// @param s The status line; one not shown takes nothing.
/// @return The key given, or 0 (not a press on a hint, or released elsewhere).
std::int16_t status_line_handle_event(StatusLine& s);
/// @}

/// @name Text viewer
/// A bordered window that shows a long text, one line per row, from any line and column: a
/// vertical scroll bar on its right border, a horizontal one on its bottom border after the
/// line count ("12/1000": the first line shown and the lines there are). The text is UTF-8,
/// shown through code page 437 (utf8_to_cp437(): a character it lacks shows as the replacement
/// character); a tab goes to the next multiple of 8 columns, a carriage return before a line
/// feed is dropped. Its lines are found once, when the text is given, so showing or scrolling
/// any part of it costs what the rows shown cost, whatever the text's length.
///
/// Keys (text_view_handle_event()): Up, Down, Left, Right by a line or column; PgUp, PgDn by
/// a page; Home and End to the start and end of a line, Ctrl-Home and Ctrl-End to the first
/// and last line; '/' or Ctrl-F asks for a string on the bottom row ("Find: ", Enter finds,
/// Esc does not) and finds it as text_view_find() does; F3 or 'n' finds it again. Mouse: the scroll
/// bars' arrows step, their tracks page, their thumbs drag; the wheel scrolls three lines a turn
/// (text_view_wheel()).
/// @{

/// The lines of a text viewer: the library's own storage.
struct TextViewLines;

/// The text viewer record. The caller owns it and keeps it in place while it is shown; it
/// owns its window's buffers and its lines, which text_view_destroy() frees.
struct TextView {
  Window window;              ///< The viewer's window: bordered, managed while shown.
  std::int32_t top;           ///< The line shown on the first row, 0-based.
  std::int32_t left;          ///< The column shown in the first column, 0-based.
  std::int32_t found_line;    ///< Line of the last match, or -1.
  std::int32_t found_column;  ///< Its column, or -1.
  std::uint8_t attr;          ///< The text: light grey on blue (normal in monochrome).
  std::uint8_t bar_attr;      ///< Scroll bars and the line count.
  std::uint8_t found_attr;    ///< The last match: black on cyan (reverse in monochrome).
  std::int16_t shown;         ///< 1 while the window is shown, else 0.
  TextViewLines* lines;       ///< The lines; owned by the viewer.
};

/// Fills the record and creates the viewer's window (a single border, the title on it);
/// nothing is drawn and it holds no text. The rectangle is clamped as window_create() clamps.
/// @param x1 Left column. @param y1 Top row. @param x2 Right column. @param y2 Bottom row.
/// @param title CP437 title (the viewer keeps a copy), or nullptr.
/// @param v The record.
/// @return 0, or -1 when an allocation failed (the record then holds nothing).
std::int16_t text_view_create(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                              const char* title, TextView& v);
/// Gives the viewer a text (UTF-8), its lines indexed once; the view goes to the first line
/// and column, and the viewer is drawn when shown.
/// @param utf8 The text; a final line feed ends the last line rather than starting another.
/// @param v The viewer.
/// @return 0, or -1 when the viewer holds no window or the lines could not be had.
std::int16_t text_view_set_text(std::string_view utf8, TextView& v);
/// Reads a file and gives it to the viewer as text_view_set_text() does.
/// @param path The file's path. @param v The viewer.
/// @return 0, or -1 when the file cannot be read (the viewer keeps the text it had).
std::int16_t text_view_load_file(const char* path, TextView& v);
/// Shows the viewer on top of the managed windows and draws it.
/// @param v The viewer.
void text_view_show(TextView& v);
/// Draws the viewer again: its rows, scroll bars and line count (after its window changed
/// size, say).
/// @param v The viewer; nothing happens while it is not shown.
void text_view_draw(TextView& v);
/// Takes the viewer off the screen if shown and frees its window and lines.
/// @param v The viewer; a record that holds nothing is left alone.
void text_view_destroy(TextView& v);
/// @param v The viewer. @return Its lines; 0 without a text.
std::int32_t text_view_line_count(const TextView& v);
/// @param v The viewer. @return Its longest line's columns (tabs expanded).
std::int32_t text_view_width(const TextView& v);
/// One line as the viewer shows it.
/// @param line 0-based. @param v The viewer. @return CP437 text; "" for no such line.
std::string text_view_line(std::int32_t line, const TextView& v);
/// Scrolls the view, kept within the text (the last line no higher than the last row, the
/// longest line's end no further left than the last column), and draws what changed.
/// @param top The first line to show. @param left The first column. @param v The viewer.
void text_view_scroll_to(std::int32_t top, std::int32_t left, TextView& v);
/// Finds a string, forward from the start of the first line shown, wrapping round past the
/// last line to the first, once; ASCII letters match in either case. A match out of view is
/// scrolled into it (its line to the first row, as far as the text allows) and shown in
/// found_attr.
/// @param utf8 The string (UTF-8); "" or nullptr finds nothing.
/// @param v The viewer.
/// @return 1 when found (found_line and found_column tell where), else 0.
std::int16_t text_view_find(const char* utf8, TextView& v);
/// Finds the string of the last text_view_find() (or of the search typed after '/') again,
/// from just after its last match, wrapping round as text_view_find() does.
/// @param v The viewer. @return 1 when found, else 0 (also when nothing was asked for yet).
std::int16_t text_view_find_next(TextView& v);
/// Scrolls by turns of the mouse wheel, three lines a turn.
/// @param turns Positive scrolls towards the end. @param v The viewer.
/// @return 1 when the view moved, else 0.
std::int16_t text_view_wheel(std::int16_t turns, TextView& v);
/// Acts on the event in the event globals: the keys above, and a left press on a scroll bar.
/// @param v The viewer.
/// @return 1 when it took the event, else 0 (a key it has no use for, a press elsewhere), for
///         the program to hand on.
std::int16_t text_view_handle_event(TextView& v);
/// Shows the viewer and runs it modally, the wheel turning it too, until Esc (or the
/// terminal's resize, left waiting for the program's next event wait, as Esc ends it).
/// @param v The viewer.
/// @return KEY_ESC, or KEY_RESIZE.
std::int16_t text_view_run(TextView& v);
/// @}

}  // namespace panelite

#pragma GCC visibility pop
