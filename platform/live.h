// The core that the live backends (the terminal, the desktop window) share: a session's
// real-time tick clock, frame pacing, the pacing of idle polls and the machine speed held to
// real time. A live backend derives from LiveBackend and supplies its input, its frames and
// its wait; the core decides, at every idle point and after every service, when to take input,
// when to show a frame and how long to wait. Internal to the backends; the library above sees
// only the Backend it is. All inline: the window backend is a library of its own, and the core
// is compiled into each backend's library rather than exported from one.
//
// Frames: one whenever FRAME_NS has passed since the last at an idle point or after a service,
// and always before a wait, so what the program wrote is seen before it waits on the user. With
// a machine speed set, also whenever the program's work runs a frame ahead of real time.
//
// Idle: a DOS program polls in a loop. When it polls with no new input, and has done no work
// since its previous poll (under 1 ms), the backend shows the screen and waits for input or the
// next clock tick; a few polls after each wait go through at once, so that a loop making
// several calls per pass (key status, mouse, clock) still runs a pass every tick. A key wait
// waits for input alone; a program that says it waits for input and nothing else (INPUT_WAIT)
// sleeps until input arrives, or until the next tick while a mouse event it has not looked at
// waits in the backend.
//
// Waits and outside events: every wait is one poll() on the backend's own descriptors (the
// terminal, the window's display connection), the wake-up pipe of posts and stored keys, and
// the watched descriptors, until the earliest of what the wait waits for, the backend's own next
// action and the next timer; it does not block while something posted waits. What those sources
// bring runs at each idle point's start and after each wait (events.h).
#pragma once

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/platform.h"

namespace panelite {

// CLOCK_MONOTONIC, in nanoseconds.
inline std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * NS_PER_SECOND + ts.tv_nsec;
}

// The longest a live backend lets the screen go unshown while the program runs: 1/60 s.
inline constexpr std::int64_t FRAME_NS = NS_PER_SECOND / 60;

// Keyboard polls with nothing to do, as a backend paces them. A program whose polls come in a
// tight loop is waiting for the user; one whose polls are more than WORK_NS apart, or that has
// just been given input, is working. A few quick polls in a row go through at once (a frame
// drawn only when one is due); after them the backend shows the frame and sleeps until input or
// the next tick, so a polling loop costs no CPU while new input still wakes it at once.
struct PollPacing {
  static constexpr std::int64_t WORK_NS = 1'000'000;
  static constexpr int FREE_POLLS = 8;  // polls let through after each wait

  std::int64_t last_idle_ns = 0;  // when the previous idle point returned to the program
  int free_polls = FREE_POLLS;
  bool input_arrived = false;  // since the previous idle point

  // True when this poll should show the frame and wait; false: draw only if a frame is due.
  bool should_wait(std::int64_t now_ns) {
    if (input_arrived || now_ns - last_idle_ns > WORK_NS) {
      free_polls = FREE_POLLS;
      return false;
    }
    if (free_polls > 0) {
      --free_polls;
      return false;
    }
    return true;
  }
  // The backend has waited for input: the next polls go through again.
  void waited() { free_polls = FREE_POLLS; }
  // The idle point returns to the program at `now_ns`.
  void returned(std::int64_t now_ns) {
    input_arrived = false;
    last_idle_ns = now_ns;
  }
};

// Keys typed ahead of the BIOS buffer, oldest first. They go into the buffer while it has room,
// as a keyboard puts them there when they are typed; the shift byte tells the modifiers of the
// last one. A key typed while MAX of them wait is dropped.
class TypedKeys {
 public:
  static constexpr std::size_t MAX = 4096;

  void push(std::uint16_t word, std::uint8_t shift) {
    if (keys_.size() < MAX) keys_.push_back({word, shift});
  }
  bool empty() const { return keys_.empty(); }
  void clear() { keys_.clear(); }
  // Whether `word` waits here.
  bool holds(std::uint16_t word) const {
    for (const Key& k : keys_) {
      if (k.word == word) return true;
    }
    return false;
  }
  // Moves keys into the BIOS buffer while it has room.
  void deliver() {
    while (!keys_.empty() && keyboard_pending() < KEYBOARD_BUFFER_WORDS) {
      keyboard_set_shift(keys_.front().shift);
      keyboard_push(keys_.front().word);
      keys_.pop_front();
    }
  }

 private:
  struct Key {
    std::uint16_t word;
    std::uint8_t shift;
  };
  std::deque<Key> keys_;
};

// What the core keeps of one session, from its start to its end. The backend owns it (inside
// its own session record) and resets it with begin() at every start.
struct LiveSession {
  bool active = false;             // between the backend's start and stop
  std::int64_t start_ns = 0;       // monotonic time of the start: the clock's tick 0
  std::int64_t last_frame_ns = 0;  // when the last frame was drawn (session time)
  std::int64_t machine_ns = 0;     // how far the machine's work has brought it (machine speed)
  PollPacing pacing;
  TypedKeys keys;
  std::int64_t last_look_ms = -1;  // when the idle points last looked at the watched descriptors
  std::vector<pollfd> fds;         // the wait's, kept to save an allocation a wait

