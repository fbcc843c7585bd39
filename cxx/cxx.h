/// @file
/// C++ conveniences over the plain records and free functions: named colours and an attribute
/// maker, named key codes, and move-only owners of a Window and of a Menu that create them, keep
/// their texts as their own strings and free them when they go; and, through cxx/dialog.h,
/// dialogs whose controls are bound to the program's variables.
///
/// The free functions stay the interface; the owners hand out the record they own (`*w`,
/// `w->`, `w.get()`) so every operation takes it as before:
///
///     UniqueWindow w(10, 5, 50, 12, 1);
///     w.set_title(std::string("Log ") + name);  // the owner keeps a copy
///     w.show();
///     window_put_string_at(JUSTIFY_CENTER, 2, "Hello", *w);
///     // leaving the scope takes the window off the stack, repairs the screen, frees it
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "../menu/menu.h"
#include "../output/output.h"
#include "../platform/events.h"
#include "../window/window.h"
#include "dialog.h"  // the dialogs bound to a program's variables (panelite::ui)
#include "stock_dialogs.h"

namespace panelite {

/// @name Colours and attributes
/// @{

/// The sixteen colours of a PC text attribute, by their numbers 0 to 15. Any of them can be a
/// foreground; a background has three bits, so only Black to LightGray (0 to 7) can be one.
enum class Color : std::uint8_t {
  Black = 0,          ///< 0
  Blue = 1,           ///< 1
  Green = 2,          ///< 2
  Cyan = 3,           ///< 3
  Red = 4,            ///< 4
  Magenta = 5,        ///< 5
  Brown = 6,          ///< 6
  LightGray = 7,      ///< 7
  DarkGray = 8,       ///< 8: Black with the intensity bit.
  LightBlue = 9,      ///< 9
  LightGreen = 10,    ///< 10
  LightCyan = 11,     ///< 11
  LightRed = 12,      ///< 12
  LightMagenta = 13,  ///< 13
  Yellow = 14,        ///< 14: Brown with the intensity bit.
  White = 15,         ///< 15
};

/// The attribute byte of a foreground on a background: attr(Color::Yellow, Color::Blue) is 1Eh.
/// @param fg Foreground colour, any of the sixteen.
/// @param bg Background colour; only its low three bits count, so a bright background shows as
///           its dark half (LightBlue as Blue). Black when left out.
/// @param blink true sets the blink bit (80h).
/// @return fg | bg << 4 | blink << 7.
constexpr std::uint8_t attr(Color fg, Color bg = Color::Black, bool blink = false) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(fg) & 0x0F) |
                                   ((static_cast<unsigned>(bg) & 0x07) << 4) |
                                   (blink ? 0x80u : 0u));
}

/// @param a An attribute. @return Its foreground colour (bits 0 to 3).
constexpr Color attr_foreground(std::uint8_t a) { return static_cast<Color>(a & 0x0F); }
/// @param a An attribute. @return Its background colour (bits 4 to 6).
constexpr Color attr_background(std::uint8_t a) { return static_cast<Color>((a >> 4) & 0x07); }
/// @}

