#include <gtest/gtest.h>

#include "window/window.h"

namespace panelite {
namespace {

Rect make(int x1, int y1, int x2, int y2) {
  Rect r{};
  rect_set(r, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
           static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
  return r;
}

TEST(RectTest, SetTakesTwoCornersAndStoresX1X2Y1Y2) {
  const Rect r = make(1, 2, 3, 4);
  EXPECT_EQ(r.x1, 1);
  EXPECT_EQ(r.x2, 3);
  EXPECT_EQ(r.y1, 2);
  EXPECT_EQ(r.y2, 4);
}

TEST(RectTest, OverlapKinds) {
  struct Case {
    const char* name;
    Rect a, b;
    std::int16_t kind;
  };
  const Rect base = make(10, 5, 20, 10);
  const Case cases[] = {
      {"apart", base, make(30, 5, 40, 10), OVERLAP_NONE},
      {"apart in rows only", base, make(10, 12, 20, 15), OVERLAP_NONE},
      {"next column, no shared cell", base, make(21, 5, 30, 10), OVERLAP_NONE},
      {"shared single column", base, make(20, 0, 30, 15), OVERLAP_PARTIAL},
      {"shared corner cell", base, make(20, 10, 25, 12), OVERLAP_PARTIAL},
      {"crossing bars, no corner inside", base, make(14, 0, 16, 20), OVERLAP_PARTIAL},
      {"a inside b", make(12, 6, 14, 8), base, OVERLAP_INSIDE},
      {"equal rectangles", base, base, OVERLAP_INSIDE},
      {"b inside a", base, make(12, 6, 14, 8), OVERLAP_CONTAINS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rect_overlap_kind(c.a, c.b), c.kind);
  }
}

TEST(RectTest, InsideEqualOffsetAndPointTests) {
  const Rect r = make(10, 5, 20, 10);
  EXPECT_EQ(rect_inside(r, r), 1);
  EXPECT_EQ(rect_inside(make(9, 5, 20, 10), r), 0);
  EXPECT_EQ(rect_equal(r, make(10, 5, 20, 10)), 1);
  EXPECT_EQ(rect_equal(r, make(10, 5, 20, 11)), 0);

  Rect moved = r;
  rect_offset(moved, -3, 4);
  EXPECT_EQ(rect_equal(moved, make(7, 9, 17, 14)), 1);

  // Corners and edges are inside (inclusive); one beyond is not.
  EXPECT_EQ(rect_contains_point(10, 5, r), 1);
  EXPECT_EQ(rect_contains_point(20, 10, r), 1);
  EXPECT_EQ(rect_contains_point(21, 10, r), 0);
  EXPECT_EQ(rect_contains_point(15, 4, r), 0);
}

}  // namespace
}  // namespace panelite
