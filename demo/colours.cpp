// Colour and stacking: eight overlapping managed windows are recoloured through the eight
// background colours, raised in a random order and removed.
#include <cstdio>
#include <new>

#include "demo/demo.h"
#include "demo/texts.h"

namespace panelite {

namespace {

constexpr int WINDOWS = 8;

std::int16_t colour_attr(int colour) { return static_cast<std::int16_t>((colour % 8) * 16 + 15); }

// Creates, shows and fills window i of the cascade. False when its buffers could not be had.
bool show_cascade_window(int i, Window& w) {
  const std::int16_t x1 = static_cast<std::int16_t>(12 + 3 * i);
  const std::int16_t y1 = static_cast<std::int16_t>(5 + i);
  if (window_create(x1, y1, static_cast<std::int16_t>(x1 + 31), static_cast<std::int16_t>(y1 + 9),
                    1, 0, w) != 0) {
    return false;
  }
  w.attr = w.border_attr = colour_attr(i);
  w.title = colour_window_titles[i];
  window_show(w);
  char line[32];
  for (int j = 0; j < 8; ++j) {
    std::snprintf(line, sizeof line, "Window %d, Line %d", i, j);
    window_put_string_at(0, static_cast<std::int16_t>(j), line, w);
  }
  return true;
}

// 32 passes, four full cycles: every window ends in its starting colour. Window k is always
// k colours ahead of window 0.
void cycle_colours(Window* w) {
  for (int d = 0; d < 32; ++d) {
    for (int k = 0; k < WINDOWS; ++k) {
      const std::int16_t old_attr = colour_attr(d + k);
      const std::int16_t new_attr = colour_attr(d + k + 1);
      w[k].border_attr = new_attr;
      window_recolor(new_attr, old_attr, w[k]);
    }
  }
}

// Eight random raises among w[0] to w[6], then w[7] down to w[0], so w[0] ends on top.
void shuffle(Window* w) {
  for (int n = 0; n < 8; ++n) window_raise(w[random_next() % 7]);
  for (int i = WINDOWS - 1; i >= 0; --i) window_raise(w[i]);
}

}  // namespace

void demo_colours() {
  window_clear(main_window);
  show_caption(caption_colours);
  // The records must outlive their time in the managed stack; they go with the demonstration.
  Window* w = new (std::nothrow) Window[WINDOWS]();
  if (w == nullptr) return;
  int shown = 0;
  while (shown < WINDOWS && show_cascade_window(shown, w[shown])) ++shown;
  if (shown == WINDOWS) {
    cycle_colours(w);
    show_caption(caption_raise);
    shuffle(w);
  }
  for (int i = 0; i < shown; ++i) window_remove(w[i]);
  delete[] w;
}

}  // namespace panelite
