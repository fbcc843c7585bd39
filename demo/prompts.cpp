// The key prompt, the caption strip, the greeting and the feature list.
#include "demo/demo.h"
#include "demo/texts.h"

namespace panelite {

namespace {

constexpr std::int16_t PROMPT_ROW = 21;  // of main_window: screen row 24 on a 25-row screen

void put_cursor(std::int16_t x, std::int16_t y, Window& w) {
  w.cur_x = x;
  w.cur_y = y;
}

}  // namespace

// main_window's attr is held on state_stack while the prompt waits, so an idle hook that runs
// meanwhile finds the stack one word deeper and must leave it so.
void wait_any_key() {
  state_push(main_window.attr);
  main_window.attr = 0x4F;
  put_cursor(0, PROMPT_ROW, main_window);
  window_clear_to_eol(main_window);
  window_put_string_at(JUSTIFY_CENTER, PROMPT_ROW, prompt_text, main_window);
  event_wait();
  main_window.attr = state_pop();
  put_cursor(0, PROMPT_ROW, main_window);
  window_clear_to_eol(main_window);
}

// The strip is an unmanaged window over screen rows 0 to 2; it is not a pop-up, so its picture
// stays on the screen after its buffers are freed, until the next caption replaces it.
void show_caption(const char* text) {
  Window strip;
  if (window_create(0, 0, 79, 2, 2, 0, strip) == 0) {
    strip.attr = 0x74;
    strip.border_attr = 0x0F;
    window_open(strip);
    window_put_string_at(JUSTIFY_CENTER, 0, text, strip);
  }
  wait_any_key();
  window_destroy(strip);
}

void demo_welcome() {
  window_put_string_at(JUSTIFY_CENTER, static_cast<std::int16_t>(screen_rows / 2 - 1),
                       greeting_text, main_window);
  wait_any_key();
}

// Leaves main_window showing the list, with attr 9Fh.
void demo_feature_list() {
  window_clear(main_window);
  main_window.attr = 0x71;
  window_put_string_at(1, 0, feature_header_lines[0], main_window);
  window_put_string_at(1, 1, feature_header_lines[1], main_window);
  main_window.attr = 0x1E;
  window_draw_hline(2, 1, main_window);
  for (const RowText& line : feature_lines) {
    window_put_string_at(0, line.row, line.text, main_window);
  }
  window_draw_hline(19, 1, main_window);
  // Row 20, the free row above the prompt's row 21, which the prompt would blank at once.
  main_window.attr = 0x9F;
  window_put_string_at(JUSTIFY_CENTER, 20, feature_closing_line, main_window);
  wait_any_key();
}

}  // namespace panelite
