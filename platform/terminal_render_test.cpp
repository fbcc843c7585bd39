// The frame renderer, tested by its effect: what it writes is read by the terminal model (and
// by libvterm) into a grid, which must show exactly the picture.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <type_traits>

#include "platform/platform.h"
#include "platform/terminal_render.h"
#include "termmodel/termmodel.h"
#include "tests/random_frames.h"
#include "tests/vterm_screen.h"

namespace panelite {
namespace {

using termmodel::TerminalModel;
using termmodel::pc_colour;
using testsupport::VtermScreen;

DisplayPicture blank_picture(int cols = 80, int rows = 25, bool mono = false) {
  DisplayPicture p;
  p.cols = cols;
  p.rows = rows;
  p.mono = mono;
  p.cells.assign(static_cast<std::size_t>(cols * rows), 0x0720);
  return p;
}

void put(DisplayPicture& p, int x, int y, std::uint8_t ch, std::uint8_t attr) {
  p.cells[static_cast<std::size_t>(y * p.cols + x)] = static_cast<std::uint16_t>(ch | attr << 8);
}

char32_t decode_glyph(std::string_view g) {
  const auto c = static_cast<unsigned char>(g[0]);
  if (g.size() == 1) return c;
  char32_t u = c & (g.size() == 2 ? 0x1F : 0x0F);
  for (std::size_t i = 1; i < g.size(); ++i)
    u = (u << 6) | (static_cast<unsigned char>(g[i]) & 0x3F);
  return u;
}

// A cell as either terminal shows it.
struct Seen {
  char32_t ch;
  termmodel::Colour fg, bg;
  bool bold, blink, underline, reverse;
};
Seen seen(const termmodel::Cell& c) {
  return {c.ch,
          c.fg,
          c.bg,
          c.has(termmodel::CELL_BOLD),
          c.has(termmodel::CELL_BLINK),
          c.has(termmodel::CELL_UNDERLINE),
          c.has(termmodel::CELL_INVERSE)};
}
Seen seen(const testsupport::VtermCell& c) {
  // libvterm draws the line-drawing set's less-than-or-equal and greater-than-or-equal signs in
  // their slanted forms; xterm, and the model, in the usual ones.
  const char32_t ch = c.ch == U'\u2A7D' ? U'\u2264' : c.ch == U'\u2A7E' ? U'\u2265' : c.ch;
  return {ch, c.fg, c.bg, c.bold, c.blink, c.underline, c.reverse};
}

// The character a terminal shows for CP437 code `code` as the renderer's glyph table sends it:
// UTF-8, or in an 8-bit locale one byte, drawn from the line-drawing set or not.
char32_t glyph_of(const TerminalRenderer& r, std::uint8_t code) {
  if (r.caps.utf8) return decode_glyph(display_glyph(code));
  const TerminalGlyph& g = r.glyphs.glyph[code];
  const auto b = static_cast<unsigned char>(g.bytes[0]);
  return g.acs ? termmodel::line_drawing(b) : b;
}

// What a terminal is to show for attribute `a` of picture `p`: the attribute's look (bit 7 a
// bright background where the picture says so), and on a terminal that shows SGR 5 as a bright
// background (`bright_by_blink`) a bright background as the dark one with blinking, and
// blinking itself as that bright background. *blank_blinks: a blank shows the blinking too.
DisplayStyle shown_style(std::uint8_t a, const DisplayPicture& p, bool bright_by_blink,
                         bool* blank_blinks) {
  DisplayStyle s = display_style(a, p.mono);
  *blank_blinks = false;
  if (p.mono) return s;
  if (p.bright_backgrounds) {
    s.bg = static_cast<std::uint8_t>(a >> 4);
    s.blink = false;
  }
  if (bright_by_blink) {
    const bool bright = s.bg >= 8 || s.blink;
    s.bg &= 7;
    s.blink = bright;
    *blank_blinks = true;
  }
  return s;
}

// Whether `c` shows picture cell `cell` of `p` as the terminal `r` draws for must: its glyph,
// its colours and effects. Without colours, bright text is bold and any background but black is
// reverse video. A blank shows no foreground, no bold and nothing to blink (unless blinking is
// its background).
bool shows(const TerminalRenderer& r, const DisplayPicture& p, std::uint16_t cell, const Seen& c) {
  bool blank_blinks = false;
  const DisplayStyle s =
      shown_style(static_cast<std::uint8_t>(cell >> 8), p, r.caps.bright_by_blink, &blank_blinks);
  char32_t glyph = glyph_of(r, static_cast<std::uint8_t>(cell));
  // Text in the colour of its background does not show; without colours it is a blank.
  if (r.caps.colours == TerminalColours::NONE && s.fg == s.bg && !s.underline) glyph = U' ';
  if (c.ch != glyph || c.underline != s.underline) return false;
  const bool blank = glyph == U' ';
  if (blank_blinks && c.blink != s.blink) return false;
  if (r.caps.colours == TerminalColours::NONE) {
    return pc_colour(c.fg) == -1 && pc_colour(c.bg) == -1 && c.reverse == (s.bg != 0) &&
           (blank || (c.bold == ((s.fg & 8) != 0) && c.blink == s.blink));
  }
  return !c.reverse && pc_colour(c.bg) == s.bg &&
         (blank || (pc_colour(c.fg) == s.fg && !c.bold && c.blink == s.blink));
}

// The terminal must show every cell of the picture, with its top-left cell at (ox, oy).
template <typename Screen>
void expect_shows(const Screen& m, const TerminalRenderer& r, const DisplayPicture& p, int ox = 0,
                  int oy = 0) {
  int wrong = 0;
  for (int y = 0; y < p.rows; ++y) {
    for (int x = 0; x < p.cols; ++x) {
      const std::uint16_t cell = p.cells[static_cast<std::size_t>(y * p.cols + x)];
      Seen c;
      if constexpr (std::is_same_v<Screen, TerminalModel>) {
        c = seen(m.at(x + ox, y + oy));
      } else {
        c = seen(m.cell(x + ox, y + oy));
      }
      if (!shows(r, p, cell, c) && ++wrong <= 5) {
        ADD_FAILURE() << (std::is_same_v<Screen, TerminalModel> ? "" : "vterm ") << "cell " << x
                      << "," << y << " word " << std::hex << cell << " shows U+"
                      << static_cast<unsigned>(c.ch);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The same for the renderer's defaults: UTF-8 and 16 colours.
void expect_shows(const TerminalModel& m, const DisplayPicture& p, int ox = 0, int oy = 0) {
  expect_shows(m, TerminalRenderer{}, p, ox, oy);
}

void expect_clean(const TerminalModel& m) {
  for (const std::string& e : m.errors) ADD_FAILURE() << "terminal model: " << e;
}

TEST(TerminalRender, EveryByteShowsAsItsGlyphAndNeverAsAControlCharacter) {
  DisplayPicture p = blank_picture();
  for (int i = 0; i < 80 * 25; ++i) {
    p.cells[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>((i & 0xFF) | ((i / 7) & 0xFF) << 8);
  }
  for (TerminalColours colours :
       {TerminalColours::ANSI16, TerminalColours::PALETTE256, TerminalColours::TRUECOLOUR}) {
    SCOPED_TRACE(static_cast<int>(colours));
    TerminalRenderer r;
    r.caps.colours = colours;
    std::string out;
    terminal_render(r, p, out);
    // Outside the escape sequences it starts, no C0 control but CR, LF and BS, no DEL, and
    // no C1 control as a character.
    for (std::size_t i = 0; i < out.size(); ++i) {
      const auto c = static_cast<unsigned char>(out[i]);
      if (c == 0x1B) {
        if (out[i + 1] != '[') {
          ++i;
          continue;
        }
        i += 2;
        while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
        continue;
      }
      ASSERT_TRUE(c >= 0x20 || c == '\r' || c == '\n' || c == '\b')
          << "byte " << int(c) << " at " << i;
      ASSERT_NE(c, 0x7F);
      if (c == 0xC2) {
        ASSERT_GE(static_cast<unsigned char>(out[i + 1]), 0xA0) << "C1 control at " << i;
      }
    }
    TerminalModel m(80, 25);
    m.feed(out);
    expect_clean(m);
    expect_shows(m, r, p);
  }
}

TEST(TerminalRender, GlyphTableIsCodePage437) {
  struct Row {
    std::uint8_t code;
    char32_t glyph;
  };
  const Row rows[] = {{0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0D, U'\u266A'},
                      {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x41, U'A'},      {0x7F, U'\u2302'},
                      {0x80, U'\u00C7'}, {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'},
                      {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.code));
    EXPECT_EQ(decode_glyph(display_glyph(row.code)), row.glyph);
  }
  // Every code but 00h (a blank like 20h) has a glyph of its own, and reading it back gives the
  // code.
  std::set<char32_t> seen;
  for (int c = 1; c < 256; ++c) {
    const char32_t u = decode_glyph(display_glyph(static_cast<std::uint8_t>(c)));
    EXPECT_TRUE(seen.insert(u).second) << "code " << c;
    EXPECT_EQ(cp437_from_unicode(u), c);
  }
  EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);  // the euro sign is not in code page 437
}

// Renders `next` incrementally with `r` into `m`, checking the model stays clean.
void frame(TerminalRenderer& r, TerminalModel& m, const DisplayPicture& next) {
  std::string out;
  terminal_render(r, next, out);
  m.feed(out);
  expect_clean(m);
}

struct FrameSetup {
  const char* name;
  TerminalColours colours;
  bool mono;
  bool sync;
  int term_cols, term_rows;
  int cols, rows;
  int origin_x = 0, origin_y = 0;
  // What the terminal offers besides writing cells: ALL as xterm; CELLS nothing; LINES only IL
  // and DL; REGION a scroll region moved by LF and RI, without SU and SD.
  enum { ALL, CELLS, LINES, REGION } ops = ALL;
  // A terminal in an ASCII locale, with what its terminfo entry offers (line-drawing set
  // included) instead of the above; nullptr for a UTF-8 one.
  const char* ascii_term = nullptr;
  bool bright_by_blink = false;     // the terminal shows SGR 5 as a bright background
  bool bright_backgrounds = false;  // the picture's bit 7 is a bright background
  bool log = false;  // most frames a log's line scrolling in (RandomFrames::log_mode)
  bool bce = true;   // the terminal erases in the pen's colours
};

void offer(TerminalCaps& caps, int ops) {
  const bool all = ops == FrameSetup::ALL;
  caps.rep = caps.ech = caps.el = ops != FrameSetup::CELLS;
  caps.scroll_region = all || ops == FrameSetup::REGION;
  caps.scroll_su_sd = all;
  caps.insert_delete_line = all || ops == FrameSetup::LINES;
}

// The same terminal without erase, repeat and scrolling: what writing every changed cell costs.
TerminalRenderer cells_only(const TerminalRenderer& r) {
  TerminalRenderer plain = r;
  offer(plain.caps, FrameSetup::CELLS);
  return plain;
}

void PrintTo(const FrameSetup& s, std::ostream* os) { *os << s.name; }

class RandomFrames : public ::testing::TestWithParam<FrameSetup> {};

// Seeded random sequences of changes: after every frame the terminal (the model, and libvterm
// from the same bytes) shows the picture; no frame costs more than writing the changed cells
// would from the same state; after the last one the screen is exactly what a full repaint of
// the same picture gives.
TEST_P(RandomFrames, IncrementalFramesEndLikeAFullRepaint) {
  const FrameSetup& s = GetParam();
  TerminalRenderer r;
  if (s.ascii_term != nullptr) {
    std::string error;
    ASSERT_TRUE(terminal_caps_for(s.ascii_term, nullptr, "ANSI_X3.4-1968", &r.caps, &error))
        << error;
    r.glyphs = terminal_glyphs_for(r.caps);
  } else {
    offer(r.caps, s.ops);
  }
  r.caps.colours = s.colours;
  r.caps.sync_update = s.sync;
  r.caps.bright_by_blink = s.bright_by_blink;
  r.caps.bce = r.caps.bce && s.bce;
  r.term_cols = s.term_cols;
  r.term_rows = s.term_rows;
  r.origin_x = s.origin_x;
  r.origin_y = s.origin_y;
  const bool utf8 = r.caps.utf8;
  TerminalModel m(s.term_cols, s.term_rows, utf8);
  m.bce = s.bce;  // libvterm always erases in the pen's colours
  VtermScreen v(s.term_cols, s.term_rows, utf8);
  m.feed(r.caps.acs_enable);  // as the terminal backend starts: the line-drawing set designated
  v.feed(r.caps.acs_enable);
  testsupport::RandomFrames frames(20240607, s.cols, s.rows, s.mono);
  frames.log_mode(s.log);
  DisplayPicture& p = frames.picture();
  p.bright_backgrounds = s.bright_backgrounds;
  std::size_t bytes = 0, cell_bytes = 0;
  for (int step = 0; step < 300; ++step) {
    frames.step();
    SCOPED_TRACE(step);
    TerminalRenderer plain = cells_only(r);
    std::string per_cell;
    terminal_render(plain, p, per_cell);
    std::string out;
    terminal_render(r, p, out);
    m.feed(out);
    v.feed(out);
    expect_clean(m);
    EXPECT_LE(out.size(), per_cell.size()) << "dearer than writing the cells";
    bytes += out.size();
    cell_bytes += per_cell.size();
    expect_shows(m, r, p, s.origin_x, s.origin_y);
    expect_shows(v, r, p, s.origin_x, s.origin_y);
    if (::testing::Test::HasFailure()) return;
  }
  // Each saving the terminal offers was taken somewhere in the run, so each was checked above.
  // Blanks are erased only where erasing leaves the pen's colours (bce).
  const TerminalCaps& caps = r.caps;
  if (caps.bce && caps.ech) {
    EXPECT_GT(m.used("ECH"), 0);
  }
  if (caps.bce && caps.el &&
      s.origin_x + s.cols == s.term_cols) {  // EL erases the right margin too
    EXPECT_GT(m.used("EL"), 0);
  }
  if (caps.rep) {
    EXPECT_GT(m.used("REP"), 0);
  }
  if (caps.scroll_region && caps.scroll_su_sd) {
    EXPECT_GT(m.used("SU") + m.used("SD"), 0) << "no region scrolled";
  } else if (caps.scroll_region) {
    EXPECT_GT(m.used("DECSTBM"), 0) << "no region scrolled by LF or RI";
  } else if (caps.insert_delete_line) {
    EXPECT_GT(m.used("IL") + m.used("DL"), 0) << "no lines inserted or deleted";
  }
  if (caps.rep || caps.ech || caps.el || caps.scroll_region || caps.insert_delete_line) {
    EXPECT_LT(bytes, cell_bytes) << "the terminal's operations save";
  }
  // Around the picture, nothing but the erased margin.
  for (int y = 0; y < s.term_rows; ++y) {
    for (int x = 0; x < s.term_cols; ++x) {
      const bool inside =
          x >= s.origin_x && x < s.origin_x + s.cols && y >= s.origin_y && y < s.origin_y + s.rows;
      if (!inside) {  // a blank shows no text colour
        ASSERT_EQ(termmodel::look_of(m.at(x, y)), termmodel::look_of(termmodel::Cell{}))
            << "margin " << x << "," << y;
      }
    }
  }
  TerminalRenderer fresh;
  fresh.caps = r.caps;
  fresh.glyphs = r.glyphs;
  fresh.term_cols = s.term_cols;
  fresh.term_rows = s.term_rows;
  fresh.origin_x = s.origin_x;
  fresh.origin_y = s.origin_y;
  TerminalModel full(s.term_cols, s.term_rows, utf8);
  full.bce = s.bce;
  full.feed(r.caps.acs_enable);
  frame(fresh, full, p);
  for (int y = 0; y < s.rows; ++y) {
    for (int x = 0; x < s.cols; ++x) {
      const int tx = x + s.origin_x, ty = y + s.origin_y;
      ASSERT_EQ(termmodel::look_of(m.at(tx, ty)), termmodel::look_of(full.at(tx, ty)))
          << x << "," << y;
    }
  }
  EXPECT_EQ(m.cursor_visible, full.cursor_visible);
  if (full.cursor_visible) {
    EXPECT_EQ(m.cursor_x, full.cursor_x);
    EXPECT_EQ(m.cursor_y, full.cursor_y);
    EXPECT_EQ(m.cursor_shape, full.cursor_shape);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Setups, RandomFrames,
    ::testing::Values(
        FrameSetup{"ansi16", TerminalColours::ANSI16, false, false, 80, 25, 80, 25},
        FrameSetup{"palette256_wider", TerminalColours::PALETTE256, false, false, 100, 30, 80, 25},
        FrameSetup{"truecolour_sync", TerminalColours::TRUECOLOUR, false, true, 80, 25, 80, 25},
        FrameSetup{"mono", TerminalColours::TRUECOLOUR, true, false, 80, 25, 80, 25},
        FrameSetup{"mode1_40cols", TerminalColours::ANSI16, false, false, 80, 25, 40, 25},
        FrameSetup{"rows50", TerminalColours::PALETTE256, false, false, 132, 50, 80, 50},
        // Placed inside a larger terminal: margins on every side, on the right
        // only, and a picture that ends in the terminal's last column and row.
        FrameSetup{"centred", TerminalColours::TRUECOLOUR, false, true, 120, 40, 80, 25, 20, 7},
        FrameSetup{"centred_40cols", TerminalColours::ANSI16, false, false, 81, 26, 40, 25, 20, 0},
        FrameSetup{"bottom_right", TerminalColours::PALETTE256, true, false, 90, 30, 80, 25, 10, 5},
        // Terminals that offer less: no erase, repeat or scrolling; only IL and
        // DL (with margins, which they move too); a region without SU and SD.
        FrameSetup{"cells_only", TerminalColours::PALETTE256, false, false, 80, 25, 80, 25, 0, 0,
                   FrameSetup::CELLS},
        FrameSetup{"lines_centred", TerminalColours::ANSI16, false, false, 100, 31, 80, 25, 10, 3,
                   FrameSetup::LINES},
        FrameSetup{"region_by_lf", TerminalColours::TRUECOLOUR, false, false, 80, 25, 80, 25, 0, 0,
                   FrameSetup::REGION},
        // No colours: bright text as bold, backgrounds as reverse video.
        FrameSetup{"no_colours", TerminalColours::NONE, false, false, 80, 25, 80, 25},
        FrameSetup{"no_colours_mono_centred", TerminalColours::NONE, true, true, 100, 30, 80, 25,
                   10, 2},
        // ASCII locales: lines and boxes from the line-drawing set, shifted into
        // with ESC ( 0 (xterm) or SO after ESC ) 0 (vt100, without colours).
        FrameSetup{"ascii_xterm", TerminalColours::PALETTE256, false, false, 80, 25, 80, 25, 0, 0,
                   FrameSetup::ALL, "xterm-256color"},
        FrameSetup{"ascii_xterm_16_centred", TerminalColours::ANSI16, false, false, 90, 27, 80, 25,
                   5, 1, FrameSetup::ALL, "xterm-256color"},
        FrameSetup{"ascii_vt100", TerminalColours::NONE, true, false, 80, 25, 80, 25, 0, 0,
                   FrameSetup::ALL, "vt100"},
        // Bit 7 as a bright background; and the Linux console, which shows SGR 5
        // as one, with the picture blinking and with bright backgrounds. The
        // console's erase takes the blink attribute with the colours, an
        // emulator's the colours only, so there cells are written, not erased.
        FrameSetup{"bright_backgrounds", TerminalColours::ANSI16, false, false, 80, 25, 80, 25, 0,
                   0, FrameSetup::ALL, nullptr, false, true},
        FrameSetup{"console_blinking", TerminalColours::ANSI16, false, false, 80, 25, 80, 25, 0, 0,
                   FrameSetup::CELLS, nullptr, true, false},
        FrameSetup{"console_bright_backgrounds", TerminalColours::ANSI16, false, false, 80, 25, 80,
                   25, 0, 0, FrameSetup::CELLS, nullptr, true, true},
        // Mostly a log scrolling line by line: the region kept over frames, LF
        // at its bottom, the scrolled-in rows in the pen's background where the
        // terminal erases so (bce) and in the default colours where it does not,
        // around the picture too; and by line insertion alone.
        FrameSetup{"log", TerminalColours::PALETTE256, false, false, 80, 25, 80, 25, 0, 0,
                   FrameSetup::ALL, nullptr, false, false, true},
        FrameSetup{"log_no_bce", TerminalColours::PALETTE256, false, false, 80, 25, 80, 25, 0, 0,
                   FrameSetup::ALL, nullptr, false, false, true, false},
        FrameSetup{"log_region_by_lf", TerminalColours::TRUECOLOUR, false, false, 80, 25, 80, 25, 0,
                   0, FrameSetup::REGION, nullptr, false, false, true},
        FrameSetup{"log_centred", TerminalColours::PALETTE256, false, true, 120, 40, 80, 25, 20, 7,
                   FrameSetup::ALL, nullptr, false, false, true},
        FrameSetup{"log_right_margin", TerminalColours::ANSI16, false, false, 100, 25, 80, 25, 0, 0,
                   FrameSetup::ALL, nullptr, false, true, true},
        FrameSetup{"log_lines", TerminalColours::ANSI16, false, false, 80, 25, 80, 25, 0, 0,
                   FrameSetup::LINES, nullptr, false, false, true},
        FrameSetup{"log_ascii_xterm", TerminalColours::PALETTE256, false, false, 80, 25, 80, 25, 0,
                   0, FrameSetup::ALL, "xterm-256color", false, false, true}),
    [](const ::testing::TestParamInfo<FrameSetup>& info) { return std::string(info.param.name); });

// Bit 7 of the attribute, by the picture's mode and the terminal: as blinking (SGR 5) or as a
// bright background (100-107), and on the Linux console (bright_by_blink) both as the dark
// background with SGR 5, which the console shows bright; there a blank shows it too, and a
// dark background after a bright one takes SGR 5 away.
TEST(TerminalRender, BlinkBitAsBlinkingOrBrightBackground) {
  struct Row {
    int line;
    bool picture_bright, console;
    std::uint8_t attr;
    int bg;  // as libvterm reads the SGR sequences
    bool blink;
    bool blank_blink;  // on the console, where a blank shows SGR 5 as its background
  };
  const Row rows[] = {
      {__LINE__, false, false, 0xC7, 4, true, false},   // blinking grey on red
      {__LINE__, true, false, 0xC7, 12, false, false},  // grey on light red
      {__LINE__, false, true, 0xC7, 4, true, true},     // the console shows it light red
      {__LINE__, true, true, 0xC7, 4, true, true},
      {__LINE__, true, true, 0x47, 4, false, false},  // a dark background stays dark
      {__LINE__, false, true, 0x47, 4, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << row.line);
    TerminalRenderer r;
    r.caps.bright_by_blink = row.console;
    DisplayPicture p = blank_picture(8, 2);
    p.bright_backgrounds = row.picture_bright;
    put(p, 0, 0, 'A', row.attr);
    put(p, 1, 0, ' ', row.attr);
    put(p, 2, 0, 'B', 0x17);  // then a dark background
    VtermScreen v(8, 2, true);
    std::string out;
    terminal_render(r, p, out);
    v.feed(out);
    EXPECT_EQ(pc_colour(v.cell(0, 0).bg), row.bg);
    EXPECT_EQ(v.cell(0, 0).blink, row.blink);
    if (row.console) {
      EXPECT_EQ(v.cell(1, 0).blink, row.blank_blink) << "the blank";
    }
    EXPECT_EQ(pc_colour(v.cell(2, 0).bg), 1);
    EXPECT_FALSE(v.cell(2, 0).blink) << "after it";
    // The mode changing repaints every cell in its new look.
    p.bright_backgrounds = !p.bright_backgrounds;
    out.clear();
    terminal_render(r, p, out);
    v.feed(out);
    bool blank_blinks = false;
    const DisplayStyle s = shown_style(row.attr, p, row.console, &blank_blinks);
    EXPECT_EQ(pc_colour(v.cell(0, 0).bg), s.bg) << "after the change";
    EXPECT_EQ(v.cell(0, 0).blink, s.blink) << "after the change";
  }
}

// After a frame of a blank 80 x 25 screen (light grey on black, cursor hidden), each row's
// change costs exactly these bytes: the shortest move, colours only where they change.
TEST(TerminalRender, ChangesCostTheFewestBytes) {
  struct Row {
    int line;
    std::vector<std::array<int, 4>> cells;  // x, y, character, attribute
    std::string bytes;
  };
  const Row rows[] = {
      {__LINE__, {}, ""},                                 // nothing changed: nothing sent
      {__LINE__, {{40, 12, 'A', 0x07}}, "\x1b[13;41HA"},  // far away: absolute
      {__LINE__, {{0, 0, 'A', 0x07}}, "\x1b[HA"},         // the home cell
      {__LINE__, {{0, 5, 'A', 0x07}}, "\x1b[6HA"},        // column 1 needs no number
      {__LINE__, {{40, 12, 'A', 0x07}, {41, 12, 'B', 0x07}}, "\x1b[13;41HAB"},     // a run: no move
      {__LINE__, {{40, 12, 'A', 0x07}, {44, 12, 'B', 0x07}}, "\x1b[13;41HA   B"},  // rewrite 3
      {__LINE__, {{10, 12, 'A', 0x07}, {40, 12, 'B', 0x07}}, "\x1b[13;11HA\x1b[29CB"},
      {__LINE__, {{40, 12, 'A', 0x07}, {0, 13, 'B', 0x07}}, "\x1b[13;41HA\r\nB"},
      {__LINE__, {{40, 12, 'A', 0x07}, {2, 13, 'B', 0x07}}, "\x1b[13;41HA\r\n  B"},
      {__LINE__, {{40, 12, 'A', 0x07}, {41, 14, 'B', 0x07}}, "\x1b[13;41HA\n\nB"},
      {__LINE__,
       {{40, 12, 'A', 0x1E}, {41, 12, 'B', 0x1E}, {42, 12, 'C', 0x07}},
       "\x1b[13;41H\x1b[93;44mAB\x1b[37;40mC"},                  // one SGR per change
      {__LINE__, {{40, 12, 'A', 0x87}}, "\x1b[13;41H\x1b[5mA"},  // blink alone
      // A blank shows no text colour: it takes that of the next glyph written on its row when
      // the glyph differs from it in nothing else (one sequence for both), and keeps the pen's
      // otherwise.
      {__LINE__, {{40, 12, ' ', 0x1E}, {41, 12, 'B', 0x1E}}, "\x1b[13;41H\x1b[93;44m B"},
      {__LINE__, {{40, 12, ' ', 0x1E}, {42, 12, 'B', 0x1E}}, "\x1b[13;41H\x1b[93;44m \x1b[CB"},
      {__LINE__, {{40, 12, ' ', 0x17}, {41, 12, 'B', 0x17}}, "\x1b[13;41H\x1b[44m B"},
      {__LINE__, {{40, 12, ' ', 0x10}, {41, 12, 'B', 0x0E}}, "\x1b[13;41H\x1b[44m \x1b[93;40mB"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    DisplayPicture p = blank_picture();
    std::string out;
    terminal_render(r, p, out);
    for (const auto& c : row.cells)
      put(p, c[0], c[1], static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[3]));
    out.clear();
    terminal_render(r, p, out);
    EXPECT_EQ(out, row.bytes);
  }
}

// Runs of blanks are erased, runs of one glyph repeated, and rows that moved as a block are
// scrolled, each only where it is cheaper than writing the cells and where the terminal has it.
TEST(TerminalRender, ErasesRepeatsAndScrollsWhereThatIsCheaper) {
  struct Row {
    int line;
    int ops;
    std::vector<std::array<int, 5>> runs;  // x, y, length, character, attribute
    std::string bytes;
    TerminalColours colours = TerminalColours::ANSI16;
    std::vector<std::array<int, 5>> before = {};  // put up in a frame of its own first
    bool rep_any = true;  // REP after any glyph, not only after ASCII (TerminalCaps::rep_any)
  };
  const Row rows[] = {
      {__LINE__, FrameSetup::ALL, {{10, 5, 20, ' ', 0x17}}, "\x1b[6;11H\x1b[44m\x1b[20X"},
      {__LINE__, FrameSetup::ALL, {{60, 5, 20, ' ', 0x17}}, "\x1b[6;61H\x1b[44m\x1b[K"},
      // Blanks whose text colour differs look the same: erased together.
      {__LINE__,
       FrameSetup::ALL,
       {{10, 5, 10, ' ', 0x17}, {20, 5, 10, 0, 0x1E}},
       "\x1b[6;11H\x1b[44m\x1b[20X"},
      // A short run costs less written. One that a glyph follows at once is repeated: erased,
      // it would need a move to the glyph.
      {__LINE__, FrameSetup::ALL, {{10, 5, 4, ' ', 0x17}}, "\x1b[6;11H\x1b[44m    "},
      {__LINE__,
       FrameSetup::ALL,
       {{10, 5, 6, ' ', 0x17}, {16, 5, 1, 'A', 0x17}},
       "\x1b[6;11H\x1b[44m \x1b[5bA"},
      // So is one that a glyph follows after a blank that already shows the run's look: written,
      // the run leaves the pen one blank short of the glyph; erased, a whole run short.
      {__LINE__,
       FrameSetup::ALL,
       {{10, 5, 12, ' ', 0x17}, {23, 5, 1, 'A', 0x17}},
       "\x1b[14D\x1b[44m \x1b[11b A",
       TerminalColours::ANSI16,
       {{10, 5, 12, 'x', 0x07}, {22, 5, 1, ' ', 0x17}, {23, 5, 1, 'x', 0x07}}},
      {__LINE__, FrameSetup::ALL, {{5, 3, 10, 0xC4, 0x07}}, "\x1b[4;6H\xE2\x94\x80\x1b[9b"},
      {__LINE__, FrameSetup::ALL, {{5, 3, 5, 'A', 0x07}}, "\x1b[4;6HAAAAA"},
      {__LINE__, FrameSetup::ALL, {{5, 3, 6, 'A', 0x07}}, "\x1b[4;6HA\x1b[5b"},
      // Where only ASCII is repeated (tmux), a run of a line glyph is written out.
      {__LINE__,
       FrameSetup::ALL,
       {{5, 3, 4, 0xC4, 0x07}},
       "\x1b[4;6H\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80",
       TerminalColours::ANSI16,
       {},
       false},
      {__LINE__,
       FrameSetup::ALL,
       {{5, 3, 6, 'A', 0x07}},
       "\x1b[4;6HA\x1b[5b",
       TerminalColours::ANSI16,
       {},
       false},
      {__LINE__,
       FrameSetup::CELLS,
       {{10, 5, 20, ' ', 0x17}},
       "\x1b[6;11H\x1b[44m                    "},
      {__LINE__, FrameSetup::CELLS, {{5, 3, 6, 'A', 0x07}}, "\x1b[4;6HAAAAAA"},
      // Without colours a background is reverse video, which erasing does not keep on every
      // terminal: the blanks are written.
      {__LINE__,
       FrameSetup::ALL,
       {{10, 5, 20, ' ', 0x17}},
       "\x1b[6;11H\x1b[7m \x1b[19b",
       TerminalColours::NONE},
      // Text in its background's colour does not show: without colours it is a blank, which
      // black on black already is, and grey on grey a reverse-video blank.
      {__LINE__, FrameSetup::ALL, {{10, 5, 3, 'A', 0x00}}, "", TerminalColours::NONE},
      {__LINE__,
       FrameSetup::ALL,
       {{10, 5, 3, 'A', 0x77}},
       "\x1b[6;11H\x1b[7m   ",
       TerminalColours::NONE},
      {__LINE__,
       FrameSetup::ALL,
       {{10, 5, 3, 'A', 0x70}},
       "\x1b[6;11H\x1b[22;7mAAA",
       TerminalColours::NONE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    offer(r.caps, row.ops);
    r.caps.colours = row.colours;
    r.caps.rep_any = row.rep_any;
    DisplayPicture p = blank_picture();
    std::string out;
    terminal_render(r, p, out);
    const auto put_runs = [&p](const std::vector<std::array<int, 5>>& runs) {
      for (const auto& c : runs) {
        for (int k = 0; k < c[2]; ++k)
          put(p, c[0] + k, c[1], static_cast<std::uint8_t>(c[3]), static_cast<std::uint8_t>(c[4]));
      }
    };
    put_runs(row.before);
    if (!row.before.empty()) terminal_render(r, p, out);
    put_runs(row.runs);
    out.clear();
    terminal_render(r, p, out);
    EXPECT_EQ(out, row.bytes);
  }
}

// A log window over the full width, rows 2 to 22 with a border: each new line moves its
// interior up by one. The terminal is told to scroll those rows, and only the new line is
// written, by whichever means the terminal offers. The scroll region is set once and kept: the
// next line scrolls with CR LF at its bottom row, where the pen waits after the border.
TEST(TerminalRender, RowsThatMovedAsABlockAreScrolled) {
  struct Row {
    int line;
    int ops;
    std::string first, next;  // how the first scrolled frame begins, and the one after
  };
  const Row rows[] = {
      {__LINE__, FrameSetup::ALL, "\x1b[4;22r\x1b[S\x1b[22H", "\r\n\xE2\x94\x82"},
      {__LINE__, FrameSetup::REGION, "\x1b[4;22r\x1b[22H\n\x1b[", "\r\n\xE2\x94\x82"},
      {__LINE__, FrameSetup::LINES, "\x1b[4H\x1b[M\x1b[22H\x1b[L", "\x1b[4H\x1b[M\x1b[22H\x1b[L"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    offer(r.caps, row.ops);
    DisplayPicture p = blank_picture();
    const auto line = [&](int y, int n) {
      put(p, 0, y, 0xB3, 0x1F);
      put(p, 79, y, 0xB3, 0x1F);
      const std::string text = "Line " + std::to_string(n) + " of the log";
      for (int x = 1; x < 79; ++x) {
        put(p, x, y,
            x - 1 < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[x - 1]) : ' ',
            0x1F);
      }
    };
    for (int y = 3; y <= 21; ++y) line(y, y);
    TerminalModel m(80, 25);
    VtermScreen v(80, 25, true);
    std::string out;
    terminal_render(r, p, out);
    m.feed(out);
    v.feed(out);
    for (int n = 22; n <= 23; ++n) {
      SCOPED_TRACE(n);
      for (int y = 3; y < 21; ++y) std::copy_n(&p.cells[(y + 1) * 80], 80, &p.cells[y * 80]);
      line(21, n);
      out.clear();
      terminal_render(r, p, out);
      const std::string& begins = n == 22 ? row.first : row.next;
      EXPECT_EQ(out.substr(0, begins.size()), begins);
      EXPECT_LT(out.size(), 60u) << "the new line only";
      m.feed(out);
      v.feed(out);
      expect_clean(m);
      expect_shows(m, p);
      expect_shows(v, r, p);
    }
  }
  // Rows that differ in one column only, at either edge of the screen and reaching its first or
  // last row: the block is found from that column's cells, and scrolled (however is cheapest).
  struct Edge {
    int line;
    int x, top, bottom;  // the column, and the rows that show a glyph in it
  };
  const Edge edges[] = {{__LINE__, 0, 0, 12}, {__LINE__, 79, 12, 24}};
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.line);
    TerminalRenderer r;
    DisplayPicture p = blank_picture();
    for (int y = e.top; y <= e.bottom; ++y)
      put(p, e.x, y, static_cast<std::uint8_t>('A' + y), 0x07);
    TerminalModel m(80, 25);
    frame(r, m, p);
    for (int y = e.top; y < e.bottom; ++y)
      put(p, e.x, y, static_cast<std::uint8_t>('A' + y + 1), 0x07);
    put(p, e.x, e.bottom, ' ', 0x07);
    std::string out;
    terminal_render(r, p, out);
    m.feed(out);
    expect_clean(m);
    expect_shows(m, p);
    EXPECT_GT(m.used("SU") + m.used("DL"), 0) << "not scrolled";
  }
  // A terminal with no way to scroll gets the rows written.
  TerminalRenderer r;
  offer(r.caps, FrameSetup::CELLS);
  DisplayPicture p = blank_picture();
  for (int y = 0; y < 25; ++y) put(p, 0, y, static_cast<std::uint8_t>('a' + y), 0x07);
  std::string out;
  terminal_render(r, p, out);
  std::copy(p.cells.begin() + 80, p.cells.end(), p.cells.begin());
  out.clear();
  terminal_render(r, p, out);
  for (const char* op : {"r", "S", "L", "M"}) {
    EXPECT_EQ(out.find(std::string("\x1b[") + op), std::string::npos) << op;
  }
}

// The scroll region a log's frames set stays set while they scroll the same rows, and is set
// again or put back only where that is needed. After a line scrolled into the log (rows 3 to 21
// of 80 x 25, the region 4;22 kept, the pen waiting to wrap after the right border of row 21),
// each case's frame must show its picture, with the region the terminal is then left with. The
// moves of a frame that does not scroll keep clear of the region's margins: LF (or the wrap)
// from its bottom row, or RI from its top row, would scroll it.
TEST(TerminalRender, ScrollRegionIsKeptWhileFramesScrollTheSameRows) {
  struct Case {
    int line;
    const char* what;
    std::function<void(DisplayPicture&)> change;
    int top, bottom;     // the region the terminal has after the frame; -1: the whole screen
    std::string begins;  // how the frame begins
  };
  // Lines unlike one another all along, so that moving them beats writing them.
  const auto log_line = [](DisplayPicture& p, int y, int n) {
    put(p, 0, y, 0xB3, 0x1F);
    put(p, 79, y, 0xB3, 0x1F);
    for (int x = 1; x < 79; ++x) {
      put(p, x, y, x < 60 ? static_cast<std::uint8_t>('a' + (n * 7 + x) % 26) : ' ', 0x1F);
    }
  };
  const auto scroll_log = [&](DisplayPicture& p, int n) {
    for (int y = 3; y < 21; ++y) std::copy_n(&p.cells[(y + 1) * 80], 80, &p.cells[y * 80]);
    log_line(p, 21, n);
  };
  const Case cases[] = {
      {__LINE__, "the same rows scroll again", [&](DisplayPicture& p) { scroll_log(p, 30); }, 3, 21,
       "\r\n"},
      {__LINE__, "other rows scroll: rows 10 to 14 of a block beside the log's",
       [&](DisplayPicture& p) {
         for (int y = 10; y <= 14; ++y) std::copy_n(&p.cells[(y + 1) * 80], 80, &p.cells[y * 80]);
         log_line(p, 15, 31);
       },
       10, 15, "\x1b[11;16r"},
      {__LINE__, "the whole screen scrolls",
       [&](DisplayPicture& p) {
         std::copy(p.cells.begin() + 80, p.cells.end(), p.cells.begin());
         std::fill_n(p.cells.begin() + 24 * 80, 80, 0x0720);
       },
       -1, -1, "\x1b[r\x1b[S"},
      {__LINE__, "a cell below the region: no LF from its bottom row",
       [&](DisplayPicture& p) { put(p, 5, 22, 'x', 0x1F); }, 3, 21, "\x1b[23"},
      {__LINE__, "the first cell below the region: no wrap from its bottom row",
       [&](DisplayPicture& p) { put(p, 0, 22, 'x', 0x1F); }, 3, 21, "\x1b[23"},
      {__LINE__, "the mode switched: a repaint, from the whole screen",
       [&](DisplayPicture& p) { p.bright_backgrounds = true; }, -1, -1, "\x1b[r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.what);
    TerminalRenderer r;
    DisplayPicture p = blank_picture();
    for (int y = 0; y < 25; ++y) {  // a title and status rows around the log
      for (int x = 0; x < 80; ++x)
        put(p, x, y, static_cast<std::uint8_t>('A' + (x + 3 * y) % 26), 0x70);
    }
    for (int y = 3; y <= 21; ++y) log_line(p, y, y);
    TerminalModel m(80, 25);
    VtermScreen v(80, 25, true);
    std::string out;
    terminal_render(r, p, out);
    scroll_log(p, 22);
    terminal_render(r, p, out);
    m.feed(out);
    v.feed(out);
    int top = 0, bottom = 0;
    ASSERT_TRUE(m.scroll_region(&top, &bottom));
    ASSERT_EQ(top, 3);
    ASSERT_EQ(bottom, 21);
    c.change(p);
    out.clear();
    terminal_render(r, p, out);
    m.feed(out);
    v.feed(out);
    expect_clean(m);
    expect_shows(m, r, p);
    expect_shows(v, r, p);
    EXPECT_EQ(out.substr(0, c.begins.size()), c.begins);
    const bool set = m.scroll_region(&top, &bottom);
    EXPECT_EQ(set, c.top >= 0);
    if (set && c.top >= 0) {
      EXPECT_EQ(top, c.top);
      EXPECT_EQ(bottom, c.bottom);
    }
  }
}

// Moving up out of a kept region from its top row: RI there would scroll the region down.
TEST(TerminalRender, MovesLeaveAKeptRegionWithoutScrollingIt) {
  TerminalRenderer r;
  DisplayPicture p = blank_picture();
  for (int y = 3; y <= 21; ++y) put(p, 0, y, static_cast<std::uint8_t>('A' + y), 0x1F);
  TerminalModel m(80, 25);
  std::string out;
  terminal_render(r, p, out);
  for (int y = 3; y < 21; ++y) put(p, 0, y, static_cast<std::uint8_t>('A' + y + 1), 0x1F);
  put(p, 0, 21, ' ', 0x1F);
  terminal_render(r, p, out);
  put(p, 6, 3, 'x', 0x1F);  // the pen goes to the region's top row
  terminal_render(r, p, out);
  put(p, 6, 2, 'y', 0x1F);  // and up out of it
  terminal_render(r, p, out);
  m.feed(out);
  expect_clean(m);
  expect_shows(m, p);
  int top = 0, bottom = 0;
  EXPECT_TRUE(m.scroll_region(&top, &bottom)) << "the region is kept";
}

// A frame that repaints (bit 7's meaning or the adapter's mode switched) while rows also
// moved: the repaint starts from the cleared screen and shows every row; none is scrolled into
// place. The record of a cleared screen holds the complement of each cell of the picture (so
// that every cell is looked at), so rows striped in a word and its complement, one or two rows
// a stripe, are rows that would pass for moved ones if the scroll were planned on the record.
TEST(TerminalRender, RepaintWhileRowsMovedShowsEveryRow) {
  struct Row {
    int line;
    int ops;
    std::uint16_t word;       // the stripes: this word and its complement
    int stripe;               // rows a stripe
    bool to_bright, to_mono;  // what the second frame switches to
  };
  const Row rows[] = {
      {__LINE__, FrameSetup::ALL, 0x0000, 1, true, false},
      {__LINE__, FrameSetup::ALL, 0x1F41, 2, true, false},
      {__LINE__, FrameSetup::LINES, 0x0000, 1, true, false},
      {__LINE__, FrameSetup::REGION, 0x4E2A, 1, true, false},
      {__LINE__, FrameSetup::ALL, 0x0720, 1, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    offer(r.caps, row.ops);
    DisplayPicture p = blank_picture();
    // The stripes from row `top` of the pattern on: the second frame shows them one row up.
    const auto stripes = [&](int top) {
      for (int y = 0; y < 25; ++y) {
        const bool odd = (y + top) / row.stripe % 2 != 0;
        const auto w = static_cast<std::uint16_t>(odd ? ~row.word : row.word);
        std::fill_n(&p.cells[static_cast<std::size_t>(y * 80)], 80, w);
      }
    };
    stripes(0);
    TerminalModel m(80, 25);
    VtermScreen v(80, 25, true);
    std::string out;
    terminal_render(r, p, out);
    m.feed(out);
    v.feed(out);
    stripes(1);
    p.bright_backgrounds = row.to_bright;
    p.mono = row.to_mono;
    out.clear();
    terminal_render(r, p, out);
    m.feed(out);
    v.feed(out);
    expect_clean(m);
    expect_shows(m, r, p);
    expect_shows(v, r, p);
  }
}

// A picture that cannot be read (a size below zero or past INT_MAX cells, fewer cells than its
// size) is shown as an empty screen, without a read outside its cells; the next good picture
// is shown whole.
TEST(TerminalRender, UnreadablePictureShowsAnEmptyScreen) {
  struct Case {
    int line;
    int cols, rows;
    std::size_t cells;
  };
  const Case cases[] = {
      {__LINE__, -80, -25, 2000},  // the product is positive
      {__LINE__, 80, -25, 2000},
      {__LINE__, 80, 25, 1000},        // half the cells
      {__LINE__, 65536, 65536, 2000},  // the product is past INT_MAX
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TerminalRenderer r;
    TerminalModel m(80, 25, r.caps.utf8);
    DisplayPicture good = blank_picture();
    put(good, 3, 4, 'A', 0x1E);
    std::string out;
    terminal_render(r, good, out);
    DisplayPicture bad;
    bad.cols = c.cols;
    bad.rows = c.rows;
    bad.cells.assign(c.cells, 0x1E41);
    terminal_render(r, bad, out);
    m.feed(out);
    expect_clean(m);
    EXPECT_EQ(m.at(3, 4).ch, U' ');
    out.clear();
    terminal_render(r, good, out);
    m.feed(out);
    expect_shows(m, good);
  }
}

// The cursor moves back and up the cheap ways too.
// A picture whose cells are read in place (as the backend's frames read the screen memory)
// renders exactly as the same picture copied into its own cells, which are not looked at.
TEST(TerminalRender, CellsReadInPlaceRenderAsCopiedOnes) {
  std::mt19937 rng(7);
  TerminalRenderer copied, in_place;
  offer(copied.caps, FrameSetup::ALL);
  offer(in_place.caps, FrameSetup::ALL);
  DisplayPicture p = blank_picture();
  std::vector<std::uint16_t> memory(p.cells.size());
  DisplayPicture v = blank_picture();
  std::fill(v.cells.begin(), v.cells.end(), 0x4F58);  // what a reader of `cells` would show
  v.view = memory.data();
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 60; ++step) {
    if (step % 3 == 2) std::copy(p.cells.begin() + 80, p.cells.end(), p.cells.begin());  // a log
    for (int k = 0; k < 20; ++k) {
      put(p, pick(80), pick(25), static_cast<std::uint8_t>('A' + pick(26)),
          static_cast<std::uint8_t>(pick(256)));
    }
    std::copy(p.cells.begin(), p.cells.end(), memory.begin());
    std::string a, b;
    terminal_render(copied, p, a);
    terminal_render(in_place, v, b);
    ASSERT_EQ(a, b) << "frame " << step;
  }
}

TEST(TerminalRender, CursorPlacementUsesShortMoves) {
  struct Row {
    int line;
    int x, y;          // the cursor, after a cell written at (40, 12)
    std::string tail;  // what follows the cell's glyph
  };
  const Row rows[] = {
      {__LINE__, 41, 12, "\x1b[3 q\x1b[?25h"},       // where the pen is
      {__LINE__, 40, 12, "\b\x1b[3 q\x1b[?25h"},     // one back
      {__LINE__, 41, 11, "\x1bM\x1b[3 q\x1b[?25h"},  // one up
      {__LINE__, 0, 12, "\r\x1b[3 q\x1b[?25h"},      // column 1
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    DisplayPicture p = blank_picture();
    std::string out;
    terminal_render(r, p, out);
    put(p, 40, 12, 'A', 0x07);
    p.cursor_visible = true;
    p.cursor_x = row.x;
    p.cursor_y = row.y;
    out.clear();
    terminal_render(r, p, out);
    EXPECT_EQ(out, "\x1b[13;41HA" + row.tail);
  }
}

TEST(TerminalRender, CursorShapeFollowsTheScanLines) {
  struct Row {
    int line;
    std::uint16_t shape;
    bool mono;
    int decscusr;  // 0: the cursor is hidden
  };
  const Row rows[] = {
      // The library's shapes: normal an underline, insert (the lower half) and block a block.
      {__LINE__, 0x0607, false, 3},
      {__LINE__, 0x0407, false, 1},
      {__LINE__, 0x0107, false, 1},
      {__LINE__, 0x090A, true, 3},
      {__LINE__, 0x060A, true, 1},
      {__LINE__, 0x010A, true, 1},
      // Other shapes a program may set go to the nearer of the two.
      {__LINE__, 0x0707, false, 3},  // the last line alone
      {__LINE__, 0x0000, false, 3},  // the first line alone: still thin, an underline
      {__LINE__, 0x0507, false, 1},  // three lines of eight
      {__LINE__, 0x0B0C, true, 3},   // a 14-line font's underline
      {__LINE__, 0x000D, true, 1},   // a 14-line font's full cell
      {__LINE__, 0x2607, false, 0},  // bit 5 of the first line: no cursor
      {__LINE__, 0x0706, false, 0},  // first line after the last: no cursor
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    DisplayPicture p = blank_picture(80, 25, row.mono);
    p.cursor_visible = true;
    p.cursor_x = 5;
    p.cursor_y = 6;
    p.cursor_shape = row.shape;
    std::string out;
    terminal_render(r, p, out);
    TerminalModel m(80, 25);
    m.feed(out);
    expect_clean(m);
    EXPECT_EQ(m.cursor_visible, row.decscusr != 0);
    if (row.decscusr != 0) {
      EXPECT_EQ(m.cursor_shape, row.decscusr);
      EXPECT_EQ(m.cursor_x, 5);
      EXPECT_EQ(m.cursor_y, 6);
    }
  }
  // A terminal without shapes gets none.
  TerminalRenderer r;
  r.caps.cursor_shapes = false;
  DisplayPicture p = blank_picture();
  p.cursor_visible = true;
  std::string out;
  terminal_render(r, p, out);
  EXPECT_EQ(out.find(" q"), std::string::npos);
  // Parked below the screen, as the library parks it: hidden.
  p.cursor_y = 80;
  out.clear();
  terminal_render(r, p, out);
  EXPECT_EQ(out, "\x1b[?25l");
}

// With an origin every address moves by it: absolute moves (CUP, VPA), a carriage return (which
// lands in the margin, so the move on from it counts the margin) and the cursor; relative moves
// do not.
TEST(TerminalRender, OriginShiftsEveryAddress) {
  struct Row {
    int line;
    int ox, oy;
    std::vector<std::array<int, 2>> cells;  // x, y of an 'A' in light grey
    int cursor_x, cursor_y;                 // -1: hidden
    std::string bytes;
  };
  const Row rows[] = {
      {__LINE__, 20, 7, {{40, 12}}, -1, -1, "\x1b[20;61HA"},
      {__LINE__, 20, 7, {{0, 0}}, -1, -1, "\x1b[8dA"},  // the repaint left the pen in column 0
      {__LINE__, 20, 7, {{40, 12}, {2, 13}}, -1, -1, "\x1b[20;61HA\n\x1b[39DA"},
      {__LINE__, 1, 0, {{40, 12}, {0, 13}}, -1, -1, "\x1b[13;42HA\r\n\x1b[CA"},
      {__LINE__, 20, 7, {}, 0, 0, "\x1b[8d\x1b[3 q\x1b[?25h"},
      {__LINE__, 20, 7, {{5, 24}, {40, 2}}, -1, -1, "\x1b[10;61HA\x1b[32;26HA"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    r.term_cols = 120;
    r.term_rows = 40;
    r.origin_x = row.ox;
    r.origin_y = row.oy;
    DisplayPicture p = blank_picture();
    std::string out;
    terminal_render(r, p, out);
    for (const auto& c : row.cells) put(p, c[0], c[1], 'A', 0x07);
    p.cursor_visible = row.cursor_x >= 0;
    p.cursor_x = row.cursor_x;
    p.cursor_y = row.cursor_y;
    out.clear();
    terminal_render(r, p, out);
    EXPECT_EQ(out, row.bytes);
  }
}

// A new origin repaints the picture in its new place, with nothing left where it was, wherever
// the frame before left the terminal's cursor. A cursor at or near the picture's top-left is
// where a move to the repaint's first cell is cheapest made from it (no move, a carriage return,
// a move to a column or a row), and so where that move has to count from the old place.
TEST(TerminalRender, NewOriginRepaintsInTheNewPlace) {
  struct Row {
    int line;
    int from_x, from_y, to_x, to_y;  // the origin before and after
    int cursor_x, cursor_y;          // in the picture; -1: hidden
  };
  const Row rows[] = {
      {__LINE__, 20, 7, 0, 0, -1, -1},  // the pen left after the last row
      {__LINE__, 20, 7, 0, 0, 0, 0},   {__LINE__, 0, 0, 20, 7, 0, 0},
      {__LINE__, 20, 7, 40, 7, 0, 0},   // the same row, another column
      {__LINE__, 20, 3, 20, 10, 0, 1},  // the same column, another row
      {__LINE__, 0, 3, 0, 12, 0, 1},    // from the row's start
      {__LINE__, 10, 0, 0, 0, 1, 0},   {__LINE__, 12, 4, 10, 3, 2, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    r.term_cols = 120;
    r.term_rows = 40;
    r.origin_x = row.from_x;
    r.origin_y = row.from_y;
    DisplayPicture p = blank_picture();
    for (int x = 0; x < 80; ++x) put(p, x, 24, '#', 0x1E);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) put(p, x, y, static_cast<std::uint8_t>('a' + y * 4 + x), 0x4F);
    }
    p.cursor_visible = row.cursor_x >= 0;
    p.cursor_x = row.cursor_x;
    p.cursor_y = row.cursor_y;
    TerminalModel m(120, 40);
    VtermScreen v(120, 40, true);
    std::string out;
    terminal_render(r, p, out);
    m.feed(out);
    v.feed(out);
    expect_shows(m, p, row.from_x, row.from_y);
    r.origin_x = row.to_x;
    r.origin_y = row.to_y;
    out.clear();
    terminal_render(r, p, out);
    m.feed(out);
    v.feed(out);
    expect_clean(m);
    expect_shows(m, p, row.to_x, row.to_y);
    expect_shows(v, r, p, row.to_x, row.to_y);
    int margin_shown = 0;  // cells outside the picture that show anything
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 120; ++x) {
        const bool inside =
            x >= row.to_x && x < row.to_x + 80 && y >= row.to_y && y < row.to_y + 25;
        margin_shown += !inside && m.at(x, y) != termmodel::Cell{};
      }
    }
    EXPECT_EQ(margin_shown, 0);
    if (p.cursor_visible) {
      EXPECT_EQ(m.cursor_x, row.to_x + row.cursor_x);
      EXPECT_EQ(m.cursor_y, row.to_y + row.cursor_y);
    }
  }
}

// Seeded random frames that each take one to three changes: a new placement in a larger
// terminal, bit 7 switched between blinking and bright backgrounds (now and then the adapter
// monochrome), rows moved as a block, edits, the cursor. So frames repaint and also scroll,
// repaint somewhere else, or scroll after either. After every frame the whole terminal (the
// model, and libvterm from the same bytes) shows what a plain repaint of the same picture from
// a fresh renderer shows: every cell with its colours, the margins empty, the cursor.
TEST(TerminalRender, PlacementsAndModeSwitchesEndLikeAFullRepaint) {
  struct Setup {
    const char* name;
    int ops;
    TerminalColours colours;
    bool sync;
  };
  const Setup setups[] = {
      {"all", FrameSetup::ALL, TerminalColours::TRUECOLOUR, true},
      {"lines", FrameSetup::LINES, TerminalColours::ANSI16, false},
      {"region", FrameSetup::REGION, TerminalColours::PALETTE256, false},
      {"cells", FrameSetup::CELLS, TerminalColours::ANSI16, false},
      {"no_colours", FrameSetup::ALL, TerminalColours::NONE, false},
  };
  constexpr int TERM_COLS = 100, TERM_ROWS = 32, COLS = 80, ROWS = 25;
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.name);
    std::mt19937 rng(20250214);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    TerminalRenderer r;
    offer(r.caps, s.ops);
    r.caps.colours = s.colours;
    r.caps.sync_update = s.sync;
    r.term_cols = TERM_COLS;
    r.term_rows = TERM_ROWS;
    TerminalModel m(TERM_COLS, TERM_ROWS);
    VtermScreen v(TERM_COLS, TERM_ROWS, true);
    DisplayPicture p = blank_picture(COLS, ROWS);
    const auto at = [&](int x, int y) -> std::uint16_t& {
      return p.cells[static_cast<std::size_t>(y * COLS + x)];
    };
    const auto word = [&] { return static_cast<std::uint16_t>(rng()); };
    for (int step = 0; step < 400; ++step) {
      for (int change = pick(3); change >= 0; --change) {
        switch (pick(8)) {
          case 0:  // a new placement: centred, top-left, anywhere the picture fits
            switch (pick(3)) {
              case 0:
                r.origin_x = (TERM_COLS - COLS) / 2;
                r.origin_y = (TERM_ROWS - ROWS) / 2;
                break;
              case 1: r.origin_x = r.origin_y = 0; break;
              default:
                r.origin_x = pick(TERM_COLS - COLS + 1);
                r.origin_y = pick(TERM_ROWS - ROWS + 1);
            }
            break;
          case 1:  // bit 7's meaning switched; now and then to or from monochrome
            p.bright_backgrounds = !p.bright_backgrounds;
            if (pick(4) == 0) p.mono = !p.mono;
            break;
          case 2: {  // a block of full rows moves up or down by one to three
            const int top = pick(ROWS - 1), bottom = top + 1 + pick(ROWS - top - 1);
            const int n = 1 + pick(std::min(3, bottom - top));
            const bool up = pick(2) == 0;
            const std::uint16_t fill = word();
            for (int k = 0; k <= bottom - top; ++k) {
              const int y = up ? top + k : bottom - k;
              const int from = up ? y + n : y - n;
              for (int x = 0; x < COLS; ++x)
                at(x, y) = from >= top && from <= bottom ? at(x, from) : fill;
            }
            break;
          }
          case 3:  // scattered cells
            for (int k = pick(8); k >= 0; --k) at(pick(COLS), pick(ROWS)) = word();
            break;
          case 4: {  // a run of text in one attribute
            const int y = pick(ROWS), x = pick(COLS), n = pick(COLS - x) + 1;
            const auto attr = static_cast<std::uint16_t>(pick(256) << 8);
            for (int i = 0; i < n; ++i)
              at(x + i, y) = static_cast<std::uint16_t>(attr | ('A' + pick(26)));
            break;
          }
          case 5: {  // full rows striped in a word and its complement, a row or two a stripe:
                     // what a repaint could take for moved rows
                     // (RepaintWhileRowsMovedShowsEveryRow)
            const int top = pick(ROWS - 2), h = 3 + pick(ROWS - top - 2), stripe = 1 + pick(2);
            const std::uint16_t w = pick(2) == 0 ? std::uint16_t{0} : word();
            for (int y = top; y < top + h; ++y) {
              const auto c = static_cast<std::uint16_t>((y - top) / stripe % 2 != 0 ? ~w : w);
              for (int x = 0; x < COLS; ++x) at(x, y) = c;
            }
            break;
          }
          case 6:  // the cursor; half the time near the picture's top-left, which leaves the
                   // pen next to the first cell that a repaint writes
            p.cursor_visible = pick(4) != 0;
            p.cursor_x = pick(2) == 0 ? pick(4) : pick(COLS);
            p.cursor_y = pick(2) == 0 ? pick(3) : pick(ROWS);
            break;
          default:  // nothing
            break;
        }
      }
      SCOPED_TRACE(step);
      std::string out;
      terminal_render(r, p, out);
      m.feed(out);
      v.feed(out);
      expect_clean(m);
      TerminalRenderer fresh = cells_only(TerminalRenderer{});
      fresh.caps.colours = r.caps.colours;
      fresh.term_cols = TERM_COLS;
      fresh.term_rows = TERM_ROWS;
      fresh.origin_x = r.origin_x;
      fresh.origin_y = r.origin_y;
      TerminalModel full(TERM_COLS, TERM_ROWS);
      frame(fresh, full, p);
      int wrong = 0;
      for (int y = 0; y < TERM_ROWS; ++y) {
        for (int x = 0; x < TERM_COLS; ++x) {
          if (termmodel::look_of(m.at(x, y)) != termmodel::look_of(full.at(x, y)) && ++wrong <= 5) {
            ADD_FAILURE() << "cell " << x << "," << y << " of the terminal";
          }
        }
      }
      EXPECT_EQ(wrong, 0);
      expect_shows(v, r, p, r.origin_x, r.origin_y);
      EXPECT_EQ(m.cursor_visible, full.cursor_visible);
      if (full.cursor_visible) {
        EXPECT_EQ(m.cursor_x, full.cursor_x);
        EXPECT_EQ(m.cursor_y, full.cursor_y);
        EXPECT_EQ(v.cursor_x(), full.cursor_x);
        EXPECT_EQ(v.cursor_y(), full.cursor_y);
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(TerminalRender, FrameIsOneSynchronizedUpdate) {
  TerminalRenderer r;
  r.caps.sync_update = true;
  DisplayPicture p = blank_picture();
  std::string out;
  terminal_render(r, p, out);
  put(p, 3, 3, 'x', 0x4F);
  out.clear();
  terminal_render(r, p, out);
  EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_TRUE(out.ends_with("\x1b[?2026l"));
  out.clear();
  terminal_render(r, p, out);
  EXPECT_EQ(out, "");  // no change: not even an empty update
}

TEST(TerminalRender, SmallTerminalShowsTheSizeNeededThenThePicture) {
  TerminalRenderer r;
  r.term_cols = 80;
  r.term_rows = 24;
  std::string out;
  terminal_render_size_message(r, 80, 25, out);
  TerminalModel m(80, 24);
  m.feed(out);
  expect_clean(m);
  EXPECT_FALSE(m.cursor_visible);
  EXPECT_EQ(m.row_text(0),
            "Panelite needs a terminal of at least 80 by 25 characters; this one is 80 by 24.");
  EXPECT_EQ(m.row_text(1).substr(0, 24), "Please make it larger.  ");
  // A narrow terminal gets the message word-wrapped to its width.
  TerminalRenderer narrow;
  narrow.term_cols = 20;
  narrow.term_rows = 10;
  out.clear();
  terminal_render_size_message(narrow, 80, 25, out);
  TerminalModel n(20, 10);
  n.feed(out);
  expect_clean(n);
  EXPECT_EQ(n.row_text(0), "Panelite needs a    ");
  // Large enough again: the next frame repaints every cell.
  r.term_rows = 25;
  DisplayPicture p = blank_picture();
  put(p, 0, 0, 'Z', 0x1E);
  out.clear();
  terminal_render(r, p, out);
  TerminalModel big(80, 25);
  big.feed(out);
  expect_clean(big);
  expect_shows(big, p);
}

}  // namespace
}  // namespace panelite
