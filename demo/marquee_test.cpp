// The menu screen's marquee: one slogan at most every 3 ticks, never red on its red background.
#include <string>

#include "demo/demo.h"
#include "tests/tests.h"

namespace panelite {
namespace {

class DemoMarquee : public testsupport::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    machine().set_polls_per_tick(0);  // the clock moves only when a test says so
    window_create(0, 4, 79, 21, 1, 0, menu_text_window);
    menu_text_window.attr = menu_text_window.border_attr = 0x4F;
    window_show(menu_text_window);
  }
  void TearDown() override {
    window_remove(menu_text_window);
    PcTest::TearDown();
  }
  // The slogan moves the window's cursor on by its 40 characters.
  int cursor_cell() const { return menu_text_window.cur_y * 78 + menu_text_window.cur_x; }
};

TEST_F(DemoMarquee, WritesOnlyWhenThreeTicksHavePassed) {
  struct Case {
    std::int16_t last;
    std::int32_t now;
    bool writes;
  };
  const Case cases[] = {
      {100, 102, false},      {100, 103, true},
      {100, 100, false},      {100, 99, true},        // the count stepped back
      {32767, 32768, true},                           // the low 16 bits wrap to -32768
      {-32768, 32770, false},                         // -32766 after the wrap: 2 ticks on
      {-32768, 32771, true},  {0, 65536 + 1, false},  // only the low 16 bits count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("last " + std::to_string(c.last) + ", now " + std::to_string(c.now));
    marquee_last_tick = c.last;
    machine().set_now(c.now);
    const int before = cursor_cell();
    const std::int16_t attr_before = menu_text_window.attr;
    marquee_idle();
    EXPECT_EQ(cursor_cell() != before, c.writes);
    EXPECT_EQ(menu_text_window.attr != attr_before, c.writes);
    EXPECT_EQ(marquee_last_tick, c.writes ? static_cast<std::int16_t>(c.now & 0xFFFF) : c.last);
  }
}

TEST_F(DemoMarquee, ForegroundsRunThroughEveryColourButRed) {
  marquee_last_tick = 0;
  std::int32_t now = 10;
  std::string seen;
  for (int n = 0; n < 17; ++n, now += 3) {
    machine().set_now(now);
    marquee_idle();
    marquee_idle();  // the same tick again writes nothing more
    EXPECT_EQ(menu_text_window.attr & 0xF0, 0x40);
    seen += "0123456789ABCDEF"[menu_text_window.attr & 0x0F];
  }
  EXPECT_EQ(seen, "012356789ABCDEF01");
  // Each slogan keeps the colour it was written in: the first at the window's first interior
  // cell, the second right after it.
  EXPECT_EQ(testsupport::buffer_attr(menu_text_window, 1, 1), 0x40);
  EXPECT_EQ(machine().char_at(1, 5), 'P');
  EXPECT_EQ(machine().attr_at(1, 5), 0x40);
  EXPECT_EQ(machine().char_at(41, 5), 'P');
  EXPECT_EQ(machine().attr_at(41, 5), 0x41);
}

}  // namespace
}  // namespace panelite
