// Scrolling a list box by a line, with the selection on its last row so that every Down moves
// the view: what the terminal is sent for it, and what it costs, for a list of 100 items and
// one of 100,000 given by a source. The list fills a dialog the width of the screen, as a file
// list does, on a headless 80 x 25 PC.
//
// BM_ScrollByALine/N reports per scroll: the time, the machine's operations (service calls and
// screen words, machine_operations()), the instructions where the machine lets a process count
// its own (Linux perf events), the bytes the terminal renderer sends (in 24-bit colour), and,
// beside them, the bytes of one line (a row of the list painted afresh, border to border), of
// a line's text (a frame in which only the list's last row takes a new item's text, in the
// same colours) and of a page (a frame after the list moved on by all its rows). The renderer
// scrolls the list's rows on the terminal and writes what the scroll cannot bring, so a scroll
// costs about two lines' bytes, never the page's. Measured in 24-bit colour, a scroll of 320
// bytes against a line of 142 is:
//   - the region's scroll: DECSTBM, SU and the reset (13 bytes);
//   - the line the selection left, written whole (143): the terminal shows its text only in
//     the highlight, and no sequence that real terminals share recolours cells, so it is
//     written again in the list's colours;
//   - the new item's text on the last row where it differs from the item before (43): the
//     highlight stays on that row, only the text changes;
//   - the list's first row, where its new item differs from the old (55): the scroll bar's top
//     arrow keeps that row out of the scrolled block (which is made of rows that moved whole),
//     and the text is what the scroll would have brought;
//   - the scroll bar's thumb, back where it was (63): the scroll moved it up a row with the
//     rest, so the cell it left becomes track again and it is drawn where it stays.
// The numbers of neighbouring items share their first digits, which the renderer does not send
// again; items wholly unlike each other cost a whole text on the first and the last row. The
// first row's text is the only part with a cheaper way: the arrow cell alone (a move, the
// glyph and, when the pen has other colours, its colours: 12 to some 40 bytes), were a
// scrolled block allowed edge rows that moved but for a cell. The rest is what the screen
// needs.
// BM_ScrollCostRatio scrolls both lists in one run and reports the cost of a scroll of the long
// list over that of the short one: near 1 when scrolling does not depend on the number of
// items. Where perf events are not allowed, count instructions with
//   valgrind --tool=callgrind build-rel/bench/list_box_bench --benchmark_filter=BM_ScrollByALine
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/instruction_counter.h"
#include "panelite.h"
#include "platform/terminal_render.h"

namespace {

using namespace panelite;

constexpr std::int16_t ROWS = 23;  // the list's rows: the dialog's interior

// Item texts as a real list has them: each unlike its neighbours (three words picked by a
// hash of the index), so that a line moved up is not cheaper to write again in place.
void numbered(std::int32_t index, char* text, std::int16_t size, void* /*context*/) {
  static const char* const WORDS[] = {"north",   "ledger",  "amber", "quota",  "harbour", "violet",
                                      "summit",  "copper",  "delta", "meadow", "signal",  "orchid",
                                      "lantern", "granite", "fjord", "saffron"};
  const std::uint32_t h = static_cast<std::uint32_t>(index) * 2654435761u;
  std::snprintf(text, static_cast<std::size_t>(size), "%06d %s %s %s", static_cast<int>(index),
                WORDS[h >> 28], WORDS[(h >> 24) & 15], WORDS[(h >> 20) & 15]);
}

using bench::InstructionCounter;

// What the headless PC's display shows, as the terminal backend would capture it.
DisplayPicture snapshot(const HeadlessPC& pc) {
  DisplayPicture p;
  p.cols = pc.cols();
  p.rows = pc.rows();
  p.cells.resize(static_cast<std::size_t>(p.cols * p.rows));
  for (int y = 0; y < p.rows; ++y) {
    for (int x = 0; x < p.cols; ++x) {
      p.cells[static_cast<std::size_t>(y * p.cols + x)] =
          static_cast<std::uint16_t>(pc.char_at(x, y) | pc.attr_at(x, y) << 8);
    }
  }
  p.cursor_visible = pc.cursor_on_screen();
  p.cursor_x = pc.cursor_x();
  p.cursor_y = pc.cursor_y();
  p.cursor_shape = pc.cursor_shape();
  return p;
}

// A dialog the size of the screen whose list box fills it, the selection on the last row
// half-way down the list.
class ListScreen {
 public:
  explicit ListScreen(std::int32_t count) {
    library_reset_state();
    pc_ = std::make_unique<HeadlessPC>();
    pc_->set_polls_per_tick(0);
    video_init(80, 25);
    dialog_create(80, 25, " Items ", d_);
    list_ = list_box_add_source(0, 0, 78, ROWS, numbered, nullptr, count, d_);
    dialog_open(d_);
    rewind();
  }
  ~ListScreen() {
    dialog_destroy(d_);
    pc_.reset();
    library_reset_state();
  }

  // One Down on the focused list, as the dialog's run hands it the key; at the end of the
  // list it starts again from the top (and says so).
  bool scroll() {
    if (list_box_selection(list_, d_) + 1 >= list_box_count(list_, d_)) {
      rewind();
      return false;
    }
    event_from_mouse = 0;
    event_key = KEY_DOWN;
    dialog_handle_event(d_);
    return true;
  }
  // The selection half-way down the list, on the last row: the scroll bar's thumb away from
  // its ends, as in most of a long list.
  void rewind() { list_box_select(list_, list_box_count(list_, d_) / 2, d_); }
  const HeadlessPC& pc() const { return *pc_; }
  std::int32_t top() const { return list_box_top(list_, d_); }

