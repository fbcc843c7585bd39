// The outside events on the headless PC: watched descriptors made ready at points of the
// script, timers on the virtual clock, posts and stored keys from other threads, callbacks that
// end, make, close and throw, and the calls for a program's own loop.
#include "platform/events.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/test_calls.h"

namespace panelite {
namespace {

using testsupport::call_ax;

// One idle point of the program: a look at the keyboard (int 16h function 01h).
void idle_point() { call_ax(0x16, 0x0100); }

// Idle points until the script has been played.
void play(HeadlessPC& pc) {
  for (int i = 0; i < 100000 && !pc.script_done(); ++i) idle_point();
  ASSERT_TRUE(pc.script_done());
}

class Pipe {
 public:
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read_end = fds[0];
    write_end = fds[1];
  }
  ~Pipe() {
    if (read_end >= 0) close(read_end);
    if (write_end >= 0) close(write_end);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void put(const std::string& bytes) const {
    ASSERT_EQ(write(write_end, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int read_end = -1, write_end = -1;
};

std::string read_some(int fd) {
  char buf[256];
  const ssize_t n = read(fd, buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// What a watch's function saw, call by call.
struct Calls {
  std::vector<unsigned> ready;
  std::vector<std::int32_t> tick;
  std::string bytes;
  HeadlessPC* pc = nullptr;
  EventId watch = 0;
};

void record_and_read(EventId, int fd, unsigned ready, void* data) {
  auto* c = static_cast<Calls*>(data);
  c->ready.push_back(ready);
  c->tick.push_back(c->pc->ticks());
  if ((ready & EVENT_FD_READ) != 0) c->bytes += read_some(fd);
}

TEST(WatchedDescriptors, CalledAtTheIdlePointAfterTheScriptMakesThemReady) {
  HeadlessPC pc;
  pc.set_polls_per_tick(1);  // a tick an idle point
  Pipe p;
  Calls calls;
  calls.pc = &pc;
  ASSERT_NE(event_watch_fd(p.read_end, EVENT_FD_READ, record_and_read, &calls), 0u);
  std::vector<std::int32_t> written;  // the tick of each write
  auto write_at = [&](const char* bytes) {
    return [&, bytes] {
      written.push_back(pc.ticks());
      p.put(bytes);
    };
  };
  pc.ticks(5).do_now(write_at("first")).ticks(5).do_now(write_at("second")).ticks(2);
  play(pc);
  ASSERT_EQ(written.size(), 2u);
  ASSERT_EQ(calls.ready.size(), 2u) << "one call a write, none before";
  EXPECT_EQ(calls.bytes, "firstsecond");
  EXPECT_EQ(calls.ready[0], EVENT_FD_READ);
  EXPECT_EQ(calls.tick[0], written[0] + 1) << "at the idle point after the write";
  EXPECT_EQ(calls.tick[1], written[1] + 1);
}

// A function that leaves the data unread is called at every idle point until it is read, as
// poll() reports it; one that unwatches itself is not called again.
TEST(WatchedDescriptors, UnreadDataCallsAgainUntilTheWatchEnds) {
  HeadlessPC pc;
  Pipe p;
  p.put("x");
  struct Count {
    int calls = 0;
    int end_after = 3;
  } count;
  const EventId w = event_watch_fd(
      p.read_end, EVENT_FD_READ,
      [](EventId self, int, unsigned, void* data) {
        auto* c = static_cast<Count*>(data);
        if (++c->calls == c->end_after) {
          EXPECT_TRUE(event_unwatch_fd(self));
        }
      },
      &count);
  for (int i = 0; i < 10; ++i) idle_point();
  EXPECT_EQ(count.calls, 3);
  EXPECT_FALSE(event_unwatch_fd(w)) << "ended by its own function";
}

// Each watch's function, watching the one pipe, does one thing to the watches; what it does
// must hold at the same idle point and the ones after.
TEST(WatchedDescriptors, FunctionsThatCloseUnwatchAndWatch) {
  struct Case {
    const char* what;
    EventFdFunction function;
    bool second_watch;    // the descriptor has a second watch, made after the first
    int calls_of_first;   // after 3 idle points
    int calls_of_second;  // the watch the first made or the one beside it
  };
  struct State {
    int first = 0, second = 0;
    EventId other = 0;
    int fd = -1;
  };
  static State* state = nullptr;
  const auto second = [](EventId, int, unsigned, void*) { ++state->second; };
  const Case cases[] = {
      {"closes its descriptor and unwatches it",
       [](EventId self, int fd, unsigned, void*) {
         ++state->first;
         close(fd);
         state->fd = -1;
         event_unwatch_fd(self);
       },
       false, 1, 0},
      {"unwatches the other watch of the descriptor, due at the same idle point",
       [](EventId, int, unsigned, void*) {
         ++state->first;
         event_unwatch_fd(state->other);
       },
       true, 3, 0},
      {"watches the descriptor again: the new watch takes part from the next idle point",
       [](EventId self, int fd, unsigned, void*) {
         ++state->first;
         event_unwatch_fd(self);
         event_watch_fd(
             fd, EVENT_FD_READ, [](EventId, int, unsigned, void*) { ++state->second; }, nullptr);
       },
       false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPC pc;
    Pipe p;
    State s;
    state = &s;
    s.fd = p.read_end;
    p.put("x");  // never read: ready at every idle point
    event_watch_fd(p.read_end, EVENT_FD_READ, c.function, nullptr);
    if (c.second_watch) s.other = event_watch_fd(p.read_end, EVENT_FD_READ, second, nullptr);
    for (int i = 0; i < 3; ++i) idle_point();
    EXPECT_EQ(s.first, c.calls_of_first);
    EXPECT_EQ(s.second, c.calls_of_second);
    if (s.fd < 0) p.read_end = -1;  // closed by the function
  }
}

// A descriptor closed while still watched: the next idle point finds it invalid, calls the
// function once with EVENT_FD_INVALID and ends the watch.
TEST(WatchedDescriptors, OneClosedWhileWatchedEndsItsWatch) {
  HeadlessPC pc;
  auto* p = new Pipe;
  Calls calls;
  calls.pc = &pc;
  const EventId w = event_watch_fd(p->read_end, EVENT_FD_READ, record_and_read, &calls);
  const int fd = p->read_end;
  close(fd);
  p->read_end = -1;
  for (int i = 0; i < 4; ++i) idle_point();
  ASSERT_EQ(calls.ready.size(), 1u);
  EXPECT_EQ(calls.ready[0], EVENT_FD_INVALID);
  EXPECT_FALSE(event_unwatch_fd(w));
  delete p;
}

// A hung-up pipe (its writer closed) says so, with what is left to read.
TEST(WatchedDescriptors, HangUpIsReportedWithTheLastBytes) {
  HeadlessPC pc;
  Pipe p;
  Calls calls;
  calls.pc = &pc;
  const EventId w = event_watch_fd(p.read_end, EVENT_FD_READ, record_and_read, &calls);
  p.put("end");
  close(p.write_end);
  p.write_end = -1;
  idle_point();
  ASSERT_EQ(calls.ready.size(), 1u);
  EXPECT_EQ(calls.ready[0], EVENT_FD_READ | EVENT_FD_HANGUP);
  EXPECT_EQ(calls.bytes, "end");
  EXPECT_TRUE(event_unwatch_fd(w));
}

TEST(WatchedDescriptors, WritableIsReportedToAWriteWatchOnly) {
  HeadlessPC pc;
  Pipe p;
  Calls writer, reader;
  writer.pc = reader.pc = &pc;
  event_watch_fd(p.write_end, EVENT_FD_WRITE, record_and_read, &writer);
  event_watch_fd(p.write_end, EVENT_FD_READ, record_and_read, &reader);
  idle_point();
  ASSERT_EQ(writer.ready.size(), 1u);
  EXPECT_EQ(writer.ready[0], EVENT_FD_WRITE);
  EXPECT_TRUE(reader.ready.empty()) << "a pipe's write end is never readable";
}

TEST(OutsideEvents, RegistrationsRefuseWhatCannotWork) {
  HeadlessPC pc;
  const auto fd_function = [](EventId, int, unsigned, void*) {};
  const auto timer_function = [](EventId, void*) {};
  EXPECT_EQ(event_watch_fd(-1, EVENT_FD_READ, fd_function, nullptr), 0u);
  EXPECT_EQ(event_watch_fd(0, 0, fd_function, nullptr), 0u);
  EXPECT_EQ(event_watch_fd(0, EVENT_FD_HANGUP, fd_function, nullptr), 0u) << "nothing to wait for";
  EXPECT_EQ(event_watch_fd(0, EVENT_FD_READ, nullptr, nullptr), 0u);
  EXPECT_EQ(event_timer_add(10, -1, timer_function, nullptr), 0u);
  EXPECT_EQ(event_timer_add(10, 0, nullptr, nullptr), 0u);
  EXPECT_FALSE(event_post(nullptr, nullptr));
  EXPECT_FALSE(event_unwatch_fd(0));
  EXPECT_FALSE(event_timer_cancel(0));
  const EventId t = event_timer_add(10, 0, timer_function, nullptr);
  EXPECT_FALSE(event_unwatch_fd(t)) << "a timer is no watch";
  EXPECT_TRUE(event_timer_cancel(t));
  EXPECT_FALSE(event_timer_cancel(t));
}

// ---- Timers ----

struct TimerCalls {
  HeadlessPC* pc;
  std::vector<std::int64_t> at_ms;  // the clock at each call
};

void record_time(EventId, void* data) {
  auto* c = static_cast<TimerCalls*>(data);
  c->at_ms.push_back(c->pc->clock_ns() / 1'000'000);
}

// On the virtual clock, which moves a tick (about 55 ms) an idle point here: each call comes at
// the first idle point at or after its time, never before.
TEST(Timers, OneShotAndRepeatingRunAtTheFirstIdlePointAfterTheyFallDue) {
  HeadlessPC pc;
  pc.set_polls_per_tick(1);
  TimerCalls once{&pc, {}}, every{&pc, {}};
  const std::int64_t start = pc.clock_ns() / 1'000'000;
  event_timer_add(300, 0, record_time, &once);
  const EventId repeating = event_timer_add(120, 200, record_time, &every);
  std::vector<std::int64_t> clock_at;  // the clock at each idle point
  for (int i = 0; i < 40; ++i) {
    idle_point();
    clock_at.push_back(pc.clock_ns() / 1'000'000);  // what it was during the idle point
  }
  auto first_idle_point_from = [&clock_at](std::int64_t t) {
    for (std::int64_t c : clock_at) {
      if (c >= t) return c;
    }
    return std::int64_t{-1};
  };
  ASSERT_EQ(once.at_ms.size(), 1u);
  EXPECT_EQ(once.at_ms[0], first_idle_point_from(start + 300));
  ASSERT_GE(every.at_ms.size(), 9u);
  for (std::size_t k = 0; k < every.at_ms.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(every.at_ms[k], first_idle_point_from(start + 120 + 200 * static_cast<int>(k)))
        << "its phase kept";
  }
  EXPECT_TRUE(event_timer_cancel(repeating));
  EXPECT_FALSE(event_timer_cancel(repeating));
}

// A period shorter than the clock's step runs once an idle point, not once for every period
// missed.
TEST(Timers, RunsMissedAreNotMadeUp) {
  HeadlessPC pc;
  pc.set_polls_per_tick(1);
  TimerCalls calls{&pc, {}};
  event_timer_add(0, 5, record_time, &calls);
  for (int i = 0; i < 10; ++i) idle_point();
  EXPECT_EQ(calls.at_ms.size(), 10u);
}

TEST(Timers, ANegativeDelayIsNoDelayAndATimerMadeInACallbackWaitsForTheNextIdlePoint) {
  HeadlessPC pc;
  pc.set_polls_per_tick(0);  // the clock stands still
  struct State {
    int outer = 0, inner = 0;
  } s;
  static State* state = nullptr;
  state = &s;
  event_timer_add(
      -100, 0,
      [](EventId, void*) {
        ++state->outer;
        event_timer_add(
            0, 0, [](EventId, void*) { ++state->inner; }, nullptr);
      },
      nullptr);
  idle_point();
  EXPECT_EQ(s.outer, 1);
  EXPECT_EQ(s.inner, 0);
  idle_point();
  EXPECT_EQ(s.inner, 1);
}

// Two timers due at one idle point: the earlier runs first, and cancels the other, which then
// does not run; a timer may cancel itself.
TEST(Timers, CancelledByAnEarlierOneOrByItself) {
  HeadlessPC pc;
  pc.set_polls_per_tick(0);
  struct State {
    EventId later = 0;
    int later_calls = 0;
    int self_calls = 0;
  } s;
  static State* state = nullptr;
  state = &s;
  pc.advance_ticks(10);
  event_timer_add(
      0, 0, [](EventId, void*) { event_timer_cancel(state->later); }, nullptr);
  s.later = event_timer_add(
      0, 0, [](EventId, void*) { ++state->later_calls; }, nullptr);
  const EventId self = event_timer_add(
      0, 1,
      [](EventId me, void*) {
        ++state->self_calls;
        event_timer_cancel(me);
      },
      nullptr);
  pc.advance_ticks(1);
  for (int i = 0; i < 3; ++i) idle_point();
  EXPECT_EQ(s.later_calls, 0);
  EXPECT_EQ(s.self_calls, 1);
  EXPECT_FALSE(event_timer_cancel(self));
}

// A program waiting for a key with nothing scripted is not given up on while a timer may still
// give it one: the clock runs on until the timer stores its key.
TEST(Timers, AKeyWaitLastsUntilATimerStoresAKey) {
  HeadlessPC pc;
  event_timer_add(
      2000, 0, [](EventId, void*) { key_store(0xFE01); }, nullptr);
  const std::int32_t before = pc.ticks();
  EXPECT_EQ(call_ax(0x16, 0x0000).ax, 0xFE01);
  EXPECT_GE(pc.ticks() - before, 36) << "two seconds of ticks";
  EXPECT_THROW(call_ax(0x16, 0x0000), HeadlessScriptExhausted) << "then nothing more can come";
}

// ---- Posts and stored keys ----

TEST(Posts, RunOnceInOrderAndAPostFromAPostRunsAtTheNextIdlePoint) {
  HeadlessPC pc;
  static std::vector<int> ran;
  ran.clear();
  for (int i = 0; i < 5; ++i) {
    event_post([](void* d) { ran.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(d))); },
               reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
  }
  event_post([](void*) { event_post([](void*) { ran.push_back(99); }, nullptr); }, nullptr);
  idle_point();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  idle_point();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 99}));
  idle_point();
  EXPECT_EQ(ran.size(), 6u) << "each exactly once";
}

// 8 threads post 10,000 functions each while the program's thread runs them at its idle points:
// each runs exactly once, on the program's thread, each thread's in the order it posted them.
TEST(Posts, EightThreadsPostingTenThousandEachRunExactlyOnceInEachThreadsOrder) {
  HeadlessPC pc;
  pc.set_exhausted_limit(LONG_MAX);
  constexpr int THREADS = 8;
  constexpr int POSTS = 10'000;
  struct Post {
    int thread;
    int seq;
  };
  static std::vector<Post> posts;  // every post's record, made before the threads start
  static std::vector<Post> ran;    // touched by the program's thread only
  static std::thread::id program;
  posts.clear();
  ran.clear();
  program = std::this_thread::get_id();
  posts.reserve(THREADS * POSTS);
  for (int t = 0; t < THREADS; ++t) {
    for (int i = 0; i < POSTS; ++i) posts.push_back({t, i});
  }
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([t, &go] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < POSTS; ++i) {
        event_post(
            [](void* d) {
              if (std::this_thread::get_id() != program) ADD_FAILURE() << "ran on another thread";
              ran.push_back(*static_cast<Post*>(d));
            },
            &posts[static_cast<std::size_t>(t * POSTS + i)]);
      }
    });
  }
  go = true;
  while (ran.size() < static_cast<std::size_t>(THREADS * POSTS)) idle_point();
  for (std::thread& t : threads) t.join();
  idle_point();
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(THREADS * POSTS)) << "none twice";
  std::vector<int> next(THREADS, 0);
  for (const Post& p : ran) {
    ASSERT_EQ(p.seq, next[static_cast<std::size_t>(p.thread)]) << "thread " << p.thread;
    ++next[static_cast<std::size_t>(p.thread)];
  }
}

