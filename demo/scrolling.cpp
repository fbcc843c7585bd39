// Scrolling: text flowing into a window slowly and at full speed, line-by-line scrolling down
// and up, a scroll region inside the window, three managed windows scrolling at once, and the
// same three scrolling while two of them wander across the screen.
//
// The first window's scroll region, attribute and cursor carry over from stage to stage unless
// a stage resets them.
#include "demo/demo.h"
#include "demo/texts.h"

namespace panelite {

namespace {

struct ScrollWindows {
  Window first;
  Window second;
  Window third;
};

bool show_scroll_window(int index, Window& w) {
  struct Place {
    std::int16_t x1, y1, x2, y2, attr;
  };
  static constexpr Place places[3] = {
      {15, 9, 59, 17, 0x4E},
      {12, 12, 49, 18, 0x2F},
      {18, 4, 69, 14, 0x04},
  };
  const Place& p = places[index];
  if (window_create(p.x1, p.y1, p.x2, p.y2, 1, 0, w) != 0) return false;
  w.attr = w.border_attr = p.attr;
  w.title = scrolling_titles[index];
  window_show(w);
  return true;
}

// Two passes of 100 writes, each in a random foreground on the red background; the first pass
// waits a tick after each write, the second runs at full speed.
void random_colours(Window& w) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < 100; ++n) {
      w.attr = static_cast<std::int16_t>((w.attr & 0xF0) | (random_next() % 16));
      window_put_string(scrolling_library_text, w);
      if (pass == 0) delay_ticks(1);
    }
    if (pass == 0) show_caption(caption_full_speed);
  }
}

// "Line 1....." to "Line 7....." on the seven interior rows; the cursor ends after line 7.
void print_seven_lines(Window& w) {
  for (int i = 0; i < 7; ++i) {
    w.cur_x = 0;
    w.cur_y = static_cast<std::int16_t>(i);
    window_printf(w, "Line %d.....", i + 1);
  }
}

void scroll_down(Window& w) {
  show_caption(caption_scroll_down);
  w.attr = 0x4E;
  window_clear(w);
  print_seven_lines(w);
  w.cur_x = 0;
  w.cur_y = 0;
  for (int n = 0; n < 7; ++n) {
    window_line_up(1, w);  // on the region's first row: the region scrolls down
    delay_ticks(2);
  }
}

void scroll_up(Window& w) {
  show_caption(caption_scroll_up);
  window_clear(w);
  print_seven_lines(w);
  for (int n = 0; n < 7; ++n) {
    window_line_down(1, w);  // on the region's last row: the region scrolls up
    delay_ticks(2);
  }
}

// Rows 0, 1 and 6 keep lines 1, 2 and 7; only rows 2 to 5 scroll.
void scroll_region(Window& w) {
  show_caption(caption_scroll_region);
  w.attr = 0x4E;
  window_clear(w);
  print_seven_lines(w);
  window_set_scroll_region(3, 6, w);
  w.attr = 0x4F;
  w.cur_x = 0;
  w.cur_y = 3;
  for (int n = 0; n < 100; ++n) {
    window_put_string(scrolling_region_text, w);
    delay_ticks(2);
  }
}

void write_three(ScrollWindows& s) {
  window_put_string(scrolling_window_texts[0], s.first);
  window_put_string(scrolling_window_texts[1], s.second);
  window_put_string(scrolling_window_texts[2], s.third);
}

void scroll_concurrently(ScrollWindows& s) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < 100; ++n) {
      write_three(s);
      if (pass == 0) delay_ticks(1);
    }
    if (pass == 0) show_caption(caption_full_speed);
  }
}

// Moves by changing the rectangles directly (the size stays, the buffers are not touched);
// the maps are rebuilt and everything repainted only in passes in which a window moved.
bool wander(ScrollWindows& s) {
  bool moved = false;
  auto shift = [&moved](Window& w, std::int16_t dx, std::int16_t dy) {
    rect_offset(w.rect, dx, dy);
    moved = true;
  };
  const int last_col = screen_cols - 1;
  const int last_row = screen_rows - 1;
  switch (random_next() % 10) {
    case 1:
      if (s.first.rect.x1 > 0) shift(s.first, -1, 0);
      break;
    case 2:
      if (s.second.rect.y1 > 4) shift(s.second, 0, -1);
      if (s.second.rect.x2 < last_col) shift(s.second, 1, 0);
      break;
    case 3:
      if (s.third.rect.y2 < last_row) shift(s.third, 0, 1);
      if (s.third.rect.x2 < last_col) shift(s.third, 1, 0);
      break;
    default: break;
  }
  return moved;
}

void scroll_while_moving(ScrollWindows& s) {
  show_caption(caption_moving);
  for (int n = 0; n < 50; ++n) {
    write_three(s);
    if (wander(s)) {
      manager_rebuild_maps();
      manager_refresh_all();
    }
  }
}

}  // namespace

void demo_scrolling() {
  window_clear(main_window);
  show_caption(caption_scrolling);
  ScrollWindows s;
  if (!show_scroll_window(0, s.first)) return;
  random_colours(s.first);
  scroll_down(s.first);
  scroll_up(s.first);
  scroll_region(s.first);
  show_caption(caption_concurrent);
  const bool second = show_scroll_window(1, s.second);
  const bool third = second && show_scroll_window(2, s.third);
  if (third) {
    scroll_concurrently(s);
    scroll_while_moving(s);
  }
  window_remove(s.first);  // not on top: raised and drawn whole before it goes
  if (second) window_remove(s.second);
  if (third) window_remove(s.third);
}

}  // namespace panelite
