// What waiting on more than the keyboard costs, Panelite beside ncurses' select() loop, each in
// an 80 by 25 pseudo-terminal:
//   - wake-ups: the program waits for keys with a watched pipe (never written) and a timer of
//     one second that redraws a counter; its thread's voluntary context switches over some
//     seconds (from /proc) are its wake-ups. The figure: 1 a second.
//   - latency: a byte written to the watched pipe makes the program draw a mark (☺ or ☻, in
//     turn) in the top left cell; the time from the write until the terminal has received the
//     mark, over many writes. The figure: a median within 2 ms.
//
//   wakeups [seconds] [writes]      both sides; exit status 0 when Panelite reaches both figures
//
// The program runs itself as each side (`wakeups --side panelite|ncurses FD`, FD the pipe's
// reading end) on the pseudo-terminal, answers the terminal's start-up query as a terminal
// does, and reads everything the side writes.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "panelite.h"
#ifdef WAKEUPS_NCURSES
#include <curses.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

const char* const MARKS[2] = {"\xE2\x98\xBA", "\xE2\x98\xBB"};  // ☺ ☻: CP437 01h and 02h

// ---- The sides ----

// Panelite: a watch on the pipe, a timer a second, and the program in event_wait().
int panelite_side(int pipe_fd) {
  using namespace panelite;
  std::string error;
  if (!terminal_start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  video_init(80, 25);
  static int seconds = 0;
  event_timer_add(
      1000, 1000,
      [](EventId, void*) {
        char text[32];
        std::snprintf(text, sizeof text, "%d s", ++seconds);
        for (int i = 0; text[i] != 0; ++i) {
          mem_write16({static_cast<std::uint16_t>(2 * (70 + i)), 0xB800},
                      static_cast<std::uint16_t>(0x0700 | text[i]));
        }
      },
      nullptr);
  event_watch_fd(
      pipe_fd, EVENT_FD_READ,
      [](EventId, int fd, unsigned, void*) {
        char c = 0;
        if (read(fd, &c, 1) == 1) {
          mem_write16({0, 0xB800}, static_cast<std::uint16_t>(0x0700 | (c & 1 ? 1 : 2)));
        }
      },
      nullptr);
  do {
    event_wait();
  } while (event_from_mouse != 0 || event_key != 'q');
  video_restore();
  terminal_stop();
  return 0;
}

#ifdef WAKEUPS_NCURSES
// ncurses: select() on the terminal and the pipe, until the next second.
int ncurses_side(int pipe_fd) {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  curs_set(0);
  refresh();
  int seconds = 0;
  auto next = Clock::now() + std::chrono::seconds(1);
  for (;;) {
    fd_set in;
    FD_ZERO(&in);
    FD_SET(0, &in);
    FD_SET(pipe_fd, &in);
    const auto left = std::max(next - Clock::now(), Clock::duration::zero());
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    timeval tv{static_cast<time_t>(us / 1'000'000), static_cast<suseconds_t>(us % 1'000'000)};
    const int n = select(pipe_fd + 1, &in, nullptr, nullptr, &tv);
    if (n == 0 || Clock::now() >= next) {
      next += std::chrono::seconds(1);
      mvprintw(0, 70, "%d s", ++seconds);
      refresh();
    }
    if (n > 0 && FD_ISSET(pipe_fd, &in)) {
      char c = 0;
      if (read(pipe_fd, &c, 1) == 1) {
        mvaddstr(0, 0, MARKS[c & 1 ? 0 : 1]);
        refresh();
      }
    }
    if (n > 0 && FD_ISSET(0, &in) && getch() == 'q') break;
  }
  endwin();
  return 0;
}
#endif

// ---- The measurement ----

struct Side {
  pid_t pid = -1;
  int master = -1;
  int pipe_write = -1;
  std::string received;
  bool answered = false;
};

bool start_side(const char* self, const char* name, Side& side) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  side.pid = forkpty(&side.master, nullptr, nullptr, &ws);
  if (side.pid < 0) return false;
  if (side.pid == 0) {
    close(fds[1]);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("COLORTERM");
    const std::string fd = std::to_string(fds[0]);
    execl(self, self, "--side", name, fd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[0]);
  side.pipe_write = fds[1];
  return true;
}

// Reads what the side wrote, for up to `ms`; answers the start-up query once it shows.
void pump(Side& side, int ms) {
  pollfd p{side.master, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return;
  char buf[65536];
  const ssize_t n = read(side.master, buf, sizeof buf);
  if (n <= 0) return;
  side.received.append(buf, static_cast<std::size_t>(n));
  if (!side.answered && side.received.find("\x1b[c") != std::string::npos) {
    const std::string reply = "\x1b[?62;22c";
    [[maybe_unused]] const ssize_t w = write(side.master, reply.data(), reply.size());
    side.answered = true;
  }
}

void pump_for(Side& side, std::chrono::milliseconds how_long) {
  const auto until = Clock::now() + how_long;
  while (Clock::now() < until) pump(side, 10);
}

long voluntary_switches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  }
  return -1;
}

