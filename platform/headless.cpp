// The headless backend: a deterministic PC for tests. Time and the script move only at idle
// points, so a test replays exactly the same way every run.
#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/devices.h"

namespace panelite {

namespace {

enum class StepKind : std::uint8_t { KEY, MOVE, PRESS, RELEASE, TICKS, UNTIL, DO, RESIZE };

struct Step {
  StepKind kind;
  std::uint16_t word = 0;  // KEY
  int a = 0, b = 0;        // MOVE: pixels; PRESS, RELEASE: button in a; TICKS, UNTIL: ticks in a;
                           // RESIZE: columns, rows
  std::function<bool()> condition = {};
  std::function<void()> action = {};
  std::string what = {};
};

Step make_step(StepKind kind, int a = 0, int b = 0) {
  Step s{kind};
  s.a = a;
  s.b = b;
  return s;
}

std::string hex4(std::uint16_t v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, v = static_cast<std::uint16_t>(v >> 4)) s[i] = digits[v & 0xF];
  return s + "h";
}

std::string describe(const Step& s) {
  switch (s.kind) {
    case StepKind::KEY: return "key " + hex4(s.word) + " not taken by the program";
    case StepKind::PRESS:
      return "press of button " + std::to_string(s.a) + " not seen by the program";
    case StepKind::UNTIL: return "waiting until " + s.what;
    case StepKind::TICKS: return "waiting " + std::to_string(s.a) + " ticks";
    case StepKind::RESIZE: return "resize word held back by a full keyboard buffer";
    default: return "step";
  }
}

std::uint32_t display_linear(int x, int y) {
  const VideoState v = video_state();
  return (far_linear(v.display) + static_cast<std::uint32_t>((y * v.cols + x) * 2)) %
         PC_MEMORY_BYTES;
}

}  // namespace

struct HeadlessPC::Impl {
  std::deque<Step> script;
  long steps_queued = 0;
  long steps_played = 0;

  std::int32_t now = 0;
  int term_cols = 80, term_rows = 25;  // the terminal the screen is shown in
  int polls_per_tick = 2;
  int polls = 0;             // idle points since the clock last moved
  std::int64_t work_ns = 0;  // emulated work (machine speed) since the clock last moved
  std::function<void()> tick_hook;
  long exhausted_limit = 100000;
  long idle_after_end = 0;  // idle points since the script last ran out
  bool in_idle = false;
  long nested_idle_points = 0;  // idle points inside the running scripted action

  // The step at the head of the script, once it has begun.
  bool head_started = false;
  std::int32_t head_start = 0;
  long head_idle_points = 0;
  bool head_acted = false;  // the key went in, or the press was made
  std::uint32_t queries_at_press = 0;

  void queue(Step s) {
    script.push_back(std::move(s));
    ++steps_queued;
    idle_after_end = 0;
  }

  std::string where() const {
    return "step " + std::to_string(steps_played + 1) + " of " + std::to_string(steps_queued) +
           ", tick " + std::to_string(now);
  }

  [[noreturn]] void exhausted(const std::string& why) const {
    throw HeadlessScriptExhausted("headless script exhausted: all " + std::to_string(steps_queued) +
                                  " steps played by tick " + std::to_string(now) + "; " + why);
  }

