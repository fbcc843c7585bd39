// The demonstration in xterm, on a virtual X server (Xvfb) of the test's own: xterm answers the
// start-up query for modifyOtherKeys, so the program switches it on and xterm then sends Ctrl-C
// as a sequence (CSI 27;5;99~), not as the byte that the terminal driver makes SIGINT of. The
// key is pressed as a user presses it (xdotool, through the X server). xterm logs what it is
// sent (-l), which tells when the protocol is on and how the terminal was given back; a shell
// in xterm writes the program's exit status to a file. Skipped where xterm, Xvfb or xdotool is
// not installed; scripts/setup installs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "tests/real_terminal/x_display.h"
#include "tests/tmux_pane.h"

namespace panelite {
namespace {

using xtest::Clock;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits until `ok` holds; returns whether it did by the deadline.
bool within_deadline(const std::function<bool()>& ok) {
  for (const auto until = Clock::now() + xtest::DEADLINE; !ok();) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

#ifdef PANELITE_DEMO_PROGRAM
// Ctrl-C ends the demonstration in xterm with modifyOtherKeys on: status 130 (SIGINT), the
// protocol switched off again and the normal screen back.
TEST(TerminalXterm, CtrlCEndsTheDemoUnderModifyOtherKeys) {
  for (const char* program : {"xterm", "Xvfb", "xdotool"}) {
    if (!xtest::on_path(program)) GTEST_SKIP() << program << " is not installed";
  }
  const std::string dir = ::testing::TempDir() + "panelite-xterm-" + std::to_string(getpid());
  const std::string log = dir + "-log", status = dir + "-status";
  std::remove(log.c_str());
  std::remove(status.c_str());
  xtest::VirtualDisplay x_server;
  std::string error;
  ASSERT_TRUE(x_server.start(&error, "1024x768x24")) << error;
  const std::string& display = x_server.name();
  // The shell's trap lets it outlive the SIGINT that reaches the whole foreground group, as it
  // does when the terminal driver sends it; the program gets the default action all the same.
  const std::string script = "trap : INT; " + testsupport::shell_quoted(PANELITE_DEMO_PROGRAM) +
                             "; echo \"$?\" > " + testsupport::shell_quoted(status);
  xtest::Child xterm;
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
    window = testsupport::shell(x + "search --class xterm 2>/dev/null | head -n 1");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    return !window.empty();
  })) << "no xterm window";
  int done = -1;
  testsupport::shell(x + "windowfocus --sync " + window + " key ctrl+c", &done);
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
