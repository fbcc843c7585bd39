// Colours and capabilities: the PC's attribute byte as the terminal shows it, and what the
// backend believes of the terminal it runs in.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace panelite {
namespace {

TEST(TerminalColour, AnsiColoursFollowThePcOrder) {
  // PC: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey.
  // ANSI: 0 black, 1 red, 2 green, 3 yellow (brown), 4 blue, 5 magenta, 6 cyan, 7 white.
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(terminal_ansi_of(pc), ansi[pc & 7]);
  }
}

// One cell of attribute 1Eh (yellow on blue) or 8Fh after a frame of light grey on black: the
// colour sequence each kind of terminal gets.
TEST(TerminalColour, EachTerminalGetsItsColourSequence) {
  struct Row {
    int line;
    TerminalColours colours;
    std::uint8_t attr;
    std::string sgr;
  };
  const Row rows[] = {
      {__LINE__, TerminalColours::TRUECOLOUR, 0x1E, "\x1b[38;2;255;255;85;48;2;0;0;170m"},
      {__LINE__, TerminalColours::PALETTE256, 0x1E, "\x1b[38;5;227;48;5;19m"},
      {__LINE__, TerminalColours::ANSI16, 0x1E, "\x1b[93;44m"},
      {__LINE__, TerminalColours::ANSI16, 0x64, "\x1b[31;43m"},   // red on brown
      {__LINE__, TerminalColours::ANSI16, 0x8F, "\x1b[97;5m"},    // blinking white
      {__LINE__, TerminalColours::PALETTE256, 0x78, "\x1b[38;5;240;48;5;248m"},  // greys from the ramp
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    r.caps.colours = row.colours;
    TerminalPicture p;
    p.cols = 80;
    p.rows = 25;
    p.cells.assign(80 * 25, 0x0720);
    std::string out;
    terminal_render(r, p, out);
    p.cells[0] = static_cast<std::uint16_t>('x' | row.attr << 8);
    out.clear();
    terminal_render(r, p, out);
    EXPECT_EQ(out, "\x1b[H" + row.sgr + "x");
  }
}

TEST(TerminalColour, MonochromeAdapterShowsGreysUnderlineAndBlink) {
  struct Row {
    int line;
    std::uint8_t attr;
    TerminalStyle style;
  };
  const Row rows[] = {
      {__LINE__, 0x07, {7, 0, false, false}},   // normal
      {__LINE__, 0x0F, {15, 0, false, false}},  // bright
      {__LINE__, 0x70, {0, 7, false, false}},   // inverse
      {__LINE__, 0x78, {8, 7, false, false}},   // inverse with intensity
      {__LINE__, 0x01, {7, 0, false, true}},    // underlined
      {__LINE__, 0x09, {15, 0, false, true}},   // bright underlined
      {__LINE__, 0x00, {0, 0, false, false}},   // not shown
      {__LINE__, 0x88, {0, 0, true, false}},
      {__LINE__, 0x87, {7, 0, true, false}},    // blinking
      {__LINE__, 0x1E, {15, 0, false, false}},  // colours the adapter does not have
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const TerminalStyle s = terminal_style(row.attr, true);
    EXPECT_EQ(s.fg, row.style.fg);
    EXPECT_EQ(s.bg, row.style.bg);
    EXPECT_EQ(s.blink, row.style.blink);
    EXPECT_EQ(s.underline, row.style.underline);
  }
  // A colour adapter: the attribute's own colours, bit 7 blinking.
  const TerminalStyle c = terminal_style(0xCE, false);
  EXPECT_EQ(c.fg, 14);
  EXPECT_EQ(c.bg, 4);
  EXPECT_TRUE(c.blink);
}

TEST(TerminalCaps, FromTheEnvironment) {
  struct Row {
    int line;
    const char* term;
    const char* colorterm;
    TerminalColours colours;
    bool shapes;
  };
  const Row rows[] = {
      {__LINE__, "xterm-256color", "truecolor", TerminalColours::TRUECOLOUR, true},
      {__LINE__, "xterm-256color", "24bit", TerminalColours::TRUECOLOUR, true},
      {__LINE__, "xterm-256color", nullptr, TerminalColours::PALETTE256, true},
      {__LINE__, "tmux-256color", "", TerminalColours::PALETTE256, true},
      {__LINE__, "xterm-direct", nullptr, TerminalColours::TRUECOLOUR, true},
      {__LINE__, "xterm", nullptr, TerminalColours::ANSI16, true},
      {__LINE__, "screen", nullptr, TerminalColours::ANSI16, true},
      {__LINE__, "linux", nullptr, TerminalColours::ANSI16, false},
      {__LINE__, nullptr, nullptr, TerminalColours::ANSI16, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const TerminalCaps caps = terminal_caps_from_env(row.term, row.colorterm);
    EXPECT_EQ(caps.colours, row.colours);
    EXPECT_EQ(caps.cursor_shapes, row.shapes);
    EXPECT_FALSE(caps.sync_update);
  }
}

TEST(TerminalCaps, RepliesToTheStartQuery) {
  struct Row {
    int line;
    std::string bytes;
    bool done;
    bool sync;
    std::string left;  // what goes on to the input decoder
  };
  const Row rows[] = {
      {__LINE__, "\x1b[?2026;2$y\x1b[?62;22c", true, true, ""},
      {__LINE__, "\x1b[?2026;1$y\x1b[?1;2c", true, true, ""},
      {__LINE__, "\x1b[?2026;0$y\x1b[?1;2c", true, false, ""},   // mode unknown
      {__LINE__, "\x1b[?2026;4$y\x1b[?1;2c", true, false, ""},   // always reset
      {__LINE__, "\x1b[?1;2c", true, false, ""},                 // no DECRQM: DA1 only
      {__LINE__, "ab\x1b[?2026;2$y", false, true, "ab"},         // typed keys stay
      {__LINE__, "\x1b[?2026;2", false, false, "\x1b[?2026;2"},  // the rest is on its way
      {__LINE__, "\x1b[A\x1b[?6c", true, false, "\x1b[A"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::string bytes = row.bytes;
    bool sync = false;
    EXPECT_EQ(terminal_scan_replies(bytes, &sync), row.done);
    EXPECT_EQ(sync, row.sync);
    EXPECT_EQ(bytes, row.left);
  }
}

}  // namespace
}  // namespace panelite
