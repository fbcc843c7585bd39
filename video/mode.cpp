// Video mode, font and row count: what the video BIOS is asked at start and at the end.
#include "video/video.h"

namespace panelite {

namespace {

constexpr std::uint8_t VIDEO_BIOS = 0x10;
constexpr FarPtr EGA_INFO = {0x0087, 0x0040};  // EGA/VGA information byte and the byte after it
constexpr std::uint16_t CURSOR_EMULATION_OFF = 0x0001;

Regs video_call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                std::uint16_t dx = 0) {
  Regs r{};
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  int86(VIDEO_BIOS, r, r);
  return r;
}

void set_bios_mode(std::int16_t mode) {
  video_call(reg_make(0x00, static_cast<std::uint8_t>(mode)));
}

// Loads a ROM font into character block 0 with cursor emulation off for the length of the call,
// so that the BIOS leaves the cursor's scan lines alone.
void load_rom_font(std::uint8_t subfunction) {
  const std::uint16_t info = mem_read16(EGA_INFO);
  mem_write16(EGA_INFO, static_cast<std::uint16_t>(info | CURSOR_EMULATION_OFF));
  video_call(reg_make(0x11, subfunction), 0x0000);
  mem_write16(EGA_INFO, info);
}

// The screen address and the parked cursor that every initialisation ends with.
void finish_screen_setup() {
  video_locate_screen();
  screen_base = {screen_offset, screen_segment};
  cursor_hide();
}

}  // namespace

void video_query_mode() {
  const std::int16_t mode = reg_lo(video_call(0x0F00).ax);
  video_mode = (mode == 2 || mode == 7) ? mode : 3;
}

std::int16_t video_query_rows() {
  const Regs r = video_call(0x1130, 0x0000, 0, 0x0000);
  const int rows = reg_lo(r.dx) + 1;
  return static_cast<std::int16_t>(rows == 25 || rows == 43 || rows == 50 ? rows : 25);
}

void video_set_mode3() { set_bios_mode(3); }

void video_font_8x8() { load_rom_font(0x12); }

void video_font_8x16() { load_rom_font(0x14); }

void video_init(std::int16_t cols, std::int16_t rows) {
  video_query_mode();
  if (video_mode == 3) {
    if (rows > 25) {
      video_font_8x8();
    } else {
      video_set_mode3();
    }
  }
  screen_cols = static_cast<std::uint8_t>(cols);
  screen_rows = static_cast<std::uint8_t>(video_query_rows());
  finish_screen_setup();
}

void video_set_mode(std::int16_t mode, std::int16_t cols, std::int16_t rows) {
  video_query_mode();
  set_bios_mode(mode);
  screen_cols = static_cast<std::uint8_t>(cols);
  screen_rows = static_cast<std::uint8_t>(rows);
  finish_screen_setup();
}

void video_restore() { set_bios_mode(video_mode); }

}  // namespace panelite
