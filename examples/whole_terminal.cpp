// Uses the whole terminal and follows it when it changes size: a bordered main window the size
// of the screen, a status line on the bottom row and a window that stays in the middle. Each
// time the terminal is resized the program hears of it as a key (KEY_RESIZE), sets the text
// mode of the terminal's new size and lays its windows out again. q or Esc ends it; other keys
// and mouse clicks are reported on the status line.
//
// Without a terminal (standard input or output not one) it lays the screen out once on a
// headless PC and prints it as text: 100 x 30 cells, or the size given as `--print COLS ROWS`.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <panelite/panelite.h>

using namespace panelite;

namespace {

constexpr std::int16_t MAIN_ATTR = 0x1F;    // bright white on blue
constexpr std::int16_t STATUS_ATTR = 0x70;  // black on light grey
constexpr std::int16_t MIDDLE_ATTR = 0x4E;  // yellow on red
constexpr int MIDDLE_COLS = 40, MIDDLE_ROWS = 8;

struct Layout {
  Window main, status, middle;
  bool has_main = false, has_status = false, has_middle = false;
  int keys = 0;
  std::string last_event = "none yet";
};

// Opens a window; false (and nothing on the screen) when its buffers cannot be had.
bool open_window(Window& w, int x1, int y1, int x2, int y2, std::int16_t border,
                 std::int16_t attr) {
  if (window_create(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                    static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), border, 0,
                    w) != 0) {
    return false;
  }
  w.attr = attr;
  w.border_attr = attr;
  window_open(w);
  return true;
}

// Writes `text` from column x of row y, cut at the window's right edge. Written at the cursor,
// a line that reached the right edge would wrap, and on the last row, even ending on its last
// cell, scroll the window; window_put_string_clipped never moves the cursor, so the status line
// can fill its row to the last cell.
void put_clipped(Window& w, int x, int y, const std::string& text) {
  window_put_string_clipped(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                            text.c_str(), w);
}

void close_windows(Layout& l) {
  if (l.has_middle) window_destroy(l.middle);
  if (l.has_status) window_destroy(l.status);
  if (l.has_main) window_destroy(l.main);
  l.has_main = l.has_status = l.has_middle = false;
}

void show_status(Layout& l) {
  if (!l.has_status) return;
  window_clear(l.status);
  const std::string text =
      " q: quit | keys: " + std::to_string(l.keys) + " | last: " + l.last_event;
  put_clipped(l.status, 0, 0, text);
}

void show_main_text(Layout& l) {
  if (!l.has_main) return;
  const std::string size = "Screen " + std::to_string(screen_cols) + " x " +
                           std::to_string(screen_rows) + ", the terminal's size.";
  put_clipped(l.main, 1, 0, size);
  put_clipped(l.main, 1, 1, "Resize the terminal: the windows follow it.");
}

// The screen of the terminal's size now, and every window laid out on it. What does not fit a
// very small terminal is left out: the main window needs 3 rows above the status line, the
// middle window room inside the main one.
void lay_out(Layout& l) {
  close_windows(l);
  int cols = 80, rows = 25;
  pc_terminal_size(&cols, &rows);
  video_set_mode(VIDEO_MODE_TERMINAL, static_cast<std::int16_t>(cols),
                 static_cast<std::int16_t>(rows));
  if (rows >= 4 && cols >= 3) {
    l.has_main = open_window(l.main, 0, 0, cols - 1, rows - 2, 2, MAIN_ATTR);
    if (l.has_main) l.main.title = " Panelite: the whole terminal ";
    if (l.has_main) window_draw_border(l.main);
  }
  l.has_status = open_window(l.status, 0, rows - 1, cols - 1, rows - 1, 0, STATUS_ATTR);
  if (l.has_main && cols >= MIDDLE_COLS + 4 && rows >= MIDDLE_ROWS + 5) {
    const int x = (cols - MIDDLE_COLS) / 2;
    const int y = (rows - 1 - MIDDLE_ROWS) / 2;
    l.has_middle =
        open_window(l.middle, x, y, x + MIDDLE_COLS - 1, y + MIDDLE_ROWS - 1, 1, MIDDLE_ATTR);
    if (l.has_middle) {
      l.middle.title = " In the middle ";
      window_draw_border(l.middle);
      window_put_string_at(JUSTIFY_CENTER, 1, "This window stays centred", l.middle);
      window_put_string_at(JUSTIFY_CENTER, 2, "whatever the terminal's size.", l.middle);
    }
  }
  show_main_text(l);
  show_status(l);
  // Every window is laid out afresh: the cover maps and the screen follow the new stack.
  manager_rebuild_maps();
  manager_refresh_all();
  // The mouse driver's ranges are the new screen's.
  if (mouse_present != 0) {
    mouse_set_x_range(0, static_cast<std::int16_t>(screen_cols - 1));
    mouse_set_y_range(0, static_cast<std::int16_t>(screen_rows - 1));
  }
}

std::string describe_key(std::int16_t key) {
  if (key >= 32 && key < 127) return std::string("key '") + static_cast<char>(key) + "'";
  return "key " + std::to_string(key);
}

void run_on_terminal(Layout& l) {
  keyboard_resize_events(true);
  mouse_init();
  lay_out(l);
  mouse_show();
  while (true) {
    event_wait();
    if (event_from_mouse != 0) {
      l.last_event =
          "click at " + std::to_string(event_mouse_x) + "," + std::to_string(event_mouse_y);
      show_status(l);
      continue;
    }
    if (event_key == 'q' || event_key == 'Q' || event_key == KEY_ESC) break;
    if (event_key == KEY_RESIZE) {
      mouse_hide();
      lay_out(l);
      mouse_show();
      continue;
    }
    ++l.keys;
    l.last_event = describe_key(event_key);
    show_status(l);
  }
  mouse_hide();
  mouse_shutdown();
  keyboard_resize_events(false);
}

}  // namespace

int main(int argc, char** argv) {
  int print_cols = 100, print_rows = 30;
  if (argc == 4 && std::strcmp(argv[1], "--print") == 0) {
    print_cols = std::atoi(argv[2]);
    print_rows = std::atoi(argv[3]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--print COLS ROWS]\n", argv[0]);
    return 2;
  }
  const bool on_terminal = argc == 1 && isatty(0) && isatty(1);
  std::unique_ptr<HeadlessPC> pc;
  if (on_terminal) {
    std::string error;
    if (!terminal_start(&error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  } else {
    pc = std::make_unique<HeadlessPC>();
    pc->set_terminal_size(print_cols, print_rows);
  }
  video_init(80, 25);
  static Layout layout;
  if (on_terminal) {
    run_on_terminal(layout);
  } else {
    lay_out(layout);
    for (int y = 0; y < pc->rows(); ++y) {
      std::string line;
      for (const char ch : pc->row_text(y)) line += display_glyph(static_cast<std::uint8_t>(ch));
      std::printf("%s\n", line.c_str());
    }
  }
  close_windows(layout);
  if (on_terminal) {
    video_restore();
    terminal_stop();
  }
  return 0;
}
