// The keys of the terminal's wire formats as the PC's keys: the modifier parameter, the names of
// the keys that the VT220, cursor, urxvt and keypad sequences stand for, kitty's keypad
// numbers, and the BIOS word of a key with its modifiers. The decoder (terminal_input.cpp)
// reads the sequences; this file says which key each one is. Internal: not installed, not
// exported.
#pragma once

#include <cstdint>

namespace panelite::terminal_keys {

// The modifiers a sequence reports (Meta counts as Alt: the PC has no Meta key).
struct Mods {
  bool shift = false, ctrl = false, alt = false;
};

// The xterm modifier parameter: 1 + a bit set of Shift 1, Alt 2, Ctrl 4, Meta 8 (Meta as Alt).
Mods mods_of_param(int p);

// The BIOS shift flags of the modifiers: Shift 02h, Ctrl 04h, Alt 08h.
std::uint8_t shift_bits(const Mods& m);

// A key before it is a BIOS word: a name of the key table, or a character code.
struct Key {
  const char* name = nullptr;
  int ch = -1;
  Mods mods;
};

// The BIOS word of a key with its modifiers: the combination's own word where the key table
// has one (Alt first, then Ctrl, then Shift, the order the BIOS tests them), else the key's own.
// A character with Alt has only its combination; 0 when there is none.
std::uint16_t word_of(const Key& k);

// A key of the key table by its name, with modifiers.
Key named(const char* name, Mods mods = {});

// A character key by its code page 437 code (or a control code).
Key character(int c);

// One byte below 80h as a key: controls are Ctrl-letters except the keys that send them.
Key key_of_byte(std::uint8_t b);

// CSI n ~ (and urxvt's ^ $ @): VT220 editing and function keys.
const char* vt220_key(int n, bool* shifted);

// The finals of CSI and SS3 cursor sequences: the arrows, Home, End and F1-F4 (P..S).
const char* cursor_key(char final);

// urxvt's lower-case finals: Shift-arrows after CSI, Ctrl-arrows after SS3.
const char* rxvt_arrow(char final);

// kitty's numbers for the keypad's keys (57399-57426 in the protocol's table of functional
// keys, "KP_0" to "KP_DELETE"), which the protocol reports apart from the main keyboard's: the
// keys they send without it. With Num Lock on the digits, the operators, Enter (as CR), '=' and
// the separator; with it off the editing and cursor keys. The 5 with Num Lock off (KP_BEGIN,
// 57427) has no key on the PC, as its CSI E has none without the protocol.
inline constexpr int KITTY_KEYPAD_FIRST = 57399;
inline constexpr const char* KITTY_KEYPAD[] = {
    "0",  "1",    "2",    "3",    "4",    "5",   "6",   "7",  "8",    "9",
    ".",  "/",    "*",    "-",    "+",    "\r",  "=",   ",",  "Left", "Right",
    "Up", "Down", "PgUp", "PgDn", "Home", "End", "Ins", "Del"};

// The keypad in application mode: SS3 j..y, M (Enter) and X (=).
int keypad_char(char final);

}  // namespace panelite::terminal_keys
