// Shared fixtures for the test programs: a headless PC per test with the library's globals put
// back to their power-on values around it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "panelite.h"

namespace panelite::testing {

// A test on a fresh headless PC. Override config() to choose the adapter, mode, mouse driver or
// multitasker; the machine is powered on in SetUp, before the test body runs.
class PcTest : public ::testing::Test {
 protected:
  virtual PcConfig config() const { return {}; }
  void SetUp() override;
  void TearDown() override;

  HeadlessPC& machine() { return *pc_; }

  // video_init(80, 25) on the configured machine, as a program starts.
  void start_screen(int cols = 80, int rows = 25);

 private:
  std::unique_ptr<HeadlessPC> pc_;
};

// A monochrome adapter started in mode 7.
PcConfig mono_config();

// A PcTest on a monochrome adapter started in mode 7, where attributes are stored mapped.
class MonoPcTest : public PcTest {
 protected:
  PcConfig config() const override;
};

// The character and attribute of one window text-buffer cell (outer coordinates).
std::uint8_t buffer_char(const Window& w, int i, int j);
std::uint8_t buffer_attr(const Window& w, int i, int j);

}  // namespace panelite::testing