// Stored keys go in through the store-keystroke call after the keys before them, and wait, in
// order, while the buffer is full.
TEST(StoredKeys, GoInThroughTheBiosWhileTheBufferHasRoom) {
  HeadlessPC pc;
  call_log_enable(true);
  keyboard_push(0x1E61);
  std::thread other([] {
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(key_store(static_cast<std::uint16_t>(0xFE00 + i)));
  });
  other.join();
  idle_point();
  EXPECT_EQ(keyboard_pending(), KEYBOARD_BUFFER_WORDS);
  const std::vector<CallRecord> stores = call_log_of(0x16, 0x05);
  ASSERT_EQ(stores.size(), 15u) << "14 stored, the 15th found the buffer full";
  EXPECT_EQ(stores[0].in.cx, 0xFE00);
  EXPECT_EQ(stores[14].out.ax & 0xFF, 0x01);
  std::vector<std::uint16_t> read;
  for (int i = 0; i < 21; ++i) read.push_back(call_ax(0x16, 0x0000).ax);
  EXPECT_EQ(read[0], 0x1E61);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(read[static_cast<std::size_t>(i + 1)], 0xFE00 + i);
}

TEST(StoredKeys, MoreThanTheStoreHoldsAreDroppedAndPowerOnDropsTheRest) {
  HeadlessPC pc;
  for (int i = 0; i < KEY_STORE_MAX; ++i) ASSERT_TRUE(key_store(0x3920));
  EXPECT_FALSE(key_store(0x3920));
  HeadlessPC again;  // power on
  idle_point();
  EXPECT_EQ(keyboard_pending(), 0);
  EXPECT_TRUE(key_store(0x3920));
  idle_point();
  EXPECT_EQ(keyboard_pending(), 1);
}

