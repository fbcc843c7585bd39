/// @file
/// The emulated PC that the library runs on: 1 MiB of real-mode memory, the interrupt services
/// the library calls (video BIOS 10h, keyboard BIOS 16h, DOS 21h, mouse driver 33h, the tick
/// clock 1Ah) and the devices behind them. A backend feeds the devices and shows the screen:
/// the headless one for tests (HeadlessPC), the terminal one for people (terminal_start()).
///
/// Nothing here knows about windows or menus; the library above reaches the machine only
/// through int86(), the memory array and clock_ticks().
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// Everything of the library: the plain records and free functions of each folder, the emulated
/// PC and its backends.
namespace panelite {

/// @name Memory
/// @{

/// Size of the real-mode address space: 1 MiB.
inline constexpr std::uint32_t PC_MEMORY_BYTES = 0x100000;

/// A real-mode far address: offset first, then segment, as it lies in memory.
struct FarPtr {
  std::uint16_t offset;   ///< Offset within the segment.
  std::uint16_t segment;  ///< Segment: 16-byte paragraphs from address 0.
};

/// The linear address of a far address.
/// @param p The far address.
/// @return segment x 16 + offset, wrapped to 1 MiB.
std::uint32_t far_linear(FarPtr p);
/// Offset added within the segment (16-bit wrap), as real-mode pointer arithmetic does.
/// @param p The far address. @param bytes Bytes to add to the offset.
/// @return The same segment with the new offset.
FarPtr far_add(FarPtr p, std::uint16_t bytes);

/// The whole address space, PC_MEMORY_BYTES bytes, owned by the library. Every screen write of
/// the library lands inside this array.
/// @return Its first byte.
std::uint8_t* pc_memory();
/// Reads one byte of memory.
/// @param p The address (wrapped to 1 MiB).
/// @return The byte.
std::uint8_t mem_read8(FarPtr p);
/// Reads a little-endian word; the second byte wraps at 1 MiB.
/// @param p The address of its low byte.
/// @return The word.
std::uint16_t mem_read16(FarPtr p);
/// Writes one byte of memory.
/// @param p The address (wrapped to 1 MiB). @param v The byte.
void mem_write8(FarPtr p, std::uint8_t v);
/// Writes a little-endian word; the second byte wraps at 1 MiB.
/// @param p The address of its low byte. @param v The word.
void mem_write16(FarPtr p, std::uint16_t v);
/// @}

/// @name Interrupt services
/// @{

/// The register block of an interrupt call. Byte halves through reg_lo(), reg_hi() and the
/// setters.
struct Regs {
  std::uint16_t ax;     ///< AX: function number in, result out.
  std::uint16_t bx;     ///< BX.
  std::uint16_t cx;     ///< CX.
  std::uint16_t dx;     ///< DX.
  std::uint16_t si;     ///< SI.
  std::uint16_t di;     ///< DI.
  std::uint16_t es;     ///< ES.
  std::uint16_t flags;  ///< Flags; FLAG_CARRY reports a failed call.
};
/// The carry bit of Regs::flags.
inline constexpr std::uint16_t FLAG_CARRY = 0x0001;

/// @param r A register. @return Its low byte (AL of AX).
inline std::uint8_t reg_lo(std::uint16_t r) { return static_cast<std::uint8_t>(r & 0xFF); }
/// @param r A register. @return Its high byte (AH of AX).
inline std::uint8_t reg_hi(std::uint16_t r) { return static_cast<std::uint8_t>(r >> 8); }
/// @param hi The high byte. @param lo The low byte. @return The word hi << 8 | lo.
inline std::uint16_t reg_make(std::uint8_t hi, std::uint8_t lo) {
  return static_cast<std::uint16_t>((hi << 8) | lo);
}
/// Sets a register's low byte. @param r The register. @param v The byte.
inline void reg_set_lo(std::uint16_t& r, std::uint8_t v) { r = reg_make(reg_hi(r), v); }
/// Sets a register's high byte. @param r The register. @param v The byte.
inline void reg_set_hi(std::uint16_t& r, std::uint8_t v) { r = reg_make(v, reg_lo(r)); }

/// The one dispatch point: issues interrupt `vector` with `in` and fills `out` (which starts as a
/// copy of `in`, so registers a service leaves alone come back unchanged). Vectors with no
/// service return `in` unchanged. Every call is recorded in the call log while it is enabled.
/// @param vector 10h video BIOS, 16h keyboard BIOS, 1Ah clock, 21h DOS, 33h mouse driver.
/// @param in Registers going in. @param out Registers coming back; may be the same as @p in.
void int86(std::uint8_t vector, const Regs& in, Regs& out);

/// One service call as the call log records it.
struct CallRecord {
  std::uint8_t vector;  ///< The interrupt.
  Regs in;              ///< Registers going in.
  Regs out;             ///< Registers coming back.
};
/// Turns the call log on or off; off at start. The log is kept only while enabled.
/// @param on true to record every int86() call.
void call_log_enable(bool on);
/// @return The recorded calls, oldest first.
const std::vector<CallRecord>& call_log();
/// Empties the call log.
void call_log_clear();
/// Records of one vector (and, when ah >= 0, one AH function) in the log, in order.
/// @param vector The interrupt. @param ah The function in AH, or -1 for all.
/// @return Copies of the matching records.
std::vector<CallRecord> call_log_of(std::uint8_t vector, int ah = -1);

/// The tick clock: signed 32-bit ticks since program start, 1193182 / 65536 (about 18.2) a
/// second. Read through interrupt 1Ah function 00h (CX:DX), so it passes the dispatch point
/// like every other service; unlike the BIOS count it never wraps at midnight.
/// @return The tick count.
std::int32_t clock_ticks();
/// @}

/// @name Machine speed
/// @{

/// What one BIOS, DOS or mouse-driver service call costs, in operations: every int86() call
/// counts this many. One word of screen memory read or written counts one.
inline constexpr std::uint32_t SERVICE_CALL_OPERATIONS = 16;

/// Sets how fast the emulated PC works, in operations per clock tick (about 18.2 ticks a
/// second; what counts as an operation: see SERVICE_CALL_OPERATIONS). With a speed set, the
/// program's work takes emulated time: the headless backend's virtual clock moves with it, and
/// the terminal backend shows a frame and waits whenever the work runs ahead of real time, so a
/// loop takes as long as it would on a PC of that speed. Time the program spends waiting (for
/// a key, for ticks) is not changed, and neither is the clock's rate.
/// @param operations_per_tick 0 for full speed, the power-on setting: work takes no emulated
///        time and a program runs as fast as the host allows.
/// The setting lasts until it is set again or the machine is powered on again (pc_power_on(),
/// terminal_start() or a new HeadlessPC), which makes it full speed.
void machine_set_speed(std::uint32_t operations_per_tick);
/// The speed set with machine_set_speed(), in operations per tick; 0 at full speed.
std::uint32_t machine_speed();
/// The operations the program has spent since power on, at any speed (a count, not a time).
std::uint64_t machine_operations();

/// The machine's work counter, for the inline screen_memory_access() and the dispatch point.
namespace machine_detail {
/// Operations spent since power on.
extern std::uint64_t operations;
/// The count at which the backend hears of the work next; never reached at full speed.
extern std::uint64_t pace_at;
/// Hands the work done since the last time to the backend as emulated time.
void pace();
/// Counts `n` operations; hands them on once the count reaches pace_at.
inline void spend(std::uint32_t n) {
  operations += n;
  if (operations >= pace_at) pace();
}
}  // namespace machine_detail

/// Counts `words` words of screen memory read or written by the program. The library calls it
/// wherever it moves cells to or from the screen; a program that reaches screen memory itself
/// may call it too. At full speed it only counts; with a speed set it may show a frame and
/// wait, or move the headless clock, before it returns.
/// @param words cells moved (a cell is one 16-bit word: character and attribute).
inline void screen_memory_access(std::uint32_t words) { machine_detail::spend(words); }
/// @}

/// @name Devices
/// @{

/// The video adapter the machine has.
enum class AdapterKind : std::uint8_t {
  VGA,  ///< Colour; 25 or 50 rows.
  EGA,  ///< Colour; 25 or 43 rows.
  CGA,  ///< Colour; 25 rows.
  MDA,  ///< Monochrome, mode 7; 25 rows.
};

/// What a backend reads to show the screen.
struct VideoState {
  AdapterKind adapter;        ///< The adapter.
  std::uint8_t mode;          ///< BIOS mode number.
  std::uint8_t cols;          ///< Columns of the mode.
  std::uint8_t rows;          ///< Rows of the mode and font.
  std::uint8_t cursor_x;      ///< Hardware cursor column on page 0, 0-based.
  std::uint8_t cursor_y;      ///< Hardware cursor row on page 0, 0-based.
  std::uint16_t cursor_shape; ///< First scan line << 8 | last scan line.
  FarPtr display;             ///< Where the shown screen lies (B800h/B000h, or a multitasker's buffer).
  std::uint8_t char_height;   ///< Scan lines of the loaded font (8, 14 or 16).
};
/// @return The video adapter's state now.
VideoState video_state();

/// @name Extended text modes of the emulated VGA
/// BIOS mode numbers for interrupt 10h function 00h (AL) and VESA mode numbers for function
/// 4F02h (BX). Only a VGA has them; other adapters ignore the numbers as they ignore any mode
/// they lack. Each mode set clears the screen (unless asked not to), homes the cursor and gives
/// the mode's rows; a program then calls video_set_mode(mode, cols, rows) with the same size.
/// @{
inline constexpr std::uint8_t VIDEO_MODE_80X60 = 0x26;   ///< 80 columns, 60 rows (8x8 font)
inline constexpr std::uint8_t VIDEO_MODE_132X25 = 0x55;  ///< 132 columns, 25 rows (8x16 font)
inline constexpr std::uint8_t VIDEO_MODE_132X43 = 0x54;  ///< 132 columns, 43 rows (8x8 font)
inline constexpr std::uint8_t VIDEO_MODE_132X50 = 0x56;  ///< 132 columns, 50 rows (8x8 font)
inline constexpr std::uint8_t VIDEO_MODE_132X60 = 0x57;  ///< 132 columns, 60 rows (8x8 font)
/// The size of the terminal at the time of the mode set (pc_terminal_size), 1..255 each way.
/// Its screen starts at B800h:0000h like the others and takes cols x rows x 2 bytes, which
/// above 16384 cells runs on past BFFFFh. The font functions leave its rows alone.
inline constexpr std::uint8_t VIDEO_MODE_TERMINAL = 0x70;
inline constexpr std::uint16_t VESA_MODE_80X60 = 0x108;   ///< VESA number of VIDEO_MODE_80X60
inline constexpr std::uint16_t VESA_MODE_132X25 = 0x109;  ///< VESA number of VIDEO_MODE_132X25
inline constexpr std::uint16_t VESA_MODE_132X43 = 0x10A;  ///< VESA number of VIDEO_MODE_132X43
inline constexpr std::uint16_t VESA_MODE_132X50 = 0x10B;  ///< VESA number of VIDEO_MODE_132X50
inline constexpr std::uint16_t VESA_MODE_132X60 = 0x10C;  ///< VESA number of VIDEO_MODE_132X60
/// @}

/// The size of the terminal (or window) that the backend shows the PC's screen in, in
/// character cells, each clamped to 1..255: the size VIDEO_MODE_TERMINAL takes. 80 by 25 when
/// no backend runs or the backend has no terminal. Always succeeds.
/// @param[out] cols columns; ignored when null.
/// @param[out] rows rows; ignored when null.
void pc_terminal_size(int* cols, int* rows);

/// Words the BIOS type-ahead buffer holds, as on a PC.
inline constexpr int KEYBOARD_BUFFER_WORDS = 15;
/// Puts a key into the keyboard buffer; a word pushed into a full buffer is dropped (the PC
/// beeps).
/// @param scan_char_word Scan code << 8 | character code (see key_word()).
/// @return false when dropped.
bool keyboard_push(std::uint16_t scan_char_word);
/// Sets the BIOS shift-state byte (bits as in event_shift).
/// @param shift_byte The byte.
void keyboard_set_shift(std::uint8_t shift_byte);
/// @return Words waiting in the keyboard buffer.
int keyboard_pending();

/// The word put into the keyboard buffer when the terminal changes size, for a program that
/// turned resize events on (keyboard_resize_events). No key of a PC keyboard gives it: scan code
/// FFh is the keyboard's overrun code, which a BIOS never stores. key_read returns it as
/// 256 + FFh, which input.h names KEY_RESIZE.
inline constexpr std::uint16_t RESIZE_KEY_WORD = 0xFF00;
/// Turns resize events on or off (off at power-on). While on, each change of the terminal's
/// size puts RESIZE_KEY_WORD into the keyboard buffer, after the keys typed before it, unless
/// one waits there already; the program then reads pc_terminal_size and may set a new mode.
/// A program that never turns them on sees nothing of a resize. Powering the machine on
/// (terminal_start, a new HeadlessPC) turns them off again.
/// @param on true to deliver the resize word, false to stop.
void keyboard_resize_events(bool on);
/// Whether resize events are on (for backends).
/// @return the value last given to keyboard_resize_events since power-on, else false.
bool keyboard_resize_events_on();

/// Moves the mouse to a pixel position (8 pixel units per text cell), kept inside the driver's
/// ranges; the motion counters grow.
/// @param px Pixel column. @param py Pixel row.
void mouse_device_move(int px, int py);
/// Presses or releases a button; a change counts as a press or release. A button the mouse lacks
/// is ignored.
/// @param button 0 left, 1 right, 2 middle. @param down true for pressed.
void mouse_device_button(int button, bool down);
/// @return Whether a mouse driver is installed.
bool mouse_device_installed();
/// @return The driver's visibility counter: the pointer shows while it is 0; -1 without a driver.
int mouse_device_visibility();
/// Reads the mouse position in pixel units.
/// @param px Where to store the pixel column. @param py Where to store the pixel row.
void mouse_device_position(int* px, int* py);
/// @}

/// @name Key names
/// @{

/// The scan/character word a PC keyboard BIOS reports for a named key: "a", "A", "7", "!",
/// "Enter", "Esc", "Backspace", "Tab", "Shift-Tab", "Space", "Home", "Up", "PgUp", "Left",
/// "Right", "End", "Down", "PgDn", "Ins", "Del", "F1".."F12", "Shift-F1", "Ctrl-F1", "Alt-F1",
/// "Ctrl-A".."Ctrl-Z", "Alt-A".."Alt-Z", "Alt-0".."Alt-9", "Ctrl-Left" and the other Ctrl
/// cursor keys. Names are case-sensitive for single characters only.
/// @param name The key's name.
/// @return Scan code << 8 | character code; 0 for an unknown name.
std::uint16_t key_word(std::string_view name);
/// The word for a CP437 character typed as it is (letters, digits, punctuation, space).
/// @param c The character.
/// @return Scan code << 8 | character code.
std::uint16_t key_word_for_char(std::uint8_t c);
/// @}

/// @name Backends
/// @{

/// Where a service call reached a point at which a real program would be waiting on the user
/// or on time: a backend uses it to deliver input, move its clock and show the screen.
enum class IdleKind : std::uint8_t {
  KEY_STATUS,    ///< int 16h 01h, int 21h 0Bh
  KEY_WAIT,      ///< int 16h 00h with the buffer empty: must deliver a key or fail
  MOUSE_POLL,    ///< int 33h 03h, 05h, 06h
  CLOCK_READ,    ///< int 1Ah 00h
  INPUT_WAIT,    ///< int 2Fh 1680h: the program has nothing to do until a key or a mouse event
                 ///< arrives, so a backend may sleep until one does (no clock tick is awaited)
};

/// What feeds the devices and shows the screen: the headless PC or the terminal backend.
class Backend {
 public:
  virtual ~Backend() = default;
  /// Called at every idle point, before the service answers.
  /// @param kind What the program is waiting on.
  virtual void idle(IdleKind kind) = 0;
  /// @return The tick count since start.
  virtual std::int32_t ticks() = 0;
  /// Called after every service call (screen may have changed; a terminal may draw a frame).
  virtual void after_service(std::uint8_t /*vector*/) {}
  /// The size of the terminal the screen is shown in, in cells (pc_terminal_size clamps it).
  /// @param[out] cols, rows never null. The default is 80 by 25.
  virtual void display_size(int* cols, int* rows) {
    *cols = 80;
    *rows = 25;
  }
  /// Only while a machine speed is set (machine_set_speed()): the program has kept the machine
  /// busy for `ns` more nanoseconds of emulated time (more than 0) since the last call. Called
  /// from inside the program's work, possibly between two screen writes of one operation, as
  /// a monitor may show the screen at any moment.
  virtual void work(std::int64_t /*ns*/) {}
};

/// The machine as a test or a program sets it up before the library starts.
struct PcConfig {
  AdapterKind adapter = AdapterKind::VGA;  ///< The video adapter.
  std::uint8_t start_mode = 3;     ///< BIOS mode in force at start (3, 7, 2, 1, ...)
  std::uint8_t start_rows = 25;    ///< 25, 43 or 50 (what the adapter allows)
  bool mouse_driver = true;        ///< Whether a mouse driver is installed.
  std::uint8_t mouse_buttons = 2;  ///< Buttons of the mouse: 2 or 3.
  bool multitasker = false;        ///< Answers the install check and names its own buffer.
  FarPtr multitasker_buffer = {0x0000, 0x9000};  ///< The buffer the multitasker names.
};

/// Power on: clears memory, sets up the devices from `config` and makes `backend` the one that
/// feeds them. Also resets the call log (disabled).
/// @param config The machine. @param backend The backend; not owned, it must outlive its use.
void pc_power_on(const PcConfig& config, Backend* backend);
/// @return The backend that feeds the devices now, or nullptr.
Backend* pc_backend();
/// @}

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

