#include <cstring>
#include <functional>
#include <vector>

#include "tests/stack_check.h"

namespace panelite::testsupport {
namespace {

using Move = void (*)(std::int16_t, Window&);

struct Direction {
  const char* name;
  Move move;
};
const Direction DIRECTIONS[] = {
    {"left", window_move_left},
    {"right", window_move_right},
    {"up", window_move_up},
    {"down", window_move_down},
};

constexpr std::uint16_t OVERLAP_FLAGS = WF_HIDDEN | WF_PARTLY_COVERED | WF_COVERED;

bool rect_is(const Window& w, int x1, int y1, int x2, int y2) {
  return w.rect.x1 == x1 && w.rect.y1 == y1 && w.rect.x2 == x2 && w.rect.y2 == y2;
}

class MovementTest : public StackTest {
 protected:
  std::vector<std::uint16_t> screen() {
    std::vector<std::uint16_t> cells;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) cells.push_back(*screen_cell(x, y));
    }
    return cells;
  }

  static std::uint16_t pattern(int x, int y) {
    return static_cast<std::uint16_t>(('a' + (x * 7 + y) % 26) | 0x17 << 8);
  }
  void fill_screen() {
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) *screen_cell(x, y) = pattern(x, y);
    }
  }
};

TEST_F(MovementTest, ACountOfZeroOrLessMovesNothing) {
  Window& w = show(30, 10, 49, 17);
  const auto before = screen();
  for (const Direction& d : DIRECTIONS) {
    for (int count : {0, -1, -32768}) {
      SCOPED_TRACE(::testing::Message() << d.name << " " << count);
      d.move(static_cast<std::int16_t>(count), w);
      EXPECT_TRUE(rect_is(w, 30, 10, 49, 17));
      EXPECT_EQ(screen(), before);
    }
  }
}

TEST_F(MovementTest, MovesStopAtTheScreenEdges) {
  struct Case {
    const char* name;
    Move move;
    int x1, y1;  // where 100 steps from (30, 10) end
  };
  const Case cases[] = {
      {"left", window_move_left, 0, 10},
      {"right", window_move_right, 60, 10},
      {"up", window_move_up, 30, 0},
      {"down", window_move_down, 30, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window& below = show(0, 0, 79, 24);
    Window& w = show(30, 10, 49, 17);
    window_put_string("moving", w);
    c.move(100, w);
    EXPECT_TRUE(rect_is(w, c.x1, c.y1, c.x1 + 19, c.y1 + 7));
    EXPECT_TRUE(stack_consistent(machine()));

    // At the edge a step does nothing and draws nothing.
    w.text_buf[2 * (w.width + 1)] = 'Q';
    const auto before = screen();
    c.move(1, w);
    EXPECT_TRUE(rect_is(w, c.x1, c.y1, c.x1 + 19, c.y1 + 7));
    EXPECT_EQ(screen(), before);
    window_remove(w);
    window_remove(below);
  }
}

TEST_F(MovementTest, AWindowPastTheLeftOrTopEdgeMovesNoFurther) {
  Window& w = show(10, 10, 19, 15);
  window_locate(-3, -2, w);
  window_move_left(1, w);
  window_move_up(1, w);
  EXPECT_TRUE(rect_is(w, -3, -2, 6, 3));
  window_move_right(1, w);
  window_move_down(1, w);
  EXPECT_TRUE(rect_is(w, -2, -1, 7, 4));
}

TEST_F(MovementTest, AStepChangesOnlyTheStripsLeftAndEntered) {
  for (const Direction& d : DIRECTIONS) {
    SCOPED_TRACE(d.name);
    Window& below = show(0, 0, 39, 19);
    Window& top = show(15, 5, 24, 12);  // 10 columns, 8 rows, inside `below`
    std::vector<std::uint8_t> map(below.cover_map, below.cover_map + below.width * below.height);

    d.move(1, top);
    int changed = 0;
    for (std::size_t k = 0; k < map.size(); ++k) changed += map[k] != below.cover_map[k];
    const bool columns = d.move == window_move_left || d.move == window_move_right;
    EXPECT_EQ(changed, 2 * (columns ? 8 : 10)) << "one strip left, one entered";
    EXPECT_TRUE(stack_consistent(machine()));
    remove_all_windows();
  }
}

TEST_F(MovementTest, TheStripLeftShowsTheHighestWindowBelowThatCoversIt) {
  Window& a = show(0, 0, 59, 19);
  window_put_string_at(0, 3, "bottom window text under everything", a);
  Window& b = show(10, 2, 40, 15);
  window_put_string_at(0, 2, "second window", b);
  show(20, 4, 35, 12);
  Window& top = show(28, 0, 45, 22);
  window_put_string("top", top);

  const std::pair<Move, int> steps[] = {{window_move_left, 12},
                                        {window_move_down, 2},
                                        {window_move_right, 30},
                                        {window_move_up, 2},
                                        {window_move_left, 20}};
  for (const auto& [move, count] : steps) {
    for (int n = 0; n < count; ++n) {
      move(1, top);
      ASSERT_TRUE(stack_consistent(machine())) << "after step " << n;
    }
  }
}

TEST_F(MovementTest, APopUpMovedOverAStaticScreenLeavesItAsItWas) {
  fill_screen();
  const auto before = screen();
  Window& p = show(30, 10, 49, 17, 1, 1);
  window_put_string("pop-up", p);
  window_move_right(5, p);
  window_move_down(3, p);
  window_move_left(8, p);
  window_move_up(2, p);
  ASSERT_TRUE(rect_is(p, 27, 11, 46, 18));
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (rect_contains_point(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), p.rect))
        continue;
      ASSERT_EQ(*screen_cell(x, y), pattern(x, y)) << "cell " << x << ", " << y;
    }
  }
  window_remove(p);
  EXPECT_EQ(screen(), before);
}

