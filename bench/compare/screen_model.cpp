/*
 * Replays terminal output into a grid of cells, one byte at a time. feed() hands bytes to the
 * state machine in byte(), which sends glyphs through text() to put(), control bytes to control(),
 * and finished sequences to escape() or csi(). csi() first turns the collected parameter text into
 * numbers_, which param() and sgr() then read. Cursor, pen, scroll region and the pending-wrap
 * flag are shared by these handlers. Parser state lives in the object, so a sequence or a UTF-8
 * character may be split between two feed() calls.
 */
#include "screen_model.h"

#include <algorithm>

namespace compare {

namespace {

// The DEC line-drawing set for 5Fh..7Eh, as xterm shows it.
constexpr char32_t LINE_DRAWING[32] = {
    U'\u00A0', U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
    U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
    U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
    U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7'};

}  // namespace

Cell cell_look(const Cell& c) {
  Cell look = c;
  // Swapping comes before the blank test, so an inverse space with foreground 1 and background 2
  // keeps the colour it shows: background 1.
  if (look.flags & CELL_INVERSE) std::swap(look.fg, look.bg);
  look.flags &= static_cast<std::uint8_t>(~CELL_INVERSE);
  const bool shows_glyph = look.ch != U' ' && look.ch != U'\u00A0' && !(look.flags & CELL_INVISIBLE);
  if (!shows_glyph) {
    look.ch = U' ';
    look.fg = COLOUR_DEFAULT;
    look.flags &= CELL_UNDERLINE;  // an underline shows under a blank; nothing else does
  }
  return look;
}

// Both sizes must be at least 1, because cursor clamps use cols_ - 1 and rows_ - 1 as upper
// bounds. The scroll region starts as the whole screen: 25 rows give 0 to 24.
ScreenModel::ScreenModel(int cols, int rows)
    : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols * rows)), bottom_(rows - 1) {}

std::vector<Cell> ScreenModel::looks() const {
  std::vector<Cell> out;
  out.reserve(cells_.size());
  for (const Cell& c : cells_) out.push_back(cell_look(c));
  return out;
}

void ScreenModel::feed(std::string_view bytes) {
  // The cast keeps bytes from 80h up positive where char is signed; byte() compares them as 128 to
  // 255.
  for (char c : bytes) byte(static_cast<std::uint8_t>(c));
}

void ScreenModel::note_unknown(char what) {
  // Each final byte is listed once, in order of first appearance.
  if (unknown_.find(what) == std::string::npos) unknown_ += what;
}

void ScreenModel::byte(std::uint8_t b) {
  if (b == 0x18 || b == 0x1A) {  // CAN, SUB: whatever sequence was under way ends
    state_ = State::TEXT;
    utf8_left_ = 0;
    return;
  }
  switch (state_) {
    case State::TEXT:
      if (b == 0x1B) {
        state_ = State::ESC;
        utf8_left_ = 0;
      } else if (b < 0x20 || b == 0x7F) {
        control(b);
      } else if (b < 0x80) {
        utf8_left_ = 0;
        text(b);
      } else if (b >= 0xC0) {
        // The lead byte gives the number of continuation bytes and, masked, the top bits. E2 94
        // 80: extra is 2, the mask 0Fh leaves 2, then 2 << 6 | 14h is 94h, and 94h << 6 | 0 is
        // U+2500. A continuation byte with no lead before it is dropped.
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        utf8_ = b & (0x3F >> extra);
        utf8_left_ = extra;
      } else if (utf8_left_ > 0) {
        utf8_ = utf8_ << 6 | (b & 0x3F);
        if (--utf8_left_ == 0) text(utf8_);
      }
      return;
    case State::ESC:
      if (b == '[') {
        state_ = State::CSI;
        params_.clear();
        private_ = 0;
        // ESC ( B leaves '(' here; without this reset csi() would take the next plain sequence for
        // one with an intermediate and ignore it.
        intermediate_ = 0;
      } else if (b == ']' || b == 'P' || b == '_' || b == '^') {
        state_ = State::STRING;
      } else if (b >= 0x20 && b <= 0x2F) {
        intermediate_ = b;
        state_ = State::ESC_INTERMEDIATE;
      } else {
        state_ = State::TEXT;
        escape(b);
      }
      return;
    case State::ESC_INTERMEDIATE:
      if (b >= 0x20 && b <= 0x2F) return;
      state_ = State::TEXT;
      // Sequences with another first intermediate are consumed here without effect, so their final
      // byte is not printed as text.
      if (intermediate_ == '(') line_drawing_ = (b == '0');  // G0: line drawing or ASCII
      return;
    case State::CSI:
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::TEXT;
        csi(b);
      } else if (b >= 0x3C && b <= 0x3F && params_.empty() && private_ == 0) {
        // A marker counts only as the first byte after the bracket, as in CSI ? 7 h.
        private_ = b;
      } else if (b >= 0x20 && b <= 0x2F) {
        intermediate_ = b;
      } else if (b < 0x20) {
        control(b);  // a control inside a sequence acts at once
      } else {
        params_ += static_cast<char>(b);
      }
      return;
    case State::STRING:
      if (b == 0x07) state_ = State::TEXT;
      if (b == 0x1B) state_ = State::STRING_ESC;
      return;
    case State::STRING_ESC:
      // Only a backslash completes the terminator; after another byte the string goes on being
      // skipped.
      state_ = b == '\\' ? State::TEXT : State::STRING;
      return;
  }
}

