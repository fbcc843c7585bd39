// Colours and capabilities: the PC's attribute byte as the terminal shows it, and what the
// backend believes of the terminal it runs in.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_render.h"

namespace panelite {
namespace {

TEST(TerminalColour, AnsiColoursFollowThePcOrder) {
  // PC: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey.
  // ANSI: 0 black, 1 red, 2 green, 3 yellow (brown), 4 blue, 5 magenta, 6 cyan, 7 white.
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(display_ansi_of(pc), ansi[pc & 7]);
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
      {__LINE__, TerminalColours::ANSI16, 0x64, "\x1b[31;43m"},  // red on brown
      {__LINE__, TerminalColours::ANSI16, 0x8F, "\x1b[97;5m"},   // blinking white
      {__LINE__, TerminalColours::PALETTE256, 0x78,
       "\x1b[38;5;240;48;5;248m"},  // greys from the ramp
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalRenderer r;
    r.caps.colours = row.colours;
    DisplayPicture p;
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
    DisplayStyle style;
  };
  const Row rows[] = {
      {__LINE__, 0x07, {7, 0, false, false}},   // normal
      {__LINE__, 0x0F, {15, 0, false, false}},  // bright
      {__LINE__, 0x70, {0, 7, false, false}},   // inverse
      {__LINE__, 0x78, {8, 7, false, false}},   // inverse with intensity
      {__LINE__, 0x01, {7, 0, false, true}},    // underlined
      {__LINE__, 0x09, {15, 0, false, true}},   // bright underlined
      {__LINE__, 0x00, {0, 0, false, false}},   // not shown
      {__LINE__, 0x88, {0, 0, true, false}},   {__LINE__, 0x87, {7, 0, true, false}},  // blinking
      {__LINE__, 0x1E, {15, 0, false, false}},  // colours the adapter does not have
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const DisplayStyle s = display_style(row.attr, true);
    EXPECT_EQ(s.fg, row.style.fg);
    EXPECT_EQ(s.bg, row.style.bg);
    EXPECT_EQ(s.blink, row.style.blink);
    EXPECT_EQ(s.underline, row.style.underline);
  }
  // A colour adapter: the attribute's own colours, bit 7 blinking.
  const DisplayStyle c = display_style(0xCE, false);
  EXPECT_EQ(c.fg, 14);
  EXPECT_EQ(c.bg, 4);
  EXPECT_TRUE(c.blink);
}

// What terminfo, COLORTERM and the locale say, for the terminals a user has. Columns: colours,
// cursor shapes, alternate screen, mouse, REP, ECH, IL/DL, scroll region, UTF-8.
TEST(TerminalCaps, FromTerminfoAndTheEnvironment) {
  using C = TerminalColours;
  struct Row {
    int line;
    const char* term;
    const char* colorterm;
    const char* codeset;
    C colours;
    bool shapes, alt, mouse, rep, ech, idl, region, utf8, acs;
  };
  const Row rows[] = {
      {__LINE__, "xterm-256color", "truecolor", "UTF-8", C::TRUECOLOUR, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {__LINE__, "xterm-256color", "24bit", "UTF-8", C::TRUECOLOUR, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {__LINE__, "xterm-256color", nullptr, "utf8", C::PALETTE256, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {__LINE__, "tmux-256color", "", "UTF-8", C::PALETTE256, 1, 1, 1, 0, 0, 1, 1, 1, 1},
      {__LINE__, "screen-256color", nullptr, "UTF-8", C::PALETTE256, 0, 1, 1, 0, 0, 1, 1, 1, 1},
      {__LINE__, "xterm", nullptr, "ANSI_X3.4-1968", C::ANSI16, 1, 1, 1, 1, 1, 1, 1, 0, 1},
      {__LINE__, "screen", nullptr, "UTF-8", C::ANSI16, 0, 1, 1, 0, 0, 1, 1, 1, 1},
      // The console: 8 colours (bright foregrounds by 90-97), no shapes, no alternate screen,
      // its mouse through its own daemon.
      {__LINE__, "linux", nullptr, "UTF-8", C::ANSI16, 0, 0, 0, 0, 1, 1, 1, 1, 1},
      // A VT100: no colours, no cursor hiding, no IL/DL; line drawing by SO / SI.
      {__LINE__, "vt100", "truecolor", nullptr, C::NONE, 0, 0, 0, 0, 0, 0, 1, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalCaps caps;
    std::string error;
    ASSERT_TRUE(terminal_caps_for(row.term, row.colorterm, row.codeset, &caps, &error)) << error;
    EXPECT_EQ(caps.colours, row.colours);
    EXPECT_EQ(caps.cursor_shapes, row.shapes);
    EXPECT_EQ(caps.alt_screen, row.alt);
    EXPECT_EQ(caps.mouse_sgr, row.mouse);
    EXPECT_EQ(caps.bracketed_paste, row.mouse);
    EXPECT_EQ(caps.rep, row.rep);
    EXPECT_EQ(caps.ech, row.ech);
    EXPECT_EQ(caps.insert_delete_line, row.idl);
    const std::string_view t = row.term;
    EXPECT_EQ(caps.bce, t == "xterm-256color" || t == "xterm" || t == "linux")
        << "erasing in the current colours, as terminfo's bce says";
    EXPECT_EQ(caps.scroll_region, row.region);
    EXPECT_EQ(caps.utf8, row.utf8);
    EXPECT_EQ(!caps.acs_chars.empty() && !caps.acs_start.empty(), row.acs);
    EXPECT_FALSE(caps.sync_update);
    EXPECT_EQ(caps.keyboard, TerminalKeyboard::LEGACY);
    EXPECT_EQ(caps.acs_start.find('$'), std::string::npos) << "padding removed";
  }
}

// Cursor shapes only where the entry has Ss, and at the end the entry's Se, which puts back the
// shape the terminal shows on its own (xterm's steady block is CSI 2 SP q; CSI 0 SP q would
// leave its cursor blinking). These entries' extended names are read as terminfo has them.
TEST(TerminalCaps, CursorShapesWhereTerminfoHasThem) {
  struct Row {
    int line;
    const char* term;
    bool shapes;
    const char* end;
  } const rows[] = {
      {__LINE__, "xterm", true, "\x1b[2 q"},
      {__LINE__, "xterm-256color", true, "\x1b[2 q"},
      {__LINE__, "st-256color", true, "\x1b[2 q"},
      {__LINE__, "tmux-256color", true, "\x1b[2 q"},
      {__LINE__, "screen.xterm-256color", true, "\x1b[2 q"},  // GNU screen in xterm-256color
      {__LINE__, "alacritty", true, "\x1b[0 q"},
      {__LINE__, "vte-256color", true, "\x1b[1 q"},
      {__LINE__, "rxvt-unicode-256color", false, ""},
      {__LINE__, "mlterm", false, ""},
      {__LINE__, "xterm-kitty", false, ""},
      {__LINE__, "screen-256color", false, ""},
      {__LINE__, "linux", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.term);
    TerminalCaps caps;
    ASSERT_TRUE(terminal_caps_for(row.term, nullptr, "UTF-8", &caps, nullptr));
    EXPECT_EQ(caps.cursor_shapes, row.shapes);
    EXPECT_EQ(caps.cursor_shape_end, row.end);
  }
}

// In GNU screen the mouse is not reported, so that an Esc typed alone is not held back; a tmux
// started from inside screen (TERM tmux-*) keeps it.
TEST(TerminalCaps, NoMouseInsideGnuScreen) {
  setenv("STY", "1234.pts-0.host", 1);
  TerminalCaps in_screen, in_tmux;
  ASSERT_TRUE(terminal_caps_for("screen-256color", nullptr, "UTF-8", &in_screen, nullptr));
  ASSERT_TRUE(terminal_caps_for("tmux-256color", nullptr, "UTF-8", &in_tmux, nullptr));
  unsetenv("STY");
  EXPECT_FALSE(in_screen.mouse_sgr);
  EXPECT_TRUE(in_screen.bracketed_paste);
  EXPECT_TRUE(in_tmux.mouse_sgr);
}

TEST(TerminalCaps, TheVt100sLineDrawingAndTheXtermsKeypad) {
  TerminalCaps caps;
  ASSERT_TRUE(terminal_caps_for("vt100", nullptr, "ANSI_X3.4-1968", &caps, nullptr));
  EXPECT_EQ(caps.acs_start, "\x0e");
  EXPECT_EQ(caps.acs_end, "\x0f");
  EXPECT_EQ(caps.acs_enable, "\x1b(B\x1b)0");
  EXPECT_NE(caps.acs_chars.find("qq"), std::string::npos);
  ASSERT_TRUE(terminal_caps_for("xterm-256color", nullptr, "UTF-8", &caps, nullptr));
  EXPECT_EQ(caps.keypad_on, "\x1b[?1h\x1b=");
  EXPECT_EQ(caps.keypad_off, "\x1b[?1l\x1b>");
  // The defaults are this terminal's, so a renderer made with them behaves as on it.
  const TerminalCaps defaults;
  EXPECT_EQ(defaults.alt_screen, caps.alt_screen);
  EXPECT_EQ(defaults.rep, caps.rep);
  EXPECT_EQ(defaults.ech, caps.ech);
  EXPECT_EQ(defaults.scroll_su_sd, caps.scroll_su_sd);
  EXPECT_EQ(defaults.insert_delete_line, caps.insert_delete_line);
  EXPECT_EQ(defaults.keypad_on, caps.keypad_on);
}

// Terminals the program cannot run on are refused with a message that names the problem.
TEST(TerminalCaps, RefusesWhatCannotShowAScreen) {
  struct Row {
    int line;
    const char* term;
    const char* says;
  } const rows[] = {
      {__LINE__, nullptr, "TERM is not set"},
      {__LINE__, "", "TERM is not set"},
      {__LINE__, "no-such-terminal-xyz", "does not know the terminal TERM=no-such-terminal-xyz"},
      {__LINE__, "dumb", "TERM=dumb cannot"},
      // A printer (ncurses-term's entry): hardcopy, which setupterm itself refuses.
      {__LINE__, "lpr", "TERM=lpr cannot"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalCaps caps;
    caps.rep = false;
    std::string error;
    EXPECT_FALSE(terminal_caps_for(row.term, nullptr, "UTF-8", &caps, &error));
    EXPECT_NE(error.find(row.says), std::string::npos) << error;
    EXPECT_TRUE(caps.rep) << "left at the defaults";
  }
}

TEST(TerminalCaps, RepliesToTheStartQuery) {
  using K = TerminalKeyboard;
  struct Row {
    int line;
    std::string bytes;
    bool done;
    bool sync;
    K keyboard;
    std::string left;   // what goes on to the input decoder
    bool meta = false;  // "meta sends escape" to be switched on
  };
  const Row rows[] = {
      {__LINE__, "\x1b[?2026;2$y\x1b[?62;22c", true, true, K::LEGACY, ""},
      {__LINE__, "\x1b[?2026;1$y\x1b[?1;2c", true, true, K::LEGACY, ""},
      {__LINE__, "\x1b[?2026;0$y\x1b[?1;2c", true, false, K::LEGACY, ""},   // mode unknown
      {__LINE__, "\x1b[?2026;4$y\x1b[?1;2c", true, false, K::LEGACY, ""},   // always reset
      {__LINE__, "\x1b[?1;2c", true, false, K::LEGACY, ""},                 // DA1 only
      {__LINE__, "ab\x1b[?2026;2$y", false, true, K::LEGACY, "ab"},         // typed keys stay
      {__LINE__, "\x1b[?2026;2", false, false, K::LEGACY, "\x1b[?2026;2"},  // the rest to come
      {__LINE__, "\x1b[A\x1b[?6c", true, false, K::LEGACY, "\x1b[A"},
      // The keyboard protocols: the kitty one wins over modifyOtherKeys when both answer.
      {__LINE__, "\x1b[?2026;2$y\x1b[?0u\x1b[?62c", true, true, K::KITTY, ""},
      {__LINE__, "\x1b[>4;0m\x1b[?62c", true, false, K::MODIFY_OTHER_KEYS, ""},
      {__LINE__, "\x1b[?0u\x1b[>4;2m\x1b[?62c", true, false, K::KITTY, ""},
      {__LINE__, "x\x1b[>4", false, false, K::LEGACY, "x\x1b[>4"},
      // "Meta sends escape": switched on where the terminal has it off; where it is on already
      // (the user's setting) or unknown it is left alone. xterm's and mlterm's replies first.
      {__LINE__, "\x1b[?2026;2$y\x1b[?1036;2$y\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true, true,
       K::LEGACY, "", true},
      {__LINE__, "\x1b[?1036;2$y\x1b[?63;1;2;3;4;6;7;15;18;22;29c", true, false, K::LEGACY, "",
       true},
      {__LINE__, "\x1b[?1036;1$y\x1b[?1;2c", true, false, K::LEGACY, ""},
      {__LINE__, "\x1b[?2026;0$y\x1b[?1036;0$y\x1b[?1;2c", true, false, K::LEGACY, ""},
      {__LINE__, "\x1b[?1036;4$y\x1b[?1;2c", true, false, K::LEGACY, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::string bytes = row.bytes;
    TerminalCaps caps;
    EXPECT_EQ(terminal_scan_replies(bytes, &caps), row.done);
    EXPECT_EQ(caps.sync_update, row.sync);
    EXPECT_EQ(caps.keyboard, row.keyboard);
    EXPECT_EQ(caps.meta_sends_escape, row.meta);
    EXPECT_EQ(bytes, row.left);
  }
}

// The scan stops at the DA1 reply, where the replies end: what follows it is typed input (or
// an answer to a later query) left unscanned, and `end` says where it begins; without a DA1,
// `end` is where a reply cut short by the read begins, all before it typed input.
TEST(TerminalCaps, RepliesEndAtTheirDa1AndACutReplyIsHeld) {
  struct Row {
    int line;
    std::string bytes;
    bool answered;
    std::string left;
    std::size_t end;
  };
  const Row rows[] = {
      {__LINE__, "\x1b[?2026;2$y\x1b[?62;c\x1b[?0u", true, "\x1b[?0u", 0},
      {__LINE__, "a\x1b[?62;cb\x1b[?62;c", true, "ab\x1b[?62;c", 1},
      {__LINE__, "ab", false, "ab", 2},
      {__LINE__, "a\x1b", false, "a\x1b", 1},
      {__LINE__, "a\x1b[", false, "a\x1b[", 1},
      {__LINE__, "\x1b[Aq\x1b[?62;", false, "\x1b[Aq\x1b[?62;", 4},
      {__LINE__, "x\x1bP>|kit", false, "x\x1bP>|kit", 1},
      {__LINE__, "x\x1bP", false, "x\x1bP", 1},
      {__LINE__, "x\x1bP>", false, "x\x1bP>", 1},
      // ESC P before what no reply of ours begins with is Alt-P and typing, not a reply.
      {__LINE__, "x\x1bPa", false, "x\x1bPa", 4},
      {__LINE__, "\x1b[?2026;2$", false, "\x1b[?2026;2$", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::string bytes = row.bytes;
    TerminalCaps caps;
    const TerminalReplyScan scan = terminal_take_replies(bytes, &caps);
    EXPECT_EQ(scan.answered, row.answered);
    EXPECT_EQ(bytes, row.left);
    EXPECT_EQ(scan.end, row.end);
  }
}

// Before any reply, REP only where the environment names a terminal that repeats any glyph;
// the rest of the picture is terminfo's.
TEST(TerminalCaps, BeforeTheRepliesRepOnlyForATerminalTheEnvironmentNames) {
  struct Row {
    int line;
    bool rep, rep_any;
    bool first_rep;
  };
  const Row rows[] = {
      {__LINE__, true, true, true},
      {__LINE__, true, false, false},
      {__LINE__, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalCaps caps;
    caps.rep = row.rep;
    caps.rep_any = row.rep_any;
    caps.colours = TerminalColours::PALETTE256;
    const TerminalCaps first = terminal_caps_unanswered(caps);
    EXPECT_EQ(first.rep, row.first_rep);
    EXPECT_EQ(first.rep_any, row.rep_any);
    EXPECT_EQ(first.colours, TerminalColours::PALETTE256);
  }
}

// Which terminal answers tells what REP may repeat and how many colours it shows: tmux
// repeats ASCII alone, GNU screen and rxvt-unicode ignore REP, xterm and kitty repeat any glyph
// and show 256 colours or more whatever TERM says (the replies as each terminal sends them).
TEST(TerminalCaps, TheTerminalThatAnswersTellsWhatRepeatsAndHowManyColours) {
  using C = TerminalColours;
  struct Row {
    int line;
    const char* term;
    std::string replies;
    bool rep, rep_any;
    C colours;
    std::string left;
  };
  const Row rows[] = {
      // TERM alone: xterm-256color is announced by many terminals and multiplexers.
      {__LINE__, "xterm-256color", "\x1b[?1;2c", true, false, C::PALETTE256, ""},
      {__LINE__, "xterm",
       "\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true, true,
       C::PALETTE256, ""},
      {__LINE__, "xterm-256color", "\x1bP>|tmux 3.3a\x1b\\\x1b[>84;0;0c\x1b[?1;2c", true, false,
       C::PALETTE256, ""},
      {__LINE__, "xterm-256color", "\x1b[>85;95;0c\x1b[?1;2c", false, false, C::PALETTE256, ""},
      {__LINE__, "xterm-256color", "\x1b[>83;40900;0c\x1b[?1;2c", false, false, C::PALETTE256, ""},
      {__LINE__, "xterm-kitty",
       "\x1bP1+r636f6c6f7273=323536\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", true, true,
       C::TRUECOLOUR, ""},  // its entry has 24-bit colour
      // A count of colours raises what TERM said, never lowers it.
      {__LINE__, "xterm", "\x1bP1+r636f6c6f7273=3136373737323136\x1b\\\x1b[?6c", true, false,
       C::TRUECOLOUR, ""},
      {__LINE__, "xterm-256color", "\x1bP1+r636f6c6f7273=38\x1b\\\x1b[?6c", true, false,
       C::PALETTE256, ""},
      {__LINE__, "xterm", "\x1bP0+r636f6c6f7273\x1b\\\x1b[?6c", true, false, C::ANSI16, ""},
      // Not ours, or cut short: left for the decoder, or for the next read.
      {__LINE__, "xterm", "\x1bP>|XTerm(3", true, false, C::ANSI16, "\x1bP>|XTerm(3"},
      {__LINE__, "xterm", "a\x1bPzz\x1b\\\x1b[?6c", true, false, C::ANSI16, "a\x1bPzz\x1b\\"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalCaps caps;
    ASSERT_TRUE(terminal_caps_for(row.term, nullptr, "UTF-8", &caps, nullptr));
    std::string bytes = row.replies;
    terminal_scan_replies(bytes, &caps);
    EXPECT_EQ(caps.rep, row.rep);
    EXPECT_EQ(caps.rep_any, row.rep_any);
    EXPECT_EQ(caps.colours, row.colours);
    EXPECT_EQ(bytes, row.left);
  }
}

// The environment: a terminal's own TERM entry is trusted to repeat any glyph only with no
// multiplexer in between; inside GNU screen REP is not used at all.
TEST(TerminalCaps, MultiplexersInTheEnvironmentWithdrawRepeats) {
  struct Row {
    int line;
    const char* term;
    const char* tmux;
    const char* sty;
    const char* kitty_window;
    bool rep, rep_any;
  };
  const Row rows[] = {
      {__LINE__, "xterm-kitty", nullptr, nullptr, nullptr, true, true},
      {__LINE__, "alacritty", nullptr, nullptr, nullptr, true, true},
      {__LINE__, "xterm-kitty", "/tmp/tmux-0/default,1,0", nullptr, nullptr, true, false},
      {__LINE__, "xterm-256color", nullptr, nullptr, "1", true, true},
      {__LINE__, "xterm-256color", nullptr, "1234.pts-0.host", nullptr, false, false},
      {__LINE__, "xterm-256color", nullptr, nullptr, nullptr, true, false},
  };
  const auto set = [](const char* name, const char* value) {
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  const char* saved[3];
  std::string keep[3];
  const char* names[3] = {"TMUX", "STY", "KITTY_WINDOW_ID"};
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    saved[i] = v != nullptr ? (keep[i] = v).c_str() : nullptr;
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    set("TMUX", row.tmux);
    set("STY", row.sty);
    set("KITTY_WINDOW_ID", row.kitty_window);
    TerminalCaps caps;
    ASSERT_TRUE(terminal_caps_for(row.term, nullptr, "UTF-8", &caps, nullptr));
    EXPECT_EQ(caps.rep, row.rep);
    EXPECT_EQ(caps.rep_any, row.rep_any);
  }
  for (int i = 0; i < 3; ++i) set(names[i], saved[i]);
}

}  // namespace
}  // namespace panelite
