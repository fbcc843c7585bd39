// hello_report: Panelite's hello example beside a trivial ncurses program (ncurses_hello.cpp),
// which needs nothing of the C++ standard library and so never loads it, and beside the same
// program with that library loaded as any C++ program that uses it has it; each started
// several times on a pseudo-terminal of 80 by 25 that answers no query, with
// ESCDELAY set (25 ms unless --escdelay says otherwise). Once a program has drawn its window
// and gone quiet, a lone Esc is typed, and both end at a key. For each run:
//   - Esc: the time from the ESC written to the first byte the program sends in answer (the
//     terminal given back), which is the wait for a lone Esc plus the program's reaction;
//   - peak memory: the most the program had backed at once (VmHWM, read as it exits).
// The figures are the medians of the runs.
//
// Usage: hello_report [--bin DIR] [--hello PATH] [--runs N] [--escdelay MS]
//   --bin DIR       where compare_ncurses_hello and _cxx are (default: beside this program)
//   --hello PATH    Panelite's hello example (default: the one this was built with)
//   --runs N        runs of each program (default 7)
//   --escdelay MS   the ESCDELAY both get (default 25)
// Exit status 0 when Panelite's peak memory is at most that of each ncurses program and its Esc
// comes within ESCDELAY + 5 ms, 1 when a figure is missed, 2 when something could not be
// measured.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "side_runs.h"

namespace {

using namespace compare;
using Clock = std::chrono::steady_clock;

constexpr int QUIET_MS = 300;     // silence after the window is drawn: the program waits
constexpr double ESC_SLACK_MS = 5;  // what the answer may take beyond ESCDELAY

struct Program {
  const char* name;
  std::string path;
  std::vector<double> esc_ms;
  std::vector<std::int64_t> peak_kib;
};

template <typename T>
T median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One run: the Esc's answer time (ms) and the peak memory, or false with *error.
bool run_once(const std::string& path, int escdelay, double* esc_ms, std::int64_t* peak_kib,
              std::string* error) {
  PtyRun how;
  how.env = {{"ESCDELAY", std::to_string(escdelay)}};
  how.peak_memory = true;
  how.quiet_ms = QUIET_MS;
  bool typed = false, answered = false;
  std::size_t before = 0;
  Clock::time_point sent;
  how.watch = [&](int master, const std::string& capture, bool quiet) {
    if (!typed && quiet && !capture.empty()) {
      before = capture.size();
      sent = Clock::now();
      typed = write(master, "\x1b", 1) == 1;
    } else if (typed && !answered && capture.size() > before) {
      *esc_ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      answered = true;
    }
  };
  PtyResult result;
  if (!run_on_pty({path}, how, &result)) {
    *error = result.error;
    return false;
  }
  if (!answered) {
    *error = "no answer to the Esc";
    return false;
  }
  *peak_kib = result.peak_rss_kib;
  return true;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  std::string bin = directory_of(argv[0]);
  std::string hello = HELLO_PROGRAM;
  int runs = 7, escdelay = 25;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--bin" && i + 1 < argc) {
      bin = argv[++i];
    } else if (a == "--hello" && i + 1 < argc) {
      hello = argv[++i];
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (a == "--escdelay" && i + 1 < argc) {
      escdelay = std::atoi(argv[++i]);
    } else {
      runs = 0;
    }
    if (runs < 1 || escdelay < 0) {
      std::fprintf(stderr, "usage: hello_report [--bin DIR] [--hello PATH] [--runs N] "
                           "[--escdelay MS]\n");
      return 2;
    }
  }
  Program programs[] = {
      {"Panelite hello", hello, {}, {}},
      {"ncurses hello", bin + "/compare_ncurses_hello", {}, {}},
      {"ncurses hello, C++ library loaded", bin + "/compare_ncurses_hello_cxx", {}, {}}};
  // The programs take turns, so that a change in the machine's load falls on both alike.
  for (int run = 0; run < runs; ++run) {
    for (Program& p : programs) {
      double esc = 0;
      std::int64_t peak = 0;
      std::string error;
      std::fprintf(stderr, "%s (run %d of %d) ...\n", p.name, run + 1, runs);
      if (!run_once(p.path, escdelay, &esc, &peak, &error)) {
        std::fprintf(stderr, "  %s failed: %s\n", p.path.c_str(), error.c_str());
        return 2;
      }
      p.esc_ms.push_back(esc);
      p.peak_kib.push_back(peak);
    }
  }
  std::fflush(stderr);
  std::printf("\nA lone Esc with ESCDELAY=%d, and peak memory (medians of %d runs):\n\n", escdelay,
              runs);
  std::printf("| program | Esc answered, ms | fastest | slowest | peak RSS KiB |\n"
              "|---|---|---|---|---|\n");
  for (const Program& p : programs) {
    std::printf("| %s | %.1f | %.1f | %.1f | %lld |\n", p.name, median(p.esc_ms),
                *std::min_element(p.esc_ms.begin(), p.esc_ms.end()),
                *std::max_element(p.esc_ms.begin(), p.esc_ms.end()),
                static_cast<long long>(median(p.peak_kib)));
  }
  const Program& panelite = programs[0];
  bool all = true;
  auto check = [&all](bool ok, const char* what) {
    std::printf("  %-6s %s\n", ok ? "ok" : "MISSED", what);
    all = all && ok;
  };
  std::printf("\nFigures:\n");
  char text[200];
  const double esc = median(panelite.esc_ms);
  std::snprintf(text, sizeof text, "hello: a lone Esc in %.1f ms <= ESCDELAY %d + %.0f ms", esc,
                escdelay, ESC_SLACK_MS);
  check(esc <= escdelay + ESC_SLACK_MS, text);
  const std::int64_t p = median(panelite.peak_kib);
  for (const Program& peer : programs) {
    if (&peer == &panelite) continue;
    const std::int64_t n = median(peer.peak_kib);
    std::snprintf(text, sizeof text, "hello: peak RSS %lld KiB <= %s %lld KiB",
                  static_cast<long long>(p), peer.name, static_cast<long long>(n));
    check(p <= n, text);
  }
  std::fflush(stdout);
  return all ? 0 : 1;
}
