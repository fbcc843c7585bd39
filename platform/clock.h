// The tick clock's rate, as a PC's timer chip makes it: its input clock of 1193182 Hz divided
// by 65536 (the count the BIOS programs into channel 0), about 18.2 ticks a second. The one
// place where real time becomes ticks: the live backends count their ticks with ticks_at(), the
// machine speed and the headless clock take a tick to be TICK_NS long.
#pragma once

#include <cstdint>

namespace panelite {

inline constexpr std::int64_t PIT_INPUT_HZ = 1193182;       // the timer chip's input clock
inline constexpr std::int64_t PIT_COUNTS_PER_TICK = 65536;  // its divisor for the tick
inline constexpr std::int64_t NS_PER_SECOND = 1'000'000'000;

// The length of a tick, 65536 / 1193182 s, in nanoseconds (rounded down).
inline constexpr std::int64_t TICK_NS = PIT_COUNTS_PER_TICK * NS_PER_SECOND / PIT_INPUT_HZ;

// The ticks whole since the clock's start, `ns` nanoseconds (0 or more) ago: ns x 1193182 /
// (65536 x 10^9), rounded down. Seconds and the rest are scaled apart so that no product
// overflows for any run time.
inline std::int64_t ticks_elapsed(std::int64_t ns) {
  const std::int64_t sec = ns / NS_PER_SECOND;
  const std::int64_t rest = ns % NS_PER_SECOND;
  return (sec * PIT_INPUT_HZ + rest * PIT_INPUT_HZ / NS_PER_SECOND) / PIT_COUNTS_PER_TICK;
}

// The tick count the clock shows `ns` nanoseconds after its start: a signed 32-bit count that
// wraps.
inline std::int32_t ticks_at(std::int64_t ns) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks_elapsed(ns)));
}

// The first nanosecond at which tick `t` (0 or more) has begun: the least ns with
// ticks_elapsed(ns) >= t, that is t x 65536 x 10^9 / 1193182 rounded up.
inline std::int64_t tick_start_ns(std::int64_t t) {
  const std::int64_t counts = t * PIT_COUNTS_PER_TICK;
  const std::int64_t whole = counts / PIT_INPUT_HZ;  // seconds
  const std::int64_t part = counts % PIT_INPUT_HZ;   // of a second, in timer counts
  return whole * NS_PER_SECOND + (part * NS_PER_SECOND + PIT_INPUT_HZ - 1) / PIT_INPUT_HZ;
}

// The first nanosecond after `ns` at which the next tick has begun.
inline std::int64_t next_tick_ns(std::int64_t ns) { return tick_start_ns(ticks_elapsed(ns) + 1); }

}  // namespace panelite
