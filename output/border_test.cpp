// Opening and clearing windows, the border styles and titles.
#include <cstring>
#include <string>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class BorderTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) {
        auto* cell = reinterpret_cast<std::uint8_t*>(screen_cell(x, y));
        cell[0] = static_cast<std::uint8_t>('A' + (x + y) % 26);
        cell[1] = 0x07;
      }
    }
  }
  void TearDown() override {
    window_destroy(w);
    PcTest::TearDown();
  }
  std::string buffer_row(int j) const {
    std::string s;
    for (int i = 0; i < w.width; ++i) s += static_cast<char>(buffer_char(w, i, j));
    return s;
  }
  // Outer row j of the window, checked in the text buffer and on the screen.
  void expect_row(int j, const std::string& text) {
    EXPECT_EQ(buffer_row(j), text) << "buffer row " << j;
    EXPECT_EQ(machine().row_text(w.rect.y1 + j, w.rect.x1, w.width), text) << "screen row " << j;
  }
  void expect_unchanged_state(std::int16_t x, std::int16_t y, std::int16_t attr,
                              std::uint16_t flags) {
    EXPECT_EQ(w.cur_x, x);
    EXPECT_EQ(w.cur_y, y);
    EXPECT_EQ(w.attr, attr);
    EXPECT_EQ(w.flags, flags);
    EXPECT_EQ(state_depth, 0);
  }

  Window w{};
};

TEST_F(BorderTest, APopupKeepsTheScreenUnderItUntilDestroyed) {
  const std::string before = machine().screen_text();
  ASSERT_EQ(window_create(5, 3, 14, 7, 1, 1, w), 0);
  window_open(w);
  EXPECT_EQ(w.save_buf[0], 'A' + (5 + 3) % 26);  // saved before the interior was cleared
  EXPECT_EQ(machine().char_at(6, 4), ' ');
  window_destroy(w);
  EXPECT_EQ(machine().screen_text(), before);

  ASSERT_EQ(window_create(5, 3, 14, 7, 1, 2, w), 0);  // not a pop-up: nothing saved or restored
  window_open(w);
  EXPECT_EQ(w.save_buf[0], 0);
  window_destroy(w);
  EXPECT_EQ(machine().char_at(6, 4), ' ');
}

TEST_F(BorderTest, ClearBlanksTheBufferAndOnlyUncoveredScreenCells) {
  for (std::uint16_t advance : {WF_ADVANCE, std::uint16_t{0}}) {
    SCOPED_TRACE(advance);
    window_destroy(w);
    ASSERT_EQ(window_create(20, 10, 29, 14, 1, 0, w), 0);
    w.flags = static_cast<std::uint16_t>((w.flags & ~WF_ADVANCE) | advance | WF_COVERED);
    for (int j = 0; j < w.height; ++j) {
      for (int i = 5; i < w.width; ++i) w.cover_map[j * w.width + i] = 1;  // right half covered
    }
    std::memset(w.text_buf, 'x', static_cast<std::size_t>(w.width * w.height * 2));
    const std::uint16_t flags = w.flags;
    w.cur_x = 3;
    w.cur_y = 2;
    window_clear(w);
    for (int j = 1; j < 4; ++j) {
      for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(buffer_char(w, i, j), ' ') << i << "," << j;
        EXPECT_EQ(buffer_attr(w, i, j), 0x4E) << i << "," << j;
        const int x = 20 + i, y = 10 + j;
        const std::uint8_t shown = i < 5 ? ' ' : static_cast<std::uint8_t>('A' + (x + y) % 26);
        EXPECT_EQ(machine().char_at(x, y), shown) << i << "," << j;
      }
    }
    EXPECT_EQ(buffer_char(w, 0, 1), 'x');  // the border cells are not part of the interior
    EXPECT_EQ(buffer_char(w, 9, 1), 'x');
    EXPECT_EQ(buffer_char(w, 1, 0), 'x');
    EXPECT_EQ(w.cur_x, 0);
    EXPECT_EQ(w.cur_y, 0);
    EXPECT_EQ(w.flags, flags);
    EXPECT_EQ(state_depth, 0);
  }
}

TEST_F(BorderTest, OpeningAWindowWithoutBorderClearsAllOfIt) {
  ASSERT_EQ(window_create(2, 2, 5, 3, 0, 0, w), 0);
  window_open(w);
  expect_row(0, "    ");
  expect_row(1, "    ");
  EXPECT_EQ(machine().char_at(1, 2), 'A' + 3);
  EXPECT_EQ(machine().char_at(6, 3), 'A' + 9);
  EXPECT_EQ(machine().attr_at(2, 2), 0x4E);
}

