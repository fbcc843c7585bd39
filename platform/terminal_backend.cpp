// The terminal backend at work: at the PC's idle points and after its services it reads the
// terminal's input into the keyboard and the mouse driver, shows the screen as frames, and
// waits when the program only polls.
//
// Frames, waits and the machine speed are the live backends' core's (live.h); this file feeds
// it the terminal's input, draws its frames and waits on the terminal.
//
// Placement: a screen smaller than the terminal shows centred both ways (or at the top-left,
// as terminal_set_placement says), with the margin in the terminal's default colours. Mouse
// reports are taken relative to the screen's top-left cell; a press in the margin goes nowhere.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/devices.h"
#include "platform/live.h"
#include "platform/terminal_input.h"
#include "platform/terminal_internal.h"
#include "platform/terminal_render.h"

namespace panelite {

volatile std::sig_atomic_t terminal_resized = 0;
volatile std::sig_atomic_t terminal_resumed = 0;

namespace {

TerminalPlacement placement = TerminalPlacement::CENTRED;  // kept from one session to the next
int esc_delay_ms = TERMINAL_ESC_TIMEOUT_MS;  // the same; ESCDELAY replaces it at each start

constexpr std::int64_t RESIZE_HOLD_NS = 100'000'000;  // the longest frames wait on a new layout

// A watch on the terminal's input: a thread that sleeps in poll() until the input can be read
// and then raises `readable`, so that the program's polls read the input only when something
// came, and a poll with nothing new makes no system call. The thread polls again only once the
// program has read what there was and lowered the flag, so it never spins on input it leaves
// for the program. It takes no signals: they go to the program's thread as before.
class InputWatch {
 public:
  // nullptr when the thread or its pipe cannot be made: the program then reads at every poll.
  static std::unique_ptr<InputWatch> start(int in_fd) {
    auto w = std::make_unique<InputWatch>();
    if (pipe(w->stop_) != 0) return nullptr;
    w->in_fd_ = in_fd;
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);  // the thread starts with every signal blocked
    // A small stack: the thread runs poll() and a wait on the flag, a few hundred bytes of
    // frames; the default (8 MiB of address space) is for threads that run a program. Where
    // the system will not start a thread on it, the default serves.
    pthread_attr_t attr;
    bool small = pthread_attr_init(&attr) == 0;
    if (small && pthread_attr_setstacksize(&attr, WATCH_STACK_BYTES) != 0) {
      pthread_attr_destroy(&attr);
      small = false;
    }
    w->started_ = small && pthread_create(&w->thread_, &attr, watch, w.get()) == 0;
    if (small) pthread_attr_destroy(&attr);
    if (!w->started_) w->started_ = pthread_create(&w->thread_, nullptr, watch, w.get()) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!w->started_) return nullptr;
    return w;
  }

  // True when the input is to be read at the next poll (also the first).
  bool readable() const { return state_.load(std::memory_order_acquire) != WAITING; }

  // The program has read everything the input held: the thread may wait for more.
  void read_all() {
    int was = READABLE;
    if (state_.compare_exchange_strong(was, WAITING, std::memory_order_acq_rel)) {
      state_.notify_one();
    }
  }

  InputWatch() = default;
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;
  ~InputWatch() {
    if (started_) {
      // The thread is waiting for the flag to fall, in poll(), or between the two; STOPPING
      // ends each: the wait wakes to it, the pipe ends the poll, and the flag is never raised
      // over it.
      state_.store(STOPPING, std::memory_order_release);
      state_.notify_one();
      const char stop = 0;
      while (write(stop_[1], &stop, 1) < 0 && errno == EINTR) {
      }
      pthread_join(thread_, nullptr);
    }
    for (int fd : stop_) {
      if (fd >= 0) close(fd);
    }
  }

 private:
  static constexpr int WAITING = 0;   // the program has read everything: the thread watches
  static constexpr int READABLE = 1;  // something came: the program reads at its next poll
  static constexpr int STOPPING = 2;  // the watch ends (or has failed): every poll reads