void ScreenModel::control(std::uint8_t b) {
  switch (b) {
    case '\r':
      x_ = 0;
      wrap_pending_ = false;
      break;
    case '\n':
    case 0x0B:
    case 0x0C: line_feed(); break;
    case '\b':
      if (wrap_pending_) {
        wrap_pending_ = false;
      } else if (x_ > 0) {
        --x_;
      }
      break;
    case '\t':
      // Next multiple of 8, held to the last column: from 3 to 8, from 8 to 16, and on 80 columns
      // from 77 to 79 rather than 80.
      x_ = std::min(cols_ - 1, (x_ / 8 + 1) * 8);
      wrap_pending_ = false;
      break;
    default: break;  // BEL, SO, SI, NUL and the rest show nothing
  }
}

void ScreenModel::text(char32_t ch) {
  // With the set on, 'q' (71h) is entry 18, U+2500. Characters outside the range, decoded UTF-8
  // among them, pass unchanged.
  if (line_drawing_ && ch >= 0x5F && ch <= 0x7E) ch = LINE_DRAWING[ch - 0x5F];
  put(ch);
}

void ScreenModel::put(char32_t ch) {
  // The wrap is delayed until another glyph comes, so filling the bottom right cell does not
  // scroll the screen by itself.
  if (wrap_pending_ && autowrap_) {
    x_ = 0;
    line_feed();
  }
  wrap_pending_ = false;
  if (insert_) {
    // Goes from the right so that each cell is read before it is overwritten; the last one drops
    // off the row.
    for (int x = cols_ - 1; x > x_; --x) cell(x, y_) = cell(x - 1, y_);
  }
  Cell c = pen_;
  c.ch = ch;
  cell(x_, y_) = c;
  // Kept after line-drawing translation, which is why REP calls put() and not text().
  last_ = ch;
  if (x_ == cols_ - 1) {
    wrap_pending_ = true;
  } else {
    ++x_;
  }
}

void ScreenModel::line_feed() {
  wrap_pending_ = false;
  // Only the region's bottom row scrolls. A cursor below the region moves down and stops at the
  // last row. The column is left alone, so callers that want column 0 set it themselves.
  if (y_ == bottom_) {
    scroll_up(top_, bottom_, 1);
  } else if (y_ < rows_ - 1) {
    ++y_;
  }
}

void ScreenModel::reverse_index() {
  wrap_pending_ = false;
  if (y_ == top_) {
    scroll_down(top_, bottom_, 1);
  } else if (y_ > 0) {
    --y_;
  }
}

Cell ScreenModel::blank() const {
  Cell c;
  c.bg = pen_.bg;  // erasing takes the current background, as xterm does (bce)
  // The foreground matters when the inverse flag is kept: cell_look() swaps it into the
  // background, the part of a blank that shows.
  c.fg = pen_.fg;
  c.flags = static_cast<std::uint8_t>(pen_.flags & CELL_INVERSE);
  return c;
}

void ScreenModel::erase(int from, int to) {
  const Cell b = blank();
  // Clamping keeps the indexes inside the grid; an empty or reversed range erases nothing.
  from = std::clamp(from, 0, cols_ * rows_);
  to = std::clamp(to, 0, cols_ * rows_);
  for (int i = from; i < to; ++i) cells_[static_cast<std::size_t>(i)] = b;
}

void ScreenModel::scroll_up(int top, int bottom, int n) {
  // A count beyond the region's height becomes that height: for rows 0 to 24 and n = 100 nothing
  // is copied and all 25 rows are blanked.
  n = std::min(n, bottom - top + 1);
  // Top row first, so each source row is copied before it is overwritten; scroll_down() goes from
  // the bottom for the same reason.
  for (int y = top; y <= bottom - n; ++y) {
    std::copy_n(&cell(0, y + n), cols_, &cell(0, y));
  }
  erase((bottom - n + 1) * cols_, (bottom + 1) * cols_);
}

