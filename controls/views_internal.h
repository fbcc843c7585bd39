// What the views (text viewer, window chrome, status line) share: writing cells on a window's
// border, the colour choice, the wait for a key of their modal loops, and following the mouse
// while its left button is held. Not installed.
#pragma once

#include <cstdint>
#include <string>

#include "controls/views.h"
#include "input/input.h"

namespace panelite {

// Writes `cells` (no NUL inside) at outer cell (i, j) of the window, border included, in
// `attr`, through window output: the buffer, and the screen where no window above covers the
// cell; nothing goes past the window's edges, the cursor and the flags stay, and the mouse
// pointer is hidden meanwhile.
void frame_put(Window& w, int i, int j, const std::string& cells, std::uint8_t attr);
// Whether the screen shows colours (mode 3) rather than monochrome looks.
bool views_in_colour();
// Waits for a key as the library's loops wait (the idle hook before each check, the time given
// up when there is none) and reads it. A waiting KEY_RESIZE is not read: it is returned and
// left in the buffer for the program.
std::int16_t views_wait_key();
// Follows the left button from a press until it is released: `track` gets the pointer's
// screen cell on each poll while it is held (the idle hook runs between polls) and last the
// cell where it was let go, with `released` true. Without a mouse driver, one call, released.
template <class Track>
void views_follow_mouse(Track&& track);
// Reads the driver once: whether the left button is down and where the pointer is.
bool views_mouse_held(int* x, int* y);
// Where the left button was let go (the driver's release record), or the pointer's cell.
void views_mouse_released(int* x, int* y);

template <class Track>
void views_follow_mouse(Track&& track) {
  int x = 0, y = 0;
  while (views_mouse_held(&x, &y)) {
    track(x, y, false);
    if (idle_hook != nullptr) idle_hook();
  }
  views_mouse_released(&x, &y);
  track(x, y, true);
}

}  // namespace panelite
