#include <functional>
#include <string>

#include "tests/stack_check.h"

namespace panelite::testsupport {
namespace {

constexpr std::uint8_t TEXT_ATTR = 0x1E;

// A bordered window with an interior of 10 by 5 cells full of text ('A' + row, then the
// column digit) and a scroll region of interior rows 1 to 3.
class ClearTest : public StackTest {
 protected:
  void SetUp() override {
    StackTest::SetUp();
    prepare();
  }

  void prepare() {
    remove_all_windows();
    w_ = &show(10, 5, 21, 11);
    for (int r = 0; r < 5; ++r) {
      for (int x = 0; x < 10; ++x) {
        std::uint8_t* cell = w_->text_buf + ((r + 1) * w_->width + x + 1) * 2;
        cell[0] = text(x, r);
        cell[1] = TEXT_ATTR;
      }
    }
    window_transfer(1, 0, *w_);
    window_set_scroll_region(2, 4, *w_);
  }

  static std::uint8_t text(int x, int r) {
    return static_cast<std::uint8_t>(r % 2 ? 'A' + r * 10 + x : '0' + x);
  }
  std::uint8_t char_at(int x, int r) const { return buffer_char(*w_, x + 1, r + 1); }
  std::uint8_t attr_at(int x, int r) const { return buffer_attr(*w_, x + 1, r + 1); }

  // Interior cells first..last (row-major, inclusive) are blanks in the window's attribute;
  // the others hold their text; the screen shows the buffer.
  ::testing::AssertionResult blanked(int first, int last) {
    for (int k = 0; k < 50; ++k) {
      const int x = k % 10, r = k / 10;
      const bool blank = first <= k && k <= last;
      const std::uint8_t c = blank ? ' ' : text(x, r);
      const std::uint8_t a = blank ? 0x4E : TEXT_ATTR;
      if (char_at(x, r) != c || attr_at(x, r) != a) {
        return ::testing::AssertionFailure()
               << "interior cell " << x << ", " << r << " holds '" << char_at(x, r) << "'/"
               << std::hex << int(attr_at(x, r)) << ", expected '" << c << "'/" << int(a);
      }
    }
    return screen_matches_stack(machine());
  }

