// Follows a log file as it grows, as `tail -f` does, under a menu bar that works all the while:
//     follow FILE
// Lines appear as they are written to FILE, also while a menu is open, because the program
// watches the file with a watched descriptor (an inotify descriptor where the system has one,
// else a timer that looks four times a second), whose function runs whenever the library
// waits. Up, Down, PgUp, PgDn, Home and End scroll; while the view is at the end it follows
// the new lines. F10, or a click on the bar, opens the menus; File/Quit, Alt-X or q ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<sys/inotify.h>)
#include <sys/inotify.h>
#define FOLLOW_INOTIFY 1
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

enum Command : std::int16_t { QUIT = 11, TOP = 21, END = 22, ABOUT = 31 };

const MenuStyle BAR = {.attr = 0x70,
                       .border_attr = 0x70,
                       .selected_attr = 0x1F,
                       .hot_attr = 0x74,
                       .border_style = 0,
                       .popup = false};
const MenuStyle PULLDOWN = {.attr = 0x70,
                            .border_attr = 0x70,
                            .selected_attr = 0x1F,
                            .hot_attr = 0x74,
                            .border_style = 1,
                            .popup = true};

// The file as lines of code page 437 text, read as it grows. A line still being written (no
// newline yet) waits in `partial`.
struct Log {
  int fd = -1;
  std::vector<std::string> lines;
  std::string partial;
  bool truncated = false;  // the file got shorter: read again from its start

  // Reads what has been added since the last read; returns whether lines came.
  bool read_more() {
    const std::size_t before = lines.size();
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size < lseek(fd, 0, SEEK_CUR)) {
      lines.clear();  // truncated, as a log rotated in place is
      partial.clear();
      truncated = true;
      lseek(fd, 0, SEEK_SET);
    }
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] != '\n') {
          partial.push_back(buf[i]);
          continue;
        }
        if (!partial.empty() && partial.back() == '\r') partial.pop_back();
        lines.push_back(utf8_to_cp437(partial));
        partial.clear();
      }
    }
    return lines.size() != before || truncated;
  }
};

// The view: the lines from `first` on, one a row, cut at the window's width. At the end it
// follows what comes.
class View {
 public:
  View(const std::string& name, Log& log)
      : frame_(0, 1, screen_cols - 1, screen_rows - 2, 1),
        status_(0, screen_rows - 1, screen_cols - 1, screen_rows - 1),
        log_(log) {
    frame_->attr = attr(Color::LightGray, Color::Black);
    frame_->border_attr = attr(Color::LightGreen, Color::Black);
    frame_.set_title_utf8(" " + name + " ");
    frame_.show();
    status_->attr = attr(Color::Black, Color::Cyan);
    status_.show();
  }

  int rows() const { return window_interior_height(*frame_); }
  int last_first() const { return std::max(0, static_cast<int>(log_.lines.size()) - rows()); }

  void go_to(int first) {
    first_ = std::clamp(first, 0, last_first());
    following_ = first_ == last_first();
    draw();
  }
  void scroll(int by) { go_to(first_ + by); }
  // New lines (or a truncated file): a view that followed the end follows it still.
  void grown() { go_to(following_ || log_.truncated ? last_first() : first_); }

  void draw() {
    const int width = window_interior_width(*frame_);
    for (int row = 0; row < rows(); ++row) {
      window_put_string_at(0, static_cast<std::int16_t>(row), "", *frame_);
      window_clear_to_eol(*frame_);
      const std::size_t i = static_cast<std::size_t>(first_ + row);
      if (i >= log_.lines.size()) continue;
      std::string text = log_.lines[i];
      std::replace(text.begin(), text.end(), '\t', ' ');
      const std::size_t shown = std::min(text.size(), static_cast<std::size_t>(width));
      window_put_chars(text.c_str(), static_cast<std::int16_t>(shown), *frame_);
    }
    char line[160];
    const int total = static_cast<int>(log_.lines.size());
    std::snprintf(line, sizeof line, " Lines %d-%d of %d%s%s   F10 menus   q quit",
                  total == 0 ? 0 : first_ + 1, std::min(total, first_ + rows()), total,
                  following_ ? "  (following)" : "", log_.truncated ? "  (truncated)" : "");
    window_put_string_at(0, 0, "", *status_);
    window_clear_line(*status_);
    window_put_string_clipped(0, 0, line, *status_);
  }

