// A picture of what the emulated display shows: the current mode's screen memory, the mouse
// pointer drawn over it the way the driver's text pointer is, and the hardware cursor.
#include <bit>
#include <cstring>

#include "platform/devices.h"
#include "platform/terminal_internal.h"

namespace panelite {

namespace {

// The driver's text pointer while its counter is 0: a software pointer (type 0) is the cell
// ANDed with the screen mask and XORed with the pointer mask, whose defaults (FFFFh, 7700h)
// invert the cell's colours; a hardware pointer shows as the same inversion.
std::uint16_t with_pointer(std::uint16_t cell, const MouseDevice& m) {
  if (m.text_cursor_type != 0) return cell ^ 0x7700;
  return static_cast<std::uint16_t>((cell & m.text_cursor_a) ^ m.text_cursor_b);
}

// Screen memory holds each cell as its character byte, then its attribute byte; on a
// little-endian host that is already the layout of a cell word.
void copy_cells(const std::uint8_t* from, std::uint16_t* to, std::size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    if (n > 0) std::memcpy(to, from, n * 2);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      to[i] = static_cast<std::uint16_t>(from[2 * i] | from[2 * i + 1] << 8);
    }
  }
}

// The picture; with `in_place`, its cells are the screen memory itself where they can be (the
// memory holds them as the picture does and no pointer is drawn over them).
[[gnu::hot]] void capture(DisplayPicture& pic, bool in_place) {
  const VideoState v = video_state();
  pic.cols = v.cols;
  pic.rows = v.rows;
  pic.mono = v.mode == 7 || v.mode == 2 || v.adapter == AdapterKind::MDA;
  pic.bright_backgrounds = !pic.mono && pc_devices().video.bright_backgrounds;
  pic.cursor_visible = v.cursor_x < v.cols && v.cursor_y < v.rows;
  pic.cursor_x = v.cursor_x;
  pic.cursor_y = v.cursor_y;
  pic.cursor_shape = v.cursor_shape;
  const std::size_t n = static_cast<std::size_t>(v.cols) * v.rows;
  const std::uint8_t* mem = pc_memory();
  const std::uint32_t base = far_linear(v.display);
  const MouseDevice& m = pc_devices().mouse;
  const bool pointer = m.installed && m.visibility == 0 && m.x >= 0 && m.y >= 0 &&
                       m.x / 8 < v.cols && m.y / 8 < v.rows;
  const bool contiguous = base + n * 2 <= PC_MEMORY_BYTES;  // always so for B800h and B000h
  pic.view = nullptr;
  if (in_place && !pointer && contiguous && base % 2 == 0 &&
      std::endian::native == std::endian::little) {
    pic.view = pc_memory_words() + base / 2;
    return;
  }
  pic.cells.resize(n);
  if (contiguous) {
    copy_cells(mem + base, pic.cells.data(), n);
  } else {
    // A buffer near the top of memory continues at address 0, as real-mode addresses wrap.
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t at = base + static_cast<std::uint32_t>(i * 2);
      pic.cells[i] = static_cast<std::uint16_t>(mem[at % PC_MEMORY_BYTES] |
                                                mem[(at + 1) % PC_MEMORY_BYTES] << 8);
    }
  }
  if (pointer) {
    std::uint16_t& cell = pic.cells[static_cast<std::size_t>((m.y / 8) * v.cols + m.x / 8)];
    cell = with_pointer(cell, m);
  }
}

}  // namespace

void display_capture(DisplayPicture& pic) { capture(pic, false); }

[[gnu::hot]] void terminal_capture_in_place(DisplayPicture& pic) { capture(pic, true); }

}  // namespace panelite
