// Window creation and destruction, windows without buffers, and the save stack.
#include <cstdlib>
#include <cstring>
#include <new>

#include "tests/tests.h"

// Array allocations of this test program go through malloc, so that a test can make the n-th
// nothrow allocation from now on fail.
namespace {
int nothrow_failure_countdown = 0;  // 0: never fail
}  // namespace

void* operator new[](std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  if (nothrow_failure_countdown > 0 && --nothrow_failure_countdown == 0) return nullptr;
  return std::malloc(n ? n : 1);
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace panelite::testsupport {
namespace {

class RecordTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
};

TEST_F(RecordTest, CreateClampsTheRectangleToTheScreen) {
  struct Case {
    std::int16_t x1, y1, x2, y2, style;
    Rect rect;
    std::int16_t width, height, scroll_bottom;
  };
  const Case cases[] = {
      {0, 0, 200, 100, 1, {0, 79, 0, 24}, 80, 25, 23},
      {78, 24, 10, 10, 1, {77, 79, 22, 24}, 3, 3, 1},
      {-5, -5, -1, -1, 0, {0, 0, 0, 0}, 1, 1, 1},
      {79, 24, 90, 90, 0, {79, 79, 24, 24}, 1, 1, 1},
      {10, 5, 12, 5, 1, {10, 12, 5, 7}, 3, 3, 1},
      {3, 4, 20, 10, 0, {3, 20, 4, 10}, 18, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " style " << c.style);
    Window w;
    ASSERT_EQ(window_create(c.x1, c.y1, c.x2, c.y2, c.style, 0, w), 0);
    EXPECT_EQ(w.rect.x1, c.rect.x1);
    EXPECT_EQ(w.rect.x2, c.rect.x2);
    EXPECT_EQ(w.rect.y1, c.rect.y1);
    EXPECT_EQ(w.rect.y2, c.rect.y2);
    EXPECT_EQ(w.width, c.width);
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(w.scroll_top, 0);
    EXPECT_EQ(w.scroll_bottom, c.scroll_bottom);
    window_destroy(w);
  }
}

TEST_F(RecordTest, AFreshWindowHasTheDefaults) {
  Window w;
  std::memset(&w, 0xA5, sizeof w);  // every field is set, whatever the record held
  ASSERT_EQ(window_create(5, 5, 14, 9, 2, 1, w), 0);
  EXPECT_EQ(w.flags, WF_ADVANCE | WF_SCROLL | WF_BORDER | WF_POPUP);
  EXPECT_EQ(w.attr, 0x4E);
  EXPECT_EQ(w.border_attr, 0x4F);
  EXPECT_EQ(w.border_style, 2);
  EXPECT_EQ(w.title_pos, -1);
  EXPECT_EQ(w.title, nullptr);
  EXPECT_EQ(w.next, nullptr);
  EXPECT_EQ(w.prev, nullptr);
  EXPECT_EQ(w.cur_x, 0);
  EXPECT_EQ(w.cur_y, 0);
  for (std::uint8_t tab : w.tabs) EXPECT_EQ(tab, 0);
  const int cells = w.width * w.height;
  for (int i = 0; i < cells * 2; ++i) {
    ASSERT_EQ(w.text_buf[i], 0) << i;
    ASSERT_EQ(w.save_buf[i], 0) << i;
  }
  for (int i = 0; i < cells; ++i) ASSERT_EQ(w.cover_map[i], 0) << i;
  window_destroy(w);

  window_default_attr = 0x1E;
  window_default_border_attr = 0x1F;
  ASSERT_EQ(window_create(5, 5, 14, 9, 0, 2, w), 0);
  EXPECT_EQ(w.flags, WF_ADVANCE | WF_SCROLL);  // pop-up argument 2: an ordinary window
  EXPECT_EQ(w.attr, 0x1E);
  EXPECT_EQ(w.border_attr, 0x1F);
  window_destroy(w);
}

TEST_F(RecordTest, AFailedAllocationLeavesNoBuffers) {
  for (int failing = 1; failing <= 3; ++failing) {
    SCOPED_TRACE(::testing::Message() << "allocation " << failing << " fails");
    Window w;
    nothrow_failure_countdown = failing;
    EXPECT_EQ(window_create(0, 0, 9, 9, 1, 1, w), -1);
    nothrow_failure_countdown = 0;
    EXPECT_EQ(w.text_buf, nullptr);
    EXPECT_EQ(w.save_buf, nullptr);
    EXPECT_EQ(w.cover_map, nullptr);
    EXPECT_EQ(window_destroy(w), 0);
    EXPECT_EQ(window_create(0, 0, 9, 9, 1, 1, w), 0);  // a later creation succeeds
    window_destroy(w);
  }
}

TEST_F(RecordTest, DestroyFreesTheBuffersAndKeepsTheRest) {
  Window w;
  ASSERT_EQ(window_create(2, 2, 12, 8, 1, 0, w), 0);
  Window other{};
  w.next = &other;
  w.flags |= WF_COVERED;
  const std::uint16_t flags = w.flags;
  EXPECT_EQ(window_destroy(w), 0);
  EXPECT_EQ(w.text_buf, nullptr);
  EXPECT_EQ(w.save_buf, nullptr);
  EXPECT_EQ(w.cover_map, nullptr);
  EXPECT_EQ(w.next, &other);
  EXPECT_EQ(w.flags, flags);
  EXPECT_EQ(window_destroy(w), 0);                    // a second time is harmless
  ASSERT_EQ(window_create(2, 2, 12, 8, 1, 0, w), 0);  // and the record can be created again
  window_destroy(w);
}

// Never created, failed or destroyed: every operation leaves the screen and the record alone.
TEST_F(RecordTest, OperationsOnAWindowWithoutBuffersDoNothing) {
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x)
      mem_write16({static_cast<std::uint16_t>((y * 80 + x) * 2), 0xB800}, 0x1741);
  }
  const std::string before = machine().screen_text();
  Window destroyed;
  ASSERT_EQ(window_create(0, 0, 20, 10, 1, 0, destroyed), 0);
  window_destroy(destroyed);
  destroyed.flags |= WF_POPUP | WF_COVERED;
  destroyed.title = "title";
  Window never{};
  never.rect = {0, 20, 0, 10};
  never.width = 21;
  never.height = 11;
  never.border_style = 1;
  never.scroll_bottom = 9;
  never.flags = WF_ADVANCE | WF_SCROLL | WF_BORDER | WF_POPUP | WF_WRAP;
  for (Window* w : {&destroyed, &never}) {
    const std::int16_t x = w->cur_x, y = w->cur_y;
    window_transfer(1, 0, *w);
    window_transfer(1, 1, *w);
    window_transfer(0, 0, *w);
    window_refresh_row(1, *w);
    window_refresh_column(1, *w);
    window_put_char('x', *w);
    window_advance_cursor(*w);
    window_repeat_char(5, 'x', *w);
    window_repeat_char_down(5, 'x', *w);
    window_put_string("xyz", *w);
    window_put_string_at(JUSTIFY_CENTER, 2, "xyz", *w);
    EXPECT_EQ(window_printf(*w, "%d", 42), 0);
    EXPECT_EQ(window_get_char(*w), 0);
    window_scroll(0, *w);
    window_scroll(1, *w);
    window_open(*w);
    window_clear(*w);
    window_draw_border(*w);
    window_draw_hline(1, 1, *w);
    window_draw_vline(1, 2, *w);
    EXPECT_EQ(window_buffer_address(*w), nullptr);
    EXPECT_EQ(window_map_address(*w), nullptr);
    EXPECT_EQ(w->cur_x, x);
    EXPECT_EQ(w->cur_y, y);
    EXPECT_EQ(window_destroy(*w), 0);
  }
  EXPECT_EQ(machine().screen_text(), before);
  EXPECT_EQ(state_depth, 0);
}

