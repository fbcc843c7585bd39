// The frame renderer: turns a picture of the emulated display into the fewest bytes that make
// the terminal show it, given what the terminal shows already.
//
// What it emits (ECMA-48 / xterm control sequences, see xterm's "ctlseqs" document,
// https://invisible-island.net/xterm/ctlseqs/ctlseqs.html):
//   CSI row ; col H   CUP, absolute move (1-based; "CSI H" is the home cell, "CSI row H" column 1)
//   CSI n A / B / C / D   CUU, CUD, CUF, CUB: up, down, right, left by n (n = 1 left out)
//   ESC M   RI, up one row;  CR, LF, BS   column 0, down one row, left one column
//   CSI ... m   SGR colours and effects;  CSI 2 J   erase the display
//   CSI ? 25 l / h   cursor hidden / shown;  CSI n SP q   DECSCUSR cursor shape
//   CSI ? 2026 h / l   begin / end a synchronized update (a frame shown whole)
// Text goes as the renderer's glyph table has it (terminal_charset.cpp): UTF-8 from the CP437
// glyph table, or in a non-UTF-8 locale the line-drawing set, the locale's own bytes and ASCII,
// entered with smacs and left with rmacs around the glyphs drawn from the set; so screen bytes
// never become control characters. The cursor is hidden and shown only where terminfo has it.
//
// Preconditions: output processing is off (LF does not add CR), no scroll region is set, and the
// terminal is large enough for the picture at its origin, so LF and RI never scroll: LF is only
// sent above the target row and RI below it.
//
// The picture's top-left cell shows at the renderer's origin; positions below are the picture's
// own, and only the moves that name a terminal column or row (CUP, and CR, which goes to the
// terminal's column 0, left of the picture when the origin is not) add the origin. The margin
// around the picture is what the erase leaves: blanks in the terminal's default colours. After a glyph in the terminal's last column the cursor waits
// to wrap, and terminals differ in how relative moves act on that state; only CR and CUP are
// used from it.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/terminal_internal.h"

