// The 1 MiB real-mode address space. Every far address is wrapped into it, so no access through
// these functions can reach outside the array.
#include <array>

#include "platform/devices.h"

namespace panelite {

namespace {

// Held as words, so that a picture of the display can read its cells in place (`pc_memory_words`);
// every other access is to its bytes, which any object may be read and written as.
alignas(64) std::array<std::uint16_t, PC_MEMORY_BYTES / 2> words{};

std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(words.data()); }

std::uint32_t wrap(std::uint32_t linear) { return linear % PC_MEMORY_BYTES; }

}  // namespace

[[gnu::hot]]
std::uint32_t far_linear(FarPtr p) {
  return wrap((static_cast<std::uint32_t>(p.segment) << 4) + p.offset);
}

FarPtr far_add(FarPtr p, std::uint16_t bytes) {
  return {static_cast<std::uint16_t>(p.offset + bytes), p.segment};
}

[[gnu::hot]]
std::uint8_t* pc_memory() { return bytes(); }

[[gnu::hot]]
const std::uint16_t* pc_memory_words() { return words.data(); }

std::uint8_t mem_read8(FarPtr p) { return bytes()[far_linear(p)]; }

std::uint16_t mem_read16(FarPtr p) {
  const std::uint32_t at = far_linear(p);
  return static_cast<std::uint16_t>(bytes()[at] | (bytes()[wrap(at + 1)] << 8));
}

void mem_write8(FarPtr p, std::uint8_t v) { bytes()[far_linear(p)] = v; }

void mem_write16(FarPtr p, std::uint16_t v) {
  const std::uint32_t at = far_linear(p);
  bytes()[at] = static_cast<std::uint8_t>(v & 0xFF);
  bytes()[wrap(at + 1)] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace panelite