void ScreenModel::scroll_down(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  for (int y = bottom; y >= top + n; --y) {
    std::copy_n(&cell(0, y - n), cols_, &cell(0, y));
  }
  erase(top * cols_, (top + n) * cols_);
}

void ScreenModel::escape(std::uint8_t final) {
  switch (final) {
    case '7':
      saved_x_ = x_;
      saved_y_ = y_;
      saved_pen_ = pen_;
      saved_line_drawing_ = line_drawing_;
      break;
    case '8':
      // With nothing saved before, this goes to the top left with a default pen, the initial
      // values of the saved fields.
      x_ = saved_x_;
      y_ = saved_y_;
      pen_ = saved_pen_;
      line_drawing_ = saved_line_drawing_;
      wrap_pending_ = false;
      break;
    case 'D': line_feed(); break;
    case 'E':
      x_ = 0;
      line_feed();
      break;
    case 'M': reverse_index(); break;
    // Assigning a new model of the same size also resets modes, scroll region and saved cursor.
    case 'c':
      *this = ScreenModel(cols_, rows_);
      break;
    case '=':
    case '>': break;
    default: note_unknown(static_cast<char>(final));
  }
}

int ScreenModel::param(std::size_t i, int fallback) const {
  // Absent, left out (-1) and 0 all take the fallback, so CSI A and CSI 0 A both move one row.
  return i < numbers_.size() && numbers_[i] > 0 ? numbers_[i] : fallback;
}

