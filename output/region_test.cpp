#include <string>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

// A bordered window with an interior of 10 columns by 8 rows; row r holds "row r" and digits.
class RegionTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    ASSERT_EQ(window_create(0, 0, 11, 9, 1, 0, w_), 0);
    window_open(w_);
    for (int r = 0; r < 8; ++r) {
      const std::string text = "row " + std::to_string(r) + "56789";
      for (int x = 0; x < 10; ++x) cell(x, r)[0] = static_cast<std::uint8_t>(text[x]);
    }
    window_transfer(1, 0, w_);
  }
  void TearDown() override {
    window_destroy(w_);
    PcTest::TearDown();
  }

  std::uint8_t* cell(int x, int r) { return w_.text_buf + ((r + 1) * w_.width + x + 1) * 2; }
  // Interior row r of the text buffer: "row N..." for a text row, spaces for a blank one.
  std::string row(int r) {
    std::string s;
    for (int x = 0; x < 10; ++x) s += static_cast<char>(cell(x, r)[0]);
    return s;
  }
  static std::string text_row(int n) { return "row " + std::to_string(n) + "56789"; }
  static std::string blank_row() { return std::string(10, ' '); }

  void expect_rows(const std::vector<std::string>& rows) {
    for (int r = 0; r < 8; ++r) {
      SCOPED_TRACE(::testing::Message() << "row " << r);
      EXPECT_EQ(row(r), rows[r]);
      EXPECT_EQ(machine().row_text(r + 1, 1, 10), rows[r]);
    }
  }

  Window w_{};
};

TEST_F(RegionTest, LineDownAtTheRegionsLastRowScrollsOnlyWithScrollSet) {
  w_.cur_x = 3;
  w_.cur_y = 7;
  w_.flags &= static_cast<std::uint16_t>(~WF_SCROLL);
  window_line_down(1, w_);
  EXPECT_EQ(w_.cur_y, 7);
  expect_rows({text_row(0), text_row(1), text_row(2), text_row(3), text_row(4), text_row(5),
               text_row(6), text_row(7)});

  w_.flags |= WF_SCROLL;
  window_line_down(1, w_);
  EXPECT_EQ(w_.cur_x, 3);
  EXPECT_EQ(w_.cur_y, 7);
  expect_rows({text_row(1), text_row(2), text_row(3), text_row(4), text_row(5), text_row(6),
               text_row(7), blank_row()});
  EXPECT_EQ(cell(0, 7)[1], 0x4E);
}

TEST_F(RegionTest, LineUpAtTheRegionsFirstRowScrollsDown) {
  w_.cur_x = 3;
  w_.cur_y = 0;
  window_line_up(1, w_);
  EXPECT_EQ(w_.cur_x, 3);
  EXPECT_EQ(w_.cur_y, 0);
  expect_rows({blank_row(), text_row(0), text_row(1), text_row(2), text_row(3), text_row(4),
               text_row(5), text_row(6)});
}

TEST_F(RegionTest, CountsOfZeroOrLessMoveOneLine) {
  w_.cur_x = 2;
  w_.cur_y = 1;
  const struct {
    void (*move)(std::int16_t, Window&);
    int count, row;
  } steps[] = {{window_line_down, 0, 2}, {window_line_down, -3, 3}, {window_line_down, 3, 6},
               {window_line_up, 0, 5},   {window_line_up, -3, 4},   {window_line_up, 4, 0}};
  for (const auto& s : steps) {
    s.move(static_cast<std::int16_t>(s.count), w_);
    EXPECT_EQ(w_.cur_y, s.row) << "count " << s.count;
    EXPECT_EQ(w_.cur_x, 2);
  }
  expect_rows({text_row(0), text_row(1), text_row(2), text_row(3), text_row(4), text_row(5),
               text_row(6), text_row(7)});
}

TEST_F(RegionTest, AScrollRegionKeepsTheRowsOutsideItInPlace) {
  window_set_scroll_region(3, 6, w_);
  EXPECT_EQ(w_.scroll_top, 2);
  EXPECT_EQ(w_.scroll_bottom, 6);
  EXPECT_EQ(w_.cur_x, 0);
  EXPECT_EQ(w_.cur_y, 2);

  w_.cur_y = 5;
  window_line_down(2, w_);  // twice at the region's last row
  window_line_up(5, w_);    // up to its first row in three, then scrolls down twice
  EXPECT_EQ(w_.cur_y, 2);
  expect_rows({text_row(0), text_row(1), blank_row(), blank_row(), text_row(4), text_row(5),
               text_row(6), text_row(7)});
}

TEST_F(RegionTest, InvalidRegionsAreIgnored) {
  window_set_scroll_region(2, 5, w_);
  w_.cur_x = 4;
  w_.cur_y = 3;
  const std::pair<int, int> regions[] = {{0, 5}, {3, 2}, {1, 9}, {9, 9}, {-1, 4}, {1, -1}};
  for (const auto& [top, bottom] : regions) {
    SCOPED_TRACE(::testing::Message() << top << ".." << bottom);
    window_set_scroll_region(static_cast<std::int16_t>(top), static_cast<std::int16_t>(bottom), w_);
    EXPECT_EQ(w_.scroll_top, 1);
    EXPECT_EQ(w_.scroll_bottom, 5);
    EXPECT_EQ(w_.cur_x, 4);
    EXPECT_EQ(w_.cur_y, 3);
  }
  window_set_scroll_region(1, 8, w_);  // the whole interior is a valid region
  EXPECT_EQ(w_.scroll_top, 0);
  EXPECT_EQ(w_.scroll_bottom, 8);
}

TEST_F(RegionTest, ARegionFieldPastTheInteriorKeepsTheCursorInside) {
  w_.scroll_bottom = 200;  // set by hand, past the interior's 8 rows
  w_.cur_y = 6;
  window_line_down(5, w_);
  EXPECT_EQ(w_.cur_y, 7);
  EXPECT_EQ(row(7), blank_row());
}

}  // namespace
}  // namespace panelite::testsupport
