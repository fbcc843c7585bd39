// The terminal backend's life cycle: taking the terminal over at start, giving it back exactly
// as it was at the end, and the signals in between.
//
// Start: first the capabilities (terminal_caps.cpp); a terminal the program cannot run on is
// refused before anything about it changes. Then, in this order, each mode the terminal has
// (each is switched off at the end in the reverse order):
//   termios raw mode: no echo, no line editing, no CR/LF translation either way, no flow
//     control; ISIG stays on, so Ctrl-C and Ctrl-Z are signals even while the program is busy,
//     with NOFLSH so that they do not discard a frame already written; Ctrl-\ is a key.
//   CSI ? 1049 h          the alternate screen (the shell's screen and cursor are kept)
//   smkx                  terminfo's keypad transmit mode (CSI ? 1 h ESC =: application keys)
//   CSI ? 25 l            cursor hidden until the program places it
//   CSI ? 1000 h, CSI ? 1003 h, CSI ? 1006 h   mouse: buttons, any motion, SGR reports
//   CSI ? 2004 h          bracketed paste
//   enacs                 the line-drawing set made ready (a non-UTF-8 locale)
// then the capability query, and at once the program's first frame: nothing waits for the
// replies. They are taken as they come (terminal_backend.cpp), within a bounded while or never,
// and what they found is sent then (terminal_replies_taken): the keyboard protocol, CSI > 1 u
// (pushed; CSI < u pops it) or CSI > 4 ; 2 m (CSI > 4 m resets), then "meta sends escape",
// CSI ? 1036 h (Alt-X as ESC x; CSI ? 1036 l at the end), and after a protocol's push a DA1
// query whose answer marks where the terminal's keys begin to come in the protocol's encoding.
// The modes and the restore are made again to match, for a stop and for the end.
// Without an alternate screen the end clears the screen the program drew on.
//
// Signals: handlers do only async-signal-safe things (write, tcsetattr, sigaction, raise).
//   SIGINT, SIGTERM, SIGHUP, SIGQUIT and the crash signals: restore the terminal, then die of
//     the same signal by the action that was in force before ours.
//   SIGTSTP: drop the input the program has not read (it was typed for the program), restore,
//     stop; on return wait to be in the foreground, read the settings again, take the terminal
//     again and ask for a full repaint. Stop signals that come while the handler runs make no
//     second stop and wait for its end; a SIGCONT that comes before the stop takes effect
//     voids it, as the kernel voids a stop signal still pending when SIGCONT comes.
//   SIGCONT (also after a stop we did not see coming): full repaint.  SIGWINCH: new size.
// Giving the terminal back, the settings go back before the bytes that show the shell's screen:
// what the user types once that screen shows is read under the shell's settings. (The other
// order let a quick "fg" and Enter reach the terminal still in raw mode, where the shell read
// the line with a CR and no end, and the program stayed stopped.)
// A key that the keyboard protocols send as a sequence but a terminal without them sends as a
// control character is handled as that character: where the settings make it a signal (Ctrl-C,
// Ctrl-Z; not Ctrl-\, which the raw mode leaves a key), the signal is sent as the terminal
// driver sends it (terminal_signal_of_char, terminal_send_signal).
// Frames are written with these signals put off (their handlers, finding a frame under way,
// record the signal, and it is raised again after the frame), so a handler never cuts one in
// half; the restore also begins with CAN, which ends a control sequence that a crash may have
// cut.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/terminal_internal.h"

