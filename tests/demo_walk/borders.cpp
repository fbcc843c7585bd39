// The demonstration walk, borders and lines (the window: columns 17 to 59, rows 7 to 19, in
// 30h): the four border styles in turn, the seven lines and their junctions, the calendar.
#include <string>
#include <vector>

#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {

// The style 1 to 4 whose border the window shows, or 0.
int Walk::border_style_shown() const {
  for (int style = 1; style <= 4; ++style) {
    Picture p;
    p.box(17, 7, 59, 19, style, 0x30);
    if (screen_differences(pc_, p, plan_.mono).empty()) return style;
  }
  return 0;
}

// How many of the seven lines are drawn, in their order, by one cell of each.
int Walk::lines_drawn() const {
  const std::string g = cp437("═─║═│─│");
  const int cells[7][2] = {{27, 10}, {27, 12}, {22, 9}, {27, 16}, {58, 9}, {27, 14}, {40, 9}};
  int n = 0;
  while (n < 7 && pc_.char_at(cells[n][0], cells[n][1]) == static_cast<std::uint8_t>(g[n])) ++n;
  return n;
}

void Walk::borders() {
  at_caption(
      CAPTION_BORDERS, [](Picture& p) { main_blank(p, 0x1E); },
      [this] { expect_main_alone("before the border demonstration"); });
  pc_.until(
      [this] {
        border_styles_.see(border_style_shown(), pc_.ticks());
        return caption_shown(CAPTION_LINES) && prompt_shown();
      },
      "the border styles", 3000);
  pc_.do_now([this] {
    // Styles 1 to 4 three times, 6 ticks a step; style 0 keeps the border before it.
    EXPECT_EQ(border_styles_.values, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(border_styles_.gaps(),
              (std::vector<std::int32_t>{12, 6, 6, 12, 6, 6, 6, 12, 6, 6, 6}));
    Picture p;
    main_blank(p, 0x1E);
    caption(p, CAPTION_LINES);
    p.fill(17, 7, 59, 19, ' ', 0x30);
    p.box(17, 7, 59, 19, 4, 0x30);
    prompt(p);
    check(p, "style 4 after the cycling");
  });
  answer();
  pc_.until(
      [this] {
        lines_.see(lines_drawn(), pc_.ticks());
        return prompt_shown();
      },
      "the seven lines", 3000);
  pc_.do_now([this] {
    EXPECT_EQ(lines_.values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(lines_.gaps(), (std::vector<std::int32_t>{6, 6, 6, 6, 6, 6}));
    const char* rows[13] = {
        "┌────╥─────────────────┬─────────────────┬┐",
        "│    ║                 │                 ││",
        "│    ║                 │                 ││",
        "╞════╬═════════════════╪═════════════════╪╡",
        "│    ║                 │                 ││",
        "├────╫─────────────────┼─────────────────┼┤",
        "│    ║                 │                 ││",
        "├────╫─────────────────┼─────────────────┼┤",
        "│    ║                 │                 ││",
        "╞════╬═════════════════╪═════════════════╪╡",
        "│    ║                 │                 ││",
        "│    ║                 │                 ││",
        "└────╨─────────────────┴─────────────────┴┘",
    };
    Picture p;
    main_blank(p, 0x1E);
    caption(p, CAPTION_LINES);
    for (int r = 0; r < 13; ++r) p.text(17, 7 + r, cp437(rows[r]), 0x30);
    prompt(p);
    check(p, "the seven lines and their junctions");
  });
  answer();
  at([this] { return pc_.row_text(7, 17, 43) == "   S     M     T     W     T     F     S   "; },
     "the calendar",
     [this] {
       const char* rows[12] = {
           "│     │     │     │     │     │     │     │",
           "│  1  │  2  │  3  │  4  │  5  │  6  │  7  │",
           "├─────┼─────┼─────┼─────┼─────┼─────┼─────┤",
           "│     │     │     │     │     │     │     │",
           "│  8  │  9  │ 10  │ 11  │ 12  │ 13  │ 14  │",
           "├─────┼─────┼─────┼─────┼─────┼─────┼─────┤",
           "│     │     │     │     │     │     │     │",
           "│ 15  │  16 │ 17  │ 18  │ 19  │ 20  │ 21  │",
           "├─────┼─────┼─────┼─────┼─────┼─────┼─────┤",
           "│     │     │     │     │     │     │     │",
           "│ 22  │  23 │ 24  │ 25  │ 26  │ 27  │ 28  │",
           "└─────┴─────┴─────┴─────┴─────┴─────┴─────┘",
       };
       Picture p;
       main_blank(p, 0x1E);
       caption(p, CAPTION_LINES);
       p.text(17, 7, "   S     M     T     W     T     F     S   ", 0x71);
       for (int r = 0; r < 12; ++r) {
         p.text(17, 8 + r, cp437(rows[r]), 0x30);
         if (r % 3 != 1) continue;
         // The day numbers' row in red, but for the vertical lines drawn through its blanks.
         for (int x = 1; x <= 40; ++x) {
           if (x % 6 != 0) p.put(17 + x, 8 + r, p.at(17 + x, 8 + r)->ch, 0x34);
         }
       }
       prompt(p);
       check(p, "the calendar");
     });
}

}  // namespace panelite::testsupport::demo_walk