// ---- Callbacks among themselves ----

// A callback that waits for a key: the timer that falls due meanwhile, and the post made
// meanwhile, run only after it has returned, at the next idle point.
TEST(Callbacks, NoneRunsInsideAnother) {
  HeadlessPC pc;
  pc.set_polls_per_tick(1);
  struct State {
    bool in_callback = false;
    int timer_calls = 0, posts = 0;
    bool timer_inside = false, post_inside = false;
    std::uint16_t key = 0;
  } s;
  static State* state = nullptr;
  state = &s;
  pc.ticks(20).key("a");
  event_post(
      [](void*) {
        state->in_callback = true;
        event_post([](void*) { ++state->posts, state->post_inside |= state->in_callback; },
                   nullptr);
        state->key = call_ax(0x16, 0x0000).ax;  // waits: 20 ticks of idle points
        state->in_callback = false;
      },
      nullptr);
  event_timer_add(
      100, 0,
      [](EventId, void*) {
        ++state->timer_calls;
        state->timer_inside |= state->in_callback;
      },
      nullptr);
  idle_point();
  EXPECT_EQ(s.key, 0x1E61);
  EXPECT_EQ(s.timer_calls, 0);
  EXPECT_EQ(s.posts, 0);
  idle_point();
  EXPECT_EQ(s.timer_calls, 1);
  EXPECT_EQ(s.posts, 1);
  EXPECT_FALSE(s.timer_inside);
  EXPECT_FALSE(s.post_inside);
}

