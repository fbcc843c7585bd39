// The keyboard BIOS (interrupt 16h) and its type-ahead buffer: reading, peeking, the shift
// state, and storing a key word as the AT BIOS does.
#include "platform/devices.h"

namespace panelite {

namespace {

KeyboardDevice& keyboard() { return pc_devices().keyboard; }

std::uint16_t take_word() {
  KeyboardDevice& k = keyboard();
  const std::uint16_t word = k.words[k.head];
  k.head = (k.head + 1) % KEYBOARD_BUFFER_WORDS;
  --k.count;
  return word;
}

// Function 00h: waits for a key. The backend delivers input at the idle point; without a
// backend nothing can ever arrive, so the call answers AX = 0 instead of waiting for ever.
void read_key(Regs& r) {
  while (keyboard().count == 0) {
    if (pc_devices().backend == nullptr) {
      r.ax = 0;
      return;
    }
    pc_idle(IdleKind::KEY_WAIT);
  }
  r.ax = take_word();
}

// Function 01h: ZF set when no key waits; otherwise ZF clear and AX = the waiting word, which
// stays in the buffer.
void peek_key(Regs& r) {
  pc_idle(IdleKind::KEY_STATUS);
  const KeyboardDevice& k = keyboard();
  if (k.count == 0) {
    r.flags = static_cast<std::uint16_t>(r.flags | PC_FLAG_ZERO);
    return;
  }
  r.flags = static_cast<std::uint16_t>(r.flags & ~PC_FLAG_ZERO);
  r.ax = k.words[k.head];
}

// Function 05h: stores CH (scan code) and CL (character) as one word at the end of the buffer,
// as the AT BIOS's store-keystroke call does; AL = 00h when stored, 01h when the buffer is full
// (nothing stored). AH comes back as it went in.
void store_key(Regs& r) { reg_set_lo(r.ax, keyboard_push(r.cx) ? 0x00 : 0x01); }

}  // namespace

[[gnu::hot]] void bios_keyboard_service(Regs& r) {
  switch (reg_hi(r.ax)) {
    case 0x00: read_key(r); break;
    case 0x01: peek_key(r); break;
    case 0x02: reg_set_lo(r.ax, keyboard().shift); break;
    case 0x05: store_key(r); break;
    default: break;
  }
}

bool keyboard_push(std::uint16_t scan_char_word) {
  KeyboardDevice& k = keyboard();
  if (k.count == KEYBOARD_BUFFER_WORDS) return false;  // full: a PC beeps and drops the key
  k.words[(k.head + k.count) % KEYBOARD_BUFFER_WORDS] = scan_char_word;
  ++k.count;
  return true;
}

[[gnu::hot]] void keyboard_set_shift(std::uint8_t shift_byte) { keyboard().shift = shift_byte; }

[[gnu::hot]] int keyboard_pending() { return keyboard().count; }

bool keyboard_holds(std::uint16_t word) {
  const KeyboardDevice& k = keyboard();
  for (int i = 0; i < k.count; ++i) {
    if (k.words[(k.head + i) % KEYBOARD_BUFFER_WORDS] == word) return true;
  }
  return false;
}

void keyboard_resize_events(bool on) { keyboard().resize_events = on; }

bool keyboard_resize_events_on() { return keyboard().resize_events; }

void keyboard_device_power_on() { keyboard() = {}; }

}  // namespace panelite
