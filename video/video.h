/// @file
/// Screen and video state: which text mode is in force, the screen's size and address, the
/// monochrome attribute mapping and the hardware cursor.
///
/// A program calls video_init() (or video_set_mode()) once before anything that writes to the
/// screen, creates a window or starts the mouse, and video_restore() once at the end. Screen
/// cells are addressed by column x and row y, both counted from 0 at the top left; the cell
/// (x, y) is the 16-bit word at screen_base + (y * screen_cols + x) * 2, its character (code page
/// 437) in the low byte and its attribute in the high byte.
///
/// An attribute is the PC text attribute byte: foreground colour in bits 0 to 3 (bit 3 is
/// intensity), background colour in bits 4 to 6, blink in bit 7. 1Eh is yellow on blue.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "../platform/platform.h"

namespace panelite {

struct Window;

/// @name Screen state
/// Library globals, all zero until video_init() or video_set_mode() runs. A program reads them;
/// only video_set_screen_address() is meant to change screen_base afterwards.
/// @{

/// The BIOS video mode found when the screen was last initialised, normalised: 2 and 7 (the
/// monochrome modes, whose attributes go through attr_for_adapter()'s mapping) stay as they
/// are, every other mode reads as 3 (colour). video_restore() sets this mode again.
extern std::int16_t video_mode;
/// Number of screen columns: the cols argument of video_init() or video_set_mode() (low 8 bits).
extern std::uint8_t screen_cols;
/// Number of screen rows: 25, 43 or 50 after video_init() (as the BIOS reports them), the rows
/// argument (low 8 bits) after video_set_mode().
extern std::uint8_t screen_rows;
/// Segment of the screen buffer found by video_locate_screen(): B800h for colour modes, B000h
/// for mode 7, or the segment a running multitasker gives the program.
extern std::uint16_t screen_segment;
/// Offset of the screen buffer found by video_locate_screen() (0 without a multitasker).
extern std::uint16_t screen_offset;
/// The address of screen cell (0, 0) that all output uses; cell (x, y) is the word at
/// + (y * screen_cols + x) * 2.
extern FarPtr screen_base;
/// 1 when a multitasker answered the installation check of the last video_locate_screen(),
/// else 0. Recorded for the program; the library does not consult it again.
extern std::int16_t desqview_present;
/// Hardware cursor column (0-based) that cursor_hide() saved for cursor_restore().
extern std::int16_t saved_cursor_x;
/// Hardware cursor row (0-based) that cursor_hide() saved for cursor_restore().
extern std::int16_t saved_cursor_y;
/// @}

/// Indices of cursor_shapes for cursor_set_shape(): a thin underline (data entry while
/// overwriting), half a cell (data entry while inserting) and nearly a full block.
enum : std::int16_t {
  CURSOR_NORMAL = 0,  ///< Underline: scan lines 6-7 in colour, 9-10 in monochrome.
  CURSOR_INSERT = 1,  ///< Lower half: scan lines 4-7 in colour, 6-10 in monochrome.
  CURSOR_BLOCK = 2,   ///< Block: scan lines 1-7 in colour, 1-10 in monochrome.
};
/// Cursor shapes as handed to the BIOS: first scan line << 8 | last scan line. Entries 0 to 2
/// are the colour shapes (0607h, 0407h, 0107h), entries 3 to 5 the monochrome ones (090Ah,
/// 060Ah, 010Ah), each in the order of CURSOR_NORMAL, CURSOR_INSERT, CURSOR_BLOCK.
extern const std::uint16_t cursor_shapes[6];

/// @name Initialising and restoring the screen
/// @{

/// Prepares the screen for text output. Reads the current mode (video_query_mode()); in colour
/// mode it loads the 8-by-8 font when @p rows is greater than 25 (43 rows on EGA, 50 on VGA, the
/// mode stays) and otherwise sets mode 3 again, which clears the screen; a monochrome mode is
/// left as it is. Then it takes @p cols as screen_cols, asks the BIOS for screen_rows, locates
/// the screen buffer into screen_base and parks the cursor (cursor_hide()).
/// @param cols Number of screen columns, normally 80 (low 8 bits kept, not validated).
/// @param rows Rows wanted; serves only to choose the 8-by-8 font when greater than 25. The row
///             count actually in force is what the BIOS reports: 25, 43 or 50.
void video_init(std::int16_t cols, std::int16_t rows);
/// Sets BIOS mode @p mode and takes @p cols and @p rows as the screen size without asking the
/// BIOS; for text modes of other sizes (132 by 60, say). video_mode keeps the mode found before
/// this call (it is what video_restore() goes back to). Then it locates the screen buffer and
/// parks the cursor, as video_init() does.
/// @param mode BIOS video mode number (low 8 bits).
/// @param cols Screen columns (low 8 bits kept, not validated).
/// @param rows Screen rows (low 8 bits kept, not validated).
void video_set_mode(std::int16_t mode, std::int16_t cols, std::int16_t rows);
/// Sets the BIOS mode video_mode again: the mode found at start. A screen switched to 43 or 50
/// rows goes back to 25; the screen is cleared. The globals stay as they are.
void video_restore();
/// Points screen_base at another buffer (a program's own virtual screen, say); nothing else
/// changes. It holds until the next video_init() or video_set_mode().
/// @param segment Real-mode segment of the new cell (0, 0).
/// @param offset Offset of the new cell (0, 0) within @p segment.
void video_set_screen_address(std::uint16_t segment, std::uint16_t offset);
/// Reads the current BIOS mode into video_mode, normalised (2 and 7 stay, anything else is 3).
void video_query_mode();
/// Asks the BIOS how many rows the screen has.
/// @return 25, 43 or 50; 25 for any other answer, as from a BIOS that lacks the query.
std::int16_t video_query_rows();
/// Sets BIOS mode 3 (80 by 25 colour text), which clears the screen.
void video_set_mode3();
/// Loads the BIOS's 8-by-8 character set into character block 0 (43 rows on EGA, 50 on VGA)
/// without a mode set; a BIOS without fonts ignores it.
void video_font_8x8();
/// Loads the BIOS's 8-by-16 character set into character block 0 (25 rows on VGA).
void video_font_8x16();
/// Finds the screen buffer: B000h:0000h in mode 7, B800h:0000h otherwise, or, when a
/// multitasker answers its installation check, the buffer it names. Sets screen_segment,
/// screen_offset and desqview_present (not screen_base).
void video_locate_screen();
/// @}

/// @name Attributes
/// @{

/// The attribute to write in the current mode. In colour mode (video_mode 3) @p a unchanged;
/// in monochrome modes one of the looks a monochrome display has: 70h (reverse) when the
/// background is 7, else 07h (normal), plus 08h when the foreground is intense (8 or more), plus
/// 80h when @p a blinks. 1Eh becomes 0Fh, 71h becomes 70h, 9Fh becomes 8Fh.
/// @param a Attribute; only its low 8 bits count.
/// @return The attribute for the screen and the window buffers.
std::uint8_t attr_for_adapter(std::int16_t a);
/// Foreground and background exchanged: the result's background is @p a's foreground without
/// its intensity bit, the result's foreground is @p a's background with the blink bit as
/// intensity; the result never blinks. 1Eh becomes 61h, 9Fh becomes 79h.
/// @param a Attribute.
/// @return The reversed attribute.
std::uint8_t attr_reverse(std::uint8_t a);
/// @}

/// @name The hardware cursor
/// The cursor of display page 0, in screen cells counted from 0.
/// @{

/// Reads the hardware cursor's position.
/// @param x Where to store the column (0-based); ignored when null.
/// @param y Where to store the row (0-based); ignored when null.
void cursor_get_position(std::int16_t* x, std::int16_t* y);
/// Moves the hardware cursor. A cell off the screen is allowed and hides the cursor.
/// @param x Column, 0-based (low 8 bits).
/// @param y Row, 0-based (low 8 bits).
void cursor_set_position(std::int16_t x, std::int16_t y);
/// Sets the cursor's shape from cursor_shapes, the colour or monochrome entry as video_mode says.
/// @param i CURSOR_NORMAL, CURSOR_INSERT or CURSOR_BLOCK; any other value is ignored.
void cursor_set_shape(std::int16_t i);
/// Saves the cursor position in saved_cursor_x and saved_cursor_y and parks the cursor at
/// column 0 of row screen_cols, below the last row, where it is not seen.
void cursor_hide();
/// Puts the cursor back where the last cursor_hide() found it.
void cursor_restore();
/// Puts the hardware cursor on the window's cursor cell: the rectangle's corner plus cur_x and
/// cur_y, plus one each when the window has a border. No check is made that the cell is on the
/// screen or uncovered.
/// @param w The window; it is only read.
void window_place_cursor(const Window& w);
/// @}

/// The screen word of cell (x, y), or nullptr when the cell lies off the screen of the current
/// size or its word would not lie inside the 1 MiB memory. Every screen write of the library goes
/// through this (or a row of it), so no write lands outside the screen of the current mode.
/// @param x Column, 0-based.
/// @param y Row, 0-based.
/// @return A pointer into pc_memory(), valid until the next change of screen_base or the size.
std::uint16_t* screen_cell(int x, int y);
/// The words of the @p n cells from (x, y) along row y as one run in memory (for block copies),
/// or nullptr when n <= 0 or any of those cells lies off the screen or outside memory.
/// @param x First column, 0-based.
/// @param y Row, 0-based.
/// @param n Number of cells.
/// @return A pointer to the first of @p n consecutive words in pc_memory(), or nullptr.
std::uint16_t* screen_span(int x, int y, int n);
/// The words of a block of screen cells: @p rows rows of @p n cells from (x, y) on, each row one
/// run in memory and the next row screen_cols words further on; for copies of a whole window.
/// @param x First column, 0-based.
/// @param y First row, 0-based.
/// @param n Cells per row.
/// @param rows Number of rows.
/// @return A pointer to cell (x, y) in pc_memory(), or nullptr when n <= 0, rows <= 0, or any
///         cell of the block lies off the screen or outside memory.
std::uint16_t* screen_block(int x, int y, int n, int rows);
/// Copies @p n cells between a window's buffer and the screen, leaving out every cell whose
/// cover-map byte is not 0; runs of cells that are not covered move as blocks. Nothing is
/// checked: the caller has found the span and the buffer's cells.
/// @param to_screen true: buffer to screen; false: screen to buffer.
/// @param screen The first of @p n screen words (a screen_span()).
/// @param cells The first of @p n buffer cells, two bytes each (character, attribute).
/// @param map The first of @p n cover-map bytes, or nullptr when no cell is covered.
/// @param n Number of cells; 0 or less copies nothing.
/// @return The cells copied, for screen_memory_access().
std::uint32_t screen_copy_uncovered(bool to_screen, std::uint16_t* screen, std::uint8_t* cells,
                                    const std::uint8_t* map, int n);

/// screen_copy_uncovered() for a block of rows: @p rows rows of @p n cells, the screen's rows
/// screen_cols words apart (a screen_block()), the buffer's and the map's rows following one
/// another (a window's buffers, whose rows are @p n cells wide).
/// @param to_screen true: buffer to screen; false: screen to buffer.
/// @param screen The block's first screen word.
/// @param cells The first of @p n x @p rows buffer cells, two bytes each, row after row.
/// @param map The first of @p n x @p rows cover-map bytes, or nullptr when no cell is covered.
/// @param n Cells per row; 0 or less copies nothing.
/// @param rows Number of rows; 0 or less copies nothing.
/// @return The cells copied, for screen_memory_access().
std::uint32_t screen_copy_uncovered_rows(bool to_screen, std::uint16_t* screen, std::uint8_t* cells,
                                         const std::uint8_t* map, int n, int rows);

/// Puts the video globals back to their power-on state (all zero); for tests.
void video_reset_state();

}  // namespace panelite

#pragma GCC visibility pop
