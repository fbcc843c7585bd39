// Starting the window backend where it cannot run fails cleanly, with a message, and leaves
// the machine as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/desktop.h"
#include "desktop/scoped_env.h"

namespace panelite {
namespace {

// An X display number with no server: no socket and no lock file for it. Xvfb -displayfd takes
// the lowest free numbers, so one from 99 up is free unless that many servers run.
std::string display_without_a_server() {
  for (int n = 99;; ++n) {
    const std::string number = std::to_string(n);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
        !std::filesystem::exists("/tmp/.X" + number + "-lock")) {
      return ":" + number;
    }
  }
}

TEST(DesktopStart, WithoutADisplayOrAFontItFailsAndLeavesThePcAlone) {
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("panelite-nofont-" + std::to_string(getpid()));
  std::filesystem::create_directories(empty);
  const std::string no_server = display_without_a_server();
  const struct {
    const char* what;
    const char* display;
    const char* driver;
    const char* font_dir;
    const char* says;
  } cases[] = {
      // SDL falls back to a driver that shows nothing unless it is refused.
      {"DISPLAY unset", nullptr, nullptr, nullptr,
       "no desktop to open a window on: DISPLAY is not set"},
      {"no server", no_server.c_str(), nullptr, nullptr, "cannot be opened"},
      {"DISPLAY unset, X asked for", nullptr, "x11", nullptr, "no desktop"},
      {"no font", ":0", nullptr, empty.c_str(), "console-setup-linux"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    ScopedEnv fonts("PANELITE_FONT_DIR", c.font_dir);
    HeadlessPC pc;
    std::string error;
    EXPECT_FALSE(desktop_start(&error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(pc_backend(), &pc) << "the machine keeps its backend";
    desktop_stop();  // harmless without a start
  }
  std::filesystem::remove_all(empty);
}

// A driver that shows nothing is still taken when asked for by name (to run a program unseen
// on purpose).
TEST(DesktopStart, ADriverThatShowsNothingStartsWhenAskedFor) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  std::string error;
  ASSERT_TRUE(desktop_start(&error)) << error;
  // The window reports all three buttons, so the driver has three.
  Regs in{}, out{};
  in.ax = 0x0000;
  int86(0x33, in, out);
  EXPECT_EQ(out.bx, 3);
  desktop_stop();
}

#ifdef PANELITE_DEMO_WINDOW_PROGRAM
// The demonstration in a window, started where no display answers: the message on standard
// error and status 1, not a program running where nothing shows it. `timeout` only keeps a
// failing run from hanging the suite.
TEST(DesktopStart, TheWindowProgramWithoutADisplaySaysSoAndEndsWithStatus1) {
  const std::string err = (std::filesystem::temp_directory_path() /
                           ("panelite-demo-window-" + std::to_string(getpid()) + ".err"))
                              .string();
  const std::string no_server = display_without_a_server();
  const struct {
    const char* what;
    std::string env;
    std::string says;
  } cases[] = {
      {"DISPLAY unset", "-u DISPLAY", "no desktop to open a window on: DISPLAY is not set\n"},
      {"no server", "DISPLAY=" + no_server,
       "no desktop to open a window on: the display DISPLAY=" + no_server + " cannot be opened\n"},
  };
  // The desktop's libraries (D-Bus) keep allocations to the end on purpose, which a leak check
  // in a sanitizer build would count against the program.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_check = "ASAN_OPTIONS='" +
                                    (asan != nullptr ? std::string(asan) + ":" : std::string()) +
                                    "detect_leaks=0'";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string command = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + c.env + " " +
                                no_leak_check + " timeout -s KILL 60 " +
                                PANELITE_DEMO_WINDOW_PROGRAM + " </dev/null >/dev/null 2>'" + err +
                                "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
    std::ifstream in(err);
    const std::string message((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
  std::filesystem::remove(err);
}
#endif

}  // namespace
}  // namespace panelite
