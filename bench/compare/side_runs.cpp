/*
 * Runs a program on a pseudo-terminal, collects what it writes there, and reads back the figures
 * it saved about itself. Both entry points go through run_on_pty(), which starts the child, drains
 * the terminal until it closes or time runs out, and reaps the child. run_side() then parses the
 * result file and checks it against the captured bytes, while count_instructions() takes its
 * number from callgrind's output file.
 */
#include "side_runs.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace compare {

namespace {

constexpr int RUN_TIMEOUT_S = 900;

bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

// Reads words followed by numbers, such as "start 120 3" and "frame 450 5". An unknown word fails
// the parse, and so does a missing start entry.
bool parse_result(const std::string& text, SideRun* run) {
  std::istringstream in(text);
  std::string word;
  bool started = false;
  while (in >> word) {
    if (word == "start" || word == "frame") {
      Totals t;
      in >> t.bytes >> t.calls;
      if (word == "start") {
        run->start = t;
        started = true;
      } else {
        // Running totals since the program began, not per-frame amounts: a frame's own cost is the
        // difference from the entry before it.
        run->frames.push_back(t);
      }
    } else if (word == "cpu_ns") {
      in >> run->cpu_ns;
    } else if (word == "user_ns") {
      in >> run->user_ns;
    } else {
      return false;
    }
  }
  return started && !in.bad();
}

// Runs argv on a new pseudo-terminal of 80 by 25 and collects everything it writes there.
bool run_on_pty(const std::vector<std::string>& argv, std::string* capture, std::string* error) {
  // Passed to forkpty so that the size is already set when the child first asks for it.
  winsize ws{};
  ws.ws_col = SCREEN_COLS;
  ws.ws_row = SCREEN_ROWS;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    *error = std::string("forkpty: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
    // execvp returns only on failure. _exit skips the parent's exit handlers and copied stdio
    // buffers; the parent sees status 127, and the message above lands in the capture.
    _exit(127);
  }
  const time_t deadline = time(nullptr) + RUN_TIMEOUT_S;
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    // Waking after a second of silence lets the deadline be checked for a program that hangs
    // without output.
    const int n = poll(&p, 1, 1000);
    if (n > 0) {
      const ssize_t got = read(master, buf, sizeof buf);
      if (got <= 0) break;  // EIO: the program has gone and closed its side
      capture->append(buf, static_cast<std::size_t>(got));
    } else if (time(nullptr) > deadline) {
      kill(pid, SIGKILL);
      *error = "timed out";
      break;
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  // *error must be empty on entry, or a good run would count as failed. Testing it first also
  // keeps "timed out" from being replaced by the status of the killed child.
  if (!error->empty()) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "exited with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return false;
  }
  return true;
}

}  // namespace

SideRun run_side(const std::string& program, Workload w, const std::string& base) {
  SideRun run;
  if (!run_on_pty({program, std::string(workload_name(w)), base + ".result"},
                  &run.capture, &run.error)) {
    return run;
  }
  // Written before the checks below, so the bytes are there to look at when one of them fails.
  std::ofstream(base + ".bytes", std::ios::binary) << run.capture;
  std::string text;
  if (!read_file(base + ".result", &text) || !parse_result(text, &run)) {
    run.error = "no result file";
    return run;
  }
  // More bytes than counted is acceptable, since a terminal may turn LF into CR LF on output;
  // fewer means some were lost.
  if (run.frames.empty() || run.capture.size() < run.frames.back().bytes) {
    run.error = "the terminal received fewer bytes than were counted";
    return run;
  }
  run.ok = true;
  return run;
}

// The instructions of the workload alone: callgrind's total with instrumentation switched on
// only between counter_start and counter_stop.
std::optional<std::uint64_t> count_instructions(const std::string& program, Workload w,
                                                const std::string& base, std::string* error) {
  const std::string out = base + ".callgrind";
  std::string capture;
  // The result file has its own name here, so this slower run does not overwrite the timings in
  // base.result.
  if (!run_on_pty({"valgrind", "--tool=callgrind", "--instr-atstart=no",
                   "--callgrind-out-file=" + out, "--log-file=" + base + ".valgrind.log",
                   program, std::string(workload_name(w)), base + ".callgrind.result"},
                  &capture, error)) {
    return std::nullopt;
  }
  std::string text;
  if (!read_file(out, &text)) {
    *error = "no callgrind output";
    return std::nullopt;
  }
  // The "totals:" line at the end holds the count ("summary:" at the top may be 0).
  std::istringstream in(text);
  std::string line;
  std::optional<std::uint64_t> totals;
  while (std::getline(in, line)) {
    // rfind at position 0 tests for the prefix, and + 7 skips it: "totals: 123456" gives 123456.
    if (line.rfind("totals:", 0) == 0) totals = std::strtoull(line.c_str() + 7, nullptr, 10);
  }
  if (!totals) *error = "no totals in the callgrind output";
  return totals;
}

}  // namespace compare
