// Code page 437 and UTF-8: the strict decoder and the encoder against byte sequences worked out
// by hand from UTF-8's definition, the code page's characters against its printed chart, and the
// display's former names.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace panelite {
namespace {

const char* name_of(Utf8Result r) {
  switch (r) {
    case Utf8Result::CHARACTER: return "CHARACTER";
    case Utf8Result::NEED_MORE: return "NEED_MORE";
    case Utf8Result::INVALID: return "INVALID";
  }
  return "?";
}

TEST(Utf8Decode, EachStepFindsACharacterAnEndOrAMalformedPart) {
  struct Row {
    int line;
    std::string_view bytes;
    Utf8Result result;
    char32_t code;
    std::size_t length;
  };
  using R = Utf8Result;
  const Row rows[] = {
      // The bounds of each length, and only the first character is read.
      {__LINE__, {"\0", 1}, R::CHARACTER, 0x0000, 1},
      {__LINE__, "\x7F", R::CHARACTER, 0x007F, 1},
      {__LINE__, "\xC2\x80", R::CHARACTER, 0x0080, 2},
      {__LINE__, "\xDF\xBF", R::CHARACTER, 0x07FF, 2},
      {__LINE__, "\xE0\xA0\x80", R::CHARACTER, 0x0800, 3},
      {__LINE__, "\xED\x9F\xBF", R::CHARACTER, 0xD7FF, 3},
      {__LINE__, "\xEE\x80\x80", R::CHARACTER, 0xE000, 3},
      {__LINE__, "\xEF\xBF\xBF", R::CHARACTER, 0xFFFF, 3},
      {__LINE__, "\xF0\x90\x80\x80", R::CHARACTER, 0x10000, 4},
      {__LINE__, "\xF4\x8F\xBF\xBF", R::CHARACTER, 0x10FFFF, 4},
      {__LINE__,
       "\xE2\x94\x80"
       "A",
       R::CHARACTER, 0x2500, 3},
      {__LINE__, "\xF0\x9F\x98\x80\x80", R::CHARACTER, 0x1F600, 4},
      // Cut short: every byte so far may still begin a character.
      {__LINE__, "", R::NEED_MORE, 0, 0},
      {__LINE__, "\xC2", R::NEED_MORE, 0, 1},
      {__LINE__, "\xE0", R::NEED_MORE, 0, 1},
      {__LINE__, "\xED", R::NEED_MORE, 0, 1},
      {__LINE__, "\xE2\x94", R::NEED_MORE, 0, 2},
      {__LINE__, "\xF0\x9F\x98", R::NEED_MORE, 0, 3},
      {__LINE__, "\xF4\x8F", R::NEED_MORE, 0, 2},
      // Malformed: the part that could have begun a character, at least one byte.
      {__LINE__, "\x80", R::INVALID, 0, 1},
      {__LINE__, "\xBF\x80", R::INVALID, 0, 1},
      {__LINE__, "\xC0\xAF", R::INVALID, 0, 1},          // overlong '/'
      {__LINE__, "\xC1\xBF", R::INVALID, 0, 1},          // overlong U+007F
      {__LINE__, "\xE0\x9F\xBF", R::INVALID, 0, 1},      // overlong U+07FF
      {__LINE__, "\xF0\x8F\xBF\xBF", R::INVALID, 0, 1},  // overlong U+FFFF
      {__LINE__, "\xED\xA0\x80", R::INVALID, 0, 1},      // surrogate U+D800
      {__LINE__, "\xED\xBF\xBF", R::INVALID, 0, 1},      // surrogate U+DFFF
      {__LINE__, "\xF4\x90\x80\x80", R::INVALID, 0, 1},  // U+110000
      {__LINE__, "\xF5\x80\x80\x80", R::INVALID, 0, 1},
      {__LINE__, "\xF8\x88\x80\x80\x80", R::INVALID, 0, 1},
      {__LINE__, "\xFE", R::INVALID, 0, 1},
      {__LINE__, "\xFF", R::INVALID, 0, 1},
      {__LINE__,
       "\xC2"
       "A",
       R::INVALID, 0, 1},
      {__LINE__, "\xC2\xC2\x80", R::INVALID, 0, 1},
      {__LINE__,
       "\xE2\x94"
       "A",
       R::INVALID, 0, 2},
      {__LINE__, "\xE2\x94\xE2\x94\x80", R::INVALID, 0, 2},
      {__LINE__,
       "\xF0\x9F\x98"
       "A",
       R::INVALID, 0, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const Utf8Step step = utf8_decode_step(row.bytes);
    EXPECT_STREQ(name_of(step.result), name_of(row.result));
    EXPECT_EQ(step.code, row.code);
    EXPECT_EQ(step.length, row.length);
  }
}

TEST(Utf8Encode, WritesTheShortestFormAndNothingForWhatIsNoCharacter) {
  struct Row {
    int line;
    char32_t u;
    std::string_view bytes;
  };
  const Row rows[] = {
      {__LINE__, 0x0041, "A"},
      {__LINE__, 0x007F, "\x7F"},
      {__LINE__, 0x0080, "\xC2\x80"},
      {__LINE__, 0x00E9, "\xC3\xA9"},
      {__LINE__, 0x07FF, "\xDF\xBF"},
      {__LINE__, 0x0800, "\xE0\xA0\x80"},
      {__LINE__, 0x2500, "\xE2\x94\x80"},
      {__LINE__, 0xD7FF, "\xED\x9F\xBF"},
      {__LINE__, 0xD800, ""},
      {__LINE__, 0xDFFF, ""},
      {__LINE__, 0xE000, "\xEE\x80\x80"},
      {__LINE__, 0xFFFF, "\xEF\xBF\xBF"},
      {__LINE__, 0x10000, "\xF0\x90\x80\x80"},
      {__LINE__, 0x1F600, "\xF0\x9F\x98\x80"},
      {__LINE__, 0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {__LINE__, 0x110000, ""},
      {__LINE__, 0xFFFFFFFF, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    char out[4] = {};
    const std::size_t n = utf8_encode(row.u, out);
    EXPECT_EQ(std::string_view(out, n), row.bytes);
    std::string s = "x";
    utf8_append(s, row.u);
    EXPECT_EQ(s, "x" + std::string(row.bytes));
  }
}

// Every character encodes to as many bytes as its range asks and decodes back; a fault at any
// bound or in any bit of the shifts shows here.
TEST(Utf8Encode, EveryCharacterDecodesBackFromItsBytes) {
  for (char32_t u = 0; u <= 0x10FFFF; ++u) {
    if (u == 0xD800) u = 0xE000;
    char out[4] = {};
    const std::size_t n = utf8_encode(u, out);
    const std::size_t want = u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
    const Utf8Step step = utf8_decode_step(std::string_view(out, n));
    if (n != want || step.result != Utf8Result::CHARACTER || step.code != u || step.length != n) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(u) << ": " << n << " bytes, "
                    << name_of(step.result) << " U+" << static_cast<unsigned>(step.code);
      return;
    }
  }
}

// The characters against the code page's printed chart.
TEST(Cp437, CodesShowTheirCharactersAndBack) {
  struct Row {
    int line;
    std::uint8_t code;
    char32_t u;
  };
  const Row rows[] = {
      {__LINE__, 0x01, U'☺'},      {__LINE__, 0x0F, U'☼'}, {__LINE__, 0x1F, U'▼'},
      {__LINE__, 0x41, U'A'},      {__LINE__, 0x7E, U'~'}, {__LINE__, 0x7F, U'⌂'},
      {__LINE__, 0x80, U'Ç'},      {__LINE__, 0x9B, U'¢'}, {__LINE__, 0x9E, U'₧'},
      {__LINE__, 0xB0, U'░'},      {__LINE__, 0xB3, U'│'}, {__LINE__, 0xC4, U'─'},
      {__LINE__, 0xC9, U'╔'},      {__LINE__, 0xDB, U'█'}, {__LINE__, 0xE1, U'ß'},
      {__LINE__, 0xE3, U'π'},      {__LINE__, 0xFA, U'·'}, {__LINE__, 0xFE, U'■'},
      {__LINE__, 0xFF, U'\u00A0'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(cp437_to_unicode(row.code), row.u);
    EXPECT_EQ(cp437_from_unicode(row.u), row.code);
  }
  // The two blanks: 00h shows as a space, but a space is 20h.
  EXPECT_EQ(cp437_to_unicode(0x00), U' ');
  EXPECT_EQ(cp437_from_unicode(U' '), 0x20);
  // No control character is on the code page, nor what the PC lacks.
  for (const char32_t u : {U'\0', U'\x1B', U'\x1F', U'\x7F', U'\u0080', U'€', U'β', U'\uFFFD',
                           U'\U0001F600', char32_t{0xD800}, char32_t{0x110000}}) {
    SCOPED_TRACE(static_cast<unsigned>(u));
    EXPECT_EQ(cp437_from_unicode(u), -1);
  }
  // Every other code is the only one that shows its character.
  for (int c = 1; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<std::uint8_t>(c))), c);
  }
}

TEST(Cp437, EachGlyphIsItsCharacterInUtf8) {
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const std::string_view g = display_glyph(static_cast<std::uint8_t>(c));
    const Utf8Step step = utf8_decode_step(g);
    EXPECT_EQ(step.result, Utf8Result::CHARACTER);
    EXPECT_EQ(step.code, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(step.length, g.size());
  }
  EXPECT_EQ(display_glyph(0xC4), "\xE2\x94\x80");
  EXPECT_EQ(display_glyph(0x41), "A");
}

// Programs written with the names of the terminal-only days still compile and get the same.
TEST(DisplayFormerNames, ForwardToTheDisplayNames) {
  static_assert(std::is_same_v<TerminalPicture, DisplayPicture>);
  static_assert(std::is_same_v<TerminalStyle, DisplayStyle>);
  EXPECT_EQ(terminal_glyph(0xDB), "\xE2\x96\x88");
  EXPECT_EQ(terminal_cp437_of(U'█'), 0xDB);
  EXPECT_EQ(terminal_cp437_of(U'€'), -1);
  const TerminalStyle look = terminal_style(0x1E, false);
  EXPECT_EQ(look.fg, 14);
  EXPECT_EQ(look.bg, 1);
  EXPECT_TRUE(terminal_style(0x87, false, true).bg == 8);
  EXPECT_EQ(terminal_vga_rgb(1), 0x0000AAu);
  EXPECT_EQ(terminal_ansi_of(1), 4);
  EXPECT_EQ(terminal_nearest_256(12), display_nearest_256(12));
}

}  // namespace
}  // namespace panelite
