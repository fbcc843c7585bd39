// Screen cell addressing. The screen is `screen_cols` x `screen_rows` cells from `screen_base`,
// row after row, inside the emulated 1 MiB memory. These are the only ways the library reaches a
// screen cell, so no write lands off the screen of the current mode, and a cell past a row's
// end never wraps onto the next row.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/scan.h"
#include "video/video.h"

namespace panelite {

namespace {

// The cell copies below run once per row or per run of cells: forced inline, so that a
// window's rows go through one loop without a call per row.
#define INLINE [[gnu::always_inline]] inline

// The linear address of cell (x, y), which must lie on the screen.
std::uint32_t cell_address(int x, int y) {
  return far_linear(screen_base) + static_cast<std::uint32_t>((y * screen_cols + x) * 2);
}

// Bit k set for each of the n bytes (0 < n <= 64) from p on that is 0: a cell not covered.
// Reads those n bytes and no others: the last 16 (or 8) are read as one block that overlaps the
// ones before it, whose bits come out the same.
INLINE std::uint64_t uncovered_bits(const std::uint8_t* p, int n) {
  if (n > 16) {
    std::uint64_t bits = scan_zero_bits16(p);
    if (n > 32) {
      bits |= scan_zero_bits16(p + 16) << 16;
      if (n > 48) bits |= scan_zero_bits16(p + 32) << 32;
    }
    return bits | scan_zero_bits16(p + n - 16) << (n - 16);
  }
  if (n >= 8) return scan_zero_bits8(p) | scan_zero_bits8(p + n - 8) << (n - 8);
  std::uint64_t bits = 0;
  for (int k = 0; k < n; ++k) bits |= static_cast<std::uint64_t>(p[k] == 0) << k;
  return bits;
}

// Copies `bytes` bytes (a whole number of cells) with fixed-size moves for the short runs a
// cover map leaves: a head and a tail block that overlap when the run is shorter than both.
// Every byte is read before any is written, so the blocks may overlap.
template <std::size_t Block>
INLINE void copy_head_tail(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
  std::uint8_t head[Block], tail[Block];
  std::memcpy(head, from, Block);
  std::memcpy(tail, from + bytes - Block, Block);
  std::memcpy(to, head, Block);
  std::memcpy(to + bytes - Block, tail, Block);
}

INLINE void copy_cells(std::uint8_t* to, const std::uint8_t* from, int count) {
  const auto bytes = static_cast<std::size_t>(count) * 2;
  if (count == 1) {
    std::uint8_t cell[2];
    std::memcpy(cell, from, 2);
    std::memcpy(to, cell, 2);
  } else if (count <= 4) {
    copy_head_tail<4>(to, from, bytes);
  } else if (count <= 8) {
    copy_head_tail<8>(to, from, bytes);
  } else if (count <= 16) {
    copy_head_tail<16>(to, from, bytes);
  } else if (count <= 32) {
    copy_head_tail<32>(to, from, bytes);
  } else {
    std::memmove(to, from, bytes);
  }
}

// Copies the cells whose bit is set in `bits` (cell k of the row for bit k), run by run.
// Returns the cells copied.
INLINE std::uint32_t copy_runs(std::uint8_t* to, const std::uint8_t* from, std::uint64_t bits) {
  std::uint32_t moved = 0;
  while (bits != 0) {
    // The lowest run of set bits: a run of cells that are not covered. The caller has dealt
    // with all 64 bits set, so the complement below has a bit set.
    const int start = std::countr_zero(bits);
    const int run = std::countr_zero(~(bits >> start));
    copy_cells(to + start * 2, from + start * 2, run);
    moved += static_cast<std::uint32_t>(run);
    bits &= bits + (bits & (~bits + 1));  // adding the run's lowest bit carries it away
  }
  return moved;
}

// Cells 0 .. n - 1 (n <= 64) of one row whose uncovered bits are `bits`.
INLINE std::uint32_t copy_part(std::uint8_t* to, const std::uint8_t* from, std::uint64_t bits,
                               int n) {
  const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  if (bits == all) {  // nothing covered: one block
    copy_cells(to, from, n);
    return static_cast<std::uint32_t>(n);
  }
  return copy_runs(to, from, bits);
}

// A row of n cells, 64 < n <= 128, in two words of bits: a run that crosses from the first word
// into the second is copied once, as one run. Returns the cells copied.
INLINE std::uint32_t copy_two_words(std::uint8_t* to, const std::uint8_t* from,
                                    const std::uint8_t* map, int n) {
  std::uint64_t low = uncovered_bits(map, 64);
  std::uint64_t high = uncovered_bits(map + 64, n - 64);
  const std::uint64_t high_all = n == 128 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - 64)) - 1;
  if (low == ~std::uint64_t{0} && high == high_all) {  // nothing covered: one block
    copy_cells(to, from, n);
    return static_cast<std::uint32_t>(n);
  }
  std::uint32_t moved = 0;
  if ((low >> 63) != 0 && (high & 1) != 0) {
    // The run across cells 63 and 64: the top run of the first word and the bottom run of the
    // second, either of which may be the whole word.
    const int first = 64 - std::countl_one(low);
    const int end = 64 + std::countr_one(high);
    copy_cells(to + first * 2, from + first * 2, end - first);
    moved += static_cast<std::uint32_t>(end - first);
    low = first == 0 ? 0 : low & (~std::uint64_t{0} >> (64 - first));
    high = end == 128 ? 0 : high & (~std::uint64_t{0} << (end - 64));
  }
  return moved + copy_runs(to, from, low) + copy_runs(to + 128, from + 128, high);
}