  Window* w_ = nullptr;
};

struct ClearCase {
  const char* name;
  int x, y;  // the cursor before
  std::function<void(Window&)> clear;
  int first, last;  // interior cells blanked, row-major; none when last < first
};

const ClearCase CLEARS[] = {
    {"clear_line", 4, 2, window_clear_line, 20, 29},
    {"clear_to_eol", 4, 2, window_clear_to_eol, 24, 29},
    {"clear_to_bol", 4, 2, window_clear_to_bol, 20, 23},
    {"clear_to_bol at column 0 clears nothing", 0, 2, window_clear_to_bol, 0, -1},
    {"clear_to_eos takes the cursor cell", 4, 2, window_clear_to_eos, 24, 39},
    {"clear_to_bos leaves the cursor cell", 4, 2, window_clear_to_bos, 10, 23},
    {"clear_region", 4, 2, window_clear_region, 10, 39},
    {"clear_chars 8", 4, 2, [](Window& w) { window_clear_chars(8, w); }, 24, 31},
    {"clear_chars 0", 4, 2, [](Window& w) { window_clear_chars(0, w); }, 0, -1},
    {"clear_chars -5", 4, 2, [](Window& w) { window_clear_chars(-5, w); }, 0, -1},
    {"clear_to_eol on the region's last row does not scroll", 0, 3, window_clear_to_eol, 30, 39},
};

// The same cells whatever the program did to WF_ADVANCE and WF_WRAP, and both come back.
TEST_F(ClearTest, EachClearBlanksItsCellsAndRestoresCursorAndFlags) {
  const std::uint16_t variants[] = {0, WF_ADVANCE, WF_WRAP};  // bits flipped from the default
  for (std::uint16_t flip : variants) {
    for (const ClearCase& c : CLEARS) {
      SCOPED_TRACE(::testing::Message() << c.name << ", flags flipped " << flip);
      prepare();
      w_->flags ^= flip;
      const std::uint16_t flags = w_->flags;
      w_->cur_x = static_cast<std::int16_t>(c.x);
      w_->cur_y = static_cast<std::int16_t>(c.y);

      c.clear(*w_);
      EXPECT_TRUE(blanked(c.first, c.last));
      EXPECT_EQ(w_->cur_x, c.x);
      EXPECT_EQ(w_->cur_y, c.y);
      EXPECT_EQ(w_->flags, flags);
      EXPECT_EQ(state_depth, 0);
    }
  }
}

TEST_F(ClearTest, ClearCharsPastTheRegionsEndScrollsItAndPutsTheCursorBack) {
  w_->cur_x = 4;
  w_->cur_y = 3;
  window_clear_chars(10, *w_);  // 6 blanks to the end of row 3, then 4 on the row scrolled in
  for (int x = 0; x < 10; ++x) {
    SCOPED_TRACE(::testing::Message() << "column " << x);
    EXPECT_EQ(char_at(x, 0), text(x, 0));                // above the region
    EXPECT_EQ(char_at(x, 1), text(x, 2));                // moved up
    EXPECT_EQ(char_at(x, 2), x < 4 ? text(x, 3) : ' ');  // moved up, blanked from column 4
    EXPECT_EQ(char_at(x, 3), ' ');                       // scrolled in, then blanked
    EXPECT_EQ(char_at(x, 4), text(x, 4));                // below the region
  }
  EXPECT_EQ(w_->cur_x, 4);
  EXPECT_EQ(w_->cur_y, 3);
  EXPECT_TRUE(screen_matches_stack(machine()));
}

TEST_F(ClearTest, ACursorOutsideTheInteriorClearsNothing) {
  const std::pair<const char*, void (*)(Window&)> from_cursor[] = {
      {"clear_to_eol", window_clear_to_eol},
      {"clear_to_bol", window_clear_to_bol},
      {"clear_to_eos", window_clear_to_eos},
      {"clear_to_bos", window_clear_to_bos},
      {"clear_chars", [](Window& w) { window_clear_chars(8, w); }},
  };
  const std::pair<int, int> cursors[] = {{10, 2}, {-1, 2}, {3, 5}, {3, -1}, {32767, 32767}};
  for (const auto& [x, y] : cursors) {
    for (const auto& [name, clear] : from_cursor) {
      SCOPED_TRACE(::testing::Message() << name << " at " << x << ", " << y);
      w_->cur_x = static_cast<std::int16_t>(x);
      w_->cur_y = static_cast<std::int16_t>(y);
      clear(*w_);
      EXPECT_TRUE(blanked(0, -1));
    }
    if (y < 0 || y >= 5) {  // clear_line takes the cursor's row only
      window_clear_line(*w_);
      EXPECT_TRUE(blanked(0, -1));
    }
    EXPECT_EQ(state_depth, 0);
  }
}

TEST_F(ClearTest, AClearOnACoveredWindowChangesOnlyItsVisibleCellsOnTheScreen) {
  Window& above = show(15, 3, 30, 8);
  window_put_string("on top", above);
  window_clear_region(*w_);
  EXPECT_TRUE(blanked(10, 39));  // the buffer whole, the screen only where uncovered
  EXPECT_EQ(machine().row_text(4, 16, 6), "on top");
}

TEST(ClearLargeTest, ARegionOfMoreThan32767CellsIsClearedWhole) {
  library_reset_state();
  HeadlessPC pc;
  video_set_mode(3, 255, 255);
  Window w{};
  ASSERT_EQ(window_create(0, 0, 254, 254, 0, 0, w), 0);
  for (int k = 0; k < 255 * 255; ++k) w.text_buf[k * 2] = 'x';
  window_clear_region(w);
  int blanks = 0;
  for (int k = 0; k < 255 * 255; ++k) blanks += w.text_buf[k * 2] == ' ';
  EXPECT_EQ(blanks, 255 * 255);
  window_destroy(w);
  library_reset_state();
}

}  // namespace
}  // namespace panelite::testsupport
