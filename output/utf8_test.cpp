// The UTF-8 forms of the text operations and the conversions under them.
#include <memory>
#include <string>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

TEST(Utf8ToCp437, EveryCodePage437CharacterAndTheReplacements) {
  struct Row {
    int line;
    std::string utf8;
    std::string cp437;
  } const rows[] = {
      {__LINE__, "caf\xC3\xA9", "caf\x82"},
      {__LINE__, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "\xC9\xCD\xBB"},  // ╔═╗
      {__LINE__, "\xE2\x94\x80\xE2\x94\xBC\xE2\x96\x88\xE2\x96\x91", "\xC4\xC5\xDB\xB0"},  // ─┼█░
      {__LINE__, "\xCE\xB1\xC3\x9F\xCE\xA3\xCF\x80\xC2\xB5", "\xE0\xE1\xE4\xE3\xE6"},  // αßΣπµ
      {__LINE__, "\xE2\x98\xBA\xE2\x99\xA5\xE2\x8C\x82", "\x01\x03\x7F"},  // ☺♥⌂: the pictures
      {__LINE__, "\xC2\xA0|\xC2\xBD", "\xFF|\xAB"},                        // no-break space, ½
      {__LINE__, "\xE2\x82\xAC\xF0\x9F\x98\x80", "??"},  // € and an emoji: not in the page
      {__LINE__, "a\nb\tc\x7F", "a?b?c?"},               // controls never pass as bytes
      {__LINE__, "\x80\xBF", "??"},                      // stray continuation bytes
      {__LINE__, "\xC3", "?"},                           // cut short at the end
      {__LINE__, "\xE2\x94", "?"},
      {__LINE__, "\xE2\x94x", "?x"},                     // cut short before a character
      {__LINE__, "\xC0\xAF\xE0\x80\xAF", "?????"},       // overlong forms
      {__LINE__, "\xED\xA0\x80", "???"},                 // a surrogate
      {__LINE__, "\xF4\x90\x80\x80\xFF\xFE", "??????"},  // past U+10FFFF; never-valid bytes
      {__LINE__, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(utf8_to_cp437(row.utf8), row.cp437);
  }
  // Every glyph of the page comes back as its own code (00h shows as the blank 20h).
  for (int c = 1; c < 256; ++c) {
    const std::string back = utf8_to_cp437(display_glyph(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(back, std::string(1, static_cast<char>(c))) << "code " << c;
  }
}

// Random bytes, biased towards the edges of UTF-8, each converted from a buffer of exactly its
// size (the sanitizers see a read past it): never more characters than bytes, never a control.
TEST(Utf8ToCp437, FuzzedInputStaysInsideItsBuffer) {
  Random rng{12345};
  const unsigned char edges[] = {0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED,
                                 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x9F, 0x8F, 0x90};
  for (int run = 0; run < 20000; ++run) {
    const std::size_t n = static_cast<std::size_t>(rng.below(12));
    auto bytes = std::make_unique<char[]>(n);
    for (std::size_t i = 0; i < n; ++i) {
      bytes[i] =
          static_cast<char>(rng.chance(50) ? edges[rng.below(sizeof edges)] : rng.below(256));
    }
    const std::string out = utf8_to_cp437(std::string_view(bytes.get(), n));
    ASSERT_LE(out.size(), n);
    const std::string_view in(bytes.get(), n);
    for (char c : out) {
      const auto b = static_cast<unsigned char>(c);
      ASSERT_NE(b, 0x00);
      // A code below 20h (or 7Fh) only for the picture's own character, never for a control.
      if (b < 0x20 || b == 0x7F) {
        ASSERT_NE(in.find(display_glyph(b)), std::string_view::npos) << int{b};
      }
    }
  }
}

// The one replacement character, '?' or the program's, stands in for everything code page 437
// cannot take: a character it lacks, a control character, each malformed part.
TEST(Utf8ToCp437, TheReplacementIsTheProgramsChoice) {
  library_reset_state();
  struct Row {
    int line;
    std::string utf8;
    std::string with_default;  // '?'
    std::string with_square;   // FEh, ■, set by the program
  } const rows[] = {
      {__LINE__, "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\x82 ?", "Caf\x82 \xFE"},  // Café €
      {__LINE__, "a\tb", "a?b",
       "a\xFE"
       "b"},
      {__LINE__, "\xC3(\x80", "?(?", "\xFE(\xFE"},
      {__LINE__, "\xF0\x9F\x98\x80!", "?!", "\xFE!"},
      {__LINE__, "?", "?", "?"},  // a '?' of the text stays what it is
  };
  EXPECT_EQ(utf8_replacement(), '?');
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(utf8_to_cp437(row.utf8), row.with_default);
  }
  EXPECT_EQ(utf8_set_replacement(0xFE), '?');
  EXPECT_EQ(utf8_replacement(), 0xFE);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(utf8_to_cp437(row.utf8), row.with_square);
  }
  // 00h would end every converted C string early: refused.
  EXPECT_EQ(utf8_set_replacement(0x00), 0xFE);
  EXPECT_EQ(utf8_replacement(), 0xFE);
  library_reset_state();
  EXPECT_EQ(utf8_replacement(), '?');
}

TEST(Cp437ToUtf8, EachByteBecomesTheGlyphTheScreenShows) {
  struct Row {
    int line;
    std::string cp437;
    std::string utf8;
  } const rows[] = {
      {__LINE__, "Caf\x82", "Caf\xC3\xA9"},
      {__LINE__, "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},  // ╔═╗
      {__LINE__, "\x01\x0A\x7F", "\xE2\x98\xBA\xE2\x97\x99\xE2\x8C\x82"},  // ☺◙⌂
      {__LINE__, std::string("a\0b", 3), "a b"},   // 00h: a blank, and the text goes on
      {__LINE__, "\xFF\xE0", "\xC2\xA0\xCE\xB1"},  // no-break space, α
      {__LINE__, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(cp437_to_utf8(row.cp437), row.utf8);
  }
  // Every byte there and back: itself, but 00h, which comes back as the blank it shows.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string expected = all;
  expected[0] = ' ';
  EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(all)), expected);
}

class Utf8OutputTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    ASSERT_EQ(window_create(10, 5, 29, 9, 1, 0, w), 0);  // 18 x 3 inside
    window_open(w);
  }
  void TearDown() override {
    window_destroy(w);
    PcTest::TearDown();
  }
  std::string row(int y) { return machine().row_text(6 + y, 11, 18); }
  Window w{};
};

