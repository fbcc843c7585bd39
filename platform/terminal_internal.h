// What the files of the terminal backend's life cycle share among themselves (terminal.cpp,
// terminal_backend.cpp, terminfo.cpp, terminal_capture.cpp): the terminfo entry, the session,
// the signals. The backend's public face is platform/terminal.h; its pure parts have internal
// headers of their own (terminal_caps.h, terminal_charset.h, terminal_colour.h,
// terminal_input.h with terminal_keys.h, terminal_render.h). Not installed, not exported.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/terminal_caps.h"

namespace panelite {

// ---- terminfo (terminfo.cpp) ----

// The capabilities read from an entry, by their terminfo names.
inline constexpr const char* TERMINFO_STRINGS[] = {
    "cup",  "smcup", "rmcup", "civis", "cnorm", "smkx", "rmkx", "kmous", "rep",
    "ech",  "el",    "csr",   "ind",   "ri",    "indn", "rin",  "il",    "dl",
    "acsc", "smacs", "rmacs", "enacs", "setaf", "BE",   "Ss",   "Se"};
inline constexpr const char* TERMINFO_NUMBERS[] = {"colors"};
inline constexpr const char* TERMINFO_FLAGS[] = {"hc", "gn", "RGB", "Tc", "bce"};

struct TerminfoEntry {
  std::map<std::string, std::string, std::less<>> strings;  // padding removed
  std::map<std::string, int, std::less<>> numbers;
  std::set<std::string, std::less<>> flags;
};
// HARDCOPY: the entry exists but names a hardcopy terminal (hc), which setupterm will not set up.
enum class TerminfoStatus : std::uint8_t { FOUND, UNKNOWN, NO_DATABASE, HARDCOPY };
// Reads the entry of terminal type `term` (not null) into *entry.
TerminfoStatus terminfo_read(const char* term, TerminfoEntry* entry);

}  // namespace panelite

namespace panelite {

// display_capture for the backend's frames: the picture's cells are the screen memory itself
// (`view`) where the memory holds them as a picture does and no mouse pointer is drawn over
// them; otherwise they are copied into `cells`, as display_capture does. A view is good until
// the program runs again.
void terminal_capture_in_place(DisplayPicture& pic);

// Writes all of `bytes` to fd, retrying after interruptions and short writes. Returns the
// number of write() calls made, or -1 when the descriptor fails.
int terminal_write_all(int fd, std::string_view bytes);

// The backend object that the PC is powered on with (terminal_backend.cpp), and its session:
// called by the life cycle (terminal.cpp) at start, at stop and after signals.
Backend* terminal_backend();
// Starts a session on the descriptors, with the terminal's size and its capabilities as
// terminfo and the environment give them (terminal_caps_for), after the start-up query has been
// sent: the session takes the replies from its input as they come.
void terminal_session_begin(int in_fd, int out_fd, int wake_fd, const TerminalCaps& caps, int cols,
                            int rows);
// Ends the session. Replies still awaited are waited for (no longer than their bound) and
// dropped, so that they do not reach the shell as typed input.
void terminal_session_end();
// The replies to the start-up query are in (or their time is over) and found `caps`: the
// keyboard protocol and "meta sends escape" are switched on as they say, and the modes taken
// after a stop and the restore at the end are made to match. Returns true when a keyboard
// protocol was pushed, with a DA1 query after it: the terminal's keys come in the protocol's
// encoding after its answer.
bool terminal_replies_taken(const TerminalCaps& caps);
// How long the replies to the start-up query (and the answer after a protocol's push) are
// awaited, in milliseconds: longer, what comes is typed input. At most
// TERMINAL_REPLY_WAIT_MAX_MS; tests set a wait no machine's load outlasts, so that what they
// check happens inside it.
inline constexpr int TERMINAL_REPLY_WAIT_MS = 150;
inline constexpr int TERMINAL_REPLY_WAIT_MAX_MS = 600'000;
void terminal_set_reply_wait(int ms);

// Set by signal handlers, taken by the backend at its next idle point or frame.
extern volatile std::sig_atomic_t terminal_resized;  // SIGWINCH: new size, full repaint
extern volatile std::sig_atomic_t terminal_resumed;  // back from a stop: full repaint

// Ends the program as the break key does (Ctrl-C read as a byte): terminal restored, then
// death by SIGINT.
[[noreturn]] void terminal_break();
// The signal the terminal driver makes of control character `c` under the settings in force
// while the program runs (ISIG with VINTR, VSUSP or VQUIT), or 0.
int terminal_signal_of_char(std::uint8_t c);
// Sends `sig` as the terminal driver sends the signal of such a character: to the terminal's
// foreground process group when that is this process's group (the terminal is the process's own
// and it runs in the foreground), else to this process alone.
void terminal_send_signal(int sig);
// The terminal's size now (80 by 25 when it cannot be asked).
void terminal_size(int fd, int* cols, int* rows);
// While one lives, the signals whose handlers write to the terminal are held back, so that a
// frame is written whole; the mask in force before comes back after it.
class TerminalSignalsHeld {
 public:
  TerminalSignalsHeld();
  ~TerminalSignalsHeld();
  TerminalSignalsHeld(const TerminalSignalsHeld&) = delete;
  TerminalSignalsHeld& operator=(const TerminalSignalsHeld&) = delete;

 private:
  sigset_t old_;
};
// The same for a frame, without the two system calls of changing the mask: a handler of those
// signals that runs while one lives records its signal and returns, and the signal is raised
// again when it ends, so the handler acts after the frame as it would after an unblocked mask.
// Not nested.
class TerminalSignalsPutOff {
 public:
  TerminalSignalsPutOff();
  ~TerminalSignalsPutOff();
  TerminalSignalsPutOff(const TerminalSignalsPutOff&) = delete;
  TerminalSignalsPutOff& operator=(const TerminalSignalsPutOff&) = delete;
};

}  // namespace panelite