  struct Impl;  ///< The backend's state.

 private:
  Impl* impl_;
};
/// @}

/// @name The terminal backend
/// @{

/// Starts the terminal backend on standard input and output: alternate screen, raw mode, mouse
/// reporting. The machine is powered on with a VGA adapter in mode 3, 80 by 25 (NO_COLOR in the
/// environment: an MDA in mode 7) and a two-button mouse driver.
/// @param error Where to put a message on failure; may be nullptr.
/// @return false with a message in *error when they are not a terminal.
bool terminal_start(std::string* error);
/// Restores the terminal exactly as it was. Safe to call twice.
void terminal_stop();

/// Where the terminal backend shows a screen that is smaller than the terminal.
enum class TerminalPlacement : std::uint8_t {
  CENTRED,   ///< centred both ways (the default); odd margins leave the extra column or row right or below
  TOP_LEFT,  ///< the screen's top-left cell in the terminal's top-left cell
};
/// Chooses where the terminal backend shows a screen smaller than the terminal; the margin
/// around it shows blanks in the terminal's default colours, and mouse reports in it are not
/// passed to the mouse driver as presses. May be called before terminal_start or while the
/// backend runs (the next frame repaints at the new place); the choice stays for later starts.
/// @param where the placement; CENTRED unless this is called.
void terminal_set_placement(TerminalPlacement where);

