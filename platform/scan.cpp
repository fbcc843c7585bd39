// The renderer's searches for changed cells in every vector form the processor may run, and the
// choice of the widest it runs (platform/scan.h says what each search finds).
#include <bit>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/scan.h"

namespace panelite {

namespace {

// ---- Forward: the first changed cell ----

// Four cells a step, as 64-bit words: the form of a machine without vectors, and the end of
// every other form.
[[gnu::hot]] std::size_t next_change_words(const std::uint16_t* last, const std::uint16_t* next,
                                           std::size_t i, std::size_t n) {
  while (i + 4 <= n) {
    std::uint64_t a, b;
    std::memcpy(&a, last + i, sizeof a);
    std::memcpy(&b, next + i, sizeof b);
    if (a != b) break;
    i += 4;
  }
  while (i < n && last[i] == next[i]) ++i;
  return i;
}

#if defined(__SSE2__)
// Eight cells.
__m128i load8(const std::uint16_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The sum of the eight 16-bit lanes.
std::size_t lane_sum(__m128i v) {
  std::uint16_t lanes[8];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), v);
  std::size_t n = 0;
  for (const std::uint16_t l : lanes) n += l;
  return n;
}

[[gnu::hot]] std::size_t next_change_sse2(const std::uint16_t* last, const std::uint16_t* next,
                                          std::size_t i, std::size_t n) {
  while (i + 32 <= n) {
    const __m128i x = _mm_or_si128(_mm_xor_si128(load8(last + i), load8(next + i)),
                                   _mm_xor_si128(load8(last + i + 8), load8(next + i + 8)));
    const __m128i y = _mm_or_si128(_mm_xor_si128(load8(last + i + 16), load8(next + i + 16)),
                                   _mm_xor_si128(load8(last + i + 24), load8(next + i + 24)));
    const __m128i any = _mm_or_si128(x, y);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) break;
    i += 32;
  }
  return next_change_words(last, next, i, n);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define PANELITE_SCAN_AVX2 1
// Whether any of the 64 cells from `at` on differ.
[[gnu::target("avx2")]] inline bool differ64_avx2(const std::uint16_t* last,
                                                  const std::uint16_t* next, std::size_t at) {
#define LOAD256(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
  const __m256i x =
      _mm256_or_si256(_mm256_xor_si256(LOAD256(last + at), LOAD256(next + at)),
                      _mm256_xor_si256(LOAD256(last + at + 16), LOAD256(next + at + 16)));
  const __m256i y =
      _mm256_or_si256(_mm256_xor_si256(LOAD256(last + at + 32), LOAD256(next + at + 32)),
                      _mm256_xor_si256(LOAD256(last + at + 48), LOAD256(next + at + 48)));
#undef LOAD256
  const __m256i any = _mm256_or_si256(x, y);
  return !_mm256_testz_si256(any, any);
}

[[gnu::hot]] [[gnu::target("avx2")]] std::size_t next_change_avx2(const std::uint16_t* last,
                                                                  const std::uint16_t* next,
                                                                  std::size_t i, std::size_t n) {
#define LOAD256(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
  while (i + 64 <= n && !differ64_avx2(last, next, i)) i += 64;
    // Then 16 cells a step, the changed one found from the mask of equal bytes (two per cell);
    // the last step is the 16 cells that end at n, without those already looked at.
#define DIFFERS(a, b) \
  (~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(LOAD256(a), LOAD256(b)))))
  while (i + 16 <= n) {
    const unsigned d = DIFFERS(last + i, next + i);
    if (d != 0) return i + static_cast<std::size_t>(std::countr_zero(d)) / 2;
    i += 16;
  }
  if (i < n && n >= 16) {
    const std::size_t from = n - 16;
    const unsigned d = DIFFERS(last + from, next + from) & (~0u << (2 * (i - from)));
    return d != 0 ? from + static_cast<std::size_t>(std::countr_zero(d)) / 2 : n;
  }
#undef DIFFERS
#undef LOAD256
  return next_change_words(last, next, i, n);
}
#endif

// ---- Backward: the last changed cell ----

[[gnu::hot]] std::size_t last_change_words(const std::uint16_t* last, const std::uint16_t* next,
                                           std::size_t lo, std::size_t hi) {
  for (std::size_t i = hi; i > lo;) {
    --i;
    if (last[i] != next[i]) return i;
  }
  return hi;
}

#if defined(PANELITE_SCAN_AVX2)
[[gnu::hot]] [[gnu::target("avx2")]] std::size_t last_change_avx2(const std::uint16_t* last,
                                                                  const std::uint16_t* next,
                                                                  std::size_t lo, std::size_t hi) {
#define LOAD256(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
  std::size_t i = hi;
  while (i >= lo + 64 && !differ64_avx2(last, next, i - 64)) i -= 64;
  while (i >= lo + 16) {
    const unsigned d = ~static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi16(LOAD256(last + i - 16), LOAD256(next + i - 16))));
    if (d != 0) return i - 16 + static_cast<std::size_t>(31 - std::countl_zero(d)) / 2;
    i -= 16;
  }
