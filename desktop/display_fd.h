// The descriptor of the window's connection to the display server (desktop.cpp's wait polls
// it). Apart because the header that tells it (SDL_syswm.h) brings in Xlib and its macros.
#pragma once

#include <SDL2/SDL.h>

namespace panelite {

// The display connection's descriptor for `window`: the X server's socket under SDL's X11
// driver; -1 under a driver that has none to offer (Wayland, offscreen, dummy).
int desktop_display_fd(SDL_Window* window);

}  // namespace panelite
