// Opens a bordered, titled window and writes a few lines into it. In a terminal (standard
// input and output both one) it shows there until a key or a mouse click; otherwise it runs on
// a headless PC and prints the screen as text, with the code page 437 line and block
// characters shown as Unicode.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <panelite/panelite.h>

using namespace panelite;

namespace {

// Each cell as the terminal backend shows it: its code page 437 glyph in UTF-8.
std::string to_utf8(const std::string& cp437) {
  std::string out;
  for (const char ch : cp437) out += display_glyph(static_cast<std::uint8_t>(ch));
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