namespace panelite {

namespace {

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,
                                  SIGFPE, SIGILL,  SIGABRT, SIGTRAP, SIGSYS};

// What the handlers need, set up before they are installed and left alone while they may run.
struct Terminal {
  std::atomic<bool> active{false};
  int in_fd = -1, out_fd = -1;
  int wake[2] = {-1, -1};  // self-pipe: handlers write a byte, the backend's wait wakes
  termios saved{};         // the settings found at start (again after every stop)
  termios raw{};           // the settings in force while the program runs, made from `saved`
  // The modes taken at start and again after a stop, and the bytes that give them back, twice:
  // the replies to the start-up query make them again while handlers may be reading them (on
  // another of the program's threads), so the new ones go into the set not in use, which then
  // becomes the one in use.
  struct Modes {
    char enter[160] = {};
    std::size_t enter_len = 0;
    char restore[200] = {};
    std::size_t restore_len = 0;
  } modes[2];
  std::atomic<int> in_use{0};
  const Modes& now() const { return modes[in_use.load()]; }
  struct sigaction old_actions[64] = {};
  bool installed[64] = {};
  std::atomic<bool> putting_off{false};   // a frame is being written (TerminalSignalsPutOff)
  std::atomic<std::uint64_t> put_off{0};  // the signals that came meanwhile, one bit each
  std::atomic<unsigned> continues{0};     // SIGCONTs received, counted by on_continue
};

// Never destroyed: handlers and the exit hook may need it until the process ends.
Terminal& term() {
  static Terminal* t = new Terminal;
  return *t;
}

// ---- Async-signal-safe pieces ----

void write_fully(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// The settings first, then the bytes that show the shell's screen again (see the top).
void give_back() {
  Terminal& t = term();
  tcsetattr(t.in_fd, TCSANOW, &t.saved);
  const Terminal::Modes& m = t.now();  // read once: the other set may become the one in use
  write_fully(t.out_fd, m.restore, m.restore_len);
}

void take_over() {
  Terminal& t = term();
  tcsetattr(t.in_fd, TCSANOW, &t.raw);
  const Terminal::Modes& m = t.now();
  write_fully(t.out_fd, m.enter, m.enter_len);
}

void wake_backend() {
  const int saved_errno = errno;
  if (term().wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(term().wake[1], &byte, 1);
  }
  errno = saved_errno;
}

// While a frame is written: records the signal for the end of the frame. Only the signals that
// TerminalSignalsHeld holds are put off; a fault is not. A SIGCONT voids a SIGTSTP recorded
// before it, as the kernel voids a pending stop: the frame's end would otherwise stop the
// program after the continue that was meant to end the stop.
bool put_off(int sig) {
  Terminal& t = term();
  if (!t.putting_off.load()) return false;
  if (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGABRT ||
      sig == SIGTRAP || sig == SIGSYS) {
    return false;
  }
  const std::uint64_t bit = std::uint64_t{1} << sig;
  if (sig == SIGCONT) t.put_off.fetch_and(~(std::uint64_t{1} << SIGTSTP));
  t.put_off.fetch_or(bit);
  if (t.putting_off.load()) return true;
  // The frame ended meanwhile (the handler runs on another of the program's threads): the
  // signal is raised by the frame's end if that took it already, or acted on here.
  return (t.put_off.fetch_and(~bit) & bit) == 0;
}

void mask(int how, int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(how, &set, nullptr);
}

void unblock(int sig) { mask(SIG_UNBLOCK, sig); }

void on_ending_signal(int sig) {
  if (put_off(sig)) return;
  Terminal& t = term();
  if (t.active.exchange(false)) give_back();
  sigaction(sig, &t.old_actions[sig], nullptr);
  unblock(sig);
  raise(sig);  // a fault returns and faults again, now under the old action
}

void install(int sig, void (*handler)(int));
termios raw_mode(const termios& saved);

// The stop itself, by the default action. It is raised while the handler still blocks the
// signal, so that one more that came during the give-back (a second Ctrl-Z, a kill) is the same
// pending signal and makes the same single stop, not a second stop right after fg. A SIGCONT
// that came since the handler began (`continues` was the count then) voids it: a quick kill
// -TSTP and kill -CONT would otherwise leave the program stopped with no one to continue it.
// One that comes after the raise voids it by itself (the kernel drops the pending stop).
void stop_unless_continued(int sig, unsigned continues) {
  signal(sig, SIG_DFL);
  raise(sig);  // pending until unblocked; a SIGCONT sent before this has run its handler now
  if (term().continues.load() != continues) {
    signal(sig, SIG_IGN);  // discards the pending stop
    return;
  }
  unblock(sig);  // stopped here until continued
  // A stop that comes while the terminal is taken again waits until the handler returns, so
  // that it never cuts the modes being sent in two.
  mask(SIG_BLOCK, sig);
}

void on_stop_signal(int sig) {
  if (put_off(sig)) return;
  Terminal& t = term();
  const int saved_errno = errno;
  const unsigned continues = t.continues.load();
  if (t.active.load()) {
    // What the program has not read was typed for it, not for the shell.
    tcflush(t.in_fd, TCIFLUSH);
    give_back();
    stop_unless_continued(sig, continues);
    install(sig, on_stop_signal);
    // Continued in the background (bg, or a SIGCONT from elsewhere), the program waits to be
    // brought to the foreground before it reads and changes the settings: tcdrain, like every
    // call that changes the terminal, stops a background process with SIGTTOU until then. The
    // settings read in the background would be whatever the shell uses at its prompt.
    tcdrain(t.in_fd);
    tcgetattr(t.in_fd, &t.saved);  // the shell may have changed the settings meanwhile
    t.raw = raw_mode(t.saved);
    take_over();
    terminal_resumed = 1;
    wake_backend();
  } else {
    signal(sig, SIG_DFL);
    raise(sig);
  }
  errno = saved_errno;
}

void on_continue(int sig) {
  term().continues.fetch_add(1);
  if (put_off(sig)) return;
  terminal_resumed = 1;
  wake_backend();
}

void on_resize(int sig) {
  if (put_off(sig)) return;
  terminal_resized = 1;
  wake_backend();
}

// ---- Installing the handlers ----

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  for (int s : ENDING_SIGNALS) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

void install_handlers() {
  Terminal& t = term();
  const auto take = [&](int sig, void (*handler)(int)) {
    sigaction(sig, nullptr, &t.old_actions[sig]);
    // A signal the program was started ignoring (nohup, a background job) stays ignored.
    if (t.old_actions[sig].sa_handler == SIG_IGN) return;
    install(sig, handler);
    t.installed[sig] = true;
  };
  for (int sig : ENDING_SIGNALS) take(sig, on_ending_signal);
  take(SIGTSTP, on_stop_signal);
  take(SIGCONT, on_continue);
  take(SIGWINCH, on_resize);
}

void remove_handlers() {
  Terminal& t = term();
  for (int sig = 0; sig < 64; ++sig) {
    if (!t.installed[sig]) continue;
    sigaction(sig, &t.old_actions[sig], nullptr);
    t.installed[sig] = false;
  }
}

// ---- Start ----

termios raw_mode(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  return raw;
}

void store(const std::string& bytes, char* buffer, std::size_t size, std::size_t* len) {
  *len = std::min(bytes.size(), size);
  std::memcpy(buffer, bytes.data(), *len);
}

void build_enter(const TerminalCaps& caps, Terminal::Modes& m) {
  std::string e;
  if (caps.alt_screen) e += "\x1b[?1049h";  // alternate screen
  e += caps.keypad_on;                      // application cursor keys and keypad
  if (caps.cursor_hide) e += "\x1b[?25l";   // cursor hidden
  if (caps.mouse_sgr) e += "\x1b[?1000h\x1b[?1003h\x1b[?1006h";  // buttons, motion, SGR
  if (caps.bracketed_paste) e += "\x1b[?2004h";
  if (!caps.utf8) e += caps.acs_enable;  // the line-drawing set designated
  if (caps.keyboard == TerminalKeyboard::KITTY) e += "\x1b[>1u";
  if (caps.keyboard == TerminalKeyboard::MODIFY_OTHER_KEYS) e += "\x1b[>4;2m";
  if (caps.meta_sends_escape) e += "\x1b[?1036h";  // Alt with a key sends ESC and the key
  store(e, m.enter, sizeof m.enter, &m.enter_len);
}

void build_restore(const TerminalCaps& caps, Terminal::Modes& m) {
  std::string r = "\x18";                    // CAN: ends a sequence cut short
  if (caps.sync_update) r += "\x1b[?2026l";  // ends a synchronized update cut short
  if (caps.meta_sends_escape) r += "\x1b[?1036l";
  if (caps.keyboard == TerminalKeyboard::KITTY) r += "\x1b[<u";
  if (caps.keyboard == TerminalKeyboard::MODIFY_OTHER_KEYS) r += "\x1b[>4m";
  if (!caps.utf8) r += caps.acs_end;      // out of the line-drawing set
  r += "\x1b[m";                          // default colours
  if (caps.scroll_region) r += "\x1b[r";  // the whole screen scrolls (the renderer keeps a region)
  if (caps.bracketed_paste) r += "\x1b[?2004l";
  if (caps.mouse_sgr) r += "\x1b[?1006l\x1b[?1003l\x1b[?1000l";  // mouse reports off
  if (caps.cursor_shapes) r += caps.cursor_shape_end;            // the terminal's own cursor shape
  if (caps.cursor_hide) r += "\x1b[?25h";                        // cursor shown
  r += caps.keypad_off;                                          // normal cursor keys and keypad
  if (caps.alt_screen) {
    r += "\x1b[?1049l";  // back to the normal screen and its cursor
  } else {
    r += "\x1b[H\x1b[2J";  // the program's picture cleared away
  }
  store(r, m.restore, sizeof m.restore, &m.restore_len);
}

// The modes and the restore for `caps`, made in the set not in use, which then is.
void build_modes(const TerminalCaps& caps) {
  Terminal& t = term();
  const int next = 1 - t.in_use.load();
  build_enter(caps, t.modes[next]);
  build_restore(caps, t.modes[next]);
  t.in_use.store(next);
}

bool open_wake_pipe() {
  Terminal& t = term();
  if (pipe(t.wake) != 0) return false;
  for (int fd : t.wake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

void close_wake_pipe() {
  Terminal& t = term();
  for (int& fd : t.wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void stop_at_exit() { terminal_stop(); }

}  // namespace

bool terminal_start_on(int in_fd, int out_fd, std::string* error) {
  Terminal& t = term();
  if (t.active.load()) return true;
  if (!isatty(in_fd) || !isatty(out_fd)) {
    if (error) *error = "Panelite needs a terminal: its standard input or output is not one.";
    return false;
  }
  const char* term_name = std::getenv("TERM");
  const std::string codeset = terminal_locale_codeset();
  TerminalCaps caps;
  if (!terminal_caps_for(term_name, std::getenv("COLORTERM"), codeset.c_str(), &caps, error)) {
    return false;
  }
  if (tcgetattr(in_fd, &t.saved) != 0 || !open_wake_pipe()) {
    if (error) *error = std::string("Panelite cannot set up the terminal: ") + std::strerror(errno);
    return false;
  }
  t.in_fd = in_fd;
  t.out_fd = out_fd;
  t.raw = raw_mode(t.saved);
  const char* no_color = std::getenv("NO_COLOR");

  // The restore is ready before the handlers that use it, and they before the terminal changes.
  build_modes(caps);
  t.active.store(true);
  install_handlers();
  {
    const TerminalSignalsHeld hold;
    tcsetattr(in_fd, TCSAFLUSH, &t.raw);
    const Terminal::Modes& m = t.now();
    write_fully(out_fd, m.enter, m.enter_len);
  }
  // The capability query goes out now and its replies are taken as they come (the session's
  // input, terminal_backend.cpp): nothing waits for them before the first frame.
  {
    const std::string_view query = terminal_start_query(term_name);
    const TerminalSignalsHeld hold;
    write_fully(out_fd, query.data(), query.size());
  }

  static bool exit_hook = false;
  if (!exit_hook) {
    std::atexit(stop_at_exit);
    exit_hook = true;
  }
  PcConfig config;
  // The NO_COLOR convention, and a terminal without colours: a monochrome adapter.
  if ((no_color != nullptr && no_color[0] != '\0') || caps.colours == TerminalColours::NONE) {
    config.adapter = AdapterKind::MDA;
    config.start_mode = 7;
  }
  config.mouse_driver = true;
  config.mouse_buttons = 3;  // terminals report the middle button too
  pc_power_on(config, terminal_backend());
  int cols = 80, rows = 25;
  terminal_size(out_fd, &cols, &rows);
  terminal_session_begin(in_fd, out_fd, t.wake[0], caps, cols, rows);
  return true;
}

bool terminal_start(std::string* error) { return terminal_start_on(0, 1, error); }

bool terminal_replies_taken(const TerminalCaps& caps) {
  Terminal& t = term();
  if (!t.active.load()) return false;
  std::string out;
  if (caps.keyboard == TerminalKeyboard::KITTY) out += "\x1b[>1u";  // flag 1: disambiguate
  if (caps.keyboard == TerminalKeyboard::MODIFY_OTHER_KEYS) out += "\x1b[>4;2m";  // level 2
  if (caps.meta_sends_escape) out += "\x1b[?1036h";  // Alt with a key sends ESC and the key
  // The terminal answers this after it has taken the push: what it sent before the answer is
  // in the legacy encoding, what it sends after it in the protocol's.
  const bool fence = caps.keyboard != TerminalKeyboard::LEGACY;
  if (fence) out += "\x1b[c";
  const TerminalSignalsHeld hold;
  if (!out.empty()) terminal_write_all(t.out_fd, out);
  build_modes(caps);
  return fence;
}

void terminal_stop() {
  Terminal& t = term();
  const TerminalSignalsHeld hold;
  if (!t.active.exchange(false)) return;
  terminal_session_end();
  tcsetattr(t.in_fd, TCSADRAIN, &t.saved);  // before the restore shows the shell's screen
  const Terminal::Modes& m = t.now();       // read once: the other set may become the one in use
  write_fully(t.out_fd, m.restore, m.restore_len);
  remove_handlers();
  close_wake_pipe();
}

void terminal_break() {
  terminal_stop();
  signal(SIGINT, SIG_DFL);
  unblock(SIGINT);
  raise(SIGINT);
  _exit(128 + SIGINT);
}

int terminal_signal_of_char(std::uint8_t c) {
  const termios& raw = term().raw;
  if (!term().active.load() || (raw.c_lflag & ISIG) == 0 || c == _POSIX_VDISABLE) return 0;
  if (raw.c_cc[VINTR] == c) return SIGINT;
  if (raw.c_cc[VSUSP] == c) return SIGTSTP;
  if (raw.c_cc[VQUIT] == c) return SIGQUIT;
  return 0;
}

void terminal_send_signal(int sig) {
  const int fd = term().in_fd;
  const pid_t foreground = fd >= 0 ? tcgetpgrp(fd) : -1;
  if (foreground > 0 && foreground == getpgrp()) {
    kill(0, sig);
  } else {
    raise(sig);
  }
}

void terminal_size(int fd, int* cols, int* rows) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    *cols = ws.ws_col;
    *rows = ws.ws_row;
  } else {
    *cols = 80;
    *rows = 25;
  }
}

TerminalSignalsHeld::TerminalSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH})
    sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &old_);
}

TerminalSignalsHeld::~TerminalSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

[[gnu::hot]] TerminalSignalsPutOff::TerminalSignalsPutOff() { term().putting_off.store(true); }

[[gnu::hot]] TerminalSignalsPutOff::~TerminalSignalsPutOff() {
  Terminal& t = term();
  t.putting_off.store(false);
  std::uint64_t signals = t.put_off.exchange(0);
  for (int sig = 1; signals != 0; ++sig) {
    if ((signals >> sig & 1) == 0) continue;
    signals &= ~(std::uint64_t{1} << sig);
    raise(sig);
  }
}

[[gnu::hot]] int terminal_write_all(int fd, std::string_view bytes) {
  int calls = 0;
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    ++calls;
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, 100);
      continue;
    }
    if (w <= 0) return -1;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return calls;
}

}  // namespace panelite
