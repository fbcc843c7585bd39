// The window's display connection as a descriptor, from SDL's window-manager information.
#include "desktop/display_fd.h"

#include <SDL2/SDL_syswm.h>

namespace panelite {

int desktop_display_fd(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  // ConnectionNumber is Xlib's accessor macro: it reads the descriptor from the Display
  // record, so nothing of libX11 is linked for it.
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

}  // namespace panelite
