// The 1 MiB real-mode address space. Every far address is wrapped into it, so no access through
// these functions can reach outside it.
//
// It is anonymous memory of its own, so the system backs a page of it only once the page is
// written: a program in text mode writes the BIOS data area, the screen memory it shows
// and little else, and the rest of the megabyte costs nothing. Power-on clears it by giving
// every page back (memory_clear), never by writing zeros over it.
#include <sys/mman.h>

#include <cstring>

#include "platform/devices.h"

namespace panelite {

namespace {

constexpr std::size_t BLOCK_BYTES = 4096;  // the smallest page size; the memory is aligned to it

// Where the mapping cannot be had, this array serves in its place: static zero storage, which
// the system backs page by page as it is written too.
alignas(BLOCK_BYTES) std::uint16_t fallback_words[PC_MEMORY_BYTES / 2];

struct Space {
  std::uint16_t* words;
  bool mapped;  // a private anonymous mapping of its own, which madvise may give back
};

Space map_space() {
  void* p =
      mmap(nullptr, PC_MEMORY_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return {fallback_words, false};
  return {static_cast<std::uint16_t*>(p), true};
}

// Held as words, so that a picture of the display can read its cells in place (`pc_memory_words`);
// every other access is to its bytes, which any object may be read and written as. Made at the
// first use, so that a static constructor elsewhere finds it too; never unmapped.
[[gnu::hot]] const Space& space() {
  static const Space s = map_space();
  return s;
}

std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(space().words); }

std::uint32_t wrap(std::uint32_t linear) { return linear % PC_MEMORY_BYTES; }

bool all_zero(const std::uint8_t* block) {
  return block[0] == 0 && std::memcmp(block, block + 1, BLOCK_BYTES - 1) == 0;
}

}  // namespace

void memory_clear() {
  const Space& s = space();
#ifdef __linux__
  // Linux documents that a private anonymous page given back reads as zeros afterwards, and it
  // is backed again only when written.
  if (s.mapped && madvise(s.words, PC_MEMORY_BYTES, MADV_DONTNEED) == 0) return;
#endif
  // Elsewhere only the blocks that hold something are written: a block never written stays
  // unbacked (reading it maps the system's zero page, which no process is charged for).
  std::uint8_t* m = bytes();
  for (std::size_t at = 0; at < PC_MEMORY_BYTES; at += BLOCK_BYTES) {
    if (!all_zero(m + at)) std::memset(m + at, 0, BLOCK_BYTES);
  }
}

[[gnu::hot]] std::uint32_t far_linear(FarPtr p) {
  return wrap((static_cast<std::uint32_t>(p.segment) << 4) + p.offset);
}

FarPtr far_add(FarPtr p, std::uint16_t bytes) {
  return {static_cast<std::uint16_t>(p.offset + bytes), p.segment};
}

[[gnu::hot]] std::uint8_t* pc_memory() { return bytes(); }

[[gnu::hot]] const std::uint16_t* pc_memory_words() { return space().words; }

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
