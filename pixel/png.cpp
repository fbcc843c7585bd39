// PNG files of pixel images, through libpng, and the one-call screenshot of the display.
//
// libpng reports errors by longjmp back to the setjmp in the function that called it; every
// object with a destructor is made before that point, so a jump skips none.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "pixel/pixel.h"

namespace panelite {

namespace {

bool fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

// libpng prints errors and warnings to stderr unless told otherwise; the callers report errors
// themselves, and an error still jumps back to the setjmp.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

std::vector<png_byte> rgb_bytes(const PixelImage& image) {
  std::vector<png_byte> bytes(image.pixels.size() * 3);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    bytes[3 * i] = static_cast<png_byte>(image.pixels[i] >> 16);
    bytes[3 * i + 1] = static_cast<png_byte>(image.pixels[i] >> 8);
    bytes[3 * i + 2] = static_cast<png_byte>(image.pixels[i]);
  }
  return bytes;
}

// Writes an open file; false when libpng gave up.
bool write_png(std::FILE* out, const PixelImage& image, std::vector<png_byte>& bytes,
               std::vector<png_bytep>& rows) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        bytes.data() + static_cast<std::size_t>(y) * image.width * 3;
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Reads an open file into RGB rows; false when it is not a PNG libpng can read.
bool read_png(std::FILE* in, PixelImage& image, std::vector<png_byte>& bytes,
              std::vector<png_bytep>& rows) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, in);
  png_set_user_limits(png, 1u << 15, 1u << 15);
  png_read_info(png, info);
  // Every colour type and depth becomes 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 3) png_error(png, "not RGB");
  bytes.resize(static_cast<std::size_t>(w) * h * 3);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = bytes.data() + static_cast<std::size_t>(y) * w * 3;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(h);
  return true;
}

}  // namespace

bool pixel_png_write(const PixelImage& image, const std::string& path, std::string* error) {
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    return fail(error, path + ": no image to write");
  }
  std::vector<png_byte> bytes = rgb_bytes(image);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return fail(error, path + ": cannot be created");
  const bool written = write_png(out, image, bytes, rows);
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    return fail(error, path + ": cannot be written");
  }
  return true;
}

bool pixel_png_read(const std::string& path, PixelImage& image, std::string* error) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return fail(error, path + ": cannot be opened");
  png_byte signature[8] = {};
  const bool is_png = std::fread(signature, 1, 8, in) == 8 && png_sig_cmp(signature, 0, 8) == 0;
  std::rewind(in);
  PixelImage read;
  std::vector<png_byte> bytes;
  std::vector<png_bytep> rows;
  const bool ok = is_png && read_png(in, read, bytes, rows);
  std::fclose(in);
  if (!ok) return fail(error, path + (is_png ? ": cannot be read" : ": not a PNG file"));
  read.pixels.resize(static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height));
  for (std::size_t i = 0; i < read.pixels.size(); ++i) {
    read.pixels[i] = static_cast<std::uint32_t>(bytes[3 * i]) << 16 |
                     static_cast<std::uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
  }
  image = std::move(read);
  return true;
}

bool pixel_screenshot(const std::string& path, std::string* error) {
  static PixelFonts fonts;  // read once for the program's life
  PixelScreen screen;
  pixel_capture(screen);
  const PixelFont* font = pixel_fonts_get(fonts, screen.cell_height, error);
  if (font == nullptr) return false;
  PixelImage image;
  if (!pixel_render(screen, *font, PixelOptions{}, image)) {
    return fail(error, "the display cannot be drawn");
  }
  return pixel_png_write(image, path, error);
}

}  // namespace panelite
