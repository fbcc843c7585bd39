// The hostile-argument test's operations on window records: creation and destruction, transfers,
// addresses, rectangles, cover maps, the stack and movement.
#include "tests/api_fuzz/fuzz.h"

namespace panelite::testsupport::api_fuzz {
namespace {

// ---- Window records ----

const Op CREATE_WINDOW[] = {
    {"window_create", 1,
     [](ApiFuzzTest& f) {
       // Only records that hold no buffers, so the test leaks none: never created, destroyed
       // or removed ones (a destroyed window may still be linked in the stack).
       std::vector<Window*> free;
       // Runs parallel to free: entry k of both belongs to the same window, so the two must be
       // filled together.
       std::vector<std::string> names;
       for (int i = 0; i < ApiFuzzTest::WINDOWS; ++i) {
         Window& w = f.windows_[static_cast<std::size_t>(i)];
         if (w.text_buf == nullptr && w.save_buf == nullptr && w.cover_map == nullptr) {
           free.push_back(&w);
           names.push_back("w" + std::to_string(i));
         }
       }
       // With every record holding a buffer there is nothing to draw from. The skip has to be
       // reported, or run_seed() would fail the step for recording no call.
       if (free.empty()) return f.skip();
       const int k = f.r_.below(static_cast<int>(free.size()));
       // The repeated 1 gets a larger share of the draws, and -1 and 100 lie outside the run from
       // 0 to 6.
       static constexpr std::int16_t styles[] = {0, 1, 1, 2, 3, 4, 5, 6, -1, 100};
       static constexpr std::int16_t popups[] = {0, 1, 1, 2, -1};
       // These unrestricted corners stand only when neither branch below replaces them. Of the 100
       // values of shape, 0 to 44 give sensible windows, 45 to 84 give tiny ones and 85 to 99 keep
       // this first draw.
       std::int16_t x1 = f.column(), y1 = f.row(), x2 = f.column(), y2 = f.row();
       std::int16_t style = f.r_.from(styles);
       const int shape = f.r_.below(100);
       if (shape < 45) {  // windows that make sense
         x1 = i16(f.r_.between(-2, 70));
         y1 = i16(f.r_.between(-2, 20));
         // Both corners belong to the window, so an offset of 0 makes it one cell wide. With x1 =
         // 10 an offset of -1 gives x2 = 9, a width of 0, which keeps slightly reversed corners
         // among the sensible windows too.
         x2 = i16(x1 + f.r_.between(-1, 30));
         y2 = i16(y1 + f.r_.between(-1, 12));
       } else if (shape < 85) {  // one to three cells across or down: interiors of 1, 0 and less
         x1 = i16(f.r_.between(0, 76));
         y1 = i16(f.r_.between(0, 20));
         // Each axis makes its own choice between thin and ordinary, so a window can be narrow but
         // tall, wide but low, or tiny both ways.
         x2 = i16(x1 + (f.r_.chance(50) ? f.r_.between(0, 2) : f.r_.between(0, 20)));
         y2 = i16(y1 + (f.r_.chance(50) ? f.r_.between(0, 2) : f.r_.between(0, 8)));
         // Raises the share of style 0 among the tiny windows; the others keep the style drawn
         // above, which may be 0 as well.
         if (f.r_.chance(60)) style = 0;
       }
       const std::int16_t popup = f.r_.from(popups);
       f.args(x1, y1, x2, y2, style, popup, names[static_cast<std::size_t>(k)]);
       // The pointer leads to the fixture's own record in windows_, not to a copy, so later steps
       // of the seed can draw the window created here.
       window_create(x1, y1, x2, y2, style, popup, *free[static_cast<std::size_t>(k)]);
     }},
};

const Op DESTROY_WINDOW[] = {
    {"window_destroy", 1,
     [](ApiFuzzTest& f) {
       // Unlike window_create, nothing is filtered by buffers here, so a record that holds none
       // can be drawn too.
       auto [w, name] = f.window();
       f.args(name);
       window_destroy(w);
     }},
};

const Op TRANSFERS[] = {
    {"window_transfer", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t d = i16(f.r_.between(-1, 2)), c = i16(f.r_.between(-1, 2));
       f.args(d, c, name);
       window_transfer(d, c, w);
     }},
    {"window_refresh_row", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // The row is not fitted to the height of the window drawn, so rows outside it reach the
       // call.
       const std::int16_t rw = f.any16();
       f.args(rw, name);
       window_refresh_row(rw, w);
     }},
    {"window_refresh_column", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t c = f.any16();
       f.args(c, name);
       window_refresh_column(c, w);
     }},
};