TEST_F(Utf8OutputTest, StringsAndFormattedTextShowTheirGlyphs) {
  window_put_string_utf8("caf\xC3\xA9 \xE2\x96\x91", w);
  EXPECT_EQ(row(0).substr(0, 6), "caf\x82 \xB0");
  // Justified by characters, not bytes: "é" is one cell.
  window_put_string_at_utf8(JUSTIFY_RIGHT, 1, "\xC3\xA9t\xC3\xA9", w);
  EXPECT_EQ(row(1).substr(15), "\x82t\x82");
  window_put_string_at_utf8(JUSTIFY_CENTER, 2, "\xCF\x80", w);
  EXPECT_EQ(row(2).substr(8, 2), "\xE3 ");
  w.cur_x = 0;
  w.cur_y = 2;
  EXPECT_EQ(window_printf_utf8(w, "%s=%d\xC2\xB0", "\xCE\xB1", 45), 5);
  EXPECT_EQ(row(2).substr(0, 5), "\xE0=45\xF8");
  // The CP437 forms still take bytes as they are: the same bytes show as other glyphs.
  window_put_string_at(0, 0, "caf\xC3\xA9", w);
  EXPECT_EQ(row(0).substr(0, 5), "caf\xC3\xA9");
  // Null strings and formats are harmless.
  window_put_string_utf8(nullptr, w);
  window_put_string_at_utf8(0, 0, nullptr, w);
  EXPECT_EQ(window_printf_utf8(w, nullptr), 0);
}

