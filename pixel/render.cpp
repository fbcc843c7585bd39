// The character generator's work: each cell of the display as dots, coloured by its attribute.
//
// A cell is cell_width dots by cell_height scan lines. Its glyph fills the first 8 dots; on
// adapters with 9-dot cells the ninth is the background, except for the line-drawing codes
// C0h-DFh, where it repeats the eighth so that horizontal lines join across cells. The cursor
// covers the whole width of its cell between its first and last scan line, as the video BIOS
// fits the shape to the cell.
#include "pixel/pixel.h"

namespace panelite {

namespace {

constexpr int MAX_CELLS_ACROSS = 255;
constexpr int MAX_CELL_HEIGHT = 64;
constexpr FarPtr BIOS_VIDEO_INFO = {0x0087, 0x0040};  // the EGA/VGA BIOS's information byte
constexpr std::uint8_t CURSOR_EMULATION_OFF = 0x01;

// Monochrome monitors: the four levels that display_style() gives (0 black, 8 dim, 7 normal,
// 15 bright) in each phosphor.
constexpr std::uint32_t GREEN_LEVELS[4] = {0x000000, 0x005F00, 0x00AA00, 0x55FF55};
constexpr std::uint32_t WHITE_LEVELS[4] = {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};

int mono_level(int index) {
  switch (index & 15) {
    case 0: return 0;
    case 8: return 1;
    case 15: return 3;
    default: return 2;
  }
}

bool line_drawing(std::uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

// Fits a cursor shape made for 8-line cells to a cell of `height` lines, as the VGA BIOS does
// when a program sets the shape with its cursor emulation on. The BIOS data area keeps the shape
// as the program gave it; only the scan lines the adapter draws change:
//   - a shape ending on line 3 or above stays (a cursor in the top lines);
//   - one of 4 lines or more reaches the cell's last line: from its own first line when that is
//     0, 1 or 2 (a block), else from the middle of the cell (the lower half);
//   - a thinner one keeps its thickness and sits at the bottom of the cell, one line above the
//     last in cells of 14 lines or more.
// So the underline 0607h is lines 13-14 of a 16-line cell, 11-12 of a 14-line one, 8-9 of a
// 10-line one and 6-7 of an 8-line one: the default cursors of the VGA's 25-, 40- and 50-row
// screens and of the EGA's 25-row one. Proportional scaling would make it 12-15, four lines.
void fit_cursor_to_cell(int height, int* start, int* end) {
  const int last = height - 1;
  if (*end <= 3) return;
  if (*start + 2 < *end) {
    if (*start > 2) *start = height / 2;
    *end = last;
    return;
  }
  *start = last - (*end - *start);
  *end = last;
  if (height >= 14) {
    --*start;
    --*end;
  }
}

// The cursor's scan lines in a cell of `height` lines, or false when none is drawn. Shapes with
// any of bits 5-7 of either byte set are not fitted to the cell.
bool cursor_lines(std::uint16_t shape, int height, bool emulation, int* first, int* last) {
  const int start_reg = (shape >> 8) & 0xFF;
  const int end_reg = shape & 0xFF;
  if ((start_reg & 0x20) != 0) return false;
  int start = start_reg & 0x1F;
  int end = end_reg & 0x1F;
  if (start > end) return false;
  if (emulation && ((start_reg | end_reg) & 0xE0) == 0) fit_cursor_to_cell(height, &start, &end);
  if (start < 0) start = 0;
  if (start >= height) return false;
  *first = start;
  *last = end < height ? end : height - 1;
  return true;
}

struct CellColours {
  std::uint32_t fg, bg;
  bool glyph_shown;
  bool underline;
};

// `bright`: the picture's bit 7 is a bright background (the program asked the video BIOS).
CellColours colours_of(std::uint8_t attr, bool mono, bool bright, const PixelOptions& o) {
  DisplayStyle s = display_style(attr, mono);
  if (o.bright_backgrounds || bright) {
    if (!mono) s.bg = static_cast<std::uint8_t>(attr >> 4);
    s.blink = false;
  }
  return {pixel_colour(s.fg, mono, o.mono), pixel_colour(s.bg, mono, o.mono),
          !s.blink || o.blink_shown, s.underline};
}

void draw_cell(const PixelScreen& scr, const PixelFont& font, const PixelOptions& o, int col,
               int row, PixelImage& img) {
  const DisplayPicture& p = scr.picture;
  const std::uint16_t cell = p.cells[static_cast<std::size_t>(row * p.cols + col)];
  const std::uint8_t ch = static_cast<std::uint8_t>(cell & 0xFF);
  const CellColours c =
      colours_of(static_cast<std::uint8_t>(cell >> 8), p.mono, p.bright_backgrounds, o);
  const int w = scr.cell_width;
  const int h = scr.cell_height;
  const std::uint8_t* glyph = &font.rows[static_cast<std::size_t>(ch * h)];
  for (int y = 0; y < h; ++y) {
    std::uint32_t bits = c.glyph_shown ? glyph[y] : 0;
    bits <<= 1;  // dot 8, the ninth, sits below the glyph's eight
    if (w == 9 && line_drawing(ch) && (bits & 2) != 0) bits |= 1;
    if (c.underline && c.glyph_shown && y == h - 1) bits = 0x1FF;
    std::uint32_t* out = &img.pixels[static_cast<std::size_t>(row * h + y) * img.width +
                                     static_cast<std::size_t>(col * w)];
    for (int x = 0; x < w; ++x) out[x] = ((bits >> (8 - x)) & 1) != 0 ? c.fg : c.bg;
  }
}

void draw_cursor(const PixelScreen& scr, const PixelOptions& o, PixelImage& img) {
  const DisplayPicture& p = scr.picture;
  if (!o.cursor_shown || !p.cursor_visible) return;
  if (p.cursor_x < 0 || p.cursor_y < 0 || p.cursor_x >= p.cols || p.cursor_y >= p.rows) return;
  int first = 0, last = 0;
  if (!cursor_lines(p.cursor_shape, scr.cell_height, scr.cursor_emulation, &first, &last)) return;
  const std::uint16_t cell = p.cells[static_cast<std::size_t>(p.cursor_y * p.cols + p.cursor_x)];
  // The cursor is drawn in the cell's foreground colour, blinking or not.
  PixelOptions shown = o;
  shown.blink_shown = true;
  const std::uint32_t colour =
      colours_of(static_cast<std::uint8_t>(cell >> 8), p.mono, p.bright_backgrounds, shown).fg;
  for (int y = first; y <= last; ++y) {
    std::uint32_t* out =
        &img.pixels[static_cast<std::size_t>(p.cursor_y * scr.cell_height + y) * img.width +
                    static_cast<std::size_t>(p.cursor_x * scr.cell_width)];
    for (int x = 0; x < scr.cell_width; ++x) out[x] = colour;
  }
}

}  // namespace

void pixel_capture(PixelScreen& screen) {
  display_capture(screen.picture);
  const VideoState v = video_state();
  const bool nine = (v.adapter == AdapterKind::VGA && v.cols <= 80) ||
                    v.adapter == AdapterKind::MDA || (v.adapter == AdapterKind::EGA && v.mode == 7);
  screen.cell_width = nine ? 9 : 8;
  screen.cell_height = v.char_height != 0 ? v.char_height : 16;
  screen.cursor_emulation = (v.adapter == AdapterKind::EGA || v.adapter == AdapterKind::VGA) &&
                            (mem_read8(BIOS_VIDEO_INFO) & CURSOR_EMULATION_OFF) == 0;
}

void pixel_blink_phases(std::int64_t ms, PixelOptions& options) {
  if (ms < 0) ms = 0;
  const std::int64_t frame = ms * 70 / 1000;
  options.blink_shown = (frame / 16) % 2 == 0;
  options.cursor_shown = (frame / 8) % 2 == 0;
}

std::uint32_t pixel_colour(int index, bool mono_screen, PixelMono mono) {
  if (!mono_screen) return display_vga_rgb(index & 15);
  const std::uint32_t* levels = mono == PixelMono::WHITE ? WHITE_LEVELS : GREEN_LEVELS;
  return levels[mono_level(index)];
}

bool pixel_render(const PixelScreen& screen, const PixelFont& font, const PixelOptions& options,
                  PixelImage& image) {
  const DisplayPicture& p = screen.picture;
  image = PixelImage{};
  if (screen.cell_width != 8 && screen.cell_width != 9) return false;
  if (screen.cell_height < 1 || screen.cell_height > MAX_CELL_HEIGHT) return false;
  if (font.height != screen.cell_height ||
      font.rows.size() != static_cast<std::size_t>(256 * font.height)) {
    return false;
  }
  if (p.cols < 1 || p.rows < 1 || p.cols > MAX_CELLS_ACROSS || p.rows > MAX_CELLS_ACROSS)
    return false;
  if (p.cells.size() != static_cast<std::size_t>(p.cols) * static_cast<std::size_t>(p.rows)) {
    return false;
  }
  image.width = p.cols * screen.cell_width;
  image.height = p.rows * screen.cell_height;
  image.pixels.assign(
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  for (int row = 0; row < p.rows; ++row) {
    for (int col = 0; col < p.cols; ++col) draw_cell(screen, font, options, col, row, image);
  }
  draw_cursor(screen, options, image);
  return true;
}

}  // namespace panelite
