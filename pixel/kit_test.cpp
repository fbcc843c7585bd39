// A failing check writes the picture of its screen in one call, and the file holds what the
// renderer draws of that screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "pixel/pixel.h"
#include "testing/testing.h"

namespace panelite::testkit {
namespace {

TEST(ScreenPng, AFailingCheckSavesItsScreenInOneCall) {
  Session s;
  s.start_screen();
  Window w;
  ASSERT_EQ(window_create(5, 3, 40, 10, 1, 0, w), 0);
  w.title = "Order";
  window_show(w);
  window_put_string_at(JUSTIFY_CENTER, 2, "Total: 42", w);

  const std::string path = (std::filesystem::temp_directory_path() /
                            ("panelite-kit-" + std::to_string(getpid()) + ".png"))
                               .string();
  const Check c = check_text(s.pc(), 18, 6, "Total: 43");  // fails: the screen says 42
  ASSERT_FALSE(c);
  const std::string note = screen_png(s.pc(), path);  // as in: EXPECT_TRUE(c) << c.report << note
  EXPECT_EQ(note, "picture of the screen: " + path + "\n");

  PixelImage saved, drawn;
  std::string error;
  ASSERT_TRUE(pixel_png_read(path, saved, &error)) << error;
  PixelScreen screen;
  pixel_capture(screen);
  PixelFonts fonts;
  ASSERT_TRUE(pixel_render(screen, *pixel_fonts_get(fonts, screen.cell_height, &error), {}, drawn));
  EXPECT_EQ(saved.width, 720);
  EXPECT_EQ(saved.pixels, drawn.pixels);
  std::filesystem::remove(path);

  const std::string nowhere = screen_png(s.pc(), "/no/such/folder/shot.png");
  EXPECT_EQ(nowhere.rfind("no picture of the screen: ", 0), 0u) << nowhere;
  window_remove(w);
}

}  // namespace
}  // namespace panelite::testkit
