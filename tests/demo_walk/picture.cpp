// The expected screens of the demonstration walk: code page 437 from readable pictures, the
// picture and its comparison with the screen, and the layout every screen shares.
#include <algorithm>
#include <cstdio>

#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {
namespace {

// The box-drawing and block glyphs the screens use, as code page 437 bytes.
std::uint8_t cp437_of(char32_t u) {
  struct Glyph {
    char32_t unicode;
    std::uint8_t code;
  };
  static constexpr Glyph glyphs[] = {
      {U'─', 0xC4}, {U'│', 0xB3}, {U'┌', 0xDA}, {U'┐', 0xBF}, {U'└', 0xC0}, {U'┘', 0xD9},
      {U'├', 0xC3}, {U'┤', 0xB4}, {U'┬', 0xC2}, {U'┴', 0xC1}, {U'┼', 0xC5}, {U'═', 0xCD},
      {U'║', 0xBA}, {U'╔', 0xC9}, {U'╗', 0xBB}, {U'╚', 0xC8}, {U'╝', 0xBC}, {U'╖', 0xB7},
      {U'╘', 0xD4}, {U'╞', 0xC6}, {U'╡', 0xB5}, {U'╥', 0xD2}, {U'╨', 0xD0}, {U'╫', 0xD7},
      {U'╬', 0xCE}, {U'╪', 0xD8}, {U'█', 0xDB}, {U'▀', 0xDF}, {U'▄', 0xDC},
  };
  if (u < 0x80) return static_cast<std::uint8_t>(u);
  for (const Glyph& g : glyphs) {
    if (g.unicode == u) return g.code;
  }
  ADD_FAILURE() << "no code page 437 glyph for U+" << std::hex << static_cast<unsigned>(u);
  return '?';
}

}  // namespace

std::string cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t u = b;
    int extra = 0;
    if (b >= 0xF0) {
      u = b & 0x07;
      extra = 3;
    } else if (b >= 0xE0) {
      u = b & 0x0F;
      extra = 2;
    } else if (b >= 0xC0) {
      u = b & 0x1F;
      extra = 1;
    }
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back(static_cast<char>(cp437_of(u)));
    i += 1 + extra;
  }
  return out;
}

std::string border_glyphs(int style) {
  switch (style) {
    case 2: return cp437("║═║═╔╗╚╝");
    case 3: return cp437("█▀█▄████");
    case 4: return cp437("│─║═┌╖╘╝");
    default: return cp437("│─│─┌┐└┘");
  }
}

void Picture::box(int x1, int y1, int x2, int y2, int style, std::uint8_t attr,
                  std::string_view title) {
  const std::string g = border_glyphs(style);
  for (int y = y1 + 1; y < y2; ++y) {
    put(x1, y, g[0], attr);
    put(x2, y, g[2], attr);
  }
  for (int x = x1 + 1; x < x2; ++x) {
    put(x, y1, g[1], attr);
    put(x, y2, g[3], attr);
  }
  put(x1, y1, g[4], attr);
  put(x2, y1, g[5], attr);
  put(x1, y2, g[6], attr);
  put(x2, y2, g[7], attr);
  const int width = x2 - x1 + 1;
  if (!title.empty() && static_cast<int>(title.size()) <= width - 2) {
    text(x1 + (width - static_cast<int>(title.size())) / 2, y1, title, attr);
  }
}

std::uint8_t mono_attr(std::uint8_t a) {
  std::uint8_t m = ((a & 0x70) == 0x70) ? 0x70 : 0x07;
  if ((a & 0x0F) >= 8) m |= 0x08;
  return static_cast<std::uint8_t>(m | (a & 0x80));
}

std::string hex2(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "%02Xh", v & 0xFF);
  return s;
}

std::string screen_differences(const HeadlessPC& pc, const Picture& p, bool mono) {
  std::string report;
  int count = 0;
  for (int y = 0; y < Picture::ROWS; ++y) {
    for (int x = 0; x < Picture::COLS; ++x) {
      const Want& w = *p.at(x, y);
      const std::uint8_t ch = pc.char_at(x, y);
      const std::uint8_t attr = pc.attr_at(x, y);
      const std::uint8_t want_attr = mono ? mono_attr(w.attr) : w.attr;
      const bool bad = (w.has_char && ch != w.ch) || (w.has_attr && attr != want_attr);
      if (!bad) continue;
      if (++count <= 8) {
        report += "\n  (" + std::to_string(x) + "," + std::to_string(y) + ") shows " + hex2(ch) +
                  " in " + hex2(attr) + ", wants " + (w.has_char ? hex2(w.ch) : "any") + " in " +
                  (w.has_attr ? hex2(want_attr) : "any");
      }
    }
  }
  if (count > 8) report += "\n  ... " + std::to_string(count) + " cells in all";
  return report;
}

void main_blank(Picture& p, std::uint8_t attr) { p.fill(0, 3, 79, 24, ' ', attr); }

void caption(Picture& p, std::string_view text) {
  p.box(0, 0, 79, 2, 2, 0x0F);
  p.fill(1, 1, 78, 1, ' ', 0x74);
  p.text(1 + (78 - static_cast<int>(text.size())) / 2, 1, text, 0x74);
}

void prompt(Picture& p) {
  p.fill(0, PROMPT_ROW, 79, PROMPT_ROW, ' ', 0x4F);
  p.text(27, PROMPT_ROW, PROMPT, 0x4F);
}

void paint_region(Picture& p, int x0, int y0, int width, int rows, long end,
                  const std::vector<Flow>& flows) {
  const long bottom = std::max<long>(rows - 1, end / width);
  for (int r = 0; r < rows; ++r) {
    const long line = bottom - (rows - 1 - r);
    for (int col = 0; col < width; ++col) {
      const long pos = line * width + col;
      if (pos >= end) {
        p.put_char(x0 + col, y0 + r, ' ');  // scrolled in, in the attribute of its moment
        continue;
      }
      for (const Flow& f : flows) {
        if (pos < f.first || pos >= f.first + f.count) continue;
        const long s = pos - f.first;
        const long n = static_cast<long>(f.text.size());
        p.put(x0 + col, y0 + r, static_cast<std::uint8_t>(f.text[s % n]), f.attr(s / n));
      }
    }
  }
}

std::function<std::uint8_t(long)> constant(std::uint8_t attr) {
  return [attr](long) { return attr; };
}

}  // namespace panelite::testsupport::demo_walk