  // The session starts now: the clock at tick 0, a frame due at once, nothing paced or typed yet.
  void begin() {
    active = true;
    start_ns = monotonic_ns();
    last_frame_ns = 0;
    machine_ns = 0;
    pacing = PollPacing{};
    keys.clear();
    last_look_ms = -1;
  }
  std::int64_t elapsed_ns() const { return monotonic_ns() - start_ns; }
  std::int64_t elapsed_ms() const { return elapsed_ns() / 1'000'000; }
  bool frame_due() const { return elapsed_ns() - last_frame_ns >= FRAME_NS; }
  // The backend draws a frame now.
  void frame_started() { last_frame_ns = elapsed_ns(); }
  // What the screen shows is no longer known: the next chance draws.
  void frame_lost() { last_frame_ns = 0; }
};

// A backend fed from the real world in real time. The Backend calls are the core's; the
// backend supplies the rest.
class LiveBackend : public Backend {
 public:
  explicit LiveBackend(LiveSession& session) : session_(session) {}

  void idle(IdleKind kind) final;
  std::int32_t ticks() final { return ticks_at(session_.elapsed_ns()); }
  void after_service(std::uint8_t vector) final;
  void work(std::int64_t ns) final;
  std::int64_t clock_ns() final { return session_.elapsed_ns(); }
  std::int64_t next_action_ns() final;
  int input_fds(int* fds, int max) final;

  ~LiveBackend() override = default;

 protected:
  // The start of an idle point of `kind`: takes what has come.
  virtual void idle_input(IdleKind kind) = 0;
  // Takes what has come: always after a wait (`waited`, whose wake-up may have come before the
  // backend's own notice of it), and when a frame is due.
  virtual void take_input(bool waited) = 0;
  // Shows the screen as it is now (a frame the backend may leave out when nothing changed).
  virtual void show() = 0;
  // A mouse event waits that the program has not yet asked the driver about.
  virtual bool mouse_unseen() = 0;
  // Appends what the backend's wait polls for its own input; returns how many.
  virtual std::size_t poll_fds(std::vector<pollfd>& fds) = 0;
  // After the wait's poll(): what it found for the entries poll_fds() gave (revents 0 after a
  // time-out or an interruption).
  virtual void woke(const pollfd* own) = 0;
  // When (session milliseconds) the backend next acts with no input coming; -1 for never.
  virtual std::int64_t own_deadline_ms() = 0;
  // Input the backend has at hand that its descriptors no longer show: the wait must not block.
  virtual bool input_at_hand() = 0;

 private:
  void wait_for_key();
  void sleep_until_input();
  void poll_point();
  void dispatch();
  // Waits until input arrives or session time `until_ns` (-1: no limit) has come, or earlier
  // for the backend's own next action or a timer, and runs what the outside sources brought.
  void wait(std::int64_t until_ns);
  // Runs what the outside sources have; `polled`: what the wait found for their descriptors.
  void run_events(const pollfd* polled, std::size_t n, bool look);

  LiveSession& session_;
};

