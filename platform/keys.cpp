// Key names and characters to the scan/character words a PC keyboard BIOS reports (scan code
// in the high byte, character code in the low byte; 0 there for extended keys).
#include <cctype>
#include <string>

#include "platform/platform.h"

namespace panelite {

namespace {

struct NamedKey {
  const char* name;
  std::uint16_t word;
};

// The main block of a US keyboard, row by row: the first scan code of each row, the characters
// unshifted and with Shift.
struct KeyRow {
  std::uint8_t first_scan;
  const char* plain;
  const char* shifted;
};
constexpr KeyRow KEY_ROWS[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};
constexpr std::uint8_t SCAN_SPACE = 0x39;

constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", 0x1C0D},         {"Esc", 0x011B},       {"Backspace", 0x0E08},
    {"Tab", 0x0F09},           {"Shift-Tab", 0x0F00}, {"Space", 0x3920},
    {"Home", 0x4700},          {"Up", 0x4800},        {"PgUp", 0x4900},
    {"Left", 0x4B00},          {"Right", 0x4D00},     {"End", 0x4F00},
    {"Down", 0x5000},          {"PgDn", 0x5100},      {"Ins", 0x5200},
    {"Del", 0x5300},           {"Ctrl-Left", 0x7300}, {"Ctrl-Right", 0x7400},
    {"Ctrl-End", 0x7500},      {"Ctrl-PgDn", 0x7600}, {"Ctrl-Home", 0x7700},
    {"Ctrl-PgUp", 0x8400},     {"Ctrl-Up", 0x8D00},   {"Ctrl-Down", 0x9100},
    {"Ctrl-Ins", 0x9200},      {"Ctrl-Del", 0x9300},  {"Alt-Home", 0x9700},
    {"Alt-Up", 0x9800},        {"Alt-PgUp", 0x9900},  {"Alt-Left", 0x9B00},
    {"Alt-Right", 0x9D00},     {"Alt-End", 0x9F00},   {"Alt-Down", 0xA000},
    {"Alt-PgDn", 0xA100},      {"Alt-Ins", 0xA200},   {"Alt-Del", 0xA300},
    {"Ctrl-Enter", 0x1C0A},    {"Alt-Enter", 0x1C00}, {"Ctrl-Backspace", 0x0E7F},
    {"Alt-Backspace", 0x0E00}, {"Ctrl-Tab", 0x9400},  {"Alt-Tab", 0xA500},
    {"Alt-Esc", 0x0100},       {"Alt--", 0x8200},     {"Alt-=", 0x8300},
};

// F1-F10 have consecutive scan codes in each of the four shift states; F11 and F12 follow later.
struct FunctionKeyState {
  const char* prefix;
  std::uint8_t f1_scan;
  std::uint8_t f11_scan;
};
constexpr FunctionKeyState FUNCTION_KEYS[] = {
    {"", 0x3B, 0x85}, {"Shift-", 0x54, 0x87}, {"Ctrl-", 0x5E, 0x89}, {"Alt-", 0x68, 0x8B}};

// Scan and character of a plain character of the main block, scan 0 when it has none.
std::uint16_t main_block_word(char c) {
  if (c == ' ') return reg_make(SCAN_SPACE, ' ');
  for (const KeyRow& row : KEY_ROWS) {
    for (const char* set : {row.plain, row.shifted}) {
      for (int i = 0; set[i] != '\0'; ++i) {
        if (set[i] == c) return reg_make(static_cast<std::uint8_t>(row.first_scan + i), c);
      }
    }
  }
  return 0;
}

std::uint8_t letter_scan(char letter) {
  return reg_hi(
      main_block_word(static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))));
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::uint16_t function_key_word(std::string_view name) {
  for (const FunctionKeyState& state : FUNCTION_KEYS) {
    for (int n = 1; n <= 12; ++n) {
      const std::string candidate = std::string(state.prefix) + "F" + std::to_string(n);
      if (!same_name(name, candidate)) continue;
      const int scan = n <= 10 ? state.f1_scan + n - 1 : state.f11_scan + n - 11;
      return reg_make(static_cast<std::uint8_t>(scan), 0);
    }
  }
  return 0;
}

// "Ctrl-X": the letter's scan code with control code 1..26.
std::uint16_t ctrl_letter(std::string_view name) {
  if (name.size() != 6 || !same_name(name.substr(0, 5), "Ctrl-")) return 0;
  const auto c = static_cast<unsigned char>(name[5]);
  if (!std::isalpha(c)) return 0;
  return reg_make(letter_scan(static_cast<char>(c)),
                  static_cast<std::uint8_t>(std::toupper(c) - '@'));
}

// "Alt-X": the letter's scan code alone; "Alt-N": the digit row's Alt codes 78h (1) .. 81h (0).
std::uint16_t alt_letter_or_digit(std::string_view name) {
  if (name.size() != 5 || !same_name(name.substr(0, 4), "Alt-")) return 0;
  const char c = name[4];
  if (std::isalpha(static_cast<unsigned char>(c)) != 0) return reg_make(letter_scan(c), 0);
  if (c >= '1' && c <= '9') return reg_make(static_cast<std::uint8_t>(0x78 + c - '1'), 0);
  if (c == '0') return 0x8100;
  return 0;
}

}  // namespace

std::uint16_t key_word_for_char(std::uint8_t c) {
  if (c >= 0x80) return c;  // typed as a code (Alt and the keypad): no scan code
  switch (c) {
    case 0x08: return 0x0E08;
    case 0x09: return 0x0F09;
    case 0x0D: return 0x1C0D;
    case 0x1B: return 0x011B;
    case 0x1C: return 0x2B1C;  // Ctrl-Backslash
    case 0x1D: return 0x1B1D;  // Ctrl-]
    case 0x1E: return 0x071E;  // Ctrl-^
    case 0x1F: return 0x0C1F;  // Ctrl-_
    case 0x7F: return 0x0E7F;  // Ctrl-Backspace
    default: break;
  }
  if (c >= 1 && c <= 26) return reg_make(letter_scan(static_cast<char>('a' + c - 1)), c);
  return main_block_word(static_cast<char>(c));
}

std::uint16_t key_word(std::string_view name) {
  if (name.size() == 1) return key_word_for_char(static_cast<std::uint8_t>(name[0]));
  for (const NamedKey& key : NAMED_KEYS) {
    if (same_name(name, key.name)) return key.word;
  }
  if (const std::uint16_t word = function_key_word(name)) return word;
  if (const std::uint16_t word = ctrl_letter(name)) return word;
  return alt_letter_or_digit(name);
}

}  // namespace panelite
