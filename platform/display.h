/// @file
/// The emulated display as every backend shows it: code page 437's glyphs, the look of an
/// attribute, the VGA palette and a picture of the screen.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string_view>
#include <vector>

#include "cp437.h"

namespace panelite {

/// @name The display
/// What a backend shows: the glyph of each code page 437 code, the look of each attribute and
/// the colours of the palette, and pictures of the screen as it is.
/// @{

/// The UTF-8 glyph that shows CP437 code c: cp437_to_unicode(c) encoded. 00h and FFh show as
/// blanks; no glyph is a control character, so no byte of screen memory can reach a terminal as
/// one.
/// @param c The code. @return The glyph's UTF-8 bytes, static.
std::string_view display_glyph(std::uint8_t c);

/// How one cell looks: VGA palette indexes (0..15) and the effects an attribute can ask for.
struct DisplayStyle {
  std::uint8_t fg;  ///< Foreground palette index.
  std::uint8_t bg;  ///< Background palette index.
  bool blink;       ///< Blinking.
  bool underline;   ///< Underlined (monochrome only).
};
/// Attribute a on a colour adapter, or (mono) as a monochrome adapter shows it: 07h normal, 0Fh
/// bright, 70h inverse, 01h underlined, 00h blank, bit 7 blinking.
/// @param a The attribute. @param mono Monochrome adapter.
/// @param bright_backgrounds On a colour adapter, bit 7 is the background's intensity bit (a
/// background of 8..15) instead of blinking; ignored with mono.
/// @return The look.
DisplayStyle display_style(std::uint8_t a, bool mono, bool bright_backgrounds = false);
/// @param index VGA palette index 0..15. @return 0xRRGGBB of that colour.
std::uint32_t display_vga_rgb(int index);
/// @param index VGA palette index 0..15. @return The nearest colour of the 256 palette (16..255).
int display_nearest_256(int index);
/// @param index VGA palette index. @return ANSI colour number 0..7 of PC colour index & 7.
int display_ansi_of(int index);

/// One picture of the emulated display: what a frame makes a backend show.
struct DisplayPicture {
  int cols = 0;                      ///< Columns.
  int rows = 0;                      ///< Rows.
  std::vector<std::uint16_t> cells;  ///< character | attribute << 8, row by row
  /// When set, the cells (cols x rows of them, laid out as `cells`) are read from here instead
  /// of from `cells`: the terminal backend's frames read the emulated screen memory in place.
  const std::uint16_t* view = nullptr;
  bool mono = false;  ///< shown as a monochrome adapter shows it
  /// Attribute bit 7 is the background's intensity, not blinking (colour adapters only).
  bool bright_backgrounds = false;
  bool cursor_visible = false;          ///< Whether the cursor shows.
  int cursor_x = 0;                     ///< Cursor column, 0-based.
  int cursor_y = 0;                     ///< Cursor row, 0-based.
  std::uint16_t cursor_shape = 0x0607;  ///< first scan line << 8 | last
};

/// A picture of the emulated display as it is now: the current mode's screen memory, the mouse
/// pointer drawn over it as the driver's text pointer, and the hardware cursor.
/// @param pic filled in; its cells are resized to cols x rows (and its view cleared).
void display_capture(DisplayPicture& pic);
/// @}

/// @name The display's former names
/// The names these had when only the terminal backend showed the display. @deprecated Kept so
/// that programs written with them go on compiling; use the display_ / Display names.
/// @{
using TerminalStyle = DisplayStyle;      ///< @deprecated DisplayStyle
using TerminalPicture = DisplayPicture;  ///< @deprecated DisplayPicture
/// @deprecated display_glyph()
inline std::string_view terminal_glyph(std::uint8_t c) { return display_glyph(c); }
/// @deprecated cp437_from_unicode()
inline int terminal_cp437_of(char32_t u) { return cp437_from_unicode(u); }
/// @deprecated display_style()
inline DisplayStyle terminal_style(std::uint8_t a, bool mono, bool bright_backgrounds = false) {
  return display_style(a, mono, bright_backgrounds);
}
/// @deprecated display_vga_rgb()
inline std::uint32_t terminal_vga_rgb(int index) { return display_vga_rgb(index); }
/// @deprecated display_nearest_256()
inline int terminal_nearest_256(int index) { return display_nearest_256(index); }
/// @deprecated display_ansi_of()
inline int terminal_ansi_of(int index) { return display_ansi_of(index); }
/// @deprecated display_capture()
inline void terminal_capture(DisplayPicture& pic) { display_capture(pic); }
/// @}

}  // namespace panelite

#pragma GCC visibility pop
