/*
 * Replays terminal output into a grid of cells and collects everything outside the accepted subset
 * as text in errors, so a test can check both the picture and the stream. feed splits the bytes
 * into glyphs, control bytes and escape sequences; escape cuts a CSI sequence into its parts, csi
 * carries it out, and sgr changes the pen that print stamps into cells. The cursor, pen, pending
 * wrap and scroll region persist between feed calls, so output may come in several pieces. A UTF-8
 * character or an escape sequence must still arrive whole within one call.
 */
#include "tests/terminal_model.h"

#include <charconv>

namespace panelite::testing {

namespace {

// The VGA palette and the 256-colour palette's cube and greys, written out here on their own
// so that the model does not take the backend's word for them.
constexpr std::uint32_t VGA[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// n must be 16 to 255, as the unsigned n - 16 would wrap below that. From 232 up it is a grey: 244
// gives 8 + 10 * 12 = 128, so 0x808080. The rest are base-6 digits of red, green and blue: 196
// gives i = 180, digits 5, 0, 0, so 0xFF0000.
std::uint32_t rgb_of_256(std::uint32_t n) {
  static constexpr int LEVEL[6] = {0, 95, 135, 175, 215, 255};
  if (n >= 232) {
    const std::uint32_t v = 8 + 10 * (n - 232);
    return v << 16 | v << 8 | v;
  }
  const std::uint32_t i = n - 16;
  return static_cast<std::uint32_t>(LEVEL[i / 36]) << 16 |
         static_cast<std::uint32_t>(LEVEL[i / 6 % 6]) << 8 | static_cast<std::uint32_t>(LEVEL[i % 6]);
}

// Compares by the sum of squared channel differences. The strict comparison keeps the lower index
// on a tie, and best_d of -1 means that nothing has been measured yet.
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

// The result has at least one element, since an empty string yields a single 0; csi relies on this
// when it reads p[0]. Empty fields keep their place as 0, so "1;;3" gives 1, 0, 3. A field that
// from_chars cannot convert or that overflows int also stays 0.
std::vector<int> numbers(std::string_view params) {
  std::vector<int> out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = params.find(';', pos);
    const std::string_view part = params.substr(pos, end == std::string_view::npos ? end : end - pos);
    int v = 0;
    if (!part.empty()) std::from_chars(part.data(), part.data() + part.size(), v);
    out.push_back(v);
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return out;
}

// A zero counts as absent, so CSI 0 A moves one row just as CSI A does.
int first_or(const std::vector<int>& p, std::size_t i, int fallback) {
  return i < p.size() && p[i] != 0 ? p[i] : fallback;
}

}  // namespace

// Gives a VGA palette index, -1 for the default colour, or 100 for an RGB value that has no exact
// match. Only INDEXED colours are approximated.
int model_pc_colour(const ModelColour& c) {
  switch (c.kind) {
    case ModelColour::DEFAULT: return -1;
    case ModelColour::ANSI: {
      const int v = static_cast<int>(c.value);
      // ANSI numbers hold red in bit 0 and blue in bit 2, the VGA order is the reverse, so those
      // two bits swap while green and the bright bit stay. ANSI 3 becomes 6, and 9 becomes 12.
      return ((v & 1) << 2 | (v & 2) | (v & 4) >> 2) | (v & 8);
    }
    case ModelColour::INDEXED: return nearest_vga(rgb_of_256(c.value));
    case ModelColour::RGB:
      for (int i = 0; i < 16; ++i) {
        if (VGA[i] == c.value) return i;
      }
      return 100;  // not a VGA colour
  }
  return -1;
}

TerminalModel::TerminalModel(int cols, int rows)
    : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols * rows)), bottom_(rows - 1) {}

// Coordinates off the grid give a shared default cell, so callers may probe past the edges. A
// reference to a real cell shows later output too.
const ModelCell& TerminalModel::at(int x, int y) const {
  static const ModelCell off_grid{};
  if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return off_grid;
  return cells_[static_cast<std::size_t>(y * cols_ + x)];
}

