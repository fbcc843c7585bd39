// The terminal model itself: every sequence the renderer and the benchmark's peers send, read
// as xterm shows it; everything else, and what terminals disagree on, reported.
#include <gtest/gtest.h>

#include "termmodel/termmodel.h"

namespace termmodel {
namespace {

using namespace std::literals;

// What one cell shows after the bytes: its glyph, background (as a number) and effects.
TEST(TerminalModel, ReadsTheSequencesTheRendererAndThePeersSend) {
  struct Row {
    int line;
    std::string_view bytes;
    int x, y;
    char32_t ch;
    std::int32_t bg = COLOUR_DEFAULT;
    std::uint8_t flags = 0;
  };
  const Row rows[] = {
      // Moves: CUP, HPA / CHA, VPA, CUU / CUD / CUF / CUB, CR, LF, BS, HT, RI.
      {__LINE__, "\x1b[3;5HA", 4, 2, U'A'},
      {__LINE__, "\x1b[3dA\x1b[10GB\x1b[12`C", 11, 2, U'C'},
      {__LINE__, "\x1b[5;5H\x1b[2A\x1b[3C\x1b[D\x1b[BA", 6, 3, U'A'},
      {__LINE__, "ab\rc\nd\b\be", 0, 1, U'e'},
      {__LINE__, "\tA", 8, 0, U'A'},
      {__LINE__, "\x1b[3;1H\x1bMA", 0, 1, U'A'},
      // Autowrap: a glyph in the last column waits; the next one goes to the next row, unless
      // autowrap is off, or a move comes first.
      {__LINE__, "\x1b[1;80Hab", 0, 1, U'b'},
      {__LINE__, "\x1b[?7l\x1b[1;80Hab\x1b[?7h", 79, 0, U'b'},
      {__LINE__, "\x1b[1;80Ha\x1b[1;80Hb", 79, 0, U'b'},
      {__LINE__, "\x1b[1;80Ha\rb", 0, 0, U'b'},
      // SGR: 16, 256 and direct colours, the effects, resets.
      {__LINE__, "\x1b[44mA", 0, 0, U'A', 4},
      {__LINE__, "\x1b[104mA", 0, 0, U'A', 12},
      {__LINE__, "\x1b[48;5;19mA", 0, 0, U'A', 19},
      {__LINE__, "\x1b[48;2;0;0;170mA", 0, 0, U'A', COLOUR_RGB | 0xAA},
      {__LINE__, "\x1b[1;2;3;4;5;7;8mA", 0, 0, U'A', COLOUR_DEFAULT, 0x7F},
      {__LINE__, "\x1b[1;4;5;7m\x1b[22;24;25;27mA", 0, 0, U'A'},
      {__LINE__, "\x1b[44;1m\x1b[mA", 0, 0, U'A'},
      {__LINE__, "\x1b[44;1m\x1b[;4mA", 0, 0, U'A', COLOUR_DEFAULT, CELL_UNDERLINE},
      {__LINE__, "\x1b[44m\x1b[49mA", 0, 0, U'A'},
      // Erasing: ED, EL, ECH in the pen's colours and without its effects.
      {__LINE__, "\x1b[48;5;19m\x1b[1;1HAB\x1b[1;1H\x1b[5X", 1, 0, U' ', 19},
      {__LINE__, "\x1b[7;44mAB\x1b[1G\x1b[X", 0, 0, U' ', 4},
      {__LINE__, "ABC\x1b[2G\x1b[K", 2, 0, U' '},
      {__LINE__, "ABC\x1b[2G\x1b[1K", 0, 0, U' '},
      {__LINE__, "ABC\x1b[2G\x1b[1K", 2, 0, U'C'},
      {__LINE__, "ABC\x1b[2G\x1b[2K", 2, 0, U' '},
      {__LINE__, "A\x1b[2;1HB\x1b[41m\x1b[J", 1, 1, U' ', 1},
      {__LINE__, "A\x1b[2;1HB\x1b[41m\x1b[J", 0, 1, U'B'},
      {__LINE__, "A\x1b[2;1HB\x1b[1J", 0, 0, U' '},
      {__LINE__, "A\x1b[2;1HB\x1b[2J", 0, 0, U' '},
      // Repeating, also into the pending wrap.
      {__LINE__, "x\x1b[4b", 4, 0, U'x'},
      {__LINE__, "\x1b[1;78Hx\x1b[3by", 1, 1, U'y'},
      // Scrolling: a region by LF at its bottom and RI at its top, SU, SD, IL, DL.
      {__LINE__, "\x1b[3;1HZ\x1b[2;25r\x1b[25;1H\n", 0, 1, U'Z'},
      {__LINE__, "\x1b[3;1HZ\x1b[3;25r\x1b[3;1H\x1bM\x1b[r", 0, 3, U'Z'},
      {__LINE__, "\x1b[4;1HZ\x1b[2;10r\x1b[2S\x1b[r", 0, 1, U'Z'},
      {__LINE__, "\x1b[1;1HZ\x1b[2;1HY\x1b[2;10r\x1b[2S\x1b[r", 0, 0, U'Z'},
      {__LINE__, "\x1b[3;1HZ\x1b[2;10r\x1b[T\x1b[r", 0, 3, U'Z'},
      {__LINE__, "\x1b[3;1HZ\x1b[44m\x1b[2;10r\x1b[T\x1b[r", 0, 1, U' ', 4},
      {__LINE__, "\x1b[3;1HZ\x1b[2;1H\x1b[2L", 0, 4, U'Z'},
      {__LINE__, "\x1b[3;1HZ\x1b[2;1H\x1b[M", 0, 1, U'Z'},
      {__LINE__, "\x1b[25;1HZ\x1b[1;25r\x1b[25;1H\n", 0, 23, U'Z'},
      // Inserting and deleting characters, insert mode.
      {__LINE__, "\x1b[1;5Habc\x1b[1;5H\x1b[2P", 4, 0, U'c'},
      {__LINE__, "abc\x1b[1G\x1b[2@", 2, 0, U'a'},
      {__LINE__, "abc\x1b[1G\x1b[4hX\x1b[4l", 1, 0, U'a'},
      // The line-drawing set: through G0 (ESC ( 0), and through G1 with SO / SI.
      {__LINE__, "\x1b[2;3H\x1b(0lqk\x1b(B", 3, 1, U'\u2500'},
      {__LINE__, "\x1b(0q\x1b(Bq", 1, 0, U'q'},
      {__LINE__, "\x1b(B\x1b)0\x0eqx\x0fq", 1, 0, U'\u2502'},
      {__LINE__, "\x1b(B\x1b)0\x0eqx\x0fq", 2, 0, U'q'},
      {__LINE__, "\xe2\x94\x8c\xe2\x94\x80", 1, 0, U'\u2500'},
      // Saving the cursor: DECSC / DECRC with the pen, SCOSC / SCORC, and mode 1048.
      {__LINE__,
       "\x1b[5;5H\x1b[44m\x1b"
       "7\x1b[m\x1b[H\x1b"
       "8A",
       4, 4, U'A', 4},
      {__LINE__, "\x1b[5;5H\x1b[s\x1b[H\x1b[uA", 4, 4, U'A'},
      {__LINE__, "\x1b[5;5H\x1b[?1048h\x1b[H\x1b[?1048lA", 4, 4, U'A'},
      // The alternate screen, entered blank; the normal screen and its cursor come back.
      {__LINE__, "A\x1b[?1049hB", 1, 0, U'B'},
      {__LINE__, "A\x1b[?1049hB", 0, 0, U' '},
      {__LINE__, "A\x1b[?1049hB\x1b[?1049lC", 0, 0, U'A'},
      {__LINE__, "A\x1b[?1049hB\x1b[?1049lC", 1, 0, U'C'},
      {__LINE__, "A\x1b[?1047hB\x1b[?1047l\x1b[?1047h", 0, 0, U' '},
      {__LINE__, "A\x1b[?47hB\x1b[?47l\x1b[?47h", 1, 0, U'B'},
      // What shows nothing: queries, input modes, titles, the cursor's colour, the palette,
      // the update brackets, keypad modes, BEL, ENQ, NUL, CAN between sequences.
      {__LINE__,
       "\x1b[c\x1b[>c\x1b[6n\x1b[?2026$p\x1b[?u\x1b[?4m\x1b[>1u\x1b[<u\x1b[>4;2m\x1b[>4mA", 0, 0,
       U'A'},
      {__LINE__, "\x1b[>q\x1bP+q636f6c6f7273\x1b\\A", 0, 0, U'A'},
      {__LINE__,
       "\x1b[?1h\x1b=\x1b[?1000;1002;1003;1006;1015h\x1b[?2004h\x1b[?1036h\x1b[?12l\x1b>A", 0, 0,
       U'A'},
      {__LINE__,
       "\x1b]0;title\x07\x1b]2;title\x1b\\\x1b]12;rgb:ffff/ffff/ffff\x07\x1b]112\x07\x1b]50;?\x07"
       "A",
       0, 0, U'A'},
      {__LINE__, "\x1b]4;1;rgb:B9/19/19\x1b\\\x1b]104\x07\x1b[22;0;0t\x1b[21t\x1b[23;0;0tA", 0, 0,
       U'A'},
      {__LINE__,
       "\x1b[?2026h\x1b[?25l\x1b[3 q\x1b[?25h\x1b[?2026l\x05\x07\x00\x18"
       "A"sv,
       0, 0, U'A'},
      {__LINE__, "\x1b[?1001s\x1b[?1001r\x1b[?25s\x1b[?25l\x1b[?25rA", 0, 0, U'A'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalModel m(80, 25);
    m.feed(row.bytes);
    EXPECT_EQ(m.at(row.x, row.y).ch, row.ch);
    EXPECT_EQ(colour_number(m.at(row.x, row.y).bg), row.bg);
    EXPECT_EQ(m.at(row.x, row.y).flags, row.flags);
    EXPECT_EQ(m.errors, std::vector<std::string>{});
  }
}

// The modes and counts the tests read.
TEST(TerminalModel, TracksTheCursorTheModesAndWhatRan) {
  TerminalModel m(80, 25);
  m.feed("\x1b[?1049h\x1b[?25l\x1b[?2026h\x1b[5;7H\x1b[4 qx\x1b[3b\x1b[5X\x1b[?2026l");
  EXPECT_TRUE(m.alt_screen);
  EXPECT_FALSE(m.cursor_visible);
  EXPECT_EQ(m.cursor_shape, 4);
  EXPECT_FALSE(m.in_sync);
  EXPECT_EQ(m.sync_frames, 1);
  EXPECT_EQ(m.cursor_x, 10);
  EXPECT_EQ(m.cursor_y, 4);
  EXPECT_EQ(m.used("REP"), 1);
  EXPECT_EQ(m.used("ECH"), 1);
  EXPECT_EQ(m.used("CUP"), 1);
  EXPECT_EQ(m.used("SU"), 0);
  EXPECT_EQ(m.row_text(4).substr(0, 12), "      xxxx  ");
  // XTSAVE and XTRESTORE keep the modes it follows.
  m.feed("\x1b[?25s\x1b[?25h\x1b[?25r\x1b[?7s\x1b[?7l\x1b[?7r\x1b[1;80Hab");
  EXPECT_FALSE(m.cursor_visible);
  EXPECT_EQ(m.at(0, 1).ch, U'b') << "autowrap back on";
  // Filling the last column leaves the wrap pending, the cursor in that column.
  m.feed("\x1b[3;80HZ");
  EXPECT_TRUE(m.wrap_pending);
  EXPECT_EQ(m.cursor_x, 79);
  EXPECT_EQ(m.errors, std::vector<std::string>{});
}

// The palette as the program sets it: xterm's own colours until then, OSC 4 with two to four
// hex digits a component, OSC 104 back to xterm's.
TEST(TerminalModel, FollowsThePalette) {
  TerminalModel m(10, 2);
  const Colour red{Colour::ANSI, 1}, cube{Colour::INDEXED, 196}, direct{Colour::RGB, 0x123456};
  EXPECT_EQ(m.rgb_of(red), 0xCD0000u);
  EXPECT_EQ(m.rgb_of(cube), 0xFF0000u);
  EXPECT_EQ(m.rgb_of(direct), 0x123456u);
  m.feed("\x1b]4;1;rgb:B9/19/19;196;rgb:ffff/0000/8080\x1b\\");
  EXPECT_EQ(m.rgb_of(red), 0xB91919u);
  EXPECT_EQ(m.rgb_of(cube), 0xFF0080u);
  m.feed("\x1b]104;1\x07");
  EXPECT_EQ(m.rgb_of(red), 0xCD0000u);
  EXPECT_EQ(m.rgb_of(cube), 0xFF0080u);
  m.feed("\x1b]104\x07");
  EXPECT_EQ(m.rgb_of(cube), 0xFF0000u);
  EXPECT_EQ(m.errors, std::vector<std::string>{});
}

// Everything it does not know is an error, as is what terminals do differently.
TEST(TerminalModel, ReportsWhatItDoesNotKnow) {
  struct Row {
    int line;
    std::string_view bytes;
    const char* error;  // the start of the first error
  };
  const Row rows[] = {
      {__LINE__, "\x1b[3g", "CSI 3g"},
      {__LINE__, "\x1b[9m", "SGR 9"},
      {__LINE__, "\x1b[38:5:1m", "parameter byte ':'"},
      {__LINE__, "\x1b[38;5m", "bad extended colour"},
      {__LINE__, "\x1b[38;5;300m", "bad extended colour"},
      {__LINE__, "\x1b[?5h", "private mode 5"},
      {__LINE__, "\x1b[20h", "CSI 20h"},
      {__LINE__, "\x1b[7 q", "CSI 7 q"},
      {__LINE__, "\x1b[8;30;100t", "CSI 8;30;100t"},
      {__LINE__, "\x1b[!p", "CSI !p"},
      {__LINE__, "\x1b#8", "ESC #8"},
      {__LINE__, "\x1b(A", "ESC (A"},
      {__LINE__, "\x1bZ", "ESC Z"},
      {__LINE__, "\x1bPq#0\x1b\\", "string ESC P"},
      {__LINE__, "\x1b]52;c;aGk=\x07", "OSC 52"},
      {__LINE__, "\x1b]4;1;red\x07", "OSC 4"},
      {__LINE__, std::string_view("\x01", 1), "control byte 1"},
      {__LINE__, "\x1a", "SUB"},
      {__LINE__, "\x7f", "DEL byte"},
      {__LINE__, "\xc2\x85", "control character U+133"},
      {__LINE__, "\x80", "bad UTF-8"},
      {__LINE__,
       "\xe2\x94"
       "A",
       "bad UTF-8"},
      {__LINE__, "\xc0\xaf", "bad UTF-8"},          // overlong
      {__LINE__, "\xed\xa0\x80", "bad UTF-8"},      // surrogate
      {__LINE__, "\xf4\x90\x80\x80", "bad UTF-8"},  // past U+10FFFF
      {__LINE__, "\x1b[12;34\x1b[m", "unfinished CSI 12;34"},
      // What terminals do differently: REP after anything but a glyph, BS from the pending
      // wrap, moves off the screen, regions of one row.
      {__LINE__, "\x1b[5b", "REP not after a glyph"},
      {__LINE__, "A\x1b[m\x1b[5b", "REP not after a glyph"},
      {__LINE__, "A\r\x1b[5b", "REP not after a glyph"},
      {__LINE__, "\x1b[1;80HA\b", "BS while the wrap is pending"},
      {__LINE__, "\x1b[26;1H", "CUP off the screen"},
      {__LINE__, "\x1b[1;81H", "CUP off the screen"},
      {__LINE__, "\x1b[30d", "VPA off the screen"},
      {__LINE__, "\x1b[5;5r", "bad scroll region"},
      {__LINE__, "\x1b[2;10r\x1b[12;1H\x1b[L", "IL or DL outside the scroll region"},
      // The whole screen scrolled without a region set: a renderer never means that.
      {__LINE__, "\x1b[25;1H\n", "scrolled the whole screen"},
      {__LINE__, "\x1b[1;80HA\x1b[25;80HB\x1b[25;80HCD", "scrolled the whole screen"},
      {__LINE__, "\x1bM", "scrolled the whole screen down"},
      {__LINE__, "\x1b[2;10r\x1b[r\x1b[25;1H\n", "scrolled the whole screen"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalModel m(80, 25);
    m.feed(row.bytes);
    ASSERT_FALSE(m.errors.empty());
    EXPECT_EQ(m.errors[0].substr(0, std::string_view(row.error).size()), row.error) << m.errors[0];
  }
}

// A terminal gets its bytes in pieces of any size: read cut at any point, the bytes show the
// same screen, cursor and errors as read whole.
TEST(TerminalModel, BytesMayBeCutAnywhere) {
  const std::string bytes =
      "\x1b[?1049h\x1b[2;3H\x1b[38;5;231;48;2;0;0;170mcaf\xc3\xa9 \xe2\x94\x80\x1b[5b"
      "\x1b]4;1;rgb:B9/19/19\x1b\\\x1b(0lqk\x1b(B\x1b[4;20r\x1b[2S\x1b[r\x1b[1;80HAB\x1b[3X"
      "\x1b]0;x\x07\x1b[?25l\x1b[4 q\x1b[5b\xf0\x9f\x98\x80\x1b[1;81H";
  TerminalModel whole(80, 25);
  whole.feed(bytes);
  ASSERT_EQ(whole.errors.size(), 2u) << "REP after a sequence, CUP off the screen";
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    TerminalModel m(80, 25);
    m.feed(std::string_view(bytes).substr(0, cut));
    m.feed(std::string_view(bytes).substr(cut));
    ASSERT_EQ(m.looks(), whole.looks());
    ASSERT_EQ(m.cursor_x, whole.cursor_x);
    ASSERT_EQ(m.cursor_y, whole.cursor_y);
    ASSERT_EQ(m.cursor_shape, whole.cursor_shape);
    ASSERT_EQ(m.errors, whole.errors);
    ASSERT_EQ(m.rgb_of({Colour::ANSI, 1}), 0xB91919u);
  }
}

// An 8-bit locale: one character a byte, the C1 controls never printed.
TEST(TerminalModel, ReadsEightBitText) {
  TerminalModel m(10, 2, false);
  m.feed("caf\xe9\x1b)0\x0eq\x0f");
  EXPECT_EQ(m.at(3, 0).ch, U'\u00E9');
  EXPECT_EQ(m.at(4, 0).ch, U'\u2500');
  EXPECT_EQ(m.errors, std::vector<std::string>{});
  m.feed("\x85");
  ASSERT_EQ(m.errors.size(), 1u);
  EXPECT_EQ(m.errors[0], "C1 control byte 133");
}

// What tmux capture-pane -p -e prints: each row ends with LF and the next starts in column 0;
// the last row's LF scrolls nothing.
TEST(TerminalModel, ReadsACapture) {
  TerminalModel m(4, 2);
  m.feed_capture("\x1b[44mab\x1b[0m\ncdef\n");
  EXPECT_EQ(m.row_text(0), "ab  ");
  EXPECT_EQ(m.row_text(1), "cdef");
  EXPECT_EQ(pc_colour(m.at(0, 0).bg), 1);
  EXPECT_EQ(m.errors, std::vector<std::string>{});
}

// Looks: inverse applied, and what a blank does not show left out.
TEST(TerminalModel, LooksAreWhatShows) {
  const Colour red{Colour::ANSI, 1}, blue{Colour::INDEXED, 4};
  struct Row {
    int line;
    Cell cell;
    Look look;
  };
  const Row rows[] = {
      {__LINE__, {U'A', red, blue, CELL_INVERSE | CELL_BOLD}, {U'A', 4, 1, CELL_BOLD}},
      {__LINE__,
       {U' ', red, blue, CELL_BOLD | CELL_BLINK | CELL_UNDERLINE},
       {U' ', COLOUR_DEFAULT, 4, CELL_UNDERLINE}},
      {__LINE__, {U'\u00A0', red, blue, 0}, {U' ', COLOUR_DEFAULT, 4, 0}},
      {__LINE__, {U'A', red, blue, CELL_INVISIBLE}, {U' ', COLOUR_DEFAULT, 4, 0}},
      {__LINE__, {U'A', {Colour::RGB, 0xAA}, {}, 0}, {U'A', COLOUR_RGB | 0xAA, COLOUR_DEFAULT, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(look_of(row.cell), row.look);
  }
}

}  // namespace
}  // namespace termmodel
