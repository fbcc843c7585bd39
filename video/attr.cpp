// Attribute mapping: colour attributes as they are in colour mode, reduced to the three
// monochrome looks (normal, intense, reverse; each may blink) otherwise.
#include "video/video.h"

namespace panelite {

[[gnu::hot]] std::uint8_t attr_for_adapter(std::int16_t a) {
  const auto attr = static_cast<std::uint8_t>(a);
  if (video_mode == 3) return attr;
  std::uint8_t mono = ((attr >> 4) & 0x07) == 7 ? 0x70 : 0x07;
  if ((attr & 0x0F) >= 8) mono |= 0x08;
  if (attr & 0x80) mono |= 0x80;
  return mono;
}

std::uint8_t attr_reverse(std::uint8_t a) {
  return static_cast<std::uint8_t>(((a & 0x07) << 4) | ((a >> 4) & 0x0F));
}

}  // namespace panelite
