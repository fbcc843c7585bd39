#include "tests/vterm_screen.h"

#include <vterm.h>

namespace panelite::testsupport {

namespace {

VTerm* as_vterm(void* p) { return static_cast<VTerm*>(p); }

termmodel::Colour colour_of(VTermColor c, bool foreground) {
  termmodel::Colour m;
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return m;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    m.kind = c.indexed.idx < 16 ? termmodel::Colour::ANSI : termmodel::Colour::INDEXED;
    m.value = c.indexed.idx;
  } else {
    m.kind = termmodel::Colour::RGB;
    m.value = static_cast<std::uint32_t>(c.rgb.red) << 16 |
              static_cast<std::uint32_t>(c.rgb.green) << 8 | c.rgb.blue;
  }
  return m;
}

}  // namespace

struct VtermScreen::Callbacks {
  static void output(const char* s, size_t len, void* user) {
    static_cast<VtermScreen*>(user)->replies_.append(s, len);
  }
  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = val->boolean != 0;
    return 1;
  }
};

VtermScreen::VtermScreen(int cols, int rows, bool utf8) : cols_(cols), rows_(rows) {
  VTerm* vt = vterm_new(rows, cols);
  vt_ = vt;
  vterm_set_utf8(vt, utf8 ? 1 : 0);
  vterm_output_set_callback(vt, &Callbacks::output, this);
  VTermScreen* screen = vterm_obtain_screen(vt);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &Callbacks::settermprop;
    return c;
  }();
  vterm_screen_set_callbacks(screen, &callbacks, this);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
}

VtermScreen::~VtermScreen() { vterm_free(as_vterm(vt_)); }

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(as_vterm(vt_), bytes.data(), bytes.size());
}

VtermCell VtermScreen::cell(int x, int y) const {
  VtermCell out;
  if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return out;
  VTermScreenCell c{};
  if (!vterm_screen_get_cell(vterm_obtain_screen(as_vterm(vt_)), VTermPos{y, x}, &c)) return out;
  out.ch = c.chars[0] != 0 ? static_cast<char32_t>(c.chars[0]) : U' ';
  out.fg = colour_of(c.fg, true);
  out.bg = colour_of(c.bg, false);
  out.bold = c.attrs.bold != 0;
  out.blink = c.attrs.blink != 0;
  out.underline = c.attrs.underline != 0;
  out.reverse = c.attrs.reverse != 0;
  return out;
}

std::string VtermScreen::row_text(int y) const {
  std::string s;
  for (int x = 0; x < cols_; ++x) termmodel::append_utf8(s, cell(x, y).ch);
  return s;
}

int VtermScreen::cursor_x() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(as_vterm(vt_)), &pos);
  return pos.col;
}

int VtermScreen::cursor_y() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(as_vterm(vt_)), &pos);
  return pos.row;
}

}  // namespace panelite::testsupport
