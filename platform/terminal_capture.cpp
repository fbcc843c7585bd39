// A picture of what the emulated display shows: the current mode's screen memory, the mouse
// pointer drawn over it the way the driver's text pointer is, and the hardware cursor.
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

}  // namespace

void terminal_capture(TerminalPicture& pic) {
  const VideoState v = video_state();
  pic.cols = v.cols;
  pic.rows = v.rows;
  pic.mono = v.mode == 7 || v.mode == 2 || v.adapter == AdapterKind::MDA;
  const std::size_t n = static_cast<std::size_t>(v.cols) * v.rows;
  pic.cells.resize(n);
  const std::uint8_t* mem = pc_memory();
  const std::uint32_t base = far_linear(v.display);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t at = base + static_cast<std::uint32_t>(i * 2);
    pic.cells[i] = static_cast<std::uint16_t>(mem[at % PC_MEMORY_BYTES] |
                                              mem[(at + 1) % PC_MEMORY_BYTES] << 8);
  }
  const MouseDevice& m = pc_devices().mouse;
  if (m.installed && m.visibility == 0 && m.x >= 0 && m.y >= 0) {
    const int col = m.x / 8;
    const int row = m.y / 8;
    if (col < v.cols && row < v.rows) {
      std::uint16_t& cell = pic.cells[static_cast<std::size_t>(row * v.cols + col)];
      cell = with_pointer(cell, m);
    }
  }
  pic.cursor_visible = v.cursor_x < v.cols && v.cursor_y < v.rows;
  pic.cursor_x = v.cursor_x;
  pic.cursor_y = v.cursor_y;
  pic.cursor_shape = v.cursor_shape;
}

}  // namespace panelite