/// Starts the terminal backend on the given descriptors (terminal_start uses 0 and 1), so tests
/// can drive it through a pseudo-terminal.
/// @param in_fd Descriptor to read input from. @param out_fd Descriptor to write frames to.
/// @param error Where to put a message on failure; may be nullptr.
/// @return false when they are not a terminal.
bool terminal_start_on(int in_fd, int out_fd, std::string* error);
/// @}

/// @name The terminal backend's pure parts
/// Glyphs, colours, the frame renderer and the input decoder: code over bytes and time, with no
/// descriptor or signal of their own, so that tests and benchmarks run them without a terminal.
/// @{

/// The UTF-8 glyph that shows CP437 code c. 00h and FFh show as blanks; no glyph is a control
/// character, so no byte of screen memory can reach the terminal as one.
/// @param c The code. @return The glyph's UTF-8 bytes, static.
std::string_view terminal_glyph(std::uint8_t c);
/// The CP437 code whose glyph is Unicode character u (a blank is 20h).
/// @param u A Unicode code point. @return The code, or -1 when there is none.
int terminal_cp437_of(char32_t u);

/// How the terminal is told a colour: 16 ANSI colours (30-37, 90-97), the 256-colour palette,
/// 24-bit colour, or none (a monochrome terminal: bright shows as bold, a light background as
/// reverse video).
enum class TerminalColours : std::uint8_t {
  ANSI16,      ///< The 16 ANSI colours.
  PALETTE256,  ///< The 256-colour palette.
  TRUECOLOUR,  ///< 24-bit colour.
  NONE,        ///< No colours.
};

