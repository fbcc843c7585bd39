// The renderer's pictures: every glyph in every colour dot for dot against the font, the ninth
// dot, blink, the cursor, monochrome, and known screens against the reference PNGs kept in
// pixel/testdata (PANELITE_UPDATE_REFERENCES=1 writes them anew; look at them before keeping).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "pixel/pixel.h"
#include "tests/tests.h"

namespace panelite {
namespace {

const PixelFont& font_of(int height) {
  static PixelFonts fonts;
  std::string error;
  const PixelFont* f = pixel_fonts_get(fonts, height, &error);
  if (f == nullptr) {
    ADD_FAILURE() << error;
    static PixelFont none;
    return none;
  }
  return *f;
}

PixelScreen screen_of(int cols, int rows, int cell_width, int cell_height, std::uint16_t fill) {
  PixelScreen s;
  s.picture.cols = cols;
  s.picture.rows = rows;
  s.picture.cells.assign(static_cast<std::size_t>(cols * rows), fill);
  s.cell_width = cell_width;
  s.cell_height = cell_height;
  return s;
}

void put(PixelScreen& s, int col, int row, std::uint8_t ch, std::uint8_t attr) {
  s.picture.cells[static_cast<std::size_t>(row * s.picture.cols + col)] =
      static_cast<std::uint16_t>(ch | attr << 8);
}

PixelImage render(const PixelScreen& s, const PixelOptions& o = {}) {
  PixelImage img;
  EXPECT_TRUE(pixel_render(s, font_of(s.cell_height), o, img));
  return img;
}

// Dot x (0..8) of row y of code ch as the character generator draws it: the glyph's eight, and
// for the ninth the eighth again on the line-drawing codes, else nothing.
bool glyph_dot(const PixelFont& f, int ch, int x, int y) {
  const std::uint8_t bits = f.rows[static_cast<std::size_t>(ch * f.height + y)];
  if (x == 8) return ch >= 0xC0 && ch <= 0xDF && (bits & 1) != 0;
  return ((bits >> (7 - x)) & 1) != 0;
}

// Counts the dots of cell (col, row) that differ from the glyph drawn in fg on bg.
int wrong_dots(const PixelImage& img, const PixelScreen& s, int col, int row, int ch,
               std::uint32_t fg, std::uint32_t bg) {
  const PixelFont& f = font_of(s.cell_height);
  int wrong = 0;
  for (int y = 0; y < s.cell_height; ++y) {
    for (int x = 0; x < s.cell_width; ++x) {
      const std::uint32_t want = glyph_dot(f, ch, x, y) ? fg : bg;
      if (img.at(col * s.cell_width + x, row * s.cell_height + y) != want) ++wrong;
    }
  }
  return wrong;
}

// All 256 codes on one screen (32 by 8), drawn in each of the 16 foreground colours on a
// background that differs from it, in 9-dot and 8-dot cells of each font height.
TEST(PixelRender, EveryGlyphInEveryColourIsTheFontsBitmap) {
  for (const auto& [width, height] : {std::pair{9, 16}, {8, 16}, {9, 14}, {8, 8}}) {
    for (int fg = 0; fg < 16; ++fg) {
      const int bg = ~fg & 7;
      SCOPED_TRACE(::testing::Message() << width << "x" << height << " colour " << fg);
      PixelScreen s = screen_of(32, 8, width, height, 0);
      for (int c = 0; c < 256; ++c)
        put(s, c % 32, c / 32, static_cast<std::uint8_t>(c),
            static_cast<std::uint8_t>(bg << 4 | fg));
      const PixelImage img = render(s);
      ASSERT_EQ(img.width, 32 * width);
      ASSERT_EQ(img.height, 8 * height);
      for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(wrong_dots(img, s, c % 32, c / 32, c, display_vga_rgb(fg), display_vga_rgb(bg)),
                  0)
            << "code " << c;
      }
    }
  }
}

TEST(PixelRender, PaletteIsTheVgaOne) {
  const std::uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pixel_colour(i, false, PixelMono::GREEN), vga[i]) << i;
}

