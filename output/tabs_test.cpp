#include <functional>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

// A bordered window across the screen: an interior of 78 columns by 23 rows.
class TabsTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    ASSERT_EQ(window_create(0, 0, 79, 24, 1, 0, w_), 0);
    window_open(w_);
  }
  void TearDown() override {
    window_destroy(w_);
    PcTest::TearDown();
  }
  Window w_{};
};

TEST_F(TabsTest, CursorAndTabMoves) {
  struct Case {
    const char* name;
    int x;                             // the cursor column before
    std::function<void(Window&)> act;  // the window starts without stops
    int after;
  };
  const auto every8 = [](Window& w) { window_set_tab_every(8, w); };
  const Case cases[] = {
      {"tab forward without stops goes to the last column", 0,
       [](Window& w) { window_tab_forward(1, w); }, 77},
      {"tab back without stops goes to column 0", 40, [](Window& w) { window_tab_back(1, w); }, 0},
      {"two tabs forward over stops every 8", 0,
       [&](Window& w) {
         every8(w);
         window_tab_forward(2, w);
       },
       16},
      {"from the last stop a tab reaches the last column", 72,
       [&](Window& w) {
         every8(w);
         window_tab_forward(1, w);
       },
       77},
      {"at the last column a tab stays", 77,
       [&](Window& w) {
         every8(w);
         window_tab_forward(1, w);
       },
       77},
      {"tab forward 0 does not move", 5, [](Window& w) { window_tab_forward(0, w); }, 5},
      {"tab forward -1 does not move", 5, [](Window& w) { window_tab_forward(-1, w); }, 5},
      {"tab back -1 does not move", 5, [](Window& w) { window_tab_back(-1, w); }, 5},
      {"tab back to a stop at 3", 5,
       [](Window& w) {
         w.tabs[3] = 1;
         window_tab_back(1, w);
       },
       3},
      {"tab back from a stop goes to the one before", 16,
       [&](Window& w) {
         every8(w);
         window_tab_back(1, w);
       },
       8},
      {"cursor left 0 moves one", 5, [](Window& w) { window_cursor_left(0, w); }, 4},
      {"cursor left 100 stops at 0", 5, [](Window& w) { window_cursor_left(100, w); }, 0},
      {"cursor right -2 moves one", 5, [](Window& w) { window_cursor_right(-2, w); }, 6},
      {"cursor right 100 stops at the last column", 5,
       [](Window& w) { window_cursor_right(100, w); }, 77},
      {"a stop set at the cursor", 20,
       [](Window& w) {
         window_set_tab(w);
         w.cur_x = 0;
         window_tab_forward(1, w);
       },
       20},
      {"a stop cleared at the cursor", 16,
       [&](Window& w) {
         every8(w);
         window_clear_tab(w);
         w.cur_x = 8;
         window_tab_forward(1, w);
       },
       24},
      {"a negative n gives the stops of its absolute value", 0,
       [](Window& w) {
         window_set_tab_every(-10, w);
         window_tab_forward(3, w);
       },
       30},
      {"n of 0 leaves the stops alone", 0,
       [&](Window& w) {
         every8(w);
         window_set_tab_every(0, w);
         window_tab_forward(1, w);
       },
       8},
      {"a cursor left of the interior tabs to the first stop", -5,
       [&](Window& w) {
         every8(w);
         window_tab_forward(1, w);
       },
       0},
      {"a cursor right of the interior tabs back into it", 500,
       [&](Window& w) {
         every8(w);
         window_tab_back(1, w);
       },
       72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_clear_tabs(w_);
    w_.cur_x = static_cast<std::int16_t>(c.x);
    w_.cur_y = 4;
    c.act(w_);
    EXPECT_EQ(w_.cur_x, c.after);
    EXPECT_EQ(w_.cur_y, 4);
  }
}

TEST_F(TabsTest, GotoTakesOneBasedPlacesInsideTheInterior) {
  const struct {
    int row, column;
    int x, y;  // the cursor after, from (5, 5)
  } cases[] = {{1, 1, 0, 0},  {0, -5, 0, 0}, {23, 78, 77, 22},
               {24, 1, 5, 5}, {1, 79, 5, 5}, {-32768, 32767, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << ", column " << c.column);
    w_.cur_x = 5;
    w_.cur_y = 5;
    window_goto(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.column), w_);
    EXPECT_EQ(w_.cur_x, c.x);
    EXPECT_EQ(w_.cur_y, c.y);
  }
}