struct Figures {
  double wakeups_per_second = -1;
  double median_ms = -1, p90_ms = -1;
  int seen = 0, writes = 0;
};

Figures measure(const char* self, const char* name, int seconds, int writes) {
  Figures f;
  Side side;
  if (!start_side(self, name, side)) return f;
  pump_for(side, std::chrono::milliseconds(1500));  // started, a first second passed
  const long before = voluntary_switches(side.pid);
  pump_for(side, std::chrono::seconds(seconds));
  const long after = voluntary_switches(side.pid);
  if (before >= 0 && after >= 0) f.wakeups_per_second = double(after - before) / seconds;

  std::vector<double> ms;
  f.writes = writes;
  for (int i = 0; i < writes; ++i) {
    pump_for(side, std::chrono::milliseconds(20));  // the side is waiting again
    const std::size_t from = side.received.size();
    const char c = static_cast<char>('0' + (i & 1));  // odd: ☺, even: ☻
    const auto t0 = Clock::now();
    if (write(side.pipe_write, &c, 1) != 1) break;
    const char* mark = MARKS[c & 1 ? 0 : 1];
    while (side.received.find(mark, from) == std::string::npos &&
           Clock::now() - t0 < std::chrono::seconds(2)) {
      pump(side, 100);
    }
    if (side.received.find(mark, from) == std::string::npos) continue;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  f.seen = static_cast<int>(ms.size());
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    f.median_ms = ms[ms.size() / 2];
    f.p90_ms = ms[ms.size() * 9 / 10];
  }
  [[maybe_unused]] const ssize_t q = write(side.master, "q", 1);
  pump_for(side, std::chrono::milliseconds(300));
  kill(side.pid, SIGTERM);
  waitpid(side.pid, nullptr, 0);
  close(side.master);
  close(side.pipe_write);
  return f;
}

void report(const char* name, const Figures& f) {
  std::printf(
      "%-9s wake-ups %.2f a second (target 1)   pipe to screen: median %.2f ms, 90%% %.2f ms"
      " (target median within 2 ms), %d of %d seen\n",
      name, f.wakeups_per_second, f.median_ms, f.p90_ms, f.seen, f.writes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--side") == 0) {
    const int fd = std::atoi(argv[3]);
    if (std::strcmp(argv[2], "panelite") == 0) return panelite_side(fd);
#ifdef WAKEUPS_NCURSES
    if (std::strcmp(argv[2], "ncurses") == 0) return ncurses_side(fd);
#endif
    return 2;
  }
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int writes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  std::printf("Waiting on a watched pipe and a 1 s timer, %d s; then %d writes to the pipe\n",
              seconds, writes);
  const Figures panelite = measure("/proc/self/exe", "panelite", seconds, writes);
  report("Panelite", panelite);
#ifdef WAKEUPS_NCURSES
  report("ncurses", measure("/proc/self/exe", "ncurses", seconds, writes));
#else
  std::printf("ncurses   not built (libncurses-dev missing)\n");
#endif
  if (panelite.wakeups_per_second < 0 || panelite.seen == 0) return 2;
  const bool met = panelite.wakeups_per_second <= 1.2 && panelite.median_ms <= 2.0 &&
                   panelite.seen == panelite.writes;
  return met ? 0 : 1;
}
