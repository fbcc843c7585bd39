// The status line: hot-key hints on the screen's last row, pressed by the mouse to give the
// program their keys.
#include <algorithm>
#include <cstring>

#include "controls/views_internal.h"
#include "video/video.h"

namespace panelite {

namespace {

constexpr int GAP = 2;     // blanks between two hints
constexpr int MARGIN = 1;  // blanks before the first

bool usable(const StatusLine& s) { return s.window.text_buf != nullptr; }

// Columns a hint's text takes: its characters less the tildes.
int shown_length(const char* text) {
  int n = 0;
  for (const char* p = text; *p != '\0'; ++p) n += *p != '~';
  return n;
}

// The hints' columns on the row, and how many fit: a hint that would run past the row's end
// is left out with all after it.
void lay_out(StatusLine& s) {
  int x = MARGIN;
  const int cols = s.window.width;
  for (std::int16_t k = 0; k < s.count; ++k) {
    StatusItem& item = s.items[k];
    const int n = shown_length(item.text);
    if (x + n > cols) {
      s.count = k;
      return;
    }
    item.x1 = static_cast<std::int16_t>(s.window.rect.x1 + x);
    item.x2 = static_cast<std::int16_t>(s.window.rect.x1 + x + n - 1);
    x += n + GAP;
  }
}

void draw_item(StatusLine& s, std::int16_t k, bool pressed) {
  const StatusItem& item = s.items[k];
  int i = item.x1 - s.window.rect.x1;
  bool key = false;
  for (const char* p = item.text; *p != '\0'; ++p) {
    if (*p == '~') {
      key = !key;
      continue;
    }
    const std::uint8_t attr = pressed ? s.pressed_attr : key ? s.key_attr : s.attr;
    frame_put(s.window, i++, 0, std::string(1, *p), attr);
  }
}

bool shown(const StatusLine& s) {
  for (const Window* p = window_bottom; p != nullptr; p = p->next) {
    if (p == &s.window) return true;
  }
  return false;
}

}  // namespace

std::int16_t status_line_create(StatusLine& s) {
  s = StatusLine{};
  const std::int16_t bottom = static_cast<std::int16_t>(std::max(screen_rows - 1, 0));
  const std::int16_t rc =
      window_create(0, bottom, static_cast<std::int16_t>(screen_cols - 1), bottom, 0, 0, s.window);
  const bool colour = views_in_colour();
  s.attr = 0x70;  // black on light grey; reverse on an MDA
  s.key_attr = colour ? 0x74 : 0x78;
  s.pressed_attr = 0x07;
  s.window.attr = s.attr;
  s.held = -1;
  return rc != 0 ? -1 : 0;
}

void status_line_set(const StatusHint* hints, std::int16_t count, StatusLine& s) {
  s.count = 0;
  s.held = -1;
  for (std::int16_t k = 0; hints != nullptr && k < count && s.count < STATUS_LINE_MAX_ITEMS; ++k) {
    StatusItem& item = s.items[s.count++];
    item = StatusItem{};
    std::strncpy(item.text, hints[k].text != nullptr ? hints[k].text : "", STATUS_LINE_ITEM_TEXT);
    item.text[STATUS_LINE_ITEM_TEXT] = '\0';
    item.key = hints[k].key;
  }
  if (!usable(s)) return;
  lay_out(s);
  if (shown(s)) status_line_draw(s);
}

void status_line_show(StatusLine& s) {
  if (!usable(s)) return;
  if (!shown(s)) window_show(s.window);
  status_line_draw(s);
}

void status_line_draw(StatusLine& s) {
  if (!usable(s) || !shown(s)) return;
  frame_put(s.window, 0, 0, std::string(static_cast<std::size_t>(s.window.width), ' '), s.attr);
  for (std::int16_t k = 0; k < s.count; ++k) draw_item(s, k, k == s.held);
}

void status_line_destroy(StatusLine& s) {
  if (!usable(s)) return;
  if (shown(s)) {
    window_remove(s.window);
  } else {
    window_destroy(s.window);
  }
}

std::int16_t status_line_item_at(std::int16_t x, std::int16_t y, const StatusLine& s) {
  if (!usable(s) || y != s.window.rect.y1) return -1;
  if (manager_window_at(x, y) != &s.window) return -1;
  for (std::int16_t k = 0; k < s.count; ++k) {
    if (x >= s.items[k].x1 && x <= s.items[k].x2) return k;
  }
  return -1;
}

std::int16_t status_line_handle_event(StatusLine& s) {
  if (!usable(s) || !shown(s) || event_from_mouse == 0 || event_button != 0) return 0;
  const std::int16_t k = status_line_item_at(event_mouse_x, event_mouse_y, s);
  if (k < 0) return 0;
  // Pressed while the pointer stays on the hint, as a button shows it.
  std::int16_t last = -1;
  std::int16_t released_on = -1;
  views_follow_mouse([&](int x, int y, bool released) {
    const std::int16_t at =
        status_line_item_at(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), s);
    const std::int16_t held = released || at != k ? -1 : k;
    if (released) released_on = at;
    if (held == last) return;
    s.held = held;
    draw_item(s, k, held == k);
    last = held;
  });
  s.held = -1;
  draw_item(s, k, false);
  if (released_on != k) return 0;
  event_from_mouse = 0;
  event_key = s.items[k].key;
  event_shift = 0;
  return s.items[k].key;
}

}  // namespace panelite
