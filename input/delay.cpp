// Waiting a number of clock ticks, with the idle hook running while the time passes.
#include "input/input.h"

namespace panelite {

// Each pass reads the clock, runs the hook, then compares. The first pass uses the start reading
// itself, so a delay of 0 or less costs one clock reading and one hook call.
void delay_ticks(std::int32_t n) {
  const std::int32_t start = clock_ticks();
  std::int32_t now = start;
  for (;;) {
    if (idle_hook != nullptr) idle_hook();
    // The elapsed time as a signed 32-bit difference, so a count that wraps still measures right.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                                   static_cast<std::uint32_t>(start));
    if (elapsed >= n) return;
    now = clock_ticks();
  }
}

}  // namespace panelite
