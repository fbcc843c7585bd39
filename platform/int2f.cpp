// The multiplex interrupt (2Fh), of which this PC answers one call: AX = 1680h, the program
// gives up the rest of its time. A program calls it from a loop that waits only for a key or a
// mouse event, so the backend may sleep until input arrives; AL = 00h says the call is known.
// Everything else comes back as it went in, as on a PC where nothing has hooked the vector.
#include "platform/devices.h"

namespace panelite {

void multiplex_service(Regs& r) {
  if (r.ax != 0x1680) return;
  pc_idle(IdleKind::INPUT_WAIT);
  reg_set_lo(r.ax, 0x00);
}

}  // namespace panelite
