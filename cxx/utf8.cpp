// The owners' UTF-8 forms: the text converted to code page 437, then kept as the CP437 forms
// keep it.
#include <string>
#include <string_view>

#include "cxx/cxx.h"

namespace panelite {

namespace {

std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

void UniqueWindow::set_title_utf8(std::string_view title, std::int16_t position) {
  set_title(utf8_to_cp437(up_to_nul(title)), position);
}

bool UniqueMenu::add_utf8(std::string_view text, std::int16_t code, std::int16_t hot_index) {
  return add(utf8_to_cp437(up_to_nul(text)), code, hot_index);
}

}  // namespace panelite
