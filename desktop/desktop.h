// The desktop-window backend: the emulated PC in a window of the desktop (SDL2). The display is
// drawn by the pixel renderer and shown scaled by a whole multiple, sharp; keys become the
// keyboard BIOS's scan/character words with Shift, Ctrl and Alt; the mouse moves the driver's
// pointer in its pixel units; the tick clock runs in real time. Closing the window, or Ctrl-C
// in it, ends the program as the break key ends a DOS program.
//
// A program chooses it at start instead of terminal_start(); everything above the platform is
// the same.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <string>

#include "../pixel/pixel.h"
#include "../platform/platform.h"

namespace panelite {

/// How the window shows the PC.
struct DesktopOptions {
  /// Whole multiple of the display's pixels (1..16); 0 picks the largest that fits the
  /// desktop, at least 1.
  int scale = 0;
  /// The phosphor of a monochrome screen.
  PixelMono mono = PixelMono::GREEN;
  /// The machine: a VGA adapter in mode 3, 80 by 25, with a three-button mouse (the window
  /// reports the middle button too) unless changed.
  PcConfig machine = three_button_pc();
  /// The default machine with a three-button mouse. @return The configuration.
  static PcConfig three_button_pc() {
    PcConfig c;
    c.mouse_buttons = 3;
    return c;
  }
  /// The window's title.
  std::string title = "Panelite";
};

/// Starts the desktop backend with the default options: opens the window and powers the PC on
/// with it as the backend. PANELITE_WINDOW_SCALE in the environment (1..16) sets the scale.
/// Returns false with a message in *error (when not null), and nothing started, when there is
/// no desktop (no display to open a window on) or no PC font (see pixel_font_load). SDL's video
/// drivers that show no window (offscreen, dummy) count as no desktop unless SDL_VIDEODRIVER
/// (or the program's SDL_HINT_VIDEODRIVER) asks for a driver by name.
bool desktop_start(std::string* error);

/// desktop_start with the given options; a scale outside 0..16 counts as 0.
bool desktop_start_with(const DesktopOptions& options, std::string* error);

/// Closes the window. The PC keeps its state but nothing feeds or shows it any more (a key
/// wait then sleeps). Safe to call twice, or without a start.
void desktop_stop();

/// Runs a program in a window of the desktop: desktop_start, the program, desktop_stop.
/// @param program The program's body; its return value is the exit status.
/// @return The program's status; 1 when the desktop could not start, after saying why on
///         standard error (the program does not run then).
int desktop_run(const std::function<int()>& program);

/// Called after every frame the window shows, with the screen drawn and the blink phases it
/// was drawn in (for tests and recorders; the window's pixels are pixel_render of these,
/// scaled). An empty function removes the hook.
void desktop_set_frame_hook(std::function<void(const PixelScreen&, const PixelOptions&)> hook);

// ---- The keyboard's pure part -----------------------------------------------------------------

/// The BIOS shift byte for SDL's modifier state `sdl_mod` (SDL_Keymod bits): 01h right Shift,
/// 02h left Shift, 04h Ctrl, 08h Alt, 20h Num Lock, 40h Caps Lock.
std::uint8_t desktop_shift_byte(std::uint16_t sdl_mod);

/// The scan/character word for a key pressed with SDL key code `sdl_key` (an SDL_Keycode) and
/// modifiers `sdl_mod`: the editing, cursor and function keys in their Shift, Ctrl and Alt
/// forms, Ctrl and Alt with letters and digits, Enter, Esc, Backspace, Tab. 0 for a key that
/// types a character without Ctrl or Alt (it arrives as text: desktop_text_word) and for keys
/// the PC keyboard lacks.
std::uint16_t desktop_key_word(std::int32_t sdl_key, std::uint16_t sdl_mod);

/// The word for one typed Unicode character `u`, as the keyboard BIOS reports it (scan code
/// and code page 437 character; a character of the upper half without a scan code, as typed
/// with Alt and the keypad), or 0 when code page 437 has no such character.
std::uint16_t desktop_text_word(char32_t u);

}  // namespace panelite

#pragma GCC visibility pop
