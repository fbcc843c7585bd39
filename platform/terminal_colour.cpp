// Colours: the attribute byte to a cell's look, and a look's colours in the terminal's terms.
//
// Colour adapters show the 16 PC colours as the VGA palette; the background has 3 bits, since
// bit 7 blinks (as it does after a PC's power-on), or 4 when the video BIOS was asked to make
// bit 7 the background's intensity. A terminal that shows SGR 5 as a bright background (the
// Linux console) gets a bright background as the dark one with SGR 5, so there blinking, which
// it cannot show otherwise, is a bright background too, as the console shows it. A monochrome
// adapter knows only black, light grey and white, underline and blink.
#include "platform/terminal_colour.h"
#include "platform/terminal_internal.h"

namespace panelite {

namespace {

constexpr std::uint32_t VGA_RGB[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The RGB value of colour n of the 256-colour palette's cube (16..231) and grey ramp (232..255),
// as xterm defines them. Colours 0..15 are the terminal's own choice and are never picked.
constexpr std::uint32_t xterm_rgb(int n) {
  constexpr int LEVELS[6] = {0, 95, 135, 175, 215, 255};
  if (n >= 232) {
    const int v = 8 + 10 * (n - 232);
    return static_cast<std::uint32_t>(v << 16 | v << 8 | v);
  }
  const int i = n - 16;
  return static_cast<std::uint32_t>(LEVELS[i / 36] << 16 | LEVELS[i / 6 % 6] << 8 | LEVELS[i % 6]);
}

constexpr int distance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

constexpr int nearest_256(std::uint32_t rgb) {
  int best = 16;
  for (int n = 17; n < 256; ++n) {
    if (distance(xterm_rgb(n), rgb) < distance(xterm_rgb(best), rgb)) best = n;
  }
  return best;
}

void append_number(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

std::uint32_t display_vga_rgb(int index) { return VGA_RGB[index & 15]; }

int display_nearest_256(int index) {
  static const auto table = [] {
    std::array<int, 16> t{};
    for (int i = 0; i < 16; ++i) t[i] = nearest_256(VGA_RGB[i]);
    return t;
  }();
  return table[index & 15];
}

// The PC orders its colour bits blue, green, red (1, 2, 4); ANSI orders them red, green, blue.
int display_ansi_of(int index) { return ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2); }

DisplayStyle display_style(std::uint8_t a, bool mono, bool bright_backgrounds) {
  const bool blink = (a & 0x80) != 0;
  if (!mono && bright_backgrounds) {
    return {static_cast<std::uint8_t>(a & 0x0F), static_cast<std::uint8_t>(a >> 4), false, false};
  }
  if (!mono) {
    return {static_cast<std::uint8_t>(a & 0x0F), static_cast<std::uint8_t>((a >> 4) & 7), blink,
            false};
  }
  if ((a & 0x77) == 0x00) return {0, 0, blink, false};  // not shown: black on black
  // Inverse: black on light grey; the intensity bit shows as a dark grey foreground.
  if ((a & 0x77) == 0x70) return {static_cast<std::uint8_t>((a & 0x08) ? 8 : 0), 7, blink, false};
  const std::uint8_t fg = (a & 0x08) ? 15 : 7;
  return {fg, 0, blink, (a & 0x07) == 0x01};
}

void terminal_append_colour(std::string& out, bool foreground, int index, TerminalColours colours,
                            bool bright_by_blink) {
  if (bright_by_blink && !foreground && (index & 8) != 0 && colours != TerminalColours::NONE) {
    // The dark background, made bright by the blink attribute (SGR 25 takes it away).
    terminal_append_colour(out, false, index & 7, colours, false);
    out += ";5";
    return;
  }
  switch (colours) {
    case TerminalColours::TRUECOLOUR: {
      const std::uint32_t rgb = VGA_RGB[index & 15];
      out += foreground ? "38;2;" : "48;2;";
      append_number(out, static_cast<int>(rgb >> 16));
      out += ';';
      append_number(out, static_cast<int>((rgb >> 8) & 0xFF));
      out += ';';
      append_number(out, static_cast<int>(rgb & 0xFF));
      break;
    }
    case TerminalColours::PALETTE256:
      out += foreground ? "38;5;" : "48;5;";
      append_number(out, display_nearest_256(index));
      break;
    case TerminalColours::NONE:
      // Bright as bold, a background other than black as reverse video: a monochrome
      // adapter's picture (normal, bright, inverse) on a terminal without colours.
      if (foreground) {
        out += (index & 8) ? "1" : "22";
      } else {
        out += (index & 15) != 0 ? "7" : "27";
      }
      break;
    case TerminalColours::ANSI16: {
      // 30-37 and 40-47 for the dark colours, 90-97 (and 100-107) for the bright ones.
      const int base = (foreground ? 30 : 40) + ((index & 8) ? 60 : 0);
      append_number(out, base + display_ansi_of(index));
      break;
    }
  }
}

}  // namespace panelite
