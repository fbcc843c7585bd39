#include <string>
#include <vector>

#include "tests/stack_check.h"

namespace panelite::testsupport {
namespace {

// A bordered window with an interior of 10 by 5 cells. Row 0 holds "abcdefghij" and row r of
// rows 1 to 4 holds its digit ten times ("1111111111" ...); the attribute of column x is 10h + x,
// so moved cells can be told by their attributes.
class ShiftTest : public StackTest {
 protected:
  void SetUp() override {
    StackTest::SetUp();
    prepare();
  }

  void prepare() {
    remove_all_windows();
    w_ = &show(0, 0, 11, 6);
    for (int r = 0; r < 5; ++r) {
      for (int x = 0; x < 10; ++x) {
        cell(x, r)[0] = static_cast<std::uint8_t>(r == 0 ? 'a' + x : '0' + r);
        cell(x, r)[1] = static_cast<std::uint8_t>(0x10 + x);
      }
    }
    window_transfer(1, 0, *w_);
    border_ = border();
  }

  std::uint8_t* cell(int x, int r) { return w_->text_buf + ((r + 1) * w_->width + x + 1) * 2; }
  std::string chars(int r) {
    std::string s;
    for (int x = 0; x < 10; ++x) s += static_cast<char>(cell(x, r)[0]);
    return s;
  }
  std::vector<int> attrs(int r) {
    std::vector<int> a;
    for (int x = 0; x < 10; ++x) a.push_back(cell(x, r)[1]);
    return a;
  }
  // The border cells, to show that nothing moved them.
  std::vector<std::uint16_t> border() {
    std::vector<std::uint16_t> cells;
    for (int j = 0; j < w_->height; ++j) {
      for (int i = 0; i < w_->width; ++i) {
        if (i != 0 && j != 0 && i != w_->width - 1 && j != w_->height - 1) continue;
        cells.push_back(
            static_cast<std::uint16_t>(buffer_char(*w_, i, j) | buffer_attr(*w_, i, j) << 8));
      }
    }
    return cells;
  }

