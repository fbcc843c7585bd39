/// @file
/// The window record, its buffers and their transfer to and from the screen; the window
/// manager's stack and cover maps; window movement.
///
/// A window is a rectangle of screen cells with a buffer of its own, so output to it is never
/// lost whatever covers it. A window is used in one of two ways:
/// - unmanaged: window_create(), window_open() (it is drawn, straight onto the screen), output,
///   window_destroy();
/// - managed: window_create(), window_show() (linked on top of the stack and drawn), output,
///   window_raise() and the moves, window_remove() (taken off the stack, the screen repaired, the
///   buffers freed).
///
/// Coordinates: a window's rect is in screen cells counted from 0, border included; its cursor,
/// scroll region and tab stops are 0-based interior coordinates (inside the border when the
/// window has one).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "../platform/platform.h"

namespace panelite {

/// An inclusive rectangle of screen cells: columns x1 to x2 and rows y1 to y2, all counted from
/// 0, so it spans x2 - x1 + 1 columns and y2 - y1 + 1 rows. Note the storage order x1, x2, y1, y2
/// (rect_set() takes two corners instead). Well formed when x1 <= x2 and y1 <= y2.
struct Rect {
  std::int16_t x1;  ///< Left column, inclusive.
  std::int16_t x2;  ///< Right column, inclusive.
  std::int16_t y1;  ///< Top row, inclusive.
  std::int16_t y2;  ///< Bottom row, inclusive.
};

/// @name Window flags
/// Bits of Window::flags.
/// @{

/// The window lies wholly inside one window above it (equal rectangles included); kept by the
/// manager's classification.
inline constexpr std::uint16_t WF_HIDDEN = 0x0002;
/// A window above overlaps part of this one without containing it; kept by the manager.
inline constexpr std::uint16_t WF_PARTLY_COVERED = 0x0004;
/// The cursor moves on after each character written; set at creation.
inline constexpr std::uint16_t WF_ADVANCE = 0x0008;
/// The window has a one-cell border and its interior is inset by one cell on every side; set at
/// creation when the border style is not 0.
inline constexpr std::uint16_t WF_BORDER = 0x0020;
/// Some cells may be covered: output and transfers consult the cover map and write a cell to
/// the screen only where its count is 0. While clear, every cell counts as visible. Kept by the
/// manager; a program that fills a cover map itself sets it too.
inline constexpr std::uint16_t WF_COVERED = 0x0040;
/// Pop-up: the screen under the window is saved when it opens and put back when it is destroyed
/// or moved away.
inline constexpr std::uint16_t WF_POPUP = 0x0200;
/// Output that runs past the last row of the scroll region scrolls the region up; set at
/// creation.
inline constexpr std::uint16_t WF_SCROLL = 0x0400;
/// Backspace erases the character it moves onto; never set by the library, a program sets it.
inline constexpr std::uint16_t WF_BS_ERASE = 0x0800;
/// Single-character output wraps to the next row at the right edge; never set by the library, a
/// program sets it.
inline constexpr std::uint16_t WF_WRAP = 0x1000;
/// Counted into the managed windows' cover maps as a floating window (an open menu): set by
/// menu_open, cleared by menu_close, so that an unmatched close or a second open cannot throw the
/// counts out.
inline constexpr std::uint16_t WF_FLOATING = 0x0100;
/// @}

/// Number of tab-stop bytes in a window: one per interior column 0 to 131.
inline constexpr int WINDOW_TAB_STOPS = 132;

/// The window record.
///
/// The caller owns the record (static, local or on the heap) and keeps it alive, and in place,
/// while the window exists: the managed stack links records by address. The window owns its
/// three buffers, which window_create allocates and window_destroy or window_remove frees. The
/// title stays the caller's string and must outlive the window's use of it; a title set with
/// window_set_title_utf8() is a copy the library keeps and frees with the buffers.
///
/// text_buf and save_buf: width x height cells of two bytes (character, attribute), row by row
/// from the outer corner; cover_map: width x height bytes, each the number of windows above that
/// cover the cell (8-bit, wrapping). Each allocation has `width` spare bytes at the end.
///
/// A program may set attr, border_attr, title, title_pos, the tab stops and the flags it owns
/// (WF_ADVANCE, WF_SCROLL, WF_BS_ERASE, WF_WRAP) directly; the other fields belong to the
/// library.
struct Window {
  Window* next;         ///< The window directly above in the managed stack, or nullptr.
  Window* prev;         ///< The window directly below in the managed stack, or nullptr.
  Rect rect;            ///< Outer rectangle in screen cells, border included.
  std::int16_t height;  ///< Rows of rect, border rows included.
  std::int16_t width;   ///< Columns of rect, border columns included.
  std::int16_t cur_x;   ///< Cursor column, 0-based interior coordinates.
  std::int16_t cur_y;   ///< Cursor row, 0-based interior coordinates.
  std::int16_t attr;    ///< Attribute of text output (low 8 bits); window_default_attr at first.
  /// Attribute of the border and title (low 8 bits); window_default_border_attr at first.
  std::int16_t border_attr;
  std::int16_t border_style;  ///< 0 for no border, else an index of border_styles (1 to 5).
  /// Where the title sits on the top border: JUSTIFY_CENTER (-1, the value at creation),
  /// JUSTIFY_LEFT (-2, over the top-left corner), JUSTIFY_RIGHT (-3, ending on the top-right
  /// corner), or its first column counted from the window's left edge (0-based).
  std::int16_t title_pos;
  /// Title text (CP437, NUL-terminated) or nullptr; the caller's string, or the library's copy
  /// after window_set_title_utf8(). Drawn by the border only when it fits between the corners
  /// (at most width - 2 characters).
  const char* title;
  std::uint8_t* save_buf;   ///< Screen cells under the window (pop-ups); owned by the window.
  std::uint8_t* text_buf;   ///< The window's own cells; owned by the window.
  std::uint8_t* cover_map;  ///< Covering windows per cell; owned by the window.
  std::uint8_t tabs[WINDOW_TAB_STOPS];  ///< 1 where interior column i has a tab stop, else 0.
  std::int16_t scroll_top;              ///< First row of the scroll region (0-based interior row).
  std::int16_t scroll_bottom;           ///< The row after its last (exclusive).
  std::uint16_t flags;                  ///< WF_* bits.
};

/// Offset of interior cell (0, 0) from the window's outer corner: 1 with WF_BORDER, else 0.
/// @param w The window.
/// @return 1 or 0.
inline std::int16_t window_border_offset(const Window& w) { return (w.flags & WF_BORDER) ? 1 : 0; }
/// Columns of the interior: width less the two border columns while WF_BORDER is set. Never
/// below 0, even where a program set WF_BORDER on a window one cell wide.
/// @param w The window.
/// @return The interior width in cells.
inline std::int16_t window_interior_width(const Window& w) {
  // In int, so that no 16-bit size can wrap on the way; the result fits again.
  return static_cast<std::int16_t>(
      w.width - 2 * window_border_offset(w) > 0 ? w.width - 2 * window_border_offset(w) : 0);
}
/// Rows of the interior: height less the two border rows while WF_BORDER is set. Never below 0.
/// @param w The window.
/// @return The interior height in cells.
inline std::int16_t window_interior_height(const Window& w) {
  return static_cast<std::int16_t>(
      w.height - 2 * window_border_offset(w) > 0 ? w.height - 2 * window_border_offset(w) : 0);
}

/// Attribute of every new window's text; 4Eh (yellow on red) at start. A program may change it.
extern std::uint8_t window_default_attr;
/// Attribute of every new window's border and title; 4Fh (bright white on red) at start.
extern std::uint8_t window_default_border_attr;

/// @name The save stack
/// Operations push window fields they change for the length of a call and pop them before
/// returning, so state_depth is the same before and after every library call. An idle hook that
/// uses it must leave it balanced too.
/// @{

/// Number of words the save stack holds.
inline constexpr int STATE_STACK_WORDS = 64;
/// The save stack's words; slot state_depth is the next free one.
extern std::int16_t state_stack[STATE_STACK_WORDS];
/// Number of words pushed and not yet popped. A push beyond 64 words stores nothing and a pop
/// below 0 reads 0, but both still count, so a balanced sequence leaves the depth as it was.
extern std::int16_t state_depth;
/// Pushes one word.
/// @param v The word to save.
void state_push(std::int16_t v);
/// Pops the word pushed last.
/// @return That word, or 0 when the depth lies outside the stack.
std::int16_t state_pop();
/// Pushes one flag of the window as 0 or 1.
/// @param w The window whose flags are read.
/// @param flag One WF_* bit.
void state_push_flag(const Window& w, std::uint16_t flag);
/// Pops a word and sets (nonzero) or clears (0) that one flag; the other flags stay.
/// @param w The window whose flag is restored.
/// @param flag One WF_* bit.
void state_pop_flag(Window& w, std::uint16_t flag);
/// @}

/// @name Window record and screen transfer
/// @{

/// Fills the record and allocates the window's buffers; nothing is drawn. The rectangle is
/// clamped to the screen of the current size: the corner (x1, y1) is moved onto the screen, and
/// (x2, y2) is limited to the last column and row but kept at least 2 cells (bordered) or 0
/// cells (unbordered) beyond the corner, so a bordered window is at least 3 by 3 cells. The
/// cursor is (0, 0), the scroll region the whole interior, attr and border_attr the defaults,
/// title none and title_pos -1, flags WF_ADVANCE | WF_SCROLL, plus WF_BORDER and WF_POPUP as
/// asked. A record still in the managed stack is taken out first (as window_remove() does).
/// @param x1 Left column of the outer rectangle, 0-based.
/// @param y1 Top row, 0-based.
/// @param x2 Right column, inclusive.
/// @param y2 Bottom row, inclusive.
/// @param border_style 0 for no border, else the border style (1 to 5, see border_styles).
/// @param popup 1 for a pop-up, which saves the screen it covers; any other value makes an
///              ordinary window.
/// @param w The record to fill; its old contents are overwritten, so a window that still holds
///          buffers is destroyed first (window_destroy()) or they are lost.
/// @return 0 on success; -1 when an allocation failed, and the window then holds no buffers.
std::int16_t window_create(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                           std::int16_t border_style, std::int16_t popup, Window& w);
/// Puts back the screen under a pop-up (in its uncovered cells) and frees the three buffers.
/// The rest of the record stays as it was; it may be created again. For an unmanaged window: a
/// managed one is taken away with window_remove().
/// @param w The window; a window without buffers is left alone.
/// @return 0.
std::int16_t window_destroy(Window& w);
/// Copies the whole window, border included, between one of its buffers and the screen. While
/// WF_COVERED is set, covered cells are left alone on both sides; cells off the screen are
/// skipped.
/// @param direction 1 copies the buffer to the screen; any other value the screen to the buffer.
/// @param buffer_choice 0 for the text buffer; any other value for the save buffer.
/// @param w The window; nothing happens while it has no buffers.
void window_transfer(std::int16_t direction, std::int16_t buffer_choice, Window& w);
/// Copies one row of the text buffer to the screen, its full width, covered cells skipped.
/// @param row Row counted from the window's top edge, 0-based (0 is the top border row of a
///            bordered window); a row outside the window is ignored.
/// @param w The window.
void window_refresh_row(std::int16_t row, Window& w);
/// Copies one column of the text buffer to the screen, its full height, covered cells skipped.
/// @param column Column counted from the window's left edge, 0-based; outside, it is ignored.
/// @param w The window.
void window_refresh_column(std::int16_t column, Window& w);
/// Far address of the screen cell under the window's cursor. Pure arithmetic (the offset wraps
/// within the screen's segment), given for any cursor, on the screen or not.
/// @param w The window.
/// @return The address in the emulated PC's memory.
FarPtr window_screen_address(const Window& w);
/// Address of the cursor's cell (character byte, then attribute) in the text buffer.
/// @param w The window.
/// @return A pointer into the window's text buffer, or nullptr when the cursor cell lies outside
///         the window or the window holds no buffers.
std::uint8_t* window_buffer_address(const Window& w);
/// Address of the cursor's byte in the cover map.
/// @param w The window.
/// @return A pointer into the window's cover map, or nullptr as for window_buffer_address().
std::uint8_t* window_map_address(const Window& w);
/// The three addresses of the cursor's cell at once.
/// @param screen Where to store window_screen_address(); ignored when null.
/// @param buffer Where to store window_buffer_address(); ignored when null.
/// @param map Where to store window_map_address(); ignored when null.
/// @param w The window.
void window_cell_addresses(FarPtr* screen, std::uint8_t** buffer, std::uint8_t** map,
                           const Window& w);
/// @}

/// @name Rectangles
/// Truth values are 1 for true and 0 for false.
/// @{

/// How two rectangles lie to each other, from rect_overlap_kind().
enum : std::int16_t {
  OVERLAP_NONE = 0,      ///< They share no cell.
  OVERLAP_PARTIAL = 1,   ///< They share a cell and neither lies inside the other.
  OVERLAP_INSIDE = 2,    ///< The first lies inside the second (equal rectangles too).
  OVERLAP_CONTAINS = 3,  ///< The second lies inside the first, and not the other way round.
};

/// Stores two corners into a rectangle.
/// @param r The rectangle to fill.
/// @param x1 Left column. @param y1 Top row. @param x2 Right column. @param y2 Bottom row.
void rect_set(Rect& r, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
/// @param a First rectangle. @param b Second rectangle.
/// @return 1 when all four fields are equal.
std::int16_t rect_equal(Rect a, Rect b);
/// @param a The inner rectangle. @param b The outer rectangle.
/// @return 1 when @p a lies inside @p b, edges included.
std::int16_t rect_inside(const Rect& a, const Rect& b);
/// Classifies two rectangles. Edges name cells, so rectangles that share only a column or a row
/// overlap.
/// @param a First rectangle. @param b Second rectangle.
/// @return OVERLAP_NONE, OVERLAP_PARTIAL, OVERLAP_INSIDE (a in b) or OVERLAP_CONTAINS (b in a).
std::int16_t rect_overlap_kind(const Rect& a, const Rect& b);
/// Moves a rectangle.
/// @param r The rectangle. @param dx Columns to add to x1 and x2. @param dy Rows to add to y1
/// and y2.
void rect_offset(Rect& r, std::int16_t dx, std::int16_t dy);
/// @param x Column. @param y Row. @param r The rectangle.
/// @return 1 when cell (x, y) lies in @p r, edges included.
std::int16_t rect_contains_point(std::int16_t x, std::int16_t y, Rect r);
/// @}

/// @name The window manager
/// The managed windows form one stack from window_bottom (drawn first) to window_top; a window
/// covers every window below it. Each managed window's cover map counts, for every cell, the
/// windows above it (and the floating menus) that cover the cell. window_show(), window_raise()
/// and window_remove() keep the maps and the WF_HIDDEN, WF_PARTLY_COVERED and WF_COVERED flags
/// exact; a program that changes rectangles itself calls manager_rebuild_maps() and
/// manager_refresh_all(). Operations given a window that is not managed ignore it.
/// @{

extern Window* window_bottom;       ///< The bottom managed window, or nullptr for an empty stack.
extern Window* window_top;          ///< The top managed window, or nullptr for an empty stack.
extern std::uint16_t window_count;  ///< Number of managed windows.

/// Sets every cover-map byte to 0 and clears WF_COVERED.
/// @param w The window.
void window_map_clear(Window& w);
/// Counts another window into or out of this window's cover map: adds or subtracts 1 (8-bit,
/// wrapping) at every cell that lies inside @p other's rect, then sets WF_COVERED on @p w.
/// @param mode Nonzero adds, 0 subtracts.
/// @param w The window whose map changes; nothing happens while it has no map.
/// @param other The covering window; only its rect is read.
void window_map_cover(std::int16_t mode, Window& w, const Window& other);

/// Puts a created window on top of the managed stack: counts it into the maps of the windows
/// below it overlaps, opens it (a pop-up saves the screen under it, the interior is cleared in
/// its attribute, the border drawn; see window_open()) and reclassifies the stack.
/// @param w A created window that is not managed; a window without buffers or already in the
///          stack is left alone.
/// @return &w.
Window* window_show(Window& w);
/// Brings a managed window to the top. A window that was covered is redrawn whole after the maps
/// are rebuilt; one that nothing covered only gets its border redrawn.
/// @param w A managed window.
/// @return 1 when the maps were rebuilt and the window redrawn; 0 otherwise, also when @p w
///         already was the top or is not managed.
std::int16_t window_raise(Window& w);
/// Takes a managed window away: raises it first when it is not the top, unlinks it, parks the
/// hardware cursor, counts it out of the maps below, destroys it (a pop-up puts back the screen
/// it saved; see window_destroy()), reclassifies and repaints the rows it spanned from the
/// remaining windows. An ordinary window's image stays where no window repaints it.
/// @param w A managed window; afterwards it holds no buffers and must be created again.
/// @return 1; 0 when @p w was not managed (nothing happens).
std::int16_t window_remove(Window& w);
/// Moves a managed window to the top of the stack; links only, nothing is counted or drawn.
/// @param w A managed window; the top window or one not managed is left alone.
void manager_relink_top(Window& w);
/// Follows next from a window to the last one.
/// @param w A window or nullptr.
/// @return The last window reached, or nullptr for nullptr.
Window* window_list_last(Window* w);
/// The top-most managed window whose rect (border included) contains a screen cell.
/// @param x Screen column, 0-based. @param y Screen row, 0-based.
/// @return That window, or nullptr.
Window* manager_window_at(std::int16_t x, std::int16_t y);
/// Counts a window into the map of every other managed window it overlaps. For a window that
/// goes on top of the stack or floats above it (a menu); call it once per window.
/// @param w The covering window.
void manager_cover_by(Window& w);
/// Counts a window out of the map of every other managed window it overlaps; the counterpart of
/// manager_cover_by(). The screen is not repaired.
/// @param w The window that goes.
void manager_uncover_by(Window& w);
/// Recomputes WF_HIDDEN, WF_PARTLY_COVERED and WF_COVERED of every managed window from the
/// windows above it. The maps are not touched.
void manager_classify();
/// The three overlap flags of one managed window, recomputed from the windows above it as
/// manager_classify does for each; a one-cell move uses it for the windows whose overlap with
/// the moved window changed.
/// @param w A managed window.
void manager_classify_window(Window& w);
/// Clears every managed window's map and recounts it from the managed windows above. Floating
/// windows' counts are dropped.
void manager_rebuild_maps();
/// Sets WF_COVERED on every managed window but the top one.
void manager_mark_all_covered();
/// Transfers every managed window's text buffer to the screen, bottom to top, covered cells
/// skipped.
void manager_refresh_all();
/// Repaints one screen row from every managed window that spans it, bottom to top.
/// @param y Screen row, 0-based.
void manager_refresh_row(std::int16_t y);
/// Repaints one screen column from every managed window that spans it, bottom to top.
/// @param x Screen column, 0-based.
void manager_refresh_column(std::int16_t x);
/// Repaints whole screen rows, each across the full width of every window that spans it.
/// @param r Rows r.y1 to r.y2; r.x1 and r.x2 are not used.
void manager_refresh_rows(Rect r);
/// @}

/// @name Movement of the top window
/// Each step moves the top managed window by one cell and repaints incrementally: the maps of
/// the windows below change along the column or row left and the one entered, and only the one
/// left is repainted. A pop-up carries the screen it saved along.
/// @{

/// Moves the top window left by up to @p count columns; it stops at screen column 0.
/// @param count Steps; 0 or less moves nothing.
/// @param w The top managed window; any other window is ignored.
void window_move_left(std::int16_t count, Window& w);
/// Moves the top window right by up to @p count columns; it stops at the last screen column.
/// @param count Steps; 0 or less moves nothing.
/// @param w The top managed window; any other window is ignored.
void window_move_right(std::int16_t count, Window& w);
/// Moves the top window up by up to @p count rows; it stops at screen row 0.
/// @param count Steps; 0 or less moves nothing.
/// @param w The top managed window; any other window is ignored.
void window_move_up(std::int16_t count, Window& w);
/// Moves the top window down by up to @p count rows; it stops at the last screen row.
/// @param count Steps; 0 or less moves nothing.
/// @param w The top managed window; any other window is ignored.
void window_move_down(std::int16_t count, Window& w);
/// Puts the window's outer corner at (x, y) and draws it there; a pop-up puts back the screen it
/// saved at the old place and saves the screen at the new one. The maps are not changed: use it
/// on an unmanaged window, or rebuild the maps after it. Any position is taken (cells off the
/// screen are not drawn).
/// @param x New left column, 0-based. @param y New top row, 0-based.
/// @param w The window; nothing happens while it has no buffers.
void window_locate(std::int16_t x, std::int16_t y, Window& w);
/// Gives the window a new size, its outer top-left corner staying: new buffers of width by
/// height cells, the interior's text kept where it still fits (cells gained are blanks in the
/// window's attribute), the border and title drawn again at the new size, the cursor and the
/// scroll region kept inside the new interior (a region that was the whole interior stays so).
/// The size is clamped as window_create() clamps: to the screen's far edges, and to at least
/// 3 by 3 cells for a bordered window (1 by 1 without a border). A managed window, at any place
/// in the stack, keeps every map and overlap flag exact, and the screen rows it spanned before
/// and after are repainted from the managed windows; an ordinary window's image stays where no
/// window repaints it, as after window_remove(). A pop-up puts back the screen at its old cells
/// and saves the screen under its new ones. Call it while no menu floats over the stack.
/// @param width Columns, border included. @param height Rows, border included.
/// @param w A created window; one without buffers is left alone.
/// @return 0 (also when the size stays), or -1 when the window holds no buffers or the new
///         ones could not be allocated (the window is then unchanged).
std::int16_t window_resize(std::int16_t width, std::int16_t height, Window& w);
/// Adds @p delta (its low byte, 8-bit wrapping) to the map bytes of one screen column, rows
/// @p first to @p last, in every managed window below the top one. Cells outside a window skip.
/// @param x Screen column. @param first First screen row. @param last Last screen row.
/// @param delta +1 or -1, in practice.
void manager_adjust_column(std::int16_t x, std::int16_t first, std::int16_t last,
                           std::int16_t delta);
/// Adds @p delta (low byte) to the map bytes of one screen row, columns @p first to @p last, in
/// every managed window below the top one.
/// @param y Screen row. @param first First screen column. @param last Last screen column.
/// @param delta +1 or -1, in practice.
void manager_adjust_row(std::int16_t y, std::int16_t first, std::int16_t last, std::int16_t delta);
/// Adds @p delta (low byte) to one window's map bytes of screen column @p x, rows @p first to
/// @p last; parts outside the window are skipped.
/// @param x Screen column. @param first First screen row. @param last Last screen row.
/// @param delta Value added. @param w The window.
void window_map_adjust_column(std::int16_t x, std::int16_t first, std::int16_t last,
                              std::int16_t delta, Window& w);
/// Adds @p delta (low byte) to one window's map bytes of screen row @p y, columns @p first to
/// @p last; parts outside the window are skipped.
/// @param y Screen row. @param first First screen column. @param last Last screen column.
/// @param delta Value added. @param w The window.
void window_map_adjust_row(std::int16_t y, std::int16_t first, std::int16_t last,
                           std::int16_t delta, Window& w);
/// @}

/// Back to the power-on state: empty stack, empty save stack, default attributes; for tests.
void window_reset_state();

}  // namespace panelite

#pragma GCC visibility pop