namespace panelite {

namespace {

constexpr std::string_view CSI = "\x1b[";

// What a frame may send: per cell a move (a CUP, up to 10 bytes), a full SGR (up to 42) and a
// glyph (up to 3); per frame the update brackets, cursor sequences and the erase.
constexpr std::size_t CELL_BYTES = 56;
constexpr std::size_t FRAME_BYTES = 64;

int digits(int n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// Numbers are formatted on the stack and appended: a frame makes no temporary strings.
void append_number(std::string& out, int n) {
  char text[12];
  const char* end = std::to_chars(text, text + sizeof text, n).ptr;
  out.append(text, static_cast<std::size_t>(end - text));
}

// CSI n X, with n left out when it is 1.
void append_count_sequence(std::string& out, int n, char final) {
  out += CSI;
  if (n != 1) append_number(out, n);
  out += final;
}
int count_sequence_cost(int n) { return 3 + (n != 1 ? digits(n) : 0); }

// The style bits of every attribute, for colour (0) and monochrome (1) adapters.
const std::array<std::uint32_t, 256>& style_bits(bool mono) {
  static const auto tables = [] {
    std::array<std::array<std::uint32_t, 256>, 2> t{};
    for (int m = 0; m < 2; ++m) {
      for (int a = 0; a < 256; ++a) {
        t[m][a] = look_pack(0x20, terminal_style(static_cast<std::uint8_t>(a), m == 1)) & ~0xFFu;
      }
    }
    return t;
  }();
  return tables[mono ? 1 : 0];
}

std::uint32_t look_of(std::uint16_t cell, const std::array<std::uint32_t, 256>& bits) {
  const std::uint32_t ch = cell & 0xFFu;
  return bits[cell >> 8] | (ch != 0 ? ch : 0x20u);
}

// The first cell from i on (below n) that differs from the cell the terminal's look of it was
// made from, or n. Most cells of most frames are unchanged, so this scan is the renderer's hot
// loop: it compares four cells at a time.
std::size_t next_change(const std::uint16_t* last, const std::uint16_t* next, std::size_t i,
                        std::size_t n) {
  while (i + 4 <= n) {
    std::uint64_t a, b;
    std::memcpy(&a, last + i, sizeof a);
    std::memcpy(&b, next + i, sizeof b);
    if (a != b) break;
    i += 4;
  }
  while (i < n && last[i] == next[i]) ++i;
  return i;
}

// ---- Moves ----

int cup_cost(int x, int y) {
  return 3 + (y > 0 ? digits(y + 1) : 0) + (x > 0 ? 1 + digits(x + 1) : 0);
}

void append_cup(std::string& out, int x, int y) {
  out += CSI;
  if (y > 0) append_number(out, y + 1);
  if (x > 0) {
    out += ';';
    append_number(out, x + 1);
  }
  out += 'H';
}

int vertical_cost(int dy) {
  if (dy > 0) return std::min(dy, count_sequence_cost(dy));
  if (dy == -1) return 2;
  if (dy < 0) return count_sequence_cost(-dy);
  return 0;
}

void append_vertical(std::string& out, int dy) {
  if (dy > 0) {
    if (dy <= count_sequence_cost(dy)) {
      out.append(static_cast<std::size_t>(dy), '\n');
    } else {
      append_count_sequence(out, dy, 'B');
    }
  } else if (dy == -1) {
    out += "\x1bM";
  } else if (dy < 0) {
    append_count_sequence(out, -dy, 'A');
  }
}

// Moving right over cells that already show what they should, in the pen's style, can be done
// by writing them again: the bytes of their glyphs. -1 when that is not possible.
int rewrite_cost(const TerminalRenderer& r, int from, int to, int y) {
  if (!r.style_known || from < 0) return -1;  // the margin is not in `shown`
  int cost = 0;
  for (int x = from; x < to; ++x) {
    const std::uint32_t look = r.shown[static_cast<std::size_t>(y * r.cols + x)];
    if (look == LOOK_NONE || look_style_bits(look) != look_style_bits(r.pen_style)) return -1;
    const TerminalGlyph& g = r.glyphs.glyph[look_char(look)];
    if (g.acs != r.acs_on) return -1;  // not without a shift in or out of the line-drawing set
    cost += g.size;
  }
  return cost;
}

// How to go from column `from` to column `to` on row y (the pen already on that row).
struct Horizontal {
  int cost;
  bool rewrite;
};

Horizontal horizontal(const TerminalRenderer& r, int from, int to, int y) {
  const int n = to - from;
  if (n == 0) return {0, false};
  if (n < 0) return {std::min(-n, count_sequence_cost(-n)), false};
  const int move = count_sequence_cost(n);
  const int rewrite = rewrite_cost(r, from, to, y);
  if (rewrite >= 0 && rewrite <= move) return {rewrite, true};
  return {move, false};
}

void append_horizontal(std::string& out, const TerminalRenderer& r, int from, int to, int y,
                       const Horizontal& h) {
  const int n = to - from;
  if (n < 0) {
    if (-n <= count_sequence_cost(-n)) {
      out.append(static_cast<std::size_t>(-n), '\b');
    } else {
      append_count_sequence(out, -n, 'D');
    }
  } else if (n > 0 && h.rewrite) {
    for (int x = from; x < to; ++x) {
      const TerminalGlyph& g = r.glyphs.glyph[look_char(r.shown[static_cast<std::size_t>(y * r.cols + x)])];
      out.append(g.bytes, g.size);
    }
  } else if (n > 0) {
    append_count_sequence(out, n, 'C');
  }
}

// Moves the pen to (x, y) the cheapest way: absolute; relative from where it is; or carriage
// return, then relative.
void move_pen(TerminalRenderer& r, int x, int y, std::string& out) {
  if (r.pen_known && !r.pen_wrap && r.pen_x == x && r.pen_y == y) return;
  enum { ABSOLUTE, RELATIVE, RETURN } way = ABSOLUTE;
  int best = cup_cost(x + r.origin_x, y + r.origin_y);
  Horizontal relative{0, false}, from_return{0, false};
  if (r.pen_known) {
    const int dy = y - r.pen_y;
    if (!r.pen_wrap) {
      relative = horizontal(r, r.pen_x, x, y);
      const int cost = vertical_cost(dy) + relative.cost;
      if (cost < best) {
        best = cost;
        way = RELATIVE;
      }
    }
    from_return = horizontal(r, -r.origin_x, x, y);
    const int cost = 1 + vertical_cost(dy) + from_return.cost;
    if (cost < best) {
      best = cost;
      way = RETURN;
    }
  }
  switch (way) {
    case ABSOLUTE: append_cup(out, x + r.origin_x, y + r.origin_y); break;
    case RELATIVE:
      append_vertical(out, y - r.pen_y);
      append_horizontal(out, r, r.pen_x, x, y, relative);
      break;
    case RETURN:
      out += '\r';
      append_vertical(out, y - r.pen_y);
      append_horizontal(out, r, -r.origin_x, x, y, from_return);
      break;
  }
  r.pen_known = true;
  r.pen_wrap = false;
  r.pen_x = x;
  r.pen_y = y;
}

// ---- Styles ----

// The SGR parameters of each colour as terminal_append_colour spells them, made once, so that a
// frame copies them instead of formatting numbers.
struct ColourText {
  std::array<char, 23> text;  // the longest, "38;2;255;255;255", takes 16
  std::uint8_t size;
  std::string_view view() const { return {text.data(), size}; }
};
using ColourTexts = std::array<std::array<ColourText, 16>, 2>;  // [background][colour index]
constexpr std::size_t COLOUR_ENCODINGS = 4;                    // TerminalColours' values

std::array<ColourTexts, COLOUR_ENCODINGS + 1> make_colour_texts() {
  std::array<ColourTexts, COLOUR_ENCODINGS + 1> t{};  // the last: no colours, all empty
  for (std::size_t c = 0; c < COLOUR_ENCODINGS; ++c) {
    for (std::size_t bg = 0; bg < 2; ++bg) {
      for (std::size_t i = 0; i < 16; ++i) {
        std::string text;
        terminal_append_colour(text, bg == 0, static_cast<int>(i),
                               static_cast<TerminalColours>(c));
        ColourText& ct = t[c][bg][i];
        ct.size = static_cast<std::uint8_t>(std::min(text.size(), ct.text.size()));
        std::copy_n(text.begin(), ct.size, ct.text.begin());
      }
    }
  }
  return t;
}

// The texts of one colour encoding; a value that names none has empty texts, as
// terminal_append_colour appends nothing for it.
const ColourTexts& colour_texts(TerminalColours colours) {
  static const auto all = make_colour_texts();
  return all[std::min(static_cast<std::size_t>(colours), COLOUR_ENCODINGS)];
}

// The parameters of one SGR sequence, joined by ';' when written. The parts are views of
// constant text (colour_texts and literals), so a style is chosen without building strings.
struct SgrParams {
  std::array<std::string_view, 5> part{};  // a full style has at most 5
  std::size_t count = 0;

  void add(std::string_view p) { part[count++] = p; }
  std::size_t size() const {
    std::size_t n = count > 0 ? count - 1 : 0;
    for (std::size_t i = 0; i < count; ++i) n += part[i].size();
    return n;
  }
  void append_to(std::string& out) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) out += ';';
      out += part[i];
    }
  }
};

