// A small file viewer: the ready-made dialogs, the text viewer, window chrome and the status
// line in one program.
//     fileview [FILE...]
// Each file opens in a window of its own, over a desktop between a menu bar and a status line;
// several may be open at once. F3 (with no viewer on top) or File > Open... chooses one with the
// file dialog; a large one loads in pieces under a progress bar (Esc stops it). A viewer's title
// bar drags it, its bottom-right corner sizes it, [■] closes it and [↑] zooms it; Ctrl-F5 moves
// and sizes it by keys, F5 zooms it, F6 brings the next one up. In a viewer the arrows, PgUp,
// PgDn, Home, End and the wheel scroll, / finds a string and F3 finds it again. The status line
// offers the keys that work where the user is, and the mouse presses them. A file that cannot
// be read is said in a message box; Alt-X asks before it ends the program. The program fills
// the terminal and follows it when it changes size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

enum Command : std::int16_t { OPEN = 11, CLOSE, EXIT, ZOOM = 21, MOVE_SIZE, NEXT, ABOUT = 31 };

constexpr std::int16_t KEY_ALT_X = key::alt('X');

const StatusHint DESK_HINTS[] = {{"~F1~ Help", key::F1},
                                 {"~F3~ Open", key::F3},
                                 {"~F10~ Menu", key::F10},
                                 {"~Alt-X~ Exit", KEY_ALT_X}};
// With a viewer on top F3 is its "find again", so Open is left to the menu there.
const StatusHint VIEWER_HINTS[] = {{"~F1~ Help", key::F1},         {"~/~ Find", '/'},
                                   {"~F3~ Again", key::F3},        {"~F6~ Next", key::F6},
                                   {"~Alt-F3~ Close", KEY_ALT_F3}, {"~F10~ Menu", key::F10},
                                   {"~Alt-X~ Exit", KEY_ALT_X}};

const MenuStyle BAR_STYLE = {.attr = 0x70,
                             .border_attr = 0x70,
                             .selected_attr = 0x2F,
                             .hot_attr = 0x74,
                             .border_style = 0,
                             .popup = false};
const MenuStyle PULLDOWN_STYLE = {.attr = 0x70,
                                  .border_attr = 0x70,
                                  .selected_attr = 0x2F,
                                  .hot_attr = 0x74,
                                  .border_style = 1,
                                  .popup = true};

// The bar's items: their texts, each one's hot-key character, and where each pull-down opens.
struct BarItem {
  const char* text;
  std::int16_t hot;
};
const BarItem BAR_ITEMS[] = {{"  File  ", 2}, {"  Window  ", 2}, {"  Help  ", 2}};

constexpr std::uint8_t DESKTOP_ATTR = 0x71;  // blue on light grey
constexpr std::uint8_t DESKTOP_CHAR = 0xB0;  // ░

// Files are read a piece at a time; from this size on a progress bar shows how far it got.
constexpr std::size_t PIECE = 64 * 1024;
constexpr std::size_t SHOW_PROGRESS_FROM = 256 * 1024;
constexpr std::size_t MOST_BYTES = 256u * 1024 * 1024;

// The smallest screen the program lays itself out on; a smaller terminal keeps the screen it
// had (the terminal then says what size it needs).
constexpr int LEAST_COLS = 40, LEAST_ROWS = 12;

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// What reading a file gave: its text, or why there is none.
struct Loaded {
  bool ok = false;
  bool stopped = false;  // the user stopped it (Esc)
  std::string text;
  std::string error;  // CP437
};

Loaded failed(const std::string& why) {
  Loaded l;
  l.error = why;
  return l;
}

// The file's name for a title or a message: its last part, in code page 437.
std::string shown_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name =
      slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
  return utf8_to_cp437(name);
}

// The dialog that shows how much of a large file has been read.
class LoadProgress {
 public:
  LoadProgress(const std::string& path, std::size_t size) {
    if (dialog_create(50, 7, " Loading ", d_) != 0) return;
    made_ = true;
    const std::string said = "Reading " + shown_name(path) + "...";
    static_text_add(2, 0, 44, 1, said.c_str(), JUSTIFY_LEFT, d_);
    bar_ = progress_bar_add(2, 2, 44, static_cast<std::int32_t>(size), d_);
    static_text_add(2, 4, 44, 1, "Esc stops.", JUSTIFY_LEFT, d_);
    dialog_open(d_);
  }
  ~LoadProgress() {
    if (made_) dialog_destroy(d_);
  }
  LoadProgress(const LoadProgress&) = delete;
  LoadProgress& operator=(const LoadProgress&) = delete;

