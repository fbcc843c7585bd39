// A worker thread that posts its progress: it counts the primes below 1,000,000 in 100 pieces
// and after each piece posts a function that moves the progress bar, which runs on the
// program's thread while the program waits for keys. Esc stops the count; once it is over, a
// key ends the program.
#include <atomic>
#include <cstdio>
#include <thread>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

constexpr int LIMIT = 1'000'000;
constexpr int PIECES = 100;

bool is_prime(int n) {
  if (n < 2) return false;
  for (int d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

}  // namespace

void worker_example() {
  UniqueWindow w(10, 8, 69, 15, 2);
  w->attr = w->border_attr = attr(Color::White, Color::Blue);
  w.set_title(" Counting primes ");
  w.show();
  window_put_string_at(2, 1, "Primes below 1,000,000, counted by a worker thread.", *w);
  window_put_string_at(2, 4, "Esc stops.", *w);

  // Touched on the program's thread only: by the posted functions and by the loop below.
  bool done = false;
  const auto show_progress = [&w](int pieces, int found) {
    window_put_string_at(2, 2, "", *w);
    window_repeat_char(static_cast<std::int16_t>(pieces / 2), 0xDB, *w);  // a full block
    window_repeat_char(static_cast<std::int16_t>(PIECES / 2 - pieces / 2), 0xB0, *w);
    window_printf(*w, " %3d%%", pieces);
    window_put_string_at(2, 3, "", *w);
    window_printf(*w, "%d found so far", found);
  };
  show_progress(0, 0);

  std::atomic<bool> stop{false};
  std::thread worker([&] {
    int found = 0;
    int piece = 0;
    for (; piece < PIECES && !stop; ++piece) {
      for (int n = piece * (LIMIT / PIECES); n < (piece + 1) * (LIMIT / PIECES); ++n) {
        found += is_prime(n) ? 1 : 0;
      }
      post([&, piece, found] { show_progress(piece + 1, found); });
    }
    // The last post: every one before it has run when it runs.
    post([&, found, whole = piece == PIECES] {
      window_put_string_at(2, 4, "", *w);
      window_clear_to_eol(*w);
      window_printf(*w, whole ? "Done: %d primes. A key ends." : "Stopped at %d. A key ends.",
                    found);
      done = true;
    });
  });

  // The keys come while the posts run; a key after the last post ends.
  for (;;) {
    key_read();
    if (done) break;
    if (event_key == key::Esc) stop = true;
  }
  worker.join();
}

int main() { return run_in_terminal(worker_example); }