/// How keys reach the program beyond the legacy encoding, as the start-up query found out.
enum class TerminalKeyboard : std::uint8_t {
  LEGACY,             ///< the plain bytes: a lone Esc is told from Alt only by waiting
  KITTY,              ///< progressive enhancement, flag 1 (CSI > 1 u): Esc arrives as CSI 27 u
  /// modifyOtherKeys level 2 (CSI > 4 ; 2 m): Alt combinations as CSI 27 ; m ; c ~, but Esc
  /// as the plain byte, so a lone ESC still waits to be told from a sequence cut after it
  MODIFY_OTHER_KEYS,
};

/// What the terminal offers, decided once at start from terminfo, the environment and the
/// terminal's answers to the start-up query, and consulted by the renderer, the decoder and
/// the life cycle; nothing else asks the terminal. The defaults are what an xterm-compatible
/// terminal with a UTF-8 locale has (the escape sequences named are the ones the renderer
/// sends), so a renderer made with defaults behaves as on such a terminal.
struct TerminalCaps {
  TerminalColours colours = TerminalColours::ANSI16;  ///< how colours are selected
  bool sync_update = false;       ///< DEC private mode 2026: a frame is shown whole
  bool cursor_shapes = true;      ///< DECSCUSR (CSI n SP q) sets the cursor's shape
  /// What puts the terminal's own cursor shape back at the end (terminfo's Se), when
  /// cursor_shapes is set.
  std::string cursor_shape_end = "\x1b[2 q";
  /// CSI ? 1036 h is sent at start and CSI ? 1036 l at the end: the terminal then sends a key
  /// typed with Alt as ESC and the key, not as the key's character with its eighth bit set. Set
  /// where the terminal reported the mode as reset in the start-up query.
  bool meta_sends_escape = false;
  bool alt_screen = true;         ///< CSI ? 1049 h/l: an alternate screen that keeps the shell's
  bool cursor_hide = true;        ///< CSI ? 25 l/h hide and show the cursor
  bool mouse_sgr = true;          ///< mouse reports (modes 1000, 1003) in the SGR form (1006)
  bool bracketed_paste = true;    ///< CSI ? 2004 h brackets pasted text
  bool rep = true;                ///< REP, CSI n b: the previous glyph n more times, if ASCII
  /// REP after any glyph, not only after an ASCII character: a UTF-8 character or one of the
  /// line-drawing set. Only on terminals known to repeat those (tmux repeats ASCII alone).
  bool rep_any = true;
  bool ech = true;                ///< ECH, CSI n X: n cells erased in the current colours
  bool el = true;                 ///< EL, CSI K: the rest of the line erased
  bool bce = true;                ///< erased cells take the current background (else the default)
  bool scroll_region = true;      ///< DECSTBM (CSI t ; b r), scrolled inside by LF and RI
  bool scroll_su_sd = true;       ///< SU and SD (CSI n S, CSI n T) scroll the region n lines
  bool insert_delete_line = true; ///< IL and DL (CSI n L, CSI n M)
  /// SGR 5 shows as a bright background, not as blinking (the Linux console): a bright
  /// background is sent as the dark one with SGR 5, and blinking shows as that.
  bool bright_by_blink = false;
  bool utf8 = true;               ///< the locale's character set is UTF-8: glyphs go as UTF-8
  /// The terminal's line-drawing set, used when `utf8` is false: the terminfo acsc string
  /// (pairs of a VT100 line-drawing letter and the byte that draws it; empty: no set), and the
  /// sequences that designate it (enacs), shift into it (smacs) and back out (rmacs).
  std::string acs_chars;
  std::string acs_enable;  ///< enacs: designates the line-drawing set (see acs_chars).
  std::string acs_start;   ///< smacs: shifts into the line-drawing set.
  std::string acs_end;     ///< rmacs: shifts back out of it.
  /// terminfo's keypad transmit mode on and off (smkx, rmkx): application cursor keys and keypad.
  std::string keypad_on = "\x1b[?1h\x1b=";
  std::string keypad_off = "\x1b[?1l\x1b>";  ///< rmkx: keypad transmit mode off.
  /// The locale's character set as nl_langinfo(CODESET) names it ("UTF-8", "ANSI_X3.4-1968").
  std::string codeset = "UTF-8";
  TerminalKeyboard keyboard = TerminalKeyboard::LEGACY;  ///< in force while the program runs
};
/// Decides what the terminal of type `term` (TERM; nullptr or empty when unset) offers, from its
/// terminfo entry, `colorterm` (COLORTERM, nullptr when unset: "truecolor" or "24bit" ask for
/// 24-bit colour) and `codeset` (the locale's character set, as terminal_locale_codeset()
/// gives it; nullptr is taken as ASCII). sync_update, meta_sends_escape and keyboard stay as
/// the defaults: the start-up query finds them. Returns false, with *caps left at the defaults and a message for
/// the user in *error (when not nullptr) naming the problem, when the program cannot run there:
/// TERM unset, unknown to terminfo, or a terminal that cannot address its cursor (dumb,
/// hardcopy). Inside GNU screen (STY set and TERM screen*) mouse reporting is off, since screen
/// holds a lone Esc back until the next key while the mouse is reported. REP is used only where
/// terminfo has `rep` and never inside GNU screen (STY set), which ignores it; after a glyph
/// other than ASCII only where TERM names a terminal's own entry known to repeat any glyph
/// (xterm-kitty, alacritty, mlterm) and no multiplexer (TMUX, STY) is in between; the start-up
/// replies may tell more (terminal_scan_replies).
bool terminal_caps_for(const char* term, const char* colorterm, const char* codeset,
                       TerminalCaps* caps, std::string* error);
