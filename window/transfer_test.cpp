// Transfers between a window's buffers and the screen, and the cursor cell's addresses.
#include <cstring>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class TransferTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    fill_screen('.', 0x07);
    ASSERT_EQ(window_create(10, 5, 19, 8, 1, 0, w), 0);  // 10 x 4
    fill_buffer(w.text_buf, 'a');
    fill_buffer(w.save_buf, 'A');
  }
  void TearDown() override {
    window_destroy(w);
    PcTest::TearDown();
  }

  // Cell (i, j) of a buffer gets `first` + i + j, attribute 10h + j.
  void fill_buffer(std::uint8_t* buf, char first) {
    for (int j = 0; j < w.height; ++j) {
      for (int i = 0; i < w.width; ++i) {
        buf[(j * w.width + i) * 2] = static_cast<std::uint8_t>(first + i + j);
        buf[(j * w.width + i) * 2 + 1] = static_cast<std::uint8_t>(0x10 + j);
      }
    }
  }
  static void fill_screen(char c, std::uint8_t a) {
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) {
        auto* cell = reinterpret_cast<std::uint8_t*>(screen_cell(x, y));
        cell[0] = static_cast<std::uint8_t>(c);
        cell[1] = a;
      }
    }
  }
  std::uint8_t buf_char(const std::uint8_t* buf, int i, int j) const {
    return buf[(j * w.width + i) * 2];
  }
  // The screen shows buffer cell (i, j) of the pattern starting at `first`.
  bool shows(int i, int j, char first) {
    const int x = w.rect.x1 + i, y = w.rect.y1 + j;
    return machine().char_at(x, y) == static_cast<std::uint8_t>(first + i + j) &&
           machine().attr_at(x, y) == 0x10 + j;
  }

  Window w;
};

TEST_F(TransferTest, ToTheScreenWritesEveryCellUnlessCoveredAndFlagged) {
  w.cover_map[1 * w.width + 3] = 1;
  window_transfer(1, 0, w);  // WF_COVERED clear: the map is not read
  for (int j = 0; j < w.height; ++j) {
    for (int i = 0; i < w.width; ++i) EXPECT_TRUE(shows(i, j, 'a')) << i << "," << j;
  }
  EXPECT_EQ(machine().char_at(9, 5), '.');
  EXPECT_EQ(machine().char_at(20, 5), '.');
  EXPECT_EQ(machine().char_at(10, 9), '.');

  w.flags |= WF_COVERED;
  window_transfer(1, 1, w);  // the save buffer, under the map
  for (int j = 0; j < w.height; ++j) {
    for (int i = 0; i < w.width; ++i) {
      const bool covered = i == 3 && j == 1;
      EXPECT_TRUE(shows(i, j, covered ? 'a' : 'A')) << i << "," << j;
    }
  }
}

TEST_F(TransferTest, FromTheScreenSkipsCoveredCells) {
  w.flags |= WF_COVERED;
  w.cover_map[2 * w.width + 0] = 3;
  window_transfer(0, 1, w);
  for (int j = 0; j < w.height; ++j) {
    for (int i = 0; i < w.width; ++i) {
      const std::uint8_t expected = (i == 0 && j == 2) ? static_cast<std::uint8_t>('A' + 2) : '.';
      EXPECT_EQ(buf_char(w.save_buf, i, j), expected) << i << "," << j;
    }
  }
  EXPECT_EQ(buf_char(w.text_buf, 0, 0), 'a');  // the other buffer is not touched
}

TEST_F(TransferTest, RefreshRowAndColumnCopyOnlyTheirCells) {
  w.cur_x = 4;
  w.cur_y = 1;
  const std::uint16_t flags = w.flags;
  window_refresh_row(2, w);
  window_refresh_column(7, w);
  for (int j = 0; j < w.height; ++j) {
    for (int i = 0; i < w.width; ++i) {
      const int x = w.rect.x1 + i, y = w.rect.y1 + j;
      if (j == 2 || i == 7) {
        EXPECT_TRUE(shows(i, j, 'a')) << i << "," << j;
      } else {
        EXPECT_EQ(machine().char_at(x, y), '.') << i << "," << j;
      }
    }
  }
  EXPECT_EQ(w.cur_x, 4);
  EXPECT_EQ(w.cur_y, 1);
  EXPECT_EQ(w.flags, flags);
  EXPECT_EQ(state_depth, 0);

  w.flags |= WF_COVERED;
  w.cover_map[3 * w.width + 0] = 1;
  w.cover_map[0 * w.width + 9] = 1;
  fill_buffer(w.text_buf, 'k');
  window_refresh_row(3, w);
  window_refresh_column(9, w);
  EXPECT_EQ(machine().char_at(10, 8), '.');  // covered cell of the row
  EXPECT_TRUE(shows(1, 3, 'k'));
  EXPECT_EQ(machine().char_at(19, 5), '.');  // covered cell of the column
  EXPECT_TRUE(shows(9, 1, 'k'));
}

