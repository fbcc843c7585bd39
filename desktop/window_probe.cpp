// The demonstration in a window, telling what it shows: after every frame the window shows,
// the screen drawn and its blink phases are written to the file named by the argument (through
// a temporary file and a rename, so a reader never sees half a frame). The walk under a
// virtual X server compares the window's pixels with the renderer's picture of that screen.
//
// Frame file (native byte order): int32 cols, rows, cell width, cell height, mono, cursor
// visible, cursor x, cursor y, cursor shape, blink shown, cursor shown, frame number; then
// cols x rows uint16 cells (character | attribute << 8).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "desktop/desktop.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_probe FRAME-FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::string temporary = path + ".new";
  std::int32_t frame_number = 0;
  panelite::desktop_set_frame_hook([&](const panelite::PixelScreen& s, const panelite::PixelOptions& o) {
    const panelite::DisplayPicture& p = s.picture;
    const std::int32_t head[12] = {p.cols, p.rows, s.cell_width, s.cell_height, p.mono,
                                   p.cursor_visible, p.cursor_x, p.cursor_y, p.cursor_shape,
                                   o.blink_shown, o.cursor_shown, ++frame_number};
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(head, sizeof head, 1, out);
    std::fwrite(p.cells.data(), sizeof(std::uint16_t), p.cells.size(), out);
    if (std::fclose(out) == 0) std::rename(temporary.c_str(), path.c_str());
  });
  return panelite::desktop_run([] {
    panelite::machine_set_speed(panelite::DEMO_MACHINE_SPEED);  // as panelite-demo-window
    return panelite::demo_main();
  });
}
