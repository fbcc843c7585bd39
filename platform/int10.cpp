// The video BIOS (interrupt 10h) and the adapter behind it. Each adapter answers as its BIOS
// would: an MDA knows only mode 7, a CGA only modes 0-6 and no font functions; an EGA loads the
// 8x8 font for 43 rows, a VGA for 50 and the 8x16 font for 25. Requests an adapter does not
// support leave everything, registers included, as it was.
#include "platform/devices.h"

namespace panelite {

namespace {

constexpr std::uint16_t BLANK_CELL = 0x0720;  // a space in light grey on black
constexpr std::uint16_t COLOUR_CURSOR = 0x0607;
constexpr std::uint16_t MONO_CURSOR = 0x0B0C;

VideoDevice& video() { return pc_devices().video; }

bool mode_supported(AdapterKind adapter, std::uint8_t mode) {
  switch (adapter) {
    case AdapterKind::MDA: return mode == 7;
    case AdapterKind::CGA: return mode <= 6;
    case AdapterKind::EGA:
    case AdapterKind::VGA: return mode <= 7;
  }
  return false;
}

bool is_ega_class(AdapterKind adapter) {
  return adapter == AdapterKind::EGA || adapter == AdapterKind::VGA;
}

std::uint8_t standard_char_height(AdapterKind adapter) {
  switch (adapter) {
    case AdapterKind::VGA: return 16;
    case AdapterKind::CGA: return 8;
    case AdapterKind::EGA:
    case AdapterKind::MDA: return 14;
  }
  return 16;
}

void clear_screen_memory() {
  const FarPtr base = video_display_address();
  const std::uint32_t start = far_linear(base);
  for (std::uint32_t i = 0; i < SCREEN_CLEAR_BYTES; i += 2) {
    const std::uint32_t at = (start + i) % PC_MEMORY_BYTES;
    mem_write16({static_cast<std::uint16_t>(at & 0xF), static_cast<std::uint16_t>(at >> 4)},
                BLANK_CELL);
  }
}

// Mode set: the standard font again (25 rows), the mode's columns, the cursor home in the
// mode's default shape, and (unless asked not to) a blank screen.
void set_mode(std::uint8_t mode, bool clear) {
  VideoDevice& v = video();
  if (!mode_supported(v.adapter, mode)) return;
  v.mode = mode;
  v.cols = mode <= 1 ? 40 : 80;
  v.rows = 25;
  v.char_height = standard_char_height(v.adapter);
  v.cursor_x = 0;
  v.cursor_y = 0;
  v.cursor_shape = mode == 7 ? MONO_CURSOR : COLOUR_CURSOR;
  if (clear) clear_screen_memory();
}

void load_font_8x8() {
  VideoDevice& v = video();
  if (!is_ega_class(v.adapter)) return;
  v.char_height = 8;
  v.rows = v.adapter == AdapterKind::VGA ? 50 : 43;
}

void load_font_8x16() {
  VideoDevice& v = video();
  if (v.adapter != AdapterKind::VGA) return;
  v.char_height = 16;
  v.rows = 25;
}

void character_generator(Regs& r) {
  switch (reg_lo(r.ax)) {
    case 0x12: load_font_8x8(); break;
    case 0x14: load_font_8x16(); break;
    case 0x30:  // font information: rows - 1 in DL, character height in CX
      if (is_ega_class(video().adapter)) {
        reg_set_lo(r.dx, static_cast<std::uint8_t>(video().rows - 1));
        r.cx = video().char_height;
      }
      break;
    default: break;
  }
}

// Only display page 0 is kept; requests for other pages are ignored (position reads answer 0).
void set_cursor_position(const Regs& r) {
  if (reg_hi(r.bx) != 0) return;
  video().cursor_x = reg_lo(r.dx);
  video().cursor_y = reg_hi(r.dx);
}

void read_cursor_position(Regs& r) {
  const bool page0 = reg_hi(r.bx) == 0;
  r.dx = page0 ? reg_make(video().cursor_y, video().cursor_x) : 0;
  r.cx = video().cursor_shape;
}

void read_mode(Regs& r) {
  r.ax = reg_make(video().cols, video().mode);
  reg_set_hi(r.bx, 0);
}

// The multitasker's video-buffer query: ES:DI becomes the program's own buffer.
void multitasker_buffer(Regs& r) {
  const MultitaskerDevice& mt = pc_devices().multitasker;
  if (!mt.present) return;
  r.es = mt.buffer.segment;
  r.di = mt.buffer.offset;
}

}  // namespace

FarPtr video_display_address() {
  const MultitaskerDevice& mt = pc_devices().multitasker;
  if (mt.present) return mt.buffer;
  return {0, video().mode == 7 ? MONO_SEGMENT : COLOUR_SEGMENT};
}

void bios_video_service(Regs& r) {
  switch (reg_hi(r.ax)) {
    case 0x00: set_mode(reg_lo(r.ax) & 0x7F, (reg_lo(r.ax) & 0x80) == 0); break;
    case 0x01: video().cursor_shape = r.cx; break;
    case 0x02: set_cursor_position(r); break;
    case 0x03: read_cursor_position(r); break;
    case 0x0F: read_mode(r); break;
    case 0x11: character_generator(r); break;
    case 0xFE: multitasker_buffer(r); break;
    default: break;
  }
}

void video_device_power_on(const PcConfig& config) {
  VideoDevice& v = video();
  v = {};
  v.adapter = config.adapter;
  std::uint8_t mode = config.start_mode;
  if (!mode_supported(v.adapter, mode)) mode = v.adapter == AdapterKind::MDA ? 7 : 3;
  set_mode(mode, true);
  if (v.adapter == AdapterKind::VGA && config.start_rows == 50) load_font_8x8();
  if (v.adapter == AdapterKind::EGA && config.start_rows == 43) load_font_8x8();
  // The EGA/VGA information byte at 0040h:0087h and the switch byte after it; zero on adapters
  // without an EGA BIOS.
  const std::uint16_t info = is_ega_class(v.adapter) ? 0x0960 : 0x0000;
  mem_write16({0x0087, 0x0040}, info);
}

VideoState video_state() {
  const VideoDevice& v = video();
  return {v.adapter,  v.mode,     v.cols,         v.rows,
          v.cursor_x, v.cursor_y, v.cursor_shape, video_display_address()};
}

}  // namespace panelite
