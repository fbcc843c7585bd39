// Outside events: watched descriptors, timers, posts and stored keys from other threads, run on
// the program's thread at its idle points (see events.h), and the descriptor and calls for a
// program that runs its own loop.
//
// Threads: the watches and timers belong to the program's thread. Posts and stored keys come
// from any thread through the mailbox, under its lock; each one raises `signalled` and, when
// the flag was down, writes a byte to the wake-up pipe, so a wait wakes at once and the pipe
// never fills. Invariant: while something waits in the mailbox that no run has taken, the flag
// is up or the pipe holds a byte (a run lowers the flag and drains the pipe before it takes
// what waits).
//
// Callbacks: a run marks the sources `running`; while it is up, no run starts (a callback never
// runs inside another) and the waits it reaches poll neither the pipe nor the watches. Watches
// and timers that end meanwhile are only marked, and taken out when the run ends, so that the
// run's own lists stay valid under callbacks that watch, unwatch, add or cancel.
#include "platform/events.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/epoll.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/devices.h"

namespace panelite {

namespace {

struct Watch {
  EventId id;
  int fd;
  unsigned events;  // EVENT_FD_READ, EVENT_FD_WRITE
  EventFdFunction function;
  void* data;
  bool ended;
};

struct Timer {
  EventId id;
  std::int64_t due_ns;
  std::int64_t period_ns;  // 0: once
  EventTimerFunction function;
  void* data;
  bool ended;
};

// The program thread's part.
struct Sources {
  std::vector<Watch> watches;  // in the order they were made
  std::vector<Timer> timers;
  std::vector<EventId> polled;  // the watches event_backend_fds() gave last, in its order
  EventId last_id = 0;
  bool running = false;       // a run is under way: a callback may be running
  bool keys_left = false;     // stored keys found the keyboard buffer full: try again next run
  int epoll_fd = -1;          // event_fd(), once made
  std::vector<int> in_epoll;  // the descriptors it holds
};

// Never destroyed: another thread may post while the program ends.
Sources& sources() {
  static Sources* s = new Sources;
  return *s;
}

// Any thread's part.
struct Mailbox {
  std::mutex lock;
  std::deque<std::pair<EventPostFunction, void*>> posts;
  std::deque<std::uint16_t> keys;
  int pipe_fds[2] = {-1, -1};  // made on first need, never closed
  std::atomic<bool> signalled{false};
};

Mailbox& mailbox() {
  static Mailbox* m = new Mailbox;
  return *m;
}

// Under the mailbox's lock. Both ends never block: a full pipe is wake enough.
void make_pipe(Mailbox& m) {
  if (m.pipe_fds[0] >= 0 || pipe(m.pipe_fds) != 0) return;
  for (int fd : m.pipe_fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

int wake_read_fd() {
  Mailbox& m = mailbox();
  const std::lock_guard<std::mutex> hold(m.lock);
  make_pipe(m);
  return m.pipe_fds[0];
}

// After something was put in the mailbox (or a backend asks for a wake-up).
void signal_wake(Mailbox& m) {
  if (m.signalled.exchange(true, std::memory_order_acq_rel)) return;
  if (m.pipe_fds[1] < 0) return;
  const char byte = 1;
  while (write(m.pipe_fds[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

void drain_pipe() {
  const int fd = wake_read_fd();
  char buf[64];
  while (fd >= 0 && read(fd, buf, sizeof buf) > 0) {
  }
}

EventId next_id(Sources& s) {
  if (++s.last_id == 0) s.last_id = 1;
  return s.last_id;
}

short poll_bits(unsigned events) {
  short bits = 0;
  if ((events & EVENT_FD_READ) != 0) bits |= POLLIN | POLLPRI;
  if ((events & EVENT_FD_WRITE) != 0) bits |= POLLOUT;
  return bits;
}

// What a watch asking for `events` is told of poll()'s `revents`; 0 when nothing for it.
unsigned ready_bits(unsigned events, short revents) {
  unsigned ready = 0;
  if ((revents & (POLLIN | POLLPRI)) != 0) ready |= EVENT_FD_READ;
  if ((revents & POLLOUT) != 0) ready |= EVENT_FD_WRITE;
  ready &= events;
  if ((revents & POLLHUP) != 0) ready |= EVENT_FD_HANGUP;
  if ((revents & POLLERR) != 0) ready |= EVENT_FD_ERROR;
  if ((revents & POLLNVAL) != 0) ready |= EVENT_FD_INVALID;
  return ready;
}

void remove_ended(Sources& s) {
  std::erase_if(s.watches, [](const Watch& w) { return w.ended; });
  std::erase_if(s.timers, [](const Timer& t) { return t.ended; });
}

// The program's descriptor for its own loop holds the backend's input descriptors, the pipe and
// every watched descriptor. Kept in step whenever the program hands Panelite control; a
// descriptor epoll refuses (a regular file) is left out.
void sync_epoll(Sources& s) {
#ifdef __linux__
  if (s.epoll_fd < 0) return;
  std::vector<std::pair<int, std::uint32_t>> wanted;
  auto want = [&wanted](int fd, std::uint32_t bits) {
    for (auto& w : wanted) {
      if (w.first == fd) {
        w.second |= bits;
        return;
      }
    }
    wanted.emplace_back(fd, bits);
  };
  if (Backend* b = pc_backend()) {
    int fds[8];
    const int n = std::clamp(b->input_fds(fds, 8), 0, 8);
    for (int i = 0; i < n; ++i) want(fds[i], EPOLLIN);
  }
  want(wake_read_fd(), EPOLLIN);
  for (const Watch& w : s.watches) {
    if (!w.ended) {
      want(w.fd, ((w.events & EVENT_FD_READ) != 0 ? EPOLLIN | EPOLLPRI : 0u) |
                     ((w.events & EVENT_FD_WRITE) != 0 ? EPOLLOUT : 0u));
    }
  }
  for (int fd : s.in_epoll) {
    const bool kept =
        std::any_of(wanted.begin(), wanted.end(), [fd](auto& w) { return w.first == fd; });
    if (!kept) epoll_ctl(s.epoll_fd, EPOLL_CTL_DEL, fd, nullptr);
  }
  s.in_epoll.clear();
  for (const auto& [fd, bits] : wanted) {
    epoll_event ev{};
    ev.events = bits;
    ev.data.fd = fd;
    int r = epoll_ctl(s.epoll_fd, EPOLL_CTL_ADD, fd, &ev);
    if (r != 0 && errno == EEXIST) r = epoll_ctl(s.epoll_fd, EPOLL_CTL_MOD, fd, &ev);
    if (r == 0) s.in_epoll.push_back(fd);
  }
#else
  (void)s;
#endif
}

// Ends the watch or timer `id` of `list`: at once, or, while a run is under way, when it ends.
template <class Source>
bool end_source(Sources& s, std::vector<Source>& list, EventId id) {
  const auto it = std::find_if(list.begin(), list.end(),
                               [id](const Source& e) { return e.id == id && !e.ended; });
  if (it == list.end()) return false;
  it->ended = true;
  if (!s.running) remove_ended(s);
  return true;
}

std::int64_t clock_now() {
  Backend* b = pc_backend();
  return b != nullptr ? b->clock_ns() : 0;
}

// While a run is under way; what ended meanwhile is taken out at its end.
class Running {
 public:
  explicit Running(Sources& s) : s_(s) { s_.running = true; }
  ~Running() {
    s_.running = false;
    remove_ended(s_);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  Sources& s_;
};

// Keys go in through the keyboard BIOS's store-keystroke call, while it finds room.
bool store_keys(Sources& s, Mailbox& m) {
  bool stored = false;
  s.keys_left = false;
  for (;;) {
    std::uint16_t word = 0;
    {
      const std::lock_guard<std::mutex> hold(m.lock);
      if (m.keys.empty()) return stored;
      word = m.keys.front();
    }
    Regs r = {};
    r.ax = 0x0500;
    r.cx = word;  // CH scan code, CL character
    int86(0x16, r, r);
    if (reg_lo(r.ax) != 0x00) {  // full: the rest wait for room
      s.keys_left = true;
      return stored;
    }
    const std::lock_guard<std::mutex> hold(m.lock);
    m.keys.pop_front();
    stored = true;
  }
}

// The posts made before the run began, oldest first, each taken off before it runs. One that
// throws leaves the rest for the next run, and raises the flag for them again.
bool run_posts(Mailbox& m) {
  std::size_t count = 0;
  {
    const std::lock_guard<std::mutex> hold(m.lock);
    count = m.posts.size();
  }
  struct RaiseIfThrown {
    Mailbox& m;
    int exceptions = std::uncaught_exceptions();
    ~RaiseIfThrown() {
      if (std::uncaught_exceptions() > exceptions) signal_wake(m);
    }
  } raise_if_thrown{m};
  for (std::size_t i = 0; i < count; ++i) {
    std::pair<EventPostFunction, void*> post;
    {
      const std::lock_guard<std::mutex> hold(m.lock);
      post = m.posts.front();
      m.posts.pop_front();
    }
    post.first(post.second);
  }
  return count > 0;
}

// The timers due by `now`, earliest first; each is set for its next time (or ended) before it
// runs. Timers added meanwhile wait for the next run.
bool run_timers(Sources& s, std::int64_t now) {
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < s.timers.size(); ++i) {
    if (!s.timers[i].ended && s.timers[i].due_ns <= now) due.push_back(i);
  }
  std::sort(due.begin(), due.end(), [&s](std::size_t a, std::size_t b) {
    const Timer& x = s.timers[a];
    const Timer& y = s.timers[b];
    return x.due_ns != y.due_ns ? x.due_ns < y.due_ns : x.id < y.id;
  });
  bool ran = false;
  for (std::size_t i : due) {
    Timer& t = s.timers[i];  // the list only grows during the run
    if (t.ended) continue;   // cancelled by an earlier callback of this run
    if (t.period_ns > 0) {
      t.due_ns += t.period_ns;
      if (t.due_ns <= now) t.due_ns += ((now - t.due_ns) / t.period_ns + 1) * t.period_ns;
    } else {
      t.ended = true;
    }
    const EventId id = t.id;
    const EventTimerFunction function = t.function;
    void* const data = t.data;
    function(id, data);
    ran = true;
  }
  return ran;
}

// The watches found ready, as (watch, revents), from the wait's poll or a poll made now.
std::vector<std::pair<EventId, short>> ready_watches(Sources& s, const pollfd* polled,
                                                     std::size_t n, bool look) {
  std::vector<std::pair<EventId, short>> ready;
  if (polled != nullptr) {
    for (std::size_t k = 1; k < n && k - 1 < s.polled.size(); ++k) {
      if (polled[k].revents != 0) ready.emplace_back(s.polled[k - 1], polled[k].revents);
    }
    return ready;
  }
  if (!look || s.watches.empty()) return ready;
  std::vector<pollfd> fds;
  std::vector<EventId> ids;
  for (const Watch& w : s.watches) {
    if (w.ended) continue;
    fds.push_back({w.fd, poll_bits(w.events), 0});
    ids.push_back(w.id);
  }
  if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) return ready;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents != 0) ready.emplace_back(ids[i], fds[i].revents);
  }
  return ready;
}

bool run_watches(Sources& s, const std::vector<std::pair<EventId, short>>& ready) {
  bool ran = false;
  for (const auto& entry : ready) {
    const EventId id = entry.first;
    const short revents = entry.second;
    auto it = std::find_if(s.watches.begin(), s.watches.end(),
                           [id](const Watch& w) { return w.id == id; });
    if (it == s.watches.end() || it->ended) continue;  // unwatched by an earlier callback
    const unsigned bits = ready_bits(it->events, revents);
    if (bits == 0) continue;
    if ((bits & EVENT_FD_INVALID) != 0) it->ended = true;  // not open: the watch is over
    const int fd = it->fd;
    const EventFdFunction function = it->function;
    void* const data = it->data;
    function(id, fd, bits, data);  // may grow the list: `it` is not used after this
    ran = true;
  }
  return ran;
}

}  // namespace

std::int64_t Backend::clock_ns() {
  const std::int64_t t = ticks();
  return t >= 0 ? tick_start_ns(t) : -tick_start_ns(-t);
}

// ---- Watches and timers ----

EventId event_watch_fd(int fd, unsigned events, EventFdFunction function, void* data) {
  if (fd < 0 || (events & (EVENT_FD_READ | EVENT_FD_WRITE)) == 0 || function == nullptr) return 0;
  Sources& s = sources();
  const EventId id = next_id(s);
  s.watches.push_back({id, fd, events & (EVENT_FD_READ | EVENT_FD_WRITE), function, data, false});
  sync_epoll(s);
  return id;
}

bool event_unwatch_fd(EventId watch) {
  Sources& s = sources();
  if (!end_source(s, s.watches, watch)) return false;
  sync_epoll(s);
  return true;
}

EventId event_timer_add(std::int32_t delay_ms, std::int32_t period_ms, EventTimerFunction function,
                        void* data) {
  if (period_ms < 0 || function == nullptr) return 0;
  Sources& s = sources();
  const EventId id = next_id(s);
  constexpr std::int64_t NS_PER_MS = 1'000'000;
  s.timers.push_back({id, clock_now() + std::int64_t{std::max(delay_ms, 0)} * NS_PER_MS,
                      std::int64_t{period_ms} * NS_PER_MS, function, data, false});
  return id;
}

bool event_timer_cancel(EventId timer) {
  Sources& s = sources();
  return end_source(s, s.timers, timer);
}

// ---- From other threads ----

bool event_post(EventPostFunction function, void* data) {
  if (function == nullptr) return false;
  Mailbox& m = mailbox();
  {
    const std::lock_guard<std::mutex> hold(m.lock);
    make_pipe(m);
    m.posts.emplace_back(function, data);
  }
  signal_wake(m);
  return true;
}

bool key_store(std::uint16_t scan_char_word) {
  Mailbox& m = mailbox();
  {
    const std::lock_guard<std::mutex> hold(m.lock);
    if (m.keys.size() >= static_cast<std::size_t>(KEY_STORE_MAX)) return false;
    make_pipe(m);
    m.keys.push_back(scan_char_word);
  }
  signal_wake(m);
  return true;
}

// ---- A program's own loop ----

int event_fd() {
#ifdef __linux__
  Sources& s = sources();
  if (s.epoll_fd < 0) s.epoll_fd = epoll_create1(EPOLL_CLOEXEC);
  sync_epoll(s);
  return s.epoll_fd;
#else
  return -1;
#endif
}

void event_dispatch() {
  sync_epoll(sources());
  // A byte that came after the last run's drain would keep the program's descriptor readable
  // with nothing behind it; what it stood for, if anything, is run now.
  drain_pipe();
  pc_idle(IdleKind::DISPATCH);
}

std::int32_t event_timeout_ms() {
  sync_epoll(sources());
  if (event_backend_pending()) return 0;
  Backend* b = pc_backend();
  if (b == nullptr) return -1;
  std::int64_t due = event_backend_next_ns();
  const std::int64_t action = b->next_action_ns();
  if (action >= 0 && (due < 0 || action < due)) due = action;
  if (due < 0) return -1;
  // Rounded up: a loop that waits this long finds the time come.
  const std::int64_t ms = (due - b->clock_ns() + 999'999) / 1'000'000;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, INT32_MAX));
}

// ---- For backends ----

void event_backend_fds(std::vector<pollfd>& fds) {
  Sources& s = sources();
  if (s.running) return;
  fds.push_back({wake_read_fd(), POLLIN, 0});
  s.polled.clear();
  for (const Watch& w : s.watches) {
    if (w.ended) continue;
    fds.push_back({w.fd, poll_bits(w.events), 0});
    s.polled.push_back(w.id);
  }
}

// Called at every idle point: with nothing posted, stored, due or ready it costs a few loads.
// The mailbox is looked into only when its flag is up (or the pipe had a byte): whatever is
// put there raises the flag after it, so nothing waits there unseen past the next run.
bool event_backend_run(std::int64_t now_ns, const pollfd* polled, std::size_t n, bool look) {
  Sources& s = sources();
  if (s.running) return false;
  Mailbox& m = mailbox();
  const bool pipe_readable = polled != nullptr && n > 0 && (polled[0].revents & POLLIN) != 0;
  bool mail = pipe_readable;
  if (m.signalled.load(std::memory_order_acquire)) {
    mail = m.signalled.exchange(false, std::memory_order_acq_rel) || mail;
  }
  if (mail) drain_pipe();
  const std::vector<std::pair<EventId, short>> ready = ready_watches(s, polled, n, look);
  const bool timer_due = std::any_of(s.timers.begin(), s.timers.end(), [now_ns](const Timer& t) {
    return !t.ended && t.due_ns <= now_ns;
  });
  if (!mail && !s.keys_left && !timer_due && ready.empty()) return false;
  const Running run(s);
  bool any = false;
  if (mail || s.keys_left) any = store_keys(s, m);
  if (mail) any = run_posts(m) || any;
  any = run_timers(s, now_ns) || any;
  any = run_watches(s, ready) || any;
  return any;
}

std::int64_t event_backend_next_ns() {
  const Sources& s = sources();
  if (s.running) return -1;
  std::int64_t next = -1;
  for (const Timer& t : s.timers) {
    if (!t.ended && (next < 0 || t.due_ns < next)) next = t.due_ns;
  }
  return next;
}

bool event_backend_pending() {
  return !sources().running && mailbox().signalled.load(std::memory_order_acquire);
}

bool event_backend_active() {
  const Sources& s = sources();
  if (!s.watches.empty() || !s.timers.empty()) return true;
  Mailbox& m = mailbox();
  const std::lock_guard<std::mutex> hold(m.lock);
  return !m.posts.empty() || !m.keys.empty();
}

void event_backend_wake() {
  Mailbox& m = mailbox();
  {
    const std::lock_guard<std::mutex> hold(m.lock);
    make_pipe(m);
  }
  signal_wake(m);
}

void events_power_on() {
  Sources& s = sources();
  for (Watch& w : s.watches) w.ended = true;
  for (Timer& t : s.timers) t.ended = true;
  if (!s.running) remove_ended(s);
  sync_epoll(s);
  s.keys_left = false;
  Mailbox& m = mailbox();
  const std::lock_guard<std::mutex> hold(m.lock);
  m.keys.clear();
}

}  // namespace panelite