/// The character set of the locale that the environment names for characters (LC_ALL, then
/// LC_CTYPE, then LANG), as nl_langinfo(CODESET) says it ("UTF-8", "ANSI_X3.4-1968"), without
/// changing the program's own locale. A locale the system lacks is judged by its name.
std::string terminal_locale_codeset();
/// The start-up query for a terminal of type `term` (nullptr allowed).
/// @param term TERM, or nullptr. @return The bytes to send, static.
std::string_view terminal_start_query(const char* term);
/// Scans bytes read after the start-up query for the replies: removes every reply from `bytes`
/// (what is left is typed input, for the decoder), sets caps->sync_update when mode 2026 exists
/// and caps->keyboard when a keyboard protocol answered, and returns true once the DA1 reply
/// (which every terminal sends last) has been seen. A reply cut short stays in `bytes`. The
/// terminal's name and version (XTVERSION) and its secondary device attributes tell which
/// terminal answers: xterm and kitty repeat any glyph (caps->rep_any) and show at least 256
/// colours whatever TERM says; tmux repeats only ASCII; GNU screen and rxvt-unicode ignore REP
/// (caps->rep off). A terminal's count of colours (XTGETTCAP colors, asked of xterm-like
/// terminals) raises caps->colours where TERM undersells it.
bool terminal_scan_replies(std::string& bytes, TerminalCaps* caps);