// A reset, then every part of the style.
SgrParams full_style(const TerminalStyle& s, const ColourTexts& colours) {
  SgrParams p;
  p.add("0");
  p.add(colours[0][s.fg & 15].view());
  p.add(colours[1][s.bg & 15].view());
  if (s.blink) p.add("5");
  if (s.underline) p.add("4");
  return p;
}

// The parts of `to` that differ from `from`.
SgrParams changed_style(const TerminalStyle& from, const TerminalStyle& to,
                        const ColourTexts& colours) {
  SgrParams p;
  if (from.fg != to.fg) p.add(colours[0][to.fg & 15].view());
  if (from.bg != to.bg) p.add(colours[1][to.bg & 15].view());
  if (from.blink != to.blink) p.add(to.blink ? "5" : "25");
  if (from.underline != to.underline) p.add(to.underline ? "4" : "24");
  return p;
}

bool pen_has_style(const TerminalRenderer& r, std::uint32_t look) {
  return r.style_known && look_style_bits(r.pen_style) == look_style_bits(look);
}

// Gives the pen the style of `look`: the changed parts only, or a reset with all parts when
// that is shorter. Called only when the style changes, and kept out of line: inlined into the
// per-cell loop, it slows every cell of a frame by more than it saves on a change.
[[gnu::noinline]] void set_style(TerminalRenderer& r, std::uint32_t look, std::string& out) {
  const TerminalStyle to = look_style(look);
  const ColourTexts& colours = colour_texts(r.caps.colours);
  SgrParams params = full_style(to, colours);
  if (r.style_known) {
    const SgrParams changed = changed_style(look_style(r.pen_style), to, colours);
    if (changed.size() < params.size()) params = changed;
  }
  out += CSI;
  params.append_to(out);
  out += 'm';
  r.style_known = true;
  r.pen_style = look & ~0xFFu;
}

