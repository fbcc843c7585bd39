// The interior of a window: its offset from the outer corner and its size, by WF_BORDER.
#include <cstring>
#include <limits>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class InteriorTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
};

TEST_F(InteriorTest, FollowsTheBorderFlagAndNeverFallsBelowZero) {
  enum Border { AS_CREATED, SET, CLEARED };
  struct Case {
    const char* name;
    std::int16_t x2, y2, style;
    Border border;
    std::int16_t offset, width, height;
  };
  const Case cases[] = {
      {"10 by 5 without a border", 9, 4, 0, AS_CREATED, 0, 10, 5},
      {"10 by 5 with a border", 9, 4, 1, AS_CREATED, 1, 8, 3},
      {"bordered, flag cleared by the program", 9, 4, 2, CLEARED, 0, 10, 5},
      {"3 by 3 with a border", 2, 2, 1, AS_CREATED, 1, 1, 1},
      {"2 by 2, flag set by the program", 1, 1, 0, SET, 1, 0, 0},
      {"1 by 1, flag set by the program", 0, 0, 0, SET, 1, 0, 0},
      {"1 wide, 5 high, flag set by the program", 0, 4, 0, SET, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w{};
    ASSERT_EQ(window_create(0, 0, c.x2, c.y2, c.style, 0, w), 0);
    if (c.border == SET) w.flags |= WF_BORDER;
    if (c.border == CLEARED) w.flags &= static_cast<std::uint16_t>(~WF_BORDER);
    EXPECT_EQ(window_border_offset(w), c.offset);
    EXPECT_EQ(window_interior_width(w), c.width);
    EXPECT_EQ(window_interior_height(w), c.height);
    window_destroy(w);
  }
}

// A record no window_create made: sizes at the ends of their 16 bits neither wrap nor go
// negative.
TEST_F(InteriorTest, HostileSizesStayInRange) {
  Window w;
  std::memset(&w, 0, sizeof w);
  w.flags = WF_BORDER;
  w.width = std::numeric_limits<std::int16_t>::min();
  w.height = std::numeric_limits<std::int16_t>::max();
  EXPECT_EQ(window_interior_width(w), 0);
  EXPECT_EQ(window_interior_height(w), std::numeric_limits<std::int16_t>::max() - 2);
  w.flags = 0;
  w.width = -1;
  EXPECT_EQ(window_border_offset(w), 0);
  EXPECT_EQ(window_interior_width(w), 0);
  EXPECT_EQ(window_interior_height(w), std::numeric_limits<std::int16_t>::max());
}

}  // namespace
}  // namespace panelite::testsupport