/// Key codes as event_key and key_read() report them: the character code for keys that have
/// one, 256 + the scan code for extended keys. One constant for every key the keyboard decoder
/// knows by name (see key_word()); letters, digits and punctuation are their characters ('a').
namespace key {

/// @param scan A scan code. @return The key code of an extended key with that scan code.
constexpr std::int16_t extended(std::uint8_t scan) { return static_cast<std::int16_t>(256 + scan); }

inline constexpr std::int16_t Backspace = 8;                  ///< Backspace.
inline constexpr std::int16_t Tab = 9;                        ///< Tab.
inline constexpr std::int16_t CtrlEnter = 10;                 ///< Ctrl-Enter (line feed).
inline constexpr std::int16_t Enter = 13;                     ///< Enter.
inline constexpr std::int16_t Esc = 27;                       ///< Esc.
inline constexpr std::int16_t Space = 32;                     ///< Space.
inline constexpr std::int16_t CtrlBackspace = 127;            ///< Ctrl-Backspace.
inline constexpr std::int16_t ShiftTab = extended(0x0F);      ///< Shift-Tab.
inline constexpr std::int16_t AltEsc = extended(0x01);        ///< Alt-Esc.
inline constexpr std::int16_t AltBackspace = extended(0x0E);  ///< Alt-Backspace.
inline constexpr std::int16_t AltEnter = extended(0x1C);      ///< Alt-Enter.
inline constexpr std::int16_t AltMinus = extended(0x82);      ///< Alt-minus.
inline constexpr std::int16_t AltEquals = extended(0x83);     ///< Alt-equals.
inline constexpr std::int16_t CtrlTab = extended(0x94);       ///< Ctrl-Tab.
inline constexpr std::int16_t AltTab = extended(0xA5);        ///< Alt-Tab.

inline constexpr std::int16_t Home = extended(0x47);   ///< Home.
inline constexpr std::int16_t Up = extended(0x48);     ///< Cursor up.
inline constexpr std::int16_t PgUp = extended(0x49);   ///< Page up.
inline constexpr std::int16_t Left = extended(0x4B);   ///< Cursor left.
inline constexpr std::int16_t Right = extended(0x4D);  ///< Cursor right.
inline constexpr std::int16_t End = extended(0x4F);    ///< End.
inline constexpr std::int16_t Down = extended(0x50);   ///< Cursor down.
inline constexpr std::int16_t PgDn = extended(0x51);   ///< Page down.
inline constexpr std::int16_t Ins = extended(0x52);    ///< Ins.
inline constexpr std::int16_t Del = extended(0x53);    ///< Del.

inline constexpr std::int16_t CtrlLeft = extended(0x73);   ///< Ctrl-Left.
inline constexpr std::int16_t CtrlRight = extended(0x74);  ///< Ctrl-Right.
inline constexpr std::int16_t CtrlEnd = extended(0x75);    ///< Ctrl-End.
inline constexpr std::int16_t CtrlPgDn = extended(0x76);   ///< Ctrl-PgDn.
inline constexpr std::int16_t CtrlHome = extended(0x77);   ///< Ctrl-Home.
inline constexpr std::int16_t CtrlPgUp = extended(0x84);   ///< Ctrl-PgUp.
inline constexpr std::int16_t CtrlUp = extended(0x8D);     ///< Ctrl-Up.
inline constexpr std::int16_t CtrlDown = extended(0x91);   ///< Ctrl-Down.
inline constexpr std::int16_t CtrlIns = extended(0x92);    ///< Ctrl-Ins.
inline constexpr std::int16_t CtrlDel = extended(0x93);    ///< Ctrl-Del.
inline constexpr std::int16_t AltHome = extended(0x97);    ///< Alt-Home.
inline constexpr std::int16_t AltUp = extended(0x98);      ///< Alt-Up.
inline constexpr std::int16_t AltPgUp = extended(0x99);    ///< Alt-PgUp.
inline constexpr std::int16_t AltLeft = extended(0x9B);    ///< Alt-Left.
inline constexpr std::int16_t AltRight = extended(0x9D);   ///< Alt-Right.
inline constexpr std::int16_t AltEnd = extended(0x9F);     ///< Alt-End.
inline constexpr std::int16_t AltDown = extended(0xA0);    ///< Alt-Down.
inline constexpr std::int16_t AltPgDn = extended(0xA1);    ///< Alt-PgDn.
inline constexpr std::int16_t AltIns = extended(0xA2);     ///< Alt-Ins.
inline constexpr std::int16_t AltDel = extended(0xA3);     ///< Alt-Del.

/// Function key Fn alone. @param n 1 to 12. @return Its key code.
constexpr std::int16_t f(int n) {
  return extended(static_cast<std::uint8_t>(n <= 10 ? 0x3B + n - 1 : 0x85 + n - 11));
}
/// Shift-Fn. @param n 1 to 12. @return Its key code.
constexpr std::int16_t shift_f(int n) {
  return extended(static_cast<std::uint8_t>(n <= 10 ? 0x54 + n - 1 : 0x87 + n - 11));
}
/// Ctrl-Fn. @param n 1 to 12. @return Its key code.
constexpr std::int16_t ctrl_f(int n) {
  return extended(static_cast<std::uint8_t>(n <= 10 ? 0x5E + n - 1 : 0x89 + n - 11));
}
/// Alt-Fn. @param n 1 to 12. @return Its key code.
constexpr std::int16_t alt_f(int n) {
  return extended(static_cast<std::uint8_t>(n <= 10 ? 0x68 + n - 1 : 0x8B + n - 11));
}

inline constexpr std::int16_t F1 = f(1);    ///< F1.
inline constexpr std::int16_t F2 = f(2);    ///< F2.
inline constexpr std::int16_t F3 = f(3);    ///< F3.
inline constexpr std::int16_t F4 = f(4);    ///< F4.
inline constexpr std::int16_t F5 = f(5);    ///< F5.
inline constexpr std::int16_t F6 = f(6);    ///< F6.
inline constexpr std::int16_t F7 = f(7);    ///< F7.
inline constexpr std::int16_t F8 = f(8);    ///< F8.
inline constexpr std::int16_t F9 = f(9);    ///< F9.
inline constexpr std::int16_t F10 = f(10);  ///< F10.
inline constexpr std::int16_t F11 = f(11);  ///< F11.
inline constexpr std::int16_t F12 = f(12);  ///< F12.

/// Ctrl and a letter: the control code 1 to 26.
/// @param letter 'A' to 'Z' or 'a' to 'z'.
/// @return Its key code, or 0 for another character.
constexpr std::int16_t ctrl(char letter) {
  if (letter >= 'a' && letter <= 'z') return static_cast<std::int16_t>(letter - 'a' + 1);
  if (letter >= 'A' && letter <= 'Z') return static_cast<std::int16_t>(letter - 'A' + 1);
  return 0;
}
/// Alt and a letter or digit: an extended key with the letter's or digit's scan code.
/// @param c 'A' to 'Z', 'a' to 'z' or '0' to '9'. @return Its key code, or 0 for another
///          character.
constexpr std::int16_t alt(char c) {
  constexpr std::string_view letters = "qwertyuiopasdfghjklzxcvbnm";
  constexpr std::uint8_t first[] = {0x10, 0x1E, 0x2C};  // rows q..p, a..l, z..m
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower >= '1' && lower <= '9') return extended(static_cast<std::uint8_t>(0x78 + lower - '1'));
  if (lower == '0') return extended(0x81);
  const std::size_t i = letters.find(lower);
  if (i == std::string_view::npos) return 0;
  return i < 10   ? extended(static_cast<std::uint8_t>(first[0] + i))
         : i < 19 ? extended(static_cast<std::uint8_t>(first[1] + i - 10))
                  : extended(static_cast<std::uint8_t>(first[2] + i - 19));
}

}  // namespace key

