// Opens a bordered, titled window and writes a few lines into it. In a terminal (standard
// input and output both one) it shows there until a key or a mouse click; otherwise it runs on
// a headless PC and prints the screen as text, with the code page 437 line and block
// characters shown as Unicode.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "panelite.h"

using namespace panelite;

namespace {

// Unicode code points of code page 437 bytes 80h-FFh.
constexpr char16_t CP437_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Control codes and the NUL of never-written cells print as spaces.
std::string to_utf8(const std::string& cp437) {
  std::string out;
  for (const char ch : cp437) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (byte >= 0x80) {
      append_utf8(out, CP437_HIGH[byte - 0x80]);
    } else {
      append_utf8(out, byte < 0x20 || byte == 0x7F ? U' ' : static_cast<char32_t>(byte));
    }
  }
  return out;
}

// The window and its lines; false when its buffers cannot be had.
bool draw_hello(Window& w) {
  if (window_create(14, 6, 65, 15, 2, 0, w) != 0) {
    std::fprintf(stderr, "hello: out of memory\n");
    return false;
  }
  w.title = " Hello from Panelite ";
  window_open(w);
  window_put_string_at(JUSTIFY_CENTER, 1, "A window with its own buffer,", w);
  window_put_string_at(JUSTIFY_CENTER, 2, "a double border and a title.", w);
  window_draw_hline(4, 1, w);
  window_put_string_at(2, 6, "", w);
  window_printf(w, "Screen: %d x %d cells", screen_cols, screen_rows);
  return true;
}

}  // namespace

int main() {
  const bool on_terminal = isatty(0) && isatty(1);
  std::unique_ptr<HeadlessPC> pc;
  if (on_terminal) {
    std::string error;
    if (!terminal_start(&error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  } else {
    pc = std::make_unique<HeadlessPC>();
  }
  video_init(80, 25);

  static Window w;
  if (!draw_hello(w)) {
    if (on_terminal) terminal_stop();
    return 1;
  }
  if (on_terminal) {
    window_put_string_at(JUSTIFY_CENTER, 7, "Press a key or click to end.", w);
    mouse_init();
    mouse_show();
    event_wait();
    mouse_shutdown();
  } else {
    for (int y = 0; y < pc->rows(); ++y) std::printf("%s\n", to_utf8(pc->row_text(y)).c_str());
  }
  window_destroy(w);
  if (on_terminal) {
    video_restore();
    terminal_stop();
  }
  return 0;
}
