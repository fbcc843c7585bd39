// The hardware cursor: shapes per mode, hiding and restoring, placing it on a window's cursor.
#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class CursorTest : public PcTest {};

class MonoCursorTest : public MonoPcTest {};

void expect_shapes(HeadlessPC& pc, const std::uint16_t (&shapes)[3]) {
  for (std::int16_t i = 0; i < 3; ++i) {
    cursor_set_shape(i);
    EXPECT_EQ(pc.cursor_shape(), shapes[i]) << "shape " << i;
  }
}

TEST_F(CursorTest, ColourShapes) {
  start_screen();
  expect_shapes(machine(), {0x0607, 0x0407, 0x0107});
}

TEST_F(MonoCursorTest, MonochromeShapes) {
  start_screen();
  expect_shapes(machine(), {0x090A, 0x060A, 0x010A});
}

TEST_F(CursorTest, AShapeIndexOutsideTheTableIsIgnored) {
  start_screen();
  cursor_set_shape(CURSOR_BLOCK);
  call_log_enable(true);
  for (std::int16_t i : {-1, 3, 6, 1000}) cursor_set_shape(i);
  EXPECT_TRUE(call_log_of(0x10, 0x01).empty());
  EXPECT_EQ(machine().cursor_shape(), 0x0107);
}

TEST_F(CursorTest, HideParksBelowTheScreenAndRestorePutsItBack) {
  start_screen();
  cursor_set_position(12, 7);
  cursor_hide();
  EXPECT_EQ(saved_cursor_x, 12);
  EXPECT_EQ(saved_cursor_y, 7);
  EXPECT_EQ(machine().cursor_x(), 0);
  EXPECT_EQ(machine().cursor_y(), 80);
  EXPECT_FALSE(machine().cursor_on_screen());
  cursor_restore();
  std::int16_t x = -1, y = -1;
  cursor_get_position(&x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 7);
}

TEST_F(CursorTest, PlaceCursorCountsTheBorder) {
  start_screen();
  Window w{};
  ASSERT_EQ(window_create(10, 5, 30, 12, 1, 0, w), 0);
  w.cur_x = 3;
  w.cur_y = 2;
  window_place_cursor(w);
  EXPECT_EQ(machine().cursor_x(), 14);
  EXPECT_EQ(machine().cursor_y(), 8);
  w.flags &= static_cast<std::uint16_t>(~WF_BORDER);
  window_place_cursor(w);
  EXPECT_EQ(machine().cursor_x(), 13);
  EXPECT_EQ(machine().cursor_y(), 7);
  window_destroy(w);
}

}  // namespace
}  // namespace panelite::testsupport
