// The video BIOS (interrupt 10h) and the adapter behind it. Each adapter answers as its BIOS
// would: an MDA knows only mode 7, a CGA only modes 0-6 and no font functions; an EGA loads the
// 8x8 font for 43 rows, a VGA for 50 and the 8x16 font for 25. Requests an adapter does not
// support leave everything, registers included, as it was.
//
// The VGA is a super VGA as well: extended text modes (80 x 60, 132 x 25/43/50/60, and one of
// the terminal's size) set through function 00h by their BIOS numbers, or through the VESA
// functions 4F02h by their VESA numbers, with 4F00h and 4F01h telling which exist and what they
// are, and 4F03h which one is set. In an extended mode the font functions change the rows as
// the scan lines allow (400 lines: 25 rows of 16, 50 of 8), and 11h/30h reports them.
//
// Each mode set and font load also fills in the BIOS data area as a BIOS does: the mode at
// 0040h:0049h, the columns at 004Ah, the page size at 004Ch, and on an EGA or VGA the rows - 1
// at 0084h and the character height at 0085h.
#include <algorithm>

#include "platform/devices.h"

namespace panelite {

namespace {

constexpr std::uint16_t BLANK_CELL = 0x0720;  // a space in light grey on black
constexpr std::uint16_t COLOUR_CURSOR = 0x0607;
constexpr std::uint16_t MONO_CURSOR = 0x0B0C;

VideoDevice& video() { return pc_devices().video; }

constexpr std::uint16_t VESA_OK = 0x004F;      // AL 4Fh: function known; AH 00h: done
constexpr std::uint16_t VESA_FAILED = 0x014F;  // AH 01h: the call failed

// An extended text mode: its numbers, its size and font, and the scan lines the font divides.
struct ExtendedMode {
  std::uint8_t bios;
  std::uint16_t vesa;  // 0: none
  std::uint8_t cols, rows;
  std::uint8_t char_height;
  std::uint16_t scan_lines;
};

constexpr ExtendedMode EXTENDED_MODES[] = {
    {VIDEO_MODE_80X60, VESA_MODE_80X60, 80, 60, 8, 480},
    {VIDEO_MODE_132X25, VESA_MODE_132X25, 132, 25, 16, 400},
    {VIDEO_MODE_132X43, VESA_MODE_132X43, 132, 43, 8, 350},
    {VIDEO_MODE_132X50, VESA_MODE_132X50, 132, 50, 8, 400},
    {VIDEO_MODE_132X60, VESA_MODE_132X60, 132, 60, 8, 480},
    {VIDEO_MODE_TERMINAL, 0, 0, 0, 16, 0},  // its size is the terminal's when it is set
};

// The extended mode with BIOS number `mode`, or nullptr for a stock one.
const ExtendedMode* extended_mode(std::uint8_t mode) {
  for (const ExtendedMode& m : EXTENDED_MODES) {
    if (m.bios == mode) return &m;
  }
  return nullptr;
}

// The size a mode has when it is set.
void extended_size(const ExtendedMode& m, int* cols, int* rows) {
  if (m.bios == VIDEO_MODE_TERMINAL) {
    pc_terminal_size(cols, rows);
  } else {
    *cols = m.cols;
    *rows = m.rows;
  }
}

bool mode_supported(AdapterKind adapter, std::uint8_t mode) {
  switch (adapter) {
    case AdapterKind::MDA: return mode == 7;
    case AdapterKind::CGA: return mode <= 6;
    case AdapterKind::EGA: return mode <= 7;
    case AdapterKind::VGA: return mode <= 7 || extended_mode(mode) != nullptr;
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
  const std::uint32_t bytes =
      std::max<std::uint32_t>(SCREEN_CLEAR_BYTES, 2u * video().cols * video().rows);
  for (std::uint32_t i = 0; i < bytes; i += 2) {
    const std::uint32_t at = (start + i) % PC_MEMORY_BYTES;
    mem_write16({static_cast<std::uint16_t>(at & 0xF), static_cast<std::uint16_t>(at >> 4)},
                BLANK_CELL);
  }
}

// The BIOS data area's record of the mode, as a mode set or font load leaves it.
void write_data_area() {
  const VideoDevice& v = video();
  mem_write8({0x0049, 0x0040}, v.mode);
  mem_write16({0x004A, 0x0040}, v.cols);
  const std::uint32_t page = 2u * v.cols * v.rows;
  mem_write16({0x004C, 0x0040}, static_cast<std::uint16_t>(std::min<std::uint32_t>(page, 0xFFFF)));
  if (is_ega_class(v.adapter)) {
    mem_write8({0x0084, 0x0040}, static_cast<std::uint8_t>(v.rows - 1));
    mem_write16({0x0085, 0x0040}, v.char_height);
  }
}

// Mode set: the mode's columns and rows in its standard font (25 rows in the stock modes), the
// cursor home in the mode's default shape, and (unless asked not to) a blank screen. False when
// the adapter lacks the mode (nothing changes).
bool set_mode(std::uint8_t mode, bool clear) {
  VideoDevice& v = video();
  if (!mode_supported(v.adapter, mode)) return false;
  const bool extended_before = extended_mode(v.mode) != nullptr;
  v.mode = mode;
  v.bright_backgrounds = false;
  if (const ExtendedMode* m = extended_mode(mode)) {
    int cols = 80, rows = 25;
    extended_size(*m, &cols, &rows);
    v.cols = static_cast<std::uint8_t>(cols);
    v.rows = static_cast<std::uint8_t>(rows);
    v.char_height = m->char_height;
  } else {
    v.cols = mode <= 1 ? 40 : 80;
    v.rows = 25;
    v.char_height = standard_char_height(v.adapter);
  }
  v.cursor_x = 0;
  v.cursor_y = 0;
  v.cursor_shape = mode == 7 ? MONO_CURSOR : COLOUR_CURSOR;
  ++v.mode_sets;
  if (clear) clear_screen_memory();
  write_data_area();
  // The mouse driver takes the new screen's size when it changes to or from an extended mode;
  // between stock modes its ranges stay as the program set them.
  if (extended_before || extended_mode(mode) != nullptr) mouse_device_screen_changed();
  return true;
}

// A font load in an extended mode: as many rows as the mode's scan lines hold (the mode of the
// terminal's size keeps its rows).
void load_extended_font(const ExtendedMode& m, std::uint8_t height) {
  VideoDevice& v = video();
  if (m.scan_lines == 0) return;
  v.char_height = height;
  v.rows = static_cast<std::uint8_t>(m.scan_lines / height);
  write_data_area();
  mouse_device_screen_changed();
}

void load_font_8x8() {
  VideoDevice& v = video();
  if (!is_ega_class(v.adapter)) return;
  if (const ExtendedMode* m = extended_mode(v.mode)) return load_extended_font(*m, 8);
  v.char_height = 8;
  v.rows = v.adapter == AdapterKind::VGA ? 50 : 43;
  write_data_area();
}

void load_font_8x16() {
  VideoDevice& v = video();
  if (v.adapter != AdapterKind::VGA) return;
  if (const ExtendedMode* m = extended_mode(v.mode)) return load_extended_font(*m, 16);
  v.char_height = 16;
  v.rows = 25;
  write_data_area();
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

// ---- The VESA functions (VGA only) ----

// The mode that VESA number or BIOS number `number` names (bits 0-8; a number below 100h is a
// BIOS mode), or -1 when the adapter has no such mode.
int mode_of_vesa_number(std::uint16_t number) {
  number &= 0x1FF;
  if (number < 0x100) {
    const auto mode = static_cast<std::uint8_t>(number);
    return number < 0x80 && mode_supported(video().adapter, mode) ? mode : -1;
  }
  for (const ExtendedMode& m : EXTENDED_MODES) {
    if (m.vesa != 0 && m.vesa == number) return m.bios;
  }
  return -1;
}

void write_bytes(FarPtr at, std::uint16_t offset, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    mem_write8(far_add(at, static_cast<std::uint16_t>(offset + i)), p[i]);
  }
}

void clear_block(FarPtr at, std::uint16_t bytes) {
  for (std::uint16_t i = 0; i < bytes; ++i) mem_write8(far_add(at, i), 0);
}

// 4F00h: the controller information block (256 bytes at ES:DI). The mode list and the name
// lie in the block's own reserved part, so the pointers stay good as long as the block does.
void vesa_info(Regs& r) {
  const FarPtr block{r.di, r.es};
  constexpr std::uint16_t MODE_LIST = 34;
  constexpr std::uint16_t NAME = 64;
  static constexpr char NAME_TEXT[] = "Panelite emulated VGA";
  clear_block(block, 256);
  write_bytes(block, 0, "VESA", 4);
  mem_write16(far_add(block, 4), 0x0102);  // version 1.2
  mem_write16(far_add(block, 6), static_cast<std::uint16_t>(block.offset + NAME));
  mem_write16(far_add(block, 8), block.segment);
  mem_write16(far_add(block, 14), static_cast<std::uint16_t>(block.offset + MODE_LIST));
  mem_write16(far_add(block, 16), block.segment);
  mem_write16(far_add(block, 18), 4);  // 256 KiB of display memory, in 64 KiB blocks
  std::uint16_t at = MODE_LIST;
  for (const ExtendedMode& m : EXTENDED_MODES) {
    mem_write16(far_add(block, at), m.vesa != 0 ? m.vesa : m.bios);
    at = static_cast<std::uint16_t>(at + 2);
  }
  mem_write16(far_add(block, at), 0xFFFF);
  write_bytes(block, NAME, NAME_TEXT, sizeof NAME_TEXT);
  r.ax = VESA_OK;
}

// 4F01h: the mode information block (256 bytes at ES:DI) of mode CX, for the extended modes.
// Text modes give their resolution in characters.
void vesa_mode_info(Regs& r) {
  const int mode = mode_of_vesa_number(r.cx);
  const ExtendedMode* m = mode >= 0 ? extended_mode(static_cast<std::uint8_t>(mode)) : nullptr;
  if (m == nullptr) {
    r.ax = VESA_FAILED;
    return;
  }
  int cols = 80, rows = 25;
  extended_size(*m, &cols, &rows);
  const std::uint32_t bytes = 2u * static_cast<std::uint32_t>(cols * rows);
  const FarPtr block{r.di, r.es};
  clear_block(block, 256);
  mem_write16(far_add(block, 0),
              0x000F);                  // supported, extra information, BIOS output, colour, text
  mem_write8(far_add(block, 2), 0x07);  // window A: there, readable, writable
  const auto window_kib =
      static_cast<std::uint16_t>(std::max<std::uint32_t>(32, (bytes + 1023) / 1024));
  mem_write16(far_add(block, 4), window_kib);  // granularity
  mem_write16(far_add(block, 6), window_kib);  // size
  mem_write16(far_add(block, 8), COLOUR_SEGMENT);
  mem_write16(far_add(block, 16), static_cast<std::uint16_t>(cols * 2));  // bytes per row
  mem_write16(far_add(block, 18), static_cast<std::uint16_t>(cols));
  mem_write16(far_add(block, 20), static_cast<std::uint16_t>(rows));
  mem_write8(far_add(block, 22), 8);               // character cell width
  mem_write8(far_add(block, 23), m->char_height);  // and height
  mem_write8(far_add(block, 24), 4);               // planes
  mem_write8(far_add(block, 25), 4);               // bits per pixel
  mem_write8(far_add(block, 26), 1);               // banks
  mem_write8(far_add(block, 27), 0);               // memory model: text
  mem_write8(far_add(block, 30), 1);               // reserved, 1 by definition
  r.ax = VESA_OK;
}

// 4F02h: set mode BX (bit 15: keep the screen memory).
void vesa_set_mode(Regs& r) {
  const int mode = mode_of_vesa_number(r.bx);
  r.ax = mode >= 0 && set_mode(static_cast<std::uint8_t>(mode), (r.bx & 0x8000) == 0) ? VESA_OK
                                                                                      : VESA_FAILED;
}

// 4F03h: the mode in force, by its VESA number where it has one.
void vesa_current_mode(Regs& r) {
  const ExtendedMode* m = extended_mode(video().mode);
  r.bx = m != nullptr && m->vesa != 0 ? m->vesa : video().mode;
  r.ax = VESA_OK;
}

void vesa_service(Regs& r) {
  if (video().adapter != AdapterKind::VGA) return;
  switch (reg_lo(r.ax)) {
    case 0x00: vesa_info(r); break;
    case 0x01: vesa_mode_info(r); break;
    case 0x02: vesa_set_mode(r); break;
    case 0x03: vesa_current_mode(r); break;
    default: break;
  }
}

// 10h, the palette services: of them only 03h, what attribute bit 7 does, BL=01h blinking (as
// after a mode set), BL=00h a bright background. EGA and VGA only.
void palette_service(Regs& r) {
  if (!is_ega_class(video().adapter) || reg_lo(r.ax) != 0x03 || reg_lo(r.bx) > 1) return;
  video().bright_backgrounds = reg_lo(r.bx) == 0;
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
    case 0x10: palette_service(r); break;
    case 0x11: character_generator(r); break;
    case 0x4F: vesa_service(r); break;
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

[[gnu::hot]] VideoState video_state() {
  const VideoDevice& v = video();
  return {v.adapter,    v.mode,     v.cols,         v.rows,
          v.cursor_x,   v.cursor_y, v.cursor_shape, video_display_address(),
          v.char_height};
}

}  // namespace panelite
