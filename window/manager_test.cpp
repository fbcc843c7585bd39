#include <functional>
#include <string>
#include <vector>

#include "tests/stack_check.h"

namespace panelite::testsupport {
namespace {

int map_at(const Window& w, int i, int j) { return w.cover_map[j * w.width + i]; }

// Puts a character into a window's text buffer only, so a later repaint shows whether it ran.
void poke_buffer(Window& w, int i, int j, std::uint8_t c) { w.text_buf[(j * w.width + i) * 2] = c; }

std::vector<const Window*> stack_of(std::initializer_list<const Window*> ws) { return ws; }

constexpr std::uint16_t OVERLAP_FLAGS = WF_HIDDEN | WF_PARTLY_COVERED | WF_COVERED;

class ManagerTest : public StackTest {
 protected:
  // Every screen cell, character and attribute, to compare before and after a call.
  std::vector<std::uint16_t> screen() {
    std::vector<std::uint16_t> cells;
    for (int y = 0; y < machine().rows(); ++y) {
      for (int x = 0; x < machine().cols(); ++x) {
        cells.push_back(
            static_cast<std::uint16_t>(machine().char_at(x, y) | machine().attr_at(x, y) << 8));
      }
    }
    return cells;
  }

  // Fills the screen with a pattern that no window draws.
  void fill_screen() {
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) {
        *screen_cell(x, y) = static_cast<std::uint16_t>(('a' + (x + y) % 26) | 0x07 << 8);
      }
    }
  }
};