std::string TerminalModel::row_text(int y) const {
  std::string s;
  for (int x = 0; x < cols_; ++x) {
    const char32_t u = at(x, y).ch;
    if (u < 0x80) {
      s += static_cast<char>(u);
    } else if (u < 0x800) {
      s += static_cast<char>(0xC0 | (u >> 6));
      s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Three-byte form: U+2500 becomes E2 94 80.
      s += static_cast<char>(0xE0 | (u >> 12));
      s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return s;
}

// While capture_ is set, a line feed also returns to column 0, so plain text with bare newlines
// lays out as lines.
void TerminalModel::feed_capture(std::string_view text) {
  capture_ = true;
  feed(text);
  capture_ = false;
}

// Scrolling is accepted only at the bottom of a region set by CSI r. On the last row otherwise,
// the cursor stays put and the scroll is recorded as an error. The column is left to the caller.
void TerminalModel::line_feed() {
  if (region_set_ && cursor_y == bottom_) {
    scroll(top_, bottom_, 1);
    return;
  }
  if (cursor_y == rows_ - 1) {
    errors.push_back("scrolled");
    return;
  }
  ++cursor_y;
}

// Blanks take the pen's current colours but not its blink or underline, so the colour set before
// an erase shows in the result.
ModelCell TerminalModel::erased() const { return ModelCell{U' ', pen_.fg, pen_.bg, false, false}; }

void TerminalModel::erase(int x, int y, int n) {
  for (int k = x; k < std::min(cols_, x + n); ++k) cells_[static_cast<std::size_t>(y * cols_ + k)] = erased();
}

// Rows top..bottom move up by n (down for n < 0); the rows they leave are erased.
void TerminalModel::scroll(int top, int bottom, int n) {
  const int h = bottom - top + 1;
  if (n == 0 || h <= 0) return;
  // A count larger than the region just clears it.
  const int k = std::min(std::abs(n), h);
  // Working from a copy lets one loop serve both directions without reading rows already
  // overwritten.
  std::vector<ModelCell> rows(cells_.begin() + top * cols_, cells_.begin() + (bottom + 1) * cols_);
  for (int y = top; y <= bottom; ++y) {
    // With top 2, bottom 5 and n = 1, row 2 takes row 3, while row 5 would take row 6, which is
    // outside, and is erased.
    const int from = n > 0 ? y + k : y - k;
    for (int x = 0; x < cols_; ++x) {
      cells_[static_cast<std::size_t>(y * cols_ + x)] =
          from >= top && from <= bottom ? rows[static_cast<std::size_t>((from - top) * cols_ + x)]
                                        : erased();
    }
  }
}

void TerminalModel::print(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
    errors.push_back("control character U+" + std::to_string(static_cast<unsigned>(ch)) +
                     " printed");
    return;
  }
  // A glyph in the last column leaves the cursor there and only marks the wrap; the move happens
  // when another glyph comes. This lets the bottom right cell be filled without scrolling.
  if (wrap_pending) {
    wrap_pending = false;
    cursor_x = 0;
    line_feed();
  }
  if (cursor_x >= cols_ || cursor_y >= rows_) {
    errors.push_back("printed outside the screen");
    return;
  }
  ModelCell& c = cells_[static_cast<std::size_t>(cursor_y * cols_ + cursor_x)];
  // The pen is a whole cell, so its own ch is copied as well and must be replaced afterwards.
  c = pen_;
  c.ch = ch;
  last_ = ch;
  printed_ = true;
  if (cursor_x == cols_ - 1) {
    wrap_pending = true;
  } else {
    ++cursor_x;
  }
}

void TerminalModel::control(unsigned char c) {
  // Any control byte breaks the link to the last glyph, so a REP after it is reported.
  printed_ = false;
  switch (c) {
    case '\r':
      cursor_x = 0;
      wrap_pending = false;
      break;
    case '\n':
      if (capture_) cursor_x = 0;
      wrap_pending = false;
      line_feed();
      break;
    case '\b':
      if (wrap_pending) errors.push_back("BS while waiting to wrap");
      wrap_pending = false;
      if (cursor_x > 0) --cursor_x;
      break;
    case 0x18: break;  // CAN outside a sequence does nothing
    default: errors.push_back("control byte " + std::to_string(c)); break;
  }
}

void TerminalModel::feed(std::string_view b) {
  std::size_t i = 0;
  while (i < b.size()) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) {
      i = escape(b, i);
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      if (c == 0x7F) {
        errors.push_back("DEL byte");
      } else {
        control(c);
      }
      ++i;
      continue;
    }
    if (c < 0x80) {
      print(c);
      ++i;
      continue;
    }
    // UTF-8.
    int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // A stray continuation byte or a character cut off by the end of the input is reported, and
    // only one byte is skipped so decoding can pick up at the next.
    if (n == 0 || i + static_cast<std::size_t>(n) > b.size()) {
      errors.push_back("bad UTF-8");
      ++i;
      continue;
    }
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t u = c & (0x7F >> n);
    for (int k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(b[i + k]) & 0x3F);
    print(u);
    i += static_cast<std::size_t>(n);
  }
}