// ---- The cursor ----

// DECSCUSR shape of a hardware cursor from its scan lines. A PC cursor is a run of lines across
// the cell; the terminal offers an underline, a block and a vertical bar, and the bar looks like
// no PC cursor. So a run of up to a third of the cell is an underline (the normal cursor, lines
// 6-7 of 8), a taller one a block (the insert cursor, lines 4-7, and the full block). The cell
// is taken to reach down to the shape's last line, and no PC font is shorter than 8 lines. Both
// blink, as a PC's cursor does.
int cursor_kind(std::uint16_t shape) {
  const int start = (shape >> 8) & 0x1F;
  const int end = shape & 0x1F;
  const int lines = end - start + 1;
  const int cell = std::max(end + 1, 8);
  return 3 * lines <= cell ? 3 : 1;  // 3: blinking underline, 1: blinking block
}

// The hardware cursor is off when it is parked outside the screen, when bit 5 of its first scan
// line is set, or when its first line comes after its last.
bool cursor_shown(const TerminalPicture& p) {
  if (!p.cursor_visible) return false;
  if (p.cursor_x < 0 || p.cursor_x >= p.cols || p.cursor_y < 0 || p.cursor_y >= p.rows) return false;
  const int start = (p.cursor_shape >> 8) & 0x3F;
  const int end = p.cursor_shape & 0x1F;
  return (start & 0x20) == 0 && start <= end;
}

void start_frame(const TerminalRenderer& r, std::string& out) {
  if (r.caps.sync_update) out += "\x1b[?2026h";
}

void end_frame(const TerminalRenderer& r, std::string& out) {
  if (r.caps.sync_update) out += "\x1b[?2026l";
}

// Appends the glyph of CP437 code c, shifting into or out of the line-drawing set first when
// the glyph is (or is not) drawn from it.
void put_glyph(TerminalRenderer& r, std::uint8_t c, std::string& out) {
  const TerminalGlyph& g = r.glyphs.glyph[c];
  if (g.acs != r.acs_on) {
    out += g.acs ? r.glyphs.acs_start : r.glyphs.acs_end;
    r.acs_on = g.acs;
  }
  out.append(g.bytes, g.size);
}

void leave_line_drawing(TerminalRenderer& r, std::string& out) {
  if (!r.acs_on) return;
  out += r.glyphs.acs_end;
  r.acs_on = false;
}

void hide_cursor(TerminalRenderer& r, std::string& out) {
  if (r.caps.cursor_hide) out += "\x1b[?25l";
  r.cursor_on = 0;
}

void forget_screen(TerminalRenderer& r) {
  r.valid = false;
  r.pen_known = false;
  r.style_known = false;
}

}  // namespace