/// @name Owners
/// @{

/// A move-only owner of one window. It creates the window, keeps its title as its own string,
/// and when it goes (or on reset()) takes the window off the managed stack, repairing the
/// screen under it, and frees it; an unmanaged pop-up puts back the screen it saved. A window
/// that was never shown or opened leaves the screen as it is. The Window record lives on the
/// heap and never moves, so the manager's links stay right when the owner is moved; a
/// moved-from owner is empty.
class UniqueWindow {
 public:
  /// An empty owner: it owns no window.
  UniqueWindow() noexcept;
  /// Creates a window, as window_create() does (clamped to the screen; nothing is drawn).
  /// @param x1 Left column of the outer rectangle, 0-based.
  /// @param y1 Top row, 0-based.
  /// @param x2 Right column, inclusive.
  /// @param y2 Bottom row, inclusive.
  /// @param border_style 0 for none, else 1 to 5 (see border_styles).
  /// @param popup true for a pop-up, which saves the screen it covers.
  /// @throws std::bad_alloc when the window's buffers cannot be allocated.
  UniqueWindow(int x1, int y1, int x2, int y2, int border_style = 0, bool popup = false);
  /// Takes the window off the stack and frees it (see reset()).
  ~UniqueWindow();
  UniqueWindow(const UniqueWindow&) = delete;
  UniqueWindow& operator=(const UniqueWindow&) = delete;
  /// Takes over another owner's window; @p other becomes empty.
  /// @param other The owner moved from.
  UniqueWindow(UniqueWindow&& other) noexcept;
  /// Frees this owner's window (see reset()), then takes over @p other's.
  /// @param other The owner moved from; it becomes empty.
  /// @return *this.
  UniqueWindow& operator=(UniqueWindow&& other) noexcept;

