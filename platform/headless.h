/// @file
/// The headless backend: a deterministic PC for tests, which plays a script of keys, mouse
/// actions and waits at the program's idle points and reads the screen back.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "machine.h"

namespace panelite {

/// @name The headless backend
/// @{

/// Thrown when the program waits for input that the script will never give.
struct HeadlessScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The deterministic PC for tests. Constructing one powers the machine on with it as backend.
///
/// Time: the virtual clock moves at idle points: by one tick every `polls_per_tick` idle points
/// (2 by default; 0 stops it, and then only advance_ticks() and ticks() steps move it). With a
/// machine speed set (machine_set_speed()) the program's work moves it as well, at any polls
/// setting: a tick for every tick's worth of operations. An idle point that ends a tick ends
/// the work counted into it, and work that ends a tick starts the idle points' count afresh, so
/// a program that works for part of each tick and then waits still sees one tick at a time.
///
/// The script: a queue of steps that the backend plays at idle points, in order. Keys are
/// delivered one at a time, each only when the keyboard buffer is empty (the program has taken
/// the one before), the way a person types; pointer moves, presses, releases and do() run at
/// once; ticks(n) holds the queue for n ticks; until() holds it until its condition holds. When
/// the program keeps waiting after the script has run out (KEY_WAIT at once, other idle points
/// after `exhausted_limit` of them) the backend throws HeadlessScriptExhausted with a message
/// that names the step count and the tick, and, where the script pressed a button that the
/// program never asked the driver about since, says so (a program reads the mouse only after
/// mouse_init()).
///
/// In detail, as a person waits to see the program react before acting again: a key step ends
/// when the program has taken the key (the buffer is empty again), and a press ends once the
/// program has asked the driver about the buttons (functions 03h, 05h or 06h) or its tick ends,
/// so a click is seen even by a program that reads the button state once a tick, and its press
/// and release land in the tick the script reached them. until() throws HeadlessScriptExhausted
/// naming `what` when its condition still fails after max_ticks. With the clock stopped a
/// ticks(n) step moves it one tick per idle point. A step that cannot end (a key never taken, a
/// press never asked about on a stopped clock, an until() on a stopped clock) throws once it has
/// been held for `exhausted_limit` idle points (100000 unless set). Steps run inside idle(): an
/// action of do() that waits for a key throws at once.
///
/// Screen cells are read as the display shows them (the current mode's memory at
/// VideoState::display); columns and rows count from 0.
class HeadlessPC final : public Backend {
 public:
  /// Powers the machine on with this backend.
  /// @param config The machine to emulate.
  explicit HeadlessPC(const PcConfig& config = {});
  /// Detaches the backend from the machine.
  ~HeadlessPC() override;
  HeadlessPC(const HeadlessPC&) = delete;
  HeadlessPC& operator=(const HeadlessPC&) = delete;

  /// @name Screen reading
  /// @{

  /// @return Columns of the display's mode.
  int cols() const;
  /// @return Rows of the display's mode.
  int rows() const;
  /// @param x Column. @param y Row. @return The character (CP437) of cell (x, y).
  std::uint8_t char_at(int x, int y) const;
  /// @param x Column. @param y Row. @return The attribute of cell (x, y).
  std::uint8_t attr_at(int x, int y) const;
  /// @param y Row. @return The raw CP437 bytes of one row.
  std::string row_text(int y) const;
  /// @param y Row. @param x First column. @param n Cells. @return n cells from column x.
  std::string row_text(int y, int x, int n) const;
  /// @return All rows joined with ``'\n'``.
  std::string screen_text() const;
  /// @return The hardware cursor's column.
  int cursor_x() const;
  /// @return The hardware cursor's row.
  int cursor_y() const;
  /// @return The cursor's shape: first scan line << 8 | last.
  std::uint16_t cursor_shape() const;
  /// @return Whether the hardware cursor lies on the screen (a parked cursor does not).
  bool cursor_on_screen() const;
  /// @}

  /// @name Script steps
  /// Each queues a step and returns *this, so steps chain. Text they take is UTF-8, as the
  /// testing kit's checks take it: each character stands for its code page 437 code, and one
  /// that code page 437 lacks (the euro sign, say) throws std::invalid_argument. Text that is
  /// not well-formed UTF-8 is taken byte by byte as code page 437, as before UTF-8 was taken.
  /// @{

