#include "tty_counter.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cerrno>
#include <cstdio>

namespace compare {

namespace {

struct Totals {
  std::uint64_t bytes, calls;
};

struct Counter {
  Totals now{0, 0};
  Totals start{0, 0};
  std::vector<Totals> frames;
  std::int64_t cpu_start_ns = 0, cpu_ns = 0;
  std::int64_t user_start_ns = 0, user_ns = 0;         // the user-mode part of it
  std::int64_t paused_cpu_ns = 0, paused_user_ns = 0;  // spent in counter_pause
  bool started = false;  // frames before the workload (its set-up) are not recorded
};

Counter& counter() {
  static Counter c;
  return c;
}

std::int64_t cpu_now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t user_now_ns() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<std::int64_t>(u.ru_utime.tv_sec) * 1'000'000'000 + u.ru_utime.tv_usec * 1000;
}

}  // namespace

void counter_begin(int expected_frames) {
  counter().frames.reserve(static_cast<std::size_t>(expected_frames) + 16);
}

void counter_start() {
  Counter& c = counter();
  c.paused_cpu_ns = c.paused_user_ns = 0;
  c.start = c.now;
  c.started = true;
  c.user_start_ns = user_now_ns();
  c.cpu_start_ns = cpu_now_ns();
  CALLGRIND_START_INSTRUMENTATION;
}

void counter_frame() {
  Counter& c = counter();
  if (c.started) c.frames.push_back(c.now);
}

void counter_pause(unsigned microseconds) {
  Counter& c = counter();
  // The process clock is read first and last, so that the two reads of the user time (each a
  // system call of a few microseconds here) fall inside what is left out: the figure is the
  // program's, not the counter's.
  const std::int64_t cpu = cpu_now_ns();
  const std::int64_t user = user_now_ns();
  usleep(microseconds);
  c.paused_user_ns += user_now_ns() - user;
  c.paused_cpu_ns += cpu_now_ns() - cpu;
}

void counter_stop() {
  CALLGRIND_STOP_INSTRUMENTATION;
  Counter& c = counter();
  c.cpu_ns = cpu_now_ns() - c.cpu_start_ns - c.paused_cpu_ns;
  c.user_ns = user_now_ns() - c.user_start_ns - c.paused_user_ns;
}

namespace {

// What stdio flushes, passed on whole to the counting write() below.
ssize_t write_flushed(void*, const char* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t r = write(STDOUT_FILENO, buf + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(n);
}

}  // namespace

bool counter_count_stdout() {
  std::fflush(stdout);
  cookie_io_functions_t io{};
  io.write = write_flushed;
  std::FILE* counted = fopencookie(nullptr, "w", io);
  if (counted == nullptr) return false;
  // The C library's own choice for standard output: line buffering on a terminal, and the
  // device's block size when it is below BUFSIZ.
  std::size_t size = BUFSIZ;
  struct stat st {};
  if (fstat(STDOUT_FILENO, &st) == 0 && st.st_blksize > 0 && st.st_blksize < BUFSIZ) {
    size = static_cast<std::size_t>(st.st_blksize);
  }
  // A buffer of our own: given none, setvbuf would leave the size to the stream, which for this
  // one is always BUFSIZ.
  static char buffer[BUFSIZ];
  if (std::setvbuf(counted, buffer, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, size) != 0) {
    std::fclose(counted);
    return false;
  }
  // fileno(stdout) still names the terminal: a program asks it whether it writes to a terminal
  // and how large that is. The stream itself never uses the descriptor (its writes go to
  // write_flushed, and closing it closes nothing).
  counted->_fileno = STDOUT_FILENO;
  stdout = counted;
  return true;
}

bool counter_save(const std::string& path) {
  const Counter& c = counter();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, "start %llu %llu\n", static_cast<unsigned long long>(c.start.bytes),
               static_cast<unsigned long long>(c.start.calls));
  for (const Totals& t : c.frames) {
    std::fprintf(f, "frame %llu %llu\n", static_cast<unsigned long long>(t.bytes),
                 static_cast<unsigned long long>(t.calls));
  }
  std::fprintf(f, "cpu_ns %lld\n", static_cast<long long>(c.cpu_ns));
  std::fprintf(f, "user_ns %lld\n", static_cast<long long>(c.user_ns));
  return std::fclose(f) == 0;
}

}  // namespace compare

// The interposed write(): every call to standard output is counted, then passed on unchanged.
extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  const long r = syscall(SYS_write, fd, buf, n);
  if (fd == STDOUT_FILENO) {
    compare::Totals& t = compare::counter().now;
    ++t.calls;
    if (r > 0) t.bytes += static_cast<std::uint64_t>(r);
  }
  return static_cast<ssize_t>(r);
}
