// The devices of the emulated PC and the services in front of them. Internal to platform/: the
// library reaches the machine only through machine.h (int86, memory, clock_ticks); backends
// feed the devices through the device functions declared there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/platform.h"

namespace panelite {

// The address space as words: word k holds bytes 2k and 2k + 1 as the host lays out a 16-bit
// value (on a little-endian host, a cell of screen memory at an even address: its character,
// then its attribute, as a picture's cell word has them).
const std::uint16_t* pc_memory_words();
// Clears the whole address space to zeros, leaving every page unbacked until it is written
// again (power-on).
void memory_clear();

inline constexpr std::uint16_t PC_FLAG_ZERO = 0x0040;  // the ZF bit of the flags register

inline constexpr std::uint16_t COLOUR_SEGMENT = 0xB800;
inline constexpr std::uint16_t MONO_SEGMENT = 0xB000;
// A mode set clears at least this much screen memory: one 16 KiB page, enough for every stock
// text size and 132 x 60; the mode of the terminal's size clears all of its cells.
inline constexpr std::uint32_t SCREEN_CLEAR_BYTES = 0x4000;

// The video adapter. `rows` follows the loaded font: after a mode set, 25 in the stock modes
// and the mode's own count in the extended ones.
struct VideoDevice {
  AdapterKind adapter;
  std::uint8_t mode;
  std::uint8_t cols;
  std::uint8_t rows;
  std::uint8_t char_height;  // scan lines of the loaded font
  std::uint8_t cursor_x, cursor_y;
  std::uint16_t cursor_shape;
  std::uint32_t mode_sets;  // mode sets since power-on (for backends)
  // Attribute bit 7 selects a bright background, not blinking (INT 10h AX=1003h, BL=00h on an
  // EGA or VGA); a mode set turns blinking back on.
  bool bright_backgrounds;
};

// The BIOS type-ahead buffer: a ring of KEYBOARD_BUFFER_WORDS scan/character words.
struct KeyboardDevice {
  std::uint16_t words[KEYBOARD_BUFFER_WORDS];
  int head;   // index of the oldest word
  int count;  // words waiting, 0..KEYBOARD_BUFFER_WORDS
  std::uint8_t shift;
  bool resize_events;  // RESIZE_KEY_WORD is delivered
};

// Whether `word` waits in the keyboard buffer.
bool keyboard_holds(std::uint16_t word);

inline constexpr int MOUSE_MAX_BUTTONS = 3;

// Press or release counting for one button: how many since the last query, and where the last
// one happened (pixel units).
struct ButtonCount {
  std::uint16_t count;
  std::int16_t x, y;
};

// The mouse driver. Positions and ranges in pixel units; the position always lies inside the
// ranges, and each range has min <= max.
struct MouseDevice {
  bool installed;
  std::uint8_t buttons;     // how many the mouse has (2 or 3)
  std::int16_t visibility;  // -1 after reset; the pointer shows while it is 0
  std::int16_t x, y;
  std::int16_t x_min, x_max, y_min, y_max;
  std::uint8_t button_state;  // bit 0 left, 1 right, 2 middle: down now
  ButtonCount presses[MOUSE_MAX_BUTTONS];
  ButtonCount releases[MOUSE_MAX_BUTTONS];
  std::int16_t mickeys_x, mickeys_y;  // motion since the last query (16-bit, wrapping)
  std::int16_t ratio_x, ratio_y;      // mickeys per 8 pixel units
  std::uint16_t text_cursor_type, text_cursor_a, text_cursor_b;
  bool light_pen;
  std::uint32_t button_queries;  // functions 03h, 05h, 06h answered so far (for backends)
  // The wheel: turns since function 03h last reported them (positive towards the user), and
  // whether the program asked for them (function 11h); a reset forgets both.
  std::int16_t wheel;
  bool wheel_reported;
};

// An emulated multitasker: answers the install check and names the program's screen buffer.
struct MultitaskerDevice {
  bool present;
  FarPtr buffer;
};

struct PcDevices {
  VideoDevice video;
  KeyboardDevice keyboard;
  MouseDevice mouse;
  MultitaskerDevice multitasker;
  Backend* backend;
  bool log_enabled;
  std::vector<CallRecord> log;
};

namespace machine_detail {
// The one machine's state, constant-initialised so that it exists before any other static
// initialiser runs and outlives every static destructor.
extern PcDevices devices;
}  // namespace machine_detail

// The one machine. Inline: the services and the backends reach it many times a frame.
inline PcDevices& pc_devices() { return machine_detail::devices; }

// Power-on state of the machine's speed: full speed, no operations counted.
void machine_power_on();

// Tells the backend (if any) that the program reached an idle point.
void pc_idle(IdleKind kind);

// Power-on of the outside events (events.cpp): every watch and timer ends, stored keys that
// have not reached the keyboard buffer are dropped.
void events_power_on();

// The services behind int86; each answers in `r`, which holds the registers going in.
void bios_video_service(Regs& r);     // interrupt 10h
void bios_keyboard_service(Regs& r);  // interrupt 16h
void dos_service(Regs& r);            // interrupt 21h
void mouse_driver_service(Regs& r);   // interrupt 33h
void bios_clock_service(Regs& r);     // interrupt 1Ah
void multiplex_service(Regs& r);      // interrupt 2Fh

// The mouse driver takes the screen of a new mode: its ranges become the whole screen and the
// pointer moves inside them (a driver watches mode sets; see int10.cpp for when).
void mouse_device_screen_changed();

// Power-on set-up of each device.
void video_device_power_on(const PcConfig& config);
void keyboard_device_power_on();
void mouse_device_power_on(const PcConfig& config);

// Where the current mode's screen lies: the multitasker's buffer when one runs, else B800h or
// B000h (mode 7).
FarPtr video_display_address();

}  // namespace panelite
