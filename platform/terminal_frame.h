// What the files of the frame renderer share among themselves: the buffer a frame's bytes go
// into, the counted sequences, the one place a character becomes the bytes of its glyph, and the
// picture's cells. The frame driver is terminal_render.cpp (its entry: terminal_render.h); the
// moves, the looks, the scroll plan and the scroll's emission each have a file and a header of
// their own. Not installed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/terminal_render.h"

namespace panelite::render {

// ---- The picture ----

// The picture's cells, wherever they are, and how many.
inline const std::uint16_t* picture_cells(const DisplayPicture& p) {
  return p.view != nullptr ? p.view : p.cells.data();
}
inline std::size_t picture_size(const DisplayPicture& p) {
  return p.view != nullptr ? static_cast<std::size_t>(std::max(0, p.cols * p.rows))
                           : p.cells.size();
}

// ---- Output ----

// Bytes go straight into a buffer sized for the frame's worst case, so writing one is a store
// and the frame is appended to the caller's string in one copy.
struct Out {
  char* p;
  void put(char c) { *p++ = c; }
  void put(std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  }
  void csi() {
    p[0] = '\x1b';
    p[1] = '[';
    p += 2;
  }
  void number(int n) { p = put_number(p, n); }

  // Out of line: inlined at each of the renderer's many sequences, the conversion made up half
  // of the renderer's code, which a frame after an idle spell reads cold.
  [[gnu::noinline, gnu::hot]] static char* put_number(char* p, int n) {
    char text[12];
    int k = 0;
    do {
      text[k++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    while (k > 0) *p++ = text[--k];
    return p;
  }
};

inline int digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5; }

// CSI n X, with n left out when it is 1.
inline void count_sequence(Out& o, int n, char final) {
  o.csi();
  if (n != 1) o.number(n);
  o.put(final);
}
inline int count_sequence_cost(int n) { return 3 + (n != 1 ? digits(n) : 0); }

// ---- Glyphs ----

// The one place where a frame turns a character into what the terminal is sent: the glyph
// table made for the terminal and locale at start, shifting into or out of the line-drawing set
// first when the glyph is (or is not) drawn from it.
inline void put_glyph(TerminalRenderer& r, Out& o, std::uint8_t c) {
  const TerminalGlyph& g = r.glyphs.glyph[c];
  if (g.acs != r.acs_on) {
    o.put(g.acs ? r.glyphs.acs_start : r.glyphs.acs_end);
    r.acs_on = g.acs;
  }
  std::memcpy(o.p, g.bytes, sizeof g.bytes);  // only `size` of them count
  o.p += g.size;
}

}  // namespace panelite::render
