// The demonstration program: one linear run through the library's features, screen by screen.
// Each demonstration expects main_window shown and alone in the managed stack, and leaves the
// stack, state_stack and the mouse pointer's visibility as it found them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "panelite.h"

namespace panelite {

// The main window: the whole screen below the three-row caption strip, yellow on blue. It lives
// for the whole run; the demonstrations and the prompts write into it directly.
extern Window main_window;

/// The speed the demonstration runs its machine at, in operations per clock tick (see
/// machine_set_speed()): that of a PC of the time the program was written for, so that the
/// loops it runs without a pause (the recolouring, the raising, the pop-ups closing in, the
/// windows scrolling while they move) take about as long as they took there, about a second
/// each, and are seen. The heaviest step of the opening banner, a new colour (some 1,700
/// operations), still fits in the one tick the banner gives each step.
inline constexpr std::uint32_t DEMO_MACHINE_SPEED = 2000;

// Runs the whole program on whatever backend is powered on: set-up, the banner, the welcome
// screens, the six demonstrations, the last prompt and teardown (the video mode found at start
// is set again). Returns the exit status: 0, or 1 when the main window could not be created.
int demo_main();

// The program's set-up: the screen (80 columns, 25 rows asked for), the mouse, and main_window
// created and shown. False when main_window's buffers could not be had.
bool demo_start();
// Its teardown: main_window's buffers freed, the mouse shut down, the start mode set again.
void demo_finish();

// Puts the demonstration's own static data back to its values at program load: the random
// generator's state, the marquee's last tick, the order form's values. demo_main begins with it.
void demo_reset_state();

// ---- Prompts and welcome screens ----

// The prompt on row 21 of main_window: waits for one key or mouse press, then blanks the row.
void wait_any_key();
// The text centred in a framed strip over screen rows 0 to 2, then wait_any_key.
void show_caption(const char* text);
// The greeting, centred on the middle row, and its prompt.
void demo_welcome();
// The list of the library's features between two rules, and its prompt.
void demo_feature_list();

// ---- The demonstrations, in the order the program runs them ----

void demo_banner();
void demo_colours();
void demo_popups();
void demo_borders();
void demo_scrolling();
void demo_entry_form();
// The code of the pull-down item chosen in the menu tree, or 0 when the tree was left.
std::int16_t demo_menus();

// The idle hook of the menu demonstration: writes the slogan into menu_text_window in the next
// foreground colour, at most once every 3 ticks.
void marquee_idle();
extern Window menu_text_window;
extern std::int16_t marquee_last_tick;  // low 16 bits of the clock at the last slogan written

// ---- The random generator ----

// One generator for the whole run: the state starts at 1 and is never reseeded, so every run
// makes the same choices. Each draw: state = state x 22695477 + 1 (mod 2^32); bits 16 to 30.
extern std::uint32_t random_state;
std::int16_t random_next();  // 0 to 32767

// ---- The order form's values (they keep their values after the demonstration) ----

struct FormField {
  std::int16_t column;  // interior column and row of the form window
  std::int16_t row;
  const char* tmpl;
  const char* mask;
  std::int16_t strip;
  char* value;
  std::size_t value_size;  // bytes of the value buffer
};
inline constexpr int FORM_FIELD_COUNT = 7;
extern const FormField form_fields[FORM_FIELD_COUNT];
extern char package_choice[2];

}  // namespace panelite