/// How one cell looks: VGA palette indexes (0..15) and the effects an attribute can ask for.
struct TerminalStyle {
  std::uint8_t fg;  ///< Foreground palette index.
  std::uint8_t bg;  ///< Background palette index.
  bool blink;       ///< Blinking.
  bool underline;   ///< Underlined (monochrome only).
};
/// Attribute a on a colour adapter, or (mono) as a monochrome adapter shows it: 07h normal, 0Fh
/// bright, 70h inverse, 01h underlined, 00h blank, bit 7 blinking.
/// @param a The attribute. @param mono Monochrome adapter.
/// @param bright_backgrounds On a colour adapter, bit 7 is the background's intensity bit (a
/// background of 8..15) instead of blinking; ignored with mono.
/// @return The look.
TerminalStyle terminal_style(std::uint8_t a, bool mono, bool bright_backgrounds = false);
/// @param index VGA palette index 0..15. @return 0xRRGGBB of that colour.
std::uint32_t terminal_vga_rgb(int index);
/// @param index VGA palette index 0..15. @return The nearest colour of the 256 palette (16..255).
int terminal_nearest_256(int index);
/// @param index VGA palette index. @return ANSI colour number 0..7 of PC colour index & 7.
int terminal_ansi_of(int index);

/// How one code page 437 code is sent to a terminal: its bytes (1 to 3), and whether they are
/// drawn from the terminal's line-drawing set (sent between its shift-in and shift-out).
struct TerminalGlyph {
  char bytes[3];      ///< The bytes to send; the first `size` count.
  std::uint8_t size;  ///< 1 to 3.
  bool acs;           ///< Drawn from the line-drawing set.
};
/// The glyphs of all 256 codes for one terminal and locale, made once at start.
struct TerminalGlyphs {
  std::array<TerminalGlyph, 256> glyph{};  ///< By CP437 code.
  std::string acs_start;  ///< into the line-drawing set (smacs)
  std::string acs_end;    ///< out of the line-drawing set (rmacs)
};
/// The glyph table for a terminal with capabilities `caps`. With `caps.utf8` every code is its
/// UTF-8 glyph (terminal_glyph). Otherwise each is one byte, never a control (00h-1Fh, 7Fh-9Fh):
/// printable ASCII as itself; the box, line, block and shade characters from the line-drawing
/// set where the terminal has one (double and mixed lines as single lines with the same joins,
/// shades as its checkerboard, blocks as its solid block or else the checkerboard); other
/// characters as the locale's character set has them (caps.codeset, through iconv), else a
/// fixed ASCII approximation (accents dropped; boxes as + - | =; pictures as the nearest ASCII).
/// @param caps The terminal's capabilities. @return The table.
TerminalGlyphs terminal_glyphs_for(const TerminalCaps& caps);

