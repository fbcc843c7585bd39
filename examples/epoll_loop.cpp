// A program whose own event loop (epoll) drives Panelite, as one built on asio, libuv or Qt
// would: its loop waits on Panelite's descriptor (event_fd()) and a timer descriptor of its
// own, for no longer than Panelite's next timer (event_timeout_ms()). Each time round it takes
// the keys with event_check(), then calls event_dispatch(), which handles what else came and
// shows the screen, and waits again; its own timer counts half-seconds in a window. Esc ends.
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

void epoll_loop_example() {
  UniqueWindow w(10, 6, 69, 14, 1);
  w->attr = w->border_attr = attr(Color::LightCyan, Color::Black);
  w.set_title(" The program's own loop ");
  w.show();
  window_put_string_at(2, 1, "epoll waits on Panelite's descriptor and a timerfd.", *w);
  window_put_string_at(2, 5, "Type keys; Esc ends.", *w);

  const int panelite_fd = event_fd();
  const int ticker = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  const itimerspec half_second{{0, 500'000'000}, {0, 500'000'000}};
  timerfd_settime(ticker, 0, &half_second, nullptr);
  const int loop = epoll_create1(EPOLL_CLOEXEC);
  for (const int fd : {panelite_fd, ticker}) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    epoll_ctl(loop, EPOLL_CTL_ADD, fd, &ev);
  }

  long halves = 0;
  int keys = 0;
  for (bool running = true; running;) {
    while (running && event_check() != 0) {
      if (event_from_mouse) continue;
      running = event_key != key::Esc;
      window_put_string_at(2, 3, "", *w);
      window_clear_to_eol(*w);
      window_printf(*w, "Key %d: code %d", ++keys, event_key);
    }
    if (!running) break;
    event_dispatch();  // last before the wait: it shows the screen
    epoll_event ready[2];
    const int n = epoll_wait(loop, ready, 2, event_timeout_ms());
    for (int i = 0; i < n; ++i) {
      if (ready[i].data.fd != ticker) continue;  // Panelite's: the next time round takes it
      std::uint64_t expirations = 0;
      if (read(ticker, &expirations, sizeof expirations) > 0) {
        halves += static_cast<long>(expirations);
        window_put_string_at(2, 2, "", *w);
        window_printf(*w, "Half-seconds counted by the program's timer: %ld", halves);
      }
    }
  }
  close(loop);
  close(ticker);
}

int main() {
  if (event_fd() < 0) {
    std::fprintf(stderr, "epoll_loop: Panelite offers no descriptor for a loop here\n");
    return 1;
  }
  return run_in_terminal(epoll_loop_example);
}
