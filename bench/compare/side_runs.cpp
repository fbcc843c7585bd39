#include "side_runs.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/signalfd.h>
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

// The peak resident set of process `pid` (VmHWM in /proc, KiB): the most memory it has had
// backed at once since its exec, the shared libraries' pages it touched included.
std::int64_t peak_rss_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// The program's peak memory is read from outside, at the moment it exits: it runs traced
// (ptrace), stopping once after its exec and once as it exits, when /proc still shows its
// memory. The wait status a fork's parent gets cannot serve: its peak counts the memory of the
// process before the exec, a copy of this one, whose captures run to megabytes.
class ExitWatch {
 public:
  explicit ExitWatch(pid_t pid) : pid_(pid) {}

  // Handles every stop of the program there is now; true once it has exited (*status).
  bool handle(int* status, bool block) {
    for (;;) {
      int st = 0;
      const pid_t got = waitpid(pid_, &st, block ? 0 : WNOHANG);
      if (got == 0) return false;
      if (got < 0) {
        if (errno == EINTR) continue;
        return true;
      }
      if (WIFEXITED(st) || WIFSIGNALED(st)) {
        *status = st;
        return true;
      }
      if (!WIFSTOPPED(st)) continue;
      int deliver = 0;
      if (!traced_ && WSTOPSIG(st) == SIGTRAP) {
        // The stop after the exec: from now on, a stop at the exit too.
        ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
               reinterpret_cast<void*>(static_cast<long>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL)));
        traced_ = true;
      } else if (st >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) {
        peak_kib = peak_rss_kib(pid_);
      } else {
        deliver = WSTOPSIG(st);  // a signal for the program: passed on
      }
      ptrace(PTRACE_CONT, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    }
  }

  std::int64_t peak_kib = 0;

 private:
  pid_t pid_;
  bool traced_ = false;
};

}  // namespace

void use_side_environment() {
  setenv("TERM", "xterm-256color", 1);
  unsetenv("COLORTERM");
  unsetenv("NO_COLOR");
  unsetenv("ESCDELAY");
  setenv("LC_ALL", "C.UTF-8", 1);
  // What the terminal or multiplexer the report runs in says of itself is not true of the
  // pseudo-terminal.
  for (const char* name : {"TMUX", "STY", "KITTY_WINDOW_ID", "TERM_PROGRAM", "TERM_PROGRAM_VERSION",
                           "VTE_VERSION", "WT_SESSION"}) {
    unsetenv(name);
  }
}

bool run_on_pty(const std::vector<std::string>& argv, const PtyRun& how, PtyResult* result) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(terminal_cols());
  ws.ws_row = static_cast<unsigned short>(terminal_rows());
  // The program's stops and its exit reach the loop below through a descriptor.
  sigset_t child, old;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  sigprocmask(SIG_BLOCK, &child, &old);
  const int child_fd = signalfd(-1, &child, SFD_CLOEXEC | SFD_NONBLOCK);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    result->error = std::string("forkpty: ") + std::strerror(errno);
    if (child_fd >= 0) close(child_fd);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return false;
  }
  if (pid == 0) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    use_side_environment();
    for (const auto& [name, value] : how.env) setenv(name.c_str(), value.c_str(), 1);
    if (how.peak_memory) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
    _exit(127);
  }
  ExitWatch watch(pid);
  int status = 0;
  bool exited = false;
  const time_t deadline = time(nullptr) + RUN_TIMEOUT_S;
  char buf[65536];
  for (;;) {
    pollfd p[2] = {{master, POLLIN, 0}, {child_fd, POLLIN, 0}};
    const int n = poll(p, child_fd >= 0 ? 2 : 1, how.quiet_ms);
    if (n > 0 && child_fd >= 0 && (p[1].revents & POLLIN) != 0) {
      signalfd_siginfo info;
      while (read(child_fd, &info, sizeof info) > 0) {
      }
    }
    if (!exited) exited = watch.handle(&status, false);
    if (n > 0 && p[0].revents != 0) {
      const ssize_t got = read(master, buf, sizeof buf);
      if (got <= 0) break;  // EIO: the program has gone and closed its side
      result->capture.append(buf, static_cast<std::size_t>(got));
      if (how.watch) how.watch(master, result->capture, false);
    } else if (time(nullptr) > deadline) {
      kill(pid, SIGKILL);
      result->error = "timed out";
      break;
    } else if (n == 0 && how.watch) {
      how.watch(master, result->capture, true);
    }
  }
  // The program may have closed the terminal before it ends (its atexit handlers still to
  // run): its end is waited for before the terminal goes, which would hang it up.
  if (!exited) watch.handle(&status, true);
  close(master);
  if (child_fd >= 0) close(child_fd);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  result->peak_rss_kib = watch.peak_kib;
  if (!result->error.empty()) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result->error =
        "exited with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return false;
  }
  if (how.peak_memory && result->peak_rss_kib == 0) {
    result->error = "its peak memory could not be read (ptrace)";
    return false;
  }
  return true;
}

SideRun run_side(const std::string& program, Workload w, const std::string& base) {
  SideRun run;
  PtyRun how;
  how.peak_memory = true;
  PtyResult pty;
  const bool ran =
      run_on_pty({program, std::string(workload_name(w)), base + ".result"}, how, &pty);
  run.capture = std::move(pty.capture);
  run.error = std::move(pty.error);
  run.peak_rss_kib = pty.peak_rss_kib;
  if (!ran) return run;
  std::ofstream(base + ".bytes", std::ios::binary) << run.capture;
  std::string text;
  if (!read_file(base + ".result", &text) || !parse_result(text, &run)) {
    run.error = "no result file";
    return run;
  }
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
  PtyResult pty;
  if (!run_on_pty({"valgrind", "--tool=callgrind", "--instr-atstart=no",
                   "--callgrind-out-file=" + out, "--log-file=" + base + ".valgrind.log", program,
                   std::string(workload_name(w)), base + ".callgrind.result"},
                  PtyRun{}, &pty)) {
    *error = pty.error;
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
    if (line.rfind("totals:", 0) == 0) totals = std::strtoull(line.c_str() + 7, nullptr, 10);
  }
  if (!totals) *error = "no totals in the callgrind output";
  return totals;
}

}  // namespace compare
