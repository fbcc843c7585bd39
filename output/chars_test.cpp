// Character output at the cursor, justification, formatted output and scrolling.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class CharsTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
  void TearDown() override {
    window_destroy(w);
    PcTest::TearDown();
  }
  // A window with `cols` x `rows` interior cells at (10, 5), bordered or not, filled with '.'.
  void make(int cols, int rows, bool border = true) {
    window_destroy(w);
    const int b = border ? 1 : 0;
    ASSERT_EQ(window_create(10, 5, static_cast<std::int16_t>(10 + cols - 1 + 2 * b),
                            static_cast<std::int16_t>(5 + rows - 1 + 2 * b), border ? 1 : 0, 0, w),
              0);
    window_open(w);
    w.flags &= static_cast<std::uint16_t>(~WF_ADVANCE);
    for (int y = 0; y < rows; ++y) {
      w.cur_x = 0;
      w.cur_y = static_cast<std::int16_t>(y);
      window_repeat_char(static_cast<std::int16_t>(cols), '.', w);
    }
    w.flags |= WF_ADVANCE;
    w.cur_x = 0;
    w.cur_y = 0;
  }
  // Writes `text` at the start of interior row y without moving the cursor on (nothing scrolls).
  void fill_row(int y, const std::string& text) {
    const std::uint16_t flags = w.flags;
    w.flags &= static_cast<std::uint16_t>(~WF_ADVANCE);
    window_put_string_at(0, static_cast<std::int16_t>(y), text.c_str(), w);
    w.flags = flags;
  }
  int b() const { return (w.flags & WF_BORDER) ? 1 : 0; }
  // Interior row y as text, from the text buffer and from the screen.
  std::string buffer_row(int y) const {
    std::string s;
    for (int x = 0; x < w.width - 2 * b(); ++x)
      s += static_cast<char>(buffer_char(w, x + b(), y + b()));
    return s;
  }
  std::string screen_row(int y) {
    return machine().row_text(w.rect.y1 + b() + y, w.rect.x1 + b(), w.width - 2 * b());
  }
  void expect_row(int y, const std::string& text) {
    EXPECT_EQ(buffer_row(y), text) << "buffer row " << y;
    EXPECT_EQ(screen_row(y), text) << "screen row " << y;
  }
  // Every text-buffer cell and every screen cell, for comparing before and after.
  std::string snapshot() {
    std::string s(reinterpret_cast<const char*>(w.text_buf), w.width * w.height * 2);
    return s + machine().screen_text();
  }

  Window w{};
};

TEST_F(CharsTest, JustificationPlacesTheString) {
  struct Case {
    int width;
    std::int16_t code;
    const char* text;
    int column;
  };
  const Case cases[] = {
      {10, JUSTIFY_CENTER, "abc", 3},
      {9, JUSTIFY_CENTER, "abcd", 2},
      {10, JUSTIFY_RIGHT, "abc", 7},
      {10, JUSTIFY_LEFT, "abc", 0},
      {10, JUSTIFY_CENTER, "abcdefghijkl", 0},
      {10, JUSTIFY_RIGHT, "abcdefghijkl", 0},
      {10, -4, "abc", 0},
      {10, -32768, "abc", 0},
      {10, 4, "abc", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "width " << c.width << " code " << c.code << " " << c.text);
    make(c.width, 3);
    window_put_string_at(c.code, 1, c.text, w);
    std::string expected(static_cast<std::size_t>(c.width), '.');
    std::string text = c.text;
    // A string longer than the interior wraps onto the next row from column 0.
    const std::size_t first = std::min(text.size(), static_cast<std::size_t>(c.width - c.column));
    expected.replace(static_cast<std::size_t>(c.column), first, text.substr(0, first));
    expect_row(1, expected);
  }
}

