// A program whose terminal goes away while it ignores SIGHUP (started under nohup, say) must end
// instead of polling a dead descriptor for ever.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Reads from the terminal's side until `text` has arrived or 5 s have passed.
bool read_until(int master, const std::string& text) {
  std::string got;
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until && got.find(text) == std::string::npos) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 20) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<std::size_t>(n));
  }
  return got.find(text) != std::string::npos;
}

TEST(TerminalHangUp, ProgramIgnoringSighupEndsWhenItsTerminalCloses) {
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGHUP, SIG_IGN);
    setenv("TERM", "xterm-256color", 1);  // the terminal the test plays
    execl(PANELITE_TERMINAL_PROBE, PANELITE_TERMINAL_PROBE, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The probe shows its process id once it runs; answer nothing, let the query time out.
  ASSERT_TRUE(read_until(master, std::to_string(pid)));
  close(master);

  int status = 0;
  pid_t done = 0;
  for (auto until = Clock::now() + std::chrono::seconds(5); done == 0 && Clock::now() < until;) {
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the program kept running after its terminal closed";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