  void tick() {
    now = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) + 1u);
    if (tick_hook) tick_hook();
  }

  // An idle point: every polls_per_tick of them end the tick, and with it the work done in it.
  void idle_tick() {
    if (polls_per_tick > 0 && ++polls >= polls_per_tick) {
      polls = 0;
      work_ns = 0;
      tick();
    }
  }

  long elapsed() const { return static_cast<long>(now) - head_start; }

  // Plays the head step once; true when it is complete.
  bool run(Step& s) {
    switch (s.kind) {
      case StepKind::KEY:
        // One key at a time: it goes in when the buffer is empty, and the script goes on once
        // the program has taken it, as a person waits for the program to react.
        if (!head_acted) {
          if (keyboard_pending() == 0) head_acted = keyboard_push(s.word);
          return false;
        }
        return keyboard_pending() == 0;
      case StepKind::MOVE: mouse_device_move(s.a, s.b); return true;
      case StepKind::PRESS: return run_press(s.a);
      case StepKind::RELEASE: mouse_device_button(s.a, false); return true;
      case StepKind::TICKS:
        if (polls_per_tick == 0 && elapsed() < s.a) tick();  // a stopped clock moves for the step
        return elapsed() >= s.a;
      case StepKind::UNTIL:
        if (s.condition()) return true;
        if (elapsed() > s.a) {
          throw HeadlessScriptExhausted("headless script: gave up waiting until " + s.what +
                                        " after " + std::to_string(s.a) + " ticks (" + where() +
                                        ")");
        }
        return false;
      case StepKind::DO: return true;  // played by play()
      case StepKind::RESIZE:
        if (!head_acted) {
          term_cols = s.a;
          term_rows = s.b;
          head_acted = true;
        }
        return !keyboard_resize_events_on() || keyboard_holds(RESIZE_KEY_WORD) ||
               keyboard_push(RESIZE_KEY_WORD);
    }
    return true;
  }

  // A press holds the script until the program has asked the driver about the buttons, so that
  // a click (press, release) is seen by a program that reads the button state.
  bool run_press(int button) {
    const MouseDevice& m = pc_devices().mouse;
    if (!head_acted) {
      const std::uint8_t before = m.button_state;
      mouse_device_button(button, true);
      queries_at_press = m.button_queries;
      head_acted = true;
      return m.button_state == before;  // nothing changed (no driver, no such button, already down)
    }
    return m.button_queries != queries_at_press;
  }

  void finish_head() {
    script.pop_front();
    ++steps_played;
    head_started = false;
    idle_after_end = 0;
  }

  void play(IdleKind kind) {
    if (head_started) ++head_idle_points;
    while (!script.empty()) {
      Step& s = script.front();
      if (!head_started) {
        head_started = true;
        head_start = now;
        head_idle_points = 0;
        head_acted = false;
      }
      if (s.kind == StepKind::DO) {
        // Off the script before it runs: an action that throws or queues steps leaves a
        // consistent script behind.
        const std::function<void()> action = std::move(s.action);
        finish_head();
        action();
        continue;
      }
      if (!run(s)) {
        if (head_idle_points > exhausted_limit) {
          throw HeadlessScriptExhausted("headless script stalled: " + describe(s) + " after " +
                                        std::to_string(head_idle_points) + " idle points (" +
                                        where() + ")");
        }
        return;
      }
      finish_head();
    }
    if (kind == IdleKind::KEY_WAIT && keyboard_pending() == 0)
      exhausted("the program waits for a key");
    if (++idle_after_end > exhausted_limit) {
      exhausted("the program kept polling for " + std::to_string(idle_after_end) + " idle points");
    }
  }
};

HeadlessPC::HeadlessPC(const PcConfig& config) : impl_(new Impl) { pc_power_on(config, this); }

HeadlessPC::~HeadlessPC() {
  if (pc_backend() == this) pc_devices().backend = nullptr;
  delete impl_;
}

// ---- Backend ----

void HeadlessPC::idle(IdleKind kind) {
  // Giving up time is not an idle point here: the scripted clock counts polls, and a script
  // plays its steps at the polls the program makes anyway.
  if (kind == IdleKind::INPUT_WAIT) return;
  Impl& d = *impl_;
  if (d.in_idle) {
    // Inside a scripted action: the clock still runs, but no step can be played, so an action
    // that waits for a key, or waits on a stopped clock, could never be answered.
    if (kind == IdleKind::KEY_WAIT && keyboard_pending() == 0) {
      throw HeadlessScriptExhausted("headless script: a scripted action waits for a key (" +
                                    d.where() + ")");
    }
    d.idle_tick();
    if (++d.nested_idle_points > d.exhausted_limit) {
      throw HeadlessScriptExhausted("headless script: a scripted action kept waiting for " +
                                    std::to_string(d.nested_idle_points) + " idle points (" +
                                    d.where() + ")");
    }
    return;
  }
  d.nested_idle_points = 0;
  d.in_idle = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{d.in_idle};
  d.idle_tick();
  d.play(kind);
}

std::int32_t HeadlessPC::ticks() { return impl_->now; }

void HeadlessPC::display_size(int* cols, int* rows) {
  *cols = impl_->term_cols;
  *rows = impl_->term_rows;
}

void HeadlessPC::work(std::int64_t ns) {
  Impl& d = *impl_;
  d.work_ns += ns;
  while (d.work_ns >= TICK_NS) {
    d.work_ns -= TICK_NS;
    d.polls = 0;  // the new tick began in the middle of the work
    d.tick();
  }
}

// ---- Screen reading ----

int HeadlessPC::cols() const { return video_state().cols; }
int HeadlessPC::rows() const { return video_state().rows; }

std::uint8_t HeadlessPC::char_at(int x, int y) const {
  if (x < 0 || y < 0 || x >= cols() || y >= rows()) return 0;
  return pc_memory()[display_linear(x, y)];
}

std::uint8_t HeadlessPC::attr_at(int x, int y) const {
  if (x < 0 || y < 0 || x >= cols() || y >= rows()) return 0;
  return pc_memory()[(display_linear(x, y) + 1) % PC_MEMORY_BYTES];
}

