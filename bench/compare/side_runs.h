// Running one side's program for one workload on a pseudo-terminal of 80 by 25 (TERM=
// xterm-256color, no COLORTERM or NO_COLOR, LC_ALL=C.UTF-8), natively or under callgrind, and
// reading what it measured about itself (tty_counter.h).
#pragma once

#include <cstdint>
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
  std::int64_t cpu_ns = 0;   // user and system
  std::int64_t user_ns = 0;  // user only
};

// Runs `program` for workload w; its files are named from `base` (a path prefix): the result
// file (base.result) and everything the terminal received (base.bytes).
SideRun run_side(const std::string& program, Workload w, const std::string& base);
// The instructions of the workload alone, from a run under callgrind (base.callgrind, with
// valgrind's messages in base.valgrind.log); nullopt with *error when it cannot be counted.
std::optional<std::uint64_t> count_instructions(const std::string& program, Workload w,
                                                const std::string& base, std::string* error);

}  // namespace compare
