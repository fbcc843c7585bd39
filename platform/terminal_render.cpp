// The frame renderer: turns a picture of the emulated display into the fewest bytes that make
// the terminal show it, given what the terminal shows already.
//
// What it emits (ECMA-48 / xterm control sequences, see xterm's "ctlseqs" document,
// https://invisible-island.net/xterm/ctlseqs/ctlseqs.html):
//   CSI row ; col H   CUP, absolute move (1-based; "CSI H" is the home cell, "CSI row H" column 1)
//   CSI n A / B / C / D   CUU, CUD, CUF, CUB: up, down, right, left by n (n = 1 left out)
//   CSI n G / CSI n d     CHA, VPA: to column n of this row, to row n of this column
//   ESC M   RI, up one row;  CR, LF, BS   column 0, down one row, left one column
//   CSI ... m   SGR colours and effects;  CSI 2 J   erase the display
//   CSI n X / CSI K       ECH, EL: erase n cells / to the end of the row, in the pen's background
//   CSI n b               REP: the glyph just written, n more times
//   CSI t ; b r, CSI r    DECSTBM: scroll region rows t..b, and back to the whole screen
//   CSI n S / CSI n T     SU, SD: the scroll region's rows up / down by n
//   CSI n L / CSI n M     IL, DL: n blank rows inserted / rows deleted at the cursor's row
//   CSI ? 25 l / h   cursor hidden / shown;  CSI n SP q   DECSCUSR cursor shape
//   CSI ? 2026 h / l   begin / end a synchronized update (a frame shown whole)
// Erasing, repeating and scrolling are used only where TerminalCaps says the terminal has them,
// and each is priced against writing the cells: a frame never costs more than writing every
// changed cell would.
// Text goes as the renderer's glyph table has it (terminal_charset.cpp): UTF-8 from the CP437
// glyph table, or in a non-UTF-8 locale the line-drawing set, the locale's own bytes and ASCII,
// entered with smacs and left with rmacs around the glyphs drawn from the set; so screen bytes
// never become control characters. The cursor is hidden and shown only where terminfo has it.
//
// Preconditions: output processing is off (LF does not add CR), no scroll region is set between
// frames, and the terminal is large enough for the picture at its origin, so LF and RI never
// scroll: LF is only sent above the target row and RI below it.
//
// The picture's top-left cell shows at the renderer's origin; positions below are the picture's
// own, and only what names a terminal column or row (CUP, CHA, VPA, the scroll region's rows,
// and CR, which goes to the terminal's column 0, left of the picture when the origin is not)
// adds the origin. The margin around the picture is what the erase leaves: blanks in the
// terminal's default colours. After a glyph in the terminal's last column the cursor waits to
// wrap: the next glyph lands at the start of the next row, but terminals differ in how relative
// moves act on that state, so only CR, CHA and CUP move from it.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/terminal_internal.h"

namespace panelite {

namespace {

// What a frame may send: per cell a move (at most a CUP, 10 bytes), a full SGR (up to 42), a
// glyph (up to 3) and an erase or repeat (up to 6), and a shift into or out of the line-drawing
// set; per frame the update brackets, cursor sequences, the erase and a scroll.
constexpr std::size_t CELL_BYTES = 64;
constexpr std::size_t FRAME_BYTES = 160;

// ---- The picture ----

// The picture's cells, wherever they are, and how many.
const std::uint16_t* picture_cells(const TerminalPicture& p) {
  return p.view != nullptr ? p.view : p.cells.data();
}
std::size_t picture_size(const TerminalPicture& p) {
  return p.view != nullptr ? static_cast<std::size_t>(std::max(0, p.cols * p.rows)) : p.cells.size();
}

// ---- Output ----

// Bytes go straight into a buffer sized for the frame's worst case, so writing one is a store
// and the frame is appended to the caller's string in one copy.
struct Out {
  char* p;
  void put(char c) { *p++ = c; }
  void put(std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  }
  void csi() {
    p[0] = '\x1b';
    p[1] = '[';
    p += 2;
  }
  void number(int n) { p = put_number(p, n); }

