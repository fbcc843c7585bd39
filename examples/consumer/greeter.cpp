#include "greeter.h"

using namespace panelite;

int greet(Window& w) {
  if (window_create(20, 8, 60, 14, 1, 0, w) != 0) return -1;
  w.title = " Greeter ";
  window_show(w);
  window_put_string_at(JUSTIFY_CENTER, 1, "Press a key, please.", w);
  event_wait();
  const int ch = event_key & 0xFF;
  window_put_string_at(2, 3, "", w);
  window_printf(w, "You pressed '%c'.", ch);
  return ch;
}
