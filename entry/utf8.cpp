// Field entry with UTF-8 text: the edit itself works on code page 437, one byte per position.
#include <cstring>
#include <string>
#include <string_view>

#include "entry/entry.h"
#include "output/output.h"

namespace panelite {

namespace {

// The longest start of `text` that fits `size` - 1 bytes without cutting a character.
std::size_t fitting_length(const std::string& text, std::size_t size) {
  std::size_t n = text.size();
  if (n <= size - 1) return n;
  n = size - 1;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

std::int16_t window_get_string_utf8(char* value, std::size_t value_size, const char* tmpl,
                                    const char* mask, std::int16_t field_attr, std::int16_t strip,
                                    Window& w) {
  const std::string cp437_tmpl = utf8_to_cp437(tmpl == nullptr ? "" : tmpl);
  const std::string cp437_mask = utf8_to_cp437(mask == nullptr ? "" : mask);
  std::string given;
  if (value != nullptr) given = utf8_to_cp437(std::string_view(value, strnlen(value, value_size)));
  if (given.size() > ENTRY_MAX_TEMPLATE) given.resize(ENTRY_MAX_TEMPLATE);  // all the edit takes

  char work[ENTRY_MAX_TEMPLATE + 1] = {};
  std::memcpy(work, given.data(), given.size());
  const std::int16_t result = window_get_string(work, sizeof work, cp437_tmpl.c_str(),
                                                cp437_mask.c_str(), field_attr, strip, w);
  // Whatever the key, a value the edit did not change keeps the caller's own bytes.
  if (value == nullptr || value_size == 0 || given == work) return result;
  const std::string text = cp437_to_utf8(work);
  const std::size_t n = fitting_length(text, value_size);
  std::memcpy(value, text.data(), n);
  value[n] = '\0';
  return result;
}

}  // namespace panelite
