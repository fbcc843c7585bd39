// Running one side's program for one workload on a pseudo-terminal of 80 by 25 (TERM=
// xterm-256color, no COLORTERM, NO_COLOR or ESCDELAY, LC_ALL=C.UTF-8: use_side_environment),
// natively or under callgrind, and reading what it measured about itself (tty_counter.h) and its
// peak memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "workloads.h"

namespace compare {

struct Totals {
  std::uint64_t bytes = 0, calls = 0;
};

// What one run of one side gave.
struct SideRun {
  bool ok = false;
  std::string error;
  std::string capture;  // every byte the terminal received
  Totals start;
  std::vector<Totals> frames;
  std::int64_t cpu_ns = 0;        // user and system
  std::int64_t user_ns = 0;       // user only
  std::int64_t peak_rss_kib = 0;  // the most memory the program had backed at once (VmHWM)
};

// Makes this process's environment the one every side runs in: TERM=xterm-256color, LC_ALL=
// C.UTF-8, no COLORTERM, NO_COLOR or ESCDELAY, and none of the variables by which a terminal or
// a multiplexer makes itself known (TMUX, STY, KITTY_WINDOW_ID, TERM_PROGRAM, VTE_VERSION,
// WT_SESSION). The pseudo-terminal answers no query either, so a side sees an xterm-256color
// that nothing identifies.
void use_side_environment();
// How a program is run on the pseudo-terminal.
struct PtyRun {
  std::vector<std::pair<std::string, std::string>> env;  // set for it over the defaults above
  // Traced, so that its peak resident set is read as it exits (PtyResult::peak_rss_kib).
  bool peak_memory = false;
  // Called after each read of what the program sent (`capture`: everything so far) and each
  // time it has then sent nothing for `quiet_ms` (`quiet`); it may type, writing to `master`.
  std::function<void(int master, const std::string& capture, bool quiet)> watch;
  int quiet_ms = 1000;
};
struct PtyResult {
  std::string capture;            // every byte the terminal received
  std::string error;              // why the run failed
  std::int64_t peak_rss_kib = 0;  // with PtyRun::peak_memory: VmHWM as it exited, in KiB
};
// Runs argv on a new pseudo-terminal of 80 by 25; false with result->error when it cannot be
// run, times out, or exits with a status other than 0.
bool run_on_pty(const std::vector<std::string>& argv, const PtyRun& how, PtyResult* result);

// Runs `program` for workload w; its files are named from `base` (a path prefix): the result
// file (base.result) and everything the terminal received (base.bytes).
SideRun run_side(const std::string& program, Workload w, const std::string& base);
// The instructions of the workload alone, from a run under callgrind (base.callgrind, with
// valgrind's messages in base.valgrind.log); nullopt with *error when it cannot be counted.
std::optional<std::uint64_t> count_instructions(const std::string& program, Workload w,
                                                const std::string& base, std::string* error);

}  // namespace compare
