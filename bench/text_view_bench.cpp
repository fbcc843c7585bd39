// Scrolling a text viewer by a line, for a text of 1,000 lines and one of 1,000,000: what it
// costs, and that the cost does not depend on the text's length. The viewer fills an 80 x 24
// window on a headless 80 x 25 PC, half-way down the text, and each scroll is a Down as the
// viewer's handler takes it.
//
// BM_ScrollByALine/N reports per scroll: the time, the machine's operations (service calls and
// screen words, machine_operations()) and the instructions where the machine lets a process
// count its own (Linux perf events); BM_IndexText the one-time cost of indexing the text's
// lines. BM_ScrollCostRatio scrolls both texts in one run and reports the cost of a scroll of
// the long text over that of the short one: near 1 when scrolling does not depend on the
// number of lines. Where perf events are not allowed, count instructions with callgrind, only
// inside the viewer's handler, one size at a time:
//   valgrind --tool=callgrind --toggle-collect='panelite::text_view_handle_event*'
//     build-rel/bench/text_view_bench --benchmark_filter='BM_ScrollByALine/1000$'
// (one command line)
// and divide the instructions by the calls callgrind counts. Measured so (a Release build,
// valgrind 3.19): 54,068 instructions a scroll of 1,000 lines, 54,384 of 1,000,000 (1.006
// times as many); 1,893 machine operations a scroll of either; the million lines indexed in
// 151 ms, once.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/instruction_counter.h"
#include "panelite.h"

namespace {

using namespace panelite;

using bench::InstructionCounter;

// Lines as a log has them: a number, a time and a message of varying length, some with
// characters beyond ASCII, so that each row drawn differs from its neighbours.
std::string log_text(std::int32_t lines) {
  static const char* const MESSAGES[] = {"started",
                                         "connection from 10.0.0.7 accepted",
                                         "cache warm: 1 204 entries",
                                         "r\xC3\xA9sum\xC3\xA9 sent",
                                         "retrying in 5 s",
                                         "\xE2\x94\x80\xE2\x94\x80 checkpoint"};
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * 48);
  for (std::int32_t k = 0; k < lines; ++k) {
    text += std::to_string(k + 1);
    text += "\t12:";
    text += std::to_string(10 + k % 50);
    text += ' ';
    text += MESSAGES[(static_cast<std::uint32_t>(k) * 2654435761u >> 28) % 6];
    text += '\n';
  }
  return text;
}

class ViewerScreen {
 public:
  explicit ViewerScreen(std::int32_t lines) {
    library_reset_state();
    pc_ = std::make_unique<HeadlessPC>();
    pc_->set_polls_per_tick(0);
    video_init(80, 25);
    text_view_create(0, 0, 79, 23, " Log ", v_);
    text_view_set_text(log_text(lines), v_);
    text_view_show(v_);
    rewind();
  }
  ~ViewerScreen() {
    text_view_destroy(v_);
    pc_.reset();
    library_reset_state();
  }
  // One Down; at the end of the text it starts again half-way (and says so).
  bool scroll() {
    if (v_.top + 1 + 22 >= text_view_line_count(v_)) {
      rewind();
      return false;
    }
    event_from_mouse = 0;
    event_key = KEY_DOWN;
    text_view_handle_event(v_);
    return true;
  }
  void rewind() { text_view_scroll_to(text_view_line_count(v_) / 2, 0, v_); }

 private:
  std::unique_ptr<HeadlessPC> pc_;
  TextView v_{};
};

void BM_ScrollByALine(benchmark::State& state) {
  ViewerScreen screen(static_cast<std::int32_t>(state.range(0)));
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
  state.counters["lines"] = static_cast<double>(state.range(0));
  state.counters["ops/scroll"] = static_cast<double>(machine_operations() - ops_before) / n;
  state.counters["instructions/scroll"] =
      instructions.read_count() >= 0 ? static_cast<double>(counted) / n : -1;
}
BENCHMARK(BM_ScrollByALine)->Arg(1000)->Arg(1000000);

// Giving the viewer its text: the lines converted and indexed, once.
void BM_IndexText(benchmark::State& state) {
  const std::string text = log_text(static_cast<std::int32_t>(state.range(0)));
  library_reset_state();
  HeadlessPC pc;
  video_init(80, 25);
  TextView v{};
  text_view_create(0, 0, 79, 23, nullptr, v);
  for (auto _ : state) text_view_set_text(text, v);
  text_view_destroy(v);
  state.counters["lines"] = static_cast<double>(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  library_reset_state();
}
BENCHMARK(BM_IndexText)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

struct Cost {
  double ns, ops, instructions;
};

Cost scroll_cost(std::int32_t lines, int scrolls) {
  ViewerScreen screen(lines);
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
    small = scroll_cost(1000, 400);
    large = scroll_cost(1000000, 400);
  }
  state.counters["time_ratio"] = large.ns / small.ns;
  state.counters["ops_ratio"] = large.ops / small.ops;
  state.counters["instructions_ratio"] =
      small.instructions > 0 ? large.instructions / small.instructions : -1;
}
BENCHMARK(BM_ScrollCostRatio)->Unit(benchmark::kMillisecond);

}  // namespace