TEST_F(ManagerTest, ShowCountsTheNewWindowIntoTheMapsBelowAndClassifies) {
  Window& a = show(0, 0, 19, 9);
  Window& b = show(10, 5, 29, 14);

  EXPECT_EQ(managed_windows(), stack_of({&a, &b}));
  EXPECT_EQ(window_count, 2);
  for (int j = 0; j < a.height; ++j) {
    for (int i = 0; i < a.width; ++i) {
      SCOPED_TRACE(::testing::Message() << "cell " << i << ", " << j);
      EXPECT_EQ(map_at(a, i, j), (i >= 10 && j >= 5) ? 1 : 0);
    }
  }
  EXPECT_EQ(a.flags & OVERLAP_FLAGS, WF_PARTLY_COVERED | WF_COVERED);
  EXPECT_EQ(b.flags & OVERLAP_FLAGS, 0);

  // Output to the lower window reaches the screen only where the map shows it uncovered.
  window_put_string_at(0, 5, "visible--covered", a);
  EXPECT_EQ(machine().row_text(6, 1, 9), "visible--");
  EXPECT_EQ(buffer_char(a, 10, 6), 'c');
  EXPECT_EQ(machine().char_at(10, 6), 0xB3);  // b's left border stays on top
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(ManagerTest, ClassifiesTheNamedLayouts) {
  struct Case {
    const char* name;
    Rect lower;
    std::vector<Rect> above;
    std::uint16_t flags;
  };
  const Case cases[] = {
      {"equal rectangles", {10, 29, 5, 14}, {{10, 29, 5, 14}}, WF_HIDDEN | WF_COVERED},
      {"covered by two halves",
       {10, 29, 5, 14},
       {{10, 19, 5, 14}, {20, 29, 5, 14}},
       WF_PARTLY_COVERED | WF_COVERED},
      {"window above lies inside",
       {10, 29, 5, 14},
       {{15, 20, 7, 10}},
       WF_PARTLY_COVERED | WF_COVERED},
      {"shared single column", {10, 29, 5, 14}, {{29, 40, 0, 20}}, WF_PARTLY_COVERED | WF_COVERED},
      {"inside one, partly under another",
       {10, 29, 5, 14},
       {{0, 39, 0, 19}, {25, 35, 2, 8}},
       WF_HIDDEN | WF_PARTLY_COVERED | WF_COVERED},
      {"apart", {10, 29, 5, 14}, {{30, 40, 5, 14}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window& lower = show(c.lower.x1, c.lower.y1, c.lower.x2, c.lower.y2);
    for (const Rect& r : c.above) show(r.x1, r.y1, r.x2, r.y2);
    EXPECT_EQ(lower.flags & OVERLAP_FLAGS, c.flags);
    EXPECT_TRUE(stack_consistent(machine()));
    remove_all_windows();
  }
}

TEST_F(ManagerTest, SharedSingleColumnIsCountedInTheMap) {
  Window& a = show(0, 0, 10, 9);
  show(10, 3, 20, 12);
  for (int j = 0; j < a.height; ++j) {
    SCOPED_TRACE(::testing::Message() << "row " << j);
    EXPECT_EQ(map_at(a, 10, j), j >= 3 ? 1 : 0);
    EXPECT_EQ(map_at(a, 9, j), 0);
  }
}

TEST_F(ManagerTest, RaisingAWindowCoveredByTwoHalvesRebuildsAndDrawsItWhole) {
  Window& lower = show(10, 5, 29, 14);
  window_put_string_at(0, 0, "under both halves", lower);
  Window& left = show(10, 5, 19, 14);
  Window& right = show(20, 5, 29, 14);
  ASSERT_EQ(lower.flags & OVERLAP_FLAGS, WF_PARTLY_COVERED | WF_COVERED);

  EXPECT_EQ(window_raise(lower), 1);
  EXPECT_EQ(managed_windows(), stack_of({&left, &right, &lower}));
  EXPECT_EQ(machine().row_text(6, 11, 17), "under both halves");
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(ManagerTest, RaisingTheTopReturnsZeroAndDrawsNothing) {
  Window& a = show(0, 0, 19, 9);
  Window& b = show(10, 5, 29, 14);
  poke_buffer(b, 3, 3, 'Q');
  b.border_attr = 0x1F;
  const auto before = screen();

  EXPECT_EQ(window_raise(b), 0);
  EXPECT_EQ(managed_windows(), stack_of({&a, &b}));
  EXPECT_EQ(screen(), before);
}

TEST_F(ManagerTest, RaisingAnUncoveredWindowRedrawsOnlyItsBorder) {
  Window& a = show(0, 0, 9, 5);
  Window& b = show(20, 0, 29, 5);
  poke_buffer(a, 3, 3, 'Q');  // an interior cell: a repaint of the window would show it
  a.border_attr = 0x1F;

  EXPECT_EQ(window_raise(a), 0);
  EXPECT_EQ(managed_windows(), stack_of({&b, &a}));
  EXPECT_EQ(machine().attr_at(0, 0), 0x1F);
  EXPECT_EQ(machine().attr_at(9, 5), 0x1F);
  EXPECT_EQ(machine().char_at(3, 3), ' ');
  EXPECT_EQ(a.flags & OVERLAP_FLAGS, 0);
  EXPECT_TRUE(cover_maps_exact());
}

TEST_F(ManagerTest, RemovingANonTopWindowRepaintsTheRowsItSpanned) {
  Window& a = show(0, 0, 39, 19);
  window_put_string_at(0, 6, "text of the bottom window, partly under the middle one", a);
  Window& b = show(5, 5, 24, 14);
  window_put_string(" middle ", b);
  Window& c = show(20, 10, 34, 17);

  EXPECT_EQ(window_remove(b), 1);
  EXPECT_EQ(managed_windows(), stack_of({&a, &c}));
  EXPECT_EQ(window_count, 2);
  EXPECT_EQ(b.text_buf, nullptr);
  EXPECT_EQ(b.cover_map, nullptr);
  EXPECT_EQ(machine().row_text(7, 1, 19), "text of the bottom ");
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(ManagerTest, RemovingTheOnlyWindowEmptiesTheStack) {
  for (int popup : {0, 1}) {
    SCOPED_TRACE(popup ? "pop-up: the saved screen comes back" : "ordinary: its image stays");
    fill_screen();
    const auto before = screen();
    Window& w = show(10, 5, 29, 14, 1, popup);
    window_put_string("still here", w);
    cursor_set_position(3, 3);

    EXPECT_EQ(window_remove(w), 1);
    EXPECT_EQ(window_bottom, nullptr);
    EXPECT_EQ(window_top, nullptr);
    EXPECT_EQ(window_count, 0);
    EXPECT_FALSE(machine().cursor_on_screen());
    if (popup) {
      EXPECT_EQ(screen(), before);
    } else {
      EXPECT_EQ(machine().row_text(6, 11, 10), "still here");
    }
  }
}

TEST_F(ManagerTest, WindowAtFindsTheTopMostWindowBorderIncluded) {
  EXPECT_EQ(manager_window_at(0, 0), nullptr);  // empty stack
  Window& a = show(0, 0, 19, 9);
  Window& b = show(10, 5, 29, 14);
  EXPECT_EQ(manager_window_at(0, 0), &a);    // a's corner
  EXPECT_EQ(manager_window_at(19, 2), &a);   // a's right border
  EXPECT_EQ(manager_window_at(15, 7), &b);   // inside both: the upper one
  EXPECT_EQ(manager_window_at(29, 14), &b);  // b's far corner
  EXPECT_EQ(manager_window_at(30, 14), nullptr);
}

TEST_F(ManagerTest, MapCountsWrapIn8BitsAndSubtractingStillMarksCovered) {
  Window& a = show(0, 0, 19, 9);
  Window& other = create(15, 0, 30, 3);
  window_map_cover(0, a, other);
  EXPECT_EQ(map_at(a, 15, 0), 255);
  EXPECT_EQ(map_at(a, 14, 0), 0);
  EXPECT_NE(a.flags & WF_COVERED, 0);
  for (int n = 0; n < 256; ++n) window_map_cover(1, a, other);
  EXPECT_EQ(map_at(a, 15, 0), 255);  // 256 more wrap round to the same count
  window_map_cover(1, a, other);
  EXPECT_EQ(map_at(a, 15, 0), 0);

  manager_classify();  // nothing managed lies above a
  EXPECT_EQ(a.flags & WF_COVERED, 0);
}

TEST_F(ManagerTest, MarkAllCoveredLeavesTheTopAlone) {
  Window& a = show(0, 0, 9, 5);
  Window& b = show(20, 0, 29, 5);
  Window& c = show(40, 0, 49, 5);
  manager_mark_all_covered();
  EXPECT_NE(a.flags & WF_COVERED, 0);
  EXPECT_NE(b.flags & WF_COVERED, 0);
  EXPECT_EQ(c.flags & WF_COVERED, 0);
}

TEST_F(ManagerTest, RefreshRowsRepaintsWholeRowsWhateverTheColumns) {
  show(0, 0, 39, 9);
  show(20, 2, 59, 12);
  for (int y : {4, 5}) {
    for (int x = 0; x < 80; ++x) *screen_cell(x, y) = '#' | 0x07 << 8;
  }
  manager_refresh_rows(Rect{30, 30, 5, 5});
  EXPECT_EQ(machine().row_text(4), std::string(80, '#'));
  EXPECT_EQ(machine().row_text(5, 60, 20), std::string(20, '#'));
  EXPECT_EQ(machine().row_text(5).find('#'), 60u);
}

TEST_F(ManagerTest, RebuildAndRefreshAllAfterRectsChangedByHand) {
  Window& a = show(0, 0, 39, 14);
  Window& b = show(10, 5, 29, 14);
  window_put_string("lower window text that runs under the upper window", a);
  rect_offset(b.rect, 15, 3);
  manager_rebuild_maps();
  manager_refresh_all();
  EXPECT_EQ(a.flags & WF_COVERED, WF_COVERED);
  EXPECT_TRUE(cover_maps_exact());
  EXPECT_TRUE(screen_matches_stack(machine()));
}

TEST_F(ManagerTest, AFloatingWindowIsCountedInAndOut) {
  Window& a = show(0, 0, 39, 14);
  Window& b = show(30, 5, 59, 19);
  Window& menu = create(25, 3, 45, 10);
  window_open(menu);
  manager_cover_by(menu);
  EXPECT_TRUE(stack_consistent(machine(), {&menu}));

  // Output under the menu goes into the buffers only.
  window_put_string_at(24, 3, "under the menu", a);
  window_put_string_at(0, 1, "also under it", b);
  EXPECT_TRUE(stack_consistent(machine(), {&menu}));

  manager_uncover_by(menu);
  manager_refresh_rows(menu.rect);
  EXPECT_TRUE(stack_links_consistent());
  EXPECT_TRUE(cover_maps_exact());
  EXPECT_TRUE(covered_flag_where_counted());
  EXPECT_TRUE(screen_matches_stack(machine()));
  EXPECT_EQ(machine().row_text(4, 25, 14), "under the menu");
}

TEST_F(ManagerTest, MisuseOfTheStackIsIgnored) {
  struct Case {
    const char* name;
    std::function<void(Window& a, Window& b, Window& unmanaged, Window& destroyed)> act;
  };
  const Case cases[] = {
      {"show a managed window again",
       [](Window& a, Window&, Window&, Window&) { EXPECT_EQ(window_show(a), &a); }},
      {"show the top again", [](Window&, Window& b, Window&, Window&) { window_show(b); }},
      {"show a destroyed window", [](Window&, Window&, Window&, Window& d) { window_show(d); }},
      {"raise an unmanaged window",
       [](Window&, Window&, Window& u, Window&) { EXPECT_EQ(window_raise(u), 0); }},
      {"remove an unmanaged window",
       [](Window&, Window&, Window& u, Window&) {
         EXPECT_EQ(window_remove(u), 0);
         EXPECT_NE(u.text_buf, nullptr);
       }},
      {"relink the top", [](Window&, Window& b, Window&, Window&) { manager_relink_top(b); }},
      {"relink an unmanaged window",
       [](Window&, Window&, Window& u, Window&) { manager_relink_top(u); }},
      {"move a window that is not the top",
       [](Window& a, Window&, Window&, Window&) {
         window_move_right(3, a);
         window_move_down(3, a);
         EXPECT_EQ(a.rect.x1, 0);
         EXPECT_EQ(a.rect.y1, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window& a = show(0, 0, 19, 9);
    Window& b = show(10, 5, 29, 14);
    Window& unmanaged = create(40, 0, 49, 5);
    Window& destroyed = create(40, 10, 49, 15);
    window_destroy(destroyed);
    const auto before = screen();

    c.act(a, b, unmanaged, destroyed);
    EXPECT_EQ(managed_windows(), stack_of({&a, &b}));
    EXPECT_TRUE(stack_consistent(machine()));
    EXPECT_EQ(screen(), before);
    remove_all_windows();
    window_destroy(unmanaged);
  }
}

// The record of a managed window may be created anew, after window_destroy (which leaves the
// links alone) or even while its buffers are live: it leaves the stack as window_remove takes
// it out, so the windows above it stay linked and its buffers are not lost.
TEST_F(ManagerTest, CreatingAWindowStillInTheStackTakesItOutFirst) {
  for (const bool destroyed_first : {true, false}) {
    SCOPED_TRACE(destroyed_first ? "destroyed, then created" : "created while shown");
    Window& a = show(0, 0, 19, 9);
    Window& b = show(10, 5, 29, 14);
    Window& c = show(20, 8, 39, 18);
    if (destroyed_first) window_destroy(b);

    ASSERT_EQ(window_create(50, 2, 60, 6, 1, 0, b), 0);
    EXPECT_EQ(managed_windows(), stack_of({&a, &c}));
    EXPECT_TRUE(stack_consistent(machine()));
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(b.prev, nullptr);

    window_show(b);
    EXPECT_EQ(managed_windows(), stack_of({&a, &c, &b}));
    EXPECT_TRUE(stack_consistent(machine()));
    remove_all_windows();
  }
}

}  // namespace
}  // namespace panelite::testsupport