  /// A key by key_word() name, or a single character that is not ASCII ("é": the key that
  /// types its code page 437 code, 82h); an unknown name throws std::invalid_argument.
  /// @param name The key's name ("Enter", "F10", "a", "é"). @return *this.
  HeadlessPC& key(std::string_view name);
  /// A key by its scan/character word. @param word Scan code << 8 | character. @return *this.
  HeadlessPC& key_word(std::uint16_t word);
  /// One key per character ("Café" types C, a, f and 82h).
  /// @param text Characters to type, UTF-8. @return *this.
  HeadlessPC& type(std::string_view text);
  /// Moves the pointer to the cell's top-left pixel (col*8, row*8).
  /// @param col Column. @param row Row. @return *this.
  HeadlessPC& mouse_move(int col, int row);
  /// Presses a button, in the tick the script reaches the step. The script goes on once the
  /// program has asked the driver about the buttons (status, press or release counts), or when
  /// that tick ends, whichever comes first: a program that reads the button state once a tick
  /// sees it down, one that counts presses (the event check) finds it counted.
  /// @param button 0 left, 1 right, 2 middle. @return *this.
  HeadlessPC& mouse_press(int button = 0);
  /// Releases a button. @param button 0 left, 1 right, 2 middle. @return *this.
  HeadlessPC& mouse_release(int button = 0);
  /// Presses and releases a button: both land in the tick the script reaches the step (see
  /// mouse_press()). The program sees the click when it next asks the driver; the event check
  /// does so every 3 ticks and waits 4 more for a double press.
  /// @param button 0 left, 1 right, 2 middle. @return *this.
  HeadlessPC& click(int button = 0);
  /// Turns the mouse wheel at once (mouse_device_wheel()).
  /// @param turns Notches: positive towards the user, negative away. @return *this.
  HeadlessPC& mouse_wheel(int turns);
  /// Holds the queue for n ticks. @param n Ticks. @return *this.
  HeadlessPC& ticks(int n);
  /// Holds the queue until a condition holds; throws HeadlessScriptExhausted naming @p what
  /// when it still fails after @p max_ticks.
  /// @param condition Tested at idle points. @param what Its description.
  /// @param max_ticks Deadline in ticks. @return *this.
  HeadlessPC& until(std::function<bool()> condition, std::string what, int max_ticks = 2000);
  /// until() row @p row contains @p text, compared cell by cell as the cells look (00h and 20h
  /// are both a blank), as the testing kit's checks compare.
  /// @param row Screen row. @param text Text, UTF-8. @param max_ticks Deadline. @return *this.
  HeadlessPC& until_text(int row, std::string_view text, int max_ticks = 2000);
  /// Runs an action at the next idle point. @param action The action. @return *this.
  HeadlessPC& do_now(std::function<void()> action);
  /// Script step: the terminal becomes cols x rows cells (pc_terminal_size reports it, clamped
  /// to 1..255). With resize events on, RESIZE_KEY_WORD then goes into the keyboard buffer (as
  /// soon as it has room, unless one waits there already); the step does not wait for the
  /// program to take it.
  /// @param cols, rows the new size in cells.
  /// @return this PC, for chaining steps.
  HeadlessPC& resize(int cols, int rows);
  /// @return Whether every queued step has been played.
  bool script_done() const;
  /// @}

  /// @name Immediate control
  /// @{

  /// Moves the clock on now. @param n Ticks.
  void advance_ticks(int n);
  /// Sets how many idle points make a tick. @param n Idle points per tick; 0 stops the clock.
  void set_polls_per_tick(int n);
  /// Sets how long a step may be held, or the program wait after the script has run out,
  /// before HeadlessScriptExhausted. @param idle_points Idle points.
  void set_exhausted_limit(long idle_points);
  /// Sets the clock. @param tick The tick count.
  void set_now(std::int32_t tick);
  /// The terminal's size from now on, at once and with no resize event (80 x 25 unless set).
  /// @param cols, rows the size in cells; pc_terminal_size clamps it to 1..255.
  void set_terminal_size(int cols, int rows);
  /// Installs `hook`, called each time the virtual clock has moved on by one tick at an idle
  /// point, at a ticks() step or through the program's work; nullptr removes it. It shows a
  /// test the screen as a monitor would show it at that tick, also half-way through a loop
  /// that never polls. It runs inside the program, possibly between two screen writes of one
  /// operation: it may read the screen, the clock and the library's state, and must not call
  /// the library's operations.
  void set_tick_hook(std::function<void()> hook);

  /// @}

  /// Plays the script at an idle point. @param kind What the program waits on.
  void idle(IdleKind kind) override;
  /// @return The virtual clock's tick count.
  std::int32_t ticks() override;
  /// @param cols Where to store the terminal's columns. @param rows Where to store its rows.
  void display_size(int* cols, int* rows) override;
  /// @param ns Emulated nanoseconds of work since the last call.
  void work(std::int64_t ns) override;
  /// While steps wait to be played, the backend acts at the next idle point: a program with
  /// its own loop (event_timeout_ms()) does not wait then.
  /// @return clock_ns() while the script runs, else -1.
  std::int64_t next_action_ns() override;

  struct Impl;  ///< The backend's state.

 private:
  Impl* impl_;
};
/// @}

}  // namespace panelite

#pragma GCC visibility pop
