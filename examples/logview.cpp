// A scrolling log viewer with a status line. The log grows while you watch: a new entry every
// second, from the idle hook. Up, Down, PgUp, PgDn, Home and End scroll; while the view is at
// the end it follows the new entries, as `tail -f` does. The status line says which lines show.
// Esc ends.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

constexpr std::int32_t TICKS_PER_ENTRY = 18;  // about one second

struct Viewer {
  Viewer(UniqueWindow v, UniqueWindow s) : view(std::move(v)), status(std::move(s)) {}

  UniqueWindow view;
  UniqueWindow status;
  std::vector<std::string> lines;
  int first = 0;  // the log line on the view's top row
  std::int32_t last_entry_tick = 0;

  int rows() const { return window_interior_height(*view); }
  int last_first() const { return std::max(0, static_cast<int>(lines.size()) - rows()); }
  bool at_end() const { return first >= last_first(); }

  void draw_row(int row) {
    window_put_string_at(0, static_cast<std::int16_t>(row), "", *view);
    window_clear_to_eol(*view);
    const int i = first + row;
    if (i < static_cast<int>(lines.size())) {
      window_put_chars(lines[i].c_str(), window_interior_width(*view), *view);
    }
  }
  void draw_all() {
    for (int row = 0; row < rows(); ++row) draw_row(row);
    draw_status();
  }
  // The status line may fill its row: written at the cursor, text that ends on the window's
  // last cell scrolls the window (and blanks a one-row window), so it is written clipped.
  void draw_status() {
    window_put_string_at(0, 0, "", *status);
    window_clear_line(*status);
    const int shown = std::min(static_cast<int>(lines.size()), first + rows());
    char text[128];
    std::snprintf(text, sizeof text,
                  " Lines %d-%d of %d%s   Up/Down/PgUp/PgDn/Home/End scroll   Esc end",
                  lines.empty() ? 0 : first + 1, shown, static_cast<int>(lines.size()),
                  at_end() ? "  (following)" : "");
    window_put_string_clipped(0, 0, text, *status);
  }

  // One line further down: the window scrolls its text up by one row and only the new bottom
  // row is written.
  void scroll_down_one() {
    ++first;
    window_scroll(0, *view);
    draw_row(rows() - 1);
  }
  void scroll_up_one() {
    --first;
    window_scroll(1, *view);
    draw_row(0);
  }
  void go_to(int new_first) {
    new_first = std::clamp(new_first, 0, last_first());
    if (new_first == first + 1) {
      scroll_down_one();
    } else if (new_first == first - 1) {
      scroll_up_one();
    } else if (new_first != first) {
      first = new_first;
      draw_all();
      return;
    }
    draw_status();
  }

  void add_entry() {
    static const char* const WHAT[] = {"request served", "cache miss",    "user logged in",
                                       "backup started", "disk 71% full", "request served"};
    char text[80];
    const int n = static_cast<int>(lines.size());
    std::snprintf(text, sizeof text, "%05d  %02d:%02d:%02d  %s", n + 1, 8 + n / 3600, n / 60 % 60,
                  n % 60, WHAT[n % 6]);
    const bool follow = at_end();
    lines.emplace_back(text);
    if (follow && static_cast<int>(lines.size()) > rows()) {
      scroll_down_one();  // the view follows the end
    } else if (const int row = static_cast<int>(lines.size()) - 1 - first; row < rows()) {
      draw_row(row);  // the new line lies on the view
    }
    draw_status();
  }
};

Viewer* viewer = nullptr;

// Runs while the program waits for a key: a new entry whenever a second has passed.
void on_idle() {
  const std::int32_t now = clock_ticks();
  if (now - viewer->last_entry_tick < TICKS_PER_ENTRY) return;
  viewer->last_entry_tick = now;
  viewer->add_entry();
}

}  // namespace

void logview_example() {
  Viewer v(UniqueWindow(0, 0, screen_cols - 1, screen_rows - 2, 1),
           UniqueWindow(0, screen_rows - 1, screen_cols - 1, screen_rows - 1));
  v.view->attr = attr(Color::LightGray, Color::Black);
  v.view->border_attr = attr(Color::LightGreen, Color::Black);
  v.view.set_title(" server.log ");
  v.view.show();
  v.status->attr = attr(Color::Black, Color::Cyan);
  v.status.show();
  for (int i = 0; i < 40; ++i) v.add_entry();  // what the log held when we started
  v.last_entry_tick = clock_ticks();
  v.go_to(0);

  viewer = &v;
  set_idle_hook(on_idle);
  for (bool running = true; running;) {
    event_wait();
    if (event_from_mouse) continue;
    switch (event_key) {
      case key::Up: v.go_to(v.first - 1); break;
      case key::Down: v.go_to(v.first + 1); break;
      case key::PgUp: v.go_to(v.first - v.rows()); break;
      case key::PgDn: v.go_to(v.first + v.rows()); break;
      case key::Home: v.go_to(0); break;
      case key::End: v.go_to(v.last_first()); break;
      case key::Esc: running = false; break;
      default: break;
    }
  }
  set_idle_hook(nullptr);
  viewer = nullptr;
}

int main() { return run_in_terminal(logview_example); }
