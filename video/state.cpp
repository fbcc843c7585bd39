// The screen globals and their power-on values.
#include "video/video.h"

namespace panelite {

std::int16_t video_mode = 0;
std::uint8_t screen_cols = 0;
std::uint8_t screen_rows = 0;
std::uint16_t screen_segment = 0;
std::uint16_t screen_offset = 0;
FarPtr screen_base = {0, 0};
std::int16_t desqview_present = 0;
std::int16_t saved_cursor_x = 0;
std::int16_t saved_cursor_y = 0;

const std::uint16_t cursor_shapes[6] = {
    0x0607, 0x0407, 0x0107,  // colour: normal, insert, block
    0x090A, 0x060A, 0x010A,  // monochrome
};

void video_reset_state() {
  video_mode = 0;
  screen_cols = 0;
  screen_rows = 0;
  screen_segment = 0;
  screen_offset = 0;
  screen_base = {0, 0};
  desqview_present = 0;
  saved_cursor_x = 0;
  saved_cursor_y = 0;
}

}  // namespace panelite
