// Where the text screen buffer lies: the adapter's own, or the one a running multitasker gives
// the program.
#include "video/video.h"

namespace panelite {

namespace {

constexpr std::uint16_t MONO_SEGMENT = 0xB000;
constexpr std::uint16_t COLOUR_SEGMENT = 0xB800;

// The multitasker's installation check rides on the DOS set-date call with its signature in
// CX:DX; DOS itself rejects that date with AL = FFh.
bool multitasker_answers() {
  Regs r{};
  r.ax = 0x2B01;
  r.cx = 0x4445;
  r.dx = 0x5351;
  int86(0x21, r, r);
  return reg_lo(r.ax) != 0xFF;
}

// The multitasker's video-buffer query: ES:DI in, the program's own buffer out.
FarPtr multitasker_buffer(FarPtr assumed) {
  Regs r{};
  r.ax = 0xFE00;
  r.es = assumed.segment;
  r.di = assumed.offset;
  int86(0x10, r, r);
  return {r.di, r.es};
}

}  // namespace

void video_locate_screen() {
  desqview_present = 0;
  FarPtr buffer = {0x0000, video_mode == 7 ? MONO_SEGMENT : COLOUR_SEGMENT};
  if (multitasker_answers()) {
    desqview_present = 1;
    buffer = multitasker_buffer(buffer);
  }
  screen_segment = buffer.segment;
  screen_offset = buffer.offset;
}

void video_set_screen_address(std::uint16_t segment, std::uint16_t offset) {
  screen_base = {offset, segment};
}

}  // namespace panelite
