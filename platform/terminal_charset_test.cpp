// Glyphs for each locale: UTF-8 as the code page's glyphs; elsewhere single printable bytes,
// lines and boxes from the terminal's line-drawing set, and the picture readable on a real
// terminal emulator reading 8-bit text.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_render.h"
#include "tests/vterm_screen.h"

namespace panelite {
namespace {

TerminalCaps caps_of(const char* term, const char* codeset) {
  TerminalCaps caps;
  std::string error;
  EXPECT_TRUE(terminal_caps_for(term, nullptr, codeset, &caps, &error)) << error;
  return caps;
}

std::string bytes_of(const TerminalGlyph& g) { return std::string(g.bytes, g.size); }

TEST(TerminalGlyphs, Utf8IsTheCodePagesGlyphs) {
  const TerminalGlyphs t = terminal_glyphs_for(caps_of("xterm-256color", "UTF-8"));
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(bytes_of(t.glyph[c]), display_glyph(static_cast<std::uint8_t>(c))) << c;
    EXPECT_FALSE(t.glyph[c].acs);
  }
}

// In ASCII (LANG=C) every code is one printable byte; the line-drawing set draws lines and
// boxes where the terminal has one, and an approximation stands in where it has none.
TEST(TerminalGlyphs, AsciiLocale) {
  struct Row {
    int line;
    const char* term;
    std::uint8_t code;
    char byte;
    bool acs;
  } const rows[] = {
      {__LINE__, "xterm-256color", 'A', 'A', false},
      {__LINE__, "xterm-256color", 'q', 'q', false},   // a letter stays a letter
      {__LINE__, "xterm-256color", 0xC4, 'q', true},   // ─
      {__LINE__, "xterm-256color", 0xCD, 'q', true},   // ═ as a single line
      {__LINE__, "xterm-256color", 0xC9, 'l', true},   // ╔
      {__LINE__, "xterm-256color", 0xB9, 'u', true},   // ╣
      {__LINE__, "xterm-256color", 0xD8, 'n', true},   // ╪
      {__LINE__, "xterm-256color", 0xB1, 'a', true},   // ▒ as the checkerboard
      {__LINE__, "xterm-256color", 0xDB, 'a', true},   // █: xterm's set has no solid block
      {__LINE__, "screen-256color", 0xDB, '0', true},  // screen's has
      {__LINE__, "xterm-256color", 0xF8, 'f', true},   // °
      {__LINE__, "xterm-256color", 0x82, 'e', false},  // é without its accent
      {__LINE__, "xterm-256color", 0xE0, 'a', false},  // α
      {__LINE__, "xterm-256color", 0x0A, '#', false},  // ◙
      {__LINE__, "xterm-256color", 0x00, ' ', false},
      {__LINE__, "xterm-256color", 0xFF, ' ', false},
      {__LINE__, "vt100", 0xBA, 'x', true},  // ║
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const TerminalGlyphs t = terminal_glyphs_for(caps_of(row.term, "ANSI_X3.4-1968"));
    EXPECT_EQ(bytes_of(t.glyph[row.code]), std::string(1, row.byte));
    EXPECT_EQ(t.glyph[row.code].acs, row.acs);
  }
  for (const char* term : {"xterm-256color", "vt100", "linux", "screen"}) {
    const TerminalGlyphs t = terminal_glyphs_for(caps_of(term, "ANSI_X3.4-1968"));
    for (int c = 0; c < 256; ++c) {
      ASSERT_EQ(t.glyph[c].size, 1) << term << " " << c;
      const auto b = static_cast<unsigned char>(t.glyph[c].bytes[0]);
      EXPECT_TRUE(b >= 0x20 && b <= 0x7E) << term << " code " << c << " sends " << int{b};
    }
  }
  // No line-drawing set at all: lines and corners in ASCII.
  TerminalCaps bare = caps_of("xterm-256color", "ANSI_X3.4-1968");
  bare.acs_chars.clear();
  const TerminalGlyphs t = terminal_glyphs_for(bare);
  EXPECT_EQ(std::string(1, t.glyph[0xC4].bytes[0]) + t.glyph[0xCD].bytes[0] +
                t.glyph[0xB3].bytes[0] + t.glyph[0xC9].bytes[0],
            "-=|+");
  EXPECT_FALSE(t.glyph[0xC9].acs);
}

// An 8-bit locale: the letters it has as its own bytes (never C1 controls), the rest as above.
TEST(TerminalGlyphs, Latin1Locale) {
  const TerminalGlyphs t = terminal_glyphs_for(caps_of("xterm-256color", "ISO-8859-1"));
  EXPECT_EQ(bytes_of(t.glyph[0x82]), "\xE9");  // é
  EXPECT_EQ(bytes_of(t.glyph[0x15]), "\xA7");  // §
  EXPECT_EQ(bytes_of(t.glyph[0x9E]), "P");     // ₧ is not in Latin-1
  EXPECT_TRUE(t.glyph[0xC9].acs);              // boxes still from the line-drawing set
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(t.glyph[c].bytes[0]);
    EXPECT_FALSE(b < 0x20 || (b >= 0x7F && b < 0xA0)) << c;
  }
}