// One row of n cells from `from` to `to` (either the screen or a buffer), leaving out the cells
// whose map byte is not 0, 64 cells at a time. Returns the cells copied.
INLINE std::uint32_t copy_uncovered(std::uint8_t* to, const std::uint8_t* from,
                                    const std::uint8_t* map, int n) {
  std::uint32_t moved = 0;
  int base = 0;
  for (; n - base > 64; base += 64) {
    moved += copy_part(to + base * 2, from + base * 2, uncovered_bits(map + base, 64), 64);
  }
  const int m = n - base;
  return moved + copy_part(to + base * 2, from + base * 2, uncovered_bits(map + base, m), m);
}

#undef INLINE

}  // namespace

std::uint16_t* screen_cell(int x, int y) {
  if (x < 0 || y < 0 || x >= screen_cols || y >= screen_rows) return nullptr;
  const std::uint32_t at = cell_address(x, y);
  if (at + 1 >= PC_MEMORY_BYTES) return nullptr;
  return reinterpret_cast<std::uint16_t*>(pc_memory() + at);
}

[[gnu::hot]] std::uint16_t* screen_span(int x, int y, int n) { return screen_block(x, y, n, 1); }

[[gnu::hot]] std::uint16_t* screen_block(int x, int y, int n, int rows) {
  if (n <= 0 || rows <= 0 || x < 0 || y < 0 || y > screen_rows - rows || x > screen_cols - n) {
    return nullptr;
  }
  // Addresses grow with the column and the row, so when the last cell's word lies inside
  // memory, all do.
  const std::uint32_t at = cell_address(x, y);
  const auto last = at + static_cast<std::uint32_t>(((rows - 1) * screen_cols + n) * 2 - 1);
  if (last >= PC_MEMORY_BYTES) return nullptr;
  return reinterpret_cast<std::uint16_t*>(pc_memory() + at);
}

[[gnu::hot]] std::uint32_t screen_copy_uncovered(bool to_screen, std::uint16_t* screen,
                                                 std::uint8_t* cells, const std::uint8_t* map,
                                                 int n) {
  if (n <= 0) return 0;
  auto* words = reinterpret_cast<std::uint8_t*>(screen);
  std::uint8_t* to = to_screen ? words : cells;
  const std::uint8_t* from = to_screen ? cells : words;
  if (!map) {
    copy_cells(to, from, n);
    return static_cast<std::uint32_t>(n);
  }
  if (n <= 64) return copy_part(to, from, uncovered_bits(map, n), n);
  if (n <= 128) return copy_two_words(to, from, map, n);
  return copy_uncovered(to, from, map, n);
}

[[gnu::hot]] std::uint32_t screen_copy_uncovered_rows(bool to_screen, std::uint16_t* screen,
                                                      std::uint8_t* cells, const std::uint8_t* map,
                                                      int n, int rows) {
  if (n <= 0 || rows <= 0) return 0;
  auto* words = reinterpret_cast<std::uint8_t*>(screen);
  const std::size_t screen_stride = static_cast<std::size_t>(screen_cols) * 2;
  const std::size_t cell_stride = static_cast<std::size_t>(n) * 2;
  std::uint8_t* to = to_screen ? words : cells;
  const std::uint8_t* from = to_screen ? cells : words;
  const std::size_t to_stride = to_screen ? screen_stride : cell_stride;
  const std::size_t from_stride = to_screen ? cell_stride : screen_stride;
  if (!map) {
    if (screen_stride == cell_stride) {  // screen-wide rows lie end to end on both sides
      std::memmove(to, from, cell_stride * static_cast<std::size_t>(rows));
    } else {
      for (int j = 0; j < rows; ++j, to += to_stride, from += from_stride) copy_cells(to, from, n);
    }
    return static_cast<std::uint32_t>(n) * static_cast<std::uint32_t>(rows);
  }
  std::uint32_t moved = 0;
  if (n <= 64) {  // a row in one word of bits
    const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    for (int j = 0; j < rows; ++j, to += to_stride, from += from_stride, map += n) {
      const std::uint64_t bits = uncovered_bits(map, n);
      if (bits == all) {
        copy_cells(to, from, n);
        moved += static_cast<std::uint32_t>(n);
      } else {
        moved += copy_runs(to, from, bits);
      }
    }
    return moved;
  }
  if (n <= 128) {  // a row in two words of bits, as a screen of 80 columns has
    for (int j = 0; j < rows; ++j, to += to_stride, from += from_stride, map += n) {
      moved += copy_two_words(to, from, map, n);
    }
    return moved;
  }
  for (int j = 0; j < rows; ++j, to += to_stride, from += from_stride, map += n) {
    if (scan_all_zero(map, n)) {  // a row that nothing covers
      copy_cells(to, from, n);
      moved += static_cast<std::uint32_t>(n);
    } else {
      moved += copy_uncovered(to, from, map, n);
    }
  }
  return moved;
}

}  // namespace panelite
