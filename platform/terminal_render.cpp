// The frame driver: turns a picture of the emulated display into the fewest bytes that make
// the terminal show it, given what the terminal shows already. It walks the changed cells and
// writes each, or a run of them, the cheapest way; prices a scrolled frame against the same
// frame written; and brackets the frame and places the cursor. The moves (terminal_moves.cpp),
// the looks and SGR texts (terminal_looks.cpp), the scroll plan (terminal_scroll_plan.cpp) and
// its emission (terminal_scroll.cpp) are the files it drives; the changed cells are found by the
// scans of platform/scan.h.
//
// What it emits itself (ECMA-48 / xterm control sequences, see xterm's "ctlseqs" document,
// https://invisible-island.net/xterm/ctlseqs/ctlseqs.html):
//   CSI m, CSI 2 J        SGR reset, erase the display
//   CSI n X / CSI K       ECH, EL: erase n cells / to the end of the row, in the pen's background
//   CSI n b               REP: the glyph just written, n more times
//   CSI ? 25 l / h   cursor hidden / shown;  CSI n SP q   DECSCUSR cursor shape
//   CSI ? 2026 h / l   begin / end a synchronized update (a frame shown whole)
// Erasing, repeating and scrolling are used only where TerminalCaps says the terminal has them,
// and each is priced against writing the cells: a frame never costs more than writing every
// changed cell would.
// Text goes as the renderer's glyph table has it (terminal_charset.cpp): UTF-8 from the CP437
// glyph table, or in a non-UTF-8 locale the line-drawing set, the locale's own bytes and ASCII,
// entered with smacs and left with rmacs around the glyphs drawn from the set; so screen bytes
// never become control characters. The cursor is hidden and shown only where terminfo has it.
//
// Preconditions: output processing is off (LF does not add CR), no scroll region is set between
// frames but the one the renderer keeps (TerminalRenderer::region_top, region_bottom), and the
// terminal is large enough for the picture at its origin.
//
// The picture's top-left cell shows at the renderer's origin; positions below are the picture's
// own, and only what names a terminal column or row adds the origin. The margin around the
// picture is what the erase leaves: blanks in the terminal's default colours. After a glyph in
// the terminal's last column the cursor waits to wrap (terminal_moves.cpp says how the pen
// leaves that state).
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/scan.h"
#include "platform/terminal_frame.h"
#include "platform/terminal_looks.h"
#include "platform/terminal_moves.h"
#include "platform/terminal_render.h"
#include "platform/terminal_scroll.h"
#include "platform/terminal_scroll_plan.h"

