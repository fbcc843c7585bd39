/// @file
/// The emulated PC that the library runs on: 1 MiB of real-mode memory, the interrupt services
/// the library calls (video BIOS 10h, keyboard BIOS 16h, DOS 21h, mouse driver 33h, the tick
/// clock 1Ah), the machine's speed, the devices behind the services, and powering the machine
/// on with a backend that feeds the devices and shows the screen.
///
/// Nothing here knows about windows or menus; the library above reaches the machine only
/// through int86(), the memory array and clock_ticks().
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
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
  AdapterKind adapter;         ///< The adapter.
  std::uint8_t mode;           ///< BIOS mode number.
  std::uint8_t cols;           ///< Columns of the mode.
  std::uint8_t rows;           ///< Rows of the mode and font.
  std::uint8_t cursor_x;       ///< Hardware cursor column on page 0, 0-based.
  std::uint8_t cursor_y;       ///< Hardware cursor row on page 0, 0-based.
  std::uint16_t cursor_shape;  ///< First scan line << 8 | last scan line.
  FarPtr display;  ///< Where the shown screen lies (B800h/B000h, or a multitasker's buffer).
  std::uint8_t char_height;  ///< Scan lines of the loaded font (8, 14 or 16).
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
/// Turns the mouse wheel; the driver reports the turns to a program that asked for them (see
/// mouse_wheel_enable()). Nothing happens without a driver.
/// @param turns Notches: positive towards the user (scrolling down), negative away.
void mouse_device_wheel(int turns);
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
  KEY_STATUS,  ///< int 16h 01h, int 21h 0Bh
  KEY_WAIT,    ///< int 16h 00h with the buffer empty: must deliver a key or fail
  MOUSE_POLL,  ///< int 33h 03h, 05h, 06h
  CLOCK_READ,  ///< int 1Ah 00h
  INPUT_WAIT,  ///< int 2Fh 1680h: the program has nothing to do until a key or a mouse event
               ///< arrives, so a backend may sleep until one does (no clock tick is awaited)
  DISPATCH,    ///< event_dispatch(): a program with a loop of its own has the backend take
               ///< what has come, run what is due and show the screen, and never wait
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
  /// The clock that timers (event_timer_add()) run by, in nanoseconds since the backend's
  /// start. The default is the start of the current tick of ticks(): the headless backend's
  /// virtual clock; the live backends count real time.
  virtual std::int64_t clock_ns();
  /// For a program with a loop of its own (event_timeout_ms()): when, in clock_ns() time, the
  /// backend next has something to do with no input coming (a lone Esc to finish, a blink phase
  /// to show); -1 (the default) when it has nothing.
  virtual std::int64_t next_action_ns() { return -1; }
  /// For a program with a loop of its own (event_fd()): the descriptors the backend reads its
  /// input from and waits on, at most @p max of them into @p fds.
  /// @return How many it stored; the default has none.
  virtual int input_fds(int* /*fds*/, int /*max*/) { return 0; }
};

/// The machine as a test or a program sets it up before the library starts.
struct PcConfig {
  AdapterKind adapter = AdapterKind::VGA;  ///< The video adapter.
  std::uint8_t start_mode = 3;             ///< BIOS mode in force at start (3, 7, 2, 1, ...)
  std::uint8_t start_rows = 25;            ///< 25, 43 or 50 (what the adapter allows)
  bool mouse_driver = true;                ///< Whether a mouse driver is installed.
  std::uint8_t mouse_buttons = 2;          ///< Buttons of the mouse: 2 or 3.
  bool multitasker = false;                ///< Answers the install check and names its own buffer.
  FarPtr multitasker_buffer = {0x0000, 0x9000};  ///< The buffer the multitasker names.
};

/// Power on: clears memory, sets up the devices from `config` and makes `backend` the one that
/// feeds them. Also resets the call log (disabled).
/// @param config The machine. @param backend The backend; not owned, it must outlive its use.
void pc_power_on(const PcConfig& config, Backend* backend);
/// @return The backend that feeds the devices now, or nullptr.
Backend* pc_backend();
/// @}

}  // namespace panelite

#pragma GCC visibility pop
