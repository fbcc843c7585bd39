// The frame renderer (terminal_render.cpp and the files beside it): what it knows the terminal
// shows, and the frame that brings the terminal from that to a new picture. Pure code over
// bytes, with no descriptor of its own, so that tests and benchmarks run it without a terminal.
// Internal to the terminal backend: not installed, not exported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_charset.h"

namespace panelite {

/// The frame renderer: what it knows the terminal shows, and where its cursor and pen are.
/// Invariant: when `valid`, `shown` holds the look of every cell of the last picture as the
/// terminal shows it now, and `cells` that picture's cells, so a frame looks only at the cells
/// that changed and sends only those whose look changed.
struct TerminalRenderer {
  TerminalCaps caps;                                            ///< What the terminal offers.
  TerminalGlyphs glyphs = terminal_glyphs_for(TerminalCaps{});  ///< made from caps at start
  bool acs_on = false;  ///< the terminal draws from its line-drawing set now
  int term_cols = 80;   ///< The terminal's columns.
  int term_rows = 25;   ///< The terminal's rows.
  /// Where the picture's top-left cell shows in the terminal (0-based column; 0, 0 is the
  /// terminal's top-left). A change repaints everything. The terminal must have room for the
  /// picture there: origin_x + cols <= term_cols, origin_y + rows <= term_rows.
  int origin_x = 0;
  int origin_y = 0;        ///< Row of the picture's top-left cell in the terminal, 0-based.
  bool valid = false;      ///< false: the next frame repaints everything
  int cols = 0;            ///< Columns of the last picture.
  int rows = 0;            ///< Rows of the last picture.
  int shown_origin_x = 0;  ///< the origin column that `shown` was painted at
  int shown_origin_y = 0;  ///< the origin row that `shown` was painted at
  std::vector<std::uint32_t> shown;  ///< The look of each cell as shown.
  std::vector<std::uint16_t> cells;  ///< the picture's cells that `shown` was made from
  bool mono = false;                 ///< The last picture was monochrome.
  bool bright_backgrounds = false;   ///< The last picture's bit 7 was a bright background.
  bool pen_known = false;            ///< the terminal cursor position is known
  int pen_x = 0;                     ///< The terminal cursor's column.
  int pen_y = 0;                     ///< The terminal cursor's row.
  bool pen_wrap = false;        ///< written into the last column: only CR or CUP move it safely
  bool style_known = false;     ///< The terminal's current style is known.
  std::uint32_t pen_style = 0;  ///< The terminal's current style.
  int cursor_on = -1;           ///< the terminal cursor: -1 unknown, 0 hidden, 1 shown
  int cursor_kind = -1;         ///< the DECSCUSR shape last sent, -1 none
  /// The scroll region (DECSTBM) the terminal has, in its rows (0-based), kept from frame to
  /// frame while frames scroll the same rows; region_bottom -1: the whole screen.
  int region_top = 0;
  int region_bottom = -1;  ///< The region's last row, or -1 for the whole screen.
};
/// Appends the bytes that bring the terminal from what it shows to `next` (nothing when it
/// already shows it). The terminal must be at least next.cols by next.rows. A picture that
/// cannot be read (a negative size, more than INT_MAX cells, or, not read in place, fewer cells
/// than cols x rows) is shown as an empty screen.
/// @param r The renderer. @param next The picture to show. @param out Gets the bytes.
void terminal_render(TerminalRenderer& r, const DisplayPicture& next, std::string& out);
/// Appends a plain message that says what size the picture needs; the next frame repaints all.
/// @param r The renderer. @param need_cols Columns needed. @param need_rows Rows needed.
/// @param out Gets the bytes.
void terminal_render_size_message(TerminalRenderer& r, int need_cols, int need_rows,
                                  std::string& out);

}  // namespace panelite