  void show(std::size_t done) {
    if (made_) progress_bar_set(bar_, static_cast<std::int32_t>(done), d_);
  }

 private:
  Dialog d_{};
  std::int16_t bar_ = -1;
  bool made_ = false;
};

// Reads a regular file whole, a piece at a time. A large one shows its progress, and between
// pieces the keyboard is asked whether Esc was pressed (which also lets the screen show the
// bar as it grows); other keys stay waiting for the program.
Loaded load(const std::string& path) {
  // O_NONBLOCK: a FIFO chosen by mistake must not hang the open; fstat then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failed(std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } const closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return failed(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return failed("It is a folder, not a file.");
  if (!S_ISREG(st.st_mode)) return failed("It is not a regular file.");
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > MOST_BYTES) return failed("It is larger than the 256 MB the viewer holds.");

  Loaded l;
  try {
    l.text.reserve(size);
  } catch (const std::bad_alloc&) {
    return failed("There is not enough memory for it.");
  }
  std::unique_ptr<LoadProgress> progress;
  if (size >= SHOW_PROGRESS_FROM) progress = std::make_unique<LoadProgress>(path, size);
  std::vector<char> piece(PIECE);
  for (;;) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(std::strerror(errno));
    if (n == 0) break;
    try {
      l.text.append(piece.data(), static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
      return failed("There is not enough memory for it.");
    }
    if (l.text.size() > MOST_BYTES) return failed("It is larger than the 256 MB the viewer holds.");
    if (progress == nullptr) continue;
    progress->show(std::min(l.text.size(), size));
    if (key_waiting() != 0 && key_poll() == KEY_ESC) {
      key_read();
      l.stopped = true;
      return l;
    }
  }
  l.ok = true;
  return l;
}

}  // namespace

// One open file: its viewer and the viewer's chrome. It stays where it was made (the manager
// and the chrome hold its address).
struct FileWindow {
  TextView view{};
  WindowChrome chrome{};
  std::string path;
  FileWindow() = default;
  ~FileWindow() { text_view_destroy(view); }
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;
};

// The program: a desktop between the menu bar and the status line, and the open files over it.
// One event at a time goes through step(), which the program's loop and its tests call.
struct FileViewer {
  Window desktop{};
  Window bar_line{};  // the bar as it shows between selections; the menus open over it
  StatusLine status{};
  UniqueMenu bar, file_menu, window_menu, help_menu;
  std::vector<std::unique_ptr<FileWindow>> files;  // in the order they were opened
  std::string folder;                              // where the next file dialog starts
  int opened = 0;  // files opened so far, for the cascade of new windows
  bool viewer_hints = false;
  bool wheel = false;

  explicit FileViewer(std::string start_folder = ".") : folder(std::move(start_folder)) {
    keyboard_resize_events(true);
    set_screen();
    window_create(0, 1, i16(screen_cols - 1), i16(screen_rows - 2), 0, 0, desktop);
    desktop.attr = DESKTOP_ATTR;
    window_show(desktop);
    fill_desktop();
    window_create(0, 0, i16(screen_cols - 1), 0, 0, 0, bar_line);
    bar_line.attr = BAR_STYLE.attr;
    window_show(bar_line);
    draw_bar_line();
    status_line_create(status);
    status_line_set(DESK_HINTS, std::size(DESK_HINTS), status);
    status_line_show(status);
    make_menus();
    wheel = mouse_present != 0 && mouse_wheel_enable() != 0;
  }
  ~FileViewer() {
    files.clear();
    status_line_destroy(status);
    window_remove(bar_line);
    window_remove(desktop);
    keyboard_resize_events(false);
  }
  FileViewer(const FileViewer&) = delete;
  FileViewer& operator=(const FileViewer&) = delete;

  // Where the viewers live: the rows between the bar and the status line.
  static Rect area() { return Rect{0, i16(screen_cols - 1), 1, i16(screen_rows - 2)}; }

  // The open file whose window is highest in the stack: the one keys go to.
  FileWindow* active() {
    for (Window* w = window_top; w != nullptr; w = w->prev) {
      for (auto& f : files) {
        if (&f->view.window == w) return f.get();
      }
    }
    return nullptr;
  }

