// What the probes tell of the window: after every frame the window shows, the screen drawn and
// its blink phases are written to a file (through a temporary file and a rename, so a reader
// never sees half a frame). The walks under a virtual X server compare the window's pixels
// with the renderer's picture of that screen.
//
// Frame file (native byte order): int32 cols, rows, cell width, cell height, mono, cursor
// visible, cursor x, cursor y, cursor shape, blink shown, cursor shown, frame number; then
// cols x rows uint16 cells (character | attribute << 8).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "desktop/desktop.h"

namespace panelite {

// Installs the frame hook that writes each frame shown to the file at `path`.
inline void probe_write_frames(const std::string& path) {
  desktop_set_frame_hook([path, number = std::int32_t{0}](const PixelScreen& s,
                                                          const PixelOptions& o) mutable {
    const std::string temporary = path + ".new";
    const DisplayPicture& p = s.picture;
    const std::int32_t head[12] = {p.cols,         p.rows,           s.cell_width,   s.cell_height,
                                   p.mono,         p.cursor_visible, p.cursor_x,     p.cursor_y,
                                   p.cursor_shape, o.blink_shown,    o.cursor_shown, ++number};
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(head, sizeof head, 1, out);
    std::fwrite(p.cells.data(), sizeof(std::uint16_t), p.cells.size(), out);
    if (std::fclose(out) == 0) std::rename(temporary.c_str(), path.c_str());
  });
}

}  // namespace panelite
