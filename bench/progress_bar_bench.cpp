// A progress bar updated 10,000 times, from 0 to all done: what the terminal is sent for each
// update, against the cells the update changed on the screen. The bar (60 cells: 55 of blocks
// and the percentage) sits in a dialog on a headless 80 x 25 PC; every update is rendered into
// a frame against the one before, as the terminal backend renders them.
//
// BM_ProgressBarUpdates reports per update: the cells that changed on the screen, the bytes
// the renderer sent, the bytes per changed cell, and the machine's operations (service calls
// and screen words, machine_operations()); beside them, the bytes of the whole bar painted
// afresh, and the cells outside the bar that any update changed (0: only the bar's changed
// cells are written). Most updates change nothing that shows (10,000 steps over 110 half
// cells and 100 percents), and cost no bytes.
//
// BM_BusyPulse does the same for a busy bar's block moving one cell at a time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "panelite.h"
#include "platform/terminal_render.h"

namespace {

using namespace panelite;

constexpr int UPDATES = 10000;
constexpr std::int16_t BAR_X = 2, BAR_Y = 2, BAR_WIDTH = 60;

TerminalPicture snapshot(const HeadlessPC& pc) {
  TerminalPicture p;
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

// A dialog holding one progress bar, open on a fresh headless PC.
class BarScreen {
 public:
  explicit BarScreen(std::int32_t total) {
    library_reset_state();
    pc_ = std::make_unique<HeadlessPC>();
    pc_->set_polls_per_tick(0);
    video_init(80, 25);
    dialog_create(70, 8, " Copying ", d_);
    bar_ = progress_bar_add(BAR_X, BAR_Y, BAR_WIDTH, total, d_);
    dialog_open(d_);
  }
  ~BarScreen() {
    dialog_destroy(d_);
    pc_.reset();
    library_reset_state();
  }
  void set(std::int32_t v) { progress_bar_set(bar_, v, d_); }
  void pulse() { progress_bar_pulse(bar_, d_); }
  const HeadlessPC& pc() const { return *pc_; }
  // The bar's cells on the screen: row and first column.
  int row() const { return d_.window.rect.y1 + 1 + BAR_Y; }
  int col() const { return d_.window.rect.x1 + 1 + BAR_X; }

 private:
  std::unique_ptr<HeadlessPC> pc_;
  Dialog d_{};
  std::int16_t bar_ = -1;
};

struct Tally {
  long long cells = 0, outside = 0, bytes = 0;
};

// Renders the frame after an update and counts what changed against the frame before.
void render_update(TerminalRenderer& r, TerminalPicture& before, const BarScreen& screen,
                   Tally& t) {
  const TerminalPicture now = snapshot(screen.pc());
  for (int y = 0; y < now.rows; ++y) {
    for (int x = 0; x < now.cols; ++x) {
      const auto at = static_cast<std::size_t>(y * now.cols + x);
      if (now.cells[at] == before.cells[at]) continue;
      ++t.cells;
      if (y != screen.row() || x < screen.col() || x >= screen.col() + BAR_WIDTH) ++t.outside;
    }
  }
  std::string out;
  terminal_render(r, now, out);
  t.bytes += static_cast<long long>(out.size());
  before = now;
}

// The bytes of the bar painted afresh: the frame that shows `now` after the terminal showed
// the bar's cells blank.
std::size_t full_bar_bytes(const TerminalRenderer& shown, const TerminalPicture& now, int row,
                           int col) {
  TerminalPicture blank = now;
  for (int x = col; x < col + BAR_WIDTH; ++x) {
    blank.cells[static_cast<std::size_t>(row * blank.cols + x)] = 0x7020;
  }
  TerminalRenderer r = shown;
  std::string out;
  terminal_render(r, blank, out);
  out.clear();
  terminal_render(r, now, out);
  return out.size();
}

void report(benchmark::State& state, const Tally& t, long long updates, std::uint64_t ops,
            std::size_t full) {
  const auto n = static_cast<double>(updates);
  state.counters["updates"] = n;
  state.counters["cells/update"] = static_cast<double>(t.cells) / n;
  state.counters["bytes/update"] = static_cast<double>(t.bytes) / n;
  state.counters["bytes/cell"] =
      t.cells > 0 ? static_cast<double>(t.bytes) / static_cast<double>(t.cells) : 0;
  state.counters["cells_outside_bar"] = static_cast<double>(t.outside);
  state.counters["ops/update"] = static_cast<double>(ops) / n;
  state.counters["bytes/full_bar"] = static_cast<double>(full);
}

void BM_ProgressBarUpdates(benchmark::State& state) {
  Tally t;
  long long updates = 0;
  std::uint64_t ops = 0;
  std::size_t full = 0;
  for (auto _ : state) {
    BarScreen screen(UPDATES);
    TerminalRenderer r;
    r.caps.colours = TerminalColours::TRUECOLOUR;
    TerminalPicture before = snapshot(screen.pc());
    std::string out;
    terminal_render(r, before, out);
    t = {};
    ops = 0;
    for (int v = 1; v <= UPDATES; ++v) {
      const std::uint64_t o = machine_operations();  // the update's own operations
      screen.set(v);
      ops += machine_operations() - o;
      render_update(r, before, screen, t);
    }
    updates = UPDATES;
    full = full_bar_bytes(r, before, screen.row(), screen.col());
  }
  report(state, t, updates, ops, full);
}
BENCHMARK(BM_ProgressBarUpdates)->Unit(benchmark::kMillisecond);

void BM_BusyPulse(benchmark::State& state) {
  Tally t;
  std::uint64_t ops = 0;
  std::size_t full = 0;
  for (auto _ : state) {
    BarScreen screen(0);
    TerminalRenderer r;
    r.caps.colours = TerminalColours::TRUECOLOUR;
    TerminalPicture before = snapshot(screen.pc());
    std::string out;
    terminal_render(r, before, out);
    t = {};
    ops = 0;
    for (int i = 0; i < UPDATES; ++i) {
      const std::uint64_t o = machine_operations();
      screen.pulse();
      ops += machine_operations() - o;
      render_update(r, before, screen, t);
    }
    full = full_bar_bytes(r, before, screen.row(), screen.col());
  }
  report(state, t, UPDATES, ops, full);
}
BENCHMARK(BM_BusyPulse)->Unit(benchmark::kMillisecond);

}  // namespace
