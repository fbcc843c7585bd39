// The tick clock (interrupt 1Ah function 00h): the backend's signed 32-bit tick count since
// start in CX:DX. Unlike the BIOS count it never wraps at midnight, so AL (the midnight flag)
// is always 0.
#include "platform/devices.h"

namespace panelite {

void bios_clock_service(Regs& r) {
  if (reg_hi(r.ax) != 0x00) return;
  pc_idle(IdleKind::CLOCK_READ);
  Backend* backend = pc_devices().backend;
  const std::uint32_t ticks = backend ? static_cast<std::uint32_t>(backend->ticks()) : 0;
  r.cx = static_cast<std::uint16_t>(ticks >> 16);
  r.dx = static_cast<std::uint16_t>(ticks & 0xFFFF);
  reg_set_lo(r.ax, 0);
}

std::int32_t clock_ticks() {
  Regs r = {};
  int86(0x1A, r, r);
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(r.cx) << 16) | r.dx);
}

}  // namespace panelite