TEST_F(TransferTest, RowsAndColumnsOutsideTheWindowAreIgnored) {
  const std::string before = machine().screen_text();
  for (std::int16_t n : {-1, 4, 10, 100, -32768, 32767}) {
    SCOPED_TRACE(n);
    window_refresh_row(n, w);
    window_refresh_column(n == 4 ? 10 : n, w);
  }
  EXPECT_EQ(machine().screen_text(), before);
}

// A window moved partly off the screen shows only its on-screen part: nothing wraps onto the
// neighbouring row and nothing lands below the screen.
TEST_F(TransferTest, AWindowPartlyOffTheScreenIsClipped) {
  struct Case {
    std::int16_t x1, y1;
  };
  const Case cases[] = {{75, 5}, {-4, 5}, {30, 23}, {-3, -2}, {78, 22}};
  std::uint8_t* below = pc_memory() + 0xB8000 + 25 * 160;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1);
    fill_screen('.', 0x07);
    std::memset(below, 0, 4 * 160);
    w.rect = {c.x1, static_cast<std::int16_t>(c.x1 + 9), c.y1, static_cast<std::int16_t>(c.y1 + 3)};
    window_transfer(1, 0, w);
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) {
        const int i = x - c.x1, j = y - c.y1;
        const bool inside = i >= 0 && i < w.width && j >= 0 && j < w.height;
        if (inside) {
          EXPECT_TRUE(shows(i, j, 'a')) << x << "," << y;
        } else {
          EXPECT_EQ(machine().char_at(x, y), '.') << x << "," << y;
        }
      }
    }
    for (int k = 0; k < 4 * 160; ++k) ASSERT_EQ(below[k], 0) << k;

    fill_buffer(w.save_buf, 'A');
    window_transfer(0, 1, w);  // off-screen cells of the buffer keep what they held
    for (int j = 0; j < w.height; ++j) {
      for (int i = 0; i < w.width; ++i) {
        const int x = c.x1 + i, y = c.y1 + j;
        const bool on_screen = x >= 0 && x < 80 && y >= 0 && y < 25;
        const std::uint8_t expected = on_screen ? static_cast<std::uint8_t>('a' + i + j)
                                                : static_cast<std::uint8_t>('A' + i + j);
        EXPECT_EQ(buf_char(w.save_buf, i, j), expected) << i << "," << j;
      }
    }
  }
}

TEST_F(TransferTest, CellAddressesCountFromTheOuterCorner) {
  w.cur_x = 2;
  w.cur_y = 1;
  FarPtr screen{};
  std::uint8_t* buffer = nullptr;
  std::uint8_t* map = nullptr;
  window_cell_addresses(&screen, &buffer, &map, w);
  EXPECT_EQ(screen.segment, 0xB800);
  EXPECT_EQ(screen.offset, ((5 + 2) * 80 + 10 + 3) * 2);
  EXPECT_EQ(buffer, w.text_buf + (2 * w.width + 3) * 2);
  EXPECT_EQ(map, w.cover_map + 2 * w.width + 3);

  w.flags &= static_cast<std::uint16_t>(~WF_BORDER);
  EXPECT_EQ(window_buffer_address(w), w.text_buf + (1 * w.width + 2) * 2);
  EXPECT_EQ(window_screen_address(w).offset, ((5 + 1) * 80 + 10 + 2) * 2);
  window_cell_addresses(nullptr, nullptr, nullptr, w);  // nowhere to store: nothing happens
}

TEST_F(TransferTest, ACursorOutsideTheWindowHasNoBufferAddress) {
  const std::int16_t cursors[][2] = {{-2, 0}, {0, -2}, {9, 0}, {0, 3}, {100, 100}, {-32768, 0}};
  for (const auto& c : cursors) {
    SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1]);
    w.cur_x = c[0];
    w.cur_y = c[1];
    EXPECT_EQ(window_buffer_address(w), nullptr);
    EXPECT_EQ(window_map_address(w), nullptr);
  }
  w.cur_x = -1;  // on the left border: still a cell of the window
  w.cur_y = -1;
  EXPECT_EQ(window_buffer_address(w), w.text_buf);
  EXPECT_EQ(window_map_address(w), w.cover_map);
}

}  // namespace
}  // namespace panelite::testsupport
