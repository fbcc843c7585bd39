// The emulated display as pixels: the PC's character generator, palette, blink and cursor drawn
// into an image, the way a monitor on the emulated adapter would show it. A PNG screenshot and
// the desktop-window backend share it; neither draws a cell of its own.
//
// Fonts are read from PSF console fonts (the PC's 8x16, 8x14 and 8x8 character sets) and put
// into code page 437 order through their Unicode tables, with the glyph of each code found by
// the same Unicode character that the terminal backend shows for it. The line, shade and block
// characters B0h-DFh are drawn by rule instead, as the PC's fonts draw them, for any height:
// console fonts often list the double lines on their single-line glyphs.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/platform.h"

namespace panelite {

// ---- PSF fonts --------------------------------------------------------------------------------

/// A console font as a PSF file holds it (version 1 or 2): its glyphs in file order and the
/// Unicode characters each one draws.
struct PsfFont {
  int width = 0;        ///< dots per glyph row, 1 or more
  int height = 0;       ///< rows per glyph, 1 or more
  int glyph_count = 0;  ///< glyphs in `bitmaps`
  /// Each glyph's rows, top first; each row is (width + 7) / 8 bytes, the leftmost dot in the
  /// high bit of its first byte.
  std::vector<std::uint8_t> bitmaps;
  /// (Unicode character, glyph index) pairs sorted by character; empty when the file has no
  /// Unicode table. Multi-character sequences of the table are left out.
  std::vector<std::pair<char32_t, int>> unicode;
};

/// Parses the bytes of a PSF file (already decompressed). Returns false with a message in
/// *error (when error is not null) for anything that is not a whole PSF font: a bad magic
/// number, a glyph size of 0 or past 64 by 64 dots, bitmaps or a Unicode table cut short. `font`
/// is only written on success.
bool psf_parse(std::string_view bytes, PsfFont& font, std::string* error);

/// Reads a PSF file, gzip-compressed (as console fonts are shipped) or plain, and parses it as
/// psf_parse does. Returns false with a message naming `path` when it cannot be read or parsed.
bool psf_load(const std::string& path, PsfFont& font, std::string* error);

/// The index of the glyph that draws Unicode character u in `font`, or -1 when it has none.
int psf_glyph_of(const PsfFont& font, char32_t u);

/// A font of 256 glyphs in code page 437 order, 8 dots wide, as a PC character generator holds
/// it.
struct PixelFont {
  int height = 0;  ///< rows per glyph (8, 14, 16, ...); 0 while no font is loaded
  /// 256 glyphs of `height` rows, one byte per row, the leftmost dot in the high bit.
  std::vector<std::uint8_t> rows;
  /// Which codes have a glyph; the others are drawn blank.
  std::array<bool, 256> present{};
  /// Codes without a glyph (present false).
  int missing = 256;
  /// Where the glyphs came from (file names), for messages.
  std::string source;
};

/// Puts the glyphs of `psf` into code page 437 order: each code's glyph is the one the font's
/// Unicode table gives for the character display_glyph() names (or for a look-alike, such as
/// U+25B6 for U+25BA, where that glyph draws no other code); a font without a table is taken
/// to be in code page order already. Returns false with a message, leaving `font` alone, when the
/// font is not 8 dots wide or has fewer than 256 glyphs and no table.
bool pixel_font_from_psf(const PsfFont& psf, PixelFont& font, std::string* error);

/// Gives the codes of `font` that have no glyph the glyphs `from` has for them, with rows
/// repeated or dropped evenly where the heights differ. Does nothing when either is empty or
/// its rows are not 256 glyphs of its height.
void pixel_font_fill(PixelFont& font, const PixelFont& from);

/// The same font with `height` rows per glyph: rows are repeated or dropped evenly (nearest
/// row), as a stand-in where no font of that height is installed. `height` 1..64; anything else
/// leaves `out` empty (height 0).
void pixel_font_resized(const PixelFont& font, int height, PixelFont& out);

/// Loads the PC font of `height` rows (1..64) from the Debian console fonts' VGA fonts
/// (console-setup-linux), each code from the first that has its glyph: Uni2-VGA and
/// FullGreek-VGA of that height (8 and 14), then those of 16 rows, then GNU Unifont's 8x16
/// console font (psf-unifont); glyphs of another height are resized to `height`. The line,
/// shade and block characters B0h-DFh are then drawn by rule for `height`, whatever the fonts
/// had for them: single and double lines and their joins on the PC's grid, the shades as dot
/// patterns, the blocks as filled halves. The folder searched is /usr/share/consolefonts, or the
/// one named by PANELITE_FONT_DIR when it is set. Codes no font has stay blank
/// (PixelFont::missing). Returns false with a message that names the packages to install when no
/// font is found at all.
bool pixel_font_load(int height, PixelFont& font, std::string* error);

/// The fonts a renderer has loaded, one per height, each read once.
struct PixelFonts {
  std::deque<PixelFont> loaded;  ///< in the order they were first asked for
};

/// The font of `height` rows from the cache, loading it on first use (pixel_font_load). Null
/// with a message in *error when it cannot be loaded. The cache owns the font; the pointer stays
/// valid as long as the cache does.
const PixelFont* pixel_fonts_get(PixelFonts& fonts, int height, std::string* error);

// ---- The picture ------------------------------------------------------------------------------

/// What the display shows and the shape of its character cells.
struct PixelScreen {
  /// The cells (mouse pointer drawn in), monochrome or colour, and the hardware cursor.
  DisplayPicture picture;
  int cell_width = 9;    ///< dots per cell: 8, or 9 where the adapter's mode has 9-dot cells
  int cell_height = 16;  ///< scan lines per cell: the loaded font's height
  /// The video BIOS's cursor emulation: the cursor shape is taken as one made for 8-line cells
  /// and fitted to the cell, as an EGA or VGA does unless a program turned it off (bit 0 of the
  /// byte at 0040h:0087h). A CGA, whose cells have 8 lines, and an MDA have none.
  bool cursor_emulation = true;
};

/// A picture of the emulated display as it is now (display_capture()), with the cell shape of
/// the adapter and mode in force: 9 dots wide on a VGA in modes of up to 80 columns, on an MDA
/// and in an EGA's mode 7, else 8; as many scan lines as the loaded font has; cursor emulation on
/// an EGA or VGA while bit 0 of 0040h:0087h is clear.
void pixel_capture(PixelScreen& screen);

/// The colours a monochrome monitor shows.
enum class PixelMono : std::uint8_t {
  GREEN,  ///< the green phosphor of the PC's monochrome display
  WHITE,  ///< a white (paper-white) phosphor
};

/// How to draw what blinks, and a monochrome screen.
struct PixelOptions {
  /// Character blink phase: true shows blinking characters, false hides their foreground.
  bool blink_shown = true;
  /// Cursor blink phase: true draws the hardware cursor, false leaves it out.
  bool cursor_shown = true;
  /// Attribute bit 7 selects a bright background instead of blinking, as after the video BIOS
  /// is asked to turn blinking off (a picture that says so, DisplayPicture::bright_backgrounds,
  /// is drawn that way whatever this option says).
  bool bright_backgrounds = false;
  /// The phosphor of a monochrome screen.
  PixelMono mono = PixelMono::GREEN;
};

/// Sets both blink phases in `options` as a VGA shows them `ms` milliseconds after power-on: at
/// 70 frames a second, characters blink every 32 frames (16 shown, 16 hidden) and the cursor
/// every 16 (8 drawn, 8 not). Negative `ms` counts as 0.
void pixel_blink_phases(std::int64_t ms, PixelOptions& options);

/// An RGB image, row by row from the top, each pixel 0xRRGGBB.
struct PixelImage {
  int width = 0;                      ///< pixels per row
  int height = 0;                     ///< rows
  std::vector<std::uint32_t> pixels;  ///< width x height values
  /// The pixel at column x, row y (0-based); 0 outside the image or past `pixels`.
  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::size_t i =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return i < pixels.size() ? pixels[i] : 0;
  }
};

