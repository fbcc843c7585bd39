#include "tests/stack_check.h"

namespace panelite::testsupport {
namespace {

class RecolorTest : public StackTest {};

TEST_F(RecolorTest, ReplacesOnlyTheOldAttributeAndRedrawsTheBorder) {
  Window& w = show(10, 5, 29, 12);
  w.title = "Title";
  window_draw_border(w);
  window_put_string("plain ", w);  // 4Eh
  w.attr = 0x1E;
  window_put_string("marked", w);
  // A border cell in the old attribute: recoloured, then drawn again in border_attr.
  w.text_buf[1] = 0x1E;

  window_recolor(0x2F, 0x1E, w);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(::testing::Message() << "column " << i);
    EXPECT_EQ(buffer_attr(w, 1 + i, 1), 0x4E);
    EXPECT_EQ(buffer_attr(w, 7 + i, 1), 0x2F);
  }
  EXPECT_EQ(buffer_attr(w, 13, 1), 0x4E);  // the blanks of the cleared interior
  for (int i = 0; i < w.width; ++i) EXPECT_EQ(buffer_attr(w, i, 0), 0x4F) << "top " << i;
  EXPECT_EQ(machine().row_text(5, 17, 5), "Title");
  EXPECT_EQ(w.attr, 0x1E);
  EXPECT_EQ(w.border_attr, 0x4F);
  EXPECT_EQ(state_depth, 0);
  EXPECT_TRUE(screen_matches_stack(machine()));
}

TEST_F(RecolorTest, ACoveredWindowIsRecolouredInItsBufferAndShownWhereVisible) {
  Window& w = show(10, 5, 29, 12);
  window_put_string("some text running under the window above", w);
  Window& above = show(20, 3, 40, 9);
  window_recolor(0x70, 0x4E, w);
  EXPECT_EQ(buffer_attr(w, 15, 2), 0x70);  // under `above`
  EXPECT_EQ(machine().attr_at(12, 7), 0x70);
  EXPECT_EQ(machine().attr_at(25, 7), above.attr);
  EXPECT_TRUE(stack_consistent(machine()));
}

class MonochromeRecolorTest : public StackTest {
 protected:
  PcConfig config() const override { return mono_config(); }
};

TEST_F(MonochromeRecolorTest, BothAttributesAreMappedForTheAdapter) {
  Window& w = show(10, 5, 29, 12);  // the interior holds 4Eh mapped: 0Fh
  ASSERT_EQ(buffer_attr(w, 1, 1), 0x0F);
  window_recolor(0x70, 0x4E, w);
  EXPECT_EQ(buffer_attr(w, 1, 1), 0x70);
  EXPECT_EQ(machine().attr_at(11, 6), 0x70);
}

}  // namespace
}  // namespace panelite::testsupport
