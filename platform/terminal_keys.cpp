// The keys of the terminal's wire formats as the PC's (terminal_keys.h).
#include "platform/terminal_keys.h"

#include <string>

#include "platform/platform.h"

namespace panelite::terminal_keys {

// A parameter of 0 or 1, or a negative one, means no modifiers. For example 6 gives m = 5, which
// is Shift (1) and Ctrl (4). Bits above 8 are ignored.
Mods mods_of_param(int p) {
  const int m = p > 1 ? p - 1 : 0;
  return {(m & 1) != 0, (m & 4) != 0, (m & 2) != 0 || (m & 8) != 0};
}

std::uint8_t shift_bits(const Mods& m) {
  return static_cast<std::uint8_t>((m.shift ? 0x02 : 0) | (m.ctrl ? 0x04 : 0) | (m.alt ? 0x08 : 0));
}

// A name takes precedence over the character code. A combination the table lacks (word 0) falls
// through to the next modifier held, and at last to the plain key.
std::uint16_t word_of(const Key& k) {
  if (k.name != nullptr) {
    const std::string name = k.name;
    if (k.mods.alt) {
      if (const std::uint16_t w = key_word("Alt-" + name)) return w;
    }
    if (k.mods.ctrl) {
      if (const std::uint16_t w = key_word("Ctrl-" + name)) return w;
    }
    if (k.mods.shift) {
      if (const std::uint16_t w = key_word("Shift-" + name)) return w;
    }
    return key_word(name);
  }
  const int c = k.ch;
  if (k.mods.alt) {
    // With Alt, a control code is turned back into its letter: 03h gives 'A' + 2, so "Alt-C" is
    // looked up.
    if (c >= 1 && c <= 26) return key_word(std::string("Alt-") + static_cast<char>('A' + c - 1));
    if (c > 0x20 && c < 0x7F) return key_word(std::string("Alt-") + static_cast<char>(c));
    return 0;
  }
  if (c == 0x00) return 0x0300;  // Ctrl-2 (Ctrl-@)
  // Ctrl and Shift are not looked at here, as the character code already carries their effect.
  return key_word_for_char(static_cast<std::uint8_t>(c));
}

Key named(const char* name, Mods mods) {
  Key k;
  k.name = name;
  k.mods = mods;
  return k;
}

Key character(int c) {
  Key k;
  k.ch = c;
  return k;
}

// The codes with keys of their own are taken out first, so 09h becomes Tab and not Ctrl-I.
Key key_of_byte(std::uint8_t b) {
  switch (b) {
    case 0x08:
    case 0x7F: return named("Backspace");
    case 0x09: return named("Tab");
    case 0x0D: return named("Enter");
    case 0x1B: return named("Esc");
    default: break;
  }
  Key k = character(b);
  k.mods.ctrl = b < 0x20;
  return k;
}

// `shifted` must not be null: it is written on every call, also when no key is found.
const char* vt220_key(int n, bool* shifted) {
  *shifted = false;
  switch (n) {
    case 1:
    case 7: return "Home";
    case 2: return "Ins";
    case 3: return "Del";
    case 4:
    case 8: return "End";
    case 5: return "PgUp";
    case 6: return "PgDn";
    case 11: return "F1";
    case 12: return "F2";
    case 13: return "F3";
    case 14: return "F4";
    case 15: return "F5";
    case 17: return "F6";
    case 18: return "F7";
    case 19: return "F8";
    case 20: return "F9";
    case 21: return "F10";
    case 23: return "F11";
    case 24: return "F12";
    default: break;
  }
  // urxvt's Shift-F3..F10 (the VT220's F13-F20).
  static const char* const SHIFTED[] = {"F3",    "F4", nullptr, "F5", "F6",
                                        nullptr, "F7", "F8",    "F9", "F10"};
  // The range test has to come before the indexing. For example 28 picks entry 3, a shifted F5,
  // while 27 and 30 hit the gaps and give null.
  if (n >= 25 && n <= 34 && SHIFTED[n - 25] != nullptr) {
    *shifted = true;
    return SHIFTED[n - 25];
  }
  return nullptr;
}

const char* cursor_key(char final) {
  switch (final) {
    case 'A': return "Up";
    case 'B': return "Down";
    case 'C': return "Right";
    case 'D': return "Left";
    case 'H': return "Home";
    case 'F': return "End";
    case 'P': return "F1";
    case 'Q': return "F2";
    case 'R': return "F3";
    case 'S': return "F4";
    default: return nullptr;
  }
}

// Only the arrow's name is returned; the caller adds Shift or Ctrl, since the final alone does not
// tell which.
const char* rxvt_arrow(char final) {
  switch (final) {
    case 'a': return "Up";
    case 'b': return "Down";
    case 'c': return "Right";
    case 'd': return "Left";
    default: return nullptr;
  }
}

int keypad_char(char final) {
  // The digits are consecutive, so 's' gives '0' + 3, the character '3'.
  if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
  switch (final) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return -1;
  }
}

}  // namespace panelite::terminal_keys
