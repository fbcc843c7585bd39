// Pictures of the screen for failure messages: the emulated display drawn by the pixel
// renderer (PC font, palette, cursor) into a PNG file. The kit has it where libpng was found
// when it was built; elsewhere the call says so instead of writing.
#include <filesystem>

#include "testing/testing.h"
#if PANELITE_TESTKIT_PNG
#include "pixel/pixel.h"
#endif

namespace panelite::testkit {

std::string screen_png(const HeadlessPC& /*pc*/, const std::string& path) {
#if PANELITE_TESTKIT_PNG
  std::string error;
  if (!pixel_screenshot(path, &error)) return "no picture of the screen: " + error + "\n";
  std::error_code ec;
  const std::filesystem::path where = std::filesystem::absolute(path, ec);
  return "picture of the screen: " + (ec ? path : where.string()) + "\n";
#else
  return "no picture of the screen: the testing kit was built without libpng (" + path + ")\n";
#endif
}

}  // namespace panelite::testkit