  // Out of line: inlined at each of the renderer's many sequences, the conversion made up half
  // of the renderer's code, which a frame after an idle spell reads cold.
  [[gnu::noinline, gnu::hot]] static char* put_number(char* p, int n) {
    char text[12];
    int k = 0;
    do {
      text[k++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    while (k > 0) *p++ = text[--k];
    return p;
  }
};

// A scratch buffer of at least `bytes`, kept from frame to frame (one per use, so that a priced
// alternative and the frame itself do not share one).
[[gnu::hot]]
char* scratch(int which, std::size_t bytes) {
  static thread_local std::vector<char> buffers[2];
  std::vector<char>& b = buffers[which];
  if (b.size() < bytes) b.resize(bytes);
  return b.data();
}

int digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5; }

// CSI n X, with n left out when it is 1.
void count_sequence(Out& o, int n, char final) {
  o.csi();
  if (n != 1) o.number(n);
  o.put(final);
}
int count_sequence_cost(int n) { return 3 + (n != 1 ? digits(n) : 0); }

// ---- Glyphs ----

// The one place where a frame turns a character into what the terminal is sent: the glyph
// table made for the terminal and locale at start, shifting into or out of the line-drawing set
// first when the glyph is (or is not) drawn from it.
inline void put_glyph(TerminalRenderer& r, Out& o, std::uint8_t c) {
  const TerminalGlyph& g = r.glyphs.glyph[c];
  if (g.acs != r.acs_on) {
    o.put(g.acs ? r.glyphs.acs_start : r.glyphs.acs_end);
    r.acs_on = g.acs;
  }
  std::memcpy(o.p, g.bytes, sizeof g.bytes);  // only `size` of them count
  o.p += g.size;
}

// The bytes of the shifts around the line-drawing set.
std::size_t shift_bytes(const TerminalRenderer& r) {
  return r.glyphs.acs_start.size() + r.glyphs.acs_end.size();
}

// ---- Looks ----

// A blank shows only its background and underline: its foreground and blink are left out of
// its look, so that recolouring the text colour of empty cells sends nothing.
constexpr std::uint32_t LOOK_FG = 0xFu << 8;
constexpr std::uint32_t LOOK_BLINK = 1u << 16;
constexpr std::uint32_t LOOK_UNDERLINE = 1u << 17;
constexpr std::uint32_t BLANK_HIDES = LOOK_FG | LOOK_BLINK;

bool is_blank(std::uint32_t look) { return look_char(look) == 0x20; }

// The style bits of every attribute, for colour (0), monochrome (1) and colour with bit 7 as a
// bright background (2), and for blank cells (3, 4, 5) with what a blank does not show left out.
const std::array<std::uint32_t, 256>* style_bits(bool mono, bool bright) {
  static const auto tables = [] {
    std::array<std::array<std::uint32_t, 256>, 6> t{};
    for (int m = 0; m < 3; ++m) {
      for (int a = 0; a < 256; ++a) {
        const TerminalStyle s = terminal_style(static_cast<std::uint8_t>(a), m == 1, m == 2);
        t[m][a] = look_pack(0x20, s) & ~0xFFu;
        t[m + 3][a] = t[m][a] & ~BLANK_HIDES;
      }
    }
    return t;
  }();
  return mono ? &tables[1] : bright ? &tables[2] : &tables[0];
}

// The attributes whose text does not show: foreground and background the same colour (00h
// black on black, 77h grey on grey; on a monochrome adapter 00h, 08h, 80h, 88h). A terminal
// with colours shows them so by itself; one without colours would show the glyph in normal or
// reverse video, so there they are blanks.
const std::array<bool, 256>& hidden_text(bool mono, bool bright) {
  static const auto tables = [] {
    std::array<std::array<bool, 256>, 3> t{};
    for (int m = 0; m < 3; ++m) {
      for (int a = 0; a < 256; ++a) {
        const TerminalStyle s = terminal_style(static_cast<std::uint8_t>(a), m == 1, m == 2);
        t[m][a] = s.fg == s.bg && !s.underline;
      }
    }
    return t;
  }();
  return mono ? tables[1] : bright ? tables[2] : tables[0];
}

struct LookTables {
  const std::array<std::uint32_t, 256>& text;
  const std::array<std::uint32_t, 256>& blank;
  const std::array<bool, 256>* hidden;  // null where the terminal's colours hide such text
};

LookTables look_tables(bool mono, bool bright, TerminalColours colours) {
  const std::array<std::uint32_t, 256>* t = style_bits(mono, bright);
  return {t[0], t[3], colours == TerminalColours::NONE ? &hidden_text(mono, bright) : nullptr};
}

std::uint32_t look_of(std::uint16_t cell, const LookTables& t) {
  const std::uint32_t ch = cell & 0xFFu;
  if (ch == 0x20 || ch == 0x00 || (t.hidden && (*t.hidden)[cell >> 8])) {
    return t.blank[cell >> 8] | 0x20u;
  }
  return t.text[cell >> 8] | ch;
}

// True when a cell written with the pen shows `look`.
bool pen_fits(const TerminalRenderer& r, std::uint32_t look) {
  if (!r.style_known) return false;
  const std::uint32_t mask = is_blank(look) ? ~(BLANK_HIDES | 0xFFu) : ~0xFFu;
  return ((r.pen_style ^ look) & mask) == 0;
}

// The first cell from i on (below n) that differs from the cell the terminal's look of it was
// made from, or n. Most cells of most frames are unchanged, so this scan is the renderer's hot
// loop: it compares 64 cells at a time where the machine has 32-byte vectors, 32 where it has
// 16-byte ones, 4 otherwise.
[[gnu::hot]]
std::size_t next_change_words(const std::uint16_t* last, const std::uint16_t* next, std::size_t i,
                              std::size_t n) {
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
__m128i load8(const std::uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The sum of the eight 16-bit lanes.
std::size_t lane_sum(__m128i v) {
  std::uint16_t lanes[8];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), v);
  std::size_t n = 0;
  for (const std::uint16_t l : lanes) n += l;
  return n;
}

[[gnu::hot]]
std::size_t next_change_sse2(const std::uint16_t* last, const std::uint16_t* next, std::size_t i,
                             std::size_t n) {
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
  const __m256i x = _mm256_or_si256(_mm256_xor_si256(LOAD256(last + at), LOAD256(next + at)),
                                    _mm256_xor_si256(LOAD256(last + at + 16), LOAD256(next + at + 16)));
  const __m256i y = _mm256_or_si256(_mm256_xor_si256(LOAD256(last + at + 32), LOAD256(next + at + 32)),
                                    _mm256_xor_si256(LOAD256(last + at + 48), LOAD256(next + at + 48)));
#undef LOAD256
  const __m256i any = _mm256_or_si256(x, y);
  return !_mm256_testz_si256(any, any);
}

[[gnu::hot]]
[[gnu::target("avx2")]] std::size_t next_change_avx2(const std::uint16_t* last,
                                                     const std::uint16_t* next, std::size_t i,
                                                     std::size_t n) {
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

// The same backwards: the last cell below hi (and from lo on) that differs, or hi. The search for
// rows that moved looks for the last two rows that changed from the bottom of the screen.
[[gnu::hot]]
std::size_t last_change_words(const std::uint16_t* last, const std::uint16_t* next, std::size_t lo,
                              std::size_t hi) {
  for (std::size_t i = hi; i > lo;) {
    --i;
    if (last[i] != next[i]) return i;
  }
  return hi;
}

#if defined(PANELITE_SCAN_AVX2)
[[gnu::hot]]
[[gnu::target("avx2")]] std::size_t last_change_avx2(const std::uint16_t* last,
                                                     const std::uint16_t* next, std::size_t lo,
                                                     std::size_t hi) {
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

using ScanFn = std::size_t (*)(const std::uint16_t*, const std::uint16_t*, std::size_t,
                               std::size_t);

#if defined(PANELITE_SCAN_AVX2)
// Whether the processor runs the 32-byte vector forms above; each search chooses its form once.
bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

// The widest scan the processor runs.
ScanFn choose_scan() {
#if defined(PANELITE_SCAN_AVX2)
  if (has_avx2()) return next_change_avx2;
#endif
#if defined(__SSE2__)
  return next_change_sse2;
#else
  return next_change_words;
#endif
}

std::size_t next_change(const std::uint16_t* last, const std::uint16_t* next, std::size_t i,
                        std::size_t n) {
  static const ScanFn scan = choose_scan();
  return scan(last, next, i, n);
}

std::size_t last_change(const std::uint16_t* last, const std::uint16_t* next, std::size_t lo,
                        std::size_t hi) {
#if defined(PANELITE_SCAN_AVX2)
  static const ScanFn scan = has_avx2() ? last_change_avx2 : last_change_words;
  return scan(last, next, lo, hi);
#else
  return last_change_words(last, next, lo, hi);
#endif
}

// The rows lo .. hi (bit n for row lo + n) whose cell in column x of a screen w cells wide is
// `cell`: the rows a changed cell of a row nearby may have moved from.
using ColumnFn = std::uint32_t (*)(const std::uint16_t*, std::size_t, int, int, std::size_t,
                                   std::uint16_t);

[[gnu::hot]]
std::uint32_t column_matches_words(const std::uint16_t* cells, std::size_t w, int lo, int hi,
                                   std::size_t x, std::uint16_t cell) {
  std::uint32_t m = 0;
  for (int from = lo; from <= hi; ++from) {
    m |= static_cast<std::uint32_t>(cells[static_cast<std::size_t>(from) * w + x] == cell) << (from - lo);
  }
  return m;
}

#if defined(PANELITE_SCAN_AVX2)
// Eight rows a step, gathered. Each read takes two cells, the one looked at and its neighbour
// on the side that is inside the screen (so the last cell of the screen is read with the one
// before it); rows past hi are not read.
[[gnu::hot]]
[[gnu::target("avx2")]] std::uint32_t column_matches_avx2(const std::uint16_t* cells,
                                                          std::size_t w, int lo, int hi,
                                                          std::size_t x, std::uint16_t cell) {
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
    const __m256i rows = _mm256_add_epi32(_mm256_set1_epi32(from), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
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

std::uint32_t column_matches(const std::uint16_t* cells, std::size_t w, int lo, int hi,
                             std::size_t x, std::uint16_t cell) {
#if defined(PANELITE_SCAN_AVX2)
  static const ColumnFn scan = has_avx2() ? column_matches_avx2 : column_matches_words;
  return scan(cells, w, lo, hi, x, cell);
#else
  return column_matches_words(cells, w, lo, hi, x, cell);
#endif
}

// ---- Moves ----

int cup_cost(int x, int y) {
  return 3 + (y > 0 ? digits(y + 1) : 0) + (x > 0 ? 1 + digits(x + 1) : 0);
}

void cup(Out& o, int x, int y) {
  o.csi();
  if (y > 0) o.number(y + 1);
  if (x > 0) {
    o.put(';');
    o.number(x + 1);
  }
  o.put('H');
}

int vertical_cost(int dy) {
  if (dy > 0) return std::min(dy, count_sequence_cost(dy));
  if (dy == -1) return 2;
  if (dy < 0) return count_sequence_cost(-dy);
  return 0;
}

void vertical(Out& o, int dy) {
  if (dy > 0) {
    if (dy <= count_sequence_cost(dy)) {
      for (int k = 0; k < dy; ++k) o.put('\n');
    } else {
      count_sequence(o, dy, 'B');
    }
  } else if (dy == -1) {
    o.put("\x1bM");
  } else if (dy < 0) {
    count_sequence(o, -dy, 'A');
  }
}

// Moving right over cells that already show what they should, in the pen's style, can be done
// by writing them again: the bytes of their glyphs. -1 when that is not possible or dearer
// than `limit`.
int rewrite_cost(const TerminalRenderer& r, int from, int to, int y, int limit) {
  if (!r.style_known || from < 0) return -1;  // the margin is not in `shown`
  int cost = 0;
  for (int x = from; x < to; ++x) {
    const std::uint32_t look = r.shown[static_cast<std::size_t>(y * r.cols + x)];
    if (look == LOOK_NONE || !pen_fits(r, look)) return -1;
    const TerminalGlyph& g = r.glyphs.glyph[look_char(look)];
    if (g.acs != r.acs_on) return -1;  // not without a shift in or out of the line-drawing set
    cost += g.size;
    if (cost > limit) return -1;
  }
  return cost;
}

// How to go from column `from` to column `to` on row y (the pen already on that row).
struct Horizontal {
  int cost;
  bool rewrite;
};

Horizontal horizontal(const TerminalRenderer& r, int from, int to, int y) {
  const int n = to - from;
  if (n == 0) return {0, false};
  if (n < 0) return {std::min(-n, count_sequence_cost(-n)), false};
  const int move = count_sequence_cost(n);
  const int rewrite = rewrite_cost(r, from, to, y, move);
  if (rewrite >= 0) return {rewrite, true};
  return {move, false};
}

void put_horizontal(Out& o, TerminalRenderer& r, int from, int to, int y,
                    const Horizontal& h) {
  const int n = to - from;
  if (n < 0) {
    if (-n <= count_sequence_cost(-n)) {
      for (int k = 0; k < -n; ++k) o.put('\b');
    } else {
      count_sequence(o, -n, 'D');
    }
  } else if (n > 0 && h.rewrite) {
    for (int x = from; x < to; ++x) {
      put_glyph(r, o, look_char(r.shown[static_cast<std::size_t>(y * r.cols + x)]));
    }
  } else if (n > 0) {
    count_sequence(o, n, 'C');
  }
}

// Moves the pen to (x, y) the cheapest way: absolute; relative from where it is; carriage
// return, then relative; to the column (CHA) or the row (VPA), then relative. `printing`: a
// glyph follows, so a pen waiting to wrap at the end of the row above is already there.
[[gnu::hot]]
[[gnu::noinline]] void move_pen_far(TerminalRenderer& r, int x, int y, bool printing, Out& o);

// Where the pen already is costs nothing, and is the common case: checked in line, as is a move
// of at most two rows down and two columns left, three bytes at most in all: LF and BS, which
// no other way beats (an absolute move or one to a column takes four bytes or more; from the
// row's start the pen needs a byte for each column it goes right).
inline void move_pen(TerminalRenderer& r, int x, int y, bool printing, Out& o) {
  if (r.pen_known && !r.pen_wrap) {
    const int dy = y - r.pen_y, dx = x - r.pen_x;
    if (dy == 0 && dx == 0) return;
    if (dy >= 0 && dy <= 2 && dx <= 0 && dx >= -2 && dy - dx <= 3 && (dx > -2 || x > 0)) {
      for (int k = 0; k < dy; ++k) o.put('\n');
      for (int k = 0; k < -dx; ++k) o.put('\b');
      r.pen_x = x;
      r.pen_y = y;
      return;
    }
  }
  move_pen_far(r, x, y, printing, o);
}

void move_pen_far(TerminalRenderer& r, int x, int y, bool printing, Out& o) {
  if (r.pen_known && r.pen_wrap && printing && x == 0 && r.origin_x == 0 && y == r.pen_y + 1) {
    r.pen_wrap = false;  // the glyph wraps to it
    r.pen_x = 0;
    r.pen_y = y;
    return;
  }
  enum { ABSOLUTE, RELATIVE, RETURN, COLUMN, ROW } way = ABSOLUTE;
  const int tx = x + r.origin_x, ty = y + r.origin_y;  // in the terminal
  int best = cup_cost(tx, ty);
  Horizontal relative{0, false}, from_return{0, false};
  if (r.pen_known) {
    const int dy = y - r.pen_y;
    const int v = vertical_cost(dy);
    const auto consider = [&](int cost, decltype(way) w) {
      if (cost < best) {
        best = cost;
        way = w;
      }
    };
    if (!r.pen_wrap) {
      relative = horizontal(r, r.pen_x, x, y);
      consider(v + relative.cost, RELATIVE);
      if (dy != 0) consider(count_sequence_cost(ty + 1) + relative.cost, ROW);
    }
    // From the row's start the pen goes right by x + origin_x columns, which costs at least
    // that many glyphs or a CUF: priced only when that could be cheaper.
    if (best > 1 + v + std::min(x + r.origin_x, 3)) {
      from_return = horizontal(r, -r.origin_x, x, y);
      consider(1 + v + from_return.cost, RETURN);
    }
    if (tx > 0) consider(count_sequence_cost(tx + 1) + v, COLUMN);
  }
  const int dy = y - r.pen_y;
  switch (way) {
    case ABSOLUTE: cup(o, tx, ty); break;
    case RELATIVE:
      vertical(o, dy);
      put_horizontal(o, r, r.pen_x, x, y, relative);
      break;
    case RETURN:
      o.put('\r');
      vertical(o, dy);
      put_horizontal(o, r, -r.origin_x, x, y, from_return);
      break;
    case COLUMN:
      count_sequence(o, tx + 1, 'G');  // first: it ends a pending wrap as CR does
      vertical(o, dy);
      break;
    case ROW:
      count_sequence(o, ty + 1, 'd');
      put_horizontal(o, r, r.pen_x, x, y, relative);
      break;
  }
  r.pen_known = true;
  r.pen_wrap = false;
  r.pen_x = x;
  r.pen_y = y;
}

// ---- Styles ----

// The SGR parameters of each colour as terminal_append_colour spells them, made once, so that a
// frame copies them instead of formatting numbers.
struct ColourText {
  std::array<char, 23> text;  // the longest, "38;2;255;255;255", takes 16
  std::uint8_t size;
};
using ColourTexts = std::array<std::array<ColourText, 16>, 2>;  // [background][colour index]
constexpr std::size_t COLOUR_ENCODINGS = 4;                    // TerminalColours' values

// Each encoding, then each again with bright backgrounds by blink.
std::array<ColourTexts, 2 * (COLOUR_ENCODINGS + 1)> make_colour_texts() {
  std::array<ColourTexts, 2 * (COLOUR_ENCODINGS + 1)> t{};  // no colours: all empty
  for (std::size_t k = 0; k < 2 * (COLOUR_ENCODINGS + 1); ++k) {
    const std::size_t c = k % (COLOUR_ENCODINGS + 1);
    if (c == COLOUR_ENCODINGS) continue;
    for (std::size_t bg = 0; bg < 2; ++bg) {
      for (std::size_t i = 0; i < 16; ++i) {
        std::string text;
        terminal_append_colour(text, bg == 0, static_cast<int>(i),
                               static_cast<TerminalColours>(c), k > COLOUR_ENCODINGS);
        ColourText& ct = t[k][bg][i];
        ct.size = static_cast<std::uint8_t>(std::min(text.size(), ct.text.size()));
        std::copy_n(text.begin(), ct.size, ct.text.begin());
      }
    }
  }
  return t;
}

// The texts of one colour encoding; a value that names none has empty texts, as
// terminal_append_colour appends nothing for it.
const ColourTexts& colour_texts(TerminalColours colours, bool bright_by_blink) {
  static const auto all = make_colour_texts();
  return all[std::min(static_cast<std::size_t>(colours), COLOUR_ENCODINGS) +
             (bright_by_blink ? COLOUR_ENCODINGS + 1 : 0)];
}

// The parameters of one SGR sequence, joined by ';' when written. The parts point into constant
// text (colour_texts and the padded literals below) with at least PART_BYTES readable bytes
// each, so that writing one is a copy of fixed size, the bytes past its end overwritten by what
// follows; a style is chosen without building strings.
constexpr std::size_t PART_BYTES = sizeof(ColourText);  // a colour's text and its size byte

struct SgrPart {
  const char* text;
  std::uint8_t size;
};

// The literal parameters, padded.
struct PaddedPart {
  char text[PART_BYTES];
  std::uint8_t size;
  SgrPart part() const { return {text, size}; }
};
constexpr PaddedPart NO_PART{"", 0};
constexpr PaddedPart BLINK_ON{"5", 1};
constexpr PaddedPart BLINK_OFF{"25", 2};
constexpr PaddedPart UNDERLINE_ON{"4", 1};
constexpr PaddedPart UNDERLINE_OFF{"24", 2};

SgrPart colour_part(const ColourText& c) { return {c.text.data(), c.size}; }

struct SgrParams {
  std::array<SgrPart, 5> part{};  // a full style has at most 5
  std::size_t count = 0;
  std::size_t bytes = 0;        // the parts and the ';' between them

  void add(SgrPart p) {
    bytes += p.size + (count > 0 ? 1 : 0);
    part[count++] = p;
  }
  std::size_t size() const { return bytes; }
  void put(Out& o) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) o.put(';');
      std::memcpy(o.p, part[i].text, PART_BYTES);
      o.p += part[i].size;
    }
  }
};

// A reset (an empty first parameter), then every part of the style.
SgrParams full_style(const TerminalStyle& s, const ColourTexts& colours) {
  SgrParams p;
  p.add(NO_PART.part());
  p.add(colour_part(colours[0][s.fg & 15]));
  p.add(colour_part(colours[1][s.bg & 15]));
  if (s.blink) p.add(BLINK_ON.part());
  if (s.underline) p.add(UNDERLINE_ON.part());
  return p;
}

// The parts of `to` that differ from `from`. `bright_by_blink`: a bright background was sent
// with SGR 5, which a dark one must take away.
SgrParams changed_style(const TerminalStyle& from, const TerminalStyle& to,
                        const ColourTexts& colours, bool bright_by_blink) {
  SgrParams p;
  if (from.fg != to.fg) p.add(colour_part(colours[0][to.fg & 15]));
  if (bright_by_blink && from.bg >= 8 && to.bg < 8) p.add(BLINK_OFF.part());
  if (from.bg != to.bg) p.add(colour_part(colours[1][to.bg & 15]));
  if (from.blink != to.blink) p.add(to.blink ? BLINK_ON.part() : BLINK_OFF.part());
  if (from.underline != to.underline) p.add(to.underline ? UNDERLINE_ON.part() : UNDERLINE_OFF.part());
  return p;
}

// The style bits the pen takes to write blank cell i, whose look is `look`: what the blank shows,
// and the text colour and blink it does not show, kept from the pen (or, before the pen has a
// style, taken from the cell's attribute `attr`), or taken from the next glyph of its row that
// the frame writes when that glyph differs from the blank in those alone. Its change then goes
// out with the blank's, in one sequence, and the glyph needs none of its own; where the glyph
// differs in more, it needs one either way and the pen's are kept.
std::uint32_t blank_style(const TerminalRenderer& r, const std::uint16_t* want, const LookTables& t,
                          std::size_t i, std::size_t row_end, std::uint32_t look, std::uint32_t attr) {
  const std::uint32_t shows = look & ~0xFFu;
  for (std::size_t j = i + 1; j < row_end; ++j) {
    const std::uint32_t g = look_of(want[j], t);
    if (is_blank(g) || g == r.shown[j]) continue;
    if ((g & ~(BLANK_HIDES | 0xFFu)) == shows) return g & ~0xFFu;
    break;
  }
  return shows | ((r.style_known ? r.pen_style : attr) & BLANK_HIDES);
}

// Gives the pen the style of the look of cell i, `look`, for a blank as blank_style chooses:
// the changed parts only, or a reset with all parts when that is shorter. Kept out of line:
// inlined into the per-cell loop, it slows every cell of a frame by more than it saves on a
// change.
[[gnu::hot]]
[[gnu::noinline]] void set_style(TerminalRenderer& r, std::uint32_t look, Out& o,
                                 const std::uint16_t* want, const LookTables& t, std::size_t i) {
  std::uint32_t bits = look & ~0xFFu;
  if (is_blank(look)) {
    const std::size_t cols = static_cast<std::size_t>(r.cols);
    bits = blank_style(r, want, t, i, i - i % cols + cols, look, t.text[want[i] >> 8]);
  }
  const TerminalStyle to = look_style(bits);
  const ColourTexts& colours = colour_texts(r.caps.colours, r.caps.bright_by_blink);
  SgrParams params = full_style(to, colours);
  if (r.style_known) {
    const SgrParams changed =
        changed_style(look_style(r.pen_style), to, colours, r.caps.bright_by_blink);
    if (changed.size() < params.size()) params = changed;
  }
  o.csi();
  params.put(o);
  o.put('m');
  r.style_known = true;
  r.pen_style = bits;
}

// ---- The cells ----

// After `n` glyphs written from column x of the picture's row: where the pen is.
void advance_pen(TerminalRenderer& r, int x, int n) {
  if (x + r.origin_x + n >= r.term_cols) {
    r.pen_x = r.term_cols - 1 - r.origin_x;
    r.pen_wrap = true;
  } else {
    r.pen_x = x + n;
  }
}

// Records that cells i .. i + n - 1 show `look`.
void record(TerminalRenderer& r, const std::uint16_t* cells, std::size_t i, std::size_t n,
            std::uint32_t look) {
  for (std::size_t k = i; k < i + n; ++k) {
    r.cells[k] = cells[k];
    r.shown[k] = look;
  }
}

// Brings cell i (at x, y) to `look`, with the cells after it on its row that should look the
// same when that is cheaper, and returns how many cells it covered (at least 1). A run of one
// glyph is written once and repeated (REP); a run of blanks is erased (ECH, or EL when it
// reaches the end of the row). A run takes in cells that already show the look and ends at the
// last one that needs it; each way is priced against writing the cells that need it and moving
// over the others, as a frame without these sequences does.
std::size_t paint(TerminalRenderer& r, const TerminalPicture& next, const LookTables& t,
                  std::size_t i, int x, int y, std::uint32_t look, Out& o) {
  const std::uint16_t* cells = picture_cells(next);
  const TerminalGlyph& g = r.glyphs.glyph[look_char(look)];
  const bool blank = is_blank(look);
  // Cells are erased in the pen's colours only where the terminal erases that way (bce), and
  // never to a background that a terminal without colours shows as reverse video: xterm's
  // erase keeps the colours but drops reverse video (libvterm keeps it).
  const bool erasable = blank && (look & LOOK_UNDERLINE) == 0 && r.caps.bce &&
                        (r.caps.ech || r.caps.el) &&
                        (r.caps.colours != TerminalColours::NONE || look_style(look).bg == 0);
  // REP repeats an ASCII character everywhere it exists, any other glyph only where the
  // terminal is known to (TerminalCaps::rep_any).
  const bool rep = r.caps.rep && (r.caps.rep_any || (g.size == 1 && !g.acs &&
                                                     static_cast<unsigned char>(g.bytes[0]) < 0x80));
  if (!rep && !erasable) {
    move_pen(r, x, y, true, o);
    if (!pen_fits(r, look)) set_style(r, look, o, cells, t, i);
    put_glyph(r, o, look_char(look));
    record(r, cells, i, 1, look);
    advance_pen(r, x, 1);
    return 1;
  }
  // The run: `end` past the last cell that should show the look, `last` past the last that
  // needs it; `direct` what writing them one by one costs from the first to `last`.
  const std::size_t row_end = i + static_cast<std::size_t>(r.cols - x);
  std::size_t end = i + 1, last = i + 1;
  int direct = g.size;
  for (; end < row_end; ++end) {
    const bool same = blank ? look_of(cells[end], t) == look : cells[end] == cells[i];
    if (!same) break;
    if (r.shown[end] != look) {
      const int gap = static_cast<int>(end - last);
      if (gap > 0) direct += std::min(gap * g.size, count_sequence_cost(gap));
      direct += g.size;
      last = end + 1;
    }
  }
  const int n = static_cast<int>(last - i);
  if (erasable && n > 1) {
    // Erasing leaves the pen at the run's start, writing it at the run's end: when the cell
    // after the run (and after the blanks past it that already show the look) is written next,
    // the pen goes there from the start with a CUF, or from the end over those blanks.
    const bool follows = end < row_end && look_of(cells[end], t) != r.shown[end];
    const int gap = static_cast<int>(end - last);
    const int after = follows ? count_sequence_cost(static_cast<int>(end - i)) : 0;
    const int after_write = follows && gap > 0 ? std::min(gap, count_sequence_cost(gap)) : 0;
    int erase = -1;
    bool to_end = false;
    if (r.caps.el && end == row_end && r.origin_x + x + static_cast<int>(end - i) == r.term_cols) {
      erase = 3 + after;
      to_end = true;
    }
    if (r.caps.ech && (erase < 0 || count_sequence_cost(n) + after < erase)) {
      erase = count_sequence_cost(n) + after;
      to_end = false;
    }
    const int write = rep ? std::min(direct, 1 + count_sequence_cost(n - 1)) : direct;
    if (erase >= 0 && erase < write + after_write) {
      move_pen(r, x, y, false, o);
      if (!pen_fits(r, look)) set_style(r, look, o, cells, t, i);
      if (to_end) {
        o.put("\x1b[K");
        record(r, cells, i, end - i, look);  // everything to the end shows the look now
        return end - i;
      }
      count_sequence(o, n, 'X');
      record(r, cells, i, last - i, look);
      return last - i;
    }
  }
  // Some terminals lose track of the pending wrap after a repeat that ends one column short of
  // the last: the glyph written next then goes to the next row. Such a run ends a cell earlier,
  // and that cell is written as it comes.
  const int repeat = r.origin_x + x + n == r.term_cols - 1 ? n - 1 : n;
  const bool repeating =
      repeat > 1 && rep && g.size + count_sequence_cost(repeat - 1) + (n - repeat) * g.size < direct;
  move_pen(r, x, y, true, o);
  if (!pen_fits(r, look)) set_style(r, look, o, cells, t, i);
  put_glyph(r, o, look_char(look));
  if (repeating) {
    count_sequence(o, repeat - 1, 'b');
    record(r, cells, i, static_cast<std::size_t>(repeat), look);
    advance_pen(r, x, repeat);
    return static_cast<std::size_t>(repeat);
  }
  record(r, cells, i, 1, look);
  advance_pen(r, x, 1);
  return 1;
}

// The rows of the record a frame's cells changed, each saved as it was before its first change,
// so that the record before the frame can be had back. Rows are changed in order, so a row is
// saved once, when the frame comes to it; rows whose content is had back another way (those a
// scroll left blank) are not saved.
struct RowJournal {
  std::vector<std::uint16_t> cells;
  std::vector<std::uint32_t> shown;
  std::vector<int> slot;  // per row of the record: where it is saved, or -1
  int saved = 0;
  int last = -1;  // the last row the frame came to
  int skip_top = 0, skip_bottom = -1;  // rows not saved: what they held is had back otherwise

  void begin(int rows, std::size_t w, int skip_from = 0, int skip_to = -1) {
    skip_top = skip_from;
    skip_bottom = skip_to;
    slot.assign(static_cast<std::size_t>(rows), -1);
    const std::size_t n = static_cast<std::size_t>(rows) * w;
    if (cells.size() < n) {
      cells.resize(n);
      shown.resize(n);
    }
    saved = 0;
    last = -1;
  }
  void save(const TerminalRenderer& r, int y) {
    last = y;
    if (y >= skip_top && y <= skip_bottom) return;
    const std::size_t w = static_cast<std::size_t>(r.cols);
    const std::size_t at = static_cast<std::size_t>(saved) * w;
    const std::size_t from = static_cast<std::size_t>(y) * w;
    std::memcpy(cells.data() + at, r.cells.data() + from, w * sizeof(std::uint16_t));
    std::memcpy(shown.data() + at, r.shown.data() + from, w * sizeof(std::uint32_t));
    slot[static_cast<std::size_t>(y)] = saved++;
  }
  // Row y's cells as they were before the frame.
  const std::uint16_t* cells_before(const TerminalRenderer& r, int y) const {
    const int k = slot[static_cast<std::size_t>(y)];
    const std::size_t w = static_cast<std::size_t>(r.cols);
    return k >= 0 ? cells.data() + static_cast<std::size_t>(k) * w
                  : r.cells.data() + static_cast<std::size_t>(y) * w;
  }
  // Puts the saved rows back.
  void undo(TerminalRenderer& r) const {
    const std::size_t w = static_cast<std::size_t>(r.cols);
    for (std::size_t y = 0; y < slot.size(); ++y) {
      if (slot[y] < 0) continue;
      const std::size_t at = static_cast<std::size_t>(slot[y]) * w;
      std::memcpy(r.cells.data() + y * w, cells.data() + at, w * sizeof(std::uint16_t));
      std::memcpy(r.shown.data() + y * w, shown.data() + at, w * sizeof(std::uint32_t));
    }
  }
};

// Every cell whose look changed, in row order, from cell `from` on (the cells before it are
// known to be unchanged). With `stop` set, gives up once the frame's bytes go past it and returns
// false: the record is then left half done, for a frame that is thrown away. With a journal,
// each row of the record is saved there before the frame changes it.
[[gnu::hot]]
bool render_cells(TerminalRenderer& r, const TerminalPicture& next, Out& o, std::size_t from,
                  const char* stop = nullptr, RowJournal* journal = nullptr) {
  const std::size_t count = std::min(r.cells.size(), picture_size(next));
  const LookTables t = look_tables(next.mono, next.bright_backgrounds || r.caps.bright_by_blink,
                                     r.caps.colours);
  const std::uint16_t* want = picture_cells(next);
  const std::size_t cols = static_cast<std::size_t>(r.cols);
  std::size_t i = std::min(from, count);
  std::size_t row_start = cols > 0 ? i / cols * cols : 0;
  int y = cols > 0 ? static_cast<int>(i / cols) : 0;
  std::uint16_t* have = r.cells.data();
  while (i < count) {
    if (stop && o.p > stop) return false;
    if (have[i] == want[i]) {  // the scan, unless the cell right after the last changed too
      i = next_change(have, want, i, count);
      if (i >= count) break;
    }
    while (i >= row_start + cols) {
      row_start += cols;
      ++y;
    }
    if (journal != nullptr && y > journal->last) journal->save(r, y);
    const std::uint16_t cell = want[i];
    const std::uint32_t look = look_of(cell, t);
    if (look == r.shown[i]) {  // another cell that looks the same (00h and 20h)
      have[i] = cell;
      ++i;
      continue;
    }
    const int x = static_cast<int>(i - row_start);
    const bool alone = i + 1 == row_start + cols ||
                       (is_blank(look) ? look_of(want[i + 1], t) != look : want[i + 1] != cell);
    if (alone) {
      // A cell unlike the next, the common case: no run to price.
      move_pen(r, x, y, true, o);
      if (!pen_fits(r, look)) set_style(r, look, o, want, t, i);
      put_glyph(r, o, look_char(look));
      have[i] = cell;
      r.shown[i] = look;
      // The changed glyphs right after it that the pen writes as it is, each unlike the next,
      // up to the row's last cell (where the pen comes to wait for a wrap): their bytes alone,
      // with the renderer's state in locals (a byte store could alias it).
      // After a blank, the pen may have the colours of an attribute whose text does not show
      // (a terminal without colours shows it as a blank): such text is left to the cell loop.
      const bool glyphs_follow = !is_blank(look) || t.hidden == nullptr;
      const std::size_t row_last = glyphs_follow ? row_start + cols - 1 : i + 1;
      const std::uint32_t pen = r.pen_style;
      const bool acs = r.acs_on;
      const TerminalGlyph* glyph = r.glyphs.glyph.data();
      const std::uint32_t* text = t.text.data();
      std::uint32_t* shown = r.shown.data();
      char* p = o.p;
      std::size_t j = i + 1;
      for (; j < row_last; ++j) {
        const std::uint16_t c = want[j];
        if (c == have[j] || want[j + 1] == c) break;
        const std::uint32_t ch = c & 0xFFu;
        if (ch == 0x20 || ch == 0x00) [[unlikely]] {
          // A blank between words, unlike the next cell, in the pen's background: written as
          // it is (a run of blanks is priced in the cell loop).
          const std::uint32_t blank_look = t.blank[c >> 8] | 0x20u;
          if (blank_look == shown[j] || ((pen ^ blank_look) & ~(BLANK_HIDES | 0xFFu)) != 0 ||
              look_of(want[j + 1], t) == blank_look || glyph[0x20].acs != acs) {
            break;
          }
          std::memcpy(p, glyph[0x20].bytes, sizeof glyph[0x20].bytes);
          p += glyph[0x20].size;
          have[j] = c;
          shown[j] = blank_look;
          continue;
        }
        const std::uint32_t next_look = text[c >> 8] | ch;
        if (next_look == shown[j] || ((pen ^ next_look) & ~0xFFu) != 0) break;
        const TerminalGlyph& g = glyph[ch];
        if (g.acs != acs) break;
        std::memcpy(p, g.bytes, sizeof g.bytes);
        p += g.size;
        have[j] = c;
        shown[j] = next_look;
      }
      o.p = p;
      advance_pen(r, x, static_cast<int>(j - i));
      i = j;
      continue;
    }
    i += paint(r, next, t, i, x, y, look, o);
  }
  return true;
}

// ---- Scrolling ----

// Rows of the picture that moved as a block: rows top..bottom are to show what rows top + shift
// .. bottom + shift showed (shift > 0: up), or shift 0 when no block moved.
struct Block {
  int top = 0, bottom = -1, shift = 0;
};

// The largest shift looked for: more rows than this moved at once are written.
constexpr int MAX_SHIFT = 8;

// The block of rows that, moved, puts most changed rows right (or nearer right), when one of
// the first two rows that changed or the last two is one of them: rows are compared as the
// terminal shows them now (`cells`) and as they should be. Trying those rows first, and in each
// first the cell where it changed (a row can only have moved from one that shows that cell's new
// look), keeps the search off frames that did not scroll, where it would cost more than the
// frame. `first` and `second`: the first changed cell, and the first of a later row.
Block moved_block(const TerminalRenderer& r, const TerminalPicture& next, std::size_t first,
                  std::size_t second) {
  const int rows = r.rows;
  const std::size_t w = static_cast<std::size_t>(r.cols);
  const std::uint16_t* want_cells = picture_cells(next);
  const std::uint16_t* have_cells = r.cells.data();
  const auto same = [&](int y, int from) {
    return from >= 0 && from < rows &&
           std::memcmp(want_cells + y * w, have_cells + from * w, w * 2) == 0;
  };
  const auto changed = [&](int y) { return !same(y, y); };
  // Whether the shift puts a good part of row y right: cells that row `from` shows and the row
  // itself does not, at least an eighth of the row.
  const auto shift_helps = [&](int y, int from) {
    const std::uint16_t* want = want_cells + y * w;
    const std::uint16_t* moved = have_cells + from * w;
    const std::uint16_t* stays = have_cells + y * w;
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
    return 8 * n >= w;
  };
  Block best;
  int best_score = 1;  // a block must put at least 2 changed rows right
  // The probes: the first two rows that changed and the last two, each with its first changed
  // cell.
  struct Probe {
    int y;
    std::size_t x;
  };
  Probe probes[4];
  int probe_count = 0;
  probes[probe_count++] = {static_cast<int>(first / w), first % w};
  probes[probe_count++] = {static_cast<int>(second / w), second % w};
  for (std::size_t end = static_cast<std::size_t>(rows) * w; probe_count < 4;) {
    const std::size_t at = last_change(have_cells, want_cells, (probes[1].y + 1) * w, end);
    if (at == end) break;
    probes[probe_count++] = {static_cast<int>(at / w), at % w};
    end = at / w * w;
  }
  // For each probe, the shifts that bring its cell from where it was (bit d + MAX_SHIFT).
  std::uint32_t shifts[4] = {};
  std::uint32_t any = 0;
  for (int k = 0; k < probe_count; ++k) {
    const int y = probes[k].y;
    const std::uint16_t cell = want_cells[y * w + probes[k].x];
    const int lo = std::max(0, y - MAX_SHIFT), hi = std::min(rows - 1, y + MAX_SHIFT);
    const std::uint32_t m = column_matches(have_cells, w, lo, hi, probes[k].x, cell);
    shifts[k] = (m << (lo - y + MAX_SHIFT)) & ~(1u << MAX_SHIFT);
    any |= shifts[k];
  }
  for (; any != 0; any &= any - 1) {
    const int d = std::countr_zero(any) - MAX_SHIFT;
    bool probe = false;
    for (int k = 0; k < probe_count && !probe; ++k) {
      probe = (shifts[k] >> (d + MAX_SHIFT) & 1u) != 0 && same(probes[k].y, probes[k].y + d);
    }
    if (!probe) continue;
    int start = -1, score = 0;
    int end = -1, loose = 0;  // the last row that matched whole; rows near right since then
    const int lo = std::max(0, -d), hi = std::min(rows, rows - d);
    for (int y = lo; y <= hi; ++y) {
      bool extends = false;
      if (y < hi && same(y, y + d)) {
        const bool c = changed(y);
        extends = c || start >= 0;  // unchanged rows that also match may end a block
        if (extends) {
          if (start < 0) start = y;
          score += c + loose;
          loose = 0;
          end = y;
        }
      } else if (y < hi && start >= 0 && shift_helps(y, y + d)) {
        // Partly the row it moved from: part of the block where something else covers part of
        // it (a window over a scrolling one), if rows that match whole follow; the frame is
        // priced scrolled and written, and what the scroll puts wrong is written.
        extends = true;
        ++loose;
      }
      if (extends) continue;
      if (start >= 0 && score > best_score) {
        best_score = score;
        best = {start, end, d};
      }
      start = end = -1;
      score = loose = 0;
    }
  }
  return best;
}

// The rows a block's move takes in: those that move and those they leave blank (rows top ..
// bottom), and how far they move.
struct Span {
  int top, bottom, n;
};

Span span_of(const Block& b) {
  const int n = std::abs(b.shift);
  return {b.shift > 0 ? b.top : b.top + b.shift, b.shift > 0 ? b.bottom + b.shift : b.bottom, n};
}

// Sends the terminal's rows of the block's span moving by its shift (the cheapest way the
// terminal offers); MovedRecord makes the record of the screen follow. false when the terminal
// offers no way.
bool scroll_block(TerminalRenderer& r, const Block& b, Out& o) {
  const Span sp = span_of(b);
  const int n = sp.n;
  const int t = sp.top + r.origin_y, u = sp.bottom + r.origin_y;  // in the terminal
  const bool whole_screen = t == 0 && u == r.term_rows - 1;
  // A region (DECSTBM) scrolled by SU / SD, or by LF at its bottom row / RI at its top row;
  // or the rows deleted and inserted (DL, IL), which move every row below them too, so the
  // rows under the span are put back by the second operation unless the span reaches the
  // terminal's last row.
  const bool su_sd = r.caps.scroll_su_sd;
  int region = -1, lines = -1;
  if (r.caps.scroll_region) {
    const int set = 4 + digits(t + 1) + digits(u + 1) + 3;  // and "CSI r" after
    if (su_sd) {
      region = count_sequence_cost(n) + (whole_screen ? 0 : set);
    } else {
      region = set + cup_cost(0, b.shift > 0 ? u : t) + (b.shift > 0 ? n : 2 * n);
    }
  }
  if (r.caps.insert_delete_line) {
    lines = cup_cost(0, t) + count_sequence_cost(n);
    if (u < r.term_rows - 1) lines += cup_cost(0, u - n + 1) + count_sequence_cost(n);
  }
  if (region < 0 && lines < 0) return false;
  // The rows left blank take the pen's background, also outside the picture: with a margin
  // around it, the default colours first.
  if (r.term_cols > r.cols || r.term_rows > r.rows) {
    o.put("\x1b[m");
    r.style_known = false;
  }
  if (region >= 0 && (lines < 0 || region <= lines)) {
    const bool set = !(su_sd && whole_screen);
    if (set) {
      o.csi();
      o.number(t + 1);
      o.put(';');
      o.number(u + 1);
      o.put('r');
    }
    if (su_sd) {
      count_sequence(o, n, b.shift > 0 ? 'S' : 'T');
    } else if (b.shift > 0) {
      cup(o, 0, u);
      for (int k = 0; k < n; ++k) o.put('\n');
    } else {
      cup(o, 0, t);
      for (int k = 0; k < n; ++k) o.put("\x1bM");
    }
    if (set) o.put("\x1b[r");
  } else if (b.shift > 0) {
    cup(o, 0, t);
    count_sequence(o, n, 'M');
    if (u < r.term_rows - 1) {
      cup(o, 0, u - n + 1);
      count_sequence(o, n, 'L');
    }
  } else {
    if (u < r.term_rows - 1) {
      cup(o, 0, u - n + 1);
      count_sequence(o, n, 'M');
    }
    cup(o, 0, t);
    count_sequence(o, n, 'L');
  }
  r.pen_known = false;  // the region and the line operations leave the cursor where they like
  return true;
}

// The record of the screen moved as the block's rows moved, in place. The rows the move writes
// over are kept, so that the record before can be had back (`unmove`); the rows left blank are
// unknown until painted.
struct MovedRecord {
  std::vector<std::uint16_t> cells;  // the rows written over, as they were
  std::vector<std::uint32_t> shown;
  Block block;

  static std::size_t row(int y, std::size_t w) { return static_cast<std::size_t>(y) * w; }

  // The rows that move: `len` cells from row `from` on go to row `to` on (up: rows top + n ..
  // bottom to top ..; down: rows top .. bottom - n to top + n ..).
  struct Rows {
    int to, from;
    std::size_t len;
  };
  Rows moving(std::size_t w) const {
    const Span sp = span_of(block);
    const std::size_t len = static_cast<std::size_t>(sp.bottom - sp.top + 1 - sp.n) * w;
    return block.shift > 0 ? Rows{sp.top, sp.top + sp.n, len} : Rows{sp.top + sp.n, sp.top, len};
  }
  // `len` cells of the record from row `from` on to row `to` on.
  static void move_rows(TerminalRenderer& r, int to, int from, std::size_t len) {
    const std::size_t w = static_cast<std::size_t>(r.cols);
    std::memmove(r.cells.data() + row(to, w), r.cells.data() + row(from, w), len * sizeof(std::uint16_t));
    std::memmove(r.shown.data() + row(to, w), r.shown.data() + row(from, w), len * sizeof(std::uint32_t));
  }
  // The first of the rows the move writes over, and of those it leaves blank.
  int lost_top() const {
    const Span sp = span_of(block);
    return block.shift > 0 ? sp.top : sp.bottom - sp.n + 1;
  }
  int blank_top() const {
    const Span sp = span_of(block);
    return block.shift > 0 ? sp.bottom - sp.n + 1 : sp.top;
  }

  void move(TerminalRenderer& r, const TerminalPicture& next, const Block& b) {
    block = b;
    const std::size_t w = static_cast<std::size_t>(r.cols);
    const std::size_t lost = static_cast<std::size_t>(span_of(b).n) * w;
    if (cells.size() < lost) {
      cells.resize(lost);
      shown.resize(lost);
    }
    std::memcpy(cells.data(), r.cells.data() + row(lost_top(), w), lost * sizeof(std::uint16_t));
    std::memcpy(shown.data(), r.shown.data() + row(lost_top(), w), lost * sizeof(std::uint32_t));
    const Rows m = moving(w);
    move_rows(r, m.to, m.from, m.len);
    const std::size_t blank_from = row(blank_top(), w);
    const std::uint16_t* want = picture_cells(next);
    for (std::size_t k = blank_from; k < blank_from + lost; ++k) {
      r.shown[k] = LOOK_NONE;
      r.cells[k] = static_cast<std::uint16_t>(~want[k]);
    }
  }

  // Moves the rows back and puts back the rows the move wrote over.
  void unmove(TerminalRenderer& r) const {
    const std::size_t w = static_cast<std::size_t>(r.cols);
    const Rows m = moving(w);
    move_rows(r, m.from, m.to, m.len);
    const std::size_t lost = static_cast<std::size_t>(span_of(block).n) * w;
    std::memcpy(r.cells.data() + row(lost_top(), w), cells.data(), lost * sizeof(std::uint16_t));
    std::memcpy(r.shown.data() + row(lost_top(), w), shown.data(), lost * sizeof(std::uint32_t));
  }

  // Row y's cells as they were before the move, given the rows the frame changed since.
  const std::uint16_t* cells_before(const TerminalRenderer& r, const RowJournal& j, int y) const {
    const Span sp = span_of(block);
    const int lost = lost_top();
    if (y >= lost && y < lost + sp.n) {
      return cells.data() + static_cast<std::size_t>(y - lost) * static_cast<std::size_t>(r.cols);
    }
    return j.cells_before(r, y >= sp.top && y <= sp.bottom ? y - block.shift : y);
  }
};

// The cells from i on of a row of w cells (i >= 1) sure to begin a sequence of their own when the
// row is written from what it shows (`have`) to what it should show (`want`): a glyph other than
// the one the cell shows, after a glyph of the same attribute other than it.
bool sure_start(const std::uint16_t* have, const std::uint16_t* want, std::size_t k) {
  const auto glyph = [](std::uint16_t c) { return (c & 0xFF) != 0x20 && (c & 0xFF) != 0; };
  const std::uint16_t c = want[k], before = want[k - 1];
  return ((c ^ before) & 0xFF00) == 0 && ((c ^ before) & 0xFF) != 0 && ((c ^ have[k]) & 0xFF) != 0 &&
         glyph(c) && glyph(before);
}

using SureFn = std::size_t (*)(const std::uint16_t*, const std::uint16_t*, std::size_t, std::size_t);

[[gnu::hot]]
std::size_t sure_starts_words(const std::uint16_t* have, const std::uint16_t* want, std::size_t i,
                              std::size_t w) {
  std::size_t n = 0;
  for (; i < w; ++i) n += sure_start(have, want, i);
  return n;
}

#if defined(__SSE2__)
[[gnu::hot]]
std::size_t sure_starts_sse2(const std::uint16_t* have, const std::uint16_t* want, std::size_t i,
                             std::size_t w) {
  const __m128i chars = _mm_set1_epi16(0x00FF), attrs = _mm_set1_epi16(static_cast<short>(0xFF00));
  const __m128i zero = _mm_setzero_si128(), space = _mm_set1_epi16(0x20);
  __m128i hits = zero;  // each lane counts its cells (a hit is -1)
  for (; i + 8 <= w; i += 8) {
    const __m128i c = load8(want + i), before = load8(want + i - 1);
    const __m128i x = _mm_xor_si128(c, before);
    const __m128i c_char = _mm_and_si128(c, chars), before_char = _mm_and_si128(before, chars);
    const __m128i miss = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(x, chars), zero),
                     _mm_cmpeq_epi16(_mm_and_si128(_mm_xor_si128(c, load8(have + i)), chars), zero)),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(c_char, space), _mm_cmpeq_epi16(c_char, zero)),
                     _mm_or_si128(_mm_cmpeq_epi16(before_char, space),
                                  _mm_cmpeq_epi16(before_char, zero))));
    hits = _mm_sub_epi16(hits, _mm_andnot_si128(miss, _mm_cmpeq_epi16(_mm_and_si128(x, attrs), zero)));
  }
  return lane_sum(hits) + sure_starts_words(have, want, i, w);
}
#endif