  Window* w_ = nullptr;
  std::vector<std::uint16_t> border_;
};

TEST_F(ShiftTest, ShiftCharsInsertsAndDeletesWithinTheLine) {
  const std::vector<int> original = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19};
  struct Case {
    const char* name;
    int mode, x, count;
    const char* chars;
    std::vector<int> attrs;
  };
  const Case cases[] = {
      {"delete 2 at column 3",
       1,
       3,
       2,
       "abcfghijxx",
       {0x10, 0x11, 0x12, 0x15, 0x16, 0x17, 0x18, 0x19, 0x18, 0x19}},
      {"insert 2 at column 3",
       0,
       3,
       2,
       "abcxxdefgh",
       {0x10, 0x11, 0x12, 0x13, 0x14, 0x13, 0x14, 0x15, 0x16, 0x17}},
      {"any mode but 1 inserts",
       7,
       3,
       2,
       "abcxxdefgh",
       {0x10, 0x11, 0x12, 0x13, 0x14, 0x13, 0x14, 0x15, 0x16, 0x17}},
      {"insert 2 two cells before the end fills them", 0, 8, 2, "abcdefghxx", original},
      {"delete the whole line from column 0", 1, 0, 10, "xxxxxxxxxx", original},
      {"insert 3 two cells before the end does nothing", 0, 8, 3, "abcdefghij", original},
      {"a count of 0 moves nothing", 1, 3, 0, "abcdefghij", original},
      {"a negative count does nothing (delete)", 1, 3, -2, "abcdefghij", original},
      {"a negative count does nothing (insert)", 0, 3, -2, "abcdefghij", original},
      {"a cursor past the line does nothing", 0, 10, 1, "abcdefghij", original},
      {"a cursor before the line does nothing", 0, -1, 1, "abcdefghij", original},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    w_->cur_x = static_cast<std::int16_t>(c.x);
    w_->cur_y = 0;
    window_shift_chars(static_cast<std::int16_t>(c.mode), 'x', static_cast<std::int16_t>(c.count),
                       *w_);
    EXPECT_EQ(chars(0), c.chars);
    EXPECT_EQ(attrs(0), c.attrs);
    EXPECT_EQ(chars(1), "1111111111");
    EXPECT_EQ(w_->cur_x, c.x);
    EXPECT_EQ(border(), border_);
    EXPECT_TRUE(screen_matches_stack(machine()));
  }
}

TEST_F(ShiftTest, ShiftLinesInsertsAndDeletesWithinTheRegion) {
  const std::string fill(10, '=');
  struct Case {
    const char* name;
    int top, bottom;  // region, 1-based
    int mode, row, count;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"insert 2 at row 1", 1, 5, 1, 1, 2, {"abcdefghij", fill, fill, "1111111111", "2222222222"}},
      {"delete 2 at row 1", 1, 5, 0, 1, 2, {"abcdefghij", "3333333333", "4444444444", fill, fill}},
      {"insert on the region's last row",
       1,
       4,
       1,
       3,
       1,
       {"abcdefghij", "1111111111", "2222222222", fill, "4444444444"}},
      {"delete on the region's last row",
       1,
       4,
       0,
       3,
       1,
       {"abcdefghij", "1111111111", "2222222222", fill, "4444444444"}},
      {"a cursor above the region shifts from its own row",
       3,
       4,
       1,
       0,
       1,
       {fill, "abcdefghij", "1111111111", "2222222222", "4444444444"}},
      {"more lines than remain does nothing",
       1,
       4,
       1,
       2,
       3,
       {"abcdefghij", "1111111111", "2222222222", "3333333333", "4444444444"}},
      {"a cursor below the region does nothing",
       1,
       3,
       1,
       3,
       1,
       {"abcdefghij", "1111111111", "2222222222", "3333333333", "4444444444"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    window_set_scroll_region(static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.bottom),
                             *w_);
    w_->cur_x = 4;
    w_->cur_y = static_cast<std::int16_t>(c.row);
    w_->attr = 0x2F;
    window_shift_lines(static_cast<std::int16_t>(c.mode), '=', static_cast<std::int16_t>(c.count),
                       *w_);
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(::testing::Message() << "row " << r);
      EXPECT_EQ(chars(r), c.rows[r]);
      if (chars(r) == fill) {
        EXPECT_EQ(cell(0, r)[1], 0x2F) << "filled in the window's attribute";
      }
    }
    EXPECT_EQ(w_->cur_x, 4);
    EXPECT_EQ(w_->cur_y, c.row);
    EXPECT_EQ(border(), border_);
    EXPECT_EQ(state_depth, 0);
    EXPECT_TRUE(screen_matches_stack(machine()));
  }
}

TEST_F(ShiftTest, ShiftingACoveredWindowShowsOnlyItsVisibleCells) {
  Window& above = show(5, 0, 20, 3);
  window_put_string("above", above);
  w_->cur_x = 0;
  w_->cur_y = 0;
  window_shift_chars(0, '>', 3, *w_);
  EXPECT_EQ(chars(0), ">>>abcdefg");
  window_shift_lines(1, '-', 1, *w_);
  EXPECT_EQ(chars(1), ">>>abcdefg");
  EXPECT_TRUE(stack_consistent(machine()));
}

// A window one column wide with WF_BORDER set by its program has rows but no interior columns:
// the lines hold nothing to move, and nothing outside the window's buffer is touched.
TEST_F(ShiftTest, ShiftLinesOnAnInteriorWithoutColumnsMovesNothing) {
  Window& narrow = create(40, 10, 40, 17, 0, 0);  // one column, eight rows, no border
  window_open(narrow);
  narrow.flags |= WF_BORDER;  // the interior is now -1 columns by 6 rows
  const std::vector<std::uint8_t> before(narrow.text_buf, narrow.text_buf + 8 * 2);
  for (const std::int16_t mode : {std::int16_t{0}, std::int16_t{1}}) {
    SCOPED_TRACE(mode == 1 ? "insert" : "delete");
    narrow.cur_x = 0;
    narrow.cur_y = 0;
    window_shift_lines(mode, 'x', 1, narrow);
    EXPECT_EQ(std::vector<std::uint8_t>(narrow.text_buf, narrow.text_buf + 8 * 2), before);
    EXPECT_EQ(narrow.cur_y, 0);
    EXPECT_EQ(state_depth, 0);
  }
}

}  // namespace
}  // namespace panelite::testsupport
