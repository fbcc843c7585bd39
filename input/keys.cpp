// Keys from the BIOS keyboard service (interrupt 16h): reading a key with its shift state, and
// peeking at the key that waits; and whether one waits, from the DOS console status (interrupt
// 21h), which the event check and the menu tree ask before they read.
#include "input/input.h"

namespace panelite {

namespace {

constexpr std::uint8_t INT_KEYBOARD = 0x16;
constexpr std::uint8_t INT_DOS = 0x21;
constexpr std::uint16_t FLAG_ZERO = 0x0040;  // function 01h sets it when no key is waiting

Regs keyboard_call(std::uint8_t function) {
  Regs in = {};
  reg_set_hi(in.ax, function);
  Regs out = {};
  int86(INT_KEYBOARD, in, out);
  return out;
}

// The character code, or 256 + the scan code for an extended key (character code 0).
std::int16_t key_code_of(std::uint16_t scan_char_word) {
  const std::uint8_t character = reg_lo(scan_char_word);
  if (character != 0) return character;
  return static_cast<std::int16_t>(256 + reg_hi(scan_char_word));
}

}  // namespace

std::int16_t key_read() {
  const Regs key = keyboard_call(0x00);    // waits for a key
  const Regs shift = keyboard_call(0x02);  // the shift byte just after it
  event_shift = reg_lo(shift.ax);
  event_key = key_code_of(key.ax);
  return event_key;
}

[[gnu::hot]] std::int16_t key_poll() {
  const Regs peek = keyboard_call(0x01);
  if ((peek.flags & FLAG_ZERO) != 0) return 0;
  return key_code_of(peek.ax);
}

// Function 0Bh answers in AL: not 0 when a character waits.
std::int16_t key_waiting() {
  Regs in = {};
  reg_set_hi(in.ax, 0x0B);
  Regs out = {};
  int86(INT_DOS, in, out);
  return reg_lo(out.ax) != 0 ? 1 : 0;
}

}  // namespace panelite