// A callback's exception leaves the call the program was in; what it leaves behind is as
// documented: the watch still watched, a repeating timer still due, a one-shot timer and the
// post gone, the rest run at the next idle point.
TEST(Callbacks, ThatThrowLeaveTheWaitAndTheSourcesAsDocumented) {
  HeadlessPC pc;
  pc.set_polls_per_tick(0);
  struct State {
    int watch = 0, repeating = 0, once = 0, posts_after = 0;
  } s;
  static State* state = nullptr;
  state = &s;
  Pipe p;
  p.put("x");
  const auto thrower = [](void*) { throw std::runtime_error("post"); };
  event_post(thrower, nullptr);
  event_post([](void*) { ++state->posts_after; }, nullptr);
  EXPECT_THROW(idle_point(), std::runtime_error);
  EXPECT_EQ(s.posts_after, 0);
  idle_point();
  EXPECT_EQ(s.posts_after, 1) << "the post after the one that threw, at the next idle point";

  const EventId w = event_watch_fd(
      p.read_end, EVENT_FD_READ,
      [](EventId, int, unsigned, void*) {
        ++state->watch;
        throw std::runtime_error("watch");
      },
      nullptr);
  EXPECT_THROW(idle_point(), std::runtime_error);
  EXPECT_THROW(idle_point(), std::runtime_error) << "still watched";
  EXPECT_EQ(s.watch, 2);
  EXPECT_TRUE(event_unwatch_fd(w));

  const EventId repeating = event_timer_add(
      0, 1,
      [](EventId, void*) {
        ++state->repeating;
        throw std::runtime_error("repeating");
      },
      nullptr);
  const EventId once = event_timer_add(
      0, 0,
      [](EventId, void*) {
        ++state->once;
        throw std::runtime_error("once");
      },
      nullptr);
  EXPECT_THROW(idle_point(), std::runtime_error);
  pc.advance_ticks(1);
  EXPECT_THROW(idle_point(), std::runtime_error);
  pc.advance_ticks(1);
  EXPECT_THROW(idle_point(), std::runtime_error);
  EXPECT_EQ(s.once, 1);
  EXPECT_EQ(s.repeating, 2);
  EXPECT_FALSE(event_timer_cancel(once));
  EXPECT_TRUE(event_timer_cancel(repeating));
  idle_point();  // nothing left to throw
}

