// The greeter in a window of the desktop, with the desktop component (Panelite::desktop,
// pkg-config panelite-desktop). It runs under SDL's offscreen video driver, so it needs no
// display; the key comes through the keyboard BIOS's buffer, and the frames the window shows
// are checked through the frame hook. Exits 77 (skipped) where no PC console font is
// installed, since the window cannot draw without one.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <panelite/desktop/desktop.h>

#include "greeter.h"

using namespace panelite;

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  PixelFont font;
  if (!pixel_font_load(16, font, &error)) {
    std::printf("window_check: skipped: %s\n", error.c_str());
    return 77;
  }
  int frames = 0;
  std::string greeting;
  desktop_set_frame_hook([&](const PixelScreen& screen, const PixelOptions&) {
    ++frames;
    const DisplayPicture& pic = screen.picture;
    const std::uint16_t* cells = pic.view != nullptr ? pic.view : pic.cells.data();
    greeting.clear();
    for (int x = 23; x < 39 && x < pic.cols && pic.rows > 12; ++x) {
      greeting += static_cast<char>(cells[12 * pic.cols + x] & 0xFF);
    }
  });
  DesktopOptions options;
  options.scale = 1;
  if (!desktop_start_with(options, &error)) {
    std::fprintf(stderr, "window_check: the window does not open: %s\n", error.c_str());
    return 1;
  }
  video_init(80, 25);
  keyboard_push(key_word_for_char('y'));
  Window w;
  const int got = greet(w);
  // The window shows a frame at an idle point once one is due: wait for the one with the
  // greeting (at most about five seconds).
  for (int tick = 0; tick < 100 && greeting != "You pressed 'y'."; ++tick) delay_ticks(1);
  window_remove(w);
  desktop_set_frame_hook({});
  desktop_stop();

  int failures = 0;
  if (got != 'y') {
    std::fprintf(stderr, "window_check: greet() returned %d, not 'y'\n", got);
    ++failures;
  }
  if (frames == 0 || greeting != "You pressed 'y'.") {
    std::fprintf(stderr, "window_check: %d frames, the last showing \"%s\" on row 12\n", frames,
                 greeting.c_str());
    ++failures;
  }
  if (failures == 0) std::printf("window_check: ok\n");
  return failures == 0 ? 0 : 1;
}