TEST_F(CharsTest, PutCharsWithCountZeroWritesNothing) {
  make(10, 3);
  w.cur_x = 4;
  w.cur_y = 1;
  const std::string before = snapshot();
  window_put_chars("abc", 0, w);
  window_put_chars("abc", -5, w);
  window_repeat_char(0, 'x', w);
  window_repeat_char_down(0, 'x', w);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(w.cur_x, 4);
  EXPECT_EQ(w.cur_y, 1);
  window_put_chars("abcdef", 2, w);
  expect_row(1, "....ab....");
  EXPECT_EQ(w.cur_x, 6);
}

TEST_F(CharsTest, WithoutWrapTheLastColumnIsOverwritten) {
  make(5, 3);
  w.cur_x = 4;
  window_put_char('a', w);
  EXPECT_EQ(w.cur_x, 4);
  EXPECT_EQ(window_advance_cursor(w), 0);
  window_put_char('b', w);
  expect_row(0, "....b");
  expect_row(1, ".....");
  EXPECT_EQ(w.cur_x, 4);
  EXPECT_EQ(w.cur_y, 0);
}

TEST_F(CharsTest, WithWrapACharacterMovesToTheNextRowAndScrollsAtTheEnd) {
  make(5, 3);
  w.flags |= WF_WRAP;
  w.cur_x = 3;
  window_put_char('a', w);
  EXPECT_EQ(w.cur_x, 4);
  window_put_char('b', w);
  EXPECT_EQ(w.cur_x, 0);
  EXPECT_EQ(w.cur_y, 1);
  w.cur_x = 4;
  w.cur_y = 2;
  window_put_char('c', w);  // the region's last cell: the region scrolls up
  EXPECT_EQ(w.cur_x, 0);
  EXPECT_EQ(w.cur_y, 2);
  expect_row(0, ".....");
  expect_row(1, "....c");
  expect_row(2, "     ");
  w.cur_x = 4;
  EXPECT_EQ(window_advance_cursor(w), 1);
}

TEST_F(CharsTest, AStringEndingOnTheRegionsLastCellScrollsTheRegion) {
  make(5, 3);
  w.cur_y = 2;
  window_put_string("abcde", w);
  expect_row(1, "abcde");
  expect_row(2, "     ");
  EXPECT_EQ(w.cur_x, 0);
  EXPECT_EQ(w.cur_y, 2);
  EXPECT_EQ(machine().row_text(w.rect.y1, w.rect.x1, w.width),
            std::string("\xDA\xC4\xC4\xC4\xC4\xC4\xBF"));  // the border does not move
}

TEST_F(CharsTest, StringsWrapAtTheRightEdgeWhateverWrapSays) {
  make(5, 3);
  w.cur_x = 3;
  window_put_string("abcdefg", w);
  expect_row(0, "...ab");
  expect_row(1, "cdefg");
  EXPECT_EQ(w.cur_y, 2);
  EXPECT_EQ(w.cur_x, 0);
}

TEST_F(CharsTest, WithScrollClearTheLastRowIsOverwrittenFromColumnZero) {
  make(5, 3);
  w.flags &= static_cast<std::uint16_t>(~WF_SCROLL);
  w.cur_y = 2;
  window_put_string("abcdefgh", w);
  expect_row(1, ".....");
  expect_row(2, "fghde");
  EXPECT_EQ(w.cur_x, 3);
  EXPECT_EQ(w.cur_y, 2);
}

TEST_F(CharsTest, ScrollMovesOnlyTheRegionsInteriorRows) {
  make(4, 5);
  for (int y = 0; y < 5; ++y) fill_row(y, std::string(4, static_cast<char>('0' + y)));
  w.scroll_top = 1;
  w.scroll_bottom = 4;
  w.cur_x = 2;
  w.cur_y = 3;
  const std::string top_border = machine().row_text(w.rect.y1, w.rect.x1, w.width);
  window_scroll(1, w);
  expect_row(0, "0000");
  expect_row(1, "    ");
  expect_row(2, "1111");
  expect_row(3, "2222");
  expect_row(4, "4444");
  window_scroll(0, w);
  expect_row(1, "1111");
  expect_row(2, "2222");
  expect_row(3, "    ");
  EXPECT_EQ(w.cur_x, 2);
  EXPECT_EQ(w.cur_y, 3);
  EXPECT_EQ(machine().row_text(w.rect.y1, w.rect.x1, w.width), top_border);
  EXPECT_EQ(machine().char_at(w.rect.x1, w.rect.y1 + 2), 0xB3);
  EXPECT_EQ(buffer_attr(w, 1, 2), 0x4E);  // blanks in the window's attribute

  w.scroll_top = 4;
  w.scroll_bottom = 5;
  for (std::int16_t direction : {0, 1}) {
    fill_row(4, "abcd");
    window_scroll(direction, w);
    expect_row(4, "    ");
    expect_row(3, "    ");
  }
}

