// The window record, its buffers and their transfer to and from the screen; the window
// manager's stack and cover maps; window movement.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "../platform/platform.h"

namespace panelite {

// An inclusive rectangle of screen cells. Stored x1, x2, y1, y2.
struct Rect {
  std::int16_t x1, x2, y1, y2;
};

// Flags of Window::flags.
inline constexpr std::uint16_t WF_HIDDEN = 0x0002;
inline constexpr std::uint16_t WF_PARTLY_COVERED = 0x0004;
inline constexpr std::uint16_t WF_ADVANCE = 0x0008;
inline constexpr std::uint16_t WF_BORDER = 0x0020;
inline constexpr std::uint16_t WF_COVERED = 0x0040;
inline constexpr std::uint16_t WF_POPUP = 0x0200;
inline constexpr std::uint16_t WF_SCROLL = 0x0400;
inline constexpr std::uint16_t WF_BS_ERASE = 0x0800;
inline constexpr std::uint16_t WF_WRAP = 0x1000;
// Counted into the managed windows' cover maps as a floating window (an open menu): set by
// menu_open, cleared by menu_close, so that an unmatched close or a second open cannot throw the
// counts out.
inline constexpr std::uint16_t WF_FLOATING = 0x0100;

inline constexpr int WINDOW_TAB_STOPS = 132;

// The caller owns the record; the window owns its three buffers, which window_create allocates
// and window_destroy or window_remove frees. The title stays the caller's string.
//
// text_buf and save_buf: width x height cells of two bytes (character, attribute), row by row
// from the outer corner; cover_map: width x height bytes, each the number of windows above that
// cover the cell (8-bit, wrapping). Each allocation has `width` spare bytes at the end.
struct Window {
  Window* next;  // the window directly above in the managed stack
  Window* prev;  // the window directly below
  Rect rect;     // outer rectangle, border included
  std::int16_t height;
  std::int16_t width;
  std::int16_t cur_x;  // interior coordinates
  std::int16_t cur_y;
  std::int16_t attr;
  std::int16_t border_attr;
  std::int16_t border_style;
  std::int16_t title_pos;
  const char* title;
  std::uint8_t* save_buf;
  std::uint8_t* text_buf;
  std::uint8_t* cover_map;
  std::uint8_t tabs[WINDOW_TAB_STOPS];
  std::int16_t scroll_top;     // first row of the scroll region
  std::int16_t scroll_bottom;  // the row after its last
  std::uint16_t flags;
};

// The interior: the cells inside the border while WF_BORDER is set, else the whole window.
// The offset is that of interior cell (0, 0) from the outer corner: 1 with WF_BORDER, else 0.
// Width and height never fall below 0, even where a program set WF_BORDER on a window one cell
// wide or high.
std::int16_t window_border_offset(const Window& w);
std::int16_t window_interior_width(const Window& w);
std::int16_t window_interior_height(const Window& w);

extern std::uint8_t window_default_attr;         // 4Eh
extern std::uint8_t window_default_border_attr;  // 4Fh

// The save stack: operations push window fields they change for the length of a call and pop
// them before returning, so state_depth is the same before and after every library call.
inline constexpr int STATE_STACK_WORDS = 64;
extern std::int16_t state_stack[STATE_STACK_WORDS];
extern std::int16_t state_depth;
void state_push(std::int16_t v);
std::int16_t state_pop();
void state_push_flag(const Window& w, std::uint16_t flag);  // pushes 0 or 1
void state_pop_flag(Window& w, std::uint16_t flag);         // restores that bit alone

std::int16_t window_create(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                           std::int16_t border_style, std::int16_t popup, Window& w);
std::int16_t window_destroy(Window& w);
void window_transfer(std::int16_t direction, std::int16_t buffer_choice, Window& w);
void window_refresh_row(std::int16_t row, Window& w);
void window_refresh_column(std::int16_t column, Window& w);
FarPtr window_screen_address(const Window& w);
std::uint8_t* window_buffer_address(const Window& w);
std::uint8_t* window_map_address(const Window& w);
void window_cell_addresses(FarPtr* screen, std::uint8_t** buffer, std::uint8_t** map,
                           const Window& w);

// ---- Rectangles ----

enum : std::int16_t {
  OVERLAP_NONE = 0,
  OVERLAP_PARTIAL = 1,
  OVERLAP_INSIDE = 2,
  OVERLAP_CONTAINS = 3,
};

void rect_set(Rect& r, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
std::int16_t rect_equal(Rect a, Rect b);
std::int16_t rect_inside(const Rect& a, const Rect& b);
std::int16_t rect_overlap_kind(const Rect& a, const Rect& b);
void rect_offset(Rect& r, std::int16_t dx, std::int16_t dy);
std::int16_t rect_contains_point(std::int16_t x, std::int16_t y, Rect r);

// ---- The window manager ----

extern Window* window_bottom;
extern Window* window_top;
extern std::uint16_t window_count;

void window_map_clear(Window& w);
void window_map_cover(std::int16_t mode, Window& w, const Window& other);

Window* window_show(Window& w);
std::int16_t window_raise(Window& w);
std::int16_t window_remove(Window& w);
void manager_relink_top(Window& w);
Window* window_list_last(Window* w);
Window* manager_window_at(std::int16_t x, std::int16_t y);
void manager_cover_by(Window& w);
void manager_uncover_by(Window& w);
void manager_classify();
// The three overlap flags of one managed window, recomputed from the windows above it as
// manager_classify does for each; a one-cell move uses it for the windows whose overlap with
// the moved window changed.
void manager_classify_window(Window& w);
void manager_rebuild_maps();
void manager_mark_all_covered();
void manager_refresh_all();
void manager_refresh_row(std::int16_t y);
void manager_refresh_column(std::int16_t x);
void manager_refresh_rows(Rect r);

// ---- Movement of the top window ----

void window_move_left(std::int16_t count, Window& w);
void window_move_right(std::int16_t count, Window& w);
void window_move_up(std::int16_t count, Window& w);
void window_move_down(std::int16_t count, Window& w);
void window_locate(std::int16_t x, std::int16_t y, Window& w);
void manager_adjust_column(std::int16_t x, std::int16_t first, std::int16_t last,
                           std::int16_t delta);
void manager_adjust_row(std::int16_t y, std::int16_t first, std::int16_t last, std::int16_t delta);
void window_map_adjust_column(std::int16_t x, std::int16_t first, std::int16_t last,
                              std::int16_t delta, Window& w);
void window_map_adjust_row(std::int16_t y, std::int16_t first, std::int16_t last,
                           std::int16_t delta, Window& w);

// Back to the power-on state: empty stack, empty save stack, default attributes; for tests.
void window_reset_state();

}  // namespace panelite

#pragma GCC visibility pop
