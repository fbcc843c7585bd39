// Screen cell addressing: every cell off the screen or outside memory has no address.
#include "tests/tests.h"

namespace panelite::testing {
namespace {

class ScreenTest : public PcTest {};

TEST_F(ScreenTest, CellsLieRowAfterRowFromTheBase) {
  start_screen();
  const std::uint8_t* base = pc_memory() + 0xB8000;
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(screen_cell(0, 0)), base);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(screen_cell(79, 0)), base + 158);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(screen_cell(5, 3)), base + (3 * 80 + 5) * 2);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(screen_cell(79, 24)), base + 3998);
}

TEST_F(ScreenTest, CellsOffTheScreenHaveNoAddress) {
  start_screen();
  const int off[][2] = {{80, 0}, {-1, 0}, {0, -1}, {0, 25}, {80, 24}, {1000, 1000}, {-80, 1}};
  for (const auto& c : off) {
    SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1]);
    EXPECT_EQ(screen_cell(c[0], c[1]), nullptr);
  }
  EXPECT_NE(screen_span(0, 24, 80), nullptr);
  EXPECT_EQ(screen_span(1, 24, 80), nullptr);  // would run past the right edge
  EXPECT_EQ(screen_span(-1, 0, 2), nullptr);
  EXPECT_EQ(screen_span(0, 0, 0), nullptr);
}

TEST_F(ScreenTest, CellsPastTheEndOfMemoryHaveNoAddress) {
  start_screen();
  video_set_screen_address(0xFFFF, 0x0000);  // linear FFFF0h: 8 cells before the end
  EXPECT_NE(screen_cell(7, 0), nullptr);
  EXPECT_EQ(screen_cell(8, 0), nullptr);
  EXPECT_EQ(screen_cell(0, 1), nullptr);
  EXPECT_NE(screen_span(0, 0, 8), nullptr);
  EXPECT_EQ(screen_span(0, 0, 9), nullptr);

  // Output into a window there writes the 8 cells in memory and nothing else.
  Window w{};
  ASSERT_EQ(window_create(0, 0, 19, 1, 0, 0, w), 0);
  window_put_string("abcdefghijklmnopqrstuvwxyz", w);
  EXPECT_EQ(pc_memory()[0xFFFF0], 'a');
  EXPECT_EQ(pc_memory()[0xFFFFE], 'h');
  EXPECT_EQ(pc_memory()[0], 0);  // nothing wrapped to the start of memory
  window_transfer(1, 0, w);
  EXPECT_EQ(pc_memory()[0], 0);
  window_destroy(w);
}

TEST_F(ScreenTest, BeforeInitialisationThereIsNoScreen) {
  EXPECT_EQ(screen_cell(0, 0), nullptr);
  Window w{};
  ASSERT_EQ(window_create(0, 0, 5, 5, 1, 0, w), 0);
  window_open(w);
  window_put_string("x", w);
  EXPECT_EQ(pc_memory()[0], 0);
  window_destroy(w);
}

}  // namespace
}  // namespace panelite::testing
