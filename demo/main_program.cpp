// Set-up and teardown of the demonstration program, and the order of its screens.
#include "demo/demo.h"

namespace panelite {

Window main_window;

void demo_reset_state() {
  random_state = 1;
  marquee_last_tick = 0;
  package_choice[0] = '2';
  package_choice[1] = '\0';
  for (const FormField& field : form_fields) field.value[0] = '\0';
}

bool demo_start() {
  video_init(80, 25);  // a 43- or 50-row colour screen comes back to 25 rows
  mouse_init();
  // The screen below the caption strip, no border, yellow on blue.
  if (window_create(0, 3, static_cast<std::int16_t>(screen_cols - 1),
                    static_cast<std::int16_t>(screen_rows - 1), 0, 0, main_window) != 0) {
    return false;
  }
  main_window.attr = main_window.border_attr = 0x1E;
  main_window.title = "Main_wn";
  window_show(main_window);
  return true;
}

void demo_finish() {
  // Its buffers go; it stays the bottom of the stack and, no pop-up, leaves its picture.
  window_destroy(main_window);
  mouse_shutdown();
  video_restore();  // the mode found at start, which also clears the screen
}

int demo_main() {
  demo_reset_state();
  if (!demo_start()) {
    mouse_shutdown();
    video_restore();
    return 1;
  }
  demo_banner();
  demo_welcome();
  demo_feature_list();
  demo_colours();
  demo_popups();
  demo_borders();
  demo_scrolling();
  demo_entry_form();
  demo_menus();  // the item chosen is not acted upon
  wait_any_key();
  demo_finish();
  return 0;
}

}  // namespace panelite
