// Horizontal and vertical lines and the junctions they form.
#include <string>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class LinesTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
  void TearDown() override {
    window_destroy(w);
    PcTest::TearDown();
  }
  // An opened window of the given outer size at (20, 5).
  void make(int width, int height, std::int16_t style) {
    window_destroy(w);
    ASSERT_EQ(window_create(20, 5, static_cast<std::int16_t>(20 + width - 1),
                            static_cast<std::int16_t>(5 + height - 1), style, 0, w),
              0);
    window_open(w);
  }
  std::string buffer_row(int j) const {
    std::string s;
    for (int i = 0; i < w.width; ++i) s += static_cast<char>(buffer_char(w, i, j));
    return s;
  }
  std::string buffer_column(int i) const {
    std::string s;
    for (int j = 0; j < w.height; ++j) s += static_cast<char>(buffer_char(w, i, j));
    return s;
  }
  void expect_row(int j, const std::string& text) {
    EXPECT_EQ(buffer_row(j), text) << "buffer row " << j;
    EXPECT_EQ(machine().row_text(w.rect.y1 + j, w.rect.x1, w.width), text) << "screen row " << j;
  }
  void expect_column(int i, const std::string& text) {
    EXPECT_EQ(buffer_column(i), text) << "buffer column " << i;
    std::string shown;
    for (int j = 0; j < w.height; ++j)
      shown += static_cast<char>(machine().char_at(w.rect.x1 + i, w.rect.y1 + j));
    EXPECT_EQ(shown, text) << "screen column " << i;
  }
  static std::string run(std::uint8_t first, std::uint8_t middle, int n, std::uint8_t last) {
    return static_cast<char>(first) +
           std::string(static_cast<std::size_t>(n), static_cast<char>(middle)) +
           static_cast<char>(last);
  }

  Window w{};
};

TEST_F(LinesTest, HorizontalLinesJoinTheSides) {
  struct Case {
    std::int16_t border, line;
    std::uint8_t left, middle, right;
  };
  const Case cases[] = {
      {1, 1, 0xC3, 0xC4, 0xB4}, {1, 2, 0xC6, 0xCD, 0xB5}, {2, 1, 0xC7, 0xC4, 0xB6},
      {2, 2, 0xCC, 0xCD, 0xB9}, {3, 1, 0xDB, 0xC4, 0xDB}, {3, 2, 0xDB, 0xCD, 0xDB},
      {4, 1, 0xC3, 0xC4, 0xB6}, {1, 0, 0xC6, 0xCD, 0xB5},  // any style but 1 is double
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "border " << c.border << " line " << c.line);
    make(10, 7, c.border);
    window_draw_hline(2, c.line, w);
    expect_row(3, run(c.left, c.middle, 8, c.right));
    EXPECT_EQ(machine().attr_at(20, 8), 0x4F);
  }
}

