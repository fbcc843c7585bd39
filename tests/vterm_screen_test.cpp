// The emulator wrapper itself: that it reads glyphs in both decodings, colours as the PC
// colours they stand for, and the modes a program sets, since every effect test leans on it.
#include <gtest/gtest.h>

#include "tests/vterm_screen.h"

namespace panelite::testsupport {
namespace {

TEST(VtermScreen, ReadsGlyphsInEitherDecoding) {
  struct Row {
    bool utf8;
    std::string_view bytes;
    std::u32string_view shown;  // the first cells of row 0
  } const rows[] = {
      {true, "caf\xC3\xA9 \xE2\x94\x80", U"caf\u00E9 \u2500"},
      // 8-bit: this emulator shows A0h-FFh as the ASCII character of their low seven bits;
      // 94h is a C1 control and shows nothing.
      {false, "caf\xC3\xA9 \xE2\x94x", U"cafC) bx"},
      // The line-drawing set through G0 (ESC ( 0) and through G1 with SO / SI.
      {false, "\x1b(0lqk\x1b(Bq", U"\u250C\u2500\u2510q"},
      {false, "\x1b)0\x0eqx\x0fq", U"\u2500\u2502q"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.bytes));
    VtermScreen s(20, 3, row.utf8);
    s.feed(row.bytes);
    for (std::size_t x = 0; x < row.shown.size(); ++x) {
      EXPECT_EQ(s.cell(static_cast<int>(x), 0).ch, row.shown[x]) << "column " << x;
    }
  }
}

TEST(VtermScreen, ReadsColoursEffectsCursorAndModes) {
  VtermScreen s(10, 4, true);
  s.feed("\x1b[?1049h\x1b[?25l\x1b[2;3H\x1b[0;31;104;5;4mA\x1b[0;38;5;203;48;2;0;0;170mB");
  EXPECT_TRUE(s.alt_screen());
  EXPECT_FALSE(s.cursor_visible());
  const VtermCell a = s.cell(2, 1);
  EXPECT_EQ(a.ch, U'A');
  EXPECT_EQ(VtermScreen::pc_colour(a.fg), 4);  // ANSI red is the PC's colour 4
  EXPECT_EQ(VtermScreen::pc_colour(a.bg), 9);  // bright blue
  EXPECT_TRUE(a.blink);
  EXPECT_TRUE(a.underline);
  const VtermCell b = s.cell(3, 1);
  EXPECT_EQ(VtermScreen::pc_colour(b.fg), 12);  // ff5f5f is nearest bright red
  EXPECT_EQ(VtermScreen::pc_colour(b.bg), 1);   // the VGA blue itself
  EXPECT_FALSE(b.blink);
  EXPECT_EQ(VtermScreen::pc_colour(s.cell(0, 0).fg), -1);
  EXPECT_EQ(s.cursor_x(), 4);
  EXPECT_EQ(s.cursor_y(), 1);
  s.feed("\x1b[c");
  EXPECT_NE(s.replies().find("\x1b[?"), std::string::npos);  // it answers DA1
}

}  // namespace
}  // namespace panelite::testsupport
