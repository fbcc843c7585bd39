// Shared fixtures for the test programs: a headless PC per test with the library's globals put
// back to their power-on values around it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "panelite.h"
#include "testing/testing.h"

namespace panelite::testsupport {

// A test on a fresh headless PC: a session of the testing kit (testing/testing.h), as a user's
// test has one. Override config() to choose the adapter, mode, mouse driver or multitasker; the
// machine is powered on in SetUp, before the test body runs.
class PcTest : public ::testing::Test {
 protected:
  virtual PcConfig config() const { return {}; }
  void SetUp() override;
  void TearDown() override;

  HeadlessPC& machine() { return session_->pc(); }

  // video_init(80, 25) on the configured machine, as a program starts.
  void start_screen(int cols = 80, int rows = 25);

 private:
  std::unique_ptr<testkit::Session> session_;
};

// A PcTest with the screen and the mouse as a program's main() sets them up before its body
// runs: video_init(80, 25), then the mouse driver initialised and its pointer shown.
class ProgramPcTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    mouse_init();
    mouse_show();
  }
};

// A monochrome adapter started in mode 7.
PcConfig mono_config();

// A PcTest on a monochrome adapter started in mode 7, where attributes are stored mapped.
class MonoPcTest : public PcTest {
 protected:
  PcConfig config() const override;
};

// Seeded random numbers for the randomised tests (splitmix64): the same numbers from the same
// seed on every platform, so a failing seed can be run again.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T, std::size_t N>
  T from(const T (&values)[N]) {
    return values[below(static_cast<int>(N))];
  }
};

// The character and attribute of one window text-buffer cell (outer coordinates).
std::uint8_t buffer_char(const Window& w, int i, int j);
std::uint8_t buffer_attr(const Window& w, int i, int j);

}  // namespace panelite::testsupport