#if defined(PANELITE_SCAN_AVX2)
// Sixteen cells a step; the hits are counted from the mask of their bytes (two per cell).
[[gnu::hot]]
[[gnu::target("avx2")]] std::size_t sure_starts_avx2(const std::uint16_t* have,
                                                     const std::uint16_t* want, std::size_t i,
                                                     std::size_t w) {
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
        _mm256_or_si256(
            _mm256_cmpeq_epi16(_mm256_and_si256(x, chars), zero),
            _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_xor_si256(c, LOAD256(have + i)), chars), zero)),
        _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi16(c_char, space), _mm256_cmpeq_epi16(c_char, zero)),
            _mm256_or_si256(_mm256_cmpeq_epi16(before_char, space),
                            _mm256_cmpeq_epi16(before_char, zero))));
    const __m256i hit = _mm256_andnot_si256(miss, _mm256_cmpeq_epi16(_mm256_and_si256(x, attrs), zero));
    bytes += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(_mm256_movemask_epi8(hit))));
  }
#undef LOAD256
  return bytes / 2 + sure_starts_words(have, want, i, w);
}
#endif

SureFn choose_sure_starts() {
#if defined(PANELITE_SCAN_AVX2)
  if (has_avx2()) return sure_starts_avx2;
#endif
#if defined(__SSE2__)
  return sure_starts_sse2;
#else
  return sure_starts_words;
#endif
}