// The start of an idle point. False when the session has ended: nothing can arrive any more,
// so a key wait sleeps a while instead of spinning. Otherwise the shift keys are let go when
// no typed key waits (in the buffer or in the backend's queue), as a typist's are after the
// key.
inline bool live_idle_begins(bool active, bool keys_queued, IdleKind kind) {
  if (!active) {
    if (kind == IdleKind::KEY_WAIT) usleep(50'000);
    return false;
  }
  if (keyboard_pending() == 0 && !keys_queued) keyboard_set_shift(0);
  return true;
}

// The earlier of two times, where -1 is never.
inline std::int64_t live_earliest(std::int64_t a, std::int64_t b) {
  return a < 0 ? b : b < 0 ? a : std::min(a, b);
}

[[gnu::hot]] inline void LiveBackend::idle(IdleKind kind) {
  if (!live_idle_begins(session_.active, !session_.keys.empty(), kind)) return;
  idle_input(kind);
  // The watched descriptors are looked at once a millisecond at the most between waits: a
  // program that polls in a tight loop makes no system call a poll for them.
  const std::int64_t now_ms = session_.elapsed_ms();
  const bool look = kind == IdleKind::DISPATCH || now_ms != session_.last_look_ms;
  if (look) session_.last_look_ms = now_ms;
  run_events(nullptr, 0, look);
  if (kind == IdleKind::KEY_WAIT) {
    wait_for_key();
  } else if (kind == IdleKind::INPUT_WAIT) {
    sleep_until_input();
  } else if (kind == IdleKind::DISPATCH) {
    dispatch();
  } else {
    poll_point();
  }
  session_.pacing.returned(session_.elapsed_ns());
}

// A mouse event the program has not looked at yet is looked at with the next tick's check.
inline std::int64_t LiveBackend::next_action_ns() {
  if (!session_.active) return -1;
  const std::int64_t own = own_deadline_ms();
  const std::int64_t mouse = mouse_unseen() ? next_tick_ns(session_.elapsed_ns()) : -1;
  return live_earliest(own < 0 ? -1 : own * 1'000'000, mouse);
}

inline int LiveBackend::input_fds(int* fds, int max) {
  if (!session_.active) return 0;
  std::vector<pollfd> own;
  poll_fds(own);
  int n = 0;
  for (const pollfd& p : own) {
    if (n < max) fds[n++] = p.fd;
  }
  return n;
}

inline void LiveBackend::run_events(const pollfd* polled, std::size_t n, bool look) {
  if (event_backend_run(session_.elapsed_ns(), polled, n, look)) {
    session_.pacing.input_arrived = true;  // the program runs on to see what they brought
  }
}

inline void LiveBackend::wait(std::int64_t until_ns) {
  std::vector<pollfd>& fds = session_.fds;
  fds.clear();
  const std::size_t own = poll_fds(fds);
  event_backend_fds(fds);
  std::int64_t until_ms = until_ns < 0 ? -1 : (until_ns + 999'999) / 1'000'000;
  until_ms = live_earliest(until_ms, own_deadline_ms());
  const std::int64_t timer_ns = event_backend_next_ns();
  until_ms = live_earliest(until_ms, timer_ns < 0 ? -1 : (timer_ns + 999'999) / 1'000'000);
  int timeout = -1;
  if (input_at_hand() || event_backend_pending()) {
    timeout = 0;
  } else if (until_ms >= 0) {
    timeout =
        static_cast<int>(std::clamp<std::int64_t>(until_ms - session_.elapsed_ms(), 0, INT_MAX));
  }
  if (poll(fds.data(), fds.size(), timeout) <= 0) {
    for (pollfd& p : fds) p.revents = 0;
  }
  woke(fds.data());
  run_events(fds.data() + own, fds.size() - own, false);
}

// A program with a loop of its own: what has come is taken (idle_input) and run, and the screen
// shown; the program's loop does the waiting. Input the backend holds that its descriptors no
// longer show, and keys waiting in the buffer for the program, keep the program's descriptor
// readable.
inline void LiveBackend::dispatch() {
  show();
  if (input_at_hand() || keyboard_pending() != 0) event_backend_wake();
  session_.pacing.waited();  // the program's loop waits between its calls
}

[[gnu::hot]] inline void LiveBackend::after_service(std::uint8_t /*vector*/) {
  if (!session_.active || !session_.frame_due()) return;
  take_input(false);
  show();
}

// With a machine speed set, the program's work takes emulated time, and real time must keep up
// with it: once the work is a frame's time ahead, the screen is shown and the backend sleeps
// until real time has caught up. So a loop that takes two seconds on the chosen machine takes
// about two seconds here and is seen frame by frame. Time the program spent waiting is not
// owed: the machine's time never lags the real one.
inline void LiveBackend::work(std::int64_t ns) {
  LiveSession& s = session_;
  if (!s.active) return;
  const std::int64_t now = s.elapsed_ns();
  s.machine_ns = std::max(s.machine_ns, now) + ns;
  if (s.machine_ns - now < FRAME_NS) return;
  take_input(false);
  show();
  for (std::int64_t left = s.machine_ns - s.elapsed_ns(); left > 0;
       left = s.machine_ns - s.elapsed_ns()) {
    const timespec wait{static_cast<time_t>(left / NS_PER_SECOND),
                        static_cast<long>(left % NS_PER_SECOND)};
    nanosleep(&wait, nullptr);  // a signal cuts it short: sleep on
  }
}

inline void LiveBackend::wait_for_key() {
  while (session_.active && keyboard_pending() == 0) {
    show();
    wait(-1);
    take_input(true);
  }
}

// The program waits for a key or a mouse event and for nothing else: show the screen and sleep
// until input arrives, with no wake-up on the clock's ticks. The program looks at the mouse
// only every few ticks, so while the backend holds a mouse event it has not asked about yet,
// the sleep ends at the next tick as a poll's does, and the program finds the event when it
// looks.
inline void LiveBackend::sleep_until_input() {
  const bool mouse_waits = mouse_unseen();
  if (keyboard_pending() != 0 || !session_.keys.empty()) return;
  show();
  wait(mouse_waits ? next_tick_ns(session_.elapsed_ns()) : -1);
  take_input(true);
  session_.pacing.waited();
}

// New input lets the program run on to see it; a key it leaves unread in the buffer (a delay
// loop does) does not, or that loop would spin.
inline void LiveBackend::poll_point() {
  const std::int64_t now = session_.elapsed_ns();
  if (!session_.pacing.should_wait(now)) {
    if (session_.frame_due()) show();
    return;
  }
  show();
  wait(next_tick_ns(now));
  take_input(true);
  session_.pacing.waited();
}

}  // namespace panelite