// Takes the index of the ESC and returns the index at which feed should go on.
std::size_t TerminalModel::escape(std::string_view b, std::size_t i) {
  // Saves whether a glyph came directly before this sequence, then clears the flag, so that any
  // sequence in between makes a later REP an error.
  after_glyph_ = printed_;
  printed_ = false;
  if (i + 1 >= b.size()) {
    errors.push_back("ESC at the end");
    return b.size();
  }
  const char kind = b[i + 1];
  if (kind == 'M') {  // RI
    wrap_pending = false;
    // The mirror of line_feed: at the top of a set region the rows move down, and on row 0
    // otherwise it is an error.
    if (region_set_ && cursor_y == top_) {
      scroll(top_, bottom_, -1);
    } else if (cursor_y == 0) {
      errors.push_back("scrolled down");
    } else {
      --cursor_y;
    }
    return i + 2;
  }
  if (kind == '=' || kind == '>') return i + 2;  // keypad modes
  if (kind != '[') {
    errors.push_back(std::string("ESC ") + kind);
    return i + 2;
  }
  // Parameter bytes come first, then intermediates, then one final byte: "?2026$p" splits into
  // "?2026", "$" and 'p'.
  std::size_t j = i + 2;
  const std::size_t params_start = j;
  while (j < b.size() && b[j] >= 0x30 && b[j] <= 0x3F) ++j;
  const std::size_t inter_start = j;
  while (j < b.size() && b[j] >= 0x20 && b[j] <= 0x2F) ++j;
  if (j >= b.size() || b[j] < 0x40 || b[j] > 0x7E) {
    errors.push_back("unfinished CSI");
    // Resumes at the byte that broke the sequence, so it is handled as ordinary input.
    return j;
  }
  csi(b.substr(params_start, inter_start - params_start), b.substr(inter_start, j - inter_start),
      b[j]);
  return j + 1;
}

