// Output into uncovered and covered windows, and the stack operations (raise, remove, a one-cell
// move) in stacks of 8 and of 64 windows, on a headless 80 by 25 screen.
//
// Visibility is one map byte per cell, so output into a window under seven others should cost
// about what it costs into an uncovered one.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "panelite.h"

namespace {

using namespace panelite;

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// The same layouts on every run.
struct Random {
  std::uint32_t state = 1;
  int below(int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  }
};

// A powered-on headless PC with the screen initialised, and a pool of window records that the
// manager links; everything is removed again when it goes.
class Bench {
 public:
  Bench() {
    library_reset_state();
    pc_ = std::make_unique<HeadlessPC>();
    pc_->set_polls_per_tick(0);
    video_init(80, 25);
  }
  ~Bench() {
    while (window_top != nullptr) window_remove(*window_top);
    for (Window& w : pool_) {
      if (w.text_buf != nullptr) window_destroy(w);
    }
    library_reset_state();
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  Window& show(int x1, int y1, int x2, int y2) {
    Window& w = free_record();
    window_create(i16(x1), i16(y1), i16(x2), i16(y2), 1, 0, w);
    window_show(w);
    return w;
  }

  // n windows of 10 to 29 columns and 4 to 11 rows, placed at random: they overlap a lot.
  void random_stack(int n) {
    for (int k = 0; k < n; ++k) show_random();
  }
  Window& show_random() {
    const int x = random_.below(60), y = random_.below(16);
    return show(x, y, x + 9 + random_.below(20), y + 3 + random_.below(8));
  }

 private:
  Window& free_record() {
    for (Window& w : pool_) {
      if (w.text_buf == nullptr) return w;
    }
    std::abort();
  }

  std::unique_ptr<HeadlessPC> pc_;
  std::array<Window, 80> pool_{};
  Random random_;
};

const char TEXT[] = "The quick brown fox jumps over the lazy dog, 0123456789.";  // 56 characters

// Characters per second into a window with an interior of 58 by 14, at the start of a row each
// time so nothing scrolls; with `covered` windows above it spread over its area.
void BM_PutString(benchmark::State& state) {
  Bench bench;
  Window& w = bench.show(10, 5, 69, 20);
  const int covered = static_cast<int>(state.range(0));
  for (int k = 0; k < covered; ++k) {
    const int x = 12 + k * 8, y = 6 + (k % 3) * 4;
    bench.show(x, y, x + 9, y + 4);
  }
  const std::int64_t length = static_cast<std::int64_t>(std::strlen(TEXT));
  int row = 0;
  for (auto _ : state) {
    w.cur_x = 0;
    w.cur_y = i16(row);
    window_put_string(TEXT, w);
    row = (row + 1) % 14;
  }
  state.SetItemsProcessed(state.iterations() * length);
  state.counters["WF_COVERED"] = (w.flags & WF_COVERED) ? 1 : 0;
}
BENCHMARK(BM_PutString)->Arg(0)->Arg(7)->ArgName("windows_above");

// Raising the bottom window of a stack of overlapping windows: the rebuilding path (classify,
// rebuild every map, draw the window).
void BM_RaiseCovered(benchmark::State& state) {
  Bench bench;
  bench.random_stack(static_cast<int>(state.range(0)));
  std::int64_t rebuilt = 0;
  for (auto _ : state) rebuilt += window_raise(*window_bottom);
  state.counters["rebuilt"] =
      benchmark::Counter(static_cast<double>(rebuilt), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaiseCovered)->Arg(8)->Arg(64)->ArgName("windows");

// Raising the bottom window of a stack of windows that tile the screen without overlapping:
// the cheap path (redraw the border, classify).
void BM_RaiseUncovered(benchmark::State& state) {
  Bench bench;
  const int n = static_cast<int>(state.range(0));
  for (int k = 0; k < n; ++k) {
    const int x = (k % 8) * 10, y = (k / 8) * 3;
    bench.show(x, y, x + 9, y + 2);
  }
  std::int64_t rebuilt = 0;
  for (auto _ : state) rebuilt += window_raise(*window_bottom);
  state.counters["rebuilt"] =
      benchmark::Counter(static_cast<double>(rebuilt), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaiseUncovered)->Arg(8)->Arg(64)->ArgName("windows");

// Removing the top window of a stack (it goes, the others are counted free of it and its rows
// repainted); a new window is shown in its place, untimed.
void BM_RemoveTop(benchmark::State& state) {
  Bench bench;
  bench.random_stack(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    window_remove(*window_top);
    state.PauseTiming();
    bench.show_random();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveTop)->Arg(8)->Arg(64)->ArgName("windows");

// Removing the bottom window: it is raised (and drawn whole) first, then removed.
void BM_RemoveBottom(benchmark::State& state) {
  Bench bench;
  bench.random_stack(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    window_remove(*window_bottom);
    state.PauseTiming();
    bench.show_random();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveBottom)->Arg(8)->Arg(64)->ArgName("windows");

// One-cell moves of a 20 by 8 top window going round a 20 by 6 square over the stack.
void BM_MoveOneCell(benchmark::State& state) {
  Bench bench;
  bench.random_stack(static_cast<int>(state.range(0)) - 1);
  Window& top = bench.show(25, 6, 44, 13);
  using Move = void (*)(std::int16_t, Window&);
  const Move moves[] = {window_move_right, window_move_down, window_move_left, window_move_up};
  const int lengths[] = {20, 6, 20, 6};
  int side = 0, done = 0;
  for (auto _ : state) {
    moves[side](1, top);
    if (++done == lengths[side]) side = (side + 1) % 4, done = 0;
  }
}
BENCHMARK(BM_MoveOneCell)->Arg(8)->Arg(64)->ArgName("windows");

}  // namespace
