// The opening banner: the art over a rotating collage, in colours that change every rotation.
//
// Two unmanaged windows lie over the same 78 by 14 rectangle: the frame (a pop-up with a double
// border) and the logo (no border) painted over it. The frame's cover map is marked wherever
// the logo holds a visible character, so the collage written into the frame reaches the screen
// only in the gaps of the art.
#include <algorithm>
#include <cstring>

#include "demo/demo.h"
#include "demo/texts.h"

namespace panelite {

namespace {

struct Banner {
  Window frame;
  Window logo;
  int colour = 7;         // background colour index c, 0 to 7
  std::uint8_t step = 0;  // rotation step j, 0 to len - 1
  std::int16_t band = 0;  // interior row b of the frame where the collage begins, 0 to 5
  std::int16_t len = 0;   // length of a collage line, used for every line and blank row
};

std::int16_t frame_attr(int c) { return static_cast<std::int16_t>(c * 16 + 15); }
std::int16_t logo_attr(int c) { return static_cast<std::int16_t>(c * 16 + (c + 9) % 16); }

// Rows 1 to 12, columns 1 to 76 of the logo window: the frame's interior.
void paint_logo(Banner& banner) {
  Window& logo = banner.logo;
  logo.cur_x = 1;
  logo.cur_y = 1;
  window_repeat_char(banner.len, ' ', logo);
  for (int i = 0; i < LOGO_LINE_COUNT; ++i) {
    window_put_string_at(1, static_cast<std::int16_t>(i + 2), logo_lines[i], logo);
  }
  logo.cur_x = 1;
  logo.cur_y = 12;
  window_repeat_char(banner.len, ' ', logo);
}

// Counts every visible character of the logo into the frame's cover map, cell by cell in the
// same order (text_buf two bytes a cell, cover_map one byte).
void mark_art(Banner& banner) {
  const Window& logo = banner.logo;
  Window& frame = banner.frame;
  const int cells = std::min(logo.width * logo.height, frame.width * frame.height);
  for (int i = 0; i < cells; ++i) {
    const std::uint8_t c = logo.text_buf[i * 2];
    if (c != ' ' && c != 0) frame.cover_map[i] = static_cast<std::uint8_t>(frame.cover_map[i] + 1);
  }
  frame.flags |= WF_COVERED;
}

void set_up(Banner& banner) {
  Window& frame = banner.frame;
  Window& logo = banner.logo;
  frame.attr = frame.border_attr = frame_attr(banner.colour);
  window_open(frame);
  logo.attr = logo.border_attr = logo_attr(banner.colour);
  window_open(logo);
  window_draw_border(frame);
  // A write that ends in the last cell of the last row must leave the contents where they are.
  frame.flags &= static_cast<std::uint16_t>(~WF_SCROLL);
  logo.flags &= static_cast<std::uint16_t>(~WF_SCROLL);
  paint_logo(banner);
  mark_art(banner);
  for (int i = 0; i < CLOSING_LINE_COUNT; ++i) {
    window_put_string_at(JUSTIFY_CENTER, static_cast<std::int16_t>(16 + i), closing_lines[i],
                         main_window);
  }
}

void next_colours(Banner& banner) {
  banner.colour = (banner.colour + 1) % 8;
  banner.frame.attr = banner.frame.border_attr = frame_attr(banner.colour);
  window_draw_border(banner.frame);
  banner.logo.attr = logo_attr(banner.colour);
  paint_logo(banner);  // the art and a blank background: earlier collage text goes
  if (++banner.band == 6) banner.band = 0;
}

// Each collage line rotated left by `step`, filling the frame's 76 interior columns.
void draw_collage(Banner& banner) {
  Window& frame = banner.frame;
  const std::int16_t j = banner.step;
  for (int i = 0; i < COLLAGE_LINE_COUNT; ++i) {
    frame.cur_x = 0;
    frame.cur_y = static_cast<std::int16_t>(banner.band + i);
    window_put_chars(collage_lines[i] + j, static_cast<std::int16_t>(banner.len - j), frame);
    if (j != 0) window_put_chars(collage_lines[i], j, frame);
  }
}

// One step per clock tick until a key is waiting; the key stays in the keyboard buffer.
void animate(Banner& banner) {
  std::int32_t last_tick = 0;
  while (key_poll() == 0) {
    if (clock_ticks() == last_tick) continue;
    last_tick = clock_ticks();
    ++banner.step;
    if (banner.step == banner.len) {
      banner.step = 0;
      next_colours(banner);
    }
    draw_collage(banner);
  }
}

void show_still_collage(Banner& banner) {
  window_clear(banner.logo);
  window_draw_border(banner.frame);
  for (int i = 0; i < COLLAGE_LINE_COUNT; ++i) {
    window_put_string_at(1, static_cast<std::int16_t>(i + 3), collage_lines[i], banner.logo);
  }
}

}  // namespace

void demo_banner() {
  Banner banner;
  banner.len = static_cast<std::int16_t>(std::strlen(collage_lines[0]));
  const std::int16_t x1 = static_cast<std::int16_t>(screen_cols / 2 - 39);
  const std::int16_t y1 = static_cast<std::int16_t>(screen_rows / 2 - 8);
  const std::int16_t x2 = static_cast<std::int16_t>(x1 + 77);
  const std::int16_t y2 = static_cast<std::int16_t>(y1 + 13);
  if (window_create(x1, y1, x2, y2, 2, 1, banner.frame) != 0) return;
  if (window_create(x1, y1, x2, y2, 0, 0, banner.logo) != 0) {
    // Never opened, so its save buffer holds nothing to give back: free it as a plain window.
    banner.frame.flags &= static_cast<std::uint16_t>(~WF_POPUP);
    window_destroy(banner.frame);
    return;
  }
  set_up(banner);
  animate(banner);
  event_wait();  // takes the key that ended the animation
  show_still_collage(banner);
  wait_any_key();
  // main_window is cleared first, so the frame's saved screen (the same blank cells) goes back
  // over an identical picture, also where its cover map makes it skip cells.
  window_clear(main_window);
  window_destroy(banner.logo);
  window_destroy(banner.frame);
}

}  // namespace panelite
