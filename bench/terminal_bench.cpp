// The terminal renderer on screen sequences that the library makes on a headless 80 x 25 PC:
// typing into a window, scrolling a full-width window, pop-ups opening and closing, a
// recoloured window, a marquee row. Each frame is rendered against the one before and written
// to a pseudo-terminal whose other side counts the bytes.
//
// Reported per workload: bytes per changed cell, bytes and write() calls per frame, frames a
// second, and instructions per frame where the machine lets a process count its own (Linux
// perf events). Where it does not, count them with valgrind:
//   valgrind --tool=callgrind --toggle-collect='panelite::terminal_render*'
//       build-rel/bench/terminal_bench --benchmark_filter=BM_Typing --benchmark_min_time=1x
// and take away one blank repaint (BM_BlankRepaint, the first frame of every replay) before
// dividing by the frames of one pass (the counter "frames").
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/instruction_counter.h"
#include "panelite.h"
#include "platform/terminal_internal.h"
#include "platform/terminal_render.h"

namespace {

using namespace panelite;

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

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

struct Workload {
  std::vector<DisplayPicture> frames;  // frames[0] is shown before the timing starts
  long changed_cells = 0;              // over frames[1..]
};

long changed(const DisplayPicture& a, const DisplayPicture& b) {
  long n = 0;
  for (std::size_t i = 0; i < a.cells.size(); ++i) n += a.cells[i] != b.cells[i];
  return n;
}

// Runs `step` frame by frame on a fresh headless PC with an 80 x 25 screen.
template <typename Step>
Workload record(int frames, Step step) {
  library_reset_state();
  HeadlessPC pc;
  pc.set_polls_per_tick(0);
  video_init(80, 25);
  Workload w;
  w.frames.push_back(snapshot(pc));
  for (int f = 0; f < frames; ++f) {
    step(f);
    w.frames.push_back(snapshot(pc));
    w.changed_cells += changed(w.frames[w.frames.size() - 2], w.frames.back());
  }
  library_reset_state();
  return w;
}

Workload typing() {
  static Window w;
  return record(400, [](int f) {
    if (f == 0) {
      window_create(10, 5, 69, 19, 1, 0, w);
      w.attr = 0x1E;
      window_show(w);
    }
    window_put_char(static_cast<std::uint8_t>('a' + f % 26), w);
    window_place_cursor(w);
  });
}

Workload scrolling() {
  static Window w;
  return record(200, [](int f) {
    if (f == 0) {
      window_create(0, 3, 79, 24, 0, 0, w);
      w.attr = 0x1E;
      window_show(w);
    }
    window_printf(w, "Line %d: each window is fully buffered, so output can scroll.\n", f);
  });
}

Workload popups() {
  static Window pops[8];
  return record(160, [](int f) {
    Window& p = pops[(f / 2) % 8];
    if (f % 2 == 0) {
      const int x = (f * 7) % 50, y = (f * 3) % 12;
      window_create(i16(x), i16(y), i16(x + 28), i16(y + 9), 2, 1, p);
      p.attr = static_cast<std::uint8_t>(0x17 + (f % 6) * 0x10);
      p.title = " Pop-up ";
      window_show(p);
      window_put_string_at(2, 2, "A pop-up keeps what it hides.", p);
    } else {
      window_remove(p);
    }
  });
}

Workload recolouring() {
  static Window w;
  return record(120, [](int f) {
    if (f == 0) {
      window_create(5, 4, 74, 20, 1, 0, w);
      w.attr = 0x1E;
      window_show(w);
      for (int r = 0; r < 15; ++r)
        window_put_string_at(1, i16(r), "Recolouring changes attributes, not characters.", w);
    }
    window_recolor(f % 2 == 0 ? 0x4F : 0x1E, f % 2 == 0 ? 0x1E : 0x4F, w);
  });
}

Workload marquee() {
  static Window w;
  return record(300, [](int f) {
    static const std::string text =
        "Buffered Windows  Mouse Support  Data Entry  Menus  Small  Fast  Flexible  ";
    if (f == 0) {
      window_create(1, 4, 78, 17, 2, 0, w);
      w.attr = 0x7F;
      window_show(w);
    }
    const std::size_t shift = static_cast<std::size_t>(f) % text.size();
    const std::string row = (text.substr(shift) + text.substr(0, shift)).substr(0, 76);
    window_put_string_at(0, 5, row.c_str(), w);
  });
}

// A pseudo-terminal in raw mode whose master side a thread reads, as a terminal would.
class CountingTerminal {
 public:
  CountingTerminal() {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    openpty(&master_, &slave_, nullptr, nullptr, &ws);
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    drain_ = std::thread([this] {
      char buf[65536];
      while (!stop_) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 5) <= 0) continue;
        [[maybe_unused]] const ssize_t n = read(master_, buf, sizeof buf);
      }
    });
  }
  ~CountingTerminal() {
    stop_ = true;
    drain_.join();
    close(slave_);
    close(master_);
  }
  int fd() const { return slave_; }

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread drain_;
};

