/// @file
/// The terminal backend: the PC shown in the terminal the program runs in, started and stopped
/// around the program, and where it places a screen smaller than the terminal.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

namespace panelite {

/// @name The terminal backend
/// @{

/// Starts the terminal backend on standard input and output: alternate screen, raw mode, mouse
/// reporting. The machine is powered on with a VGA adapter in mode 3, 80 by 25 (NO_COLOR in the
/// environment: an MDA in mode 7) and a two-button mouse driver.
/// @param error Where to put a message on failure; may be nullptr.
/// @return false with a message in *error when they are not a terminal.
bool terminal_start(std::string* error);
/// Restores the terminal exactly as it was. Safe to call twice.
void terminal_stop();

/// Where the terminal backend shows a screen that is smaller than the terminal.
enum class TerminalPlacement : std::uint8_t {
  CENTRED,   ///< centred both ways (the default); odd margins leave the extra column or row right or below
  TOP_LEFT,  ///< the screen's top-left cell in the terminal's top-left cell
};
/// Chooses where the terminal backend shows a screen smaller than the terminal; the margin
/// around it shows blanks in the terminal's default colours, and mouse reports in it are not
/// passed to the mouse driver as presses. May be called before terminal_start or while the
/// backend runs (the next frame repaints at the new place); the choice stays for later starts.
/// @param where the placement; CENTRED unless this is called.
void terminal_set_placement(TerminalPlacement where);

/// Starts the terminal backend on the given descriptors (terminal_start uses 0 and 1), so tests
/// can drive it through a pseudo-terminal.
/// @param in_fd Descriptor to read input from. @param out_fd Descriptor to write frames to.
/// @param error Where to put a message on failure; may be nullptr.
/// @return false when they are not a terminal.
bool terminal_start_on(int in_fd, int out_fd, std::string* error);
/// @}

}  // namespace panelite

#pragma GCC visibility pop