void terminal_render(TerminalRenderer& r, const TerminalPicture& next, std::string& out) {
  const std::size_t count = static_cast<std::size_t>(std::max(0, next.cols * next.rows));
  // Room for every cell with a move, a full SGR and its glyph, taken once: the frame appends
  // straight into `out` and does not grow it (a no-op when a reused string has the room).
  out.reserve(out.size() + FRAME_BYTES + count * CELL_BYTES);
  const std::size_t start = out.size();
  start_frame(r, out);
  const std::size_t body = out.size();
  const bool show_cursor = cursor_shown(next);
  if (!show_cursor && r.cursor_on != 0) hide_cursor(r, out);
  if (!r.valid || r.cols != next.cols || r.rows != next.rows || r.mono != next.mono ||
      r.shown_origin_x != r.origin_x || r.shown_origin_y != r.origin_y) {
    // Repaint: the screen is erased and every cell is sent (`cells` starts as the complement
    // of the picture, so that every cell is looked at).
    out += "\x1b[m\x1b[2J";
    r.style_known = false;
    r.cols = next.cols;
    r.rows = next.rows;
    r.mono = next.mono;
    r.shown_origin_x = r.origin_x;
    r.shown_origin_y = r.origin_y;
    r.shown.assign(count, LOOK_NONE);
    r.cells.assign(count, 0);
    for (std::size_t i = 0; i < std::min(count, next.cells.size()); ++i) r.cells[i] = ~next.cells[i];
  }
  const std::size_t cells = std::min(count, next.cells.size());
  const std::array<std::uint32_t, 256>& bits = style_bits(next.mono);
  for (std::size_t i = 0;; ++i) {
    i = next_change(r.cells.data(), next.cells.data(), i, cells);
    if (i >= cells) break;
    r.cells[i] = next.cells[i];
    const std::uint32_t look = look_of(next.cells[i], bits);
    if (look == r.shown[i]) continue;  // another cell that looks the same (00h and 20h)
    const int x = static_cast<int>(i) % r.cols;
    const int y = static_cast<int>(i) / r.cols;
    move_pen(r, x, y, out);
    if (!pen_has_style(r, look)) set_style(r, look, out);
    put_glyph(r, look_char(look), out);
    r.shown[i] = look;
    if (x + r.origin_x == r.term_cols - 1) {
      r.pen_wrap = true;
    } else {
      ++r.pen_x;
    }
  }
  if (show_cursor) {
    move_pen(r, next.cursor_x, next.cursor_y, out);
    if (r.caps.cursor_shapes) {
      const int kind = cursor_kind(next.cursor_shape);
      if (kind != r.cursor_kind) {
        out += CSI;
        append_number(out, kind);
        out += " q";
        r.cursor_kind = kind;
      }
    }
    if (r.cursor_on != 1) {
      if (r.caps.cursor_hide) out += "\x1b[?25h";
      r.cursor_on = 1;
    }
  }
  r.valid = true;
  if (out.size() == body) {
    out.resize(start);  // nothing changed: no frame at all
    return;
  }
  end_frame(r, out);
}

void terminal_render_size_message(TerminalRenderer& r, int need_cols, int need_rows,
                                  std::string& out) {
  const std::string text = "Panelite needs a terminal of at least " + std::to_string(need_cols) +
                           " by " + std::to_string(need_rows) + " characters; this one is " +
                           std::to_string(r.term_cols) + " by " + std::to_string(r.term_rows) +
                           ". Please make it larger.";
  start_frame(r, out);
  leave_line_drawing(r, out);
  out += "\x1b[m\x1b[2J";
  hide_cursor(r, out);
  // Word-wrapped to the terminal's width, one line per row from the top.
  const std::size_t width = static_cast<std::size_t>(std::max(r.term_cols, 1));
  std::size_t pos = 0;
  for (int row = 0; row < r.term_rows && pos < text.size(); ++row) {
    std::size_t end = std::min(text.size(), pos + width);
    if (end < text.size()) {
      const std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > pos) end = space;
    }
    append_cup(out, 0, row);
    out.append(text, pos, end - pos);
    pos = end;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  end_frame(r, out);
  forget_screen(r);
  r.cursor_on = 0;
}

}  // namespace panelite
