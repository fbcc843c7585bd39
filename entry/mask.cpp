// Mask letters: which characters an editable position accepts, and how it stores them.
#include "entry/entry.h"

namespace panelite {

namespace {

// The plain ASCII classes: codes 128 to 255 belong to none of them.
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool is_letter(unsigned char c) { return is_lower(c) || is_upper(c); }
bool is_space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool is_hex(unsigned char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::int16_t entry_mask_accepts(char* c, char mask_letter) {
  if (c == nullptr) return 0;
  const auto ch = static_cast<unsigned char>(*c);
  switch (mask_letter) {
    case '#': return is_digit(ch);
    case 'A': return is_letter(ch) || is_digit(ch) || is_space(ch);
    case 'a': return is_letter(ch) || is_space(ch);
    case 'X': return is_hex(ch);
    case 'l': return is_lower(ch);
    case 'u': return is_upper(ch);
    case '*': return 1;
    case 'L':
      if (is_upper(ch)) *c = static_cast<char>(ch - 'A' + 'a');
      return 1;
    case 'U':
      if (is_lower(ch)) *c = static_cast<char>(ch - 'a' + 'A');
      return 1;
    default: return 0;  // a blank (fixed position) or an unknown letter
  }
}

}  // namespace panelite
