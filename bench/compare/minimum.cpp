#include "minimum.h"

#include <algorithm>

namespace compare {

namespace {

int digits(int n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// CSI n A/B/C/D, the count left out when it is 1.
int count_cost(int n) { return 3 + (n != 1 ? digits(n) : 0); }
// CSI row ; col H, with row or column left out when it is the first.
int cup_cost(int x, int y) {
  return 3 + (y > 0 ? digits(y + 1) : 0) + (x > 0 ? 1 + digits(x + 1) : 0);
}
// HPA (CSI n G) and VPA (CSI n d).
int absolute_cost(int n) { return 3 + (n > 0 ? digits(n + 1) : 0); }

int vertical_cost(int dy) {
  if (dy > 0) return std::min(dy, count_cost(dy));        // LF per row, or CUD
  if (dy < 0) return std::min(-2 * dy, count_cost(-dy));  // ESC M per row, or CUU
  return 0;
}

bool blank(const Cell& look) { return look.ch == U' '; }

// Flags that change what a glyph looks like, and the SGR parameters that set or clear them.
struct FlagParameter {
  std::uint8_t flag;
  const char* on;
  const char* off;
};
constexpr FlagParameter FLAG_PARAMETERS[] = {{CELL_BOLD, "1", "22"},   {CELL_DIM, "2", "22"},
                                             {CELL_ITALIC, "3", "23"}, {CELL_UNDERLINE, "4", "24"},
                                             {CELL_BLINK, "5", "25"},  {CELL_INVISIBLE, "8", "28"}};

int joined_cost(const std::vector<std::string>& params) {
  int n = 3;  // CSI and the final m
  for (std::size_t i = 0; i < params.size(); ++i) n += static_cast<int>(params[i].size()) + (i > 0);
  return n;
}

}  // namespace

int utf8_length(char32_t ch) {
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch < 0x10000) return 3;
  return 4;
}

std::string colour_parameter(bool foreground, std::int32_t c) {
  const std::string base = foreground ? "3" : "4";
  if (c == COLOUR_DEFAULT) return base + "9";
  if (c >= COLOUR_RGB) {
    return base + "8;2;" + std::to_string((c >> 16) & 0xFF) + ";" +
           std::to_string((c >> 8) & 0xFF) + ";" + std::to_string(c & 0xFF);
  }
  if (c < 8) return base + std::to_string(c);
  if (c < 16) return (foreground ? "9" : "10") + std::to_string(c - 8);
  return base + "8;5;" + std::to_string(c);
}

// A blank needs only its background (and an underline); a glyph needs everything.
int sgr_cost(const Cell* from, const Cell& to) {
  const bool glyph = !blank(to);
  const std::uint8_t wanted_flags = glyph ? to.flags : (to.flags & CELL_UNDERLINE);
  // After a reset (an empty first parameter means 0): everything the look needs.
  std::vector<std::string> reset = {""};
  if (glyph && to.fg != COLOUR_DEFAULT) reset.push_back(colour_parameter(true, to.fg));
  if (to.bg != COLOUR_DEFAULT) reset.push_back(colour_parameter(false, to.bg));
  for (const FlagParameter& p : FLAG_PARAMETERS) {
    if (wanted_flags & p.flag) reset.push_back(p.on);
  }
  if (reset.size() == 1) reset.clear();  // CSI m alone
  int best = joined_cost(reset);
  if (from == nullptr) return best;
  // Or the parts that differ.
  std::vector<std::string> changed;
  if (glyph && from->fg != to.fg) changed.push_back(colour_parameter(true, to.fg));
  if (from->bg != to.bg) changed.push_back(colour_parameter(false, to.bg));
  const std::uint8_t mask = glyph ? 0xFF : CELL_UNDERLINE;
  for (const FlagParameter& p : FLAG_PARAMETERS) {
    if ((p.flag & mask) == 0 || ((from->flags ^ wanted_flags) & p.flag) == 0) continue;
    changed.push_back((wanted_flags & p.flag) ? p.on : p.off);
  }
  if (changed.empty()) return 0;
  return std::min(best, joined_cost(changed));
}

// Whether writing `look` with the pen as it is shows it: same background, and for a glyph the
// same foreground and flags (for a blank only the underline shows).
bool MinimumModel::pen_shows(const Cell& look) const {
  if (!style_known_ || style_.bg != look.bg) return false;
  if (blank(look)) return (style_.flags & CELL_UNDERLINE) == (look.flags & CELL_UNDERLINE);
  return style_.fg == look.fg && style_.flags == look.flags;
}

// From column `from` to column `to` on row y, the pen already on that row: CUF / CUB, BS, HPA,
// or writing the cells in between again when the pen shows them as they are.
int MinimumModel::horizontal_cost(const std::vector<Cell>& screen, int from, int to, int y) const {
  const int n = to - from;
  if (n == 0) return 0;
  int best = absolute_cost(to);
  if (n < 0) return std::min({best, -n, count_cost(-n)});
  best = std::min(best, count_cost(n));
  int rewrite = 0;
  for (int x = from; x < to && rewrite < best; ++x) {
    const Cell& look = screen[static_cast<std::size_t>(y * cols_ + x)];
    if (!pen_shows(look)) return best;
    rewrite += utf8_length(look.ch);
  }
  return std::min(best, rewrite);
}

int MinimumModel::move_cost(const std::vector<Cell>& screen, int x, int y, bool printing) const {
  if (!pen_known_) return cup_cost(x, y);
  // Relative moves down past a kept region's bottom margin, or up past its top one, from inside
  // it: LF and RI would scroll it, CUD and CUU stop there.
  const bool crosses =
      region_bottom_ >= 0 && (y > pen_y_ ? pen_y_ <= region_bottom_ && y > region_bottom_
                                         : pen_y_ >= region_top_ && y < region_top_);
  const int v = crosses ? 1 << 20 : vertical_cost(y - pen_y_);
  if (wrap_pending_) {
    // Only moves that are the same on every terminal from the pending wrap: going on writing
    // (the wrap itself, which at a region's bottom scrolls it), CR, and absolute moves.
    if (printing && x == 0 && y == pen_y_ + 1 && y < rows_ && pen_y_ != region_bottom_) return 0;
    return std::min(
        {cup_cost(x, y), 1 + v + horizontal_cost(screen, 0, x, y), absolute_cost(x) + v});
  }
  if (x == pen_x_ && y == pen_y_) return 0;
  return std::min({cup_cost(x, y), v + horizontal_cost(screen, pen_x_, x, y),
                   1 + v + horizontal_cost(screen, 0, x, y), absolute_cost(x) + v,
                   absolute_cost(y) + horizontal_cost(screen, pen_x_, x, y)});
}

// The pen's style for writing `look`, changed cell i. A glyph needs its own style. A blank needs
// only its background, and may keep the pen's foreground or take that of the next changed glyph
// of its row: whichever makes this change and that glyph's together cheaper.
Cell MinimumModel::pen_for(const std::vector<Cell>& to, const std::vector<Cell>& from, int i,
                           const Cell& look) const {
  if (!blank(look)) return look;
  const Cell* pen = style_known_ ? &style_ : nullptr;
  Cell keep = look;  // the parts that differ only
  keep.fg =
      pen != nullptr && sgr_cost(pen, look) < sgr_cost(nullptr, look) ? style_.fg : COLOUR_DEFAULT;
  if (pen != nullptr)
    keep.flags =
        static_cast<std::uint8_t>((style_.flags & ~CELL_UNDERLINE) | (look.flags & CELL_UNDERLINE));
  const int row_end = (i / cols_ + 1) * cols_;
  for (int j = i + 1; j < row_end; ++j) {
    const Cell& g = to[static_cast<std::size_t>(j)];
    if (g == from[static_cast<std::size_t>(j)] || blank(g)) continue;
    if ((g.flags & CELL_UNDERLINE) != (look.flags & CELL_UNDERLINE)) break;
    Cell take = g;
    take.bg = look.bg;
    const int with_keep = sgr_cost(pen, keep) + sgr_cost(&keep, g);
    const int with_take = sgr_cost(pen, take) + sgr_cost(&take, g);
    return with_take < with_keep ? take : keep;
  }
  return keep;
}

// With the protocol's operations: a run of cells from changed cell i that should look the same
// is written once and repeated (REP, where the terminal repeats that glyph), or, for blanks,
// erased (ECH, or EL to the end of the row), when that is cheaper than pricing its cells one by
// one. Returns the run's bytes and sets *covered to the cells it brought up to date, or returns
// -1 when the cell goes on its own.
int MinimumModel::run(const std::vector<Cell>& from, const std::vector<Cell>& to, int i,
                      int* covered) {
  const Cell& look = to[static_cast<std::size_t>(i)];
  const int x = i % cols_;
  const int row_end = i - x + cols_;
  const int glyph = utf8_length(look.ch);
  int end = i + 1, last = i + 1;
  int direct = glyph;  // the cells one by one, moving over those that need nothing
  for (; end < row_end && to[static_cast<std::size_t>(end)] == look; ++end) {
    if (from[static_cast<std::size_t>(end)] == look) continue;
    const int gap = end - last;
    if (gap > 0) direct += std::min(gap * glyph, count_cost(gap));
    direct += glyph;
    last = end + 1;
  }
  const int n = last - i;
  if (n < 2) return -1;
  const Cell* pen = style_known_ ? &style_ : nullptr;
  if (blank(look) && (look.flags & CELL_UNDERLINE) == 0) {
    const bool follows = last < row_end &&
                         to[static_cast<std::size_t>(last)] != from[static_cast<std::size_t>(last)];
    const int after = follows ? count_cost(n) : 0;
    const bool to_end = end == row_end;
    const int erase = std::min(to_end ? 3 : 1 << 20, count_cost(n)) + after;
    if (erase < std::min(direct, glyph + count_cost(n - 1))) {
      const int bytes = move_cost(to, x, i / cols_, false) +
                        (pen_shows(look) ? 0 : sgr_cost(pen, look)) + erase - after;
      if (!pen_shows(look)) {
        style_ = pen_for(to, from, i, look);
        style_known_ = true;
      }
      pen_known_ = true;
      wrap_pending_ = false;
      pen_x_ = x;
      pen_y_ = i / cols_;
      *covered = (to_end && 3 <= count_cost(n) ? end : last) - i;
      return bytes;
    }
  }
  if (look.ch >= 0x80 && !terminal_.rep_any) return -1;  // REP repeats only ASCII there
  if (glyph + count_cost(n - 1) >= direct) return -1;
  int bytes = move_cost(to, x, i / cols_);
  if (!pen_shows(look)) {
    const Cell next = pen_for(to, from, i, look);
    bytes += sgr_cost(pen, next);
    style_ = next;
    style_known_ = true;
  }
  bytes += glyph + count_cost(n - 1);
  const int end_x = x + n - 1;
  pen_known_ = true;
  pen_y_ = i / cols_;
  wrap_pending_ = end_x == cols_ - 1;
  pen_x_ = wrap_pending_ ? end_x : end_x + 1;
  *covered = n;
  return bytes;
}

std::uint64_t MinimumModel::cells(const std::vector<Cell>& from, const std::vector<Cell>& to) {
  std::uint64_t bytes = 0;
  const int cells = std::min(static_cast<int>(std::min(from.size(), to.size())), cols_ * rows_);
  for (int i = 0; i < cells; ++i) {
    const Cell& look = to[static_cast<std::size_t>(i)];
    if (look == from[static_cast<std::size_t>(i)]) continue;
    if (protocol_) {
      int covered = 0;
      const int r = run(from, to, i, &covered);
      if (r >= 0) {
        bytes += static_cast<std::uint64_t>(r);
        i += covered - 1;
        continue;
      }
    }
    const int x = i % cols_;
    const int y = i / cols_;
    bytes += static_cast<std::uint64_t>(move_cost(to, x, y));
    if (!pen_shows(look)) {
      const Cell next = pen_for(to, from, i, look);
      bytes += static_cast<std::uint64_t>(sgr_cost(style_known_ ? &style_ : nullptr, next));
      style_ = next;
      style_known_ = true;
    }
    bytes += static_cast<std::uint64_t>(utf8_length(look.ch));
    pen_known_ = true;
    pen_y_ = y;
    wrap_pending_ = x == cols_ - 1;
    pen_x_ = wrap_pending_ ? x : x + 1;
  }
  return bytes;
}

// Rows top..bottom of `to` are rows top + shift .. bottom + shift of `from`: the longest such
// block of whole rows with at least two rows that changed, or shift 0.
struct MovedRows {
  int top = 0, bottom = -1, shift = 0;
};

MovedRows moved_rows(const std::vector<Cell>& from, const std::vector<Cell>& to, int cols,
                     int rows) {
  const auto row_equal = [&](int a, const std::vector<Cell>& va, int b,
                             const std::vector<Cell>& vb) {
    return std::equal(va.begin() + a * cols, va.begin() + (a + 1) * cols, vb.begin() + b * cols);
  };
  MovedRows best;
  int best_score = 1;
  for (int d = -(rows - 1); d < rows; ++d) {
    if (d == 0) continue;
    int start = -1, score = 0;
    const int lo = std::max(0, -d), hi = std::min(rows, rows - d);
    for (int y = lo; y <= hi; ++y) {
      bool extends = false;
      if (y < hi && row_equal(y, to, y + d, from)) {
        const bool changed = !row_equal(y, to, y, from);
        extends = changed || start >= 0;
        if (extends) {
          if (start < 0) start = y;
          score += changed;
        }
      }
      if (extends) continue;
      if (start >= 0 && score > best_score) {
        best_score = score;
        best = {start, y - 1, d};
      }
      start = -1;
      score = 0;
    }
  }
  return best;
}

std::uint64_t MinimumModel::frame(const std::vector<Cell>& from, const std::vector<Cell>& to) {
  if (!protocol_) return cells(from, to);
  const MovedRows m = moved_rows(from, to, cols_, rows_);
  if (m.shift == 0) return cells(from, to);
  // The rows scrolled: the span is the rows that move and those they leave blank.
  const int n = std::abs(m.shift);
  const bool up = m.shift > 0;
  const int top = up ? m.top : m.top + m.shift;
  const int bottom = up ? m.bottom + m.shift : m.bottom;
  const bool whole = top == 0 && bottom == rows_ - 1;
  // The scroll region is kept from frame to frame: set (DECSTBM, which homes the cursor) only
  // when the span is another, reset (CSI r) for the whole screen. Inside a region that is set,
  // LF at its bottom row (RI at its top row) scrolls it, after a CR where a wrap is pending;
  // or SU / SD.
  const bool in_region = region_bottom_ >= 0 && region_top_ == top && region_bottom_ == bottom;
  const bool as_it_is = in_region || (region_bottom_ < 0 && whole);
  const bool reset = !as_it_is && whole;
  const int set = as_it_is ? 0 : reset ? 3 : 4 + digits(top + 1) + digits(bottom + 1);
  const int margin = up ? bottom : top;
  int to_margin = cup_cost(0, margin);
  if (in_region && pen_known_) {
    const int wrap = wrap_pending_ ? 1 : 0;
    if (pen_y_ == margin)
      to_margin = wrap;
    else if (pen_y_ < margin)
      to_margin = std::min(to_margin, wrap + vertical_cost(margin - pen_y_));
  }
  const bool feeds = !as_it_is || in_region;  // a region set: its margins scroll
  const int feed = feeds ? to_margin + (up ? n : 2 * n) : 1 << 20;
  const int scroll = set + std::min(count_cost(n), feed);  // SU or SD, or the feeds
  // DL / IL, and IL / DL to put back the rows below; they act inside the region only.
  int lines = (region_bottom_ >= 0 ? 3 : 0) + cup_cost(0, top) + count_cost(n);
  if (bottom < rows_ - 1) lines += cup_cost(0, bottom - n + 1) + count_cost(n);
  // The rows left blank: in the pen's background where the terminal erases so (bce), without
  // an underline; otherwise, or before the pen has a style, priced whole.
  Cell unknown;
  unknown.ch = 0xFFFFFFFF;  // a cell no look equals
  Cell exposed = unknown;
  if (terminal_.bce && style_known_ && (style_.flags & CELL_UNDERLINE) == 0) {
    exposed = Cell{};
    exposed.bg = style_.bg;
  } else if (!terminal_.bce) {
    exposed = Cell{};  // the default colours
  }
  MinimumModel scrolled = *this;
  std::vector<Cell> moved = from;
  for (int y = top; y <= bottom; ++y) {
    const int source = y + m.shift;
    for (int x = 0; x < cols_; ++x) {
      const bool inside = source >= top && source <= bottom;
      moved[static_cast<std::size_t>(y * cols_ + x)] =
          inside ? from[static_cast<std::size_t>(source * cols_ + x)] : exposed;
    }
  }
  if (lines < scroll) {
    scrolled.region_bottom_ = -1;
    scrolled.pen_known_ = false;
  } else {
    if (!as_it_is) {
      scrolled.region_top_ = top;
      scrolled.region_bottom_ = reset ? -1 : bottom;
      scrolled.pen_known_ = false;
    }
    if (feed <= count_cost(n)) {
      if (!scrolled.pen_known_ || scrolled.wrap_pending_ || to_margin > 0) scrolled.pen_x_ = 0;
      scrolled.pen_known_ = true;
      scrolled.wrap_pending_ = false;
      scrolled.pen_y_ = margin;
    }
  }
  const std::uint64_t with_scroll =
      static_cast<std::uint64_t>(std::min(scroll, lines)) + scrolled.cells(moved, to);
  MinimumModel written = *this;
  const std::uint64_t without = written.cells(from, to);
  *this = with_scroll < without ? scrolled : written;
  return std::min(with_scroll, without);
}

}  // namespace compare
