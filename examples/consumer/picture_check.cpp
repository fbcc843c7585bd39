// The greeter's screen as a picture, with the pixel component (Panelite::pixel, pkg-config
// panelite-pixel): drawn with a font made here (so no console font need be installed), then
// written to a PNG file and read back.
#include <cstdio>
#include <filesystem>
#include <string>

#include <panelite/pixel/pixel.h>
#include <panelite/testing/testing.h>

#include "greeter.h"

using namespace panelite;

namespace {

int failures = 0;

void expect(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "picture_check: %s\n", what.c_str());
    ++failures;
  }
}

// A font of 16-row glyphs in which every code but the blank (20h) is a solid block: a cell
// shows its foreground colour where it holds a character, its background where it is blank.
PixelFont block_font() {
  PixelFont font;
  font.height = 16;
  font.rows.assign(256 * 16, 0xFF);
  for (int row = 0; row < 16; ++row) font.rows[0x20 * 16 + row] = 0x00;
  font.present.fill(true);
  font.missing = 0;
  font.source = "picture_check";
  return font;
}

}  // namespace

int main() {
  testkit::Session s;
  s.start_screen(80, 25);
  s->type("y");
  Window w;
  greet(w);

  PixelScreen screen;
  pixel_capture(screen);
  screen.cell_height = 16;
  PixelImage image;
  expect(pixel_render(screen, block_font(), PixelOptions{}, image), "pixel_render failed");
  expect(image.width == 80 * screen.cell_width && image.height == 25 * 16,
         "the picture is " + std::to_string(image.width) + " by " + std::to_string(image.height));

  // "You pressed 'y'." from (23, 12): its Y in the window's foreground, the blank after
  // "You" in the window's background.
  const std::uint8_t attr = window_default_attr;
  const std::uint32_t fg = pixel_colour(attr & 0x0F, false, PixelMono::GREEN);
  const std::uint32_t bg = pixel_colour((attr >> 4) & 0x07, false, PixelMono::GREEN);
  const auto centre = [&](int col, int row) {
    return image.at(col * screen.cell_width + 3, row * 16 + 8);
  };
  expect(centre(23, 12) == fg, "the Y of the greeting is not drawn in the foreground colour");
  expect(centre(26, 12) == bg, "the blank after \"You\" is not drawn in the background colour");

  const std::string path =
      (std::filesystem::temp_directory_path() / "panelite-picture-check.png").string();
  std::string error;
  expect(pixel_png_write(image, path, &error), "pixel_png_write: " + error);
  PixelImage back;
  expect(pixel_png_read(path, back, &error), "pixel_png_read: " + error);
  expect(back.width == image.width && back.height == image.height && back.pixels == image.pixels,
         "the PNG file does not read back as the picture written");
  std::filesystem::remove(path);

  window_remove(w);
  if (failures == 0) std::printf("picture_check: ok\n");
  return failures == 0 ? 0 : 1;
}