TEST_F(CharsTest, OtherScrollDirectionsAndScrollClearDoNothing) {
  make(4, 3);
  window_put_string("abcdefgh", w);
  const std::string before = snapshot();
  for (std::int16_t direction : {2, -1, 255, -32768}) {
    SCOPED_TRACE(direction);
    window_scroll(direction, w);
    EXPECT_EQ(snapshot(), before);
  }
  w.flags &= static_cast<std::uint16_t>(~WF_SCROLL);
  window_scroll(0, w);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(CharsTest, ACoveredWindowKeepsItsOutputInTheBuffer) {
  make(6, 2);
  w.flags |= WF_COVERED;
  for (int k = 0; k < w.width * w.height; ++k) w.cover_map[k] = 1;
  w.cover_map[(1 + 1) * w.width + 1 + 2] = 0;  // interior cell (2, 1) stays visible
  const std::string screen_before = machine().screen_text();
  window_put_string("abcdefghij", w);
  window_put_char('k', w);
  EXPECT_EQ(buffer_row(0), "abcdef");
  EXPECT_EQ(buffer_row(1), "ghijk.");
  EXPECT_EQ(screen_row(1), "..i...");
  std::string after = machine().screen_text();
  after[static_cast<std::size_t>((5 + 2) * 81 + 10 + 3)] = '.';
  EXPECT_EQ(after, screen_before);
  w.flags &= static_cast<std::uint16_t>(~WF_COVERED);
  window_transfer(1, 0, w);
  expect_row(1, "ghijk.");
}

// One character into a covered cell, an uncovered one and cells off the screen's edges: the
// text buffer always takes it, the screen only where it is visible and on the screen, and the
// work counted is the one screen word written or none.
TEST_F(CharsTest, ACharacterReachesTheScreenOnlyWhereItIsVisible) {
  struct Case {
    int x1, y1;    // the window's corner (bordered, 3 x 2 interior cells)
    int cursor;    // the cursor at interior cell (cursor, cursor)
    bool covered;  // the cursor cell's map byte is not 0
    bool shown;
  };
  const Case cases[] = {
      {10, 5, 0, false, true},  {10, 5, 1, true, false},   {-2, 5, 0, false, false},
      {79, 5, 0, false, false}, {10, -2, 0, false, false}, {10, 24, 0, false, false},
      {-2, -2, 1, false, true}, {77, 22, 1, false, true},  {77, 22, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.x1 << "," << c.y1 << " cursor " << c.cursor << (c.covered ? " covered" : ""));
    make(3, 2);
    w.rect = {static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.x1 + 4),
              static_cast<std::int16_t>(c.y1), static_cast<std::int16_t>(c.y1 + 3)};
    w.flags |= WF_COVERED;
    const int i = 1 + c.cursor;  // the cursor cell, from the outer corner
    w.cover_map[i * w.width + i] = c.covered ? 2 : 0;
    w.cur_x = static_cast<std::int16_t>(c.cursor);
    w.cur_y = static_cast<std::int16_t>(c.cursor);
    const std::string screen_before = machine().screen_text();
    const std::uint64_t operations = machine_operations();
    window_put_char('Q', w);
    EXPECT_EQ(buffer_char(w, i, i), 'Q');
    EXPECT_EQ(machine_operations() - operations, c.shown ? 1u : 0u);
    std::string want = screen_before;
    if (c.shown) want[static_cast<std::size_t>((c.y1 + i) * 81 + c.x1 + i)] = 'Q';
    EXPECT_EQ(machine().screen_text(), want);
  }
}

