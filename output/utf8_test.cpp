// The UTF-8 forms of the string operations and the conversion under them.
#include <memory>
#include <string>

#include "tests/tests.h"

namespace panelite::testing {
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
      {__LINE__, "\xE2\x82\xAC\xF0\x9F\x98\x80", "??"},     // € and an emoji: not in the page
      {__LINE__, "a\nb\tc\x7F", "a?b?c?"},                  // controls never pass as bytes
      {__LINE__, "\x80\xBF", "??"},                         // stray continuation bytes
      {__LINE__, "\xC3", "?"},                              // cut short at the end
      {__LINE__, "\xE2\x94", "?"},
      {__LINE__, "\xE2\x94x", "?x"},                        // cut short before a character
      {__LINE__, "\xC0\xAF\xE0\x80\xAF", "?????"},          // overlong forms
      {__LINE__, "\xED\xA0\x80", "???"},                    // a surrogate
      {__LINE__, "\xF4\x90\x80\x80\xFF\xFE", "??????"},     // past U+10FFFF; never-valid bytes
      {__LINE__, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(utf8_to_cp437(row.utf8), row.cp437);
  }
  // Every glyph of the page comes back as its own code (00h shows as the blank 20h).
  for (int c = 1; c < 256; ++c) {
    const std::string back = utf8_to_cp437(terminal_glyph(static_cast<std::uint8_t>(c)));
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
      bytes[i] = static_cast<char>(rng.chance(50) ? edges[rng.below(sizeof edges)] : rng.below(256));
    }
    const std::string out = utf8_to_cp437(std::string_view(bytes.get(), n));
    ASSERT_LE(out.size(), n);
    const std::string_view in(bytes.get(), n);
    for (char c : out) {
      const auto b = static_cast<unsigned char>(c);
      ASSERT_NE(b, 0x00);
      // A code below 20h (or 7Fh) only for the picture's own character, never for a control.
      if (b < 0x20 || b == 0x7F) {
        ASSERT_NE(in.find(terminal_glyph(b)), std::string_view::npos) << int{b};
      }
    }
  }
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

}  // namespace
}  // namespace panelite::testing
