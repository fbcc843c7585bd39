// The owners of a timer and of a watch, and posts of C++ functions. The C call's data is the
// owner's record, which a call holds on to (shared) while the function runs, so an owner reset
// or destroyed from inside its own function frees the record only when the call is over.
#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "cxx/cxx.h"

namespace panelite {

// ---- The owners ----

struct EventOwner::Owned : std::enable_shared_from_this<EventOwner::Owned> {
  std::function<void()> on_timer;
  std::function<void(unsigned)> on_ready;
  EventId id = 0;
  bool (*end)(EventId) = nullptr;  // event_timer_cancel or event_unwatch_fd

  static void timer_call(EventId, void* data) {
    const std::shared_ptr<Owned> keep = static_cast<Owned*>(data)->shared_from_this();
    keep->on_timer();
  }
  static void watch_call(EventId, int, unsigned ready, void* data) {
    const std::shared_ptr<Owned> keep = static_cast<Owned*>(data)->shared_from_this();
    keep->on_ready(ready);
  }
};

EventOwner::EventOwner() noexcept = default;

EventOwner::~EventOwner() { reset(); }

EventOwner::EventOwner(EventOwner&& other) noexcept = default;

EventOwner& EventOwner::operator=(EventOwner&& other) noexcept {
  if (this != &other) {
    reset();
    owned_ = std::move(other.owned_);
  }
  return *this;
}

void EventOwner::reset() noexcept {
  if (!owned_) return;
  owned_->end(owned_->id);
  owned_.reset();
}

EventId EventOwner::id() const noexcept { return owned_ ? owned_->id : 0; }

namespace {

// Milliseconds as the C calls take them; below 0 counts as 0.
std::int32_t whole_ms(std::chrono::milliseconds t, const char* what) {
  if (t.count() > std::numeric_limits<std::int32_t>::max()) {
    throw std::invalid_argument(std::string(what) + " is longer than 2^31 - 1 ms");
  }
  return static_cast<std::int32_t>(std::max<std::chrono::milliseconds::rep>(t.count(), 0));
}

}  // namespace

UniqueTimer::UniqueTimer(std::chrono::milliseconds delay, std::chrono::milliseconds period,
                         std::function<void()> function) {
  if (!function) throw std::invalid_argument("UniqueTimer: no function");
  if (period.count() < 0) throw std::invalid_argument("UniqueTimer: a negative period");
  const std::int32_t delay_ms = whole_ms(delay, "UniqueTimer: the delay");
  const std::int32_t period_ms = whole_ms(period, "UniqueTimer: the period");
  auto owned = std::make_shared<Owned>();
  owned->on_timer = std::move(function);
  owned->end = event_timer_cancel;
  owned->id = event_timer_add(delay_ms, period_ms, &Owned::timer_call, owned.get());
  owned_ = std::move(owned);
}

UniqueWatch::UniqueWatch(int fd, unsigned events, std::function<void(unsigned)> function) {
  if (!function) throw std::invalid_argument("UniqueWatch: no function");
  auto owned = std::make_shared<Owned>();
  owned->on_ready = std::move(function);
  owned->end = event_unwatch_fd;
  owned->id = event_watch_fd(fd, events, &Owned::watch_call, owned.get());
  if (owned->id == 0) throw std::invalid_argument("UniqueWatch: the descriptor cannot be watched");
  owned_ = std::move(owned);
}

// ---- Posts ----

bool post(std::function<void()> function) {
  if (!function) return false;
  auto* posted = new std::function<void()>(std::move(function));
  return event_post(
      [](void* data) {
        const std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(data));
        (*f)();
      },
      posted);
}

}  // namespace panelite