namespace panelite {

using namespace render;

namespace {

// What a frame may send: per cell a move (at most a CUP, 10 bytes), a full SGR (up to 42), a
// glyph (up to 3) and an erase or repeat (up to 6), and a shift into or out of the line-drawing
// set; per frame the update brackets, cursor sequences, the erase and a scroll.
constexpr std::size_t CELL_BYTES = 64;
constexpr std::size_t FRAME_BYTES = 160;

// A scratch buffer of at least `bytes`, kept from frame to frame (one per use, so that a priced
// alternative and the frame itself do not share one). Its bytes are not set: a frame writes
// before it reads, and pages never written stay unbacked (a frame bound is far above what a
// frame sends).
struct Scratch {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
};

[[gnu::hot]] char* scratch(int which, std::size_t bytes) {
  static thread_local Scratch buffers[2];
  Scratch& b = buffers[which];
  if (b.size < bytes) {
    b.bytes.reset(new char[bytes]);
    b.size = bytes;
  }
  return b.bytes.get();
}

// The bytes of the shifts around the line-drawing set.
std::size_t shift_bytes(const TerminalRenderer& r) {
  return r.glyphs.acs_start.size() + r.glyphs.acs_end.size();
}

// ---- The cells ----

// After `n` glyphs written from column x of the picture's row: where the pen is.
void advance_pen(TerminalRenderer& r, int x, int n) {
  if (x + r.origin_x + n >= r.term_cols) {
    r.pen_x = r.term_cols - 1 - r.origin_x;
    r.pen_wrap = true;
  } else {
    r.pen_x = x + n;
  }
}

// Records that cells i .. i + n - 1 show `look`.
void record(TerminalRenderer& r, const std::uint16_t* cells, std::size_t i, std::size_t n,
            std::uint32_t look) {
  for (std::size_t k = i; k < i + n; ++k) {
    r.cells[k] = cells[k];
    r.shown[k] = look;
  }
}

// Brings cell i (at x, y) to `look`, with the cells after it on its row that should look the
// same when that is cheaper, and returns how many cells it covered (at least 1). A run of one
// glyph is written once and repeated (REP); a run of blanks is erased (ECH, or EL when it
// reaches the end of the row). A run takes in cells that already show the look and ends at the
// last one that needs it; each way is priced against writing the cells that need it and moving
// over the others, as a frame without these sequences does.
std::size_t paint(TerminalRenderer& r, const DisplayPicture& next, const LookTables& t,
                  std::size_t i, int x, int y, std::uint32_t look, Out& o) {
  const std::uint16_t* cells = picture_cells(next);
  const TerminalGlyph& g = r.glyphs.glyph[look_char(look)];
  const bool blank = is_blank(look);
  // Cells are erased in the pen's colours only where the terminal erases that way (bce), and
  // never to a background that a terminal without colours shows as reverse video: xterm's
  // erase keeps the colours but drops reverse video (libvterm keeps it).
  const bool erasable = blank && (look & LOOK_UNDERLINE) == 0 && r.caps.bce &&
                        (r.caps.ech || r.caps.el) &&
                        (r.caps.colours != TerminalColours::NONE || look_style(look).bg == 0);
  // REP repeats an ASCII character everywhere it exists, any other glyph only where the
  // terminal is known to (TerminalCaps::rep_any).
  const bool rep =
      r.caps.rep &&
      (r.caps.rep_any || (g.size == 1 && !g.acs && static_cast<unsigned char>(g.bytes[0]) < 0x80));
  if (!rep && !erasable) {
    move_pen(r, x, y, true, o);
    if (!pen_fits(r, look)) set_style(r, look, o, cells, t, i);
    put_glyph(r, o, look_char(look));
    record(r, cells, i, 1, look);
    advance_pen(r, x, 1);
    return 1;
  }
  // The run: `end` past the last cell that should show the look, `last` past the last that
  // needs it; `direct` what writing them one by one costs from the first to `last`.
  const std::size_t row_end = i + static_cast<std::size_t>(r.cols - x);
  std::size_t end = i + 1, last = i + 1;
  int direct = g.size;
  for (; end < row_end; ++end) {
    const bool same = blank ? look_of(cells[end], t) == look : cells[end] == cells[i];
    if (!same) break;
    if (r.shown[end] != look) {
      const int gap = static_cast<int>(end - last);
      if (gap > 0) direct += std::min(gap * g.size, count_sequence_cost(gap));
      direct += g.size;
      last = end + 1;
    }
  }
  const int n = static_cast<int>(last - i);
  if (erasable && n > 1) {
    // Erasing leaves the pen at the run's start, writing it at the run's end: when the cell
    // after the run (and after the blanks past it that already show the look) is written next,
    // the pen goes there from the start with a CUF, or from the end over those blanks.
    const bool follows = end < row_end && look_of(cells[end], t) != r.shown[end];
    const int gap = static_cast<int>(end - last);
    const int after = follows ? count_sequence_cost(static_cast<int>(end - i)) : 0;
    const int after_write = follows && gap > 0 ? std::min(gap, count_sequence_cost(gap)) : 0;
    int erase = -1;
    bool to_end = false;
    if (r.caps.el && end == row_end && r.origin_x + x + static_cast<int>(end - i) == r.term_cols) {
      erase = 3 + after;
      to_end = true;
    }
    if (r.caps.ech && (erase < 0 || count_sequence_cost(n) + after < erase)) {
      erase = count_sequence_cost(n) + after;
      to_end = false;
    }
    const int write = rep ? std::min(direct, 1 + count_sequence_cost(n - 1)) : direct;
    if (erase >= 0 && erase < write + after_write) {
      move_pen(r, x, y, false, o);
      if (!pen_fits(r, look)) set_style(r, look, o, cells, t, i);
      if (to_end) {
        o.put("\x1b[K");
        record(r, cells, i, end - i, look);  // everything to the end shows the look now
        return end - i;
      }
      count_sequence(o, n, 'X');
      record(r, cells, i, last - i, look);
      return last - i;
    }
  }
  // Some terminals lose track of the pending wrap after a repeat that ends one column short of
  // the last: the glyph written next then goes to the next row. Such a run ends a cell earlier,
  // and that cell is written as it comes.
  const int repeat = r.origin_x + x + n == r.term_cols - 1 ? n - 1 : n;
  const bool repeating = repeat > 1 && rep &&
                         g.size + count_sequence_cost(repeat - 1) + (n - repeat) * g.size < direct;
  move_pen(r, x, y, true, o);
  if (!pen_fits(r, look)) set_style(r, look, o, cells, t, i);
  put_glyph(r, o, look_char(look));
  if (repeating) {
    count_sequence(o, repeat - 1, 'b');
    record(r, cells, i, static_cast<std::size_t>(repeat), look);
    advance_pen(r, x, repeat);
    return static_cast<std::size_t>(repeat);
  }
  record(r, cells, i, 1, look);
  advance_pen(r, x, 1);
  return 1;
}

// Every cell whose look changed, in row order, from cell `from` on (the cells before it are
// known to be unchanged). With `stop` set, gives up once the frame's bytes go past it and returns
// false: the record is then left half done, for a frame that is thrown away. With a journal,
// each row of the record is saved there before the frame changes it.
[[gnu::hot]] bool render_cells(TerminalRenderer& r, const DisplayPicture& next, Out& o,
                               std::size_t from, const char* stop = nullptr,
                               RowJournal* journal = nullptr) {
  const std::size_t count = std::min(r.cells.size(), picture_size(next));
  const LookTables t =
      look_tables(next.mono, next.bright_backgrounds || r.caps.bright_by_blink, r.caps.colours);
  const std::uint16_t* want = picture_cells(next);
  const std::size_t cols = static_cast<std::size_t>(r.cols);
  std::size_t i = std::min(from, count);
  std::size_t row_start = cols > 0 ? i / cols * cols : 0;
  int y = cols > 0 ? static_cast<int>(i / cols) : 0;
  std::uint16_t* have = r.cells.data();
  while (i < count) {
    if (stop && o.p > stop) return false;
    if (have[i] == want[i]) {  // the scan, unless the cell right after the last changed too
      i = scan_next_change(have, want, i, count);
      if (i >= count) break;
    }
    while (i >= row_start + cols) {
      row_start += cols;
      ++y;
    }
    if (journal != nullptr && y > journal->last) journal->save(r, y);
    const std::uint16_t cell = want[i];
    const std::uint32_t look = look_of(cell, t);
    if (look == r.shown[i]) {  // another cell that looks the same (00h and 20h)
      have[i] = cell;
      ++i;
      continue;
    }
    const int x = static_cast<int>(i - row_start);
    const bool alone = i + 1 == row_start + cols ||
                       (is_blank(look) ? look_of(want[i + 1], t) != look : want[i + 1] != cell);
    if (alone) {
      // A cell unlike the next, the common case: no run to price.
      move_pen(r, x, y, true, o);
      if (!pen_fits(r, look)) set_style(r, look, o, want, t, i);
      put_glyph(r, o, look_char(look));
      have[i] = cell;
      r.shown[i] = look;
      // The changed glyphs right after it that the pen writes as it is, each unlike the next,
      // up to the row's last cell (where the pen comes to wait for a wrap): their bytes alone,
      // with the renderer's state in locals (a byte store could alias it).
      // After a blank, the pen may have the colours of an attribute whose text does not show
      // (a terminal without colours shows it as a blank): such text is left to the cell loop.
      const bool glyphs_follow = !is_blank(look) || t.hidden == nullptr;
      const std::size_t row_last = glyphs_follow ? row_start + cols - 1 : i + 1;
      const std::uint32_t pen = r.pen_style;
      const bool acs = r.acs_on;
      const TerminalGlyph* glyph = r.glyphs.glyph.data();
      const std::uint32_t* text = t.text.data();
      std::uint32_t* shown = r.shown.data();
      char* p = o.p;
      std::size_t j = i + 1;
      for (; j < row_last; ++j) {
        const std::uint16_t c = want[j];
        if (c == have[j] || want[j + 1] == c) break;
        const std::uint32_t ch = c & 0xFFu;
        if (ch == 0x20 || ch == 0x00) [[unlikely]] {
          // A blank between words, unlike the next cell, in the pen's background: written as
          // it is (a run of blanks is priced in the cell loop).
          const std::uint32_t blank_look = t.blank[c >> 8] | 0x20u;
          if (blank_look == shown[j] || ((pen ^ blank_look) & ~(BLANK_HIDES | 0xFFu)) != 0 ||
              look_of(want[j + 1], t) == blank_look || glyph[0x20].acs != acs) {
            break;
          }
          std::memcpy(p, glyph[0x20].bytes, sizeof glyph[0x20].bytes);
          p += glyph[0x20].size;
          have[j] = c;
          shown[j] = blank_look;
          continue;
        }
        const std::uint32_t next_look = text[c >> 8] | ch;
        if (next_look == shown[j] || ((pen ^ next_look) & ~0xFFu) != 0) break;
        const TerminalGlyph& g = glyph[ch];
        if (g.acs != acs) break;
        std::memcpy(p, g.bytes, sizeof g.bytes);
        p += g.size;
        have[j] = c;
        shown[j] = next_look;
      }
      o.p = p;
      advance_pen(r, x, static_cast<int>(j - i));
      i = j;
      continue;
    }
    i += paint(r, next, t, i, x, y, look, o);
  }
  return true;
}

// ---- The scrolled frame written the other way ----

// What the frame's cells change of the renderer besides its record of the screen: the pen, and
// the scroll region the scroll set.
struct Pen {
  bool acs_on, known, wrap, style_known;
  int x, y;
  std::uint32_t style;
  int region_top, region_bottom;
};

Pen pen_of(const TerminalRenderer& r) {
  return {r.acs_on, r.pen_known, r.pen_wrap,   r.style_known,  r.pen_x,
          r.pen_y,  r.pen_style, r.region_top, r.region_bottom};
}

void set_pen(TerminalRenderer& r, const Pen& p) {
  r.acs_on = p.acs_on;
  r.pen_known = p.known;
  r.pen_wrap = p.wrap;
  r.style_known = p.style_known;
  r.pen_x = p.x;
  r.pen_y = p.y;
  r.pen_style = p.style;
  r.region_top = p.region_top;
  r.region_bottom = p.region_bottom;
}

// A copy of the renderer's record of the screen, kept from frame to frame so that no frame
// allocates.
struct KeptRecord {
  std::vector<std::uint16_t> cells;
  std::vector<std::uint32_t> shown;
  void swap_with(TerminalRenderer& r) {
    cells.swap(r.cells);
    shown.swap(r.shown);
  }
};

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
bool cursor_shown(const DisplayPicture& p) {
  if (!p.cursor_visible) return false;
  if (p.cursor_x < 0 || p.cursor_x >= p.cols || p.cursor_y < 0 || p.cursor_y >= p.rows)
    return false;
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

void forget_screen(TerminalRenderer& r) {
  r.valid = false;
  r.pen_known = false;
  r.style_known = false;
}

// Repaint: the screen is erased and every cell is sent (`cells` starts as the complement of the
// picture, so that every cell is looked at). Only the first frame, a new geometry, a new mode
// (monochrome, bit 7) and a new origin come here. The record is not valid for the rest of the
// frame: no rows are moved on the erased screen, where the complement could pass for rows of
// the picture that moved. The pen's place is counted from the origin: from another one the
// terminal's cursor is not where the pen says, so the first move is made absolute.
[[gnu::cold]] void start_over(TerminalRenderer& r, const DisplayPicture& next, std::size_t count,
                              Out& o) {
  // A region kept from the frames before (the terminal may have been resized since) goes back
  // to the whole screen; it homes the cursor.
  if (r.region_bottom >= 0) {
    o.put("\x1b[r");
    r.region_bottom = -1;
    r.pen_known = false;
  }
  o.put("\x1b[m\x1b[2J");
  r.valid = false;
  r.style_known = false;
  if (r.shown_origin_x != r.origin_x || r.shown_origin_y != r.origin_y) r.pen_known = false;
  r.cols = next.cols;
  r.rows = next.rows;
  r.mono = next.mono;
  r.bright_backgrounds = next.bright_backgrounds;
  r.shown_origin_x = r.origin_x;
  r.shown_origin_y = r.origin_y;
  r.shown.assign(count, LOOK_NONE);
  r.cells.assign(count, 0);
  const std::uint16_t* want = picture_cells(next);
  for (std::size_t i = 0; i < std::min(count, picture_size(next)); ++i) r.cells[i] = ~want[i];
}

// The scrolled frame (from `s_begin` to the end of `o`) written the other way instead, on the
// record as it was before the frame, until that costs more; the cheaper stays, with its record
// and pen. Out of line: most scrolled frames are shown cheaper by their floor and never come
// here, and the frame's own code stays the smaller for it.
[[gnu::noinline]] void write_instead(TerminalRenderer& r, const DisplayPicture& next,
                                     MovedRecord& moved, const RowJournal& journal,
                                     const Pen& before, std::size_t first, std::size_t bound,
                                     char* s_begin, Out& o) {
  static thread_local KeptRecord kept;
  const std::size_t scrolled = static_cast<std::size_t>(o.p - s_begin);
  const Pen after = pen_of(r);
  kept.cells = r.cells;
  kept.shown = r.shown;
  journal.undo(r);
  moved.unmove(r);
  set_pen(r, before);
  Out w{scratch(1, bound)};
  const char* const w_begin = w.p;
  if (render_cells(r, next, w, first, w_begin + scrolled) &&
      static_cast<std::size_t>(w.p - w_begin) <= scrolled) {
    o.p = s_begin;
    o.put(std::string_view(w_begin, static_cast<std::size_t>(w.p - w_begin)));
  } else {
    kept.swap_with(r);
    set_pen(r, after);
  }
}

// Whether the renderer can read the picture: a size of at most INT_MAX cells, not negative, and
// a cell for every place (read in place, the view is taken to have them).
bool readable(const DisplayPicture& p) {
  if (p.cols < 0 || p.rows < 0) return false;
  const long long n = static_cast<long long>(p.cols) * p.rows;
  if (n > std::numeric_limits<int>::max()) return false;
  return p.view != nullptr || p.cells.size() >= static_cast<std::size_t>(n);
}

}  // namespace

[[gnu::hot]] void terminal_render(TerminalRenderer& r, const DisplayPicture& next,
                                  std::string& out) {
  if (!readable(next)) [[unlikely]] {
    // Nothing of it can be shown for sure: the screen is shown empty.
    DisplayPicture none;
    none.mono = next.mono;
    none.bright_backgrounds = next.bright_backgrounds;
    terminal_render(r, none, out);
    return;
  }
  const std::size_t count = static_cast<std::size_t>(std::max(0, next.cols * next.rows));
  // And room for the fixed-size copy of a style's last part.
  const std::size_t bound = FRAME_BYTES + PART_BYTES + count * (CELL_BYTES + shift_bytes(r));
  Out o{scratch(0, bound)};
  const char* const begin = o.p;
  if (r.caps.sync_update) o.put("\x1b[?2026h");
  const char* const body = o.p;
  const bool show_cursor = cursor_shown(next);
  if (!show_cursor && r.cursor_on != 0) {
    if (r.caps.cursor_hide) o.put("\x1b[?25l");
    r.cursor_on = 0;
  }
  if (!r.valid || r.cols != next.cols || r.rows != next.rows || r.mono != next.mono ||
      r.bright_backgrounds != next.bright_backgrounds || r.shown_origin_x != r.origin_x ||
      r.shown_origin_y != r.origin_y) {
    start_over(r, next, count, o);
  }
  // The first changed cell: where the frame's scan starts, and no frame when there is none.
  const std::size_t scanned = std::min(r.cells.size(), picture_size(next));
  const std::size_t first = scan_next_change(r.cells.data(), picture_cells(next), 0, scanned);
  bool rendered = false;
  if ((r.caps.scroll_region || r.caps.insert_delete_line) && r.valid &&
      picture_size(next) >= count && first < count) {
    // Rows that moved as a block: priced both ways, scrolled and written, the cheaper kept. The
    // scrolled frame is made first; writing the cells instead is tried only when a floor of its
    // price does not already show it dearer, and stops as soon as it costs more.
    const std::size_t cols = static_cast<std::size_t>(r.cols);
    const std::size_t second =
        scan_next_change(r.cells.data(), picture_cells(next), (first / cols + 1) * cols, count);
    const ScrollPlan b = second < count ? plan_scroll(r.cells.data(), picture_cells(next), r.cols,
                                                      r.rows, first, second)
                                        : ScrollPlan{};
    if (b.shift != 0) {
      // The renderer itself takes the scrolled frame, its record moved in place; what the move
      // and the frame's cells change of it is kept, to have the record before back for the
      // other way.
      static thread_local MovedRecord moved;
      static thread_local RowJournal journal;
      const Pen before = pen_of(r);
      char* const s_begin = o.p;  // the scrolled frame goes straight into the frame
      if (scroll_block(r, b, o)) {
        moved.move(r, next, b, scrolled_in_look(r));
        // The rows the move left blank are not saved: moving back puts them right, and no row
        // of the record before is read from them.
        journal.begin(r.rows, cols, moved.blank_top(), moved.blank_top() + span_of(b).n - 1);
        // Rows above the span did not move, and those before the first change are unchanged.
        const std::size_t start = std::min(first, static_cast<std::size_t>(span_of(b).top) * cols);
        render_cells(r, next, o, start, nullptr, &journal);
        const std::size_t scrolled = static_cast<std::size_t>(o.p - s_begin);
        rendered = true;
        // Without colours some text shows as a blank, so glyphs may look alike: no floor there.
        const bool text_may_hide = r.caps.colours == TerminalColours::NONE;
        if (text_may_hide || !surely_dearer(r, moved, journal, next, first, scrolled)) {
          write_instead(r, next, moved, journal, before, first, bound, s_begin, o);
        }
      }
    }
  }
  r.valid = true;
  if (!rendered) render_cells(r, next, o, first);
  if (show_cursor) {
    move_pen(r, next.cursor_x, next.cursor_y, false, o);
    if (r.caps.cursor_shapes) {
      const int kind = cursor_kind(next.cursor_shape);
      if (kind != r.cursor_kind) {
        o.csi();
        o.number(kind);
        o.put(" q");
        r.cursor_kind = kind;
      }
    }
    if (r.cursor_on != 1) {
      if (r.caps.cursor_hide) o.put("\x1b[?25h");
      r.cursor_on = 1;
    }
  }
  if (o.p == body) return;  // nothing changed: no frame at all
  if (r.caps.sync_update) o.put("\x1b[?2026l");
  out.append(begin, static_cast<std::size_t>(o.p - begin));
}

[[gnu::cold]] void terminal_render_size_message(TerminalRenderer& r, int need_cols, int need_rows,
                                                std::string& out) {
  const std::string text = "Panelite needs a terminal of at least " + std::to_string(need_cols) +
                           " by " + std::to_string(need_rows) + " characters; this one is " +
                           std::to_string(r.term_cols) + " by " + std::to_string(r.term_rows) +
                           ". Please make it larger.";
  start_frame(r, out);
  if (r.acs_on) {
    out += r.glyphs.acs_end;
    r.acs_on = false;
  }
  if (r.region_bottom >= 0) {
    out += "\x1b[r";  // the whole screen again
    r.region_bottom = -1;
  }
  out += "\x1b[m\x1b[2J";
  if (r.caps.cursor_hide) out += "\x1b[?25l";
  // Word-wrapped to the terminal's width, one line per row from the top.
  const std::size_t width = static_cast<std::size_t>(std::max(r.term_cols, 1));
  std::size_t pos = 0;
  char move[32];
  for (int row = 0; row < r.term_rows && pos < text.size(); ++row) {
    std::size_t end = std::min(text.size(), pos + width);
    if (end < text.size()) {
      const std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > pos) end = space;
    }
    Out o{move};
    cup(o, 0, row);
    out.append(move, static_cast<std::size_t>(o.p - move));
    out.append(text, pos, end - pos);
    pos = end;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  end_frame(r, out);
  forget_screen(r);
  r.cursor_on = 0;
}

}  // namespace panelite
