// Screen cell addressing: every cell off the screen or outside memory has no address.
#include <random>
#include <vector>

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

// Rows of every length around the word size, with covered cells alone, in runs and
// everywhere, both ways: exactly the uncovered cells move, and the count says how many.
TEST(ScreenCopyUncovered, MovesExactlyTheCellsThatAreNotCovered) {
  std::mt19937 random(15);
  for (int n : {0, 1, 3, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 80}) {
    for (int density : {0, 1, 3, 5, 8}) {  // eighths of the cells covered
      for (bool to_screen : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "n " << n << " density " << density << " to_screen "
                                          << to_screen);
        // Exactly sized, so that a read past the row's end shows under AddressSanitizer.
        std::vector<std::uint8_t> map(static_cast<std::size_t>(n));
        for (auto& m : map) m = random() % 8 < static_cast<unsigned>(density) ? 1 + random() % 255 : 0;
        std::vector<std::uint16_t> screen(static_cast<std::size_t>(n));
        std::vector<std::uint8_t> cells(static_cast<std::size_t>(n) * 2);
        for (auto& c : screen) c = static_cast<std::uint16_t>(random());
        for (auto& c : cells) c = static_cast<std::uint8_t>(random());
        std::vector<std::uint16_t> want_screen = screen;
        std::vector<std::uint8_t> want_cells = cells;
        std::uint32_t want_count = 0;
        for (int k = 0; k < n; ++k) {
          if (map[k] != 0) continue;
          ++want_count;
          if (to_screen) {
            want_screen[k] = static_cast<std::uint16_t>(cells[k * 2] | cells[k * 2 + 1] << 8);
          } else {
            want_cells[k * 2] = static_cast<std::uint8_t>(screen[k]);
            want_cells[k * 2 + 1] = static_cast<std::uint8_t>(screen[k] >> 8);
          }
        }
        EXPECT_EQ(screen_copy_uncovered(to_screen, screen.data(), cells.data(), map.data(), n),
                  want_count);
        EXPECT_EQ(screen, want_screen);
        EXPECT_EQ(cells, want_cells);
      }
    }
  }
}

}  // namespace
}  // namespace panelite::testing
