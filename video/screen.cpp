// Screen cell addressing. The screen is `screen_cols` x `screen_rows` cells from `screen_base`,
// row after row, inside the emulated 1 MiB memory. These are the only ways the library reaches a
// screen cell, so no write lands off the screen of the current mode, and a cell past a row's
// end never wraps onto the next row.
#include <algorithm>
#include <bit>
#include <cstring>

#include "video/video.h"

namespace panelite {

namespace {

// The linear address of cell (x, y), which must lie on the screen.
std::uint32_t cell_address(int x, int y) {
  return far_linear(screen_base) + static_cast<std::uint32_t>((y * screen_cols + x) * 2);
}

// Where the first byte of `w`, in memory order, that is 0 (`zero`) or is not lies: 0 to 7, or
// 8 when there is none. The lowest flagged byte of the zero test is exact (the borrow that
// can flag a byte above a 0 byte starts at that 0 byte).
int first_byte(std::uint64_t w, bool zero) {
  const std::uint64_t m = zero ? (w - 0x0101010101010101u) & ~w & 0x8080808080808080u : w;
  return m == 0 ? 8 : std::countr_zero(m) / 8;
}

// The count of bytes from p on, up to n, that are not 0 (covered) or are 0 (not covered), eight
// at a time.
int run_length(const std::uint8_t* p, int n, bool covered) {
  int k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= n; k += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + k, sizeof w);
      const int f = first_byte(w, covered);
      if (f < 8) return k + f;
    }
    if (k < n && n >= 8) {
      // The last bytes, from the word that ends at n, moved down to the start: the zero bytes
      // shifted in end a covered run, and a run of uncovered ones stops at n anyway.
      std::uint64_t w;
      std::memcpy(&w, p + n - 8, sizeof w);
      w >>= 8 * (8 - (n - k));
      return std::min(n, k + first_byte(w, covered));
    }
  }
  while (k < n && (p[k] != 0) == covered) ++k;
  return k;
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
  const auto copy = [&](int from, int count) {
    const std::size_t bytes = static_cast<std::size_t>(count) * 2;
    if (to_screen) {
      std::memmove(words + from * 2, cells + from * 2, bytes);
    } else {
      std::memmove(cells + from * 2, words + from * 2, bytes);
    }
  };
  if (!map) {
    copy(0, n);
    return static_cast<std::uint32_t>(n);
  }
  std::uint32_t moved = 0;
  for (int k = 0; k < n;) {
    k += run_length(map + k, n - k, true);
    const int run = run_length(map + k, n - k, false);
    if (run > 0) copy(k, run);
    moved += static_cast<std::uint32_t>(run);
    k += run;
  }
  return moved;
}

}  // namespace panelite
