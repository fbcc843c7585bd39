// The demonstration walk, scrolling (the first window: columns 15 to 59, rows 9 to 17): output
// at a pace and at full speed, scrolling down and up line by line, a scrolling region, three
// windows scrolling at once and while moving, each stage timed in ticks.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {
namespace {

// The program's generator, from the formula: state 1, state x 22695477 + 1, bits 16 to 30.
int random_draw(int n) {
  std::uint32_t state = 1;
  int value = 0;
  for (int i = 0; i <= n; ++i) {
    state = state * 22695477u + 1u;
    value = static_cast<int>((state >> 16) & 0x7FFF);
  }
  return value;
}

// "Panelite Library " in a random foreground per write: draws 8 on (the colour
// demonstration's raises took draws 0 to 7).
void paint_first_window(Picture& p) { p.box(15, 9, 59, 17, 1, 0x4E, "Scrolling Window 1"); }
void paint_random_flow(Picture& p, long chars) {
  paint_first_window(p);
  paint_region(p, 16, 10, 43, 7, chars, {{"Panelite Library ", 0, chars, [](long n) {
                                            const int draw = random_draw(8 + static_cast<int>(n));
                                            return static_cast<std::uint8_t>(0x40 | (draw % 16));
                                          }}});
}
// Rows 0, 1 and 6 of the first window keep lines 1, 2 and 7; rows 2 to 5 hold the region.
void paint_region_stage(Picture& p, long window1_chars) {
  paint_first_window(p);
  for (int r : {0, 1, 6}) {
    p.fill(16, 10 + r, 58, 10 + r, ' ', 0x4E);
    p.text(16, 10 + r, "Line " + std::to_string(r + 1) + ".....", 0x4E);
  }
  paint_region(p, 16, 12, 43, 4, 943 + window1_chars,
               {{"Panelite ", 43, 900, constant(0x4F)},
                {"Window 1 output ", 943, window1_chars, constant(0x4F)}});
}
void paint_three_windows(Picture& p, long chars) {
  paint_region_stage(p, chars);
  p.box(12, 12, 49, 18, 1, 0x2F, "Scrolling Window 2");
  paint_region(p, 13, 13, 36, 5, chars, {{"Window 2 output ", 0, chars, constant(0x2F)}});
  p.box(18, 4, 69, 14, 1, 0x04, "Scrolling Window 3");
  paint_region(p, 19, 5, 50, 9, chars, {{"Window 3 output ", 0, chars, constant(0x04)}});
}

}  // namespace

// Lines scrolled down by n: rows above n blank, then "Line 1....." on; -1 for neither.
int Walk::lines_moved(bool down) const {
  for (int n = 0; n <= 7; ++n) {
    Picture p;
    p.fill(16, 10, 58, 16, ' ', 0x4E);
    for (int r = 0; r < 7; ++r) {
      const int line = down ? r - n + 1 : r + n + 1;
      if (line < 1 || line > 7) continue;
      p.text(16, 10 + r, "Line " + std::to_string(line) + ".....", 0x4E);
    }
    if (screen_differences(pc_, p, plan_.mono).empty()) return n;
  }
  return -1;
}

void Walk::watch_lines(bool down, const char* until_caption, const std::string& what) {
  Changes* seen = down ? &scrolled_down_ : &scrolled_up_;
  pc_.until(
      [this, seen, down, until_caption] {
        seen->see(lines_moved(down), pc_.ticks());
        return caption_shown(until_caption) && prompt_shown();
      },
      what, 3000);
  pc_.do_now([seen, what] {
    EXPECT_EQ(seen->values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << what;
    EXPECT_EQ(seen->gaps(), (std::vector<std::int32_t>{2, 2, 2, 2, 2, 2})) << what;
  });
}

void Walk::scrolling() {
  at_caption(
      CAPTION_SCROLLING, [](Picture& p) { main_blank(p, 0x1E); },
      [this] { expect_main_alone("before the scrolling demonstration"); });
  // Each stage's waits, a tick or two after each write; the prompt that follows takes a tick
  // at most of its own.
  auto lasted = [this](const char* stage, int low) {
    return [this, stage, low] {
      const std::int32_t t = stage_ticks(stage);
      EXPECT_TRUE(t >= low && t <= low + 1) << "after \"" << stage << "\": " << t << " ticks";
    };
  };
  at_caption(
      CAPTION_FULL_SPEED,
      [](Picture& p) {
        main_blank(p, 0x1E);
        paint_random_flow(p, 100 * 17);
      },
      lasted(CAPTION_SCROLLING, 100));
  at_caption(CAPTION_SCROLL_DOWN, [](Picture& p) {
    main_blank(p, 0x1E);
    paint_random_flow(p, 200 * 17);
  });
  watch_lines(true, CAPTION_SCROLL_UP, "scrolling down");
  at_caption(CAPTION_SCROLL_UP, [](Picture& p) {
    main_blank(p, 0x1E);
    paint_first_window(p);
    p.fill(16, 10, 58, 16, ' ', 0x4E);
  });
  watch_lines(false, CAPTION_REGION, "scrolling up");
  at_caption(CAPTION_REGION, [](Picture& p) {
    main_blank(p, 0x1E);
    paint_first_window(p);
    p.fill(16, 10, 58, 16, ' ', 0x4E);
  });
  at_caption(
      CAPTION_CONCURRENT,
      [](Picture& p) {
        main_blank(p, 0x1E);
        paint_region_stage(p, 0);
      },
      lasted(CAPTION_REGION, 200));
  at_caption(
      CAPTION_FULL_SPEED,
      [](Picture& p) {
        main_blank(p, 0x1E);
        paint_three_windows(p, 100 * 16);
      },
      [lasted] {
        EXPECT_EQ(window_count, 4);
        lasted(CAPTION_CONCURRENT, 100)();
      });
  at_caption(CAPTION_MOVING, [](Picture& p) {
    main_blank(p, 0x1E);
    paint_three_windows(p, 200 * 16);
  });
}

}  // namespace panelite::testsupport::demo_walk