// Whether writing the changed cells from `from` on, unscrolled, is sure to cost more than
// `limit` bytes. A glyph, a repeat and an erase each bring cells of one look on one row, so a
// cell that must change, and looks unlike the cell before it on its row, is the first cell of a
// sequence of its own, of a byte at least. The cells counted are those sure to be such a first
// cell (`sure_start`: blanks, and glyphs whose text does not show, can look alike; so can
// attributes). They are found many at a time, and prove most scrolled frames cheaper without
// writing the frame the other way. For a terminal with colours only: without them some glyphs
// show as blanks. `have_row(y)`: row y's cells as the terminal shows them.
template <typename RowOf>
bool surely_dearer(RowOf have_row, const TerminalPicture& next, std::size_t cols, std::size_t rows,
                   std::size_t from, std::size_t limit) {
  if (cols == 0) return false;
  static const SureFn sure_starts = choose_sure_starts();
  std::size_t sure = 0;
  for (std::size_t y = from / cols; y < rows; ++y) {
    // A row's first cell has none before it.
    const std::size_t i = y == from / cols ? std::max<std::size_t>(from % cols, 1) : 1;
    sure += sure_starts(have_row(static_cast<int>(y)), picture_cells(next) + y * cols, i, cols);
    if (sure > limit) return true;
  }
  return false;
}