void TerminalModel::csi(std::string_view params, std::string_view inter, char final) {
  const std::string all = std::string(params) + std::string(inter) + final;
  if (!params.empty() && params[0] == '?') {
    const std::vector<int> modes = numbers(params.substr(1));
    if (inter == "$" && final == 'p') return;  // a query
    // The keyboard protocol queries: CSI ? u, CSI ? 4 m.
    if (inter.empty() && ((final == 'u' && params == "?") || (final == 'm' && params == "?4"))) return;
    if (final != 'h' && final != 'l') {
      if (final != 'c') errors.push_back("CSI " + all);
      return;
    }
    for (int m : modes) {
      if (m == 25) cursor_visible = final == 'h';
      if (m == 2026) {
        // A frame counts only when an open synchronised update ends; an end without a begin adds
        // nothing.
        if (final == 'l' && in_sync) ++sync_frames;
        in_sync = final == 'h';
      }
    }
    return;
  }
  if (!inter.empty()) {
    if (inter == " " && final == 'q') {
      cursor_shape = first_or(numbers(params), 0, 0);
    } else {
      errors.push_back("CSI " + all);
    }
    return;
  }
  const std::vector<int> p = numbers(params);
  const int n = first_or(p, 0, 1);
  if (final == 'b') {  // REP: only straight after a glyph, as terminals differ otherwise
    if (!after_glyph_) {
      errors.push_back("REP not after a glyph");
      return;
    }
    // Going through print makes the copies wrap like typed glyphs and sets printed_ again, so one
    // REP may directly follow another.
    for (int k = 0; k < n; ++k) print(last_);
    return;
  }
  // Colour changes and queries must keep the pending wrap, or a glyph sent after them would
  // overwrite the last column.
  if (final != 'm' && final != 'c') wrap_pending = false;
  switch (final) {
    case 'H':
      cursor_y = first_or(p, 0, 1) - 1;
      cursor_x = first_or(p, 1, 1) - 1;
      if (cursor_x >= cols_ || cursor_y >= rows_) errors.push_back("CUP outside: " + all);
      break;
    case 'A': cursor_y = std::max(0, cursor_y - n); break;
    case 'B': cursor_y = std::min(rows_ - 1, cursor_y + n); break;
    case 'C': cursor_x = std::min(cols_ - 1, cursor_x + n); break;
    case 'D': cursor_x = std::max(0, cursor_x - n); break;
    case 'J':
      // Only the full clear is accepted. Other modes are reported, yet the whole grid is still
      // blanked; the cursor does not move.
      if (p[0] != 2) errors.push_back("CSI " + all);
      for (ModelCell& c : cells_) c = ModelCell{U' ', pen_.fg, pen_.bg, false, false};
      break;
    case 'G': cursor_x = std::min(cols_ - 1, n - 1); break;
    case 'd':
      cursor_y = n - 1;
      if (cursor_y >= rows_) errors.push_back("VPA outside: " + all);
      break;
    case 'X': erase(cursor_x, cursor_y, n); break;
    case 'K':
      if (!p.empty() && p[0] != 0) errors.push_back("CSI " + all);
      erase(cursor_x, cursor_y, cols_ - cursor_x);
      break;
    case 'r':
      top_ = first_or(p, 0, 1) - 1;
      bottom_ = first_or(p, 1, rows_) - 1;
      if (top_ < 0 || bottom_ >= rows_ || top_ >= bottom_) {
        errors.push_back("bad scroll region: " + all);
        top_ = 0;
        bottom_ = rows_ - 1;
      }
      // A bare CSI r restores full height and counts as no region, so scrolling at the last row is
      // an error again.
      region_set_ = !p.empty() && !params.empty();
      cursor_x = cursor_y = 0;
      break;
    case 'S': scroll(top_, bottom_, n); break;
    case 'T': scroll(top_, bottom_, -n); break;
    case 'L':
    case 'M':
      if (cursor_y < top_ || cursor_y > bottom_) {
        errors.push_back("IL/DL outside the scroll region");
        break;
      }
      // Only rows from the cursor to the region's bottom move. With the cursor on row 3, bottom_ 9
      // and n = 2, 'M' puts row 5 on row 3 and blanks rows 8 and 9.
      scroll(cursor_y, bottom_, final == 'M' ? n : -n);
      cursor_x = 0;
      break;
    case 'm': sgr(params); break;
    case 'c': break;  // a query
    default: errors.push_back("CSI " + all); break;
  }
}

// Codes apply from left to right, and empty parameters read as 0, a full reset.
void TerminalModel::sgr(std::string_view params) {
  const std::vector<int> p = numbers(params);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      pen_ = ModelCell{};
    } else if (v == 38 || v == 48) {
      ModelColour c;
      if (i + 2 < p.size() && p[i + 1] == 5) {
        c = {ModelColour::INDEXED, static_cast<std::uint32_t>(p[i + 2])};
        // Skips the operands so they are not taken for attributes: the last 4 in 38;5;4 would
        // otherwise turn on underline.
        i += 2;
      } else if (i + 4 < p.size() && p[i + 1] == 2) {
        c = {ModelColour::RGB, static_cast<std::uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4])};
        i += 4;
      } else {
        errors.push_back("bad extended colour");
        // Where the next code starts is unclear here, so the rest is dropped; codes already
        // applied stay.
        return;
      }
      (v == 38 ? pen_.fg : pen_.bg) = c;
    } else if (v >= 30 && v <= 37) {
      pen_.fg = {ModelColour::ANSI, static_cast<std::uint32_t>(v - 30)};
    } else if (v >= 90 && v <= 97) {
      // Bright colours become 8 to 15, so 91 is stored as 9, with the bright bit that
      // model_pc_colour keeps.
      pen_.fg = {ModelColour::ANSI, static_cast<std::uint32_t>(v - 90 + 8)};
    } else if (v >= 40 && v <= 47) {
      pen_.bg = {ModelColour::ANSI, static_cast<std::uint32_t>(v - 40)};
    } else if (v >= 100 && v <= 107) {
      pen_.bg = {ModelColour::ANSI, static_cast<std::uint32_t>(v - 100 + 8)};
    } else if (v == 39) {
      pen_.fg = {};
    } else if (v == 49) {
      pen_.bg = {};
    } else if (v == 5 || v == 25) {
      pen_.blink = v == 5;
    } else if (v == 4 || v == 24) {
      pen_.underline = v == 4;
    } else {
      errors.push_back("SGR " + std::to_string(v));
    }
  }
}

}  // namespace panelite::testing
