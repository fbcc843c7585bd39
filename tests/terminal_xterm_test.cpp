// The demonstration in xterm, on a virtual X server (Xvfb) of the test's own: xterm answers the
// start-up query for modifyOtherKeys, so the program switches it on and xterm then sends Ctrl-C
// as a sequence (CSI 27;5;99~), not as the byte that the terminal driver makes SIGINT of. The
// key is pressed as a user presses it (xdotool, through the X server). xterm logs what it is
// sent (-l), which tells when the protocol is on and how the terminal was given back; a shell
// in xterm writes the program's exit status to a file. Skipped where xterm, Xvfb or xdotool is
// not installed; scripts/setup installs them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/tmux_pane.h"

namespace panelite {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto DEADLINE = std::chrono::seconds(60);  // generous: the machine may be loaded

bool on_path(const char* program) {
  int status = -1;
  testing::shell(std::string("command -v ") + program + " >/dev/null 2>&1", &status);
  return status == 0;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits until `ok` holds; returns whether it did by the deadline.
bool within_deadline(const std::function<bool()>& ok) {
  for (const auto until = Clock::now() + DEADLINE; !ok();) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A program run in the background, killed by its id when the owner goes if it still runs.
class Background {
 public:
  Background() = default;
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  ~Background() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!within_deadline([this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; })) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Runs argv with `display` as DISPLAY (when not empty); `keep_fd` stays open in it.
  void start(const std::vector<std::string>& argv, const std::string& display, int keep_fd = -1) {
    pid_ = fork();
    if (pid_ != 0) return;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != keep_fd) close(fd);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }

 private:
  pid_t pid_ = -1;
};

// Starts an X server on a free display; returns its name (":N"), or "" when it names none.
std::string start_x_server(Background& server) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  server.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                "-nolisten", "tcp"},
               "", fds[1]);
  close(fds[1]);
  std::string number;
  const auto until = Clock::now() + DEADLINE;
  while (number.find('\n') == std::string::npos && Clock::now() < until) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) return "";
  return ":" + number.substr(0, number.find('\n'));
}

#ifdef PANELITE_DEMO_PROGRAM
// Ctrl-C ends the demonstration in xterm with modifyOtherKeys on: status 130 (SIGINT), the
// protocol switched off again and the normal screen back.
TEST(TerminalXterm, CtrlCEndsTheDemoUnderModifyOtherKeys) {
  for (const char* program : {"xterm", "Xvfb", "xdotool"}) {
    if (!on_path(program)) GTEST_SKIP() << program << " is not installed";
  }
  const std::string dir = ::testing::TempDir() + "panelite-xterm-" + std::to_string(getpid());
  const std::string log = dir + "-log", status = dir + "-status";
  std::remove(log.c_str());
  std::remove(status.c_str());
  Background server;
  const std::string display = start_x_server(server);
  ASSERT_FALSE(display.empty()) << "Xvfb named no display";
  // The shell's trap lets it outlive the SIGINT that reaches the whole foreground group, as it
  // does when the terminal driver sends it; the program gets the default action all the same.
  const std::string script = "trap : INT; " + testing::shell_quoted(PANELITE_DEMO_PROGRAM) +
                             "; echo \"$?\" > " + testing::shell_quoted(status);
  Background xterm;
  xterm.start({"xterm", "-geometry", "80x25", "-l", "-lf", log, "-e", "sh", "-c", script}, display);
  // The protocol on, then the banner drawn: the program waits for keys.
  ASSERT_TRUE(within_deadline([&] {
    const std::string sent = read_file(log);
    const std::size_t on = sent.find("\x1b[>4;2m");
    return on != std::string::npos && sent.find("Thank you for watching!", on) != std::string::npos;
  })) << "the demonstration never showed its banner with modifyOtherKeys on:\n"
      << ::testing::PrintToString(read_file(log).substr(0, 400));
  const std::string x = "DISPLAY=" + display + " xdotool ";
  std::string window;
  ASSERT_TRUE(within_deadline([&] {
    window = testing::shell(x + "search --class xterm 2>/dev/null | head -n 1");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    return !window.empty();
  })) << "no xterm window";
  int done = -1;
  testing::shell(x + "windowfocus --sync " + window + " key ctrl+c", &done);
  ASSERT_EQ(done, 0) << "xdotool failed";
  ASSERT_TRUE(within_deadline([&] { return read_file(status).find('\n') != std::string::npos; }))
      << "the demonstration did not end";
  EXPECT_EQ(read_file(status), "130\n");
  const std::string sent = read_file(log);
  const std::size_t restore = sent.rfind('\x18');  // CAN: the restore's start
  ASSERT_NE(restore, std::string::npos);
  const std::string tail = sent.substr(restore);
  EXPECT_NE(tail.find("\x1b[>4m"), std::string::npos) << ::testing::PrintToString(tail);
  EXPECT_TRUE(tail.ends_with("\x1b[?1049l")) << ::testing::PrintToString(tail);
  std::remove(log.c_str());
  std::remove(status.c_str());
}
#endif

}  // namespace
}  // namespace panelite
