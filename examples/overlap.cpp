// Overlapping windows on a desk: Tab raises the lowest window to the top, the arrow keys move
// the top window, a left click raises the window under the pointer and a right click moves the
// top window there. Esc ends. Output keeps going to covered windows: each one counts how often
// it has been raised, and the count shows when it comes up.
#include <array>
#include <string>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

constexpr Color PAPER[] = {Color::Blue, Color::Green, Color::Magenta};

// Moves the top window step by step, so the windows below are repainted only where it was.
void move_top_to(int x, int y) {
  Window& w = *window_top;
  const auto dx = static_cast<std::int16_t>(x - w.rect.x1);
  const auto dy = static_cast<std::int16_t>(y - w.rect.y1);
  if (dx < 0) window_move_left(static_cast<std::int16_t>(-dx), w);
  if (dx > 0) window_move_right(dx, w);
  if (dy < 0) window_move_up(static_cast<std::int16_t>(-dy), w);
  if (dy > 0) window_move_down(dy, w);
}

void count_raise(Window& w, std::array<int, 3>& raised,
                 const std::array<UniqueWindow, 3>& windows) {
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (windows[i].get() != &w) continue;
    window_put_string_at(2, 4, "", w);
    window_printf(w, "Raised %d times", ++raised[i]);
  }
}

}  // namespace

void overlap_example() {
  UniqueWindow desk(0, 0, screen_cols - 1, screen_rows - 1);
  desk->attr = attr(Color::Black, Color::Cyan);
  desk.show();
  // The desk's last row: written clipped, so that it can never scroll the desk.
  window_put_string_clipped(
      1, static_cast<std::int16_t>(screen_rows - 1),
      "Tab raise   Arrows move   Left click raise   Right click move here   Esc end", *desk);

  std::array<UniqueWindow, 3> windows;
  std::array<int, 3> raised{};
  for (int i = 0; i < 3; ++i) {
    UniqueWindow w(4 + 16 * i, 2 + 5 * i, 40 + 16 * i, 11 + 5 * i, i + 1);
    w->attr = attr(Color::White, PAPER[i]);
    w->border_attr = attr(Color::Yellow, PAPER[i]);
    w.set_title(" Window " + std::to_string(i + 1) + " ");
    w.show();
    window_put_string_at(JUSTIFY_CENTER, 1, "Move me, raise me.", *w);
    windows[i] = std::move(w);
  }

  for (;;) {
    event_wait();
    if (event_from_mouse) {
      Window* hit = manager_window_at(event_mouse_x, event_mouse_y);
      if (event_button == 0 && hit != nullptr && hit != desk.get() && hit != window_top) {
        count_raise(*hit, raised, windows);
        window_raise(*hit);
      } else if (event_button == 1) {
        move_top_to(event_mouse_x, event_mouse_y);
      }
      continue;
    }
    switch (event_key) {
      case key::Esc: return;  // the owners go: every window leaves the stack and is freed
      case key::Tab: {
        Window& lowest = *window_bottom->next;  // the desk is the bottom window
        count_raise(lowest, raised, windows);
        window_raise(lowest);
        break;
      }
      case key::Left: window_move_left(1, *window_top); break;
      case key::Right: window_move_right(1, *window_top); break;
      case key::Up: window_move_up(1, *window_top); break;
      case key::Down: window_move_down(1, *window_top); break;
      default: break;
    }
  }
}

int main() { return run_in_terminal(overlap_example); }