TEST(StateStackTest, PushesAndPopsInReverseOrder) {
  window_reset_state();
  state_push(7);
  state_push(-3);
  state_push(12);
  EXPECT_EQ(state_depth, 3);
  EXPECT_EQ(state_stack[0], 7);
  EXPECT_EQ(state_pop(), 12);
  EXPECT_EQ(state_pop(), -3);
  EXPECT_EQ(state_pop(), 7);
  EXPECT_EQ(state_depth, 0);
}

TEST(StateStackTest, AFlagComesBackIntoItsBitAlone) {
  window_reset_state();
  Window w{};
  w.flags = WF_ADVANCE | WF_BORDER;
  state_push_flag(w, WF_ADVANCE);
  state_push_flag(w, WF_SCROLL);
  EXPECT_EQ(state_stack[0], 1);
  EXPECT_EQ(state_stack[1], 0);
  w.flags = WF_SCROLL | WF_WRAP;
  state_pop_flag(w, WF_SCROLL);   // 0: cleared
  state_pop_flag(w, WF_ADVANCE);  // 1: set
  EXPECT_EQ(w.flags, WF_ADVANCE | WF_WRAP);
  EXPECT_EQ(state_depth, 0);
}

// Past 64 words the depth keeps counting but nothing is stored, and pops there give 0; below 0
// likewise. A balanced sequence leaves the depth where it started.
TEST(StateStackTest, OverflowAndUnderflowStayInsideTheArray) {
  window_reset_state();
  for (int i = 0; i < 70; ++i) state_push(static_cast<std::int16_t>(100 + i));
  EXPECT_EQ(state_depth, 70);
  EXPECT_EQ(state_stack[63], 163);
  for (int i = 69; i >= 64; --i) EXPECT_EQ(state_pop(), 0) << "depth " << i;
  for (int i = 63; i >= 0; --i) EXPECT_EQ(state_pop(), 100 + i) << "depth " << i;
  EXPECT_EQ(state_depth, 0);

  EXPECT_EQ(state_pop(), 0);
  EXPECT_EQ(state_depth, -1);
  state_push(5);  // at depth -1: stored nowhere
  EXPECT_EQ(state_depth, 0);
  state_push(9);
  EXPECT_EQ(state_stack[0], 9);
  EXPECT_EQ(state_pop(), 9);
  EXPECT_EQ(state_pop(), 0);  // the push made at -1 left nothing
  EXPECT_EQ(state_depth, -1);

  state_depth = 32767;  // the count saturates instead of wrapping to the other end
  state_push(1);
  EXPECT_EQ(state_depth, 32767);
  state_depth = -32768;
  EXPECT_EQ(state_pop(), 0);
  EXPECT_EQ(state_depth, -32768);
  window_reset_state();
}

}  // namespace
}  // namespace panelite::testsupport
