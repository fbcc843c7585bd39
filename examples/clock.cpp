// A clock in the screen's top right corner, driven by a timer: the time of day, redrawn on
// every second while the program does nothing but wait for keys (it tells which key came).
// The timer wakes the program once a second and at no other time. Esc ends.
#include <chrono>
#include <cstdio>
#include <ctime>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

// Where the time of day comes from (the test gives its own).
std::time_t (*clock_now)() = [] { return std::time(nullptr); };

void clock_example() {
  UniqueWindow main_window(0, 0, screen_cols - 1, screen_rows - 1, 1);
  main_window->attr = main_window->border_attr = attr(Color::Yellow, Color::Blue);
  main_window.set_title(" Clock example ");
  main_window.show();
  window_put_string_at(2, 2, "The clock above runs on a timer. Type keys; Esc ends.", *main_window);

  UniqueWindow corner(screen_cols - 12, 0, screen_cols - 1, 2, 1);
  corner->attr = corner->border_attr = attr(Color::Black, Color::LightGray);
  corner.show();
  const auto draw_time = [&corner] {
    const std::time_t now = clock_now();
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", std::localtime(&now));
    window_put_string_at(1, 0, text, *corner);
  };
  draw_time();
  // The first call on the next whole second, then one a second on it.
  const auto since_second = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch()) %
                            1000;
  const UniqueTimer ticking(std::chrono::milliseconds(1000) - since_second,
                            std::chrono::milliseconds(1000), draw_time);

  int keys = 0;
  while (key_read() != key::Esc) {
    window_put_string_at(2, 4, "", *main_window);
    window_clear_to_eol(*main_window);
    window_printf(*main_window, "Key %d: code %d", ++keys, event_key);
  }
}

int main() { return run_in_terminal(clock_example); }