// What the frame's cells change of the renderer besides its record of the screen: the pen.
struct Pen {
  bool acs_on, known, wrap, style_known;
  int x, y;
  std::uint32_t style;
};

Pen pen_of(const TerminalRenderer& r) {
  return {r.acs_on, r.pen_known, r.pen_wrap, r.style_known, r.pen_x, r.pen_y, r.pen_style};
}

void set_pen(TerminalRenderer& r, const Pen& p) {
  r.acs_on = p.acs_on;
  r.pen_known = p.known;
  r.pen_wrap = p.wrap;
  r.style_known = p.style_known;
  r.pen_x = p.x;
  r.pen_y = p.y;
  r.pen_style = p.style;
}

// A copy of the renderer's record of the screen, kept from frame to frame so that no frame
// allocates.
struct KeptRecord {
  std::vector<std::uint16_t> cells;
  std::vector<std::uint32_t> shown;
  void swap_with(TerminalRenderer& r) {
    cells.swap(r.cells);
    shown.swap(r.shown);
  }
};

// ---- The cursor ----

// DECSCUSR shape of a hardware cursor from its scan lines. A PC cursor is a run of lines across
// the cell; the terminal offers an underline, a block and a vertical bar, and the bar looks like
// no PC cursor. So a run of up to a third of the cell is an underline (the normal cursor, lines
// 6-7 of 8), a taller one a block (the insert cursor, lines 4-7, and the full block). The cell
// is taken to reach down to the shape's last line, and no PC font is shorter than 8 lines. Both
// blink, as a PC's cursor does.
int cursor_kind(std::uint16_t shape) {
  const int start = (shape >> 8) & 0x1F;
  const int end = shape & 0x1F;
  const int lines = end - start + 1;
  const int cell = std::max(end + 1, 8);
  return 3 * lines <= cell ? 3 : 1;  // 3: blinking underline, 1: blinking block
}