void ScreenModel::csi(std::uint8_t final) {
  numbers_.clear();
  {
    // "5;;7" becomes 5, -1, 7, and empty text a single -1, so numbers_[0] exists for the cases
    // below that read it directly.
    int n = -1;  // -1: the parameter was left out
    for (char c : params_) {
      if (c >= '0' && c <= '9') {
        n = (n < 0 ? 0 : n) * 10 + (c - '0');
        // The cap keeps the next multiplication by 10 within an int.
        n = std::min(n, 100000);
      } else if (c == ';' || c == ':') {
        numbers_.push_back(n);
        n = -1;
      }
    }
    numbers_.push_back(n);
  }
  if (private_ == '?' && (final == 'h' || final == 'l')) {
    const bool on = final == 'h';
    for (int mode : numbers_) {
      if (mode == 7) autowrap_ = on;
      if (mode == 7 && !on) wrap_pending_ = false;
      if (mode == 1049 || mode == 1047 || mode == 47) {
        if (on) erase(0, cols_ * rows_);
      }
    }
    return;
  }
  // The same final byte means something else with a marker: CSI > 4 ; 2 m would otherwise set
  // underline and dim.
  if (private_ != 0 || intermediate_ != 0) return;  // queries, cursor shapes and the like
  const int n = param(0, 1);
  switch (final) {
    case 'H':
    case 'f':
      y_ = std::clamp(param(0, 1) - 1, 0, rows_ - 1);
      x_ = std::clamp(param(1, 1) - 1, 0, cols_ - 1);
      break;
    // Stops at the region's top when starting at or below it, otherwise at row 0; 'B' mirrors this
    // at the bottom.
    case 'A': y_ = std::max(y_ >= top_ ? top_ : 0, y_ - n); break;
    case 'B': y_ = std::min(y_ <= bottom_ ? bottom_ : rows_ - 1, y_ + n); break;
    case 'C': x_ = std::min(cols_ - 1, x_ + n); break;
    case 'D': x_ = std::max(0, x_ - n); break;
    case 'E':
      y_ = std::min(rows_ - 1, y_ + n);
      x_ = 0;
      break;
    case 'F':
      y_ = std::max(0, y_ - n);
      x_ = 0;
      break;
    case 'G':
    case '`': x_ = std::clamp(n - 1, 0, cols_ - 1); break;
    case 'd': y_ = std::clamp(n - 1, 0, rows_ - 1); break;
    case 'I':
      for (int k = 0; k < n; ++k) x_ = std::min(cols_ - 1, (x_ / 8 + 1) * 8);
      break;
    case 'Z':
      // Previous tab stop: from 10 to 8, from 8 to 0; at 0 the division rounds -1 / 8 to 0.
      for (int k = 0; k < n; ++k) x_ = std::max(0, (x_ - 1) / 8 * 8);
      break;
    case 'J': {
      // Read directly because 0 is a mode of its own here, which param() would replace.
      const int mode = std::max(numbers_[0], 0);
      const int here = y_ * cols_ + x_;
      if (mode == 0) erase(here, cols_ * rows_);
      if (mode == 1) erase(0, here + 1);
      if (mode == 2 || mode == 3) erase(0, cols_ * rows_);
      break;
    }
    case 'K': {
      const int mode = std::max(numbers_[0], 0);
      const int row = y_ * cols_;
      if (mode == 0) erase(row + x_, row + cols_);
      if (mode == 1) erase(row, row + x_ + 1);
      if (mode == 2) erase(row, row + cols_);
      break;
    }
    case 'X': erase(y_ * cols_ + x_, y_ * cols_ + std::min(cols_, x_ + n)); break;
    case 'P': {
      // Limited to the cells from the cursor to the row's end: at column 70 of 80, 20 becomes 10.
      const int k = std::min(n, cols_ - x_);
      for (int x = x_; x < cols_ - k; ++x) cell(x, y_) = cell(x + k, y_);
      erase(y_ * cols_ + cols_ - k, y_ * cols_ + cols_);
      break;
    }
    case '@': {
      const int k = std::min(n, cols_ - x_);
      for (int x = cols_ - 1; x >= x_ + k; --x) cell(x, y_) = cell(x - k, y_);
      erase(y_ * cols_ + x_, y_ * cols_ + x_ + k);
      break;
    }
    case 'L':
      // The cursor's row serves as the top of a smaller region, so rows above it stay.
      if (y_ >= top_ && y_ <= bottom_) scroll_down(y_, bottom_, n);
      x_ = 0;
      break;
    case 'M':
      if (y_ >= top_ && y_ <= bottom_) scroll_up(y_, bottom_, n);
      x_ = 0;
      break;
    case 'S': scroll_up(top_, bottom_, n); break;
    case 'T': scroll_down(top_, bottom_, n); break;
    case 'b':
      for (int k = 0; k < n; ++k) put(last_);
      break;
    case 'r': {
      const int t = param(0, 1) - 1;
      const int b = param(1, rows_) - 1;
      // The region needs at least two rows within the screen, otherwise the old one stays. CSI
      // 5;20 r gives rows 4 to 19.
      if (t < b && b < rows_) {
        top_ = t;
        bottom_ = b;
      }
      x_ = 0;
      y_ = 0;
      break;
    }
    case 'm': sgr(); break;
    case 'h':
    case 'l':
      for (int mode : numbers_) {
        if (mode == 4) insert_ = final == 'h';
      }
      break;
    case 'c':
    case 'n':
    case 't':
    case 'g':
    case 's':
    case 'u':
    case 'q':
    case 'p': break;
    default: note_unknown(static_cast<char>(final));
  }
  // REP sets the flag itself through put(), and a colour change between the last column and the
  // next glyph must not lose the wrap.
  if (final != 'b' && final != 'm') wrap_pending_ = false;
}

void ScreenModel::sgr() {
  std::size_t i = 0;
  // Reading past the end gives 0, as does a left-out number, so CSI m acts as a reset and a
  // truncated colour is still defined.
  auto next = [&]() { return i < numbers_.size() ? std::max(numbers_[i++], 0) : 0; };
  auto colour = [&]() -> std::int32_t {
    const int kind = next();
    if (kind == 5) return next();
    if (kind == 2) {
      const int r = next(), g = next(), b = next();
      // 38;2;255;128;0 gives 1FF8000h; the numbers are consumed here, so the main loop does not
      // take them for attributes.
      return COLOUR_RGB | r << 16 | g << 8 | b;
    }
    return COLOUR_DEFAULT;
  };
  while (i < numbers_.size()) {
    const int p = next();
    auto set = [&](std::uint8_t flag, bool on) {
      pen_.flags = static_cast<std::uint8_t>(on ? (pen_.flags | flag) : (pen_.flags & ~flag));
    };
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
      pen_.fg = p - 30;
    } else if (p == 38) {
      pen_.fg = colour();
    } else if (p == 39) {
      pen_.fg = COLOUR_DEFAULT;
    } else if (p >= 40 && p <= 47) {
      pen_.bg = p - 40;
    } else if (p == 48) {
      pen_.bg = colour();
    } else if (p == 49) {
      pen_.bg = COLOUR_DEFAULT;
    } else if (p >= 90 && p <= 97) {
      // Bright colours are palette entries 8 to 15: 94 gives 12.
      pen_.fg = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      pen_.bg = p - 100 + 8;
    }
  }
}

}  // namespace compare
