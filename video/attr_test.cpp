// Attribute mapping for monochrome modes and attribute reversal.
#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

TEST(AttrTest, ForAdapterMapsOnlyOutsideColourMode) {
  struct Case {
    std::int16_t mode;
    std::uint8_t in, out;
  };
  const Case cases[] = {
      {7, 0x1E, 0x0F}, {7, 0x71, 0x70}, {7, 0x9F, 0x8F}, {7, 0x00, 0x07}, {7, 0x78, 0x78},
      {7, 0xF0, 0xF0}, {7, 0x47, 0x07}, {2, 0x1E, 0x0F}, {2, 0x70, 0x70}, {3, 0x00, 0x00},
      {3, 0x78, 0x78}, {3, 0x1E, 0x1E}, {3, 0x9F, 0x9F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " attr " << int(c.in));
    video_mode = c.mode;
    EXPECT_EQ(attr_for_adapter(c.in), c.out);
  }
  video_mode = 3;
  EXPECT_EQ(attr_for_adapter(0x11E), 0x1E);  // only the low 8 bits count
  video_reset_state();
}

TEST(AttrTest, ReverseSwapsForegroundAndBackground) {
  const std::uint8_t cases[][2] = {{0x1E, 0x61}, {0x9F, 0x79}, {0x0F, 0x70},
                                   {0x70, 0x07}, {0xFF, 0x7F}, {0x00, 0x00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c[0]));
    EXPECT_EQ(attr_reverse(c[0]), c[1]);
  }
}

}  // namespace
}  // namespace panelite::testsupport