// The hardware cursor is off when it is parked outside the screen, when bit 5 of its first scan
// line is set, or when its first line comes after its last.
bool cursor_shown(const TerminalPicture& p) {
  if (!p.cursor_visible) return false;
  if (p.cursor_x < 0 || p.cursor_x >= p.cols || p.cursor_y < 0 || p.cursor_y >= p.rows) return false;
  const int start = (p.cursor_shape >> 8) & 0x3F;
  const int end = p.cursor_shape & 0x1F;
  return (start & 0x20) == 0 && start <= end;
}

void start_frame(const TerminalRenderer& r, std::string& out) {
  if (r.caps.sync_update) out += "\x1b[?2026h";
}

void end_frame(const TerminalRenderer& r, std::string& out) {
  if (r.caps.sync_update) out += "\x1b[?2026l";
}

void forget_screen(TerminalRenderer& r) {
  r.valid = false;
  r.pen_known = false;
  r.style_known = false;
}

// Repaint: the screen is erased and every cell is sent (`cells` starts as the complement of the
// picture, so that every cell is looked at). Only the first frame, a new geometry, a new mode
// (monochrome, bit 7) and a new origin come here. The record is not valid for the rest of the
// frame: no rows are moved on the erased screen, where the complement could pass for rows of
// the picture that moved. The pen's place is counted from the origin: from another one the
// terminal's cursor is not where the pen says, so the first move is made absolute.
[[gnu::cold]] void start_over(TerminalRenderer& r, const TerminalPicture& next, std::size_t count,
                              Out& o) {
  o.put("\x1b[m\x1b[2J");
  r.valid = false;
  r.style_known = false;
  if (r.shown_origin_x != r.origin_x || r.shown_origin_y != r.origin_y) r.pen_known = false;
  r.cols = next.cols;
  r.rows = next.rows;
  r.mono = next.mono;
  r.bright_backgrounds = next.bright_backgrounds;
  r.shown_origin_x = r.origin_x;
  r.shown_origin_y = r.origin_y;
  r.shown.assign(count, LOOK_NONE);
  r.cells.assign(count, 0);
  const std::uint16_t* want = picture_cells(next);
  for (std::size_t i = 0; i < std::min(count, picture_size(next)); ++i) r.cells[i] = ~want[i];
}