  // Waits for one event and handles it; false once the program should end.
  bool step() {
    wait_event();
    return handle();
  }

  // Reads a file into a new viewer window on top; a file that cannot be read is said in a
  // message box. Whether a window opened.
  bool open(const std::string& path) {
    const Loaded l = load(path);
    if (l.stopped) return false;
    if (!l.ok) return say_error(path, l.error);
    auto f = std::make_unique<FileWindow>();
    f->path = path;
    const Rect r = place_for(opened);
    const std::string title = " " + shown_name(path) + " ";
    if (text_view_create(r.x1, r.y1, r.x2, r.y2, title.c_str(), f->view) != 0 ||
        text_view_set_text(l.text, f->view) != 0) {
      return say_error(path, "There is not enough memory for it.");
    }
    ++opened;
    text_view_show(f->view);
    chrome_attach(f->view.window, CHROME_ALL, f->chrome);
    f->chrome.zoom_area = area();
    f->chrome.redraw = [](void* v) { text_view_draw(*static_cast<TextView*>(v)); };
    f->chrome.context = &f->view;
    files.push_back(std::move(f));
    tidy();
    return true;
  }

 private:
  // ---- Events ----

  // As event_wait() waits, with the wheel beside it: a turn scrolls the viewer under the
  // pointer (or the active one) and the wait goes on.
  void wait_event() {
    for (;;) {
      if (idle_hook != nullptr) idle_hook();
      const std::int32_t polled = mouse_poll_time;
      if (event_check() != 0) return;
      if (wheel && mouse_poll_time != polled) {
        const std::int16_t turns = mouse_get_wheel();
        if (turns != 0) {
          turn_wheel(turns);
          continue;
        }
      }
      if (idle_hook == nullptr) {
        Regs r = {};
        r.ax = 0x1680;  // nothing to do until the next key or press
        int86(0x2F, r, r);
      }
    }
  }

  void turn_wheel(std::int16_t turns) {
    MouseState m{};
    mouse_get_status(m);
    const Window* under = manager_window_at(m.x, m.y);
    for (auto& f : files) {
      if (&f->view.window == under) {
        text_view_wheel(turns, f->view);
        return;
      }
    }
    if (FileWindow* f = active()) text_view_wheel(turns, f->view);
  }

  bool handle() {
    status_line_handle_event(status);  // a hint pressed: its key, as if typed
    const bool go_on = event_from_mouse != 0 ? handle_press() : handle_key();
    tidy();
    return go_on;
  }

  bool handle_key() {
    FileWindow* f = active();
    switch (event_key) {
      case KEY_RESIZE: lay_out(); return true;
      case KEY_ALT_X: return command(EXIT);
      case key::F10: return run_menus();
      case key::F1: return command(ABOUT);
      case key::F6: return command(NEXT);
      default: break;
    }
    if (f == nullptr) {
      if (event_key == key::F3) return command(OPEN);
      return true;
    }
    const std::int16_t done = chrome_handle_event(f->chrome);
    if (done == CHROME_CLOSE_PRESSED) return command(CLOSE);
    if (done == CHROME_NONE) text_view_handle_event(f->view);
    return true;
  }

  bool handle_press() {
    if (event_mouse_y == 0) return run_menus();
    for (auto& f : files) {
      const std::int16_t done = chrome_handle_event(f->chrome);
      if (done == CHROME_CLOSE_PRESSED) {
        close(f.get());
        return true;
      }
      if (done != CHROME_NONE) return true;
    }
    // A press inside the top viewer: its scroll bars.
    FileWindow* f = active();
    if (f != nullptr && manager_window_at(event_mouse_x, event_mouse_y) == &f->view.window) {
      text_view_handle_event(f->view);
    }
    return true;
  }

  bool run_menus() {
    return command(run_menu_tree(bar, {&file_menu, &window_menu, &help_menu}, true));
  }

