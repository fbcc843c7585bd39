// The PSF reader and the code page 437 font made from it, on small fonts built here byte by
// byte, and on the console fonts installed on the machine.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pixel/pixel.h"

namespace panelite {
namespace {

void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Glyph g of the test fonts: row y holds g + y, so every glyph and row differs from its
// neighbours.
std::uint8_t test_row(int g, int y) { return static_cast<std::uint8_t>(g * 7 + y); }

// A version 1 font of 256 glyphs, 4 rows, with a table: glyph 1 draws U+263A (the smiley of
// code 01h), glyph 0x41 'A' and U+0391, glyph 2 only a sequence (which is no single
// character), every other glyph nothing.
std::string psf1_font() {
  std::string s = "\x36\x04";
  s += '\x02';  // a Unicode table, 256 glyphs
  s += '\x04';  // 4 rows
  for (int g = 0; g < 256; ++g)
    for (int y = 0; y < 4; ++y) s += static_cast<char>(test_row(g, y));
  for (int g = 0; g < 256; ++g) {
    if (g == 1) put16(s, 0x263A);
    if (g == 0x41) {
      put16(s, 'A');
      put16(s, 0x0391);
    }
    if (g == 2) {
      put16(s, 0xFFFE);
      put16(s, 'e');
      put16(s, 0x0301);
    }
    put16(s, 0xFFFF);
  }
  return s;
}

// A version 2 font of 3 glyphs, 10 dots wide (2 bytes a row), 2 rows, with a UTF-8 table:
// glyph 0 'x', glyph 1 U+2502 and U+1F600 (four UTF-8 bytes), glyph 2 a sequence only.
std::string psf2_font(std::uint32_t width = 10) {
  std::string s;
  put32(s, 0x864AB572);
  put32(s, 0);   // version
  put32(s, 32);  // header size
  put32(s, 1);   // flags: a table
  put32(s, 3);   // glyphs
  const std::uint32_t row_bytes = (width + 7) / 8;
  put32(s, 2 * row_bytes);
  put32(s, 2);
  put32(s, width);
  for (int g = 0; g < 3; ++g)
    for (std::uint32_t i = 0; i < 2 * row_bytes; ++i)
      s += static_cast<char>(test_row(g, static_cast<int>(i)));
  s += "x\xFF";
  s += "\xE2\x94\x82\xF0\x9F\x98\x80\xFF";
  s += "\xFE"
       "e\xCC\x81\xFF";
  return s;
}

TEST(Psf, Version1GlyphsAndTable) {
  PsfFont f;
  std::string error;
  ASSERT_TRUE(psf_parse(psf1_font(), f, &error)) << error;
  EXPECT_EQ(f.width, 8);
  EXPECT_EQ(f.height, 4);
  EXPECT_EQ(f.glyph_count, 256);
  EXPECT_EQ(f.bitmaps[0x41 * 4 + 3], test_row(0x41, 3));
  EXPECT_EQ(psf_glyph_of(f, 0x263A), 1);
  EXPECT_EQ(psf_glyph_of(f, 'A'), 0x41);
  EXPECT_EQ(psf_glyph_of(f, 0x0391), 0x41);
  EXPECT_EQ(psf_glyph_of(f, 'e'), -1) << "a sequence's characters are not the glyph's own";
  EXPECT_EQ(psf_glyph_of(f, 'B'), -1);
}

TEST(Psf, Version2WideGlyphsAndUtf8Table) {
  PsfFont f;
  std::string error;
  ASSERT_TRUE(psf_parse(psf2_font(), f, &error)) << error;
  EXPECT_EQ(f.width, 10);
  EXPECT_EQ(f.height, 2);
  EXPECT_EQ(f.glyph_count, 3);
  ASSERT_EQ(f.bitmaps.size(), 3u * 4u);
  EXPECT_EQ(f.bitmaps[2 * 4 + 3], test_row(2, 3));
  EXPECT_EQ(psf_glyph_of(f, 'x'), 0);
  EXPECT_EQ(psf_glyph_of(f, 0x2502), 1);
  EXPECT_EQ(psf_glyph_of(f, 0x1F600), 1);
  EXPECT_EQ(psf_glyph_of(f, 'e'), -1);
}

// A table entry that is no well-formed UTF-8 names no character: an overlong 'A', a surrogate
// and a value past U+10FFFF are passed over, and the entries after them still count.
TEST(Psf, MalformedTableEntriesNameNothing) {
  std::string font = psf2_font();
  const std::size_t at = font.rfind("x\xFF");
  ASSERT_NE(at, std::string::npos);
  font.replace(at, 2, "\xC1\x81\xED\xA0\x80\xF4\x90\x80\x80x\xFF");
  PsfFont f;
  std::string error;
  ASSERT_TRUE(psf_parse(font, f, &error)) << error;
  EXPECT_EQ(psf_glyph_of(f, 'A'), -1);
  EXPECT_EQ(psf_glyph_of(f, 0xD800), -1);
  EXPECT_EQ(psf_glyph_of(f, 0x110000), -1);
  EXPECT_EQ(psf_glyph_of(f, 'x'), 0);
  EXPECT_EQ(psf_glyph_of(f, 0x2502), 1);
}

TEST(Psf, DamagedFilesAreRefusedAndLeaveTheFontAlone) {
  std::string v1 = psf1_font();
  std::string v2 = psf2_font();
  std::string v2_count0 = v2;
  v2_count0[16] = 0;
  std::string v2_inconsistent = v2;
  v2_inconsistent[20] = 5;  // bytes per glyph not height x row bytes
  std::string v2_header_past_end = v2;
  v2_header_past_end[9] = 0x7F;
  std::string v2_too_wide = psf2_font(65);
  std::string v1_height0 = v1;
  v1_height0[3] = 0;
  const struct {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a font", "hello, world"},
      {"version 1 header cut", v1.substr(0, 3)},
      {"version 1 glyphs cut", v1.substr(0, 4 + 100)},
      {"version 1 table cut", v1.substr(0, v1.size() - 1)},
      {"version 1 height 0", v1_height0},
      {"version 2 header cut", v2.substr(0, 20)},
      {"version 2 glyphs cut", v2.substr(0, 32 + 5)},
      {"version 2 table cut", v2.substr(0, v2.size() - 1)},
      {"version 2 no glyphs", v2_count0},
      {"version 2 glyph size inconsistent", v2_inconsistent},
      {"version 2 header past the end", v2_header_past_end},
      {"version 2 wider than 64 dots", v2_too_wide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    PsfFont f;
    f.height = 99;
    std::string error;
    EXPECT_FALSE(psf_parse(c.bytes, f, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(f.height, 99);
  }
}

class PsfFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("panelite-psf-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes, bool gzip) {
    const std::string path = (dir_ / name).string();
    if (gzip) {
      gzFile out = gzopen(path.c_str(), "wb");
      gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
      gzclose(out);
    } else {
      std::FILE* out = std::fopen(path.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(PsfFiles, CompressedAndPlainFilesReadAlike) {
  for (bool gzip : {true, false}) {
    SCOPED_TRACE(gzip ? "gzip" : "plain");
    PsfFont f;
    std::string error;
    ASSERT_TRUE(psf_load(write("f.psf", psf1_font(), gzip), f, &error)) << error;
    EXPECT_EQ(psf_glyph_of(f, 0x263A), 1);
  }
  PsfFont f;
  std::string error;
  EXPECT_FALSE(psf_load((dir_ / "absent.psf.gz").string(), f, &error));
  EXPECT_NE(error.find("absent.psf.gz"), std::string::npos) << error;
  EXPECT_FALSE(psf_load(write("cut.psf.gz", psf1_font().substr(0, 200), true), f, &error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
}

TEST_F(PsfFiles, NoFontInstalledFailsWithAMessage) {
  setenv("PANELITE_FONT_DIR", dir_.c_str(), 1);
  PixelFont font;
  std::string error;
  EXPECT_FALSE(pixel_font_load(16, font, &error));
  unsetenv("PANELITE_FONT_DIR");
  EXPECT_EQ(font.height, 0);
  EXPECT_NE(error.find("console-setup-linux"), std::string::npos) << error;
}

TEST_F(PsfFiles, AFontOfAnotherHeightIsResizedWhereNoneFits) {
  // Only the 16-row fallback is there: the 8-row font is made from it.
  std::string unifont = "\x36\x04";
  unifont += '\x00';  // 256 glyphs in code page order, no table
  unifont += '\x10';  // 16 rows
  for (int g = 0; g < 256; ++g)
    for (int y = 0; y < 16; ++y) unifont += static_cast<char>(test_row(g, y));
  write("Unifont-APL8x16.psf.gz", unifont, true);
  setenv("PANELITE_FONT_DIR", dir_.c_str(), 1);
  PixelFonts fonts;
  std::string error;
  const PixelFont* eight = pixel_fonts_get(fonts, 8, &error);
  const PixelFont* sixteen = pixel_fonts_get(fonts, 16, &error);
  unsetenv("PANELITE_FONT_DIR");
  ASSERT_NE(eight, nullptr) << error;
  ASSERT_NE(sixteen, nullptr) << error;
  EXPECT_EQ(pixel_fonts_get(fonts, 8, &error), eight) << "loaded once";
  EXPECT_EQ(eight->height, 8);
  // Row y of the 8-row glyph is row 2y + 1 of the 16-row one (the nearer of the two it covers).
  for (int y = 0; y < 8; ++y) EXPECT_EQ(eight->rows[0x41 * 8 + y], test_row(0x41, 2 * y + 1));
  EXPECT_EQ(sixteen->rows[0x41 * 16 + 5], test_row(0x41, 5));
}

TEST(PixelFont, GlyphsGoToTheirCodePageCodesByUnicode) {
  PsfFont psf;
  ASSERT_TRUE(psf_parse(psf1_font(), psf, nullptr));
  PixelFont font;
  std::string error;
  ASSERT_TRUE(pixel_font_from_psf(psf, font, &error)) << error;
  ASSERT_EQ(font.height, 4);
  ASSERT_EQ(font.rows.size(), 256u * 4u);
  EXPECT_EQ(font.rows[0x01 * 4 + 2], test_row(1, 2)) << "01h is the smiley";
  EXPECT_EQ(font.rows[0x41 * 4 + 0], test_row(0x41, 0));
  EXPECT_EQ(font.rows[0x42 * 4 + 0], 0) << "no glyph for 'B': blank";
  EXPECT_EQ(font.missing, 254);
  EXPECT_TRUE(font.present[0x41]);
  EXPECT_FALSE(font.present[0x42]);

  // Without a table the font is in code page order already.
  psf.unicode.clear();
  ASSERT_TRUE(pixel_font_from_psf(psf, font, &error)) << error;
  EXPECT_EQ(font.missing, 0);
  EXPECT_EQ(font.rows[0x42 * 4 + 1], test_row(0x42, 1));

  PsfFont wide;
  ASSERT_TRUE(psf_parse(psf2_font(), wide, nullptr));
  EXPECT_FALSE(pixel_font_from_psf(wide, font, &error));
  EXPECT_EQ(font.rows[0x42 * 4 + 1], test_row(0x42, 1)) << "left alone";
}

TEST(PixelFont, FillGivesOnlyTheMissingCodesAndIgnoresBrokenFonts) {
  PsfFont psf;
  ASSERT_TRUE(psf_parse(psf1_font(), psf, nullptr));
  PixelFont sparse, full;
  ASSERT_TRUE(pixel_font_from_psf(psf, sparse, nullptr));  // 01h and 41h only
  psf.unicode.clear();
  ASSERT_TRUE(pixel_font_from_psf(psf, full, nullptr));  // all 256 in code page order
  for (std::uint8_t& r : full.rows) r = static_cast<std::uint8_t>(~r);
  PixelFont broken = full;
  broken.rows.resize(10);
  pixel_font_fill(sparse, broken);
  EXPECT_EQ(sparse.missing, 254) << "a font with too few rows gives nothing";
  pixel_font_fill(sparse, full);
  EXPECT_EQ(sparse.missing, 0);
  EXPECT_EQ(sparse.rows[0x41 * 4], test_row(0x41, 0)) << "a glyph it had is kept";
  EXPECT_EQ(sparse.rows[0x42 * 4], static_cast<std::uint8_t>(~test_row(0x42, 0)));
}

// The installed VGA fonts: every code has a glyph, and the glyphs whose look is certain (a blank,
// the full block, the half blocks, a horizontal line through the middle) are what they are.
TEST(PixelFont, InstalledVgaFontsCoverTheCodePage) {
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    PixelFont font;
    std::string error;
    ASSERT_TRUE(pixel_font_load(height, font, &error)) << error;
    EXPECT_EQ(font.height, height);
    EXPECT_EQ(font.missing, 0) << font.source;
    EXPECT_NE(font.source.find("VGA"), std::string::npos) << font.source;
    const auto row = [&](int code, int y) {
      return font.rows[static_cast<std::size_t>(code * height + y)];
    };
    int lit_rows_of_dash = 0;
    for (int y = 0; y < height; ++y) {
      EXPECT_EQ(row(0x20, y), 0x00);
      EXPECT_EQ(row(0x00, y), 0x00);
      EXPECT_EQ(row(0xDB, y), 0xFF);  // full block
      EXPECT_EQ(row(0xDD, y), 0xF0);  // left half
      EXPECT_EQ(row(0xDE, y), 0x0F);  // right half
      if (row(0xC4, y) == 0xFF)
        ++lit_rows_of_dash;  // the single horizontal line
      else
        EXPECT_EQ(row(0xC4, y), 0x00);
    }
    EXPECT_GE(lit_rows_of_dash, 1);
    EXPECT_NE(row(0x41, height / 2), 0) << "'A' has dots";
  }
}

}  // namespace
}  // namespace panelite
