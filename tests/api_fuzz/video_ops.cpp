// The hostile-argument test's operations on the video calls: modes, queries, the hardware cursor,
// screen addresses and the save stack.
#include "tests/api_fuzz/fuzz.h"

namespace panelite::testsupport::api_fuzz {
namespace {

// ---- Video ----

// A mode set clears screen memory where the adapter shows it: those calls may write outside
// the screen.
const Op VIDEO_SETUP[] = {
    {"video_init", 1,
     [](ApiFuzzTest& f) {
       // Has to be set inside each operation that needs it, since run_seed() clears the flag
       // before every step. When it is set, run_seed() also calls arm_guard() after the step, even
       // where the screen has stayed in the same place.
       f.may_write_memory_ = true;
       static constexpr std::int16_t cols[] = {80, 80, 40, 0, 1, 132, 255, 256, -1};
       static constexpr std::int16_t rows[] = {25, 25, 43, 50, 60, 0, -1, 100};
       // Each declarator is evaluated in turn, so a seed gives the same columns and rows under
       // every compiler. Draws written straight into a call's argument list would have no fixed
       // order.
       const std::int16_t c = f.r_.from(cols), rw = f.r_.from(rows);
       f.args(c, rw);
       video_init(c, rw);
     }},
    {"video_set_mode", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       static constexpr std::int16_t modes[] = {3, 7, 2, 1, 0x83, 0, 6, 0x13, 255, -1};
       static constexpr std::int16_t cols[] = {80, 40, 132, 255, 0, 1};
       static constexpr std::int16_t rows[] = {25, 50, 60, 255, 0, 1};
       const std::int16_t mode = f.r_.from(modes), c = f.r_.from(cols), rw = f.r_.from(rows);
       f.args(mode, c, rw);
       video_set_mode(mode, c, rw);
     }},
    {"video_restore", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       // Needed even with nothing to record: run_seed() fails an operation that has neither
       // recorded a call nor skipped.
       f.args();
       video_restore();
     }},
    {"video_set_mode3", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       f.args();
       video_set_mode3();
     }},
    {"video_set_screen_address", 1,
     [](ApiFuzzTest& f) {
       // The one entry of this table that leaves may_write_memory_ false, so moving the screen
       // address gives no leave to write elsewhere. If the screen region changes, run_seed() sees
       // that it differs from region_ and arms the guard again around the new place.
       static constexpr std::uint16_t segments[] = {0xB800, 0xB000, 0x9000, 0xFFFF,
                                                    0x0000, 0xF000, 0xA000, 0x0040};
       // The odd offsets put a two-byte cell across a word boundary, and the large ones run off
       // the top of memory: 0xFFFF:0xFFFF is 0xFFFF0 + 0xFFFF = 0x10FFEF, past the 1 MiB end at
       // 0x100000.
       static constexpr std::uint16_t offsets[] = {0, 0, 1, 0x0FA0, 0xFFF0, 0xFFFF, 0x8000};
       const std::uint16_t s = f.r_.from(segments), o = f.r_.from(offsets);
       f.args(s, o);
       video_set_screen_address(s, o);
     }},
    {"video_font_8x8", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       f.args();
       video_font_8x8();
     }},
    {"video_font_8x16", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       f.args();
       video_font_8x16();
     }},
};

// A lambda without a parameter is run through op.plain, and run_seed() records the empty argument
// list for it. A lambda that takes the fixture must call args() itself.
const Op VIDEO_QUERIES[] = {
    {"video_query_mode", 1, [] { video_query_mode(); }},
    {"video_query_rows", 1, [] { video_query_rows(); }},
    {"video_locate_screen", 1, [] { video_locate_screen(); }},
    {"attr_for_adapter/attr_reverse", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t a = f.attr();
       f.args(a);
       attr_for_adapter(a);
       // The cast keeps the low eight bits, so a drawn -1 arrives as 255, while the record shows
       // the value before the cut.
       attr_reverse(static_cast<std::uint8_t>(a));
     }},
};

const Op HARDWARE_CURSOR[] = {
    {"cursor_get_position", 1,
     [](ApiFuzzTest& f) {
       std::int16_t x = 0, y = 0;
       // Two separate draws, so that either pointer can be null while the other is given, as well
       // as both or neither.
       const bool nx = f.r_.chance(30), ny = f.r_.chance(30);
       f.args(nx ? "null" : "&x", ny ? "null" : "&y");
       cursor_get_position(nx ? nullptr : &x, ny ? nullptr : &y);
     }},
    {"cursor_set_position", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), y = f.row();
       f.args(x, y);
       cursor_set_position(x, y);
     }},
    {"cursor_set_shape", 1,
     [](ApiFuzzTest& f) {
       // Mostly small indexes close to zero, with the rest from the hostile list.
       const std::int16_t i = f.r_.chance(60) ? i16(f.r_.between(-1, 3)) : f.r_.from(HOSTILE);
       f.args(i);
       cursor_set_shape(i);
     }},
    {"cursor_hide", 1, [] { cursor_hide(); }},
    {"cursor_restore", 1, [] { cursor_restore(); }},
    {"window_place_cursor", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_place_cursor(w);
     }},
};

// The addresses the library gives lie inside the screen.
const Op SCREEN_ADDRESSES[] = {
    {"screen_cell", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), y = f.row();
       // Read afresh in each step, because earlier calls may have moved or resized the screen.
       const Region screen = screen_region();
       f.args(x, y);
       // The 2 is the size of a text cell, character and attribute: the whole cell must fit before
       // screen.end, not just its first byte.
       f.expect_within(screen_cell(x, y), pc_memory() + screen.begin, screen.end - screen.begin, 2,
                       "screen_cell");
     }},
    {"screen_span", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), y = f.row();
       const Region screen = screen_region();
       const std::int16_t n = f.count();
       f.args(x, y, n);
       // The count is raised to at least 1 before the cast, since a negative one would become a
       // huge size_t. So n = -5 and n = 0 both ask for room for one cell, 2 bytes, and n = 10 asks
       // for 20.
       const std::size_t span_bytes = static_cast<std::size_t>(std::max<int>(n, 1)) * 2;
       f.expect_within(screen_span(x, y, n), pc_memory() + screen.begin, screen.end - screen.begin,
                       span_bytes, "screen_span");
     }},
};

// ---- The save stack: balanced runs of any length, with a call nested inside ----

const Op SAVE_STACK[] = {
    {"state_push x n, nested call, state_pop x n", 7,
     [](ApiFuzzTest& f) { f.balanced_states(false); }},
    {"state_pop x n, nested call, state_push x n", 3,
     [](ApiFuzzTest& f) { f.balanced_states(true); }},
};

}  // namespace

// A group's weight is its share among all groups, and an operation's weight counts only inside its
// own table. SAVE_STACK has 3 however many entries it holds, and its push-first entry gets 7 in 10
// of those draws. The array is static because the returned span points into it after the function
// has returned.
std::span<const Group> video_groups() {
  static const Group groups[] = {
      {2, VIDEO_SETUP},      {3, VIDEO_QUERIES}, {4, HARDWARE_CURSOR},
      {3, SCREEN_ADDRESSES}, {3, SAVE_STACK},
  };
  return groups;
}

}  // namespace panelite::testsupport::api_fuzz
