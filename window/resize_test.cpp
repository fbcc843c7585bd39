// window_resize: the text kept, the border at the new size, the clamps, and the stack's maps,
// flags and screen exact after resizing a window at any height of the stack.
#include <string>
#include <vector>

#include "tests/stack_check.h"

namespace panelite::testsupport {
namespace {

class ResizeTest : public StackTest {
 protected:
  std::vector<std::uint16_t> screen() {
    std::vector<std::uint16_t> cells;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) cells.push_back(*screen_cell(x, y));
    }
    return cells;
  }
  // Fills the interior with letters that name their cell.
  static void fill(Window& w) {
    for (int j = 0; j < window_interior_height(w); ++j) {
      for (int i = 0; i < window_interior_width(w); ++i) {
        window_goto(static_cast<std::int16_t>(j + 1), static_cast<std::int16_t>(i + 1), w);
        window_put_char(static_cast<std::uint8_t>('a' + (i * 3 + j) % 26), w);
      }
    }
  }
  static std::uint8_t letter(int i, int j) {
    return static_cast<std::uint8_t>('a' + (i * 3 + j) % 26);
  }
};

TEST_F(ResizeTest, TheInteriorKeepsItsTextAndTheBorderIsDrawnAtTheNewSize) {
  struct Case {
    int width, height;
    const char* what;
  } const cases[] = {{30, 12, "grown both ways"},
                     {12, 5, "shrunk both ways"},
                     {30, 5, "wider and lower"},
                     {12, 12, "narrower and taller"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window& w = show(10, 5, 29, 12);  // 20 x 8
    w.attr = 0x1E;
    fill(w);
    ASSERT_EQ(
        window_resize(static_cast<std::int16_t>(c.width), static_cast<std::int16_t>(c.height), w),
        0);
    EXPECT_EQ(w.width, c.width);
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(w.rect.x1, 10);
    EXPECT_EQ(w.rect.y1, 5);
    EXPECT_EQ(w.rect.x2, 10 + c.width - 1);
    EXPECT_EQ(w.rect.y2, 5 + c.height - 1);
    for (int j = 0; j < c.height - 2; ++j) {
      for (int i = 0; i < c.width - 2; ++i) {
        const bool kept = i < 18 && j < 6;
        ASSERT_EQ(buffer_char(w, i + 1, j + 1), kept ? letter(i, j) : ' ') << i << "," << j;
        if (!kept) {
          ASSERT_EQ(buffer_attr(w, i + 1, j + 1), 0x1E) << i << "," << j;
        }
        ASSERT_EQ(machine().char_at(11 + i, 6 + j), kept ? letter(i, j) : ' ');
      }
    }
    const BorderStyle& b = border_styles[1];
    EXPECT_EQ(machine().char_at(10, 5), b.top_left);
    EXPECT_EQ(machine().char_at(10 + c.width - 1, 5), b.top_right);
    EXPECT_EQ(machine().char_at(10, 5 + c.height - 1), b.bottom_left);
    EXPECT_EQ(machine().char_at(10 + c.width - 1, 5 + c.height - 1), b.bottom_right);
    EXPECT_EQ(machine().char_at(10 + c.width - 1, 7), b.right);
    EXPECT_TRUE(stack_consistent(machine()));
    window_remove(w);
  }
}

TEST_F(ResizeTest, TheSizeIsClampedToTheScreenAndToTheLeastWindow) {
  struct Case {
    int style, x1, y1, width, height, want_width, want_height;
  } const cases[] = {
      {1, 70, 20, 40, 40, 10, 5},  // to the screen's far edges
      {1, 10, 5, 1, 0, 3, 3},      // a bordered window keeps an interior cell
      {1, 10, 5, -32768, -32768, 3, 3}, {0, 10, 5, 0, -5, 1, 1},  // an unbordered one a cell
      {0, 10, 5, 32767, 32767, 70, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " " << c.width << "x" << c.height);
    Window& w = show(c.x1, c.y1, c.x1 + 4, c.y1 + 3, c.style);
    ASSERT_EQ(
        window_resize(static_cast<std::int16_t>(c.width), static_cast<std::int16_t>(c.height), w),
        0);
    EXPECT_EQ(w.width, c.want_width);
    EXPECT_EQ(w.height, c.want_height);
    EXPECT_TRUE(stack_consistent(machine()));
    window_remove(w);
  }
}

TEST_F(ResizeTest, ASizeThatStaysChangesNothingAndAWindowWithoutBuffersIsRefused) {
  Window& w = show(10, 5, 29, 12);
  fill(w);
  const auto before = screen();
  std::uint8_t* const text = w.text_buf;
  EXPECT_EQ(window_resize(20, 8, w), 0);
  EXPECT_EQ(w.text_buf, text);  // no new buffers
  EXPECT_EQ(screen(), before);
  Window empty{};
  EXPECT_EQ(window_resize(10, 10, empty), -1);
  EXPECT_EQ(empty.text_buf, nullptr);
}

TEST_F(ResizeTest, TheCursorAndTheScrollRegionStayInsideTheInterior) {
  Window& w = show(10, 5, 39, 20);  // interior 28 x 14
  window_goto(14, 28, w);
  ASSERT_EQ(w.scroll_bottom, 14);
  ASSERT_EQ(window_resize(10, 6, w), 0);  // interior 8 x 4
  EXPECT_EQ(w.cur_x, 7);
  EXPECT_EQ(w.cur_y, 3);
  EXPECT_EQ(w.scroll_top, 0);
  EXPECT_EQ(w.scroll_bottom, 4);
  ASSERT_EQ(window_resize(30, 16, w), 0);
  EXPECT_EQ(w.scroll_bottom, 14) << "a region that was the whole interior stays so";
  window_set_scroll_region(3, 6, w);  // rows 2 to 5 (stored 2, 6)
  ASSERT_EQ(window_resize(30, 6, w), 0);
  EXPECT_EQ(w.scroll_bottom, 4);
  EXPECT_LT(w.scroll_top, w.scroll_bottom);
  // Output after a resize stays inside the new buffers (the sanitizer build would tell).
  window_put_string("a line longer than the window is wide, and then some more", w);
  EXPECT_TRUE(stack_consistent(machine()));
}

// Every window of a stack, at any height, resized over and over: the maps, the flags and the
// screen are what a rebuild from scratch gives after each resize.
TEST_F(ResizeTest, RandomResizesAtAnyHeightKeepTheStackExact) {
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Random rnd{seed};
    std::vector<Window*> windows;
    for (int k = 0; k < 6; ++k) {
      const int x = rnd.between(0, 60), y = rnd.between(0, 18);
      Window& w = show(x, y, x + rnd.between(2, 20), y + rnd.between(2, 8), rnd.between(0, 2),
                       rnd.chance(30) ? 1 : 0);
      fill(w);
      windows.push_back(&w);
    }
    for (int step = 0; step < 60; ++step) {
      Window& w = *windows[static_cast<std::size_t>(rnd.below(6))];
      SCOPED_TRACE(::testing::Message() << "step " << step);
      ASSERT_EQ(window_resize(static_cast<std::int16_t>(rnd.between(1, 40)),
                              static_cast<std::int16_t>(rnd.between(1, 15)), w),
                0);
      ASSERT_TRUE(stack_consistent(machine()));
      if (rnd.chance(20)) {
        window_raise(w);
        ASSERT_TRUE(stack_consistent(machine()));
      }
    }
    remove_all_windows();
  }
}

// A pop-up on a static screen: where it shrinks away, the screen it covered comes back.
TEST_F(ResizeTest, APopUpGivesBackTheScreenItLeaves) {
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x)
      *screen_cell(x, y) = static_cast<std::uint16_t>(('A' + (x + y) % 26) | 0x07 << 8);
  }
  const auto before = screen();
  Window& w = show(10, 5, 39, 15, 1, 1);
  ASSERT_EQ(window_resize(10, 4, w), 0);
  ASSERT_EQ(window_resize(35, 12, w), 0);
  ASSERT_EQ(window_resize(5, 3, w), 0);
  window_remove(w);
  EXPECT_EQ(screen(), before);
}

}  // namespace
}  // namespace panelite::testsupport