// The addresses lie inside the window's buffers.
const Op CELL_ADDRESSES[] = {
    {"window_cell_addresses and the three address operations", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       // The result is dropped: this call is tested only for returning and for keeping the
       // invariants, while the buffer and map addresses are also checked against their limits.
       window_screen_address(w);
       // A negative product is raised to 0 before the cast, which would otherwise turn it into an
       // enormous limit. A width of -3 and a height of 5 give -15, hence 0 cells.
       const std::size_t cells = static_cast<std::size_t>(std::max(w.width * w.height, 0));
       // The text buffer has two bytes to a cell and the cover map one, so a window of 10 by 4 is
       // checked against 80 bytes here and 40 for the map.
       f.expect_within(window_buffer_address(w), w.text_buf, cells * 2, 2, "window_buffer_address");
       f.expect_within(window_map_address(w), w.cover_map, cells, 1, "window_map_address");
       FarPtr screen{};
       // Starts as null, so that when the call below is given no place to store this address, the
       // check after it sees null and not an indeterminate value.
       std::uint8_t* buffer = nullptr;
       std::uint8_t* map = nullptr;
       window_cell_addresses(f.r_.chance(20) ? nullptr : &screen,
                             f.r_.chance(20) ? nullptr : &buffer, f.r_.chance(20) ? nullptr : &map,
                             w);
       // The same limits as for the single-address operations above, so both ways of getting an
       // address are held to one rule.
       f.expect_within(buffer, w.text_buf, cells * 2, 2, "window_cell_addresses");
       f.expect_within(map, w.cover_map, cells, 1, "window_cell_addresses");
     }},
};

const Op RECTANGLES[] = {
    {"rect_equal, rect_inside, rect_overlap_kind, rect_contains_point, rect_offset", 1,
     [](ApiFuzzTest& f) {
       Rect a{}, b{};
       // The corners are drawn without regard to order, so x1 may be greater than x2 and y1
       // greater than y2.
       rect_set(a, f.any16(), f.any16(), f.any16(), f.any16());
       rect_set(b, f.r_.from(HOSTILE), f.r_.from(HOSTILE), f.r_.from(HOSTILE), f.r_.from(HOSTILE));
       const std::int16_t dx = f.r_.from(HOSTILE), dy = f.r_.from(HOSTILE);
       // Recorded from the rectangles after rect_set(), so the record shows the corners that the
       // calls below receive.
       f.args(a.x1, a.y1, a.x2, a.y2, "and", b.x1, b.y1, b.x2, b.y2, "offset", dx, dy);
       rect_equal(a, b);
       rect_inside(a, b);
       rect_overlap_kind(a, b);
       // Asked both ways round, because a test of a against b alone would miss a fault that shows
       // only when the roles are exchanged.
       rect_overlap_kind(b, a);
       // The offset pair serves as the point too, which saves two more draws and keeps the record
       // complete.
       rect_contains_point(dx, dy, a);
       // Comes last so that the calls before it work on the recorded corners, whatever this one
       // does to a.
       rect_offset(a, dx, dy);
     }},
};

const Op COVER_MAPS[] = {
    {"window_map_clear", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_map_clear(w);
     }},
    {"window_map_cover", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Nothing here keeps the two draws apart, so a window may be asked to cover itself.
       auto [other, other_name] = f.window();
       const std::int16_t mode = i16(f.r_.between(-1, 2));
       f.args(mode, name, other_name);
       window_map_cover(mode, w, other);
     }},
    {"manager_cover_by", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       manager_cover_by(w);
     }},
    {"manager_uncover_by", 1,
     [](ApiFuzzTest& f) {
       // Not paired with manager_cover_by: an uncover can come with no cover before it, or several
       // times in a row.
       auto [w, name] = f.window();
       f.args(name);
       manager_uncover_by(w);
     }},
    {"manager_classify_window", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       manager_classify_window(w);
     }},
};

