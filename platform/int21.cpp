// DOS (interrupt 21h): the console input status, and the date call through which a
// multitasker announces itself. Every other DOS function is outside this machine.
#include "platform/devices.h"

namespace panelite {

namespace {

constexpr std::uint16_t CHECK_CX = 0x4445;             // "DE"
constexpr std::uint16_t CHECK_DX = 0x5351;             // "SQ"
constexpr std::uint16_t MULTITASKER_VERSION = 0x0002;  // major 0, minor 2: the 2.00 answer

// Function 0Bh: AL = FFh when a key waits, 00h otherwise.
void console_status(Regs& r) {
  pc_idle(IdleKind::KEY_STATUS);
  reg_set_lo(r.ax, keyboard_pending() > 0 ? 0xFF : 0x00);
}

// Function 2Bh (set date). With CX:DX spelling the multitasker's signature a running one
// answers with its version (AL is then not FFh); otherwise DOS rejects the date, AL = FFh.
void set_date(Regs& r) {
  const bool check = r.cx == CHECK_CX && r.dx == CHECK_DX;
  if (check && pc_devices().multitasker.present) {
    r.ax = MULTITASKER_VERSION;
    r.bx = MULTITASKER_VERSION;
    return;
  }
  reg_set_lo(r.ax, 0xFF);
}

}  // namespace

void dos_service(Regs& r) {
  switch (reg_hi(r.ax)) {
    case 0x0B: console_status(r); break;
    case 0x2B: set_date(r); break;
    default: break;
  }
}

}  // namespace panelite
