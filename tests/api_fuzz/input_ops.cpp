// The hostile-argument test's operations on input: the devices, events and the mouse.
#include "tests/api_fuzz/fuzz.h"

namespace panelite::testsupport::api_fuzz {
namespace {

// ---- Input ----

const Op DEVICES[] = {
    {"keyboard_push", 1,
     [](ApiFuzzTest& f) {
       const std::uint16_t k = f.key_word_any();
       f.args(k);
       keyboard_push(k);
     }},
    {"keyboard_set_shift", 1,
     [](ApiFuzzTest& f) {
       const std::uint8_t s = f.byte();
       // The byte is widened to int because a stream prints a std::uint8_t as a character: 0Ah
       // would put a line break into the record instead of the number 10.
       f.args(int{s});
       keyboard_set_shift(s);
     }},
    {"mouse_device_move", 1,
     [](ApiFuzzTest& f) {
       // Usually a pixel position that may lie a little beyond an 80-column screen, otherwise an
       // edge value times 8. The product is an int, so -32768 * 8 = -262144 reaches the call
       // whole.
       const int px = f.r_.chance(70) ? f.r_.between(-16, 700) : f.r_.from(HOSTILE) * 8;
       const int py = f.r_.chance(70) ? f.r_.between(-16, 420) : f.r_.from(HOSTILE) * 8;
       f.args(px, py);
       mouse_device_move(px, py);
     }},
    {"mouse_device_button", 1,
     [](ApiFuzzTest& f) {
       const int b = f.r_.between(-1, 4);
       const bool down = f.r_.chance(50);
       f.args(b, down);
       mouse_device_button(b, down);
     }},
    {"clock set to", 1,
     [](ApiFuzzTest& f) {
       static constexpr std::int32_t ticks[] = {std::numeric_limits<std::int32_t>::max() - 3,
                                                std::numeric_limits<std::int32_t>::min(), -5, 0,
                                                1000000};
       const std::int32_t t = f.r_.from(ticks);
       f.args(t);
       f.machine().set_now(t);
     }},
};

// The lambda's parameter list picks the constructor of Op: key_poll's takes nothing and lands in
// `plain`, the others land in `call`. None may capture, or it would not convert to a function
// pointer.
const Op EVENTS[] = {
    {"event_check", 1,
     [](ApiFuzzTest& f) {
       // Emptying comes before the push, so the check meets an empty queue, one fresh key, or
       // whatever earlier operations left. The keys read here do not show in the record.
       if (f.r_.chance(50)) {
         while (keyboard_pending() > 0) key_read();
       }
       if (f.r_.chance(30)) keyboard_push(f.key_word_any());
       f.args();
       event_check();
     }},
    {"event_wait", 1,
     [](ApiFuzzTest& f) {
       // Pushed first, so that the wait finds a key even if the queue was empty.
       keyboard_push(f.key_word_any());
       f.args();
       event_wait();
     }},
    {"key_read", 1,
     [](ApiFuzzTest& f) {
       if (keyboard_pending() == 0) keyboard_push(f.key_word_any());
       f.args();
       key_read();
     }},
    {"key_poll", 1, [] { key_poll(); }},
    {"delay_ticks", 1,
     [](ApiFuzzTest& f) {
       static constexpr std::int32_t delays[] = {
           std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 3, 7};
       const std::int32_t n = f.r_.from(delays);
       f.args(n);
       delay_ticks(n);
     }},
    {"set_idle_hook", 1,
     [](ApiFuzzTest& f) {
       const int h = f.r_.below(3);
       f.args(h == 0 ? "null" : h == 1 ? "counting" : "drawing");
       // The hook outlasts this operation: it stays for those that follow until another draw
       // replaces it or TearDown() takes it out.
       set_idle_hook(h == 0 ? nullptr : h == 1 ? counting_hook : drawing_hook);
     }},
};

// Shutdown and init are ordinary entries, so the other mouse calls can also come after a shutdown,
// before mouse_init is drawn again.
const Op MOUSE_CALLS[] = {
    {"mouse_reset", 1,
     [](ApiFuzzTest& f) {
       std::int16_t pair[2] = {0, 0};
       const bool none = f.r_.chance(30);
       f.args(none ? "null" : "result");
       mouse_reset(none ? nullptr : pair);
     }},
    {"mouse_show", 1, [] { mouse_show(); }},
    {"mouse_hide", 1, [] { mouse_hide(); }},
    {"mouse_get_status", 1,
     [] {
       MouseState m{};
       mouse_get_status(m);
     }},
    {"mouse_set_position", 1,
     [](ApiFuzzTest& f) {
       // Declarators of one declaration are evaluated left to right, so x is drawn before y on
       // every compiler. Drawn inside the call's argument list, their order would be unspecified
       // and a seed might not repeat.
       const std::int16_t x = f.column(), y = f.row();
       f.args(x, y);
       mouse_set_position(x, y);
     }},
    {"mouse_get_press", 1,
     [](ApiFuzzTest& f) {
       MouseState m{};
       const std::int16_t b = f.r_.chance(60) ? i16(f.r_.between(-1, 3)) : f.r_.from(HOSTILE);
       f.args(b);
       mouse_get_press(b, m);
     }},
    {"mouse_get_release", 1,
     [](ApiFuzzTest& f) {
       MouseState m{};
       const std::int16_t b = f.r_.chance(60) ? i16(f.r_.between(-1, 3)) : f.r_.from(HOSTILE);
       f.args(b);
       mouse_get_release(b, m);
     }},
    {"mouse_set_x_range", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t lo = f.column(), hi = f.column();
       f.args(lo, hi);
       mouse_set_x_range(lo, hi);
     }},
    {"mouse_set_y_range", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t lo = f.row(), hi = f.row();
       f.args(lo, hi);
       mouse_set_y_range(lo, hi);
     }},
    {"mouse_set_text_cursor", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t t = f.any16(), a = f.any16(), b = f.any16();
       f.args(t, a, b);
       mouse_set_text_cursor(t, a, b);
     }},
    {"mouse_get_motion", 1,
     [](ApiFuzzTest& f) {
       std::int16_t pair[2] = {0, 0};
       const bool none = f.r_.chance(30);
       f.args(none ? "null" : "result");
       mouse_get_motion(none ? nullptr : pair);
     }},
    {"mouse_light_pen_on", 1, [] { mouse_light_pen_on(); }},
    {"mouse_light_pen_off", 1, [] { mouse_light_pen_off(); }},
    {"mouse_set_ratio", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t h = f.any16(), v = f.any16();
       f.args(h, v);
       mouse_set_ratio(h, v);
     }},
    {"mouse_init", 1, [] { mouse_init(); }},
    {"mouse_shutdown", 1, [] { mouse_shutdown(); }},
};

}  // namespace

std::span<const Group> input_groups() {
  // Static, because the returned span refers to this array after the function has ended. A group's
  // weight is shared among its entries: 4 over the sixteen mouse calls gives each 0.25, while 3
  // over the five device operations gives each 0.6.
  static const Group groups[] = {
      {3, DEVICES},
      {4, EVENTS},
      {4, MOUSE_CALLS},
  };
  return groups;
}

}  // namespace panelite::testsupport::api_fuzz