 private:
  std::unique_ptr<HeadlessPC> pc_;
  Dialog d_{};
  std::int16_t list_ = -1;
};

// The bytes of one line painted afresh: the frame that shows `now`'s row `y` after the
// terminal showed that row blank.
std::size_t row_bytes(const TerminalRenderer& shown, const DisplayPicture& now, int y) {
  DisplayPicture blank = now;
  for (int x = 0; x < blank.cols; ++x)
    blank.cells[static_cast<std::size_t>(y * blank.cols + x)] = 0x0720;
  TerminalRenderer r = shown;
  std::string out;
  terminal_render(r, blank, out);
  out.clear();
  terminal_render(r, now, out);
  return out.size();
}

// The bytes of a line's new text: the renderer's frame for `before` with only the list's last
// row showing item `index` instead, in the same colours.
std::size_t text_bytes(const TerminalRenderer& shown, const DisplayPicture& before,
                       std::int32_t index) {
  DisplayPicture after = before;
  char text[LIST_BOX_ITEM_TEXT + 1];
  numbered(index, text, sizeof text, nullptr);
  const int y = ROWS;  // the dialog's border row, then the list's rows 1 to 23
  for (int x = 1; x < 78; ++x) {
    const std::size_t at = static_cast<std::size_t>(y * after.cols + x);
    const char c = x - 1 < static_cast<int>(std::strlen(text)) ? text[x - 1] : ' ';
    after.cells[at] =
        static_cast<std::uint16_t>((after.cells[at] & 0xFF00) | static_cast<std::uint8_t>(c));
  }
  TerminalRenderer r = shown;
  std::string out;
  terminal_render(r, after, out);
  return out.size();
}

void BM_ScrollByALine(benchmark::State& state) {
  ListScreen screen(static_cast<std::int32_t>(state.range(0)));
  // What the terminal is sent: 200 scrolls rendered frame by frame against the one before.
  TerminalRenderer r;
  r.caps.colours = TerminalColours::TRUECOLOUR;
  std::string out;
  terminal_render(r, snapshot(screen.pc()), out);
  const std::size_t one_line = row_bytes(r, snapshot(screen.pc()), ROWS - 1);
  const std::size_t new_text = text_bytes(r, snapshot(screen.pc()), screen.top() + ROWS);
  long long bytes = 0, frames = 0;
  for (int i = 0; i < 200 && screen.scroll(); ++i) {
    out.clear();
    terminal_render(r, snapshot(screen.pc()), out);
    bytes += static_cast<long long>(out.size());
    ++frames;
  }
  // Beside them, a page: the frame after the list moved on by all its rows at once.
  out.clear();
  for (int i = 0; i < ROWS; ++i) screen.scroll();
  terminal_render(r, snapshot(screen.pc()), out);
  const std::size_t page = out.size();
  screen.rewind();

  InstructionCounter instructions;
  long long scrolls = 0, counted = 0;
  const std::uint64_t ops_before = machine_operations();
  for (auto _ : state) {
    const long long before = instructions.read_count();
    const bool scrolled = screen.scroll();
    const long long after = instructions.read_count();
    if (!scrolled) continue;
    ++scrolls;
    if (before >= 0 && after >= 0) counted += after - before;
  }
  const double n = static_cast<double>(scrolls > 0 ? scrolls : 1);
  state.counters["items"] = static_cast<double>(state.range(0));
  state.counters["bytes/scroll"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["bytes/line"] = static_cast<double>(one_line);
  state.counters["bytes/text"] = static_cast<double>(new_text);
  state.counters["bytes/page"] = static_cast<double>(page);
  state.counters["ops/scroll"] = static_cast<double>(machine_operations() - ops_before) / n;
  state.counters["instructions/scroll"] =
      instructions.read_count() >= 0 ? static_cast<double>(counted) / n : -1;
}
BENCHMARK(BM_ScrollByALine)->Arg(100)->Arg(100000);

// The cost of one scroll of a list of `count` items, measured over `scrolls` scrolls: time in
// nanoseconds, machine operations and instructions (-1 where not counted).
struct Cost {
  double ns, ops, instructions;
};

Cost scroll_cost(std::int32_t count, int scrolls) {
  ListScreen screen(count);
  InstructionCounter instructions;
  const long long i0 = instructions.read_count();
  const std::uint64_t o0 = machine_operations();
  const auto t0 = std::chrono::steady_clock::now();
  int done = 0;
  while (done < scrolls) done += screen.scroll() ? 1 : 0;
  const auto t1 = std::chrono::steady_clock::now();
  const long long i1 = instructions.read_count();
  return {std::chrono::duration<double, std::nano>(t1 - t0).count() / scrolls,
          static_cast<double>(machine_operations() - o0) / scrolls,
          i0 >= 0 && i1 >= 0 ? static_cast<double>(i1 - i0) / scrolls : -1};
}

void BM_ScrollCostRatio(benchmark::State& state) {
  Cost small{}, large{};
  for (auto _ : state) {
    small = scroll_cost(100, 2000);
    large = scroll_cost(100000, 2000);
  }
  state.counters["time_ratio"] = large.ns / small.ns;
  state.counters["ops_ratio"] = large.ops / small.ops;
  state.counters["instructions_ratio"] =
      small.instructions > 0 ? large.instructions / small.instructions : -1;
}
BENCHMARK(BM_ScrollCostRatio)->Unit(benchmark::kMillisecond);

}  // namespace