std::string HeadlessPC::row_text(int y) const { return row_text(y, 0, cols()); }

std::string HeadlessPC::row_text(int y, int x, int n) const {
  std::string text;
  if (y < 0 || y >= rows()) return text;
  const int from = std::max(x, 0);
  const int to = std::min(static_cast<long>(cols()), static_cast<long>(x) + std::max(n, 0));
  for (int i = from; i < to; ++i) text.push_back(static_cast<char>(char_at(i, y)));
  return text;
}

std::string HeadlessPC::screen_text() const {
  std::string text;
  for (int y = 0; y < rows(); ++y) {
    if (y > 0) text.push_back('\n');
    text += row_text(y);
  }
  return text;
}

int HeadlessPC::cursor_x() const { return video_state().cursor_x; }
int HeadlessPC::cursor_y() const { return video_state().cursor_y; }
std::uint16_t HeadlessPC::cursor_shape() const { return video_state().cursor_shape; }
bool HeadlessPC::cursor_on_screen() const { return cursor_x() < cols() && cursor_y() < rows(); }

// ---- Script steps ----

HeadlessPC& HeadlessPC::key(std::string_view name) {
  const std::uint16_t word = ::panelite::key_word(name);
  if (word == 0) throw std::invalid_argument("unknown key name: \"" + std::string(name) + "\"");
  return key_word(word);
}

HeadlessPC& HeadlessPC::key_word(std::uint16_t word) {
  Step s = make_step(StepKind::KEY);
  s.word = word;
  impl_->queue(std::move(s));
  return *this;
}

HeadlessPC& HeadlessPC::type(std::string_view text) {
  for (const char c : text) {
    const std::uint16_t word = key_word_for_char(static_cast<std::uint8_t>(c));
    if (word == 0) {
      throw std::invalid_argument("no key types character " +
                                  std::to_string(static_cast<unsigned char>(c)));
    }
    key_word(word);
  }
  return *this;
}

HeadlessPC& HeadlessPC::mouse_move(int col, int row) {
  impl_->queue(make_step(StepKind::MOVE, col * 8, row * 8));
  return *this;
}

HeadlessPC& HeadlessPC::mouse_press(int button) {
  impl_->queue(make_step(StepKind::PRESS, button));
  return *this;
}

HeadlessPC& HeadlessPC::mouse_release(int button) {
  impl_->queue(make_step(StepKind::RELEASE, button));
  return *this;
}

HeadlessPC& HeadlessPC::click(int button) { return mouse_press(button).mouse_release(button); }

HeadlessPC& HeadlessPC::ticks(int n) {
  impl_->queue(make_step(StepKind::TICKS, n));
  return *this;
}

HeadlessPC& HeadlessPC::until(std::function<bool()> condition, std::string what, int max_ticks) {
  Step s = make_step(StepKind::UNTIL, max_ticks);
  s.condition = std::move(condition);
  s.what = std::move(what);
  impl_->queue(std::move(s));
  return *this;
}

HeadlessPC& HeadlessPC::until_text(int row, std::string_view text, int max_ticks) {
  const std::string wanted(text);
  return until([this, row, wanted] { return row_text(row).find(wanted) != std::string::npos; },
               "row " + std::to_string(row) + " shows \"" + wanted + "\"", max_ticks);
}

HeadlessPC& HeadlessPC::do_now(std::function<void()> action) {
  Step s = make_step(StepKind::DO);
  s.action = std::move(action);
  impl_->queue(std::move(s));
  return *this;
}

HeadlessPC& HeadlessPC::resize(int cols, int rows) {
  impl_->queue(make_step(StepKind::RESIZE, cols, rows));
  return *this;
}

bool HeadlessPC::script_done() const { return impl_->script.empty(); }

// ---- Immediate control ----

void HeadlessPC::advance_ticks(int n) {
  if (n <= 0) return;
  impl_->now = static_cast<std::int32_t>(static_cast<std::uint32_t>(impl_->now) +
                                         static_cast<std::uint32_t>(n));
}

void HeadlessPC::set_polls_per_tick(int n) {
  impl_->polls_per_tick = std::max(n, 0);
  impl_->polls = 0;
}

void HeadlessPC::set_exhausted_limit(long idle_points) {
  impl_->exhausted_limit = std::max(idle_points, 1L);
}

void HeadlessPC::set_now(std::int32_t tick) { impl_->now = tick; }

void HeadlessPC::set_terminal_size(int cols, int rows) {
  impl_->term_cols = cols;
  impl_->term_rows = rows;
}

void HeadlessPC::set_tick_hook(std::function<void()> hook) { impl_->tick_hook = std::move(hook); }

}  // namespace panelite
