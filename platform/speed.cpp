// The machine's speed: how much emulated time the program's work takes.
//
// Work is counted in operations: a word of screen memory read or written is one, a service
// call through int86() SERVICE_CALL_OPERATIONS. At full speed (the power-on setting) the count
// only grows; with a speed set, every 1/PACE_DIVISOR of a tick's worth of operations is handed
// to the backend as emulated nanoseconds, which it turns into time: the headless backend moves
// its virtual clock, the terminal backend lets real time catch up.
//
// Invariant: the operations up to `told` have been handed on, all but a fraction of a
// nanosecond kept in ns_rest (in units of 1/per_tick ns), so that no time is lost or counted
// twice however the work is cut up.
#include <algorithm>
#include <limits>

#include "platform/devices.h"

namespace panelite {

namespace machine_detail {
std::uint64_t operations = 0;
std::uint64_t pace_at = std::numeric_limits<std::uint64_t>::max();
}  // namespace machine_detail

namespace {

// The backend hears of the work this many times a tick's worth (under a millisecond each), so
// it can show frames and keep time finer than a monitor refreshes.
constexpr std::uint32_t PACE_DIVISOR = 64;

struct Speed {
  std::uint32_t per_tick = 0;  // operations a tick; 0 at full speed
  std::uint64_t told = 0;      // operations already handed to the backend
  std::uint64_t ns_rest = 0;   // the remainder of the last conversion, in 1/per_tick ns
};

Speed& speed() {
  static Speed s;
  return s;
}

void schedule(Speed& s) {
  using machine_detail::operations;
  machine_detail::pace_at = s.per_tick == 0 ? std::numeric_limits<std::uint64_t>::max()
                                            : operations + std::max(1u, s.per_tick / PACE_DIVISOR);
}

}  // namespace

void machine_detail::pace() {
  Speed& s = speed();
  const std::uint64_t spent = operations - s.told;
  s.told = operations;
  schedule(s);  // before the backend runs: work it causes itself is counted for the next time
  if (s.per_tick == 0) return;
  const std::uint64_t scaled = spent * static_cast<std::uint64_t>(TICK_NS) + s.ns_rest;
  s.ns_rest = scaled % s.per_tick;
  const auto ns = static_cast<std::int64_t>(scaled / s.per_tick);
  if (Backend* backend = pc_devices().backend; backend != nullptr && ns > 0) backend->work(ns);
}

void machine_set_speed(std::uint32_t operations_per_tick) {
  Speed& s = speed();
  s.per_tick = operations_per_tick;
  s.told = machine_detail::operations;
  s.ns_rest = 0;
  schedule(s);
}

std::uint32_t machine_speed() { return speed().per_tick; }

std::uint64_t machine_operations() { return machine_detail::operations; }

void machine_power_on() {
  machine_detail::operations = 0;
  machine_set_speed(0);
}

}  // namespace panelite