// The ninth dot joins horizontal lines only for C0h-DFh; in 8-dot cells there is none.
TEST(PixelRender, NinthDotRepeatsTheEighthOnlyForLineDrawingCodes) {
  const struct {
    std::uint8_t ch;
    bool joined;
  } cases[] = {{0xC4, true},  {0xDB, true},  {0xDF, true},  {0xC0, true},
               {0xB2, false}, {0xBF, false}, {0xE0, false}, {0x41, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    PixelScreen s = screen_of(1, 1, 9, 16, 0);
    put(s, 0, 0, c.ch, 0x1F);
    const PixelImage img = render(s);
    const PixelFont& f = font_of(16);
    int lit_eighth = 0;
    for (int y = 0; y < 16; ++y) {
      const bool eighth = (f.rows[static_cast<std::size_t>(c.ch * 16 + y)] & 1) != 0;
      lit_eighth += eighth ? 1 : 0;
      EXPECT_EQ(img.at(8, y), eighth && c.joined ? 0xFFFFFFu : 0x0000AAu) << "row " << y;
    }
    if (c.joined) {
      EXPECT_GT(lit_eighth, 0) << "the case shows nothing";
    }
  }
}

TEST(PixelRender, BlinkHidesTheForegroundInOnePhaseOrGivesBrightBackgrounds) {
  PixelScreen s = screen_of(2, 1, 9, 16, 0);
  put(s, 0, 0, 0xDB, 0x9E);  // blinking yellow on blue: a full block
  put(s, 1, 0, 0xDB, 0x1E);  // the same, steady
  PixelOptions shown, hidden, bright;
  hidden.blink_shown = false;
  bright.blink_shown = false;
  bright.bright_backgrounds = true;
  const PixelImage a = render(s, shown), b = render(s, hidden), c = render(s, bright);
  EXPECT_EQ(a.at(4, 8), 0xFFFF55u);
  EXPECT_EQ(b.at(4, 8), 0x0000AAu) << "hidden: the background shows";
  EXPECT_EQ(b.at(13, 8), 0xFFFF55u) << "a steady cell does not blink";
  EXPECT_EQ(c.at(4, 8), 0xFFFF55u) << "no blinking with bright backgrounds";
  PixelScreen space = screen_of(1, 1, 9, 16, 0x9E20);
  EXPECT_EQ(render(space, bright).at(4, 8), 0x5555FFu) << "bit 7 makes the background bright";
  EXPECT_EQ(render(space, shown).at(4, 8), 0x0000AAu);
  // The program asked the video BIOS for bright backgrounds: the picture says so.
  s.picture.bright_backgrounds = space.picture.bright_backgrounds = true;
  EXPECT_EQ(render(space, shown).at(4, 8), 0x5555FFu) << "the picture's bright backgrounds";
  EXPECT_EQ(render(s, hidden).at(4, 8), 0xFFFF55u) << "and no blinking";
}

TEST(PixelRender, BlinkPhasesFollowTheVgaFrameCounter) {
  const struct {
    std::int64_t ms;
    bool text, cursor;
  } cases[] = {
      {-5, true, true},    {0, true, true},    {114, true, true},  // frame 7
      {115, true, false},                                          // frame 8: the cursor goes out
      {228, true, false},  {229, false, true},  // frame 16: the text goes, the cursor comes
      {343, false, false}, {458, true, true},   // frame 32: both back
  };
  for (const auto& c : cases) {
    PixelOptions o;
    o.blink_shown = !c.text;
    o.cursor_shown = !c.cursor;
    pixel_blink_phases(c.ms, o);
    EXPECT_EQ(o.blink_shown, c.text) << c.ms << " ms";
    EXPECT_EQ(o.cursor_shown, c.cursor) << c.ms << " ms";
  }
}

// The cursor's scan lines per cell height. With the video BIOS's cursor emulation (an EGA's or
// a VGA's) the shape is one made for a CGA's 8-line cells, fitted to the cell: the underline
// 0607h becomes the VGA's own underline of two lines one above the bottom, 0D0Eh in 16 lines,
// 0B0Ch in 14, 0809h in 10; without it (CGA, MDA) the shape is drawn as given.
TEST(PixelRender, CursorCoversItsScanLines) {
  constexpr bool FITTED = true, AS_GIVEN = false;
  const struct {
    int height;
    bool emulation;
    std::uint16_t shape;
    int first, last;  // -1: not drawn
    const char* why;
  } cases[] = {
      {16, FITTED, 0x0607, 13, 14, "the colour underline in the VGA's 25 rows"},
      {14, FITTED, 0x0607, 11, 12, "the colour underline in the EGA's 25 rows"},
      {10, FITTED, 0x0607, 8, 9, "the colour underline in 10-line cells (the VGA's 40 rows)"},
      {8, FITTED, 0x0607, 6, 7, "the colour underline in 8-line cells (50 or 43 rows)"},
      {16, FITTED, 0x0407, 8, 15, "the colour insert cursor: the lower half"},
      {14, FITTED, 0x0407, 7, 13, "the colour insert cursor in 14 lines"},
      {8, FITTED, 0x0407, 4, 7, "the colour insert cursor in 8 lines"},
      {16, FITTED, 0x0107, 1, 15, "the colour block"},
      {8, FITTED, 0x0107, 1, 7, "the colour block in 8 lines"},
      {16, FITTED, 0x0007, 0, 15, "a full block"},
      {14, FITTED, 0x0007, 0, 13, "a full block in 14 lines"},
      {8, FITTED, 0x0007, 0, 7, "a full block in 8 lines"},
      {16, FITTED, 0x0D0E, 13, 14, "the VGA's own underline stays"},
      {14, FITTED, 0x0D0E, 11, 12, "a two-line cursor goes to the bottom of 14 lines"},
      {8, FITTED, 0x0D0E, 6, 7, "and to the bottom of 8 lines"},
      {16, FITTED, 0x090A, 13, 14, "the monochrome underline on a VGA's mode 7"},
      {14, FITTED, 0x090A, 11, 12, "the monochrome underline on an EGA's mode 7"},
      {16, FITTED, 0x060A, 8, 15, "the monochrome insert cursor"},
      {16, FITTED, 0x010A, 1, 15, "the monochrome block"},
      {16, FITTED, 0x0003, 0, 3, "a shape in the top four lines stays"},
      {16, FITTED, 0x000F, 0, 15, "a full block in 16 lines"},
      {8, FITTED, 0x0305, 5, 7, "a thin cursor goes to the bottom of 8 lines too"},
      {16, FITTED, 0x2607, -1, -1, "bit 5 of the first line turns it off"},
      {16, FITTED, 0x0706, -1, -1, "first line after the last"},
      {14, AS_GIVEN, 0x0B0C, 11, 12, "the MDA underline"},
      {14, AS_GIVEN, 0x090A, 9, 10, "the monochrome underline on an MDA"},
      {14, AS_GIVEN, 0x060A, 6, 10, "the monochrome insert cursor on an MDA"},
      {14, AS_GIVEN, 0x0607, 6, 7, "a colour shape on an MDA is not moved"},
      {8, AS_GIVEN, 0x0305, 3, 5, "a CGA draws the shape as given"},
      {16, AS_GIVEN, 0x0607, 6, 7, "emulation turned off"},
      {14, AS_GIVEN, 0x0A1F, 10, 13, "the last line is clipped to the cell"},
      {16, AS_GIVEN, 0x1F1F, -1, -1, "below the cell"},
      {16, AS_GIVEN, 0x2607, -1, -1, "bit 5 turns it off without emulation too"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    PixelScreen s = screen_of(3, 2, 9, c.height, 0x1720);  // blanks, light grey on blue
    s.cursor_emulation = c.emulation;
    put(s, 1, 1, 0x20, 0x4E);  // the cursor's cell: yellow on red
    s.picture.cursor_visible = true;
    s.picture.cursor_x = 1;
    s.picture.cursor_y = 1;
    s.picture.cursor_shape = c.shape;
    const PixelImage img = render(s);
    for (int y = 0; y < c.height; ++y) {
      const bool lit = y >= c.first && y <= c.last;
      for (int x : {0, 4, 8}) {
        EXPECT_EQ(img.at(9 + x, c.height + y), lit ? 0xFFFF55u : 0xAA0000u) << "line " << y;
      }
    }
    PixelOptions off;
    off.cursor_shown = false;
    PixelScreen plain = s;
    plain.picture.cursor_visible = false;
    EXPECT_EQ(render(s, off).pixels, render(plain).pixels) << "the off phase draws no cursor";
  }
}

TEST(PixelRender, MonochromeScreensShowInTheirPhosphor) {
  PixelScreen s = screen_of(4, 1, 9, 14, 0);
  s.picture.mono = true;
  put(s, 0, 0, 0xDB, 0x07);  // normal
  put(s, 1, 0, 0xDB, 0x0F);  // bright
  put(s, 2, 0, 0x20, 0x70);  // inverse blank
  put(s, 3, 0, 0x20, 0x01);  // underlined blank
  PixelOptions green, white;
  white.mono = PixelMono::WHITE;
  const PixelImage g = render(s, green), w = render(s, white);
  EXPECT_EQ(g.at(4, 5), 0x00AA00u);
  EXPECT_EQ(g.at(13, 5), 0x55FF55u);
  EXPECT_EQ(g.at(22, 5), 0x00AA00u);
  EXPECT_EQ(w.at(4, 5), 0xAAAAAAu);
  EXPECT_EQ(w.at(13, 5), 0xFFFFFFu);
  for (int x = 27; x < 36; ++x) {
    EXPECT_EQ(g.at(x, 13), 0x00AA00u) << "underline on the last line, dot " << x;
    EXPECT_EQ(g.at(x, 12), 0x000000u);
  }
}

TEST(PixelRender, ScreensItCannotDrawAreRefused) {
  PixelScreen good = screen_of(2, 2, 9, 16, 0x0741);
  PixelScreen wide = good, tall = good, none = good, short_cells = good, big = good, odd = good;
  wide.cell_width = 10;
  tall.cell_height = 14;  // the 16-row font given
  none.picture.cols = 0;
  none.picture.cells.clear();
  short_cells.picture.cells.pop_back();
  big = screen_of(256, 1, 9, 16, 0x0741);
  odd.picture.rows = -1;
  PixelImage img;
  img.width = 5;
  ASSERT_TRUE(pixel_render(good, font_of(16), {}, img));
  for (const PixelScreen* s : {&wide, &tall, &none, &short_cells, &big, &odd}) {
    EXPECT_FALSE(pixel_render(*s, font_of(16), {}, img));
    EXPECT_EQ(img.width, 0);
    EXPECT_TRUE(img.pixels.empty());
  }
  EXPECT_FALSE(pixel_render(good, PixelFont{}, {}, img)) << "no font";
  // Any size of text mode draws, however many columns.
  EXPECT_TRUE(pixel_render(screen_of(132, 60, 8, 16, 0x0741), font_of(16), {}, img));
  EXPECT_EQ(img.width, 132 * 8);
  EXPECT_EQ(img.height, 60 * 16);
}

// ---- Pictures of the emulated display ---------------------------------------------------------

struct ShapeCase {
  AdapterKind adapter;
  std::uint8_t mode, rows;
  int width, height;
  const char* name;
};

const ShapeCase SHAPES[] = {
    {AdapterKind::VGA, 3, 25, 9, 16, "vga_mode3"},  {AdapterKind::VGA, 3, 50, 9, 8, "vga_50rows"},
    {AdapterKind::VGA, 1, 25, 9, 16, "vga_40cols"}, {AdapterKind::EGA, 3, 25, 8, 14, "ega_mode3"},
    {AdapterKind::EGA, 3, 43, 8, 8, "ega_43rows"},  {AdapterKind::CGA, 3, 25, 8, 8, "cga_mode3"},
    {AdapterKind::MDA, 7, 25, 9, 14, "mda_mode7"},
};

TEST(PixelCapture, CellsHaveTheAdaptersShape) {
  for (const ShapeCase& c : SHAPES) {
    SCOPED_TRACE(c.name);
    PcConfig config;
    config.adapter = c.adapter;
    config.start_mode = c.mode;
    config.start_rows = c.rows;
    HeadlessPC pc(config);
    PixelScreen s;
    pixel_capture(s);
    EXPECT_EQ(s.cell_width, c.width);
    EXPECT_EQ(s.cell_height, c.height);
    EXPECT_EQ(s.picture.rows, c.rows);
    EXPECT_EQ(s.picture.mono, c.adapter == AdapterKind::MDA);
    EXPECT_EQ(s.cursor_emulation, c.adapter == AdapterKind::EGA || c.adapter == AdapterKind::VGA);
  }
}

class PixelDisplay : public testsupport::PcTest {};

// A program may turn the BIOS's cursor emulation off (bit 0 of 0040h:0087h); the picture then
// shows the shape as the program gave it.
TEST_F(PixelDisplay, CursorEmulationFollowsTheBiosDataArea) {
  start_screen();
  const FarPtr info{0x0087, 0x0040};
  const std::uint8_t before = mem_read8(info);
  PixelScreen s;
  pixel_capture(s);
  EXPECT_TRUE(s.cursor_emulation);
  mem_write8(info, static_cast<std::uint8_t>(before | 0x01));
  pixel_capture(s);
  EXPECT_FALSE(s.cursor_emulation);
  mem_write8(info, before);
  pixel_capture(s);
  EXPECT_TRUE(s.cursor_emulation);
}

TEST_F(PixelDisplay, MousePointerInvertsItsCell) {
  start_screen();
  mouse_init();
  PixelScreen before;
  pixel_capture(before);
  mouse_device_move(5 * 8 + 3, 1 * 8 + 2);  // pixel units, 8 a cell: column 5, row 1
  mouse_show();
  PixelScreen s;
  pixel_capture(s);
  const PixelImage img = render(s);
  const std::uint8_t attr = static_cast<std::uint8_t>(before.picture.cells[1 * 80 + 5] >> 8);
  const std::uint32_t inverted_bg = display_vga_rgb(attr & 0x07);  // the old foreground
  EXPECT_EQ(img.at(5 * 9 + 4, 1 * 16 + 8), inverted_bg)
      << "the blank shows the inverted background";
  EXPECT_EQ(img.at(6 * 9 + 4, 1 * 16 + 8), display_vga_rgb((attr >> 4) & 7))
      << "its neighbour does not";
}

// ---- Reference pictures -----------------------------------------------------------------------

// Compares `img` with the reference PNG `name`; on a difference the picture made is written
// beside the build for a look, and the first differing pixel is named.
void expect_reference(const PixelImage& img, const std::string& name) {
  const std::string path = std::string(PANELITE_PIXEL_TESTDATA) + "/" + name + ".png";
  std::string error;
  if (const char* update = std::getenv("PANELITE_UPDATE_REFERENCES"); update && *update == '1') {
    ASSERT_TRUE(pixel_png_write(img, path, &error)) << error;
    return;
  }
  PixelImage ref;
  ASSERT_TRUE(pixel_png_read(path, ref, &error)) << error;
  bool same = ref.width == img.width && ref.height == img.height && ref.pixels == img.pixels;
  if (same) return;
  const std::string made = (std::filesystem::temp_directory_path() / (name + "-made.png")).string();
  pixel_png_write(img, made, nullptr);
  std::string where = "size " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                      " against " + std::to_string(ref.width) + "x" + std::to_string(ref.height);
  for (int y = 0; y < img.height && ref.width == img.width && ref.height == img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (img.at(x, y) != ref.at(x, y)) {
        where = "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        y = img.height;
        break;
      }
    }
  }
  ADD_FAILURE() << name << ": " << where << "; the picture made is " << made;
}

TEST(PixelReference, GlyphSheet) {
  PixelScreen s = screen_of(32, 8, 9, 16, 0);
  for (int c = 0; c < 256; ++c) put(s, c % 32, c / 32, static_cast<std::uint8_t>(c), 0x07);
  expect_reference(render(s), "glyphs_9x16");
}

// Every attribute: row = background and blink (bits 4-7), column = foreground, in both blink
// phases.
TEST(PixelReference, ColourPairsInBothBlinkPhases) {
  PixelScreen s = screen_of(16, 16, 9, 16, 0);
  for (int a = 0; a < 256; ++a) put(s, a % 16, a / 16, 0x04, static_cast<std::uint8_t>(a));
  PixelOptions hidden;
  hidden.blink_shown = false;
  expect_reference(render(s), "colours_blink_shown");
  expect_reference(render(s, hidden), "colours_blink_hidden");
}

// Each adapter's start-up screen with a little text and its cursor, as the machine shows it.
TEST(PixelReference, CursorPerMode) {
  for (const ShapeCase& c : SHAPES) {
    SCOPED_TRACE(c.name);
    PcConfig config;
    config.adapter = c.adapter;
    config.start_mode = c.mode;
    config.start_rows = c.rows;
    HeadlessPC pc(config);
    PixelScreen s;
    pixel_capture(s);
    // Keep the top-left 6 by 2 cells: "Ab" and a line with the cursor after it.
    PixelScreen small = screen_of(6, 2, s.cell_width, s.cell_height, 0x0720);
    small.picture.mono = s.picture.mono;
    put(small, 0, 0, 'A', 0x07);
    put(small, 1, 0, 'b', 0x0F);
    put(small, 0, 1, 0xC4, 0x07);
    put(small, 1, 1, 0xC4, 0x07);
    small.picture.cursor_visible = true;
    small.picture.cursor_x = 2;
    small.picture.cursor_y = 1;
    small.picture.cursor_shape = s.picture.cursor_shape;
    small.cursor_emulation = s.cursor_emulation;
    expect_reference(render(small), std::string("cursor_") + c.name);
  }
}

}  // namespace
}  // namespace panelite
