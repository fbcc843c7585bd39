// Screen cell addressing: every cell off the screen or outside memory has no address.
#include <random>
#include <vector>

#include "tests/tests.h"

namespace panelite::testsupport {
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
  for (int n : {0, 1, 3, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 63, 64, 65, 80, 127, 128, 129}) {
    for (int density : {0, 1, 3, 5, 8}) {  // eighths of the cells covered
      for (bool to_screen : {true, false}) {
        SCOPED_TRACE(::testing::Message()
                     << "n " << n << " density " << density << " to_screen " << to_screen);
        // Exactly sized, so that a read past the row's end shows under AddressSanitizer.
        std::vector<std::uint8_t> map(static_cast<std::size_t>(n));
        for (auto& m : map)
          m = random() % 8 < static_cast<unsigned>(density) ? 1 + random() % 255 : 0;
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

TEST_F(ScreenTest, ABlockHasAnAddressOnlyWhenAllItsCellsLieOnTheScreen) {
  start_screen();
  const std::uint8_t* base = pc_memory() + 0xB8000;
  struct Case {
    int x, y, n, rows;
    bool found;
  };
  const Case cases[] = {
      {0, 0, 80, 25, true}, {5, 3, 10, 4, true},   {79, 24, 1, 1, true}, {0, 1, 80, 25, false},
      {1, 0, 80, 1, false}, {70, 0, 11, 2, false}, {-1, 0, 2, 2, false}, {0, -1, 2, 2, false},
      {0, 0, 0, 3, false},  {0, 0, 3, 0, false},   {0, 24, 1, 2, false}, {0, 0, -5, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.n << "x" << c.rows);
    const std::uint16_t* block = screen_block(c.x, c.y, c.n, c.rows);
    if (c.found) {
      EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(block), base + (c.y * 80 + c.x) * 2);
    } else {
      EXPECT_EQ(block, nullptr);
    }
    if (c.rows == 1) {
      EXPECT_EQ(screen_span(c.x, c.y, c.n), block);
    }
  }
  video_set_screen_address(0xFFFF, 0x0000);  // linear FFFF0h: 8 cells before the end
  EXPECT_NE(screen_block(0, 0, 8, 1), nullptr);
  EXPECT_EQ(screen_block(0, 0, 1, 2), nullptr);  // the second row lies past the end
}

// Blocks of rows of every width around the word and vector sizes, covered in runs, alone and
// everywhere, or in some rows only (rows 1, 4, ... half covered: stretches of rows that nothing
// covers between them), both ways: exactly the uncovered cells move, the screen's rows
// screen_cols words apart and the buffer's one after another.
TEST_F(ScreenTest, ABlockOfRowsMovesExactlyTheCellsThatAreNotCovered) {
  std::mt19937 random(27);
  struct Size {
    int cols, n;  // the screen's columns, the block's
  };
  std::vector<Size> sizes;
  for (int cols : {80, 132}) {
    for (int n : {1,  3,  7,  8,  9,  15, 16, 17,  31,  32,  33,  48,
                  49, 63, 64, 65, 79, 80, 96, 127, 128, 129, 131, 132}) {
      if (n <= cols) sizes.push_back({cols, n});
    }
  }
  for (const Size& size : sizes) {
    if (size.cols != screen_cols) start_screen(size.cols, 25);
    const auto cols = static_cast<std::size_t>(size.cols);
    const int n = size.n;
    for (int rows : {1, 4, 7}) {
      // Eighths of the cells covered; -1: no map; 9: half of those in rows 1, 4, ...
      for (int density : {-1, 0, 1, 4, 7, 8, 9}) {
        for (bool to_screen : {true, false}) {
          SCOPED_TRACE(::testing::Message()
                       << "screen " << cols << " n " << n << " rows " << rows << " density "
                       << density << " to_screen " << to_screen);
          const std::size_t cells_count = static_cast<std::size_t>(n) * rows;
          // Exactly sized, so that a read past the block shows under AddressSanitizer.
          std::vector<std::uint8_t> map(cells_count);
          for (std::size_t k = 0; k < cells_count; ++k) {
            const int row_density = density != 9 ? density : (k / n % 3 == 1 ? 4 : 0);
            map[k] = static_cast<int>(random() % 8) < row_density ? 1 + random() % 255 : 0;
          }
          std::vector<std::uint16_t> screen(cols * rows);
          std::vector<std::uint8_t> cells(cells_count * 2);
          for (auto& c : screen) c = static_cast<std::uint16_t>(random());
          for (auto& c : cells) c = static_cast<std::uint8_t>(random());
          std::vector<std::uint16_t> want_screen = screen;
          std::vector<std::uint8_t> want_cells = cells;
          std::uint32_t want_count = 0;
          for (int j = 0; j < rows; ++j) {
            for (int k = 0; k < n; ++k) {
              const std::size_t at = static_cast<std::size_t>(j) * n + k;
              if (density >= 0 && map[at] != 0) continue;
              ++want_count;
              std::uint16_t& word = want_screen[j * cols + k];
              if (to_screen) {
                word = static_cast<std::uint16_t>(cells[at * 2] | cells[at * 2 + 1] << 8);
              } else {
                want_cells[at * 2] = static_cast<std::uint8_t>(word);
                want_cells[at * 2 + 1] = static_cast<std::uint8_t>(word >> 8);
              }
            }
          }
          EXPECT_EQ(screen_copy_uncovered_rows(to_screen, screen.data(), cells.data(),
                                               density >= 0 ? map.data() : nullptr, n, rows),
                    want_count);
          EXPECT_EQ(screen, want_screen);
          EXPECT_EQ(cells, want_cells);
        }
      }
    }
  }
  std::uint16_t word = 0x1234;
  std::uint8_t cell[2] = {0x56, 0x78};
  EXPECT_EQ(screen_copy_uncovered_rows(true, &word, cell, nullptr, 0, 3), 0u);
  EXPECT_EQ(screen_copy_uncovered_rows(true, &word, cell, nullptr, 1, 0), 0u);
  EXPECT_EQ(word, 0x1234);
}

}  // namespace
}  // namespace panelite::testsupport