// The weights add up to 7, the same as the weight of the group, so window_show has 2 shares of the
// whole draw and each other call here has 1.
const Op STACK_CALLS[] = {
    {"window_show", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_show(w);
     }},
    {"window_raise", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_raise(w);
     }},
    {"window_remove", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_remove(w);
     }},
    {"manager_relink_top", 1,
     [](ApiFuzzTest& f) {
       // No check that the window is in the stack already. The links and window_count must still
       // agree after the call.
       auto [w, name] = f.window();
       f.args(name);
       manager_relink_top(w);
     }},
    {"window_list_last", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // The one call in this table that takes a pointer, and so the one that can be given null.
       const bool none = f.r_.chance(20);
       f.args(none ? "null" : name);
       window_list_last(none ? nullptr : &w);
     }},
    {"manager_window_at", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), y = f.row();
       f.args(x, y);
       manager_window_at(x, y);
     }},
};

// These are drawn singly and in no set order, so a refresh may run without a classify or a rebuild
// just before it.
const Op STACK_REPAINTS[] = {
    {"manager_classify", 1, [] { manager_classify(); }},
    {"manager_rebuild_maps", 1, [] { manager_rebuild_maps(); }},
    {"manager_mark_all_covered", 1, [] { manager_mark_all_covered(); }},
    {"manager_refresh_all", 1, [] { manager_refresh_all(); }},
    {"manager_refresh_row", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t y = f.row();
       f.args(y);
       manager_refresh_row(y);
     }},
    {"manager_refresh_column", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column();
       f.args(x);
       manager_refresh_column(x);
     }},
    {"manager_refresh_rows", 1,
     [](ApiFuzzTest& f) {
       Rect rc{};
       rect_set(rc, f.column(), f.row(), f.column(), f.row());
       // Read back from rc, so the record matches what manager_refresh_rows() is given even if
       // rect_set() stores the corners differently from how they were drawn.
       f.args(rc.x1, rc.y1, rc.x2, rc.y2);
       manager_refresh_rows(rc);
     }},
};

const Op MOVEMENT[] = {
    {"window_move_left", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       // Passed on as drawn, with no lower limit here, so each direction has to cope with whatever
       // count() yields.
       const std::int16_t n = f.count();
       f.args(n, name);
       window_move_left(n, w);
     }},
    {"window_move_right", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_move_right(n, w);
     }},
    {"window_move_up", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_move_up(n, w);
     }},
    {"window_move_down", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_move_down(n, w);
     }},
    {"window_locate", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t x = f.column(), y = f.row();
       f.args(x, y, name);
       window_locate(x, y, w);
     }},
    {"window_resize", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Screen coordinates serve as sizes here, with no check that they are positive or fit the
       // window's place on the screen.
       const std::int16_t width = f.column(), height = f.row();
       f.args(width, height, name);
       window_resize(width, height, w);
     }},
    {"manager_adjust_column", 2,
     [](ApiFuzzTest& f) {
       // first and last are a range of rows along column x, which is why they come from row().
       // They are not sorted, so the range may be reversed. manager_adjust_row below is the mirror
       // image, with a range of columns along row y.
       const std::int16_t x = f.column(), first = f.row(), last = f.row(), d = f.any16();
       f.args(x, first, last, d);
       manager_adjust_column(x, first, last, d);
     }},
    {"manager_adjust_row", 2,
     [](ApiFuzzTest& f) {
       const std::int16_t y = f.row(), first = f.column(), last = f.column(), d = f.any16();
       f.args(y, first, last, d);
       manager_adjust_row(y, first, last, d);
     }},
    {"window_map_adjust_column", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       // All four values come from any16(), not from column() and row() as in the manager calls
       // above, so neither the position nor the range is tied to the screen.
       const std::int16_t at = f.any16(), first = f.any16(), last = f.any16(), d = f.any16();
       f.args(at, first, last, d, name);
       window_map_adjust_column(at, first, last, d, w);
     }},
    {"window_map_adjust_row", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t at = f.any16(), first = f.any16(), last = f.any16(), d = f.any16();
       f.args(at, first, last, d, name);
       window_map_adjust_row(at, first, last, d, w);
     }},
};

}  // namespace

// Creation has twice the weight of destruction, 6 against 3, though window_create skips when no
// record is free. The weights add up to 34, and pick() sets them against those of the other
// concerns' groups. The array is static because the returned span refers to it.
std::span<const Group> window_groups() {
  static const Group groups[] = {
      {6, CREATE_WINDOW},  {3, DESTROY_WINDOW}, {4, TRANSFERS},
      {2, CELL_ADDRESSES}, {1, RECTANGLES},     {3, COVER_MAPS},
      {7, STACK_CALLS},    {4, STACK_REPAINTS}, {4, MOVEMENT},
  };
  return groups;
}

}  // namespace panelite::testsupport::api_fuzz
