// Screen and video state: which text mode is in force, the screen's size and address, the
// monochrome attribute mapping and the hardware cursor.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "../platform/platform.h"

namespace panelite {

struct Window;

// All zero until video_init or video_set_mode runs.
extern std::int16_t video_mode;       // 2 and 7 as they are, every other mode as 3
extern std::uint8_t screen_cols;
extern std::uint8_t screen_rows;
extern std::uint16_t screen_segment;
extern std::uint16_t screen_offset;
extern FarPtr screen_base;            // cell (0, 0); cell (x, y) is the word at + (y*cols + x)*2
extern std::int16_t desqview_present;
extern std::int16_t saved_cursor_x;
extern std::int16_t saved_cursor_y;

enum : std::int16_t { CURSOR_NORMAL = 0, CURSOR_INSERT = 1, CURSOR_BLOCK = 2 };
// First scan line << 8 | last: the three colour shapes, then the three monochrome ones.
extern const std::uint16_t cursor_shapes[6];

void video_init(std::int16_t cols, std::int16_t rows);
void video_set_mode(std::int16_t mode, std::int16_t cols, std::int16_t rows);
void video_restore();
void video_set_screen_address(std::uint16_t segment, std::uint16_t offset);
void video_query_mode();
std::int16_t video_query_rows();
void video_set_mode3();
void video_font_8x8();
void video_font_8x16();
void video_locate_screen();

std::uint8_t attr_for_adapter(std::int16_t a);
std::uint8_t attr_reverse(std::uint8_t a);

void cursor_get_position(std::int16_t* x, std::int16_t* y);
void cursor_set_position(std::int16_t x, std::int16_t y);
void cursor_set_shape(std::int16_t i);
void cursor_hide();
void cursor_restore();
void window_place_cursor(const Window& w);

// The screen word of cell (x, y), or nullptr when the cell lies off the screen of the current
// size or its word would not lie inside the 1 MiB memory. Every screen write of the library goes
// through this (or a row of it), so no write lands outside the screen of the current mode.
std::uint16_t* screen_cell(int x, int y);
// The words of the n cells from (x, y) along row y as one run in memory (for block copies), or
// nullptr when n <= 0 or any of those cells lies off the screen or outside memory.
std::uint16_t* screen_span(int x, int y, int n);

// Back to the power-on state (all globals zero); for tests.
void video_reset_state();

}  // namespace panelite

#pragma GCC visibility pop
