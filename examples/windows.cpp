// Windows a user moves, sizes, zooms and closes, over a desktop of letters: a notes window and
// a text viewer of 300 lines, each with chrome, and a status line whose hints the mouse
// presses. The hints follow the context: with the viewer on top they offer its search.
// Drag a title bar to move a window, the bottom-right corner to size it; [■] closes, [↑]
// zooms; Ctrl-F5 moves and sizes by keys. Alt-X (or its hint) ends the program.
#include <cstdio>
#include <string>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

constexpr std::int16_t KEY_ALT_X = 256 + 0x2D;
constexpr std::int16_t KEY_F10 = KEY_F1 + 9;

const StatusHint NOTES_HINTS[] = {
    {"~F1~ Help", KEY_F1}, {"~F10~ Menu", KEY_F10}, {"~Alt-X~ Exit", KEY_ALT_X}};
const StatusHint VIEWER_HINTS[] = {{"~F1~ Help", KEY_F1},
                                   {"~/~ Find", '/'},
                                   {"~F3~ Again", 256 + 0x3D},
                                   {"~Alt-X~ Exit", KEY_ALT_X}};

// The desktop's letter at a cell: each row the alphabet from its own place, so that any cell a
// window leaves shows whether it was repaired.
char desktop_letter(int x, int y) { return static_cast<char>('a' + (x + y) % 26); }

std::string viewer_text() {
  std::string text;
  for (int k = 1; k <= 300; ++k) {
    text += "Line " + std::to_string(k) + ": ";
    text += k % 7 == 0 ? "a line with a marker in it" : "nothing special";
    text += '\n';
  }
  return text;
}

}  // namespace

// The program's windows and what the user has done with them (for its tests).
struct WindowsScreen {
  UniqueWindow desktop{0, 0, 79, 23, 0};
  Window notes{};
  TextView viewer{};
  StatusLine status{};
  WindowChrome notes_chrome{};
  WindowChrome viewer_chrome{};
  bool notes_open = false;
  bool viewer_open = false;
  std::string last_hint;  // "F1" or "F10" after a hint's key

  WindowsScreen() {
    desktop->attr = 0x17;
    desktop.show();
    for (int y = 0; y < 24; ++y) {
      std::string line;
      for (int x = 0; x < 80; ++x) line += desktop_letter(x, y);
      window_put_string_clipped(0, static_cast<std::int16_t>(y), line.c_str(), *desktop);
    }
    window_create(4, 2, 33, 10, 1, 0, notes);
    notes.attr = 0x70;
    notes.border_attr = 0x7F;
    notes.title = " Notes ";
    window_show(notes);
    window_put_string_at(1, 0, "Drag a title bar to move", notes);
    window_put_string_at(1, 1, "a window, its corner to", notes);
    window_put_string_at(1, 2, "size it.", notes);
    notes_open = true;
    chrome_attach(notes, CHROME_ALL, notes_chrome);
    notes_chrome.zoom_area = Rect{0, 79, 0, 23};

    text_view_create(30, 6, 75, 20, " Viewer ", viewer);
    text_view_set_text(viewer_text(), viewer);
    text_view_show(viewer);
    viewer_open = true;
    chrome_attach(viewer.window, CHROME_ALL, viewer_chrome);
    viewer_chrome.zoom_area = Rect{0, 79, 0, 23};
    viewer_chrome.redraw = [](void* v) { text_view_draw(*static_cast<TextView*>(v)); };
    viewer_chrome.context = &viewer;

    status_line_create(status);
    status_line_show(status);
    show_hints();
  }
  ~WindowsScreen() {
    status_line_destroy(status);
    text_view_destroy(viewer);
    if (notes_open) window_remove(notes);
  }
  WindowsScreen(const WindowsScreen&) = delete;
  WindowsScreen& operator=(const WindowsScreen&) = delete;

  // The hints of the window on top, below the status line itself.
  void show_hints() {
    const bool viewer_on_top = viewer_open && status.window.prev == &viewer.window;
    if (viewer_on_top) {
      status_line_set(VIEWER_HINTS, 4, status);
    } else {
      status_line_set(NOTES_HINTS, 3, status);
    }
  }
  // The status line stays the top window: raised again after a window came above it.
  void keep_status_on_top() {
    if (window_top != &status.window) window_raise(status.window);
  }
  void note(const std::string& text) {
    if (!notes_open) return;
    window_put_string_clipped(1, 5, (text + std::string(28, ' ')).substr(0, 28).c_str(), notes);
  }

  // One event, as the program's loop takes it; false once the program should end.
  bool handle() {
    status_line_handle_event(status);
    if (event_from_mouse == 0 && event_key == KEY_ALT_X) return false;
    if (event_from_mouse == 0 && (event_key == KEY_F1 || event_key == KEY_F10)) {
      last_hint = event_key == KEY_F1 ? "F1" : "F10";
      note("Hint pressed: " + last_hint);
      return true;
    }
    if (!handle_chrome()) {
      if (viewer_open && status.window.prev == &viewer.window) text_view_handle_event(viewer);
    }
    keep_status_on_top();
    show_hints();
    return true;
  }

  // The chrome of each open window for a press, of the active one (just below the status
  // line) for a key; whether one of them took the event.
  bool handle_chrome() {
    const bool key = event_from_mouse == 0;
    if (notes_open && (!key || status.window.prev == &notes)) {
      const std::int16_t r = chrome_handle_event(notes_chrome);
      if (r == CHROME_CLOSE_PRESSED) {
        window_remove(notes);
        notes_open = false;
      }
      if (r != CHROME_NONE) return true;
    }
    if (viewer_open && (!key || status.window.prev == &viewer.window)) {
      const std::int16_t r = chrome_handle_event(viewer_chrome);
      if (r == CHROME_CLOSE_PRESSED) {
        text_view_destroy(viewer);
        viewer_open = false;
      }
      if (r != CHROME_NONE) return true;
    }
    return false;
  }
};

void windows_example() {
  WindowsScreen screen;
  do {
    event_wait();
  } while (screen.handle());
}

int main() {
  return run_in_terminal([] { windows_example(); });
}
