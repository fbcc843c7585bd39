// The views' shared pieces: cells written on a window's border, the colour choice, the modal
// loops' wait for a key and the mouse followed while held.
#include <algorithm>

#include "controls/views_internal.h"
#include "input/input.h"
#include "video/video.h"

namespace panelite {

void frame_put(Window& w, int i, int j, const std::string& cells, std::uint8_t attr) {
  if (w.text_buf == nullptr || cells.empty() || j < 0 || j >= w.height || i >= w.width) return;
  std::string s = cells;
  if (i < 0) {
    if (static_cast<int>(s.size()) <= -i) return;
    s.erase(0, static_cast<std::size_t>(-i));
    i = 0;
  }
  s.resize(std::min<std::size_t>(s.size(), static_cast<std::size_t>(w.width - i)));
  std::replace(s.begin(), s.end(), '\0', ' ');
  mouse_hide();
  state_push(w.attr);
  state_push_flag(w, WF_BORDER);
  w.flags &= static_cast<std::uint16_t>(~WF_BORDER);
  w.attr = attr;
  window_put_string_clipped(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j), s.c_str(),
                            w);
  state_pop_flag(w, WF_BORDER);
  w.attr = state_pop();
  mouse_show();
}

bool views_in_colour() { return video_mode == 3; }

std::int16_t views_wait_key() {
  for (;;) {
    if (idle_hook != nullptr) idle_hook();
    if (key_waiting() != 0) {
      if (key_poll() == KEY_RESIZE) return KEY_RESIZE;
      return key_read();
    }
    if (idle_hook == nullptr) {
      Regs r = {};
      r.ax = 0x1680;  // give up the time until input arrives, as event_wait() does
      int86(0x2F, r, r);
    }
  }
}

bool views_mouse_held(int* x, int* y) {
  if (mouse_present == 0) return false;
  MouseState m = {};
  mouse_get_status(m);
  *x = m.x;
  *y = m.y;
  return (m.buttons & 1) != 0;
}

void views_mouse_released(int* x, int* y) {
  if (mouse_present == 0) {
    *x = event_mouse_x;
    *y = event_mouse_y;
    return;
  }
  MouseState r = {};
  mouse_get_release(0, r);
  if (r.count != 0) {
    *x = r.x;
    *y = r.y;
  }
}

}  // namespace panelite
