#include "termmodel/termmodel.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"

namespace termmodel {

namespace {

// The VGA palette and the 256-colour palette's cube and greys, written out here on their own
// so that the model does not take the renderer's word for them.
constexpr std::uint32_t VGA[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// xterm's own 16 colours, before a program sets them (OSC 4).
constexpr std::uint32_t XTERM_16[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                        0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The DEC line-drawing set for 5Fh..7Eh, as xterm shows it.
constexpr char32_t LINE_DRAWING[32] = {
    U'\u00A0', U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
    U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
    U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
    U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7'};

std::uint32_t rgb_of_cube(std::uint32_t n) {
  static constexpr int LEVEL[6] = {0, 95, 135, 175, 215, 255};
  if (n >= 232) {
    const std::uint32_t v = 8 + 10 * (n - 232);
    return v << 16 | v << 8 | v;
  }
  const std::uint32_t i = n - 16;
  return static_cast<std::uint32_t>(LEVEL[i / 36]) << 16 |
         static_cast<std::uint32_t>(LEVEL[i / 6 % 6]) << 8 |
         static_cast<std::uint32_t>(LEVEL[i % 6]);
}

int nearest_vga(std::uint32_t rgb) {
  int best = 0;
  long best_d = -1;
  for (int i = 0; i < 16; ++i) {
    long d = 0;
    for (int s = 0; s <= 16; s += 8) {
      const long a = (rgb >> s) & 0xFF, b = (VGA[i] >> s) & 0xFF;
      d += (a - b) * (a - b);
    }
    if (best_d < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

// ANSI orders colour bits red, green, blue (1, 2, 4); the PC blue, green, red.
int pc_of_ansi(std::uint32_t v) {
  return static_cast<int>(((v & 1) << 2) | (v & 2) | ((v & 4) >> 2) | (v & 8));
}

// A colour as OSC 4 names it, "rgb:R/G/B" with 1 to 4 hex digits each.
bool parse_rgb(std::string_view text, std::uint32_t* rgb) {
  if (!text.starts_with("rgb:")) return false;
  text.remove_prefix(4);
  std::uint32_t out = 0;
  for (int part = 0; part < 3; ++part) {
    const std::size_t end = part < 2 ? text.find('/') : text.size();
    if (end == std::string_view::npos || end == 0 || end > 4) return false;
    std::uint32_t v = 0;
    for (char c : text.substr(0, end)) {
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return false;
      v = v << 4 | static_cast<std::uint32_t>(d);
    }
    const std::uint32_t max = (1u << (4 * end)) - 1;
    out = out << 8 | (v * 255 + max / 2) / max;
    text.remove_prefix(std::min(text.size(), end + 1));
  }
  *rgb = out;
  return true;
}

// Private modes that change only what the terminal sends back (keys, mouse, paste, focus) or
// how the cursor blinks: known, nothing to show.
bool input_mode(int mode) {
  switch (mode) {
    case 1:   // application cursor keys
    case 12:  // cursor blink
    case 1000:
    case 1001:
    case 1002:
    case 1003:  // mouse reports
    case 1004:  // focus reports
    case 1005:
    case 1006:
    case 1015:  // mouse report encodings
    case 1034:
    case 1036:
    case 1039:  // meta and alt keys
    case 2004:  // bracketed paste
      return true;
    default: return false;
  }
}

}  // namespace

int pc_colour(const Colour& c) {
  switch (c.kind) {
    case Colour::DEFAULT: return -1;
    case Colour::ANSI: return pc_of_ansi(c.value);
    case Colour::INDEXED:
      return c.value < 16 ? pc_of_ansi(c.value) : nearest_vga(rgb_of_cube(c.value));
    case Colour::RGB:
      for (int i = 0; i < 16; ++i) {
        if (VGA[i] == c.value) return i;
      }
      return 100;  // not a VGA colour
  }
  return -1;
}

std::int32_t colour_number(const Colour& c) {
  switch (c.kind) {
    case Colour::DEFAULT: return COLOUR_DEFAULT;
    case Colour::ANSI:
    case Colour::INDEXED: return static_cast<std::int32_t>(c.value);
    case Colour::RGB: return COLOUR_RGB | static_cast<std::int32_t>(c.value);
  }
  return COLOUR_DEFAULT;
}

Look look_of(const Cell& c) {
  Look look{c.ch, colour_number(c.fg), colour_number(c.bg), c.flags};
  if (look.flags & CELL_INVERSE) std::swap(look.fg, look.bg);
  look.flags &= static_cast<std::uint8_t>(~CELL_INVERSE);
  const bool shows_glyph =
      look.ch != U' ' && look.ch != U'\u00A0' && !(look.flags & CELL_INVISIBLE);
  if (!shows_glyph) {
    look.ch = U' ';
    look.fg = COLOUR_DEFAULT;
    look.flags &= CELL_UNDERLINE;  // an underline shows under a blank; nothing else does
  }
  return look;
}

char32_t line_drawing(char32_t b) { return b >= 0x5F && b <= 0x7E ? LINE_DRAWING[b - 0x5F] : b; }

TerminalModel::TerminalModel(int cols, int rows, bool utf8)
    : cols_(std::max(cols, 1)),
      rows_(std::max(rows, 1)),
      utf8_(utf8),
      cells_(static_cast<std::size_t>(cols_ * rows_)),
      other_cells_(cells_.size()),
      bottom_(rows_ - 1) {
  for (int i = 0; i < 256; ++i) {
    palette_[static_cast<std::size_t>(i)] =
        i < 16 ? XTERM_16[i] : rgb_of_cube(static_cast<std::uint32_t>(i));
  }
}

const Cell& TerminalModel::at(int x, int y) const {
  static const Cell off_grid{};
  if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return off_grid;
  return cells_[static_cast<std::size_t>(y * cols_ + x)];
}

std::string TerminalModel::row_text(int y) const {
  std::string s;
  for (int x = 0; x < cols_; ++x) append_utf8(s, at(x, y).ch);
  return s;
}

std::vector<Look> TerminalModel::looks() const {
  std::vector<Look> out;
  out.reserve(cells_.size());
  for (const Cell& c : cells_) out.push_back(look_of(c));
  return out;
}

std::uint32_t TerminalModel::rgb_of(const Colour& c) const {
  switch (c.kind) {
    case Colour::DEFAULT: return 0;
    case Colour::ANSI:
    case Colour::INDEXED: return palette_[c.value & 0xFF];
    case Colour::RGB: return c.value;
  }
  return 0;
}

int TerminalModel::used(std::string_view mnemonic) const {
  const auto it = used_.find(mnemonic);
  return it == used_.end() ? 0 : it->second;
}

void TerminalModel::error(std::string what) {
  if (errors.size() < 100) {
    errors.push_back(std::move(what));
  } else if (errors.size() == 100) {
    errors.push_back("(and more)");
  }
}

void TerminalModel::feed_capture(std::string_view text) {
  capture_ = true;
  feed(text);
  capture_ = false;
}

void TerminalModel::feed(std::string_view bytes) {
  for (char c : bytes) byte(static_cast<std::uint8_t>(c));
}

// ---- Bytes to sequences ----

void TerminalModel::byte(std::uint8_t b) {
  if (b == 0x18 || b == 0x1A) {  // CAN, SUB: whatever sequence was under way ends
    if (state_ == State::TEXT && b == 0x1A) error("SUB");
    if (!utf8_pending_.empty()) error("bad UTF-8");
    state_ = State::TEXT;
    utf8_pending_.clear();
    after_glyph_ = false;
    return;
  }
  switch (state_) {
    case State::TEXT: text_byte(b); return;
    case State::ESC:
      if (b == '[') {
        state_ = State::CSI;
        params_.clear();
        private_ = 0;
        intermediate_ = 0;
      } else if (b == ']' || b == 'P' || b == '_' || b == '^') {
        state_ = State::STRING;
        string_kind_ = b;
        params_.clear();
      } else if (b >= 0x20 && b <= 0x2F) {
        intermediate_ = b;
        state_ = State::ESC_INTERMEDIATE;
      } else if (b == 0x1B) {
        error("ESC ESC");
      } else if (b < 0x20) {
        control(b);  // a control inside a sequence acts at once
      } else {
        state_ = State::TEXT;
        escape(b);
      }
      return;
    case State::ESC_INTERMEDIATE:
      if (b < 0x20 || b == 0x7F) {
        error("control inside ESC " + std::string(1, static_cast<char>(intermediate_)));
        state_ = State::TEXT;
        if (b == 0x1B) state_ = State::ESC;
        return;
      }
      state_ = State::TEXT;
      if (b >= 0x20 && b <= 0x2F) {
        error("ESC with two intermediates");
        return;
      }
      designate(intermediate_, b);
      return;
    case State::CSI:
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::TEXT;
        csi(b);
      } else if (b >= 0x3C && b <= 0x3F && params_.empty() && private_ == 0) {
        private_ = b;
      } else if (b >= 0x20 && b <= 0x2F) {
        if (intermediate_ != 0) error("CSI with two intermediates");
        intermediate_ = b;
      } else if (b == 0x1B) {
        error("unfinished CSI " + params_);
        state_ = State::ESC;
      } else if (b < 0x20) {
        control(b);  // a control inside a sequence acts at once
      } else if (b >= 0x30 && b <= 0x3F && intermediate_ == 0) {
        params_ += static_cast<char>(b);
      } else {
        error("malformed CSI " + params_);
        state_ = State::TEXT;
      }
      return;
    case State::STRING:
      if (b == 0x07) {
        state_ = State::TEXT;
        osc();
      } else if (b == 0x1B) {
        state_ = State::STRING_ESC;
      } else if (params_.size() < 4096) {
        params_ += static_cast<char>(b);
      }
      return;
    case State::STRING_ESC:
      if (b == '\\') {
        state_ = State::TEXT;
        osc();
      } else {
        error("unfinished string");
        state_ = State::ESC;
        byte(b);
      }
      return;
  }
}

void TerminalModel::text_byte(std::uint8_t b) {
  if (b == 0x1B) {
    if (!utf8_pending_.empty()) error("bad UTF-8");
    utf8_pending_.clear();
    state_ = State::ESC;
    rep_allowed_ = after_glyph_;
    after_glyph_ = false;
    return;
  }
  if (b < 0x20 || b == 0x7F) {
    if (!utf8_pending_.empty()) error("bad UTF-8");
    utf8_pending_.clear();
    if (b == 0x7F) {
      error("DEL byte");
    } else {
      control(b);
    }
    return;
  }
  if (b < 0x80) {
    if (!utf8_pending_.empty()) error("bad UTF-8");
    utf8_pending_.clear();
    print(line_drawing_[static_cast<std::size_t>(shift_)] ? line_drawing(b) : b);
    return;
  }
  if (!utf8_) {
    if (b < 0xA0) {
      error("C1 control byte " + std::to_string(b));
    } else {
      print(b);  // the locale's own character, read as Latin-1
    }
    return;
  }
  // UTF-8, strictly (panelite's decoder): a stray continuation byte, a lead that cuts off the
  // character before it, and every form that is not well-formed (overlong, surrogate, past
  // U+10FFFF, C0h, C1h, F5h-FFh) are errors.
  if (b < 0xC0 && utf8_pending_.empty()) {
    error("bad UTF-8");
    return;
  }
  if (b >= 0xC0 && !utf8_pending_.empty()) {
    error("bad UTF-8");
    utf8_pending_.clear();
  }
  utf8_pending_ += static_cast<char>(b);
  const panelite::Utf8Step step = panelite::utf8_decode_step(utf8_pending_);
  if (step.result == panelite::Utf8Result::NEED_MORE) return;
  utf8_pending_.clear();
  if (step.result == panelite::Utf8Result::INVALID) {
    error("bad UTF-8");
    return;
  }
  print(step.code);
}

void TerminalModel::control(std::uint8_t b) {
  after_glyph_ = false;
  switch (b) {
    case '\r':
      count("CR");
      cursor_x = 0;
      wrap_pending = false;
      break;
    case '\n':
    case 0x0B:
    case 0x0C:
      count("LF");
      if (capture_) cursor_x = 0;
      line_feed();
      break;
    case '\b':
      count("BS");
      // Terminals differ here: some step back from the last column, some from the column the
      // next glyph would go to.
      if (wrap_pending) error("BS while the wrap is pending");
      wrap_pending = false;
      if (cursor_x > 0) --cursor_x;
      break;
    case '\t':
      count("HT");
      cursor_x = std::min(cols_ - 1, (cursor_x / 8 + 1) * 8);
      wrap_pending = false;
      break;
    case 0x0E:
      count("SO");
      shift_ = 1;
      break;
    case 0x0F:
      count("SI");
      shift_ = 0;
      break;
    case 0x00:  // padding
    case 0x05:  // ENQ: asks for the answerback message
    case 0x07:  // BEL
      break;
    default: error("control byte " + std::to_string(b)); break;
  }
}

// ---- Text and the screen ----

void TerminalModel::print(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
    error("control character U+" + std::to_string(static_cast<unsigned>(ch)) + " printed");
    return;
  }
  if (wrap_pending) {
    cursor_x = 0;
    line_feed();
  }
  wrap_pending = false;
  if (insert_) {
    for (int x = cols_ - 1; x > cursor_x; --x) cell(x, cursor_y) = cell(x - 1, cursor_y);
  }
  Cell& c = cell(cursor_x, cursor_y);
  c = pen_;
  c.ch = ch;
  last_ = ch;
  after_glyph_ = true;
  if (cursor_x < cols_ - 1) {
    ++cursor_x;
  } else {
    wrap_pending = autowrap_;  // without autowrap the next glyph takes the last column again
  }
}

Cell TerminalModel::blank() const {
  // Erasing leaves blanks in the pen's colours (background colour erase) and none of its
  // effects: xterm keeps only the colour, inverse video too is dropped.
  // Without it (bce false), in the default colours.
  Cell c;
  if (!bce) return c;
  c.fg = pen_.fg;
  c.bg = pen_.bg;
  return c;
}

void TerminalModel::erase(int from, int to) {
  const Cell b = blank();
  from = std::clamp(from, 0, cols_ * rows_);
  to = std::clamp(to, 0, cols_ * rows_);
  for (int i = from; i < to; ++i) cells_[static_cast<std::size_t>(i)] = b;
}

void TerminalModel::scroll(int top, int bottom, int n) {
  const int h = bottom - top + 1;
  if (n == 0 || h <= 0) return;
  const int k = std::min(std::abs(n), h);
  if (n > 0) {
    std::copy(cells_.begin() + (top + k) * cols_, cells_.begin() + (bottom + 1) * cols_,
              cells_.begin() + top * cols_);
    erase((bottom - k + 1) * cols_, (bottom + 1) * cols_);
  } else {
    std::copy_backward(cells_.begin() + top * cols_, cells_.begin() + (bottom + 1 - k) * cols_,
                       cells_.begin() + (bottom + 1) * cols_);
    erase(top * cols_, (top + k) * cols_);
  }
}

void TerminalModel::line_feed() {
  wrap_pending = false;
  if (capture_) {  // a row of the capture ended: the next one starts below it
    cursor_y = std::min(cursor_y + 1, rows_ - 1);
    return;
  }
  if (cursor_y == bottom_) {
    if (!region_set_) error("scrolled the whole screen");
    scroll(top_, bottom_, 1);
  } else if (cursor_y < rows_ - 1) {
    ++cursor_y;
  }
}

void TerminalModel::reverse_index() {
  wrap_pending = false;
  if (cursor_y == top_) {
    if (!region_set_) error("scrolled the whole screen down");
    scroll(top_, bottom_, -1);
  } else if (cursor_y > 0) {
    --cursor_y;
  }
}

void TerminalModel::switch_screen(bool alt, bool clear) {
  if (alt != alt_screen) {
    std::swap(cells_, other_cells_);
    alt_screen = alt;
  }
  if (clear) erase(0, cols_ * rows_);
}

// ---- Escape sequences ----

void TerminalModel::escape(std::uint8_t final) {
  switch (final) {
    case '7':
      count("DECSC");
      saved_ = {cursor_x, cursor_y, pen_, line_drawing_, shift_};
      break;
    case '8':
      count("DECRC");
      cursor_x = saved_.x;
      cursor_y = saved_.y;
      pen_ = saved_.pen;
      line_drawing_ = saved_.line_drawing;
      shift_ = saved_.shift;
      wrap_pending = false;
      break;
    case 'D':
      count("IND");
      line_feed();
      break;
    case 'E':
      count("NEL");
      cursor_x = 0;
      line_feed();
      break;
    case 'M':
      count("RI");
      reverse_index();
      break;
    case 'c': {
      count("RIS");
      std::vector<std::string> kept_errors = std::move(errors);
      auto kept_used = std::move(used_);
      const int frames = sync_frames;
      *this = TerminalModel(cols_, rows_, utf8_);
      errors = std::move(kept_errors);
      used_ = std::move(kept_used);
      sync_frames = frames;
      break;
    }
    case '=':
    case '>': break;  // the keypad's modes
    default: error(std::string("ESC ") + static_cast<char>(final)); break;
  }
}

void TerminalModel::designate(std::uint8_t which, std::uint8_t set) {
  if ((which == '(' || which == ')') && (set == '0' || set == 'B')) {
    count("SCS");
    line_drawing_[which == '(' ? 0 : 1] = set == '0';
    return;
  }
  error(std::string("ESC ") + static_cast<char>(which) + static_cast<char>(set));
}

int TerminalModel::param(std::size_t i, int fallback) const {
  return i < numbers_.size() && numbers_[i] > 0 ? numbers_[i] : fallback;
}

std::string TerminalModel::sequence(std::uint8_t final) const {
  std::string s = "CSI ";
  if (private_ != 0) s += static_cast<char>(private_);
  s += params_;
  if (intermediate_ != 0) s += static_cast<char>(intermediate_);
  s += static_cast<char>(final);
  return s;
}

void TerminalModel::csi(std::uint8_t final) {
  numbers_.clear();
  {
    int n = -1;  // -1: the parameter was left out
    for (char c : params_) {
      if (c >= '0' && c <= '9') {
        n = std::min((n < 0 ? 0 : n) * 10 + (c - '0'), 100000);
      } else if (c == ';') {
        numbers_.push_back(n);
        n = -1;
      } else {
        error("parameter byte '" + std::string(1, c) + "' in " + sequence(final));
        return;
      }
    }
    numbers_.push_back(n);
  }
  if (private_ != 0 || intermediate_ != 0) {
    if (!private_mode(final)) error(sequence(final));
    return;
  }
  const int n = param(0, 1);
  const int here = cursor_y * cols_ + cursor_x;
  switch (final) {
    case 'H':
    case 'f':
      count("CUP");
      cursor_y = param(0, 1) - 1;
      cursor_x = param(1, 1) - 1;
      if (cursor_x >= cols_ || cursor_y >= rows_) error("CUP off the screen: " + sequence(final));
      cursor_x = std::min(cursor_x, cols_ - 1);
      cursor_y = std::min(cursor_y, rows_ - 1);
      break;
    case 'A':
      count("CUU");
      cursor_y = std::max(cursor_y >= top_ ? top_ : 0, cursor_y - n);
      break;
    case 'B':
      count("CUD");
      cursor_y = std::min(cursor_y <= bottom_ ? bottom_ : rows_ - 1, cursor_y + n);
      break;
    case 'C':
      count("CUF");
      cursor_x = std::min(cols_ - 1, cursor_x + n);
      break;
    case 'D':
      count("CUB");
      cursor_x = std::max(0, cursor_x - n);
      break;
    case 'E':
      count("CNL");
      cursor_y = std::min(rows_ - 1, cursor_y + n);
      cursor_x = 0;
      break;
    case 'F':
      count("CPL");
      cursor_y = std::max(0, cursor_y - n);
      cursor_x = 0;
      break;
    case 'G':
    case '`':
      count(final == 'G' ? "CHA" : "HPA");
      cursor_x = std::min(cols_ - 1, n - 1);
      break;
    case 'd':
      count("VPA");
      cursor_y = n - 1;
      if (cursor_y >= rows_) error("VPA off the screen: " + sequence(final));
      cursor_y = std::min(cursor_y, rows_ - 1);
      break;
    case 'I':
      count("CHT");
      for (int k = 0; k < n; ++k) cursor_x = std::min(cols_ - 1, (cursor_x / 8 + 1) * 8);
      break;
    case 'Z':
      count("CBT");
      for (int k = 0; k < n; ++k) cursor_x = std::max(0, (cursor_x - 1) / 8 * 8);
      break;
    case 'J':
      count("ED");
      switch (std::max(numbers_[0], 0)) {
        case 0: erase(here, cols_ * rows_); break;
        case 1: erase(0, here + 1); break;
        case 2:
        case 3: erase(0, cols_ * rows_); break;
        default: error(sequence(final)); break;
      }
      break;
    case 'K': {
      count("EL");
      const int row = cursor_y * cols_;
      switch (std::max(numbers_[0], 0)) {
        case 0: erase(here, row + cols_); break;
        case 1: erase(row, here + 1); break;
        case 2: erase(row, row + cols_); break;
        default: error(sequence(final)); break;
      }
      break;
    }
    case 'X':
      count("ECH");
      erase(here, cursor_y * cols_ + std::min(cols_, cursor_x + n));
      break;
    case 'P': {
      count("DCH");
      const int k = std::min(n, cols_ - cursor_x);
      for (int x = cursor_x; x < cols_ - k; ++x) cell(x, cursor_y) = cell(x + k, cursor_y);
      erase(cursor_y * cols_ + cols_ - k, cursor_y * cols_ + cols_);
      break;
    }
    case '@': {
      count("ICH");
      const int k = std::min(n, cols_ - cursor_x);
      for (int x = cols_ - 1; x >= cursor_x + k; --x) cell(x, cursor_y) = cell(x - k, cursor_y);
      erase(here, here + k);
      break;
    }
    case 'L':
    case 'M':
      count(final == 'L' ? "IL" : "DL");
      if (cursor_y < top_ || cursor_y > bottom_) {
        error("IL or DL outside the scroll region");
        break;
      }
      scroll(cursor_y, bottom_, final == 'M' ? n : -n);
      cursor_x = 0;
      break;
    case 'S':
      count("SU");
      scroll(top_, bottom_, n);
      break;
    case 'T':
      count("SD");
      if (numbers_.size() > 1) {
        error(sequence(final));
        break;
      }
      scroll(top_, bottom_, -n);
      break;
    case 'b':
      // Only straight after a glyph: terminals differ on what a REP after anything else repeats.
      count("REP");
      if (!rep_allowed_) {
        error("REP not after a glyph");
        return;
      }
      for (int k = 0; k < n; ++k) print(last_);
      return;  // the wrap stays pending after a glyph in the last column
    case 'r': {
      count("DECSTBM");
      const int top = param(0, 1) - 1;
      const int bottom = param(1, rows_) - 1;
      if (top >= bottom || bottom >= rows_) {
        error("bad scroll region: " + sequence(final));
        top_ = 0;
        bottom_ = rows_ - 1;
      } else {
        top_ = top;
        bottom_ = bottom;
      }
      region_set_ = !params_.empty();
      cursor_x = cursor_y = 0;
      break;
    }
    case 's':
      count("SCOSC");
      if (!params_.empty()) error(sequence(final));
      saved_scosc_ = {cursor_x, cursor_y, pen_, line_drawing_, shift_};
      return;
    case 'u':
      count("SCORC");
      if (!params_.empty()) error(sequence(final));
      cursor_x = saved_scosc_.x;
      cursor_y = saved_scosc_.y;
      break;
    case 'm':
      count("SGR");
      sgr();
      return;
    case 'h':
    case 'l':
      count(final == 'h' ? "SM" : "RM");
      for (int mode : numbers_) {
        if (mode == 4) {
          insert_ = final == 'h';
        } else {
          error(sequence(final));
        }
      }
      return;
    case 'c':  // DA1, a query
      count("DA1");
      if (numbers_[0] > 0) error(sequence(final));
      return;
    case 'n':  // DSR, a query
      count("DSR");
      if (numbers_[0] != 5 && numbers_[0] != 6) error(sequence(final));
      return;
    case 't': window_op(); return;
    default: error(sequence(final)); return;
  }
  wrap_pending = false;
}

// CSI with a private marker or an intermediate byte; false for one it does not know.
bool TerminalModel::private_mode(std::uint8_t final) {
  if (private_ == '?' && intermediate_ == 0) {
    switch (final) {
      case 'h':
      case 'l':
        count(final == 'h' ? "DECSET" : "DECRST");
        for (int mode : numbers_) set_mode(mode, final == 'h');
        return true;
      case 's':  // XTSAVE
        count("XTSAVE");
        for (int mode : numbers_) {
          if (mode == 7) saved_modes_[mode] = autowrap_;
          if (mode == 25) saved_modes_[mode] = cursor_visible;
          if (mode == 1049 || mode == 1047 || mode == 47) saved_modes_[mode] = alt_screen;
        }
        return true;
      case 'r':  // XTRESTORE
        count("XTRESTORE");
        for (int mode : numbers_) {
          const auto it = saved_modes_.find(mode);
          if (it != saved_modes_.end()) set_mode(mode, it->second);
        }
        return true;
      case 'u': return params_.empty();  // the keyboard protocol's query
      case 'm': return params_ == "4";   // the modified keys' query
      case 'n': return true;             // DSR, a query
      default: return false;
    }
  }
  if (private_ == '?' && intermediate_ == '$' && final == 'p') return true;  // DECRQM
  if (private_ == 0 && intermediate_ == '$' && final == 'p') return true;    // DECRQM
  if (private_ == '>' && intermediate_ == 0) {
    switch (final) {
      case 'c': return true;              // DA2
      case 'q': return true;              // the terminal's name and version
      case 'u': return true;              // the keyboard protocol's flags pushed
      case 'm': return numbers_[0] == 4;  // modified keys
      default: return false;
    }
  }
  if (private_ == '<' && intermediate_ == 0 && final == 'u') return true;  // flags popped
  if (private_ == 0 && intermediate_ == ' ' && final == 'q') {
    count("DECSCUSR");
    cursor_shape = std::max(numbers_[0], 0);
    if (cursor_shape > 6) return false;
    return true;
  }
  return false;
}

void TerminalModel::set_mode(int mode, bool on) {
  switch (mode) {
    case 7:
      autowrap_ = on;
      if (!on) wrap_pending = false;
      return;
    case 25: cursor_visible = on; return;
    case 2026:
      if (!on && in_sync) ++sync_frames;
      in_sync = on;
      return;
    case 1048:
      if (on) {
        saved_1049_ = {cursor_x, cursor_y, pen_, line_drawing_, shift_};
      } else {
        cursor_x = saved_1049_.x;
        cursor_y = saved_1049_.y;
      }
      return;
    case 1049:
      if (on) {
        saved_1049_ = {cursor_x, cursor_y, pen_, line_drawing_, shift_};
        switch_screen(true, true);
      } else {
        switch_screen(false, false);
        cursor_x = saved_1049_.x;
        cursor_y = saved_1049_.y;
        pen_ = saved_1049_.pen;
        line_drawing_ = saved_1049_.line_drawing;
        shift_ = saved_1049_.shift;
        wrap_pending = false;
      }
      return;
    case 1047:
      if (!on && alt_screen) erase(0, cols_ * rows_);
      switch_screen(on, false);
      return;
    case 47: switch_screen(on, false); return;
    default:
      if (!input_mode(mode)) error("private mode " + std::to_string(mode));
      return;
  }
}

// CSI ... t: reports asked for (14, 18, 21) and the title stack (22, 23); nothing else.
void TerminalModel::window_op() {
  count("XTWINOPS");
  const int op = numbers_[0];
  const bool known = (numbers_.size() == 1 && (op == 14 || op == 18 || op == 21)) ||
                     ((op == 22 || op == 23) && numbers_.size() <= 3);
  if (!known) error(sequence('t'));
}

// An operating system command, "OSC Ps ; Pt" ended by BEL or ST, in params_; or a device
// control, application or privacy string, of which it knows only the terminfo query
// (XTGETTCAP, DCS + q hex-names ST), which asks and changes nothing.
void TerminalModel::osc() {
  if (string_kind_ == 'P' && params_.substr(0, 2) == "+q") {
    count("XTGETTCAP");
    return;
  }
  if (string_kind_ != ']') {
    error(std::string("string ESC ") + static_cast<char>(string_kind_) + params_.substr(0, 20));
    return;
  }
  count("OSC");
  const std::string_view s = params_;
  const std::size_t semi = s.find(';');
  const std::string_view ps = s.substr(0, semi);
  const std::string_view pt =
      semi == std::string_view::npos ? std::string_view() : s.substr(semi + 1);
  if (ps == "0" || ps == "1" || ps == "2") return;  // titles
  if (ps == "4") {                                  // index ; colour, as many pairs as it likes
    std::vector<std::string_view> parts;
    for (std::size_t from = 0; from <= pt.size();) {
      const std::size_t end = std::min(pt.find(';', from), pt.size());
      parts.push_back(pt.substr(from, end - from));
      from = end + 1;
    }
    for (std::size_t k = 0; k + 1 < parts.size() || k == 0; k += 2) {
      const int n = parts[k].empty() ? -1 : std::atoi(std::string(parts[k]).c_str());
      std::uint32_t rgb = 0;
      if (k + 1 >= parts.size() || n < 0 || n > 255 ||
          (parts[k + 1] != "?" && !parse_rgb(parts[k + 1], &rgb))) {
        error("OSC 4 " + std::string(pt.substr(0, 40)));
        return;
      }
      if (parts[k + 1] != "?") palette_[static_cast<std::size_t>(n)] = rgb;
    }
    if (parts.size() % 2 != 0) error("OSC 4 " + std::string(pt.substr(0, 40)));
    return;
  }
  if (ps == "104") {
    if (!pt.empty()) {
      const int n = std::atoi(std::string(pt).c_str());
      if (n >= 0 && n < 256) {
        palette_[static_cast<std::size_t>(n)] =
            n < 16 ? XTERM_16[n] : rgb_of_cube(static_cast<std::uint32_t>(n));
      }
      return;
    }
    for (int i = 0; i < 16; ++i) palette_[static_cast<std::size_t>(i)] = XTERM_16[i];
    for (int i = 16; i < 256; ++i)
      palette_[static_cast<std::size_t>(i)] = rgb_of_cube(static_cast<std::uint32_t>(i));
    return;
  }
  // The cursor's and the mouse pointer's colours, set or reset; queries of the default colours.
  if (ps == "12" || ps == "13" || ps == "14" || ps == "112" || ps == "113" || ps == "114") return;
  if ((ps == "10" || ps == "11" || ps == "50") && pt == "?") return;
  error("OSC " + std::string(s.substr(0, 20)));
}

bool TerminalModel::extended_colour(std::size_t& i, Colour* out) {
  const auto at = [&](std::size_t k) { return k < numbers_.size() ? numbers_[k] : -1; };
  if (at(i + 1) == 5 && at(i + 2) >= 0 && at(i + 2) <= 255) {
    *out = {Colour::INDEXED, static_cast<std::uint32_t>(at(i + 2))};
    i += 2;
    return true;
  }
  if (at(i + 1) == 2 && i + 4 < numbers_.size()) {
    const int r = at(i + 2), g = at(i + 3), b = at(i + 4);
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return false;
    *out = {Colour::RGB, static_cast<std::uint32_t>(r << 16 | g << 8 | b)};
    i += 4;
    return true;
  }
  return false;
}

void TerminalModel::sgr() {
  const auto set = [&](std::uint8_t flag, bool on) {
    pen_.flags = static_cast<std::uint8_t>(on ? (pen_.flags | flag) : (pen_.flags & ~flag));
  };
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    const int p = std::max(numbers_[i], 0);  // left out: 0
    if (p == 0) {
      pen_ = Cell{};
    } else if (p == 1) {
      set(CELL_BOLD, true);
    } else if (p == 2) {
      set(CELL_DIM, true);
    } else if (p == 3) {
      set(CELL_ITALIC, true);
    } else if (p == 4) {
      set(CELL_UNDERLINE, true);
    } else if (p == 5 || p == 6) {
      set(CELL_BLINK, true);
    } else if (p == 7) {
      set(CELL_INVERSE, true);
    } else if (p == 8) {
      set(CELL_INVISIBLE, true);
    } else if (p == 22) {
      set(CELL_BOLD | CELL_DIM, false);
    } else if (p == 23) {
      set(CELL_ITALIC, false);
    } else if (p == 24) {
      set(CELL_UNDERLINE, false);
    } else if (p == 25) {
      set(CELL_BLINK, false);
    } else if (p == 27) {
      set(CELL_INVERSE, false);
    } else if (p == 28) {
      set(CELL_INVISIBLE, false);
    } else if (p >= 30 && p <= 37) {
      pen_.fg = {Colour::ANSI, static_cast<std::uint32_t>(p - 30)};
    } else if (p >= 90 && p <= 97) {
      pen_.fg = {Colour::ANSI, static_cast<std::uint32_t>(p - 90 + 8)};
    } else if (p >= 40 && p <= 47) {
      pen_.bg = {Colour::ANSI, static_cast<std::uint32_t>(p - 40)};
    } else if (p >= 100 && p <= 107) {
      pen_.bg = {Colour::ANSI, static_cast<std::uint32_t>(p - 100 + 8)};
    } else if (p == 39) {
      pen_.fg = {};
    } else if (p == 49) {
      pen_.bg = {};
    } else if (p == 38 || p == 48) {
      Colour c;
      if (!extended_colour(i, &c)) {
        error("bad extended colour: " + sequence('m'));
        return;
      }
      (p == 38 ? pen_.fg : pen_.bg) = c;
    } else {
      error("SGR " + std::to_string(p));
    }
  }
}

void append_utf8(std::string& s, char32_t u) { panelite::utf8_append(s, u); }

}  // namespace termmodel
