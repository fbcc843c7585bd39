// The one dispatch point of the interrupt services, and the call log kept there.
#include "platform/devices.h"

namespace panelite {

constinit PcDevices machine_detail::devices{};

[[gnu::hot]] void pc_idle(IdleKind kind) {
  if (Backend* backend = pc_devices().backend) backend->idle(kind);
}

namespace {

void run_service(std::uint8_t vector, Regs& r) {
  switch (vector) {
    case 0x10: bios_video_service(r); break;
    case 0x16: bios_keyboard_service(r); break;
    case 0x1A: bios_clock_service(r); break;
    case 0x21: dos_service(r); break;
    case 0x2F: multiplex_service(r); break;
    case 0x33: mouse_driver_service(r); break;
    default: break;  // no service: the registers come back as they went in
  }
}

}  // namespace

[[gnu::hot]] void int86(std::uint8_t vector, const Regs& in, Regs& out) {
  // `in` and `out` may be the same block: work on a copy and keep the original for the log.
  const Regs before = in;
  Regs r = in;
  run_service(vector, r);
  out = r;
  PcDevices& pc = pc_devices();
  if (pc.log_enabled) pc.log.push_back({vector, before, r});
  machine_detail::spend(SERVICE_CALL_OPERATIONS);
  if (pc.backend) pc.backend->after_service(vector);
}

void call_log_enable(bool on) { pc_devices().log_enabled = on; }

const std::vector<CallRecord>& call_log() { return pc_devices().log; }

void call_log_clear() { pc_devices().log.clear(); }

std::vector<CallRecord> call_log_of(std::uint8_t vector, int ah) {
  std::vector<CallRecord> found;
  for (const CallRecord& record : pc_devices().log) {
    if (record.vector != vector) continue;
    if (ah >= 0 && reg_hi(record.in.ax) != ah) continue;
    found.push_back(record);
  }
  return found;
}

}  // namespace panelite