/// One picture of the emulated display: what a frame makes the terminal show.
struct TerminalPicture {
  int cols = 0;  ///< Columns.
  int rows = 0;  ///< Rows.
  std::vector<std::uint16_t> cells;  ///< character | attribute << 8, row by row
  /// When set, the cells (cols x rows of them, laid out as `cells`) are read from here instead
  /// of from `cells`: the terminal backend's frames read the emulated screen memory in place.
  const std::uint16_t* view = nullptr;
  bool mono = false;                 ///< shown as a monochrome adapter shows it
  /// Attribute bit 7 is the background's intensity, not blinking (colour adapters only).
  bool bright_backgrounds = false;
  bool cursor_visible = false;       ///< Whether the cursor shows.
  int cursor_x = 0;                  ///< Cursor column, 0-based.
  int cursor_y = 0;                  ///< Cursor row, 0-based.
  std::uint16_t cursor_shape = 0x0607;  ///< first scan line << 8 | last
};

/// A picture of the emulated display as it is now: the current mode's screen memory, the mouse
/// pointer drawn over it as the driver's text pointer, and the hardware cursor.
/// @param pic filled in; its cells are resized to cols x rows (and its view cleared).
void terminal_capture(TerminalPicture& pic);

/// The frame renderer: what it knows the terminal shows, and where its cursor and pen are.
/// Invariant: when `valid`, `shown` holds the look of every cell of the last picture as the
/// terminal shows it now, and `cells` that picture's cells, so a frame looks only at the cells
/// that changed and sends only those whose look changed.
struct TerminalRenderer {
  TerminalCaps caps;   ///< What the terminal offers.
  TerminalGlyphs glyphs = terminal_glyphs_for(TerminalCaps{});  ///< made from caps at start
  bool acs_on = false;  ///< the terminal draws from its line-drawing set now
  int term_cols = 80;  ///< The terminal's columns.
  int term_rows = 25;  ///< The terminal's rows.
  /// Where the picture's top-left cell shows in the terminal (0-based column; 0, 0 is the
  /// terminal's top-left). A change repaints everything. The terminal must have room for the
  /// picture there: origin_x + cols <= term_cols, origin_y + rows <= term_rows.
  int origin_x = 0;
  int origin_y = 0;    ///< Row of the picture's top-left cell in the terminal, 0-based.
  bool valid = false;  ///< false: the next frame repaints everything
  int cols = 0;        ///< Columns of the last picture.
  int rows = 0;        ///< Rows of the last picture.
  int shown_origin_x = 0;  ///< the origin column that `shown` was painted at
  int shown_origin_y = 0;  ///< the origin row that `shown` was painted at
  std::vector<std::uint32_t> shown;  ///< The look of each cell as shown.
  std::vector<std::uint16_t> cells;  ///< the picture's cells that `shown` was made from
  bool mono = false;           ///< The last picture was monochrome.
  bool bright_backgrounds = false;  ///< The last picture's bit 7 was a bright background.
  bool pen_known = false;      ///< the terminal cursor position is known
  int pen_x = 0;               ///< The terminal cursor's column.
  int pen_y = 0;               ///< The terminal cursor's row.
  bool pen_wrap = false;       ///< written into the last column: only CR or CUP move it safely
  bool style_known = false;    ///< The terminal's current style is known.
  std::uint32_t pen_style = 0; ///< The terminal's current style.
  int cursor_on = -1;          ///< the terminal cursor: -1 unknown, 0 hidden, 1 shown
  int cursor_kind = -1;        ///< the DECSCUSR shape last sent, -1 none
};
/// Appends the bytes that bring the terminal from what it shows to `next` (nothing when it
/// already shows it). The terminal must be at least next.cols by next.rows. A picture that
/// cannot be read (a negative size, more than INT_MAX cells, or, not read in place, fewer cells
/// than cols x rows) is shown as an empty screen.
/// @param r The renderer. @param next The picture to show. @param out Gets the bytes.
void terminal_render(TerminalRenderer& r, const TerminalPicture& next, std::string& out);
/// Appends a plain message that says what size the picture needs; the next frame repaints all.
/// @param r The renderer. @param need_cols Columns needed. @param need_rows Rows needed.
/// @param out Gets the bytes.
void terminal_render_size_message(TerminalRenderer& r, int need_cols, int need_rows,
                                  std::string& out);