// The scrolled frame (from `s_begin` to the end of `o`) written the other way instead, on the
// record as it was before the frame, until that costs more; the cheaper stays, with its record
// and pen. Out of line: most scrolled frames are shown cheaper by their floor and never come
// here, and the frame's own code stays the smaller for it.
[[gnu::noinline]] void write_instead(TerminalRenderer& r, const TerminalPicture& next,
                                     MovedRecord& moved, const RowJournal& journal,
                                     const Pen& before, std::size_t first, std::size_t bound,
                                     char* s_begin, Out& o) {
  static thread_local KeptRecord kept;
  const std::size_t scrolled = static_cast<std::size_t>(o.p - s_begin);
  const Pen after = pen_of(r);
  kept.cells = r.cells;
  kept.shown = r.shown;
  journal.undo(r);
  moved.unmove(r);
  set_pen(r, before);
  Out w{scratch(1, bound)};
  const char* const w_begin = w.p;
  if (render_cells(r, next, w, first, w_begin + scrolled) &&
      static_cast<std::size_t>(w.p - w_begin) <= scrolled) {
    o.p = s_begin;
    o.put(std::string_view(w_begin, static_cast<std::size_t>(w.p - w_begin)));
  } else {
    kept.swap_with(r);
    set_pen(r, after);
  }
}