// The renderer's frames in an ASCII locale, read by an 8-bit terminal: every box joined, the
// letters legible, the colours kept, for a terminal that shifts with ESC ( 0 (xterm) and one
// that shifts with SO / SI (vt100, with its set designated as the start does).
TEST(TerminalGlyphs, FramesReadOnAnEightBitTerminal) {
  // A double box around "Caf\x82", a single line, shades and a block.
  const std::string rows[] = {"\xC9\xCD\xCD\xCD\xCD\xBB xq",
                              "\xBA"
                              "Caf\x82\xBA \xB0\xB1",
                              "\xC8\xCD\xCD\xCD\xCD\xBC \xDB\xC4"};
  const char32_t expected[3][9] = {{U'┌', U'─', U'─', U'─', U'─', U'┐', U' ', U'x', U'q'},
                                   {U'│', U'C', U'a', U'f', U'e', U'│', U' ', U'▒', U'▒'},
                                   {U'└', U'─', U'─', U'─', U'─', U'┘', U' ', U'▒', U'─'}};
  for (const char* term : {"xterm-256color", "vt100"}) {
    SCOPED_TRACE(term);
    TerminalRenderer r;
    r.caps = caps_of(term, "ANSI_X3.4-1968");
    r.glyphs = terminal_glyphs_for(r.caps);
    r.term_cols = 9;
    r.term_rows = 3;
    DisplayPicture pic;
    pic.cols = 9;
    pic.rows = 3;
    for (const std::string& row : rows) {
      for (char ch : row)
        pic.cells.push_back(static_cast<std::uint16_t>(0x1E00 | static_cast<std::uint8_t>(ch)));
    }
    std::string out = r.caps.acs_enable;
    terminal_render(r, pic, out);
    // A second frame that changes a cell inside and one on the line: the shift state holds.
    pic.cells[9 + 2] = 0x1E00 | 0xCD;
    pic.cells[8] = 0x1E00 | 'Q';
    terminal_render(r, pic, out);
    testsupport::VtermScreen screen(9, 3, false);
    screen.feed(out);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 9; ++x) {
        char32_t want = expected[y][x];
        if (y == 1 && x == 2) want = U'─';
        if (y == 0 && x == 8) want = U'Q';
        EXPECT_EQ(screen.cell(x, y).ch, want) << "cell " << x << "," << y;
        if (r.caps.colours != TerminalColours::NONE) {
          EXPECT_EQ(testsupport::VtermScreen::pc_colour(screen.cell(x, y).fg), 14);
          EXPECT_EQ(testsupport::VtermScreen::pc_colour(screen.cell(x, y).bg), 1);
        }
      }
    }
    for (unsigned char c : out) {
      EXPECT_FALSE(c >= 0x80) << "an 8-bit byte in an ASCII locale";
    }
  }
}

}  // namespace
}  // namespace panelite