TEST_F(MovementTest, AMoveBringsTheOverlapFlagsUpToDate) {
  Window& a = show(0, 0, 19, 9);
  Window& top = show(25, 2, 34, 7);
  ASSERT_EQ(a.flags & OVERLAP_FLAGS, 0);

  window_move_left(6, top);  // onto a's right column
  EXPECT_EQ(a.flags & OVERLAP_FLAGS, WF_PARTLY_COVERED | WF_COVERED);
  window_put_string_at(0, 3, "12345678901234567890", a);  // runs under the top window
  EXPECT_TRUE(stack_consistent(machine()));

  window_move_right(6, top);
  EXPECT_EQ(a.flags & OVERLAP_FLAGS, 0);
  EXPECT_TRUE(stack_consistent(machine()));

  // A raise now sees a covered window and takes the rebuilding path.
  window_move_left(10, top);
  EXPECT_EQ(window_raise(a), 1);
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(MovementTest, LocateClipsToTheScreenOfTheCurrentMode) {
  struct Case {
    int x, y;
  };
  const Case cases[] = {{75, 5},  {-5, 5},      {10, 22}, {10, -3},       {78, 23},
                        {-4, -2}, {-100, -100}, {200, 3}, {32767, 32767}, {-32768, -32768}};
  std::uint8_t* after_screen = pc_memory() + 0xB8000 + 80 * 25 * 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "at " << c.x << ", " << c.y);
    Window& w = create(0, 0, 9, 4);
    window_open(w);
    window_put_string("abcdefgh", w);
    fill_screen();
    std::memset(after_screen, 0xA5, 512);

    window_locate(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), w);
    EXPECT_EQ(w.rect.x2 - w.rect.x1 + 1, w.width);
    EXPECT_EQ(w.rect.y2 - w.rect.y1 + 1, w.height);
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) {
        const int i = x - w.rect.x1;
        const int j = y - w.rect.y1;
        const bool inside = i >= 0 && i < w.width && j >= 0 && j < w.height;
        const std::uint16_t want =
            inside ? static_cast<std::uint16_t>(w.text_buf[(j * w.width + i) * 2] |
                                                w.text_buf[(j * w.width + i) * 2 + 1] << 8)
                   : pattern(x, y);
        ASSERT_EQ(*screen_cell(x, y), want) << "cell " << x << ", " << y;
      }
    }
    for (int k = 0; k < 512; ++k) ASSERT_EQ(after_screen[k], 0xA5) << "byte " << k;
    window_destroy(w);
  }
}

}  // namespace
}  // namespace panelite::testsupport
