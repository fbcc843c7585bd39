// Pop-up windows: 26 pop-ups open over ten lines of the main window and vanish in reverse
// order, each giving back the screen it saved. None is handed to the window manager.
#include <cstdio>
#include <new>

#include "demo/demo.h"
#include "demo/texts.h"

namespace panelite {

namespace {

constexpr int POPUPS = 26;
constexpr int CORNER_POPUPS = 20;

struct PopupPlace {
  std::int16_t x1, y1, x2, y2;
  std::int16_t attr;
};

// Window n < 20: ring r = n / 4 closing in from corner q = n % 4 (top left, top right, bottom
// left, bottom right). Window 20 + s / 2 for s = 0, 2, ..., 10: growing from the centre.
PopupPlace popup_place(int n) {
  if (n < CORNER_POPUPS) {
    const int r = n / 4;
    const int q = n % 4;
    const int x1 = (q == 0 || q == 2) ? 6 * r : 60 - 6 * r;
    const int y1 = (q < 2) ? r + 3 : 20 - r;
    return {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
            static_cast<std::int16_t>(x1 + 19), static_cast<std::int16_t>(y1 + 5),
            static_cast<std::int16_t>((q + 2) * 16 + 15)};
  }
  const int s = (n - CORNER_POPUPS) * 2;
  return {static_cast<std::int16_t>(32 - 2 * s), static_cast<std::int16_t>(12 - s / 2),
          static_cast<std::int16_t>(47 + 2 * s), static_cast<std::int16_t>(15 + s / 2),
          static_cast<std::int16_t>((s % 8) * 16 + 15)};
}

// `title` holds the window's title while it opens; the border is not drawn again afterwards.
bool open_popup(int n, Window& w, char* title, std::size_t title_size) {
  const PopupPlace place = popup_place(n);
  if (window_create(place.x1, place.y1, place.x2, place.y2, 1, 1, w) != 0) return false;
  w.attr = w.border_attr = place.attr;
  std::snprintf(title, title_size, "<< Window %d >>", n + 1);
  w.title = title;
  window_open(w);
  if (n < CORNER_POPUPS) window_put_string_at(JUSTIFY_CENTER, 0, title, w);
  return true;
}

void write_ten_lines() {
  main_window.attr = 0x1E;
  window_clear(main_window);
  for (int i = 1; i <= 10; ++i) {
    main_window.cur_x = 20;
    main_window.cur_y = static_cast<std::int16_t>(i + 3);
    window_printf(main_window, "This is line %d........", i);
  }
}

}  // namespace

void demo_popups() {
  write_ten_lines();
  show_caption(caption_popups);
  Window* p[POPUPS] = {};
  for (auto& record : p) {
    record = new (std::nothrow) Window();
    if (record == nullptr) {
      for (Window* taken : p) delete taken;
      return;
    }
  }
  char title[20];
  int opened = 0;
  while (opened < POPUPS && open_popup(opened, *p[opened], title, sizeof title)) ++opened;
  if (opened == POPUPS) {
    Window& largest = *p[POPUPS - 1];
    for (const RowText& note : popup_notes) {
      window_put_string_at(JUSTIFY_CENTER, note.row, note.text, largest);
    }
  }
  wait_any_key();
  for (int n = opened - 1; n >= 0; --n) window_destroy(*p[n]);
  wait_any_key();
  for (Window* record : p) delete record;
}

}  // namespace panelite