  // A menu's command (or its key); false for an exit the user agreed to.
  bool command(std::int16_t which) {
    FileWindow* f = active();
    switch (which) {
      case OPEN: choose_and_open(); break;
      case CLOSE:
        if (f != nullptr) close(f);
        break;
      case EXIT:
        return message_box(" Exit ", "Exit the viewer?", 0, MESSAGE_YES | MESSAGE_NO,
                           MESSAGE_YES) != MESSAGE_YES;
      case ZOOM:
        if (f != nullptr) chrome_zoom(f->chrome);
        break;
      case MOVE_SIZE:
        if (f != nullptr) chrome_keyboard(f->chrome);
        break;
      case NEXT: bring_up_next(); break;
      case ABOUT:
        message_box(" About ",
                    "Panelite file viewer\n\n"
                    "F3 or File > Open... opens a file in a window of its own. Drag a window "
                    "by its title, size it by its bottom-right corner, close it with [\xFE] "
                    "and zoom it with [\x18]. In a window, / finds a string and F3 finds it "
                    "again.",
                    50, MESSAGE_OK, MESSAGE_OK);
        break;
      default: break;
    }
    return true;
  }

  void choose_and_open() {
    FileDialog d{};
    if (file_dialog_create(FILE_DIALOG_OPEN, " Open a file ", folder.c_str(), nullptr, d) != 0) {
      return;
    }
    const bool chosen = file_dialog_run(d) == 1;
    const std::string path = chosen ? file_dialog_path(d) : std::string();
    folder = file_dialog_folder(d);
    file_dialog_destroy(d);
    if (chosen) open(path);
  }

  void close(FileWindow* f) {
    files.erase(std::find_if(files.begin(), files.end(),
                             [f](const std::unique_ptr<FileWindow>& p) { return p.get() == f; }));
  }

  // The lowest viewer comes to the top, so that F6 goes round all of them.
  void bring_up_next() {
    FileWindow* top = active();
    for (Window* w = window_bottom; w != nullptr; w = w->next) {
      for (auto& f : files) {
        if (&f->view.window != w || f.get() == top) continue;
        window_raise(*w);
        // Raised, a window that nothing covered has its border drawn again, without the
        // scroll bars and the boxes on it.
        text_view_draw(f->view);
        chrome_draw(f->chrome);
        return;
      }
    }
  }

  bool say_error(const std::string& path, const std::string& why) {
    const std::string text = "Cannot read " + shown_name(path) + ".\n\n" + why;
    message_box(" Error ", text.c_str(), 0, MESSAGE_OK, MESSAGE_OK);
    return false;
  }

  // ---- Layout ----

  // The bar and the status line stay above the viewers, and the hints follow the window on top.
  void tidy() {
    if (window_top != &status.window || status.window.prev != &bar_line) {
      window_raise(bar_line);
      window_raise(status.window);
    }
    const bool on_viewer = active() != nullptr;
    if (on_viewer != viewer_hints) {
      viewer_hints = on_viewer;
      if (on_viewer) {
        status_line_set(VIEWER_HINTS, std::size(VIEWER_HINTS), status);
      } else {
        status_line_set(DESK_HINTS, std::size(DESK_HINTS), status);
      }
    }
  }

  // Each new window a little right of and below the one before, within the area.
  static Rect place_for(int k) {
    const Rect a = area();
    const int aw = a.x2 - a.x1 + 1, ah = a.y2 - a.y1 + 1;
    const int width = std::min(aw, std::max(30, aw - 12));
    const int height = std::min(ah, std::max(6, ah - 5));
    const int step = k % 6;
    const int x = a.x1 + (2 * step) % std::max(1, aw - width + 1);
    const int y = a.y1 + step % std::max(1, ah - height + 1);
    return Rect{i16(x), i16(x + width - 1), i16(y), i16(y + height - 1)};
  }

  // The screen at the terminal's size, where the display has a mode of it.
  static void set_screen() {
    int cols = screen_cols, rows = screen_rows;
    pc_terminal_size(&cols, &rows);
    if (cols < LEAST_COLS || rows < LEAST_ROWS || cols > 255 || rows > 255) return;
    if (cols != screen_cols || rows != screen_rows) start_screen(cols, rows);
    if (mouse_present != 0) {
      mouse_set_x_range(0, i16(screen_cols - 1));
      mouse_set_y_range(0, i16(screen_rows - 1));
    }
  }

  void fill_desktop() {
    const std::string row(static_cast<std::size_t>(window_interior_width(desktop)),
                          static_cast<char>(DESKTOP_CHAR));
    for (int y = 0; y < window_interior_height(desktop); ++y) {
      window_put_string_clipped(0, i16(y), row.c_str(), desktop);
    }
  }