  // The thread allocates and frees nothing, so the C library gives it no memory of its own.
  static void* watch(void* self) {
    auto* w = static_cast<InputWatch*>(self);
    watch_input(w->in_fd_, w->stop_[0], &w->state_);
    return nullptr;
  }

  static void watch_input(int in_fd, int stop_fd, std::atomic<int>* state) {
    for (;;) {
      state->wait(READABLE, std::memory_order_acquire);
      if (state->load(std::memory_order_acquire) == STOPPING) return;
      pollfd fds[2] = {{in_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
      const int n = poll(fds, 2, -1);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0 && fds[1].revents != 0) return;
      if (n < 0) {  // no more watching: the flag stays up for good and every poll reads
        state->store(STOPPING, std::memory_order_release);
        return;
      }
      // Input, a hang-up or an error: the program reads and finds out which.
      int was = WAITING;
      if (!state->compare_exchange_strong(was, READABLE, std::memory_order_acq_rel) &&
          was == STOPPING) {
        return;
      }
    }
  }

  static constexpr std::size_t WATCH_STACK_BYTES = 64 * 1024;

  std::atomic<int> state_{READABLE};
  int in_fd_ = -1;
  int stop_[2] = {-1, -1};
  pthread_t thread_{};
  bool started_ = false;
};

int reply_wait_ms = TERMINAL_REPLY_WAIT_MS;

// The replies to the start-up query, taken from the input as they come. The first frame does
// not wait for them: it is drawn from terminfo's and the environment's picture, which shows
// nothing wrong on any terminal (terminal_caps_unanswered), and what the replies tell is taken
// when the DA1 reply that ends them comes (or their time is over). Meanwhile each read is
// scanned for them before the decoder sees it: a reply is taken out whole, what was typed goes
// on at once, and a reply cut short by the end of a read waits for its rest, up to the bound;
// the bytes that could also be the start of a key (ESC, ESC [, ESC P) only as long as the
// decoder would wait for that key's rest, so that Esc typed meanwhile comes no later. After a
// keyboard protocol's push the terminal's keys come as they did until its answer to the DA1
// query sent after the push (FENCE): what came before is decoded in the legacy encoding and
// finished there, what comes after in the protocol's.
enum class ReplyWait : std::uint8_t {
  NONE,   // nothing awaited: the input goes to the decoder
  QUERY,  // the replies to the start-up query, until their DA1
  FENCE,  // the answer to the DA1 query after a keyboard protocol's push
};
struct Replies {
  ReplyWait wait = ReplyWait::NONE;
  std::int64_t until_ms = 0;       // when the wait gives up (session milliseconds)
  std::string held;                // the start of a reply that a read cut short
  std::int64_t held_since_ms = 0;  // when its first byte came
  TerminalCaps caps;  // terminfo's and the environment's picture with what the replies told
  TerminalKeyboard pushed = TerminalKeyboard::LEGACY;  // the protocol switched on (FENCE)
};

// The session: one terminal, from terminal_start to terminal_stop.
struct Session {
  LiveSession live;  // the clock, the frames' times and the pacing
  int in_fd = -1, out_fd = -1, wake_fd = -1;
  TerminalRenderer renderer;
  TerminalDecoder decoder;
  DisplayPicture picture;
  std::string frame;
  std::vector<TerminalEvent> events;
  bool mouse_unseen = false;              // a mouse event came after the program's last mouse query
  std::uint32_t mouse_queries = 0;        // the driver's query count when it came
  bool size_message = false;              // the terminal shows the size message, not the picture
  std::int64_t resize_hold_until_ns = 0;  // frames wait for the program's new layout until then
  std::uint32_t mode_sets_at_resize = 0;  // or until it sets a mode
  std::unique_ptr<InputWatch> watch;      // nullptr: the input is read at every poll
  Replies replies;
};

// Never destroyed: terminal_stop may run from an exit hook after static destructors.
[[gnu::hot]] Session& session() {
  static Session* s = new Session;
  return *s;
}

std::int64_t elapsed_ns() { return session().live.elapsed_ns(); }
std::int64_t elapsed_ms() { return session().live.elapsed_ms(); }

void forget_terminal(Session& s) {
  s.renderer.valid = false;
  s.renderer.pen_known = false;
  s.renderer.style_known = false;
  s.size_message = false;
  s.live.frame_lost();  // the next chance draws
}

// A program that asked for resize events gets the resize word after the keys typed before the
// resize; one waiting (in the queue or the BIOS buffer) stands for any number of resizes.
void queue_resize_word(Session& s) {
  if (!keyboard_resize_events_on() || keyboard_holds(RESIZE_KEY_WORD)) return;
  if (s.live.keys.holds(RESIZE_KEY_WORD)) return;
  s.live.keys.push(RESIZE_KEY_WORD, 0);
  s.resize_hold_until_ns = elapsed_ns() + RESIZE_HOLD_NS;
  s.mode_sets_at_resize = pc_devices().video.mode_sets;
}

// A program that hears of resizes sets a new mode when it takes the word and lays its screen
// out again: until it has set one and come back to wait for input (or a short while has
// passed), frames wait, so that neither the old screen in the new size (or the size message,
// when the terminal shrank) nor a half-drawn layout is shown first.
bool holding_for_new_layout(const Session& s) { return s.resize_hold_until_ns > elapsed_ns(); }

// At an idle point: a program that has set a mode since the resize has laid its screen out.
void end_hold_after_new_layout(Session& s) {
  if (pc_devices().video.mode_sets != s.mode_sets_at_resize) s.resize_hold_until_ns = 0;
}

// What the signal handlers left for the main line.
[[gnu::hot]] void take_signals(Session& s) {
  if (terminal_resized != 0) {
    terminal_resized = 0;
    const int cols = s.renderer.term_cols, rows = s.renderer.term_rows;
    terminal_size(s.out_fd, &s.renderer.term_cols, &s.renderer.term_rows);
    forget_terminal(s);
    if (s.renderer.term_cols != cols || s.renderer.term_rows != rows) queue_resize_word(s);
  }
  if (terminal_resumed != 0) {
    terminal_resumed = 0;
    const int cols = s.renderer.term_cols, rows = s.renderer.term_rows;
    terminal_size(s.out_fd, &s.renderer.term_cols, &s.renderer.term_rows);
    if (s.renderer.term_cols != cols || s.renderer.term_rows != rows) queue_resize_word(s);
    forget_terminal(s);
    s.renderer.cursor_on = 0;   // entering the terminal again hides the cursor
    s.renderer.acs_on = false;  // and leaving it ended the line-drawing set
    s.renderer.cursor_kind = -1;
  }
}

void write_out(Session& s, std::string_view bytes) {
  const TerminalSignalsPutOff hold;
  terminal_write_all(s.out_fd, bytes);
}

[[gnu::hot]] void draw_frame(Session& s) {
  if (holding_for_new_layout(s)) return;
  s.live.frame_started();
  terminal_capture_in_place(s.picture);
  s.frame.clear();
  const bool fits =
      s.renderer.term_cols >= s.picture.cols && s.renderer.term_rows >= s.picture.rows;
  if (!fits) {
    if (s.size_message) return;  // shown already; a resize takes it away
    terminal_render_size_message(s.renderer, s.picture.cols, s.picture.rows, s.frame);
    s.size_message = true;
  } else {
    if (s.size_message) forget_terminal(s);
    const bool centred = placement == TerminalPlacement::CENTRED;
    s.renderer.origin_x = centred ? (s.renderer.term_cols - s.picture.cols) / 2 : 0;
    s.renderer.origin_y = centred ? (s.renderer.term_rows - s.picture.rows) / 2 : 0;
    terminal_render(s.renderer, s.picture, s.frame);
  }
  if (!s.frame.empty()) write_out(s, s.frame);
}

// The control character that a terminal without a keyboard protocol sends for the key: Ctrl
// (without Alt) with a letter, or with [ \ ] ^ _; -1 for any other key. The decoder gives
// these keys the words of their control characters, or the word of the character with Ctrl
// held ([ \ ] ^ _ under the protocols); Ctrl-Enter and the like have words of their own.
int control_char_of(const TerminalEvent& ev) {
  if ((ev.shift & 0x04) == 0 || (ev.shift & 0x08) != 0) return -1;
  const std::uint8_t c = reg_lo(ev.word);
  if (c >= 0x01 && c <= 0x1F) return ev.word == key_word_for_char(c) ? c : -1;
  if (c >= '[' && c <= '_' && ev.word == key_word_for_char(c)) return c & 0x1F;
  return -1;
}

// Under the kitty keyboard protocol and modifyOtherKeys, Ctrl-C, Ctrl-Z and the like come as
// sequences (CSI 99;5u, CSI 27;5;99~), which the terminal driver passes on as they are. Such a
// key does what its control character does where a terminal sends that: the driver's signal
// where the settings make the character one (Ctrl-C ends the program with the terminal
// restored, Ctrl-Z suspends it), and otherwise Ctrl-C is the break, as its byte is. Returns
// whether the key was taken so.
bool act_as_control_char(const TerminalEvent& ev) {
  const int c = control_char_of(ev);
  if (c < 0) return false;
  if (const int sig = terminal_signal_of_char(static_cast<std::uint8_t>(c))) {
    terminal_send_signal(sig);
    return true;
  }
  if (c == 0x03) terminal_break();
  return false;
}

void apply(Session& s, const TerminalEvent& ev) {
  switch (ev.kind) {
    case TerminalEventKind::KEY:
      if (act_as_control_char(ev)) break;
      s.live.keys.push(ev.word, ev.shift);
      break;
    case TerminalEventKind::MOUSE: {
      // The cell of the screen as the terminal last showed it (also between a resize and the
      // frame after it: the user pointed at what was shown). Outside it (the margin), the
      // pointer stays at the nearest edge cell and a press is not seen; a release still is, so
      // no button stays held down.
      const TerminalRenderer& r = s.renderer;
      const bool placed = r.cols > 0 && r.rows > 0 && !s.size_message;
      int col = ev.col - (placed ? r.origin_x : 0);
      int row = ev.row - (placed ? r.origin_y : 0);
      const bool inside = !placed || (col >= 0 && col < r.cols && row >= 0 && row < r.rows);
      if (placed) {
        col = std::clamp(col, 0, std::max(r.cols - 1, 0));
        row = std::clamp(row, 0, std::max(r.rows - 1, 0));
      }
      if (inside || ev.button < 0 || !ev.down) mouse_device_move(col * 8, row * 8);
      if (ev.button >= 0 && (inside || !ev.down)) mouse_device_button(ev.button, ev.down);
      if (ev.wheel != 0 && inside) mouse_device_wheel(ev.wheel);
      s.mouse_unseen = true;
      s.mouse_queries = pc_devices().mouse.button_queries;
      break;
    }
    case TerminalEventKind::BREAK: terminal_break();
    case TerminalEventKind::NONE: break;
  }
}

void apply_events(Session& s) {
  if (!s.events.empty()) s.live.pacing.input_arrived = true;
  for (const TerminalEvent& ev : s.events) apply(s, ev);
}

// Bytes that came at `at_ms` (now, unless they waited in Replies::held) to the decoder.
[[gnu::hot]] void decode(Session& s, std::string_view bytes, std::int64_t at_ms = -1) {
  s.events.clear();
  const std::int64_t now = elapsed_ms();
  if (bytes.empty()) {
    terminal_decoder_tick(s.decoder, now, s.events);
  } else {
    terminal_decoder_feed(s.decoder, bytes, at_ms < 0 ? now : at_ms, s.events);
    if (at_ms >= 0) terminal_decoder_tick(s.decoder, now, s.events);
  }
  apply_events(s);
}

// ---- The replies to the start-up query ----

// A held reply's start that a typed key could also begin: ESC, ESC [ (Alt-[), ESC P (Alt-P).
bool could_be_a_key(std::string_view held) { return !held.empty() && held.size() <= 2; }

// When the held bytes go on to the decoder as typed input unless their reply's rest comes.
std::int64_t held_until_ms(const Session& s) {
  const Replies& q = s.replies;
  if (q.held.empty()) return -1;
  if (!could_be_a_key(q.held)) return q.until_ms;
  return std::min(q.until_ms, q.held_since_ms + terminal_decoder_wait(s.decoder));
}

// The same for held bytes that may be a key's, which must not wait longer than the key would;
// -1 for none. The rest wait for more input or the end: none is a key, and a wait past its
// bound ends at the next read, after the bytes that came meanwhile (a busy program reads the
// replies late, yet they came in time).
std::int64_t key_held_until_ms(const Session& s) {
  return could_be_a_key(s.replies.held) ? held_until_ms(s) : -1;
}

void release_held(Session& s) {
  Replies& q = s.replies;
  if (q.held.empty()) return;
  const std::string held = std::move(q.held);
  q.held.clear();
  decode(s, held, q.held_since_ms);
}

// Where the renderer stood on what the replies changed: a colour depth repaints everything, so
// does a REP that proves not to repeat what frames have used it for (the terminal may show the
// wrong cells); what only adds a saving (REP, the synchronized update) or concerns the input
// changes nothing shown.
void take_caps(Session& s, const TerminalCaps& caps) {
  const TerminalCaps& was = s.renderer.caps;
  const bool repaint =
      caps.colours != was.colours || (was.rep && !caps.rep) || (was.rep_any && !caps.rep_any);
  s.renderer.caps = caps;
  if (repaint) forget_terminal(s);
}

// The keyboard protocol's encoding from here on: what came before is finished in the old one.
void switch_keyboard(Session& s) {
  s.events.clear();
  terminal_decoder_finish(s.decoder, elapsed_ms(), s.events);
  apply_events(s);
  s.decoder.keyboard = s.replies.pushed;
}

// The wait of the replies is over: by their DA1 (`answered`) or by their bound.
void replies_in(Session& s) {
  Replies& q = s.replies;
  if (q.wait == ReplyWait::QUERY) {
    take_caps(s, q.caps);
    q.pushed = q.caps.keyboard;
    if (terminal_replies_taken(q.caps)) {
      q.wait = ReplyWait::FENCE;
      q.until_ms = elapsed_ms() + reply_wait_ms;
      return;
    }
  } else if (q.wait == ReplyWait::FENCE) {
    switch_keyboard(s);
  }
  q.wait = ReplyWait::NONE;
}

void take_bytes(Session& s, std::string_view bytes);

// Bytes read while replies are awaited: the replies out, what was typed on to the decoder.
void take_awaited(Session& s, std::string_view bytes) {
  Replies& q = s.replies;
  const std::int64_t now = elapsed_ms();
  const bool were_held = !q.held.empty();
  const std::int64_t since = were_held ? q.held_since_ms : now;
  std::string got = std::move(q.held);
  q.held.clear();
  got.append(bytes);
  const TerminalReplyScan scan = terminal_take_replies(got, &q.caps);
  if (scan.end > 0) decode(s, std::string_view(got).substr(0, scan.end), were_held ? since : -1);
  if (!scan.answered) {
    if (scan.end < got.size()) {
      q.held = got.substr(scan.end);
      q.held_since_ms = scan.end == 0 ? since : now;
    }
    return;
  }
  replies_in(s);
  if (scan.end < got.size()) take_bytes(s, std::string_view(got).substr(scan.end));
}

[[gnu::hot]] void take_bytes(Session& s, std::string_view bytes) {
  if (s.replies.wait == ReplyWait::NONE) {
    decode(s, bytes);
  } else {
    take_awaited(s, bytes);
  }
}

// Time passes while replies are awaited: held bytes that waited long enough are typed input,
// and a wait past its bound is over with what has come.
void watch_replies(Session& s) {
  Replies& q = s.replies;
  if (q.wait == ReplyWait::NONE) return;
  const std::int64_t now = elapsed_ms();
  const std::int64_t held = held_until_ms(s);
  if (held >= 0 && now >= held) release_held(s);
  if (now >= q.until_ms) replies_in(s);
}

// The program ends while replies are still on their way: they are read and dropped (within
// their bound), or they would reach the shell as typed input. What was typed meanwhile goes
// with them: the program has ended, and the terminal cannot be given it back.
void drain_replies(Session& s) {
  Replies& q = s.replies;
  const std::int64_t until = q.until_ms;
  std::string got = std::move(q.held);
  q.held.clear();
  while (q.wait != ReplyWait::NONE) {
    const std::int64_t left = until - elapsed_ms();
    if (left <= 0) break;
    pollfd fd{s.in_fd, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) break;
    char buf[256];
    const ssize_t n = read(s.in_fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    TerminalCaps ignored = q.caps;
    const TerminalReplyScan scan = terminal_take_replies(got, &ignored);
    if (scan.answered) break;
    got.erase(0, scan.end);
  }
  q.wait = ReplyWait::NONE;
}

// The terminal is gone (a hang-up whose signal is ignored, or the descriptor closed under us):
// nothing can come any more, and polling on would only spin.
[[noreturn]] void hang_up() {
  terminal_stop();
  _exit(1);
}

// Reads what the terminal has sent (the descriptor never blocks: VMIN and VTIME are 0): when
// the watch says something came, or always after a wait (`waited`), whose poll() may have seen
// input before the watch's did.
[[gnu::hot]] void pump_input(Session& s, bool waited = false) {
  if (!s.watch || waited || s.watch->readable()) {
    char buf[4096];
    for (int round = 0; round < 16; ++round) {
      const ssize_t n = read(s.in_fd, buf, sizeof buf);
      if (n < 0 && errno == EIO) hang_up();  // the terminal is gone
      if (n <= 0) break;
      take_bytes(s, std::string_view(buf, static_cast<std::size_t>(n)));
      if (static_cast<std::size_t>(n) < sizeof buf) break;
    }
    if (s.watch) s.watch->read_all();  // what is left, or came since, raises the flag again
  }
  watch_replies(s);
  decode(s, {});
  s.live.keys.deliver();
}

void drain_wake_pipe(Session& s) {
  char buf[64];
  while (read(s.wake_fd, buf, sizeof buf) > 0) {
  }
}

// A press that came while the program asked about another button (each query lets input in)
// is still uncounted after the query: the program's next pass must find it.
bool press_uncounted() {
  const MouseDevice& m = pc_devices().mouse;
  for (int b = 0; b < m.buttons && b < MOUSE_MAX_BUTTONS; ++b) {
    if (m.presses[b].count != 0) return true;
  }
  return false;
}

// The terminal's side of the live core: its input, its frames, its wait.
class TerminalBackend final : public LiveBackend {
 public:
  TerminalBackend() : LiveBackend(session().live) {}

  void display_size(int* cols, int* rows) override {
    Session& s = session();
    if (s.live.active) take_signals(s);  // the size as it is now, not as of the last frame
    *cols = s.renderer.term_cols;
    *rows = s.renderer.term_rows;
  }

 private:
  [[gnu::hot]] void idle_input(IdleKind kind) override {
    Session& s = session();
    end_hold_after_new_layout(s);
    take_input(kind == IdleKind::DISPATCH);  // the program's own loop saw the input come
  }

  [[gnu::hot]] void take_input(bool waited) override {
    Session& s = session();
    take_signals(s);
    pump_input(s, waited);
  }

  void show() override { draw_frame(session()); }

  bool mouse_unseen() override {
    Session& s = session();
    if (s.mouse_unseen && pc_devices().mouse.button_queries != s.mouse_queries &&
        !press_uncounted()) {
      s.mouse_unseen = false;
    }
    return s.mouse_unseen;
  }

  // The terminal's input, and the pipe its signal handlers write to.
  std::size_t poll_fds(std::vector<pollfd>& fds) override {
    const Session& s = session();
    fds.push_back({s.in_fd, POLLIN, 0});
    if (s.wake_fd < 0) return 1;
    fds.push_back({s.wake_fd, POLLIN, 0});
    return 2;
  }

  void woke(const pollfd* own) override {
    Session& s = session();
    // A hung-up terminal reports POLLHUP, often together with POLLIN (reads then give 0 or EIO).
    if ((own[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hang_up();
    if (s.wake_fd >= 0 && (own[1].revents & POLLIN) != 0) drain_wake_pipe(s);
  }

  // A pending Esc is finished at its timeout; frames held for a new layout are drawn when the
  // hold ends, whatever else comes.
  std::int64_t own_deadline_ms() override {
    const Session& s = session();
    std::int64_t at = terminal_decoder_deadline(s.decoder);
    if (s.replies.wait != ReplyWait::NONE) at = live_earliest(at, key_held_until_ms(s));
    if (holding_for_new_layout(s)) {
      const std::int64_t hold = s.resize_hold_until_ns / 1'000'000 + 1;
      if (at < 0 || hold < at) at = hold;
    }
    return at;
  }

  bool input_at_hand() override { return false; }
};

}  // namespace

void terminal_set_placement(TerminalPlacement where) {
  placement = where;
  forget_terminal(session());  // shown again at the new place by the next frame
}

bool terminal_set_esc_delay(int ms) {
  if (ms < 0 || ms > TERMINAL_ESC_DELAY_MAX_MS) return false;
  esc_delay_ms = ms;
  session().decoder.esc_delay_ms = ms;  // what is pending already waits the new time
  return true;
}

int terminal_esc_delay() { return esc_delay_ms; }

Backend* terminal_backend() {
  static TerminalBackend* backend = new TerminalBackend;  // the PC keeps pointing at it
  return backend;
}

void terminal_set_reply_wait(int ms) {
  reply_wait_ms = std::clamp(ms, 0, TERMINAL_REPLY_WAIT_MAX_MS);
}

void terminal_session_begin(int in_fd, int out_fd, int wake_fd, const TerminalCaps& caps, int cols,
                            int rows) {
  Session& s = session();
  s = Session{};
  s.live.begin();
  s.in_fd = in_fd;
  s.out_fd = out_fd;
  s.wake_fd = wake_fd;
  s.renderer.caps = terminal_caps_unanswered(caps);
  s.replies.caps = caps;
  s.replies.wait = ReplyWait::QUERY;
  s.replies.until_ms = elapsed_ms() + reply_wait_ms;
  s.renderer.glyphs = terminal_glyphs_for(caps);
  s.decoder.keyboard = caps.keyboard;
  terminal_set_esc_delay(terminal_esc_delay_parse(std::getenv("ESCDELAY")));  // -1: kept
  s.decoder.esc_delay_ms = esc_delay_ms;
  if (!caps.utf8) s.decoder.charset = terminal_input_charset_for(caps.codeset);
  s.renderer.term_cols = cols;
  s.renderer.term_rows = rows;
  s.renderer.cursor_on = 0;  // the start hides it
  terminal_resized = 0;
  terminal_resumed = 0;
  s.watch = InputWatch::start(in_fd);
}

void terminal_session_end() {
  Session& s = session();
  s.live.active = false;
  s.live.keys.clear();
  s.watch.reset();
  drain_replies(s);
}

}  // namespace panelite