// The title is kept by the library, so a temporary string will do; " Café € " shows é as 82h
// and € as the replacement.
TEST_F(Utf8OutputTest, ATitleInUtf8IsKeptConverted) {
  struct Row {
    int line;
    std::uint8_t replacement;
    std::string cells;
  } const rows[] = {
      {__LINE__, '?', " Caf\x82 ? "},
      {__LINE__, 0xFE, " Caf\x82 \xFE "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    utf8_set_replacement(row.replacement);
    window_set_title_utf8(std::string(" Caf\xC3\xA9 \xE2\x82\xAC ").c_str(), w);
    window_draw_border(w);
    EXPECT_EQ(machine().row_text(5, 16, 8), row.cells);  // centred on the 20-cell top side
    EXPECT_STREQ(w.title, row.cells.c_str());
  }
  // Malformed text gives one replacement per malformed part.
  utf8_set_replacement('?');
  window_set_title_utf8("\xC3(x\xE2\x82", w);
  EXPECT_STREQ(w.title, "?(x?");
  // nullptr: no title.
  window_set_title_utf8(nullptr, w);
  EXPECT_EQ(w.title, nullptr);
}

// window_destroy frees the kept title and leaves no pointer to it; a caller's own title stays
// the caller's, untouched.
TEST_F(Utf8OutputTest, DestroyingTheWindowFreesItsKeptTitleOnly) {
  window_set_title_utf8(" \xC3\xA9t\xC3\xA9 ", w);
  EXPECT_STREQ(w.title, " \x82t\x82 ");
  window_destroy(w);
  EXPECT_EQ(w.title, nullptr);
  // A window without buffers takes no title (nothing would free it).
  window_set_title_utf8(" none ", w);
  EXPECT_EQ(w.title, nullptr);

  ASSERT_EQ(window_create(10, 5, 29, 9, 1, 0, w), 0);
  static const char own[] = " Own ";
  w.title = own;
  window_destroy(w);
  EXPECT_EQ(w.title, own);

  // Set again, and a managed window taken away: the same.
  ASSERT_EQ(window_create(10, 5, 29, 9, 1, 0, w), 0);
  window_set_title_utf8(" one ", w);
  window_set_title_utf8(" two ", w);
  window_show(w);
  EXPECT_EQ(machine().row_text(5, 17, 5), " two ");
  window_remove(w);
  EXPECT_EQ(w.title, nullptr);
  ASSERT_EQ(window_create(10, 5, 29, 9, 1, 0, w), 0);  // for TearDown
}

// The text buffer reads back, as CP437 bytes or as UTF-8, along one interior row.
TEST_F(Utf8OutputTest, AWindowsTextReadsBackAsUtf8) {
  window_put_string_at_utf8(0, 1, "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\xBA", w);
  EXPECT_EQ(window_get_text(0, 1, 8, w), "Caf\x82 ? \x01");
  EXPECT_EQ(window_get_text_utf8(0, 1, 8, w), "Caf\xC3\xA9 ? \xE2\x98\xBA");
  EXPECT_EQ(window_get_text_utf8(3, 1, 1, w), "\xC3\xA9");
  struct Row {
    int line;
    int x, y, count;
    std::string text;
  } const rows[] = {
      {__LINE__, 15, 1, 10, "   "},  // cut at the interior's right edge: never the border
      {__LINE__, 17, 1, 1, " "},     // the last cell
      {__LINE__, 18, 1, 1, ""},      // past it
      {__LINE__, -1, 1, 3, ""},     {__LINE__, 0, 3, 3, ""},  // below the interior
      {__LINE__, 0, -1, 3, ""},     {__LINE__, 0, 1, 0, ""}, {__LINE__, 0, 1, -5, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(window_get_text(static_cast<std::int16_t>(row.x), static_cast<std::int16_t>(row.y),
                              static_cast<std::int16_t>(row.count), w),
              row.text);
  }
  // The buffer, not the screen: a covered window's text reads back.
  Window cover{};
  ASSERT_EQ(window_create(0, 0, 79, 24, 0, 0, cover), 0);
  window_open(cover);
  window_put_string_at_utf8(0, 0, "\xCF\x80", w);
  EXPECT_EQ(window_get_text_utf8(0, 0, 1, w), "\xCF\x80");
  window_destroy(cover);
  // Cells never written hold 00h, which read as blanks in UTF-8.
  Window fresh{};
  ASSERT_EQ(window_create(0, 0, 4, 0, 0, 0, fresh), 0);
  EXPECT_EQ(window_get_text(0, 0, 2, fresh), std::string(2, '\0'));
  EXPECT_EQ(window_get_text_utf8(0, 0, 2, fresh), "  ");
  window_destroy(fresh);
  Window none{};
  EXPECT_EQ(window_get_text(0, 0, 2, none), "");
}

// A status line: a one-row window written to its last cell. Written at the cursor, the text
// wraps on the last cell and scrolls the row away; the clipped writer leaves it there.
class LastLineTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
  std::string full_line(char first) {
    std::string s;
    for (int i = 0; i < 80; ++i) s += static_cast<char>(first + i % 26);
    return s;
  }
};

TEST_F(LastLineTest, TheClippedWriterFillsTheLastRowWithoutScrolling) {
  Window status{};
  ASSERT_EQ(window_create(0, 24, 79, 24, 0, 0, status), 0);
  window_open(status);
  const std::string line = full_line('a');
  // What the last-cell rule does to window_put_string_at: the row scrolls, blank.
  window_put_string_at(0, 0, line.c_str(), status);
  EXPECT_EQ(machine().row_text(24), std::string(80, ' '));
  EXPECT_EQ(status.cur_x, 0);

  status.cur_x = 7;
  const std::uint16_t flags = status.flags;
  window_put_string_clipped(0, 0, line.c_str(), status);
  EXPECT_EQ(machine().row_text(24), line);
  EXPECT_EQ(window_get_text(0, 0, 80, status), line);
  EXPECT_EQ(status.cur_x, 7);
  EXPECT_EQ(status.cur_y, 0);
  EXPECT_EQ(status.flags, flags);
  EXPECT_EQ(state_depth, 0);
  window_destroy(status);
}

TEST_F(LastLineTest, TheClippedWriterStopsAtTheRightEdgeOfAnyRow) {
  Window w{};
  ASSERT_EQ(window_create(10, 5, 29, 9, 1, 0, w), 0);  // 18 x 3 inside
  window_open(w);
  window_put_string_at(0, 0, "first row", w);
  window_put_string_at(0, 1, "second row", w);
  struct Row {
    int line;
    int x, y;
    const char* text;
    std::string row2;  // interior row 2, screen row 8, columns 11-28
  } const rows[] = {
      {__LINE__, 0, 2, "abcdefghijklmnopqr", "abcdefghijklmnopqr"},  // exactly the row
      {__LINE__, 10, 2, "0123456789", "          01234567"},         // cut at the edge
      {__LINE__, JUSTIFY_RIGHT, 2, "end", "               end"},
      {__LINE__, JUSTIFY_CENTER, 2, "mid", "       mid        "},
      {__LINE__, 0, 3, "below", "                  "},  // outside: nothing
      {__LINE__, 18, 2, "right", "                  "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    window_put_string_at(0, 2, "", w);
    window_clear_line(w);
    w.cur_x = 3;
    w.cur_y = 1;
    window_put_string_clipped(static_cast<std::int16_t>(row.x), static_cast<std::int16_t>(row.y),
                              row.text, w);
    EXPECT_EQ(machine().row_text(8, 11, 18), row.row2);
    // Nothing scrolled or wrapped: the rows above, the border, the cursor as they were.
    EXPECT_EQ(machine().row_text(6, 11, 9), "first row");
    EXPECT_EQ(machine().row_text(7, 11, 10), "second row");
    EXPECT_EQ(machine().char_at(29, 8), border_styles[1].right);
    EXPECT_EQ(machine().char_at(11, 9), border_styles[1].bottom);
    EXPECT_EQ(w.cur_x, 3);
    EXPECT_EQ(w.cur_y, 1);
    EXPECT_NE(w.flags & WF_ADVANCE, 0);
  }
  // The UTF-8 form counts characters: 18 of them fill the row, é included.
  window_put_string_clipped_utf8(0, 2,
                                 "\xC3\xA9"
                                 "bcdefghijklmnopqr",
                                 w);
  EXPECT_EQ(machine().row_text(8, 11, 18), "\x82"
                                           "bcdefghijklmnopqr");
  EXPECT_EQ(machine().row_text(6, 11, 9), "first row");
  window_put_string_clipped(0, 2, nullptr, w);
  window_put_string_clipped_utf8(0, 2, nullptr, w);
  EXPECT_EQ(machine().row_text(8, 11, 1), "\x82");
  EXPECT_EQ(state_depth, 0);
  window_destroy(w);
  Window none{};
  window_put_string_clipped(0, 0, "x", none);  // no buffers: nothing, and nothing read
  EXPECT_EQ(state_depth, 0);
}

}  // namespace
}  // namespace panelite::testsupport
