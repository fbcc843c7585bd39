// The PC character set as pixels: a console font's glyphs put into code page 437 order, the
// installed fonts found by height with the line, shade and block characters drawn by rule, and a
// cache of the ones loaded.
#include <algorithm>
#include <cstdlib>

#include "pixel/glyphs.h"
#include "pixel/pixel.h"

namespace panelite {

namespace {

constexpr int GLYPHS = 256;

bool fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

// The Unicode character of one UTF-8 glyph name (display_glyph gives exactly one).
char32_t decode_glyph(std::string_view s) {
  if (s.empty()) return 0x20;
  const auto b = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<std::uint8_t>(s[i]));
  };
  if (s.size() == 1) return b(0);
  if (s.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (s.size() == 3) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

std::string font_dir() {
  const char* dir = std::getenv("PANELITE_FONT_DIR");
  return dir != nullptr && *dir != '\0' ? dir : "/usr/share/consolefonts";
}

// Characters a console font may list in place of the one display_glyph() names, drawn alike.
char32_t look_alike(char32_t u) {
  switch (u) {
    case 0x25BA: return 0x25B6;  // black right-pointing pointer / triangle
    case 0x25C4: return 0x25C0;  // black left-pointing pointer / triangle
    default: return 0;
  }
}

void count_missing(PixelFont& f) {
  f.missing = 0;
  for (bool p : f.present) f.missing += p ? 0 : 1;
}

// Fills the codes of `font` still without a glyph from the file at `path`. False when the file
// cannot be used (the reason in *why).
bool fill_from_file(const std::string& path, PixelFont& font, std::string* why) {
  PsfFont psf;
  PixelFont f;
  if (!psf_load(path, psf, why) || !pixel_font_from_psf(psf, f, why)) return false;
  if (f.missing == 256) return true;
  if (font.height == 0) {
    font.height = f.height;
    font.rows.assign(static_cast<std::size_t>(GLYPHS * f.height), 0);
  }
  const int before = font.missing;
  pixel_font_fill(font, f);
  if (font.missing < before) font.source += (font.source.empty() ? "" : ", ") + path;
  return true;
}

}  // namespace

bool pixel_font_from_psf(const PsfFont& psf, PixelFont& font, std::string* error) {
  if (psf.width != 8) return fail(error, "the font is not 8 dots wide");
  if (psf.unicode.empty() && psf.glyph_count < GLYPHS) {
    return fail(error, "the font has fewer than 256 glyphs and no Unicode table");
  }
  PixelFont f;
  f.height = psf.height;
  f.rows.assign(static_cast<std::size_t>(GLYPHS * psf.height), 0);
  std::array<int, GLYPHS> glyph{};
  for (int code = 0; code < GLYPHS; ++code) {
    glyph[static_cast<std::size_t>(code)] =
        psf.unicode.empty()
            ? code
            : psf_glyph_of(psf, decode_glyph(display_glyph(static_cast<std::uint8_t>(code))));
  }
  // A look-alike stands in only where its glyph draws no other code: some fonts list the
  // triangles U+25B6 and U+25C0 on their arrows, which would show 10h as 1Ah.
  for (int code = 0; code < GLYPHS && !psf.unicode.empty(); ++code) {
    if (glyph[static_cast<std::size_t>(code)] >= 0) continue;
    const char32_t other = look_alike(decode_glyph(display_glyph(static_cast<std::uint8_t>(code))));
    const int g = other != 0 ? psf_glyph_of(psf, other) : -1;
    if (g >= 0 && std::find(glyph.begin(), glyph.end(), g) == glyph.end()) {
      glyph[static_cast<std::size_t>(code)] = g;
    }
  }
  for (int code = 0; code < GLYPHS; ++code) {
    const int g = glyph[static_cast<std::size_t>(code)];
    if (g < 0 || g >= psf.glyph_count) continue;
    const std::size_t from = static_cast<std::size_t>(g) * static_cast<std::size_t>(psf.height);
    std::copy_n(psf.bitmaps.begin() + static_cast<std::ptrdiff_t>(from), psf.height,
                f.rows.begin() + static_cast<std::ptrdiff_t>(code * psf.height));
    f.present[static_cast<std::size_t>(code)] = true;
  }
  count_missing(f);
  font = std::move(f);
  return true;
}

void pixel_font_fill(PixelFont& font, const PixelFont& from) {
  if (font.height == 0 || from.height == 0 ||
      font.rows.size() != static_cast<std::size_t>(GLYPHS * font.height)) {
    return;
  }
  PixelFont sized;
  const PixelFont* src = &from;
  if (from.height != font.height) {
    pixel_font_resized(from, font.height, sized);
    src = &sized;
  }
  if (src->height != font.height || src->rows.size() != font.rows.size()) return;
  for (int code = 0; code < GLYPHS; ++code) {
    const std::size_t c = static_cast<std::size_t>(code);
    if (font.present[c] || !src->present[c]) continue;
    std::copy_n(src->rows.begin() + static_cast<std::ptrdiff_t>(code * font.height), font.height,
                font.rows.begin() + static_cast<std::ptrdiff_t>(code * font.height));
    font.present[c] = true;
  }
  count_missing(font);
}

void pixel_font_resized(const PixelFont& font, int height, PixelFont& out) {
  PixelFont r;
  if (height >= 1 && height <= 64 && font.height > 0 &&
      font.rows.size() == static_cast<std::size_t>(GLYPHS * font.height)) {
    r.height = height;
    r.present = font.present;
    r.missing = font.missing;
    r.source = font.source;
    r.rows.resize(static_cast<std::size_t>(GLYPHS * height));
    for (int code = 0; code < GLYPHS; ++code) {
      for (int y = 0; y < height; ++y) {
        const int from = (2 * y + 1) * font.height / (2 * height);  // the row nearest y's middle
        r.rows[static_cast<std::size_t>(code * height + y)] =
            font.rows[static_cast<std::size_t>(code * font.height + from)];
      }
    }
  }
  out = std::move(r);
}

bool pixel_font_load(int height, PixelFont& font, std::string* error) {
  if (height < 1 || height > 64)
    return fail(error, "no font of " + std::to_string(height) + " rows");
  const std::string dir = font_dir() + "/";
  const bool own = height == 8 || height == 14 || height == 16;
  std::vector<std::string> names;
  if (own && height != 16) {
    names.push_back("Uni2-VGA" + std::to_string(height) + ".psf.gz");
    names.push_back("FullGreek-VGA" + std::to_string(height) + ".psf.gz");
  }
  names.insert(names.end(),
               {"Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz", "Unifont-APL8x16.psf.gz"});
  PixelFont f;
  std::string why;
  bool any = false;
  for (const std::string& name : names) {
    std::string reason;
    if (fill_from_file(dir + name, f, &reason))
      any = true;
    else if (why.empty())
      why = reason;
    if (f.height != 0 && f.missing == 0) break;
  }
  if (!any || f.height == 0) {
    return fail(error, "no PC console font found in " + dir + " (" + why +
                           "): install console-setup-linux or psf-unifont");
  }
  if (f.height != height) pixel_font_resized(f, height, f);
  pixel_font_rule_glyphs(f);
  font = std::move(f);
  return true;
}

const PixelFont* pixel_fonts_get(PixelFonts& fonts, int height, std::string* error) {
  for (const PixelFont& f : fonts.loaded) {
    if (f.height == height) return &f;
  }
  PixelFont f;
  if (!pixel_font_load(height, f, error)) return nullptr;
  // Grown by resize, not push_back: push_back instantiates deque::emplace_back, whose name
  // begins with its return type, panelite::PixelFont&, so that the shared library's version
  // script (panelite::*) would export that standard-library code.
  fonts.loaded.resize(fonts.loaded.size() + 1);
  fonts.loaded.back() = std::move(f);
  return &fonts.loaded.back();
}

}  // namespace panelite