  /// Frees the window now: a managed window is removed (window_remove(): the screen under it
  /// is repainted from the windows below), an unmanaged one destroyed (window_destroy(): a
  /// pop-up puts back the screen it saved when it opened). A pop-up never opened (by show(),
  /// open() or window_open() on the record) saved nothing and changes no cell; window_destroy()
  /// on such a record would write its empty save buffer, 00h cells, to the screen. The owner is
  /// empty afterwards.
  void reset() noexcept;

  /// @return The window record, or nullptr for an empty owner.
  Window* get() const noexcept;
  /// @return The window record; the owner must not be empty.
  Window& operator*() const noexcept { return *get(); }
  /// @return The window record; the owner must not be empty.
  Window* operator->() const noexcept { return get(); }
  /// @return Whether the owner holds a window.
  explicit operator bool() const noexcept { return get() != nullptr; }

  /// Sets the title from any string: the owner keeps a copy, so the argument may be a
  /// temporary. The border shows it the next time it is drawn (window_show(), window_open(),
  /// window_draw_border()).
  /// @param title CP437 text; it is cut at a NUL byte.
  /// @param position JUSTIFY_CENTER, JUSTIFY_LEFT, JUSTIFY_RIGHT or a column counted from the
  ///        window's left edge.
  void set_title(std::string_view title, std::int16_t position = JUSTIFY_CENTER);
  /// @return The title the owner keeps ("" when none was set).
  const std::string& title() const noexcept;
  /// set_title() from UTF-8 text: the owner keeps the code page 437 conversion
  /// (utf8_to_cp437(); characters the code page lacks become utf8_replacement()), which title()
  /// then returns.
  /// @param title UTF-8 text; it is cut at a NUL byte.
  /// @param position As for set_title().
  void set_title_utf8(std::string_view title, std::int16_t position = JUSTIFY_CENTER);

  /// Puts the window on top of the managed stack and draws it (window_show()). Nothing happens
  /// for an empty owner or a window already shown.
  void show();
  /// Brings the shown window to the top (window_raise()).
  /// @return 1 when it was redrawn whole, 0 otherwise (also for an empty owner).
  std::int16_t raise();
  /// Draws the window without handing it to the manager (window_open()).
  void open();

 private:
  struct Owned;
  std::unique_ptr<Owned> owned_;
};

/// Whether a menu is a horizontal bar or a vertical list.
enum class MenuKind : std::uint8_t {
  Bar,   ///< Items side by side on one row; Left and Right move.
  List,  ///< One item per row; Up and Down move.
};

/// How a menu looks; the defaults are black on light grey with a white selection bar.
struct MenuStyle {
  std::uint8_t attr = 0x70;           ///< The items' text.
  std::uint8_t border_attr = 0x70;    ///< The border.
  std::uint8_t selected_attr = 0x0F;  ///< The selected item.
  std::uint8_t hot_attr = 0x74;       ///< The hot-key characters of the other items.
  std::int16_t border_style = 0;      ///< 0 for none, else 1 to 5.
  bool popup = true;                  ///< Saves the screen under it while open.
};

/// A move-only owner of one menu. It creates the menu, keeps the item texts as its own
/// strings, and when it goes closes the menu if open (repairing the screen under it) and frees
/// it. A menu that is not open when it goes leaves the screen as it is: unlike menu_destroy(),
/// which puts back a pop-up's saved screen, blank 00h cells for one never opened and the old
/// picture from its last opening for one closed since. The Menu record lives on the heap and
/// never moves; a moved-from owner is empty.
class UniqueMenu {
 public:
  /// An empty owner: it owns no menu.
  UniqueMenu() noexcept;
  /// Creates a menu, as menu_create() does.
  /// @param kind A bar or a list.
  /// @param x1 Left column of the outer rectangle, 0-based.
  /// @param y1 Top row, 0-based.
  /// @param x2 Right column, inclusive.
  /// @param y2 Bottom row, inclusive; a list needs one interior row per item.
  /// @param style Attributes, border and pop-up.
  /// @throws std::bad_alloc when the menu's window cannot be allocated.
  UniqueMenu(MenuKind kind, int x1, int y1, int x2, int y2, const MenuStyle& style = {});
  /// Closes the menu if it is open and frees it (see reset()).
  ~UniqueMenu();
  UniqueMenu(const UniqueMenu&) = delete;
  UniqueMenu& operator=(const UniqueMenu&) = delete;
  /// Takes over another owner's menu; @p other becomes empty.
  /// @param other The owner moved from.
  UniqueMenu(UniqueMenu&& other) noexcept;
  /// Frees this owner's menu, then takes over @p other's.
  /// @param other The owner moved from; it becomes empty.
  /// @return *this.
  UniqueMenu& operator=(UniqueMenu&& other) noexcept;