#undef LOAD256
  const std::size_t at = last_change_words(last, next, lo, i);
  return at == i ? hi : at;
}
#endif

#if defined(PANELITE_SCAN_AVX2)
// Whether the processor runs the 32-byte vector forms above; each search chooses its form once.
bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

// ---- Down a column: the rows that hold a cell ----

using ColumnFn = std::uint32_t (*)(const std::uint16_t*, std::size_t, int, int, std::size_t,
                                   std::uint16_t);

[[gnu::hot]] std::uint32_t column_matches_words(const std::uint16_t* cells, std::size_t w, int lo,
                                                int hi, std::size_t x, std::uint16_t cell) {
  std::uint32_t m = 0;
  for (int from = lo; from <= hi; ++from) {
    m |= static_cast<std::uint32_t>(cells[static_cast<std::size_t>(from) * w + x] == cell)
         << (from - lo);
  }
  return m;
}

#if defined(PANELITE_SCAN_AVX2)
// Eight rows a step, gathered. Each read takes two cells, the one looked at and its neighbour
// on the side that is inside the screen (so the last cell of the screen is read with the one
// before it); rows past hi are not read.
[[gnu::hot]] [[gnu::target("avx2")]] std::uint32_t column_matches_avx2(const std::uint16_t* cells,
                                                                       std::size_t w, int lo,
                                                                       int hi, std::size_t x,
                                                                       std::uint16_t cell) {
  // Offsets are 32-bit cell counts.
  if (w < 2 || static_cast<std::size_t>(hi) * w + x > 0x7FFFFFFF) {
    return column_matches_words(cells, w, lo, hi, x, cell);
  }
  const bool high = x + 1 == w;  // the cell is the upper half of what is read
  const int* base = reinterpret_cast<const int*>(cells + x - (high ? 1 : 0));
  const __m256i wanted = _mm256_set1_epi32(cell);
  const __m256i width = _mm256_set1_epi32(static_cast<int>(w));
  const __m256i past = _mm256_set1_epi32(hi + 1);
  std::uint32_t m = 0;
  for (int from = lo; from <= hi; from += 8) {
    const __m256i rows =
        _mm256_add_epi32(_mm256_set1_epi32(from), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i inside = _mm256_cmpgt_epi32(past, rows);
    __m256i got = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base,
                                              _mm256_mullo_epi32(rows, width), inside, 2);
    got = high ? _mm256_srli_epi32(got, 16) : _mm256_and_si256(got, _mm256_set1_epi32(0xFFFF));
    const __m256i hit = _mm256_and_si256(_mm256_cmpeq_epi32(got, wanted), inside);
    m |= static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(hit))) << (from - lo);
  }
  return m;
}
#endif

// ---- The cells sure to begin a sequence ----

// Whether cell k (k >= 1) is one that scan_sure_starts counts.
bool sure_start(const std::uint16_t* have, const std::uint16_t* want, std::size_t k) {
  const auto glyph = [](std::uint16_t c) { return (c & 0xFF) != 0x20 && (c & 0xFF) != 0; };
  const std::uint16_t c = want[k], before = want[k - 1];
  return ((c ^ before) & 0xFF00) == 0 && ((c ^ before) & 0xFF) != 0 &&
         ((c ^ have[k]) & 0xFF) != 0 && glyph(c) && glyph(before);
}

[[gnu::hot]] std::size_t sure_starts_words(const std::uint16_t* have, const std::uint16_t* want,
                                           std::size_t i, std::size_t w) {
  std::size_t n = 0;
  for (; i < w; ++i) n += sure_start(have, want, i);
  return n;
}

#if defined(__SSE2__)
[[gnu::hot]] std::size_t sure_starts_sse2(const std::uint16_t* have, const std::uint16_t* want,
                                          std::size_t i, std::size_t w) {
  const __m128i chars = _mm_set1_epi16(0x00FF), attrs = _mm_set1_epi16(static_cast<short>(0xFF00));
  const __m128i zero = _mm_setzero_si128(), space = _mm_set1_epi16(0x20);
  __m128i hits = zero;  // each lane counts its cells (a hit is -1)
  for (; i + 8 <= w; i += 8) {
    const __m128i c = load8(want + i), before = load8(want + i - 1);
    const __m128i x = _mm_xor_si128(c, before);
    const __m128i c_char = _mm_and_si128(c, chars), before_char = _mm_and_si128(before, chars);
    const __m128i miss = _mm_or_si128(
        _mm_or_si128(
            _mm_cmpeq_epi16(_mm_and_si128(x, chars), zero),
            _mm_cmpeq_epi16(_mm_and_si128(_mm_xor_si128(c, load8(have + i)), chars), zero)),
        _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(c_char, space), _mm_cmpeq_epi16(c_char, zero)),
            _mm_or_si128(_mm_cmpeq_epi16(before_char, space), _mm_cmpeq_epi16(before_char, zero))));
    hits =
        _mm_sub_epi16(hits, _mm_andnot_si128(miss, _mm_cmpeq_epi16(_mm_and_si128(x, attrs), zero)));
  }
  return lane_sum(hits) + sure_starts_words(have, want, i, w);
}
#endif

