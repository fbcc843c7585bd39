// The PC's line, shade and block characters drawn by rule (glyphs.cpp). Internal to pixel/.
#pragma once

#include <cstdint>

#include "pixel/pixel.h"

namespace panelite {

/// The first and last codes drawn by rule: the shades B0h-B2h, the single and double lines and
/// their joins B3h-DAh, the blocks DBh-DFh.
constexpr int PIXEL_RULE_FIRST = 0xB0;
constexpr int PIXEL_RULE_LAST = 0xDF;

/// Writes the glyph of `code` (PIXEL_RULE_FIRST..PIXEL_RULE_LAST) for a cell of `height` scan
/// lines (1..64) into rows[0..height-1], one byte a row, the leftmost dot in the high bit.
/// Does nothing for any other code or height.
void pixel_rule_glyph(int code, int height, std::uint8_t* rows);

/// Gives `font` the ruled glyphs of its height for every code PIXEL_RULE_FIRST..PIXEL_RULE_LAST,
/// in place of what a console font had there, and marks them present. Does nothing to a font
/// whose rows are not 256 glyphs of its height.
void pixel_font_rule_glyphs(PixelFont& font);

}  // namespace panelite
