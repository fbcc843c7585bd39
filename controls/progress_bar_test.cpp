// Progress bars: the bar and the percentage for a value of a total, the busy block, and an
// update that writes only the cells that change.
#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

using ProgressBarTest = DialogTest;

struct BarCase {
  int line;
  int width;
  std::int32_t total;
  std::int32_t value;  // set after the bar is made
  const char* shown;   // UTF-8
  std::int16_t percent;
};

class ProgressBarShowTest : public DialogTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ProgressBarShowTest, ShowsTheValueAsBlocksAndPercent) {
  const BarCase& c = GetParam();
  SCOPED_TRACE(c.line);
  create(60, 6);
  const std::int16_t id = progress_bar_add(2, 1, static_cast<std::int16_t>(c.width), c.total, d);
  dialog_open(d);
  progress_bar_set(id, c.value, d);
  EXPECT_EQ(cp437_to_utf8(shown(2, 1, c.width)), c.shown);
  EXPECT_EQ(progress_bar_percent(id, d), c.percent);
  EXPECT_EQ(shown(2 + c.width, 1, 1), " ");  // nothing past its width
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressBarShowTest,
                         ::testing::Values(BarCase{__LINE__, 15, 100, 0, "░░░░░░░░░░   0%", 0},
                                           BarCase{__LINE__, 15, 100, 5, "▌░░░░░░░░░   5%", 5},
                                           BarCase{__LINE__, 15, 100, 50, "█████░░░░░  50%", 50},
                                           // Rounded down: 99.9% is not done.
                                           BarCase{__LINE__, 15, 1000, 999, "█████████▌  99%", 99},
                                           BarCase{__LINE__, 15, 100, 100, "██████████ 100%", 100},
                                           // Past the total is the total; below 0 is 0.
                                           BarCase{__LINE__, 15, 100, 250, "██████████ 100%", 100},
                                           BarCase{__LINE__, 15, 100, -7, "░░░░░░░░░░   0%", 0},
                                           // Too narrow for the percentage: the bar alone.
                                           BarCase{__LINE__, 5, 10, 5, "██▌░░", 50},
                                           BarCase{__LINE__, 1, 10, 10, "█", 100},
                                           // A total near the type's end does not overflow.
                                           BarCase{__LINE__, 15, 2147483647, 2147483646,
                                                   "█████████▌  99%", 99}));

TEST_F(ProgressBarTest, AnUpdateWritesOnlyTheCellsThatChange) {
  create(60, 6);
  const std::int16_t id = progress_bar_add(2, 1, 25, 200, d);
  dialog_open(d);
  progress_bar_set(id, 40, d);  // 4 of 20 cells, "  20%"
  // Marks on the screen (not in the window's buffer) over cells the next value leaves as they
  // are: the first block, a cell of the empty end, the percent sign.
  const auto poke = [&](int x) {
    mem_write16(far_add(screen_base, static_cast<std::uint16_t>((sy(1) * 80 + sx(x)) * 2)), 0x0758);
  };
  poke(2);
  poke(2 + 18);
  poke(2 + 24);
  progress_bar_set(id, 60, d);  // 6 cells, "  30%"
  EXPECT_EQ(shown(2, 1, 25), "X" + std::string(5, '\xDB') + std::string(12, '\xB0') + "X\xB0  30X");
  EXPECT_EQ(attr(3, 1), d.colors.scroll_bar);
  // A full draw puts every cell back.
  dialog_redraw(d);
  EXPECT_EQ(cp437_to_utf8(shown(2, 1, 25)), "██████░░░░░░░░░░░░░░  30%");
  // The same value again writes nothing.
  poke(4);
  progress_bar_set(id, 60, d);
  EXPECT_EQ(shown(4, 1, 1), "X");
}

TEST_F(ProgressBarTest, ABusyBarMovesItsBlockToAndFro) {
  create(60, 6);
  const std::int16_t id = progress_bar_add(2, 1, 12, 0, d);  // 7 cells of bar: the block at 0..3
  dialog_open(d);
  const char* const steps[] = {
      "████░░░", "░████░░", "░░████░", "░░░████", "░░████░", "░████░░", "████░░░", "░████░░",
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cp437_to_utf8(shown(2, 1, 7)), steps[i]);
    EXPECT_EQ(shown(9, 1, 5), "     ");
    progress_bar_pulse(id, d);
  }
  EXPECT_EQ(progress_bar_percent(id, d), -1);
  // A total makes it a bar again, which a pulse leaves alone.
  progress_bar_set_total(id, 10, d);
  progress_bar_set(id, 5, d);
  progress_bar_pulse(id, d);
  EXPECT_EQ(cp437_to_utf8(shown(2, 1, 12)), "███▌░░░  50%");
  EXPECT_EQ(progress_bar_total(id, d), 10);
  // A smaller total clamps the value.
  progress_bar_set_total(id, 3, d);
  EXPECT_EQ(progress_bar_value(id, d), 3);
}

TEST_F(ProgressBarTest, NeverTakesTheFocus) {
  create(60, 6);
  progress_bar_add(2, 1, 20, 10, d);
  const std::int16_t ok = button_add(2, 3, 8, "OK", BUTTON_DEFAULT, d);
  dialog_open(d);
  EXPECT_EQ(d.focus, ok);
  machine().key("Tab");
  step();
  EXPECT_EQ(d.focus, ok);
  // A press on it does nothing.
  click_at(4, 1);
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(d.focus, ok);
}

TEST_F(ProgressBarTest, AnyIdOfAnotherKindIsIgnored) {
  create(60, 6);
  const std::int16_t ok = button_add(2, 3, 8, "OK", BUTTON_DEFAULT, d);
  progress_bar_set(ok, 5, d);
  progress_bar_pulse(ok, d);
  progress_bar_set_total(99, 5, d);
  EXPECT_EQ(progress_bar_value(ok, d), 0);
  EXPECT_EQ(progress_bar_percent(-1, d), -1);
  EXPECT_EQ(dialog_control_kind(ok, d), CONTROL_BUTTON);
}

}  // namespace
}  // namespace panelite::testsupport