/// What a decoded input item is.
enum class TerminalEventKind : std::uint8_t {
  NONE,   ///< Nothing for the PC.
  KEY,    ///< A key.
  MOUSE,  ///< A mouse report.
  BREAK,  ///< Ctrl-C: the program ends.
};
/// One thing the user did, decoded from the terminal's input.
struct TerminalEvent {
  TerminalEventKind kind = TerminalEventKind::NONE;  ///< What it is.
  std::uint16_t word = 0;   ///< KEY: the BIOS scan/character word
  std::uint8_t shift = 0;   ///< KEY: BIOS shift bits held with it (02h Shift, 04h Ctrl, 08h Alt)
  std::int8_t button = -1;  ///< MOUSE: 0 left, 1 right, 2 middle; -1 when it only moved
  bool down = false;        ///< MOUSE: pressed (true) or released
  int col = 0;              ///< MOUSE: the cell's column, from 0
  int row = 0;              ///< MOUSE: the cell's row, from 0
};

/// What terminal_decode() made of the bytes.
enum class TerminalDecode : std::uint8_t {
  COMPLETE,   ///< An item was decoded.
  NEED_MORE,  ///< The item may go on.
  REJECTED,   ///< Malformed bytes, dropped.
};
/// Bracketed paste: inside one, bytes are typed text (AFTER_CR: a LF after CR adds nothing).
enum class TerminalPaste : std::uint8_t {
  OFF,       ///< Not in a paste.
  ON,        ///< In a paste.
  AFTER_CR,  ///< In a paste, just after a CR.
};
/// A lone Esc (or a sequence cut short) waits this long for the rest, in milliseconds.
inline constexpr std::int64_t TERMINAL_ESC_TIMEOUT_MS = 50;
/// A bracketed paste that is never closed ends after this much silence (milliseconds)...
inline constexpr std::int64_t TERMINAL_PASTE_SILENCE_MS = 1000;
/// ...or once this many bytes of it have come.
inline constexpr std::size_t TERMINAL_PASTE_MAX_BYTES = 1 << 20;

/// How the decoder reads typed bytes 80h-FFh: as UTF-8, or, in a locale whose character set
/// has 8-bit characters, each byte as one character of that set.
struct TerminalInputCharset {
  bool utf8 = true;  ///< bytes 80h-FFh are UTF-8 (cp437 is not used)
  /// Otherwise: the code page 437 code of the character that byte 80h + i stands for, or 0 when
  /// it stands for none (a control, a character the code page lacks, or one that the code page
  /// has only among its pictures 01h-1Fh and 7Fh, which would arrive as control codes).
  std::array<std::uint8_t, 128> cp437{};
};
/// The input charset of a locale whose character set is `codeset` (nl_langinfo(CODESET), as
/// TerminalCaps::codeset holds it), made with iconv. UTF-8, a set without a character among
/// 80h-FFh (ASCII), or one that iconv does not know give `utf8` (a terminal that sends UTF-8
/// there anyway is understood).
/// @param codeset The character set's name. @return The table.
TerminalInputCharset terminal_input_charset_for(const std::string& codeset);

/// Decodes the item at the start of `bytes` (not empty). COMPLETE: `ev` is filled (kind NONE for
/// an item that means nothing to the PC) and `used` bytes are taken. NEED_MORE: the item may go
/// on; with `timed_out` (it has waited TERMINAL_ESC_TIMEOUT_MS) it never comes back. REJECTED:
/// `used` bytes (at least 1) are malformed and dropped. `keyboard`: the keyboard protocol in
/// force, which decides what an ESC before other bytes means. `charset`: how bytes 80h-FFh are
/// read (nullptr: as UTF-8); not kept.
TerminalDecode terminal_decode(std::string_view bytes, bool timed_out, TerminalPaste& paste,
                               TerminalEvent& ev, std::size_t& used,
                               TerminalKeyboard keyboard = TerminalKeyboard::LEGACY,
                               const TerminalInputCharset* charset = nullptr);

/// The decoder over a byte stream, with the bytes of an unfinished item kept between reads.
struct TerminalDecoder {
  std::string pending;  ///< Bytes of an unfinished item.
  std::int64_t pending_since_ms = 0;  ///< when the first pending byte arrived
  TerminalPaste paste = TerminalPaste::OFF;  ///< Bracketed-paste state.
  bool skipping = false;  ///< inside a control sequence too long to keep: its bytes are dropped
  std::int64_t last_input_ms = 0;   ///< when the last bytes came
  std::size_t paste_bytes = 0;      ///< of the bracketed paste in progress
  TerminalKeyboard keyboard = TerminalKeyboard::LEGACY;  ///< the protocol in force
  TerminalInputCharset charset;  ///< how typed bytes 80h-FFh are read
};
/// Bytes read at now_ms: appends what they complete to `out`.
void terminal_decoder_feed(TerminalDecoder& d, std::string_view bytes, std::int64_t now_ms,
                           std::vector<TerminalEvent>& out);
/// Time passes: a pending item that has waited long enough is finished (Esc) or dropped.
void terminal_decoder_tick(TerminalDecoder& d, std::int64_t now_ms,
                           std::vector<TerminalEvent>& out);
/// When terminal_decoder_tick will act next (milliseconds), or -1 when nothing is pending.
std::int64_t terminal_decoder_deadline(const TerminalDecoder& d);
/// @}

}  // namespace panelite

#pragma GCC visibility pop
