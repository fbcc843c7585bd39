// Scanning runs of cells and bytes with vector instructions: the library's one home for them,
// so that the folders above read as plain code. The renderer's searches for the cells a frame
// changed (platform/terminal_render*.cpp) are here in every form the processor may run, each
// search choosing the widest once (SSE2 is part of x86-64; AVX2 is asked of the processor at run
// time); the steps the screen's cover-map copies (video/screen.cpp) and the window's text output
// (output/chars.cpp) take in their inner loops are here as forced-inline steps, so that those
// loops stay one loop without a call per step.
//
// A cell is a 16-bit word, character in the low byte and attribute in the high one. Not
// installed.
#pragma once

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace panelite {

// ---- The renderer's searches (scan.cpp) ----

// A search over two runs of cells: see scan_next_change.
using ScanFn = std::size_t (*)(const std::uint16_t*, const std::uint16_t*, std::size_t,
                               std::size_t);

// The widest form of scan_next_change that the processor runs.
ScanFn scan_choose_next_change();

// The first cell from i on (below n) where `last` and `next` differ, or n. Most cells of most
// frames are unchanged, so this scan is the renderer's hot loop: it compares 64 cells at a time
// where the machine has 32-byte vectors, 32 where it has 16-byte ones, 4 otherwise. In line, so
// that the frame's loop calls the chosen form directly.
inline std::size_t scan_next_change(const std::uint16_t* last, const std::uint16_t* next,
                                    std::size_t i, std::size_t n) {
  static const ScanFn scan = scan_choose_next_change();
  return scan(last, next, i, n);
}

// The same backwards: the last cell below hi (and from lo on) that differs, or hi. The search for
// rows that moved looks for the last two rows that changed from the bottom of the screen.
std::size_t scan_last_change(const std::uint16_t* last, const std::uint16_t* next, std::size_t lo,
                             std::size_t hi);

// The rows lo .. hi (bit n for row lo + n; hi - lo < 32) whose cell in column x of a screen w
// cells wide is `cell`: the rows a changed cell of a row nearby may have moved from.
std::uint32_t scan_column_matches(const std::uint16_t* cells, std::size_t w, int lo, int hi,
                                  std::size_t x, std::uint16_t cell);

// The cells from i on of a row of w cells (i >= 1) sure to begin a sequence of their own when the
// row is written from what it shows (`have`) to what it should show (`want`): a glyph other than
// the one the cell shows, after a glyph of the same attribute other than it.
std::size_t scan_sure_starts(const std::uint16_t* have, const std::uint16_t* want, std::size_t i,
                             std::size_t w);

// The cells of a row of w cells that show what they should (`want`) in the row the rows moved
// from (`moved`) and not in the row that stays (`stays`): how much of a row a move puts right.
std::size_t scan_moved_hits(const std::uint16_t* want, const std::uint16_t* moved,
                            const std::uint16_t* stays, std::size_t w);

// ---- Steps of the screen's and the window's inner loops ----

// Bit k set for each of the 16 (or 8) bytes from p on that is 0.
#if defined(__SSE2__)
[[gnu::always_inline]] inline std::uint64_t scan_zero_bits16(const std::uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
}
[[gnu::always_inline]] inline std::uint64_t scan_zero_bits8(const std::uint8_t* p) {
  const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & 0xFFu;
}
#else
[[gnu::always_inline]] inline std::uint64_t scan_zero_bits8(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(p[k] == 0) << k;
  return bits;
}
[[gnu::always_inline]] inline std::uint64_t scan_zero_bits16(const std::uint8_t* p) {
  return scan_zero_bits8(p) | scan_zero_bits8(p + 8) << 8;
}
#endif

// Whether all n bytes (n >= 16) from p on are 0. Reads those n bytes and no others, the last 16
// as one block.
[[gnu::always_inline]] inline bool scan_all_zero(const std::uint8_t* p, int n) {
#if defined(__SSE2__)
  __m128i any = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
  for (int k = 0; k + 16 < n; k += 16) {
    any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)));
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
#else
  std::uint8_t any = 0;
  for (int k = 0; k < n; ++k) any |= p[k];
  return any == 0;
#endif
}

// Cells from the first m characters of s (the caller knows them to be there), each followed by
// the attribute byte a, into buf: eight characters at a time, a tail of fewer than eight being
// the last eight again. Returns how many characters it wrote: m, or 0 when m is below eight or
// the machine has no 16-byte vectors; the caller writes the others one by one.
[[gnu::always_inline]] inline int scan_fill_text(std::uint8_t* buf, const char* s, int m,
                                                 std::uint8_t a) {
  int k = 0;
#if defined(__SSE2__)
  const __m128i attr = _mm_set1_epi8(static_cast<char>(a));
  const auto put8 = [&](int at) {
    const __m128i chars = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + at * 2), _mm_unpacklo_epi8(chars, attr));
  };
  for (; k + 8 <= m; k += 8) put8(k);
  if (k > 0 && k < m) {
    put8(m - 8);
    k = m;
  }
#else
  (void)buf;
  (void)s;
  (void)m;
  (void)a;
#endif
  return k;
}

}  // namespace panelite
