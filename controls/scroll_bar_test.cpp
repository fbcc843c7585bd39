// Scroll bars on their own: the thumb's place, the keys, and the mouse on the arrows, the track
// and the thumb, held and dragged.
#include <vector>

#include "controls/dialog_fixture.h"
#include "controls/dialog_internal.h"

namespace panelite::testsupport {
namespace {

TEST(ScrollBarThumb, ADraggedThumbShowsOnTheCellItWasDraggedTo) {
  for (const int length : {3, 4, 5, 10, 23}) {
    for (const std::int32_t range : {1, 2, 7, 20, 21, 100, 99999, 2000000000}) {
      const int cells = length - 2;
      for (int cell = 0; cell < cells; ++cell) {
        const std::int32_t v = bar_value_at(length, -5, -5 + range, cell);
        ASSERT_GE(v, -5);
        ASSERT_LE(v, -5 + range);
        if (range >= cells - 1) {
          EXPECT_EQ(bar_thumb(length, -5, -5 + range, v), cell)
              << "length " << length << ", range " << range << ", cell " << cell;
        }
      }
      // The ends of the range are the ends of the track.
      EXPECT_EQ(bar_thumb(length, -5, -5 + range, -5), 0);
      EXPECT_EQ(bar_thumb(length, -5, -5 + range, -5 + range), cells - 1);
    }
  }
  EXPECT_EQ(bar_thumb(2, 0, 10, 5), -1);  // two arrows and no track
  EXPECT_EQ(bar_thumb(5, 3, 3, 3), 0);    // an empty range
  EXPECT_EQ(bar_value_at(2, 0, 10, 0), 0);
}

class ScrollBarTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    create();
    bar = scroll_bar_add(30, 0, 8, 1, 0, 50, 10, 20, d);  // rows 0-7: arrow, 6 track cells, arrow
    dialog_open(d);
  }
  std::int32_t value() const { return scroll_bar_value(bar, d); }
  // The row of the thumb's cell on the screen, found by looking.
  int thumb_row() {
    for (int y = 1; y <= 6; ++y) {
      if (machine().char_at(sx(30), sy(y)) == 0xFE) return y;
    }
    return -1;
  }
  std::int16_t bar = -1;
};

TEST_F(ScrollBarTest, KeysStepAlongItsAxisOnly) {
  EXPECT_EQ(d.focus, bar);
  EXPECT_EQ(thumb_row(), 1 + bar_thumb(8, 0, 50, 20));
  const std::vector<std::pair<const char*, std::int32_t>> walk = {
      {"Down", 21}, {"Up", 20},  {"PgDn", 30}, {"PgUp", 20}, {"End", 50},
      {"Down", 50}, {"Home", 0}, {"Up", 0},    {"PgUp", 0}};
  for (const auto& [key, expected] : walk) {
    machine().key(key);
    step();
    EXPECT_EQ(value(), expected) << key;
    EXPECT_EQ(thumb_row(), 1 + scroll_bar_thumb(bar, d)) << key;
  }
  machine().key("Right");  // across a vertical bar: not its key
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(value(), 0);
}

TEST_F(ScrollBarTest, ArrowsStepAndTheTrackPagesTowardThePress) {
  click_at(30, 7);  // the down arrow
  DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(ev.control, bar);
  EXPECT_EQ(value(), 21);
  click_at(30, 0);
  step();
  EXPECT_EQ(value(), 20);
  click_at(30, 6);  // the track below the thumb
  step();
  EXPECT_EQ(value(), 30);
  click_at(30, 1);  // above it
  step();
  EXPECT_EQ(value(), 20);
  // The thumb itself, let go where it was: nothing changes, though the cell stands for a
  // range of values (20 to 29 here) and a drag to it would give its first.
  scroll_bar_set_value(bar, 21, d);
  click_at(30, thumb_row());
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(value(), 21);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsUntilReleased) {
  std::int32_t while_held = 0;
  machine()
      .mouse_move(sx(30), sy(7))
      .mouse_press()
      .until([&] { return scroll_bar_value(bar, d) >= 25; }, "the arrow repeating")
      .do_now([&] { while_held = scroll_bar_value(bar, d); })
      .mouse_release();
  step();
  EXPECT_GE(while_held, 25);
  const std::int32_t released = value();
  EXPECT_GE(released, while_held);
  // A held track pages until the thumb reaches the pointer, and stops there.
  machine()
      .mouse_move(sx(30), sy(6))
      .mouse_press()
      .until([&] { return scroll_bar_thumb(bar, d) == 5; }, "the track paging")
      .ticks(20)
      .mouse_release();
  step();
  EXPECT_EQ(scroll_bar_thumb(bar, d), 5);
  EXPECT_EQ(thumb_row(), 6);
}

TEST_F(ScrollBarTest, TheThumbFollowsADrag) {
  const int from = thumb_row();
  machine()
      .mouse_move(sx(30), sy(from))
      .mouse_press()
      .mouse_move(sx(30), sy(6))
      .until([&] { return thumb_row() == 6; }, "the thumb at the bottom")
      .mouse_move(sx(30), sy(0))  // past the track's top: the thumb stops at its first cell
      .until([&] { return thumb_row() == 1; }, "the thumb at the top")
      .mouse_move(sx(30), sy(3))
      .mouse_release();
  const DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(thumb_row(), 3);
  EXPECT_EQ(value(), bar_value_at(8, 0, 50, 2));
}

TEST_F(ScrollBarTest, TheWheelStepsItsValue) {
  machine().mouse_move(sx(30), sy(3)).mouse_wheel(3);
  const DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(ev.control, bar);
  EXPECT_EQ(value(), 23);
  machine().mouse_wheel(-40);
  step();
  EXPECT_EQ(value(), 0);
}

TEST_F(ScrollBarTest, AHorizontalBarAndTheProgramsSetters) {
  const std::int16_t across = scroll_bar_add(2, 9, 12, 0, -10, 10, 5, 0, d);
  dialog_focus(across, d);
  EXPECT_EQ(machine().char_at(sx(2), sy(9)), 0x11);   // ◄
  EXPECT_EQ(machine().char_at(sx(13), sy(9)), 0x10);  // ►
  machine().key("Right").key("Right").key("PgDn");
  step();
  step();
  step();
  EXPECT_EQ(scroll_bar_value(across, d), 7);
  machine().key("Down");  // across the bar: the focus moves on along the group of bars
  EXPECT_EQ(step().control, bar);
  scroll_bar_set_value(across, 99, d);
  EXPECT_EQ(scroll_bar_value(across, d), 10);
  scroll_bar_set_range(across, 0, 4, 0, d);
  EXPECT_EQ(scroll_bar_value(across, d), 4);
  scroll_bar_set_range(across, 5, 1, 1, d);  // a maximum below the minimum is the minimum
  EXPECT_EQ(scroll_bar_value(across, d), 5);
  EXPECT_EQ(scroll_bar_thumb(across, d), 0);
  EXPECT_EQ(scroll_bar_add(0, 0, 0, 1, 0, 1, 1, 0, d) >= 0, true);  // at least its two arrows
  EXPECT_EQ(dialog_control_rect(dialog_control_count(d) - 1, d).y2 -
                dialog_control_rect(dialog_control_count(d) - 1, d).y1 + 1,
            2);
}

}  // namespace
}  // namespace panelite::testsupport
