#include "tests/tests.h"

namespace panelite::testsupport {

void PcTest::SetUp() { session_ = std::make_unique<testkit::Session>(config()); }

void PcTest::TearDown() { session_.reset(); }

// video_init itself, not the kit's start_screen: the library's own tests set sizes no display
// has and count every service call, mouse calls included.
void PcTest::start_screen(int cols, int rows) {
  video_init(static_cast<std::int16_t>(cols), static_cast<std::int16_t>(rows));
}

PcConfig MonoPcTest::config() const { return mono_config(); }

PcConfig mono_config() {
  PcConfig c;
  c.adapter = AdapterKind::MDA;
  c.start_mode = 7;
  return c;
}

std::uint8_t buffer_char(const Window& w, int i, int j) {
  return w.text_buf[(j * w.width + i) * 2];
}

std::uint8_t buffer_attr(const Window& w, int i, int j) {
  return w.text_buf[(j * w.width + i) * 2 + 1];
}

}  // namespace panelite::testsupport