using bench::InstructionCounter;

void replay(benchmark::State& state, const Workload& w, TerminalColours colours) {
  CountingTerminal terminal;
  InstructionCounter instructions;
  TerminalRenderer shown;
  shown.caps.colours = colours;
  std::string out;
  terminal_render(shown, w.frames[0], out);
  long long bytes = 0, writes = 0, frames = 0, counted = 0;
  for (auto _ : state) {
    TerminalRenderer r = shown;
    for (std::size_t f = 1; f < w.frames.size(); ++f) {
      out.clear();
      const long long before = instructions.read_count();
      terminal_render(r, w.frames[f], out);
      const long long after = instructions.read_count();
      if (before >= 0 && after >= 0) counted += after - before;
      if (!out.empty()) writes += terminal_write_all(terminal.fd(), out);
      bytes += static_cast<long long>(out.size());
      ++frames;
    }
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["bytes/cell"] =
      static_cast<double>(bytes) / (iterations * static_cast<double>(w.changed_cells));
  state.counters["bytes/frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["writes/frame"] = static_cast<double>(writes) / static_cast<double>(frames);
  state.counters["frames"] = static_cast<double>(w.frames.size() - 1);
  state.counters["cells/frame"] =
      static_cast<double>(w.changed_cells) / static_cast<double>(w.frames.size() - 1);
  if (counted > 0)
    state.counters["instr/frame"] = static_cast<double>(counted) / static_cast<double>(frames);
  state.SetItemsProcessed(frames);
}

// A full repaint: what a resize or a return from Ctrl-Z costs, of a busy screen, or of the
// blank screen that every replay above shows first (to take out of instruction counts).
void full_repaint(benchmark::State& state, TerminalColours colours, bool blank = false) {
  static const Workload w = scrolling();
  CountingTerminal terminal;
  std::string out;
  long long bytes = 0, frames = 0;
  for (auto _ : state) {
    TerminalRenderer r;
    r.caps.colours = colours;
    out.clear();
    terminal_render(r, blank ? w.frames.front() : w.frames.back(), out);
    terminal_write_all(terminal.fd(), out);
    bytes += static_cast<long long>(out.size());
    ++frames;
  }
  state.counters["bytes/frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["bytes/cell"] = static_cast<double>(bytes) / static_cast<double>(frames * 80 * 25);
  state.SetItemsProcessed(frames);
}

const Workload& workload(int i) {
  static const Workload all[] = {typing(), scrolling(), popups(), recolouring(), marquee()};
  return all[i];
}

void BM_Typing(benchmark::State& s) { replay(s, workload(0), TerminalColours::TRUECOLOUR); }
void BM_Scrolling(benchmark::State& s) { replay(s, workload(1), TerminalColours::TRUECOLOUR); }
void BM_Popups(benchmark::State& s) { replay(s, workload(2), TerminalColours::TRUECOLOUR); }
void BM_Popups16(benchmark::State& s) { replay(s, workload(2), TerminalColours::ANSI16); }
void BM_Recolouring(benchmark::State& s) { replay(s, workload(3), TerminalColours::TRUECOLOUR); }
void BM_Marquee(benchmark::State& s) { replay(s, workload(4), TerminalColours::TRUECOLOUR); }
void BM_FullRepaint(benchmark::State& s) { full_repaint(s, TerminalColours::TRUECOLOUR); }
void BM_FullRepaint16(benchmark::State& s) { full_repaint(s, TerminalColours::ANSI16); }
void BM_BlankRepaint(benchmark::State& s) { full_repaint(s, TerminalColours::TRUECOLOUR, true); }

BENCHMARK(BM_Typing);
BENCHMARK(BM_Scrolling);
BENCHMARK(BM_Popups);
BENCHMARK(BM_Popups16);
BENCHMARK(BM_Recolouring);
BENCHMARK(BM_Marquee);
BENCHMARK(BM_FullRepaint);
BENCHMARK(BM_FullRepaint16);
BENCHMARK(BM_BlankRepaint);

}  // namespace