TEST_F(BorderTest, ThreeByThreeSingleBorderLeavesTheInteriorCell) {
  ASSERT_EQ(window_create(1, 1, 3, 3, 1, 0, w), 0);
  w.text_buf[(1 * 3 + 1) * 2] = 'q';
  window_draw_border(w);
  EXPECT_EQ(buffer_row(0), "\xDA\xC4\xBF");
  EXPECT_EQ(buffer_row(1), "\xB3q\xB3");
  EXPECT_EQ(buffer_row(2), "\xC0\xC4\xD9");
  EXPECT_EQ(machine().row_text(1, 1, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(machine().char_at(2, 2), 'A' + 4);  // never written
  EXPECT_EQ(machine().attr_at(1, 1), 0x4F);
}

TEST_F(BorderTest, EachStyleDrawsItsSidesAndCorners) {
  for (std::int16_t style = 1; style <= 5; ++style) {
    SCOPED_TRACE(style);
    window_destroy(w);
    ASSERT_EQ(window_create(30, 5, 35, 9, style, 0, w), 0);
    window_open(w);
    const BorderStyle& e = border_styles[style];
    const auto c = [](std::uint8_t ch, int n = 1) {
      return std::string(static_cast<std::size_t>(n), static_cast<char>(ch));
    };
    expect_row(0, c(e.top_left) + c(e.top, 4) + c(e.top_right));
    for (int j = 1; j < 4; ++j) expect_row(j, c(e.left) + "    " + c(e.right));
    expect_row(4, c(e.bottom_left) + c(e.bottom, 4) + c(e.bottom_right));
  }
  // Spot checks of the table against the glyphs the styles stand for.
  EXPECT_EQ(border_styles[2].top_left, 0xC9);
  EXPECT_EQ(border_styles[3].top, 0xDF);
  EXPECT_EQ(border_styles[3].bottom, 0xDC);
  EXPECT_EQ(border_styles[4].top_right, 0xB7);
  EXPECT_EQ(border_styles[5].top, 0x20);
  EXPECT_EQ(border_styles[5].top_left, 0xB8);
  EXPECT_EQ(std::memcmp(&border_styles[0], &border_styles[1], sizeof(BorderStyle)), 0);
}

TEST_F(BorderTest, TitlesArePlacedByTitlePos) {
  struct Case {
    const char* title;
    std::int16_t pos;
    std::string top;  // the whole top row, width 10
  };
  const std::string side(8, '\xC4');
  const Case cases[] = {
      {"12345678", JUSTIFY_CENTER,
       "\xDA"
       "12345678"
       "\xBF"},
      {"123456789", JUSTIFY_CENTER, "\xDA" + side + "\xBF"},  // too long: not drawn
      {"ab", JUSTIFY_CENTER,
       "\xDA\xC4\xC4\xC4"
       "ab"
       "\xC4\xC4\xC4\xBF"},
      {"ab", JUSTIFY_LEFT, std::string("ab") + std::string(7, '\xC4') + "\xBF"},
      {"ab", JUSTIFY_RIGHT, std::string("\xDA") + std::string(7, '\xC4') + "ab"},
      {"ab", 5,
       "\xDA\xC4\xC4\xC4\xC4"
       "ab"
       "\xC4\xC4\xBF"},
      {"abcd", 8, std::string("\xDA") + std::string(7, '\xC4') + "ab"},  // cut at the right edge
      {"ab", 10, "\xDA" + side + "\xBF"},                                // starts past the edge
      {"ab", -7, std::string("ab") + std::string(7, '\xC4') + "\xBF"},
      {"", JUSTIFY_CENTER, "\xDA" + side + "\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.title << "\" at " << c.pos);
    window_destroy(w);
    ASSERT_EQ(window_create(40, 10, 49, 13, 1, 0, w), 0);
    w.title = c.title;
    w.title_pos = c.pos;
    window_open(w);
    expect_row(0, c.top);
    expect_row(1, "\xB3        \xB3");
    EXPECT_EQ(machine().char_at(50, 10), 'A' + (50 + 10) % 26);
  }
}

TEST_F(BorderTest, TheBorderDrawsInBorderAttrAndRestoresTheWindow) {
  ASSERT_EQ(window_create(0, 0, 9, 4, 2, 0, w), 0);
  w.title = "T";
  w.border_attr = 0x1F;
  w.attr = 0x2A;
  w.flags |= WF_WRAP;
  w.cur_x = 3;
  w.cur_y = 2;
  const std::uint16_t flags = w.flags;
  window_draw_border(w);
  for (int i = 0; i < w.width; ++i) {
    EXPECT_EQ(buffer_attr(w, i, 0), 0x1F) << i;
    EXPECT_EQ(machine().attr_at(i, 4), 0x1F) << i;
  }
  EXPECT_EQ(buffer_char(w, 4, 0), 'T');
  EXPECT_EQ(buffer_char(w, 1, 1), 0);  // the interior is not touched
  expect_unchanged_state(3, 2, 0x2A, flags);
}

TEST_F(BorderTest, AStyleOutsideTheTableDrawsNothing) {
  for (std::int16_t style : {6, 7, -1, 100, -32768, 32767}) {
    SCOPED_TRACE(style);
    window_destroy(w);
    ASSERT_EQ(window_create(10, 10, 19, 14, style, 0, w), 0);
    EXPECT_TRUE(w.flags & WF_BORDER);
    w.title = "x";
    const std::string screen = machine().screen_text();
    window_draw_border(w);
    EXPECT_EQ(machine().screen_text(), screen);
    for (int k = 0; k < w.width * w.height * 2; ++k) ASSERT_EQ(w.text_buf[k], 0) << k;
    window_open(w);  // clears the interior, draws no border
    EXPECT_EQ(buffer_char(w, 1, 1), ' ');
    EXPECT_EQ(buffer_char(w, 0, 0), 0);
    EXPECT_EQ(state_depth, 0);
  }
}

TEST_F(BorderTest, StyleZeroDrawsNothingAndAChangedStyleOverdrawsTheOld) {
  ASSERT_EQ(window_create(10, 10, 15, 13, 2, 0, w), 0);
  window_open(w);
  w.border_style = 0;
  window_draw_border(w);
  expect_row(0, "\xC9\xCD\xCD\xCD\xCD\xBB");
  w.border_style = 5;
  window_draw_border(w);
  expect_row(0, "\xB8    \xC9");
  expect_row(3, "\xD4\xCD\xCD\xCD\xCD\xBC");
}

}  // namespace
}  // namespace panelite::testsupport