TEST_F(CharsTest, ControlBytesAreGlyphs) {
  make(6, 2);
  window_put_string("a\nb\r\t", w);
  expect_row(0, "a\nb\r\t.");
  EXPECT_EQ(w.cur_x, 5);
  EXPECT_EQ(w.cur_y, 0);
}

TEST_F(CharsTest, GetCharReadsTheBufferNotTheScreen) {
  make(4, 2);
  window_put_string_at(1, 1, "q", w);
  reinterpret_cast<std::uint8_t*>(screen_cell(12, 7))[0] = 'z';
  w.cur_x = 1;
  w.cur_y = 1;
  EXPECT_EQ(window_get_char(w), 'q');
  w.cur_x = 40;
  EXPECT_EQ(window_get_char(w), 0);
}

TEST_F(CharsTest, RepeatDownWritesOneColumn) {
  make(4, 4);
  w.cur_x = 2;
  w.cur_y = 1;
  window_repeat_char_down(2, '#', w);
  expect_row(0, "....");
  expect_row(1, "..#.");
  expect_row(2, "..#.");
  expect_row(3, "....");
  EXPECT_EQ(w.cur_x, 3);  // where the last character's own advance left it
  EXPECT_EQ(w.cur_y, 2);
  w.cur_x = 0;
  w.cur_y = 2;
  window_repeat_char_down(10, '*', w);  // rows past the interior take nothing
  expect_row(3, "*...");
  EXPECT_EQ(machine().char_at(11, 10), 0xC4);  // the bottom border is intact
  EXPECT_EQ(buffer_char(w, 1, 5), 0xC4);
}

TEST_F(CharsTest, PrintfFormatsAndCutsAt255) {
  make(60, 6, false);
  EXPECT_EQ(window_printf(w, "%s=%03d", "n", 7), 5);
  expect_row(0, "n=007" + std::string(55, '.'));
  make(60, 6, false);
  const std::string long_text(300, 'x');
  EXPECT_EQ(window_printf(w, "%s!", long_text.c_str()), 301);
  for (int y = 0; y < 4; ++y) expect_row(y, std::string(60, 'x'));
  expect_row(4, std::string(15, 'x') + std::string(45, '.'));
  EXPECT_EQ(w.cur_x, 15);
  EXPECT_EQ(w.cur_y, 4);
}

class MonoCharsTest : public MonoPcTest {};

TEST_F(MonoCharsTest, Mode7StoresMappedAttributes) {
  start_screen();
  Window w{};
  ASSERT_EQ(window_create(0, 0, 9, 2, 0, 0, w), 0);
  w.attr = 0x1E;
  window_put_char('a', w);
  window_put_string("bc", w);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(buffer_attr(w, x, 0), 0x0F) << x;
    EXPECT_EQ(machine().attr_at(x, 0), 0x0F) << x;
  }
  window_destroy(w);
}

// ---- Bad input: nothing is written outside the interior, the buffers or the screen ----

TEST_F(CharsTest, ACursorOutsideTheInteriorWritesNothing) {
  const std::int16_t cursors[][2] = {{-1, 0}, {0, -1},      {5, 0},           {0, 3},
                                     {5, 3},  {1000, 1000}, {-32768, -32768}, {32767, 0}};
  for (const auto& c : cursors) {
    SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1]);
    make(5, 3);
    for (std::uint16_t extra : {std::uint16_t{0}, WF_WRAP}) {
      w.flags |= extra;
      const std::string before = snapshot();
      w.cur_x = c[0];
      w.cur_y = c[1];
      window_put_char('x', w);
      w.cur_x = c[0];
      w.cur_y = c[1];
      window_put_string("xyz", w);
      w.cur_x = c[0];
      w.cur_y = c[1];
      window_repeat_char(30, 'x', w);
      EXPECT_EQ(snapshot(), before);
      EXPECT_EQ(w.cur_x, c[0]);
      EXPECT_EQ(w.cur_y, c[1]);
    }
  }
}