// Whether the renderer can read the picture: a size of at most INT_MAX cells, not negative, and
// a cell for every place (read in place, the view is taken to have them).
bool readable(const TerminalPicture& p) {
  if (p.cols < 0 || p.rows < 0) return false;
  const long long n = static_cast<long long>(p.cols) * p.rows;
  if (n > std::numeric_limits<int>::max()) return false;
  return p.view != nullptr || p.cells.size() >= static_cast<std::size_t>(n);
}

}  // namespace

[[gnu::hot]]
void terminal_render(TerminalRenderer& r, const TerminalPicture& next, std::string& out) {
  if (!readable(next)) [[unlikely]] {
    // Nothing of it can be shown for sure: the screen is shown empty.
    TerminalPicture none;
    none.mono = next.mono;
    none.bright_backgrounds = next.bright_backgrounds;
    terminal_render(r, none, out);
    return;
  }
  const std::size_t count = static_cast<std::size_t>(std::max(0, next.cols * next.rows));
  // And room for the fixed-size copy of a style's last part.
  const std::size_t bound = FRAME_BYTES + PART_BYTES + count * (CELL_BYTES + shift_bytes(r));
  Out o{scratch(0, bound)};
  const char* const begin = o.p;
  if (r.caps.sync_update) o.put("\x1b[?2026h");
  const char* const body = o.p;
  const bool show_cursor = cursor_shown(next);
  if (!show_cursor && r.cursor_on != 0) {
    if (r.caps.cursor_hide) o.put("\x1b[?25l");
    r.cursor_on = 0;
  }
  if (!r.valid || r.cols != next.cols || r.rows != next.rows || r.mono != next.mono ||
      r.bright_backgrounds != next.bright_backgrounds || r.shown_origin_x != r.origin_x ||
      r.shown_origin_y != r.origin_y) {
    start_over(r, next, count, o);
  }
  // The first changed cell: where the frame's scan starts, and no frame when there is none.
  const std::size_t scanned = std::min(r.cells.size(), picture_size(next));
  const std::size_t first = next_change(r.cells.data(), picture_cells(next), 0, scanned);
  bool rendered = false;
  if ((r.caps.scroll_region || r.caps.insert_delete_line) && r.valid && picture_size(next) >= count &&
      first < count) {
    // Rows that moved as a block: priced both ways, scrolled and written, the cheaper kept. The
    // scrolled frame is made first; writing the cells instead is tried only when a floor of its
    // price does not already show it dearer, and stops as soon as it costs more.
    const std::size_t cols = static_cast<std::size_t>(r.cols);
    const std::size_t second =
        next_change(r.cells.data(), picture_cells(next), (first / cols + 1) * cols, count);
    const Block b = second < count ? moved_block(r, next, first, second) : Block{};
    if (b.shift != 0) {
      // The renderer itself takes the scrolled frame, its record moved in place; what the move
      // and the frame's cells change of it is kept, to have the record before back for the
      // other way.
      static thread_local MovedRecord moved;
      static thread_local RowJournal journal;
      const Pen before = pen_of(r);
      char* const s_begin = o.p;  // the scrolled frame goes straight into the frame
      if (scroll_block(r, b, o)) {
        moved.move(r, next, b);
        // The rows the move left blank are not saved: moving back puts them right, and no row
        // of the record before is read from them.
        journal.begin(r.rows, cols, moved.blank_top(), moved.blank_top() + span_of(b).n - 1);
        // Rows above the span did not move, and those before the first change are unchanged.
        const std::size_t start = std::min(first, static_cast<std::size_t>(span_of(b).top) * cols);
        render_cells(r, next, o, start, nullptr, &journal);
        const std::size_t scrolled = static_cast<std::size_t>(o.p - s_begin);
        rendered = true;
        // Without colours some text shows as a blank, so glyphs may look alike: no floor there.
        const bool text_may_hide = r.caps.colours == TerminalColours::NONE;
        const auto before_row = [&](int y) { return moved.cells_before(r, journal, y); };
        const std::size_t rows = static_cast<std::size_t>(r.rows);
        if (text_may_hide || !surely_dearer(before_row, next, cols, rows, first, scrolled)) {
          write_instead(r, next, moved, journal, before, first, bound, s_begin, o);
        }
      }
    }
  }
  r.valid = true;
  if (!rendered) render_cells(r, next, o, first);
  if (show_cursor) {
    move_pen(r, next.cursor_x, next.cursor_y, false, o);
    if (r.caps.cursor_shapes) {
      const int kind = cursor_kind(next.cursor_shape);
      if (kind != r.cursor_kind) {
        o.csi();
        o.number(kind);
        o.put(" q");
        r.cursor_kind = kind;
      }
    }
    if (r.cursor_on != 1) {
      if (r.caps.cursor_hide) o.put("\x1b[?25h");
      r.cursor_on = 1;
    }
  }
  if (o.p == body) return;  // nothing changed: no frame at all
  if (r.caps.sync_update) o.put("\x1b[?2026l");
  out.append(begin, static_cast<std::size_t>(o.p - begin));
}

[[gnu::cold]]
void terminal_render_size_message(TerminalRenderer& r, int need_cols, int need_rows,
                                  std::string& out) {
  const std::string text = "Panelite needs a terminal of at least " + std::to_string(need_cols) +
                           " by " + std::to_string(need_rows) + " characters; this one is " +
                           std::to_string(r.term_cols) + " by " + std::to_string(r.term_rows) +
                           ". Please make it larger.";
  start_frame(r, out);
  if (r.acs_on) {
    out += r.glyphs.acs_end;
    r.acs_on = false;
  }
  out += "\x1b[m\x1b[2J";
  if (r.caps.cursor_hide) out += "\x1b[?25l";
  // Word-wrapped to the terminal's width, one line per row from the top.
  const std::size_t width = static_cast<std::size_t>(std::max(r.term_cols, 1));
  std::size_t pos = 0;
  char move[32];
  for (int row = 0; row < r.term_rows && pos < text.size(); ++row) {
    std::size_t end = std::min(text.size(), pos + width);
    if (end < text.size()) {
      const std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > pos) end = space;
    }
    Out o{move};
    cup(o, 0, row);
    out.append(move, static_cast<std::size_t>(o.p - move));
    out.append(text, pos, end - pos);
    pos = end;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  end_frame(r, out);
  forget_screen(r);
  r.cursor_on = 0;
}

}  // namespace panelite