 private:
  UniqueWindow frame_;
  UniqueWindow status_;
  Log& log_;
  int first_ = 0;
  bool following_ = true;
};

// What tells the program the file grew.
struct Watcher {
  UniqueWatch watch;
  UniqueTimer timer;
  int notify_fd = -1;

  Watcher(const char* path, Log& log, View& view) {
    const auto take = [&log, &view] {
      if (log.read_more()) view.grown();
      log.truncated = false;
    };
#ifdef FOLLOW_INOTIFY
    notify_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify_fd >= 0 && inotify_add_watch(notify_fd, path, IN_MODIFY | IN_ATTRIB) >= 0) {
      watch = UniqueWatch(notify_fd, EVENT_FD_READ, [this, take](unsigned) {
        char events[4096];
        while (read(notify_fd, events, sizeof events) > 0) {
        }
        take();
      });
      return;
    }
#endif
    (void)path;
    timer = UniqueTimer(std::chrono::milliseconds(250), std::chrono::milliseconds(250), take);
  }
  ~Watcher() {
    watch.reset();  // the watch ends before its descriptor closes
    if (notify_fd >= 0) close(notify_fd);
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;
};

}  // namespace

// The program's body: follows `path` until File/Quit. Returns false when it cannot be read.
bool follow_example(const char* path) {
  Log log;
  log.fd = open(path, O_RDONLY | O_CLOEXEC);
  if (log.fd < 0) return false;
  log.read_more();

  UniqueMenu bar(MenuKind::Bar, 0, 0, screen_cols - 1, 0, BAR);
  bar.add("  File  ", 1, 2);
  bar.add("  View  ", 2, 2);
  bar.add("  Help  ", 3, 2);
  UniqueMenu file(MenuKind::List, 0, 1, 14, 3, PULLDOWN);
  file.add(" Quit  Alt-X", QUIT, 1);
  UniqueMenu view_menu(MenuKind::List, 8, 1, 30, 4, PULLDOWN);
  view_menu.add(" Top           Home", TOP, 1);
  view_menu.add(" Follow end     End", END, 1);
  UniqueMenu help(MenuKind::List, 16, 1, 44, 3, PULLDOWN);
  help.add(" About following", ABOUT, 1);
  bar.open();

  View view(path, log);
  view.go_to(view.last_first());
  const Watcher watcher(path, log, view);

  for (bool running = true; running;) {
    event_wait();
    std::int16_t command = 0;
    if (event_from_mouse) {
      if (event_mouse_y == 0) command = run_menu_tree(bar, {&file, &view_menu, &help}, false);
    } else if (event_key == key::F10) {
      command = run_menu_tree(bar, {&file, &view_menu, &help}, false);
    } else if (event_key == key::alt('X') || event_key == 'q') {
      command = QUIT;
    }
    switch (event_from_mouse ? 0 : event_key) {
      case key::Up: view.scroll(-1); break;
      case key::Down: view.scroll(1); break;
      case key::PgUp: view.scroll(-view.rows()); break;
      case key::PgDn: view.scroll(view.rows()); break;
      case key::Home: command = TOP; break;
      case key::End: command = END; break;
      default: break;
    }
    switch (command) {
      case QUIT: running = false; break;
      case TOP: view.go_to(0); break;
      case END: view.go_to(view.last_first()); break;
      case ABOUT: {
        UniqueWindow about(20, 8, 59, 13, 2, true);
        about->attr = about->border_attr = attr(Color::White, Color::Blue);
        about.show();
        window_put_string_at(JUSTIFY_CENTER, 1, "Lines come as they are written.", *about);
        window_put_string_at(JUSTIFY_CENTER, 2, "A key closes this.", *about);
        event_wait();
        break;
      }
      default: break;
    }
  }
  close(log.fd);
  return true;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: follow FILE\n");
    return 2;
  }
  const char* path = argv[1];
  if (access(path, R_OK) != 0) {
    std::perror(path);
    return 1;
  }
  return run_in_terminal([path] { follow_example(path); });
}