TEST(OutsideEvents, PowerOnEndsWatchesAndTimers) {
  Pipe p;
  EventId w = 0, t = 0;
  {
    HeadlessPC pc;
    w = event_watch_fd(
        p.read_end, EVENT_FD_READ, [](EventId, int, unsigned, void*) {}, nullptr);
    t = event_timer_add(
        10, 10, [](EventId, void*) {}, nullptr);
  }
  HeadlessPC pc;
  EXPECT_FALSE(event_unwatch_fd(w));
  EXPECT_FALSE(event_timer_cancel(t));
  EXPECT_FALSE(event_backend_active());
}

// ---- A program's own loop ----

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

TEST(OwnLoop, TheTimeoutIsTheNextTimerAndDispatchRunsWhatIsDue) {
  HeadlessPC pc;
  pc.set_polls_per_tick(0);
  EXPECT_EQ(event_timeout_ms(), -1) << "nothing due";
  static int ran = 0;
  ran = 0;
  event_timer_add(
      500, 0, [](EventId, void*) { ++ran; }, nullptr);
  EXPECT_EQ(event_timeout_ms(), 500);
  pc.advance_ticks(5);  // 274 ms
  EXPECT_EQ(event_timeout_ms(), (500'000'000 - pc.clock_ns() + 999'999) / 1'000'000);
  event_dispatch();
  EXPECT_EQ(ran, 0);
  pc.advance_ticks(5);
  EXPECT_EQ(event_timeout_ms(), 0);
  event_dispatch();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(event_timeout_ms(), -1);
}

TEST(OwnLoop, TheDescriptorIsReadableWhileSomethingWaitsToBeHandled) {
  const int fd = event_fd();
  if (fd < 0) GTEST_SKIP() << "no such descriptor on this system";
  HeadlessPC pc;
  event_dispatch();
  EXPECT_FALSE(readable(fd));
  static bool posted = false;
  std::thread([] { event_post([](void*) { posted = true; }, nullptr); }).join();
  EXPECT_TRUE(readable(fd)) << "after a post";
  EXPECT_EQ(event_timeout_ms(), 0);
  event_dispatch();
  EXPECT_TRUE(posted);
  EXPECT_FALSE(readable(fd));

  Pipe p;
  event_watch_fd(
      p.read_end, EVENT_FD_READ, [](EventId, int f, unsigned, void*) { read_some(f); }, nullptr);
  EXPECT_EQ(event_fd(), fd) << "one descriptor for the process";
  EXPECT_FALSE(readable(fd));
  p.put("x");
  EXPECT_TRUE(readable(fd)) << "a watched descriptor ready";
  event_dispatch();
  EXPECT_FALSE(readable(fd));
}

}  // namespace
}  // namespace panelite
