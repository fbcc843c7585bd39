// Screen cell addressing. The screen is `screen_cols` x `screen_rows` cells from `screen_base`,
// row after row, inside the emulated 1 MiB memory. These are the only ways the library reaches a
// screen cell, so no write lands off the screen of the current mode, and a cell past a row's
// end never wraps onto the next row.
#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "video/video.h"

namespace panelite {

namespace {

// The linear address of cell (x, y), which must lie on the screen.
std::uint32_t cell_address(int x, int y) {
  return far_linear(screen_base) + static_cast<std::uint32_t>((y * screen_cols + x) * 2);
}

// Bit k set for each of the n bytes (n <= 64) from p on that is 0: a cell not covered. Sixteen
// bytes at a time where the machine has 16-byte vectors, then eight, then one.
std::uint64_t uncovered_bits(const std::uint8_t* p, int n) {
  std::uint64_t bits = 0;
  int k = 0;
#if defined(__SSE2__)
  for (; k + 16 <= n; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const auto zero = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    bits |= static_cast<std::uint64_t>(zero) << k;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= n; k += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + k, sizeof w);
      // The top bit of each byte of t is clear exactly where the byte is 0; those bits are then
      // gathered into the top byte.
      const std::uint64_t t = ((w & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | w;
      const std::uint64_t zero = (~t & 0x8080808080808080u) >> 7;
      bits |= (zero * 0x0102040810204080u >> 56) << k;
    }
  }
  for (; k < n; ++k) bits |= static_cast<std::uint64_t>(p[k] == 0) << k;
  return bits;
}

}  // namespace

std::uint16_t* screen_cell(int x, int y) {
  if (x < 0 || y < 0 || x >= screen_cols || y >= screen_rows) return nullptr;
  const std::uint32_t at = cell_address(x, y);
  if (at + 1 >= PC_MEMORY_BYTES) return nullptr;
  return reinterpret_cast<std::uint16_t*>(pc_memory() + at);
}

std::uint16_t* screen_span(int x, int y, int n) {
  if (n <= 0 || x < 0 || y < 0 || y >= screen_rows || x > screen_cols - n) return nullptr;
  // Addresses grow with the column, so when the last cell's word lies inside memory, all do.
  const std::uint32_t at = cell_address(x, y);
  if (at + static_cast<std::uint32_t>(n) * 2 - 1 >= PC_MEMORY_BYTES) return nullptr;
  return reinterpret_cast<std::uint16_t*>(pc_memory() + at);
}

std::uint32_t screen_copy_uncovered(bool to_screen, std::uint16_t* screen, std::uint8_t* cells,
                                    const std::uint8_t* map, int n) {
  if (n <= 0) return 0;
  auto* words = reinterpret_cast<std::uint8_t*>(screen);
  std::uint8_t* to = to_screen ? words : cells;
  const std::uint8_t* from = to_screen ? cells : words;
  const auto copy = [to, from](int first, int count) {
    if (count == 1) {  // a few cells: cheaper than the call
      std::uint16_t cell;
      std::memcpy(&cell, from + first * 2, 2);
      std::memcpy(to + first * 2, &cell, 2);
    } else if (count <= 4) {
      // Its first two cells and its last two, which overlap when it has fewer than four.
      const int last = first + count - 2;
      std::uint32_t head, tail;
      std::memcpy(&head, from + first * 2, 4);
      std::memcpy(&tail, from + last * 2, 4);
      std::memcpy(to + first * 2, &head, 4);
      std::memcpy(to + last * 2, &tail, 4);
    } else {
      std::memmove(to + first * 2, from + first * 2, static_cast<std::size_t>(count) * 2);
    }
  };
  if (!map) {
    copy(0, n);
    return static_cast<std::uint32_t>(n);
  }
  std::uint32_t moved = 0;
  for (int base = 0; base < n; base += 64) {
    std::uint64_t bits = uncovered_bits(map + base, std::min(n - base, 64));
    while (bits != 0) {
      // The lowest run of set bits: a run of cells that are not covered.
      const int start = std::countr_zero(bits);
      const std::uint64_t rest = ~(bits >> start);
      const int run = rest == 0 ? 64 : std::countr_zero(rest);
      copy(base + start, run);
      moved += static_cast<std::uint32_t>(run);
      bits = start + run >= 64 ? 0 : bits & (~std::uint64_t{0} << (start + run));
    }
  }
  return moved;
}

}  // namespace panelite
