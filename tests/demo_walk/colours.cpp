// The demonstration walk: the colour demonstration and the eight windows raised in turn.
#include <string>

#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {

void Walk::colours() {
  // The feature list left main_window's attribute at 9Fh; the clearing takes it.
  at_caption(
      CAPTION_COLOURS, [](Picture& p) { main_blank(p, 0x9F); },
      [this] { expect_main_alone("before the colour demonstration"); });
  at_caption(
      CAPTION_RAISE,
      [](Picture& p) {
        main_blank(p, 0x9F);
        for (int i = 0; i < 8; ++i) {  // bottom to top: each covers the ones before it
          const std::uint8_t a = static_cast<std::uint8_t>(i * 16 + 15);
          const int x1 = 12 + 3 * i;
          const int y1 = 5 + i;
          p.fill(x1, y1, x1 + 31, y1 + 9, ' ', a);
          p.box(x1, y1, x1 + 31, y1 + 9, 1, a, "<< Window " + std::to_string(i) + " >>");
          for (int j = 0; j < 8; ++j) {
            p.text(x1 + 1, y1 + 1 + j,
                   "Window " + std::to_string(i) + ", Line " + std::to_string(j), a);
          }
        }
      },
      [] { EXPECT_EQ(window_count, 9); });
}

}  // namespace panelite::testsupport::demo_walk