  /// Closes the menu if open (menu_close(): the screen under it is repaired) and frees it now,
  /// changing no other cell; the owner is empty afterwards.
  void reset() noexcept;

  /// @return The menu record, or nullptr for an empty owner.
  Menu* get() const noexcept;
  /// @return The menu record; the owner must not be empty.
  Menu& operator*() const noexcept { return *get(); }
  /// @return The menu record; the owner must not be empty.
  Menu* operator->() const noexcept { return get(); }
  /// @return Whether the owner holds a menu.
  explicit operator bool() const noexcept { return get() != nullptr; }

  /// Appends an item; the owner keeps a copy of the text.
  /// @param text The item's text (a bar's items carry their own spacing); cut at a NUL byte.
  /// @param code What a selection returns for it: 1 to 127 to tell it apart from "nothing"
  ///        (0); 128 to 255 come back negative.
  /// @param hot_index Index of the hot-key character in @p text, 0-based; -1 for none.
  /// @return false when the menu is full (MENU_MAX_ITEMS items) or the owner is empty.
  bool add(std::string_view text, std::int16_t code, std::int16_t hot_index = 0);
  /// add() from UTF-8 text: the owner keeps the code page 437 conversion (utf8_to_cp437()).
  /// @param text The item's UTF-8 text; cut at a NUL byte.
  /// @param code As for add().
  /// @param hot_index Index of the hot-key character counted in characters, not bytes.
  /// @return As add().
  bool add_utf8(std::string_view text, std::int16_t code, std::int16_t hot_index = 0);

  /// Displays the menu above the managed windows (menu_open()), the mouse pointer hidden
  /// meanwhile.
  void open();
  /// Takes it off the screen (menu_close()), the mouse pointer hidden meanwhile.
  void close();
  /// Runs a selection on the open menu until something is chosen or it is left
  /// (menu_select()); a resize of the terminal leaves it as Esc does and stays waiting for the
  /// program (see KEY_RESIZE).
  /// @return The chosen item's code, or 0 for nothing chosen (or an empty owner).
  std::int16_t select();

 private:
  struct Owned;
  std::unique_ptr<Owned> owned_;
};

/// Sets the screen up at exactly @p cols by @p rows cells, the way the display offers that size:
/// video_init() for 80 by 25 on every adapter, 80 by 43 on an EGA and 80 by 50 on a VGA; on a
/// VGA also its extended text mode of that size (80 by 60; 132 by 25, 43, 50 or 60) with
/// video_set_mode(), or VIDEO_MODE_TERMINAL when the size is that of the terminal the PC is
/// shown in (pc_terminal_size()). Afterwards screen_cols and screen_rows are @p cols and
/// @p rows, and so is the displayed mode's size. Other sizes are refused rather than set:
/// video_init() takes any column count on trust, and a screen_cols unlike the display's width
/// puts every row after the first in the wrong place.
/// @param cols Columns wanted. @param rows Rows wanted.
/// @param error Set on failure to a message that names the sizes the display offers, the
///        terminal's own size among them ("the screen cannot be 120 by 40: the VGA offers 80
///        by 25, ..."); may be nullptr.
/// @return true; false, the screen left as it was, when the display has no mode of that size.
bool start_screen(int cols, int rows, std::string* error = nullptr);

/// Runs a program in the terminal the process was started in: starts the terminal backend,
/// sets the screen up at @p cols by @p rows (start_screen()) and the mouse (initialised and
/// shown), calls @p program, and then shuts the mouse down, restores the video mode and gives
/// the terminal back, also when @p program throws (the exception then goes on). A program's
/// main() can be just `return panelite::run_in_terminal(my_program);`. A terminal smaller than
/// the screen shows the size it needs until it is made large enough; the program runs
/// meanwhile.
/// @param program The program's body.
/// @param cols Screen columns asked for. @param rows Screen rows asked for: a size the display
///        offers (see start_screen()), such as the terminal's own size on a VGA.
/// @return 0; 1 when standard input and output are not a terminal or the display has no mode
///         of the asked size, after saying so on standard error (the program does not run).
int run_in_terminal(const std::function<void()>& program, int cols = 80, int rows = 25);