TEST_F(CharsTest, WithoutAdvanceARunStopsAtTheRightEdge) {
  make(5, 3);
  w.flags &= static_cast<std::uint16_t>(~WF_ADVANCE);
  w.cur_x = 2;
  w.cur_y = 1;
  window_repeat_char(200, '#', w);
  window_put_chars("abcdefgh", 100, w);
  expect_row(0, ".....");
  expect_row(1, "..abc");
  expect_row(2, ".....");
  EXPECT_EQ(machine().char_at(w.rect.x2, w.rect.y1 + 2), 0xB3);  // the right border stays
  EXPECT_EQ(buffer_char(w, w.width - 1, 2), 0xB3);
  EXPECT_EQ(w.cur_x, 2);
}

TEST_F(CharsTest, AScrollRegionPastTheInteriorIsClippedToIt) {
  make(5, 3);
  w.scroll_top = -4;
  w.scroll_bottom = 90;
  window_put_string_at(0, 0, "aaaaa", w);
  window_scroll(0, w);
  expect_row(2, "     ");
  expect_row(0, ".....");
  w.cur_x = 0;
  w.cur_y = 2;
  window_put_string("abcdefghijklmnop", w);  // runs off the interior's last row: stops there
  expect_row(2, "abcde");
  EXPECT_EQ(buffer_char(w, 1, 4), 0xC4);
}

TEST_F(CharsTest, AWindowPartlyOffTheScreenDoesNotWrapOntoTheNextRow) {
  make(8, 3, false);
  w.rect.x1 = 76;
  w.rect.x2 = 83;
  w.rect.y1 = 23;
  w.rect.y2 = 25;
  w.flags &= static_cast<std::uint16_t>(~WF_SCROLL);
  const std::uint8_t* below = pc_memory() + 0xB8000 + 25 * 160;
  const std::string below_before(reinterpret_cast<const char*>(below), 320);
  window_put_string("abcdefghijklmnopqrstuvwx", w);  // the third row lies below the screen
  window_put_char('!', w);
  EXPECT_EQ(machine().row_text(23, 76, 4), "abcd");
  EXPECT_EQ(machine().row_text(24, 76, 4), "ijkl");
  EXPECT_EQ(machine().char_at(0, 24), ' ');
  EXPECT_EQ(machine().char_at(0, 23), ' ');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(below), 320), below_before);
  EXPECT_EQ(buffer_row(1), "ijklmnop");
  EXPECT_EQ(buffer_row(2), "!rstuvwx");
  w.rect.x1 = -3;
  w.rect.x2 = 4;
  w.rect.y1 = 0;
  w.rect.y2 = 2;
  window_put_string_at(0, 0, "ABCDEFGH", w);
  EXPECT_EQ(machine().row_text(0, 0, 5), "DEFGH");
}

