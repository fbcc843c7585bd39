// Scroll detection: the block of rows that moved between what the terminal shows and what it
// should show, found as a pure function of the two screens. The search is kept cheap on frames
// that did not scroll, since it runs on every frame that changes more than one row.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/scan.h"
#include "platform/terminal_scroll_plan.h"

namespace panelite::render {

namespace {

// The largest shift looked for: more rows than this moved at once are written.
constexpr int MAX_SHIFT = 8;

}  // namespace

ScrollPlan plan_scroll(const std::uint16_t* have_cells, const std::uint16_t* want_cells, int cols,
                       int rows, std::size_t first, std::size_t second) {
  const std::size_t w = static_cast<std::size_t>(cols);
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
    return 8 * scan_moved_hits(want, moved, stays, w) >= w;
  };
  ScrollPlan best;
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
    const std::size_t at = scan_last_change(have_cells, want_cells, (probes[1].y + 1) * w, end);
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
    const std::uint32_t m = scan_column_matches(have_cells, w, lo, hi, probes[k].x, cell);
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

}  // namespace panelite::render