/// The RGB value (0xRRGGBB) of palette colour `index` (0..15, PC order) of a colour screen, or
/// of a monochrome one in the phosphor `mono`.
std::uint32_t pixel_colour(int index, bool mono_screen, PixelMono mono);

/// Draws `screen` into `image` (resized to cols x cell_width by rows x cell_height): each cell's
/// glyph from `font` in its attribute's colours (blink and monochrome as `options` say), the
/// ninth dot of codes C0h-DFh repeating the eighth where cells are 9 dots wide, underlines of a
/// monochrome screen on the last scan line, and the cursor in the cell's foreground colour over
/// its scan lines. With cursor emulation the shape is fitted to the cell as the VGA BIOS fits
/// one made for 8-line cells: one ending above line 4 stays; one of 4 lines or more reaches the
/// last line, from its own first line when that is 0-2, else from the middle of the cell; a
/// thinner one keeps its thickness at the bottom of the cell, a line above the last in cells of
/// 14 lines or more (0607h is lines 13-14 of 16, 11-12 of 14, 6-7 of 8). A shape with bit 5 of
/// its first line set, or its first line after its last, is not drawn. Returns false (image
/// emptied) when the font's height is not the cells' or the screen's sizes are out of range
/// (cell width 8 or 9, height 1..64, at most 255 by 255 cells, cells matching cols x rows).
bool pixel_render(const PixelScreen& screen, const PixelFont& font, const PixelOptions& options,
                  PixelImage& image);

// ---- PNG files --------------------------------------------------------------------------------

/// Writes `image` to `path` as an 8-bit RGB PNG. Returns false with a message when the image is
/// empty or inconsistent, or the file cannot be written (a partial file is removed).
bool pixel_png_write(const PixelImage& image, const std::string& path, std::string* error);

/// Reads a PNG file of any colour type and depth into `image` as RGB (alpha dropped). Returns
/// false with a message when it cannot be read or is not a PNG.
bool pixel_png_read(const std::string& path, PixelImage& image, std::string* error);

/// A screenshot of the emulated display as it is now, headless or live, written to `path` as a
/// PNG: pixel_capture, the font of its height, pixel_render with blinking characters shown and
/// the cursor drawn, then pixel_png_write. Returns false with a message when the font cannot be
/// loaded or the file written.
bool pixel_screenshot(const std::string& path, std::string* error);

}  // namespace panelite

#pragma GCC visibility pop