/// Runs a bar with its pull-downs (menu_run_tree()); a resize of the terminal ends it with 0 and
/// stays waiting for the program (see KEY_RESIZE).
/// @param bar The bar.
/// @param pulldowns The pull-down of each bar item in order; nullptr for an item without one.
/// @param open_bar true opens the bar at the start and closes it at the end; false for a bar
///        the program keeps open itself.
/// @return The chosen pull-down item's code, or 0 for nothing chosen.
std::int16_t run_menu_tree(UniqueMenu& bar, std::initializer_list<UniqueMenu*> pulldowns,
                           bool open_bar = true);
/// @}

/// @name Outside events
/// The watches, timers and posts of platform/events.h with any C++ function, and owners that end
/// the watch or timer when they go. The functions run as those of events.h do: on the program's
/// thread, at its idle points, never inside one another. An owner may be reset or destroyed
/// from inside its own function (which then finishes first), and moved at any time.
/// @{

/// What UniqueTimer and UniqueWatch share: a move-only owner of one timer or watch of
/// platform/events.h and of the C++ function it calls, which ends it when the owner goes (or on
/// reset()). A moved-from owner is empty.
class EventOwner {
 public:
  /// Ends the timer or watch (see reset()).
  ~EventOwner();
  EventOwner(const EventOwner&) = delete;
  EventOwner& operator=(const EventOwner&) = delete;
  /// Takes over another owner's timer or watch; @p other becomes empty.
  /// @param other The owner moved from.
  EventOwner(EventOwner&& other) noexcept;
  /// Ends this owner's timer or watch, then takes over @p other's.
  /// @param other The owner moved from; it becomes empty. @return *this.
  EventOwner& operator=(EventOwner&& other) noexcept;
  /// Ends the timer (event_timer_cancel()) or the watch (event_unwatch_fd()) now; the owner is
  /// empty afterwards.
  void reset() noexcept;
  /// @return The timer or watch, or 0 for an empty owner.
  EventId id() const noexcept;
  /// @return Whether the owner holds a timer or a watch (a one-shot timer that has run still
  ///         counts).
  explicit operator bool() const noexcept { return id() != 0; }

 protected:
  /// An empty owner.
  EventOwner() noexcept;
  /// The function, the registration and how to end it; defined where the owners are made.
  struct Owned;
  /// What this owner holds; a call of its function holds it too while the function runs.
  std::shared_ptr<Owned> owned_;
};

/// A move-only owner of a timer (event_timer_add()) that calls a C++ function.
class UniqueTimer : public EventOwner {
 public:
  /// An empty owner: no timer.
  UniqueTimer() noexcept = default;
  /// Adds a timer that calls @p function once after @p delay, and with @p period above 0
  /// every @p period after that.
  /// @param delay Time to the first call (below 0 counts as 0).
  /// @param period 0 for one call; above 0, the time between calls.
  /// @param function Called on the program's thread.
  /// @throws std::invalid_argument for a negative period, or one or a delay past 2^31 - 1 ms,
  ///         or an empty function.
  UniqueTimer(std::chrono::milliseconds delay, std::chrono::milliseconds period,
              std::function<void()> function);
};

/// A move-only owner of a watched descriptor (event_watch_fd()) that calls a C++ function. The
/// owner does not own the descriptor: close it after the watch has ended (see event_watch_fd()).
class UniqueWatch : public EventOwner {
 public:
  /// An empty owner: no watch.
  UniqueWatch() noexcept = default;
  /// Watches @p fd for @p events.
  /// @param fd An open descriptor. @param events EVENT_FD_READ, EVENT_FD_WRITE or both.
  /// @param function Called with what the descriptor is ready for (EVENT_FD_ bits).
  /// @throws std::invalid_argument when event_watch_fd() refuses the arguments, or for an
  ///         empty function.
  UniqueWatch(int fd, unsigned events, std::function<void(unsigned ready)> function);
};

/// Posts a C++ function to the program's thread (event_post()), from any thread. The function
/// is destroyed on the program's thread once it has run, also when it throws.
/// @param function Called once at the program's next idle point.
/// @return false, posting nothing, for an empty function.
bool post(std::function<void()> function);
/// @}

}  // namespace panelite

#pragma GCC visibility pop