  // The bar's items as the bar menu shows them while closed, their hot keys in colour.
  void draw_bar_line() {
    window_clear(bar_line);
    int x = 0;
    for (const BarItem& item : BAR_ITEMS) {
      bar_line.attr = BAR_STYLE.attr;
      window_put_string_clipped(i16(x), 0, item.text, bar_line);
      bar_line.attr = BAR_STYLE.hot_attr;
      const char hot[2] = {item.text[item.hot], '\0'};
      window_put_string_clipped(i16(x + item.hot), 0, hot, bar_line);
      x += static_cast<int>(std::strlen(item.text));
    }
    bar_line.attr = BAR_STYLE.attr;
  }

  void make_menus() {
    bar = UniqueMenu(MenuKind::Bar, 0, 0, screen_cols - 1, 0, BAR_STYLE);
    std::int16_t code = 1;
    for (const BarItem& item : BAR_ITEMS) bar.add(item.text, code++, item.hot);
    file_menu = UniqueMenu(MenuKind::List, 0, 1, 18, 5, PULLDOWN_STYLE);
    file_menu.add(" Open...", OPEN, 1);
    file_menu.add(" Close  Alt-F3", CLOSE, 1);
    file_menu.add(" Exit    Alt-X", EXIT, 2);
    window_menu = UniqueMenu(MenuKind::List, 8, 1, 30, 5, PULLDOWN_STYLE);
    window_menu.add(" Zoom            F5", ZOOM, 1);
    window_menu.add(" Move/size  Ctrl-F5", MOVE_SIZE, 1);
    window_menu.add(" Next window     F6", NEXT, 1);
    help_menu = UniqueMenu(MenuKind::List, 18, 1, 32, 3, PULLDOWN_STYLE);
    help_menu.add(" About     F1", ABOUT, 1);
  }

  // After the terminal changed size: the screen at its new size, the desktop, the bar and the
  // status line laid out on it, and every viewer kept inside the new area.
  void lay_out() {
    mouse_hide();
    set_screen();
    window_resize(i16(screen_cols), i16(screen_rows - 2), desktop);
    fill_desktop();
    window_resize(i16(screen_cols), 1, bar_line);
    draw_bar_line();
    make_menus();
    // Bottom to top, so that the raises of the moves leave the viewers in their order.
    std::vector<FileWindow*> order;
    for (Window* w = window_bottom; w != nullptr; w = w->next) {
      for (auto& f : files) {
        if (&f->view.window == w) order.push_back(f.get());
      }
    }
    for (FileWindow* f : order) keep_inside(*f);
    status_line_destroy(status);
    status_line_create(status);
    status_line_set(viewer_hints ? VIEWER_HINTS : DESK_HINTS,
                    viewer_hints ? std::size(VIEWER_HINTS) : std::size(DESK_HINTS), status);
    window_raise(bar_line);
    status_line_show(status);
    manager_rebuild_maps();
    manager_refresh_all();
    mouse_show();
  }

  // A viewer moved and, where it must, made smaller so that it fits the area; a zoomed one
  // fills the new area.
  void keep_inside(FileWindow& f) {
    const Rect a = area();
    f.chrome.zoom_area = a;
    const int aw = a.x2 - a.x1 + 1, ah = a.y2 - a.y1 + 1;
    const Window& w = f.view.window;
    const int width = f.chrome.zoomed != 0 ? aw : std::min<int>(w.width, aw);
    const int height = f.chrome.zoomed != 0 ? ah : std::min<int>(w.height, ah);
    const auto fit_x = [&] { return std::clamp<int>(w.rect.x1, a.x1, a.x2 - width + 1); };
    const auto fit_y = [&] { return std::clamp<int>(w.rect.y1, a.y1, a.y2 - height + 1); };
    // First as far into the area as its present size lets it go, then the size, then the
    // place again: the moves and the size stay on the screen all the way.
    chrome_move_to(i16(fit_x()), i16(fit_y()), f.chrome);
    chrome_size_to(i16(width), i16(height), f.chrome);
    chrome_move_to(i16(fit_x()), i16(fit_y()), f.chrome);
    text_view_draw(f.view);
    chrome_draw(f.chrome);
  }
};

// The program's body: the files given opened first, then events until the user exits.
void fileview_example(const std::vector<std::string>& paths) {
  FileViewer viewer;
  for (const std::string& path : paths) viewer.open(path);
  while (viewer.step()) {
  }
}

int main(int argc, char** argv) {
  const std::vector<std::string> paths(argv + 1, argv + argc);
  return run_in_terminal([&paths] { fileview_example(paths); });
}
