#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

class EntryDraw : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    window_create(0, 0, 39, 4, 0, 0, w);  // unbordered: interior (x, y) is screen (x, y)
    w.attr = 0x1F;
    window_open(w);
  }
  void TearDown() override {
    window_destroy(w);
    PcTest::TearDown();
  }
  Window w{};
};

// Fixed blanks show in the window's colours; every other position, filled or not, in the field
// attribute; past the text the template completes the field, its blanks included.
TEST_F(EntryDraw, TextOverTemplate) {
  entry_draw_field(3, 1, 0x3E, "a b", "_ _ _ _", w);
  EXPECT_EQ(machine().row_text(1, 3, 7), "a b _ _");
  const std::uint8_t attrs[] = {0x3E, 0x1F, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(machine().attr_at(3 + i, 1), attrs[i]);
  }
  EXPECT_EQ(w.attr, 0x1F);
  EXPECT_EQ(w.cur_x, 10);
}

TEST_F(EntryDraw, TextLongerThanTheTemplateIsCutToTheField) {
  entry_draw_field(3, 1, 0x3E, "abcdef", "___", w);
  EXPECT_EQ(machine().row_text(1, 3, 4), "abc ");
  EXPECT_EQ(machine().attr_at(6, 1), 0x1F);
}

TEST_F(EntryDraw, HidesThePointerWhileDrawing) {
  mouse_init();
  call_log_enable(true);
  entry_draw_field(0, 0, 0x3E, "", "__", w);
  const auto calls = call_log_of(0x33);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].in.ax, 2);  // hide
  EXPECT_EQ(calls[1].in.ax, 1);  // show
}

}  // namespace
}  // namespace panelite