TEST_F(TabsTest, ClearTabsRemovesEveryStopOfAWideInterior) {
  window_destroy(w_);
  video_set_mode(3, 132, 25);
  ASSERT_EQ(window_create(0, 0, 131, 24, 0, 0, w_), 0);  // interior 132 wide
  window_set_tab_every(8, w_);
  EXPECT_EQ(w_.tabs[128], 1);
  window_clear_tabs(w_);
  for (int i = 0; i < WINDOW_TAB_STOPS; ++i) EXPECT_EQ(w_.tabs[i], 0) << "entry " << i;
  w_.cur_x = 0;
  window_tab_forward(1, w_);
  EXPECT_EQ(w_.cur_x, 131);
}

TEST_F(TabsTest, AnInteriorWiderThanTheTableHasNoStopsBeyondIt) {
  window_destroy(w_);
  video_set_mode(3, 200, 25);
  ASSERT_EQ(window_create(0, 0, 199, 24, 0, 0, w_), 0);
  window_set_tab_every(8, w_);
  w_.cur_x = 128;
  window_tab_forward(1, w_);
  EXPECT_EQ(w_.cur_x, 199);
  w_.cur_x = 150;
  window_set_tab(w_);  // no entry for column 150: ignored
  window_tab_back(1, w_);
  EXPECT_EQ(w_.cur_x, 128);
}

TEST_F(TabsTest, BackspaceMovesLeftAndCanErase) {
  window_put_string_at(0, 2, "abcdef", w_);
  struct Case {
    const char* name;
    std::uint16_t flags;  // set on top of the defaults
    std::uint16_t cleared;
    int x, count, after;
    const char* row;  // the first six cells afterwards
  };
  const Case cases[] = {
      {"three from column 1 stop at 0", 0, 0, 1, 3, 0, "abcdef"},
      {"erasing from column 1 blanks column 0", WF_BS_ERASE, 0, 1, 3, 0, " bcdef"},
      {"erasing two from column 4", WF_BS_ERASE, 0, 4, 2, 2, "ab  ef"},
      {"erasing without WF_ADVANCE ends on the blank", WF_BS_ERASE, WF_ADVANCE, 4, 2, 2, "ab  ef"},
      {"erasing without WF_ADVANCE never passes column 0", WF_BS_ERASE, WF_ADVANCE, 3, 9, 0,
       "   def"},
      {"erasing with WF_WRAP set", WF_BS_ERASE | WF_WRAP, 0, 4, 2, 2, "ab  ef"},
      {"a count of 0 does nothing", WF_BS_ERASE, 0, 4, 0, 4, "abcdef"},
      {"a negative count does nothing", WF_BS_ERASE, 0, 4, -1, 4, "abcdef"},
      {"the most negative count does nothing", WF_BS_ERASE, 0, 4, -32768, 4, "abcdef"},
  };
  const std::uint16_t defaults = w_.flags;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_put_string_at(0, 2, "abcdef", w_);
    w_.flags = static_cast<std::uint16_t>((defaults | c.flags) & ~c.cleared);
    w_.cur_x = static_cast<std::int16_t>(c.x);
    w_.cur_y = 2;
    window_backspace(static_cast<std::int16_t>(c.count), w_);
    EXPECT_EQ(w_.cur_x, c.after);
    EXPECT_EQ(w_.cur_y, 2);
    EXPECT_EQ(machine().row_text(3, 1, 6), c.row);
    w_.flags = defaults;
  }
  EXPECT_EQ(buffer_attr(w_, 1, 3), 0x4E);
}

}  // namespace
}  // namespace panelite::testsupport
