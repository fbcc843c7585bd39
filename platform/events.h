/// @file
/// Waiting on more than the keyboard: descriptors watched while the library waits, timers,
/// functions posted from other threads, keys stored from other threads, and Panelite inside a
/// program's own event loop.
///
/// Everything here reaches the program on its own thread (the one that calls the library) at
/// its idle points: whenever the library waits (key_read(), event_wait(), delay_ticks(), data
/// entry, the menu loops) or polls (key_poll(), event_check()). The live backends wait in one
/// poll() on the terminal (or the window), a wake-up pipe and the watched descriptors, until the
/// next timer falls due; nothing wakes them on a clock tick that nothing needs. The headless
/// backend runs them at its idle points too, with its timers on the virtual clock.
///
/// Callbacks (the functions of watches, timers and posts):
/// - run one at a time and never inside one another: an idle point reached inside a callback
///   (one that waits for a key, say) runs none, and its waits wait for input alone;
/// - may use the library (what they draw shows with the next frame), watch and unwatch, add
///   and cancel timers (their own included), post and store keys; a watch or timer made inside
///   a callback takes part from the next idle point on;
/// - that throw: the exception leaves the library call the program was in (key_read(),
///   event_wait(), a menu loop...) and goes on to the program, as one thrown by any function
///   the program calls would, leaving that wait where it stood (a menu stays drawn). A watch
///   stays watched and a repeating timer stays scheduled; a one-shot timer and a post are gone
///   (each is taken off before it runs); whatever else was due runs at the next idle point.
///
/// Powering the machine on (terminal_start(), desktop_start(), a new HeadlessPC) ends every
/// watch and timer and drops stored keys that have not reached the keyboard buffer; posts wait
/// for the next idle point of whatever backend then runs.
#pragma once
#pragma GCC visibility push(default)

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace panelite {

/// @name Watched descriptors and timers
/// Called on the program's thread only.
/// @{

/// A watch or a timer: a number of its own for as long as the process runs; 0 is none.
using EventId = std::uint32_t;

/// What a descriptor is watched for (EVENT_FD_READ, EVENT_FD_WRITE) and what it is found ready
/// for (also EVENT_FD_HANGUP, EVENT_FD_ERROR, EVENT_FD_INVALID), as bits.
enum : unsigned {
  EVENT_FD_READ = 1,    ///< it can be read without blocking (POLLIN, POLLPRI)
  EVENT_FD_WRITE = 2,   ///< it can be written without blocking (POLLOUT)
  EVENT_FD_HANGUP = 4,  ///< the other end is gone (POLLHUP); reads give what is left, then 0
  EVENT_FD_ERROR = 8,   ///< an error is pending on it (POLLERR)
  /// It is not an open descriptor (POLLNVAL): it was closed while watched. The watch has ended
  /// when the function is called with this bit.
  EVENT_FD_INVALID = 16,
};

/// A watched descriptor's function.
/// @param watch The watch. @param fd Its descriptor.
/// @param ready What it is ready for (EVENT_FD_ bits). @param data As given to event_watch_fd().
using EventFdFunction = void (*)(EventId watch, int fd, unsigned ready, void* data);
/// A timer's function. @param timer The timer. @param data As given to event_timer_add().
using EventTimerFunction = void (*)(EventId timer, void* data);
/// A posted function. @param data As given to event_post().
using EventPostFunction = void (*)(void* data);

/// Watches a descriptor: while it is ready for what @p events asks, `function` is called at the
/// program's idle points, once an idle point (poll()'s level-triggered readiness: a function
/// that leaves the data unread is called again). A wait of the library ends when it becomes
/// ready. A descriptor may be watched more than once; each watch is called.
///
/// Closing a watched descriptor: unwatch it before or after close(), on the program's thread
/// (its own function may do both), before the library waits again. One closed while still
/// watched is found invalid at the next wait, and its function is called once with
/// EVENT_FD_INVALID, the watch ended; but a new descriptor that takes the closed one's number
/// first would be watched in its place. A regular file is always ready (poll() says so): to
/// follow a file that grows, watch an inotify descriptor.
/// @param fd An open descriptor. @param events EVENT_FD_READ, EVENT_FD_WRITE or both.
/// @param function Called with what the descriptor is ready for; not null.
/// @param data Handed to @p function.
/// @return The watch; 0 (nothing watched) for a negative fd, events without either bit or a
///         null function.
EventId event_watch_fd(int fd, unsigned events, EventFdFunction function, void* data);
/// Ends a watch; its function is not called again, also when the descriptor was found ready
/// at the same idle point.
/// @param watch A watch. @return false when it is no watch (never made, or ended already).
bool event_unwatch_fd(EventId watch);

/// Adds a timer: `function` is called at the first idle point at least @p delay_ms
/// milliseconds from now, and, with @p period_ms above 0, every @p period_ms after that. The
/// time is the backend's clock (Backend::clock_ns()): real time in the terminal and the window,
/// the virtual clock headless, where it moves a tick at a time. A wait of the library ends when
/// the timer falls due and no earlier for it. A repeating timer that falls behind (its function
/// or the program took longer than a period) runs once and keeps its phase: runs missed are not
/// made up.
/// @param delay_ms Milliseconds to the first call; below 0 counts as 0.
/// @param period_ms 0 for one call; above 0, milliseconds between calls.
/// @param function Called with the timer; not null.
/// @param data Handed to @p function.
/// @return The timer; 0 (none added) for a negative period or a null function.
EventId event_timer_add(std::int32_t delay_ms, std::int32_t period_ms, EventTimerFunction function,
                        void* data);
/// Cancels a timer; its function is not called again.
/// @param timer A timer. @return false when it is no timer (never made, a one-shot timer that
///        has run, or cancelled already).
bool event_timer_cancel(EventId timer);
/// @}

/// @name From other threads
/// Safe to call from any thread, the program's own included.
/// @{

/// Words key_store() keeps for the keyboard buffer at the most.
inline constexpr int KEY_STORE_MAX = 4096;

/// Posts a function to run on the program's thread at its next idle point, and wakes the
/// library's wait at once. Posts run exactly once, each thread's in the order it posted them.
/// A post made from a posted function runs at the idle point after.
/// @param function Called once with @p data; not null. @param data Handed to @p function.
/// @return false, posting nothing, for a null function.
bool event_post(EventPostFunction function, void* data);

/// Puts a key word into the BIOS keyboard buffer, as the keyboard BIOS's store-keystroke
/// service (interrupt 16h function 05h) does, and wakes the library's wait at once: the
/// program's key loop, or the data entry and menu loops, see it as a key. The word is stored at
/// the program's next idle point, after the keys typed before it; while the buffer is full,
/// the words wait, in order, until it has room. A word of the program's own choosing (a scan
/// code no key has, such as FEh) tells an outside event from a key typed.
/// @param scan_char_word Scan code << 8 | character code.
/// @return false when KEY_STORE_MAX words wait already: this one is dropped.
bool key_store(std::uint16_t scan_char_word);
/// @}

/// @name In a program's own event loop
/// For a program whose loop waits on its own (epoll, asio, libuv, Qt): it adds event_fd() to
/// what its loop waits on and waits no longer than event_timeout_ms(). Each time round, after
/// the wait, it takes the keys and mouse events with event_check() as always, handles them,
/// and calls event_dispatch() last before it waits again, which shows the screen:
///
///     for (;;) {
///       while (event_check()) handle(event_key);
///       event_dispatch();
///       wait_on(event_fd(), my_fds, event_timeout_ms());
///     }
///
/// Called on the program's thread only.
/// @{

/// A descriptor that is readable while Panelite has something to handle: input from the
/// terminal or window, a signal the terminal backend takes, a post, a stored key, a watched
/// descriptor ready; and, after event_dispatch(), a key that waits in the keyboard buffer for
/// the program. Made on the first call (an epoll descriptor, which the program must not
/// close) and kept for the process.
/// @return The descriptor; -1 where the system offers none (outside Linux) or it cannot be made.
int event_fd();

/// Handles what has come, without waiting: takes the input, stores the keys, runs the posts,
/// the timers due and the watched descriptors ready, and shows the screen as it is now.
void event_dispatch();

/// How long the program's loop may wait before event_dispatch() is due with no input coming:
/// the next timer, or the backend's own next action (a lone Esc to finish, a blink phase to
/// show, a mouse press for the next tick's check to find).
/// @return Milliseconds, 0 when something waits already; -1 when nothing is due.
std::int32_t event_timeout_ms();
/// @}

/// @name For backends
/// A backend makes the sources above work. At each idle point it calls event_backend_run(); a
/// backend that waits adds event_backend_fds() to what it polls and waits no longer than
/// event_backend_next_ns(), and not at all while event_backend_pending(). The headless, terminal
/// and window backends do so.
/// @{

/// Appends what a wait polls besides the backend's own descriptors: the wake-up pipe that posts
/// and stored keys write to, then every watched descriptor. Nothing while a callback runs.
/// @param fds Gets the entries, after those already there.
void event_backend_fds(std::vector<pollfd>& fds);
/// At an idle point: stores the keys of key_store() while the keyboard buffer has room, runs the
/// posts made so far, the timers due by @p now_ns and the watched descriptors ready. Does
/// nothing while a callback runs.
/// @param now_ns The backend's clock_ns() now.
/// @param polled What the wait's poll() found for the entries event_backend_fds() gave last, in
///        that order; nullptr when it did not wait.
/// @param n Entries in @p polled.
/// @param look Without @p polled: poll the watched descriptors now, without waiting.
/// @return Whether anything was stored or run.
bool event_backend_run(std::int64_t now_ns, const pollfd* polled, std::size_t n, bool look);
/// @return When the next timer falls due (clock_ns() time); -1 with none, or while a callback
///         runs.
std::int64_t event_backend_next_ns();
/// @return Whether something was posted or stored since the last event_backend_run(): a wait
///         must not block then. False while a callback runs.
bool event_backend_pending();
/// @return Whether any source may still act: a timer, a watch, or a post or key waiting.
bool event_backend_active();
/// Makes the wake-up pipe readable (and event_fd() with it), as a post does, without a post:
/// for a backend that has input at hand that its descriptors no longer show. Any thread.
void event_backend_wake();
/// @}

}  // namespace panelite

#pragma GCC visibility pop