// Every cell of the text buffer holds its own value, border cells included (a line joined to
// the border leaves different ones on each row), so any cell that moves where it should not, or
// fails to move, shows. The expected buffer is the row-by-row move: the region's interior rows
// one up (or down), the row left over blank, nothing else changed; the screen then shows it all.
TEST_F(CharsTest, ScrollMovesTheRegionsInteriorRowsAndNoOtherCell) {
  struct Case {
    int cols, rows;
    bool border;
    int top, bottom;  // the region, as scroll_top and scroll_bottom
  };
  const Case cases[] = {
      {4, 5, true, 0, 5},  {4, 5, true, 1, 4},    {4, 5, true, 2, 3},     {4, 5, true, 3, 5},
      {30, 8, true, 0, 8}, {78, 23, true, 0, 23}, {78, 23, true, 5, 20},  {1, 6, true, 0, 6},
      {6, 4, false, 0, 4}, {6, 4, false, 1, 3},   {80, 25, false, 0, 25}, {80, 25, false, 24, 25},
  };
  for (const Case& c : cases) {
    for (std::int16_t direction : {0, 1}) {
      SCOPED_TRACE(::testing::Message()
                   << c.cols << "x" << c.rows << (c.border ? " bordered" : "") << " region "
                   << c.top << ".." << c.bottom << " direction " << direction);
      window_destroy(w);
      const int b = c.border ? 1 : 0;
      ASSERT_EQ(window_create(0, 0, static_cast<std::int16_t>(c.cols - 1 + 2 * b),
                              static_cast<std::int16_t>(c.rows - 1 + 2 * b), c.border ? 1 : 0, 0,
                              w),
                0);
      ASSERT_EQ(w.width, c.cols + 2 * b);
      w.scroll_top = static_cast<std::int16_t>(c.top);
      w.scroll_bottom = static_cast<std::int16_t>(c.bottom);
      const std::size_t cells = static_cast<std::size_t>(w.width) * w.height;
      for (std::size_t k = 0; k < cells; ++k) {
        w.text_buf[k * 2] = static_cast<std::uint8_t>(k * 7 + 1);
        w.text_buf[k * 2 + 1] = static_cast<std::uint8_t>(k / 256 + 1);
      }
      std::vector<std::uint8_t> want(w.text_buf, w.text_buf + cells * 2);
      const auto row = [&](int r) { return want.data() + ((r + b) * w.width + b) * 2; };
      const std::size_t bytes = static_cast<std::size_t>(c.cols) * 2;
      int blank;
      if (direction == 0) {
        for (int r = c.top; r < c.bottom - 1; ++r) std::memcpy(row(r), row(r + 1), bytes);
        blank = c.bottom - 1;
      } else {
        for (int r = c.bottom - 2; r >= c.top; --r) std::memcpy(row(r + 1), row(r), bytes);
        blank = c.top;
      }
      for (int x = 0; x < c.cols; ++x) {
        row(blank)[x * 2] = ' ';
        row(blank)[x * 2 + 1] = 0x4E;
      }

      window_scroll(direction, w);
      ASSERT_EQ(std::vector<std::uint8_t>(w.text_buf, w.text_buf + cells * 2), want);
      for (int j = 0; j < w.height; ++j) {
        for (int i = 0; i < w.width; ++i) {
          const std::size_t k = static_cast<std::size_t>(j) * w.width + i;
          ASSERT_EQ(machine().char_at(i, j), want[k * 2]) << i << "," << j;
          ASSERT_EQ(machine().attr_at(i, j), want[k * 2 + 1]) << i << "," << j;
        }
      }
    }
  }
}

// Runs of every length from the start of a row and from inside it, written as strings and as
// repeated characters: each fills exactly its cells, wrapping at the right edge, and the cursor
// ends just after the last (at column 0 of the next row when that is the last column).
TEST_F(CharsTest, RunsOfEveryLengthFillExactlyTheirCells) {
  constexpr int COLS = 13, ROWS = 3;
  for (int start : {0, 5}) {
    for (int length = 0; length <= 2 * COLS + 3; ++length) {
      for (bool repeat : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "start " << start << " length " << length
                                          << (repeat ? " repeated" : " string"));
        make(COLS, ROWS);
        w.cur_x = static_cast<std::int16_t>(start);
        std::string text;
        for (int k = 0; k < length; ++k) text += static_cast<char>('A' + k % 26);
        if (repeat) {
          std::fill(text.begin(), text.end(), '#');
          window_repeat_char(static_cast<std::int16_t>(length), '#', w);
        } else {
          window_put_string(text.c_str(), w);
        }
        std::string all = std::string(start, '.') + text;
        all.resize(COLS * ROWS, '.');
        for (int y = 0; y < ROWS; ++y) expect_row(y, all.substr(y * COLS, COLS));
        EXPECT_EQ(w.cur_x, (start + length) % COLS);
        EXPECT_EQ(w.cur_y, (start + length) / COLS);
      }
    }
  }
}

}  // namespace
}  // namespace panelite::testsupport
