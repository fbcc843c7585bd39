// Starting the window backend where it cannot run fails cleanly, with a message, and leaves
// the machine as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/desktop.h"

namespace panelite {
namespace {

// Sets an environment variable for one scope, and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

TEST(DesktopStart, WithoutADisplayOrAFontItFailsAndLeavesThePcAlone) {
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("panelite-nofont-" + std::to_string(getpid()));
  std::filesystem::create_directories(empty);
  const struct {
    const char* what;
    const char* display;
    const char* font_dir;
    const char* says;
  } cases[] = {
      {"no display", nullptr, nullptr, "no desktop"},
      {"no font", ":0", empty.c_str(), "console-setup-linux"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", c.display == nullptr ? "x11" : nullptr);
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

}  // namespace
}  // namespace panelite
