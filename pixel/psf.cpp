// The PSF console-font reader. Two versions of the format exist; both hold a header, the glyph
// bitmaps (rows top first, (width + 7) / 8 bytes a row, leftmost dot in the high bit) and
// optionally a Unicode table with one entry per glyph, in glyph order.
//
// Version 1 (little-endian):
//   36h 04h  mode  height       mode bit 0: 512 glyphs (else 256); bit 1 or bit 2: a table
//   then 8-dot-wide glyphs; each table entry is 16-bit characters ended by FFFFh, with FFFEh
//   starting the entry's multi-character sequences.
// Version 2 (little-endian 32-bit fields):
//   72h B5h 4Ah 86h  version  header size  flags  glyph count  bytes per glyph  height  width
//   the glyphs start at the header size; flags bit 0: a table, whose entries are UTF-8 ended by
//   FFh, with FEh starting the sequences.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "pixel/pixel.h"

namespace panelite {

namespace {

constexpr int MAX_DOTS = 64;  // wider or taller glyphs are refused
constexpr std::uint32_t MAX_GLYPHS = 65536;
constexpr std::size_t MAX_FILE_BYTES = 16u << 20;  // no console font comes near this

bool fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

std::uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// One character of a UTF-8 table entry at `at`; advances `at`. -1 for a malformed one or one
// cut short by the end of the file (the caller skips its first byte).
long utf8_next(std::string_view b, std::size_t& at) {
  const Utf8Step step = utf8_decode_step(b.substr(at));
  if (step.result != Utf8Result::CHARACTER) {
    ++at;
    return -1;
  }
  at += step.length;
  return static_cast<long>(step.code);
}

// Sorted by character; where a character is listed for two glyphs the first glyph keeps it.
void finish_table(PsfFont& f) {
  std::stable_sort(f.unicode.begin(), f.unicode.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  f.unicode.erase(std::unique(f.unicode.begin(), f.unicode.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  f.unicode.end());
}

bool parse_v1(std::string_view b, PsfFont& f, std::string* error) {
  if (b.size() < 4) return fail(error, "PSF header cut short");
  const std::uint8_t mode = static_cast<std::uint8_t>(b[2]);
  f.width = 8;
  f.height = static_cast<std::uint8_t>(b[3]);
  f.glyph_count = (mode & 0x01) ? 512 : 256;
  if (f.height == 0 || f.height > MAX_DOTS) return fail(error, "PSF glyph height out of range");
  const std::size_t glyph_bytes = static_cast<std::size_t>(f.height) * f.glyph_count;
  if (b.size() < 4 + glyph_bytes) return fail(error, "PSF glyphs cut short");
  f.bitmaps.assign(b.begin() + 4, b.begin() + 4 + static_cast<std::ptrdiff_t>(glyph_bytes));
  if ((mode & 0x06) == 0) return true;
  std::size_t at = 4 + glyph_bytes;
  for (int glyph = 0; glyph < f.glyph_count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (at + 2 > b.size()) return fail(error, "PSF Unicode table cut short");
      const std::uint16_t u = static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                                         static_cast<std::uint8_t>(b[at + 1]) << 8);
      at += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE)
        in_sequence = true;
      else if (!in_sequence)
        f.unicode.emplace_back(u, glyph);
    }
  }
  return true;
}

bool parse_v2(std::string_view b, PsfFont& f, std::string* error) {
  if (b.size() < 32) return fail(error, "PSF header cut short");
  const std::uint32_t header = le32(b, 8);
  const std::uint32_t flags = le32(b, 12);
  const std::uint32_t count = le32(b, 16);
  const std::uint32_t per_glyph = le32(b, 20);
  const std::uint32_t height = le32(b, 24);
  const std::uint32_t width = le32(b, 28);
  if (width == 0 || width > MAX_DOTS || height == 0 || height > MAX_DOTS) {
    return fail(error, "PSF glyph size out of range");
  }
  if (count == 0 || count > MAX_GLYPHS) return fail(error, "PSF glyph count out of range");
  if (per_glyph != height * ((width + 7) / 8)) return fail(error, "PSF glyph size inconsistent");
  if (header < 32 || header > b.size()) return fail(error, "PSF header size out of range");
  const std::size_t glyph_bytes = static_cast<std::size_t>(per_glyph) * count;
  if (b.size() - header < glyph_bytes) return fail(error, "PSF glyphs cut short");
  f.width = static_cast<int>(width);
  f.height = static_cast<int>(height);
  f.glyph_count = static_cast<int>(count);
  f.bitmaps.assign(b.begin() + header,
                   b.begin() + static_cast<std::ptrdiff_t>(header + glyph_bytes));
  if ((flags & 1) == 0) return true;
  std::size_t at = header + glyph_bytes;
  for (int glyph = 0; glyph < f.glyph_count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (at >= b.size()) return fail(error, "PSF Unicode table cut short");
      const std::uint8_t c = static_cast<std::uint8_t>(b[at]);
      if (c == 0xFF) {
        ++at;
        break;
      }
      if (c == 0xFE) {
        ++at;
        in_sequence = true;
        continue;
      }
      const long u = utf8_next(b, at);
      if (u >= 0 && !in_sequence) f.unicode.emplace_back(static_cast<char32_t>(u), glyph);
    }
  }
  return true;
}

}  // namespace

bool psf_parse(std::string_view bytes, PsfFont& font, std::string* error) {
  PsfFont f;
  bool ok = false;
  if (bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0x36 &&
      static_cast<std::uint8_t>(bytes[1]) == 0x04) {
    ok = parse_v1(bytes, f, error);
  } else if (bytes.size() >= 4 && le32(bytes, 0) == 0x864AB572) {
    ok = parse_v2(bytes, f, error);
  } else {
    return fail(error, "not a PSF font");
  }
  if (!ok) return false;
  finish_table(f);
  font = std::move(f);
  return true;
}

bool psf_load(const std::string& path, PsfFont& font, std::string* error) {
  // gzread reads a file that is not compressed as it is, so one path serves both.
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) return fail(error, path + ": cannot be opened");
  std::string bytes;
  char buf[16384];
  int n = 0;
  while ((n = gzread(in, buf, sizeof buf)) > 0) {
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > MAX_FILE_BYTES) break;
  }
  const bool read_error = n < 0;
  gzclose(in);
  if (read_error) return fail(error, path + ": cannot be read");
  if (bytes.size() > MAX_FILE_BYTES) return fail(error, path + ": too large for a console font");
  std::string why;
  if (!psf_parse(bytes, font, &why)) return fail(error, path + ": " + why);
  return true;
}

int psf_glyph_of(const PsfFont& font, char32_t u) {
  const auto it = std::lower_bound(font.unicode.begin(), font.unicode.end(), u,
                                   [](const auto& entry, char32_t c) { return entry.first < c; });
  if (it == font.unicode.end() || it->first != u) return -1;
  return it->second;
}

}  // namespace panelite
