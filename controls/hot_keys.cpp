// Hot keys: the marker in a control's text, and the keys that name a hot-key character.
#include "controls/dialog_internal.h"

namespace panelite {

void parse_hot_text(const char* marked, std::string& text, std::int16_t& hot) {
  text.clear();
  hot = -1;
  if (marked == nullptr) return;
  for (const char* p = marked; *p != '\0'; ++p) {
    if (*p != CONTROL_HOT_KEY_MARKER) {
      text += *p;
      continue;
    }
    ++p;
    if (*p == '\0') break;  // a marker at the end marks nothing
    if (*p != CONTROL_HOT_KEY_MARKER && hot < 0 && text.size() < 32767) {
      hot = static_cast<std::int16_t>(text.size());
    }
    text += *p;
  }
}

namespace {

std::uint8_t ascii_lower(std::uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

// The keyboard's rows of letters from their first scan code on, as Alt and a letter report it.
struct ScanRow {
  std::uint8_t first;
  const char* letters;
};
constexpr ScanRow LETTER_ROWS[] = {{0x10, "qwertyuiop"}, {0x1E, "asdfghjkl"}, {0x2C, "zxcvbnm"}};

}  // namespace

std::uint8_t alt_key_char(std::int16_t key) {
  if (key < 256 || key > 511) return 0;
  const int scan = key - 256;
  for (const ScanRow& row : LETTER_ROWS) {
    for (int i = 0; row.letters[i] != '\0'; ++i) {
      if (scan == row.first + i) return static_cast<std::uint8_t>(row.letters[i]);
    }
  }
  if (scan >= 0x78 && scan <= 0x80)
    return static_cast<std::uint8_t>('1' + scan - 0x78);  // Alt-1..9
  if (scan == 0x81) return '0';
  return 0;
}

bool hot_key_matches(std::uint8_t c, std::int16_t k) {
  if (k <= 0 || k > 255 || c == 0) return false;
  return ascii_lower(c) == ascii_lower(static_cast<std::uint8_t>(k));
}

}  // namespace panelite
