// PNG files: what is written reads back the same, what cannot be written or read says so, and
// a screenshot of the display is the renderer's picture of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pixel/pixel.h"
#include "tests/tests.h"

namespace panelite {
namespace {

class PngFiles : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("panelite-png-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    PcTest::TearDown();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(PngFiles, WrittenImagesReadBackTheSame) {
  PixelImage img;
  img.width = 3;
  img.height = 2;
  img.pixels = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF};
  std::string error;
  ASSERT_TRUE(pixel_png_write(img, path("a.png"), &error)) << error;
  PixelImage back;
  ASSERT_TRUE(pixel_png_read(path("a.png"), back, &error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, img.pixels);
}

TEST_F(PngFiles, FailuresAreReportedAndLeaveNoFileOrImage) {
  PixelImage img;
  img.width = 2;
  img.height = 2;
  img.pixels = {1, 2, 3};  // one short
  std::string error;
  EXPECT_FALSE(pixel_png_write(img, path("short.png"), &error));
  EXPECT_FALSE(std::filesystem::exists(path("short.png")));
  EXPECT_FALSE(pixel_png_write(PixelImage{}, path("empty.png"), &error));
  img.pixels.push_back(4);
  EXPECT_FALSE(pixel_png_write(img, path("no/such/folder.png"), &error));
  EXPECT_NE(error.find("folder.png"), std::string::npos) << error;

  ASSERT_TRUE(pixel_png_write(img, path("good.png"), &error)) << error;
  const auto size = std::filesystem::file_size(path("good.png"));
  std::filesystem::copy_file(path("good.png"), path("cut.png"));
  std::filesystem::resize_file(path("cut.png"), size - 20);
  std::ofstream(path("text.png")) << "not a picture at all";
  const struct {
    const char* name;
    const char* says;
  } unreadable[] = {
      {"absent.png", "cannot be opened"}, {"text.png", "not a PNG"}, {"cut.png", "cannot be read"}};
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.name);
    PixelImage back;
    back.width = 7;
    EXPECT_FALSE(pixel_png_read(path(c.name), back, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(back.width, 7) << "left alone";
  }
}

TEST_F(PngFiles, ScreenshotIsTheRenderersPictureOfTheDisplay) {
  start_screen();
  Window w;
  ASSERT_EQ(window_create(10, 5, 30, 8, 1, 0, w), 0);
  w.title = "Shot";
  window_show(w);
  window_put_string_at(JUSTIFY_CENTER, 2, "in pixels", w);
  std::string error;
  ASSERT_TRUE(pixel_screenshot(path("shot.png"), &error)) << error;

  PixelScreen s;
  pixel_capture(s);
  PixelFonts fonts;
  PixelImage expected, shot;
  ASSERT_TRUE(pixel_render(s, *pixel_fonts_get(fonts, 16, &error), {}, expected));
  ASSERT_TRUE(pixel_png_read(path("shot.png"), shot, &error)) << error;
  EXPECT_EQ(shot.width, 720);
  EXPECT_EQ(shot.height, 400);
  EXPECT_EQ(shot.pixels, expected.pixels);
  window_remove(w);

  EXPECT_FALSE(pixel_screenshot(path("no/such/folder/shot.png"), &error));
}

// A window with a double border, as a screenshot shows it: along the top edge two lines all the
// way from corner to corner, across the cells and the ninth dots between them, and down each
// side two lines.
TEST_F(PngFiles, ScreenshotDrawsDoubleBordersAsTwoLines) {
  start_screen();
  Window w;
  ASSERT_EQ(window_create(10, 5, 16, 8, 2, 0, w),
            0);  // corners (10, 5) and (16, 8); style 2: double
  window_show(w);
  std::string error;
  ASSERT_TRUE(pixel_screenshot(path("double.png"), &error)) << error;
  PixelImage shot;
  ASSERT_TRUE(pixel_png_read(path("double.png"), shot, &error)) << error;
  ASSERT_EQ(shot.width, 720);
  PixelScreen screen;
  pixel_capture(screen);
  const std::uint16_t corner = screen.picture.cells[5 * 80 + 10];
  ASSERT_EQ(corner & 0xFF, 0xC9) << "the top-left corner at column 10, row 5";
  const std::uint32_t line = display_vga_rgb((corner >> 8) & 0x0F);
  ASSERT_NE(line, display_vga_rgb((corner >> 12) & 0x07)) << "the border shows";
  // Separate runs of the line's colour along a column (x fixed) or a row (y fixed) of pixels.
  const auto runs = [&](int x0, int y0, int dx, int dy, int n) {
    int count = 0;
    bool in = false;
    for (int i = 0; i < n; ++i) {
      const bool lit = shot.at(x0 + i * dx, y0 + i * dy) == line;
      if (lit && !in) ++count;
      in = lit;
    }
    return count;
  };
  for (int x = 11 * 9; x < 16 * 9; ++x) {
    EXPECT_EQ(runs(x, 5 * 16, 0, 1, 16), 2) << "top edge, pixel column " << x;
    EXPECT_EQ(runs(x, 8 * 16, 0, 1, 16), 2) << "bottom edge, pixel column " << x;
  }
  for (int y = 6 * 16; y < 8 * 16; ++y) {
    EXPECT_EQ(runs(10 * 9, y, 1, 0, 9), 2) << "left edge, pixel row " << y;
    EXPECT_EQ(runs(16 * 9, y, 1, 0, 9), 2) << "right edge, pixel row " << y;
  }
  window_remove(w);
}

}  // namespace
}  // namespace panelite
