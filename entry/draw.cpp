// Drawing a field: the text over its template, fixed blanks in the window's own colours.
#include <cstring>

#include "entry/entry.h"
#include "input/input.h"
#include "output/output.h"

namespace panelite {

void entry_draw_field(std::int16_t x, std::int16_t y, std::int16_t attr, const char* text,
                      const char* tmpl, Window& w) {
  if (text == nullptr) text = "";
  if (tmpl == nullptr) tmpl = "";
  const std::size_t field = std::strlen(tmpl);
  // The field is the template's length: text past it is not drawn.
  const std::size_t shown = strnlen(text, field);
  const std::int16_t window_attr = w.attr;
  w.cur_x = x;
  w.cur_y = y;
  mouse_hide();
  for (std::size_t i = 0; i < shown; ++i) {
    w.attr = tmpl[i] == ' ' ? window_attr : attr;
    window_put_char(static_cast<std::uint8_t>(text[i]), w);
  }
  // A text shorter than the template is completed from it, blanks included, in the field
  // attribute.
  w.attr = attr;
  for (std::size_t i = shown; i < field; ++i) {
    window_put_char(static_cast<std::uint8_t>(tmpl[i]), w);
  }
  mouse_show();
  w.attr = window_attr;
}

}  // namespace panelite
