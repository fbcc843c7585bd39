// The program's one random generator, shared by the colour and the scrolling demonstrations.
#include "demo/demo.h"

namespace panelite {

std::uint32_t random_state = 1;

std::int16_t random_next() {
  random_state = random_state * 22695477u + 1u;  // unsigned, so it wraps modulo 2^32
  return static_cast<std::int16_t>((random_state >> 16) & 0x7FFFu);
}

}  // namespace panelite