#if defined(PANELITE_SCAN_AVX2)
// Sixteen cells a step; the hits are counted from the mask of their bytes (two per cell).
[[gnu::hot]] [[gnu::target("avx2")]] std::size_t sure_starts_avx2(const std::uint16_t* have,
                                                                  const std::uint16_t* want,
                                                                  std::size_t i, std::size_t w) {
#define LOAD256(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
  const __m256i chars = _mm256_set1_epi16(0x00FF);
  const __m256i attrs = _mm256_set1_epi16(static_cast<short>(0xFF00));
  const __m256i zero = _mm256_setzero_si256(), space = _mm256_set1_epi16(0x20);
  std::size_t bytes = 0;
  for (; i + 16 <= w; i += 16) {
    const __m256i c = LOAD256(want + i), before = LOAD256(want + i - 1);
    const __m256i x = _mm256_xor_si256(c, before);
    const __m256i c_char = _mm256_and_si256(c, chars);
    const __m256i before_char = _mm256_and_si256(before, chars);
    const __m256i miss = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi16(_mm256_and_si256(x, chars), zero),
                        _mm256_cmpeq_epi16(
                            _mm256_and_si256(_mm256_xor_si256(c, LOAD256(have + i)), chars), zero)),
        _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi16(c_char, space), _mm256_cmpeq_epi16(c_char, zero)),
            _mm256_or_si256(_mm256_cmpeq_epi16(before_char, space),
                            _mm256_cmpeq_epi16(before_char, zero))));
    const __m256i hit =
        _mm256_andnot_si256(miss, _mm256_cmpeq_epi16(_mm256_and_si256(x, attrs), zero));
    bytes +=
        static_cast<std::size_t>(std::popcount(static_cast<unsigned>(_mm256_movemask_epi8(hit))));
  }
#undef LOAD256
  return bytes / 2 + sure_starts_words(have, want, i, w);
}
#endif

ScanFn choose_sure_starts() {
#if defined(PANELITE_SCAN_AVX2)
  if (has_avx2()) return sure_starts_avx2;
#endif
#if defined(__SSE2__)
  return sure_starts_sse2;
#else
  return sure_starts_words;
#endif
}

}  // namespace

ScanFn scan_choose_next_change() {
#if defined(PANELITE_SCAN_AVX2)
  if (has_avx2()) return next_change_avx2;
#endif
#if defined(__SSE2__)
  return next_change_sse2;
#else
  return next_change_words;
#endif
}

std::size_t scan_last_change(const std::uint16_t* last, const std::uint16_t* next, std::size_t lo,
                             std::size_t hi) {
#if defined(PANELITE_SCAN_AVX2)
  static const ScanFn scan = has_avx2() ? last_change_avx2 : last_change_words;
  return scan(last, next, lo, hi);
#else
  return last_change_words(last, next, lo, hi);
#endif
}

std::uint32_t scan_column_matches(const std::uint16_t* cells, std::size_t w, int lo, int hi,
                                  std::size_t x, std::uint16_t cell) {
#if defined(PANELITE_SCAN_AVX2)
  static const ColumnFn scan = has_avx2() ? column_matches_avx2 : column_matches_words;
  return scan(cells, w, lo, hi, x, cell);
#else
  return column_matches_words(cells, w, lo, hi, x, cell);
#endif
}

std::size_t scan_sure_starts(const std::uint16_t* have, const std::uint16_t* want, std::size_t i,
                             std::size_t w) {
  static const ScanFn scan = choose_sure_starts();
  return scan(have, want, i, w);
}

std::size_t scan_moved_hits(const std::uint16_t* want, const std::uint16_t* moved,
                            const std::uint16_t* stays, std::size_t w) {
  std::size_t n = 0, x = 0;
#if defined(__SSE2__)
  // Eight cells a step, each lane counting its hits (a hit is -1).
  __m128i hits = _mm_setzero_si128();
  for (; x + 8 <= w; x += 8) {
    const __m128i a = load8(want + x);
    hits = _mm_sub_epi16(hits, _mm_andnot_si128(_mm_cmpeq_epi16(a, load8(stays + x)),
                                                _mm_cmpeq_epi16(a, load8(moved + x))));
  }
  n += lane_sum(hits);
#endif
  for (; x < w; ++x) n += want[x] == moved[x] && want[x] != stays[x];
  return n;
}

}  // namespace panelite