TEST_F(LinesTest, VerticalLinesCrossAndJoin) {
  struct Case {
    std::int16_t hline, vline;
    std::uint8_t top, crossing, bottom;
  };
  const Case cases[] = {
      {1, 1, 0xC2, 0xC5, 0xC1},
      {1, 2, 0xD2, 0xD7, 0xD0},
      {2, 2, 0xD2, 0xCE, 0xD0},
      {2, 1, 0xC2, 0xD8, 0xC1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hline " << c.hline << " vline " << c.vline);
    make(10, 7, 1);
    window_draw_hline(2, c.hline, w);
    window_draw_vline(4, c.vline, w);
    const std::uint8_t plain = c.vline == 1 ? 0xB3 : 0xBA;
    expect_column(5, std::string{static_cast<char>(c.top), static_cast<char>(plain),
                                 static_cast<char>(plain), static_cast<char>(c.crossing),
                                 static_cast<char>(plain), static_cast<char>(plain),
                                 static_cast<char>(c.bottom)});
  }
  // Across a double-line border the ends take the double-top and double-bottom joins.
  make(8, 5, 2);
  window_draw_vline(2, 1, w);
  window_draw_vline(4, 2, w);
  expect_column(3, "\xD1\xB3\xB3\xB3\xCF");
  expect_column(5, "\xCB\xBA\xBA\xBA\xCA");
}

TEST_F(LinesTest, ALineOverAJunctionWritesThePlainLine) {
  make(10, 7, 1);
  window_draw_vline(4, 1, w);
  window_draw_hline(2, 1, w);  // makes a crossing at column 5
  window_draw_hline(2, 1, w);  // again: ├, ┼ and ┤ are no vertical lines, so all plain
  expect_row(3, std::string(10, '\xC4'));
  window_draw_vline(4, 1, w);  // its ends find the junctions ┬ and ┴: plain too
  expect_column(5, "\xB3\xB3\xB3\xC5\xB3\xB3\xB3");
}

TEST_F(LinesTest, WithoutBorderLinesRunEdgeToEdge) {
  make(6, 4, 0);
  window_draw_hline(0, 1, w);
  expect_row(0, std::string(6, '\xC4'));
  window_draw_vline(0, 1, w);
  expect_column(0, "\xC2\xB3\xB3\xB3");
  window_draw_hline(2, 2, w);
  expect_row(2, std::string("\xC6") + std::string(5, '\xCD'));
}

// The ends of a vertical line keep any half block they find, so the solid style's top and
// bottom sides stay whole, as its full-block sides stay under a horizontal line.
TEST_F(LinesTest, VerticalLineEndsKeepHalfBlocks) {
  make(8, 6, 3);
  window_draw_hline(1, 1, w);
  window_draw_vline(3, 2, w);
  expect_column(4, "\xDF\xBA\xD7\xBA\xBA\xDC");
  expect_row(2, run(0xDB, 0xC4, 3, 0xD7) + "\xC4\xC4\xDB");

  make(5, 4, 0);  // lower half at the top, upper half at the bottom
  w.text_buf[(0 * 5 + 1) * 2] = 0xDC;
  w.text_buf[(3 * 5 + 1) * 2] = 0xDF;
  w.text_buf[(1 * 5 + 1) * 2] = 0xDC;  // a middle cell takes no part
  window_draw_vline(1, 1, w);
  expect_column(1, "\xDC\xB3\xB3\xDF");
}

// Lines place every cell themselves: on a window whose program cleared WF_ADVANCE or set
// WF_WRAP they still run straight across and nothing wraps or scrolls.
TEST_F(LinesTest, LinesIgnoreTheWindowsAdvanceAndWrap) {
  const std::uint16_t variants[] = {WF_WRAP, 0, WF_WRAP | WF_ADVANCE};
  for (std::uint16_t set : variants) {
    SCOPED_TRACE(set);
    make(6, 5, 1);
    window_put_string_at(0, 0, "abcd", w);
    w.flags = static_cast<std::uint16_t>((w.flags & ~(WF_ADVANCE | WF_WRAP)) | set);
    w.cur_x = 1;
    w.cur_y = 2;
    w.attr = 0x30;
    const std::uint16_t flags = w.flags;
    window_draw_hline(2, 1, w);   // the last interior row
    window_draw_vline(3, 1, w);   // the last interior column
    window_draw_hline(-1, 1, w);  // the top border row itself
    expect_row(3, "\xC3\xC4\xC4\xC4\xC5\xB4");
    expect_row(1, "\xB3"
                  "abc\xB3\xB3");
    expect_column(4, "\xC4\xB3\xB3\xC5\xC1");
    EXPECT_EQ(w.cur_x, 1);
    EXPECT_EQ(w.cur_y, 2);
    EXPECT_EQ(w.attr, 0x30);
    EXPECT_EQ(w.flags, flags);
    EXPECT_EQ(state_depth, 0);
  }
}

TEST_F(LinesTest, RowsAndColumnsOutsideTheWindowDrawNothing) {
  make(6, 5, 1);
  const std::string screen = machine().screen_text();
  const std::string buffer(reinterpret_cast<const char*>(w.text_buf), w.width * w.height * 2);
  for (std::int16_t n : {-2, 4, 5, 100, -32768, 32767}) {
    SCOPED_TRACE(n);
    window_draw_hline(n, 1, w);
    window_draw_vline(n == 4 ? 5 : n, 2, w);
  }
  EXPECT_EQ(machine().screen_text(), screen);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.text_buf), w.width * w.height * 2), buffer);
  EXPECT_EQ(state_depth, 0);
}

TEST_F(LinesTest, LinesOnACoveredWindowShowOnlyVisibleCells) {
  make(6, 5, 1);
  w.flags |= WF_COVERED;
  for (int i = 3; i < 6; ++i) w.cover_map[2 * w.width + i] = 1;
  const std::uint8_t hidden = machine().char_at(24, 7);
  window_draw_hline(1, 2, w);
  EXPECT_EQ(buffer_row(2), "\xC6\xCD\xCD\xCD\xCD\xB5");
  EXPECT_EQ(machine().row_text(7, 20, 3), "\xC6\xCD\xCD");
  EXPECT_EQ(machine().char_at(24, 7), hidden);
}

}  // namespace
}  // namespace panelite::testsupport
