// hello_report: Panelite's hello example beside a trivial ncurses program (ncurses_hello.cpp),
// which needs nothing of the C++ standard library and so never loads it, and beside the same
// program with that library loaded as any C++ program that uses it has it; each started
// several times on a pseudo-terminal of 80 by 25 that answers no query, with
// ESCDELAY set (25 ms unless --escdelay says otherwise). Once a program has drawn its window
// and gone quiet, a lone Esc is typed, and both end at a key. For each run:
//   - Esc: the time from the ESC written to the first byte the program sends in answer (the
//     terminal given back), which is the wait for a lone Esc plus the program's reaction;
//   - peak memory: the most the program had backed at once (VmHWM, read as it exits).
// Then each program twice more, not traced, for its first frame: the time from the start of the
// run (the pseudo-terminal made, the program forked) to the read that brings its window's title
// ("Hello from"), once on that silent pseudo-terminal and once on one that answers each DA1
// query (CSI c) as a VT220 does, as most terminals answer at least that; the run then ends at a
// key. The figures are the medians of the runs.
//
// Usage: hello_report [--bin DIR] [--hello PATH] [--runs N] [--escdelay MS]
//   --bin DIR       where compare_ncurses_hello and _cxx are (default: beside this program)
//   --hello PATH    Panelite's hello example (default: the one this was built with)
//   --runs N        runs of each program (default 7)
//   --escdelay MS   the ESCDELAY both get (default 25)
// Exit status 0 when Panelite's peak memory is at most that of each ncurses program, its Esc
// comes within ESCDELAY + 5 ms and its first frame within 5 ms on both pseudo-terminals, 1 when
// a figure is missed, 2 when something could not be measured.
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

constexpr int QUIET_MS = 300;           // silence after the window is drawn: the program waits
constexpr double ESC_SLACK_MS = 5;      // what the answer may take beyond ESCDELAY
constexpr double FIRST_FRAME_MS = 5;    // the most a first frame may take, on either terminal
constexpr char TITLE[] = "Hello from";  // in both programs' window title
constexpr char DA1_QUERY[] = "\x1b[c";
constexpr char DA1_ANSWER[] = "\x1b[?62;22c";  // a VT220 with ANSI colour

struct Program {
  const char* name;
  std::string path;
  std::vector<double> esc_ms;
  std::vector<std::int64_t> peak_kib;
  std::vector<double> first_silent_ms, first_da1_ms;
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

// One run for the first frame: the time (ms) from the run's start to the read that brings the
// window's title, on a pseudo-terminal that answers nothing or (`answer_da1`) each DA1 query.
bool first_frame_once(const std::string& path, bool answer_da1, double* ms, std::string* error) {
  PtyRun how;
  how.quiet_ms = QUIET_MS;
  bool shown = false, ended = false;
  std::size_t asked = 0;  // the capture is searched for DA1 queries from here on
  const Clock::time_point start = Clock::now();
  how.watch = [&](int master, const std::string& capture, bool /*quiet*/) {
    for (std::size_t at; answer_da1 && (at = capture.find(DA1_QUERY, asked)) != std::string::npos;
         asked = at + sizeof DA1_QUERY - 1) {
      [[maybe_unused]] const ssize_t n = write(master, DA1_ANSWER, sizeof DA1_ANSWER - 1);
    }
    if (!shown && capture.find(TITLE) != std::string::npos) {
      *ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      shown = true;
    }
    if (shown && !ended) ended = write(master, "q", 1) == 1;
  };
  PtyResult result;
  if (!run_on_pty({path}, how, &result)) {
    *error = result.error;
    return false;
  }
  if (!shown) {
    *error = "its window was never shown";
    return false;
  }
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
      {"Panelite hello", hello, {}, {}, {}, {}},
      {"ncurses hello", bin + "/compare_ncurses_hello", {}, {}, {}, {}},
      {"ncurses hello, C++ library loaded", bin + "/compare_ncurses_hello_cxx", {}, {}, {}, {}}};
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
      for (const bool da1 : {false, true}) {
        double first = 0;
        if (!first_frame_once(p.path, da1, &first, &error)) {
          std::fprintf(stderr, "  %s failed: %s\n", p.path.c_str(), error.c_str());
          return 2;
        }
        (da1 ? p.first_da1_ms : p.first_silent_ms).push_back(first);
      }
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
  std::printf("\nThe first frame: from the start of the run to the window's title shown "
              "(medians of %d runs):\n\n",
              runs);
  std::printf("| program | silent terminal, ms | fastest | slowest | terminal answering DA1, ms "
              "| fastest | slowest |\n|---|---|---|---|---|---|---|\n");
  for (const Program& p : programs) {
    std::printf(
        "| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", p.name, median(p.first_silent_ms),
        *std::min_element(p.first_silent_ms.begin(), p.first_silent_ms.end()),
        *std::max_element(p.first_silent_ms.begin(), p.first_silent_ms.end()),
        median(p.first_da1_ms), *std::min_element(p.first_da1_ms.begin(), p.first_da1_ms.end()),
        *std::max_element(p.first_da1_ms.begin(), p.first_da1_ms.end()));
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
  for (const bool da1 : {false, true}) {
    const double first = median(da1 ? panelite.first_da1_ms : panelite.first_silent_ms);
    std::snprintf(text, sizeof text, "hello: the first frame on a %s in %.2f ms <= %.0f ms",
                  da1 ? "terminal answering DA1" : "silent terminal", first, FIRST_FRAME_MS);
    check(first <= FIRST_FRAME_MS, text);
  }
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
