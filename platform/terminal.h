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
///
/// The terminal is asked what it is and offers (a short query that xterm-like terminals and
/// the Linux console answer), but nothing waits for the answers: the call returns and the first
/// frame is drawn at once from what terminfo and the environment say, using nothing that any
/// terminal of that TERM could show wrong (no REP, the repeat, unless the environment names the
/// terminal). The answers are taken from the input as they come, within 150 ms of the start
/// (and never typed keys), and what they tell is applied then: more colours than TERM says
/// repaint the screen in them; the repeat and synchronized updates are used from the next frame;
/// kitty's keyboard protocol or xterm's modifyOtherKeys and "meta sends escape" are switched on,
/// keys typed before the terminal took the switch still read as it sent them. A terminal that
/// answers nothing (a serial line, some emulators) costs nothing: after those 150 ms it is taken
/// for what terminfo says (REP where its entry has it). A program
/// that ends within those 150 ms waits at terminal_stop for the answers still on their way, up to
/// the rest of that time, so that they do not reach the shell as typed input.
/// @param error Where to put a message on failure; may be nullptr.
/// @return false with a message in *error when they are not a terminal.
bool terminal_start(std::string* error);
/// Restores the terminal exactly as it was. Safe to call twice.
void terminal_stop();

/// Where the terminal backend shows a screen that is smaller than the terminal.
enum class TerminalPlacement : std::uint8_t {
  CENTRED,  ///< centred both ways (the default); odd margins leave the extra column or row right or
            ///< below
  TOP_LEFT,  ///< the screen's top-left cell in the terminal's top-left cell
};
/// Chooses where the terminal backend shows a screen smaller than the terminal; the margin
/// around it shows blanks in the terminal's default colours, and mouse reports in it are not
/// passed to the mouse driver as presses. May be called before terminal_start or while the
/// backend runs (the next frame repaints at the new place); the choice stays for later starts.
/// @param where the placement; CENTRED unless this is called.
void terminal_set_placement(TerminalPlacement where);

/// The longest lone-Esc wait that terminal_set_esc_delay and ESCDELAY accept, in milliseconds.
inline constexpr int TERMINAL_ESC_DELAY_MAX_MS = 10'000;
/// Sets how long the terminal backend waits after an ESC before it takes it as the Esc key, in
/// milliseconds. Most terminals send the Esc key as the ESC byte that also begins the sequences
/// of Alt combinations, function and cursor keys, so only waiting tells them apart: a shorter
/// wait answers Esc sooner, but over a slow link (ssh, a serial line) a key whose bytes come
/// further apart than the wait reads as Esc followed by typed characters; a longer one keeps
/// such keys whole and makes Esc slower. 0 takes an ESC that ends a read as Esc at once, so
/// that only keys whose bytes arrive together are understood. Where the terminal speaks kitty's
/// keyboard protocol (asked at start), Esc is a sequence of its own and comes at once whatever
/// the wait.
///
/// The wait is 50 ms until set. Each terminal_start sets it from the environment's ESCDELAY
/// (milliseconds, as users set it for curses programs) when that holds a whole number
/// 0..TERMINAL_ESC_DELAY_MAX_MS and digits alone, and keeps it otherwise. This call sets it
/// before terminal_start or while the backend runs (at once, also for an ESC already waiting);
/// the wait stays for later starts, whose ESCDELAY may replace it again.
/// @param ms The wait, 0..TERMINAL_ESC_DELAY_MAX_MS; anything else is ignored.
/// @return true when the wait was set, false when `ms` was out of range.
bool terminal_set_esc_delay(int ms);
/// @return The lone-Esc wait in force, in milliseconds (terminal_set_esc_delay).
int terminal_esc_delay();

/// Starts the terminal backend on the given descriptors (terminal_start uses 0 and 1), so tests
/// can drive it through a pseudo-terminal.
/// @param in_fd Descriptor to read input from. @param out_fd Descriptor to write frames to.
/// @param error Where to put a message on failure; may be nullptr.
/// @return false when they are not a terminal.
bool terminal_start_on(int in_fd, int out_fd, std::string* error);
/// @}

}  // namespace panelite

#pragma GCC visibility pop
