// The headless backend: a deterministic PC for tests. Time and the script move only at idle
// points, so a test replays exactly the same way every run. The outside sources (events.h) run
// at its idle points too, their timers on the virtual clock.
#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/devices.h"

namespace panelite {

namespace {

enum class StepKind : std::uint8_t { KEY, MOVE, PRESS, RELEASE, WHEEL, TICKS, UNTIL, DO, RESIZE };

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

// The code points of well-formed UTF-8 text (no overlong forms, surrogates or values past
// U+10FFFF), or nothing when it is not UTF-8.
std::optional<std::u32string> utf8_code_points(std::string_view s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int more = 0;  // continuation bytes
    char32_t u = b;
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1, u = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2, u = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3, u = b & 0x07u;
    } else if (b >= 0x80) {
      return std::nullopt;
    }
    if (s.size() - i < static_cast<std::size_t>(more) + 1) return std::nullopt;
    for (int k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) return std::nullopt;
      u = u << 6 | (c & 0x3Fu);
    }
    const char32_t least = more == 2 ? 0x800 : more == 3 ? 0x10000 : 0;
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return std::nullopt;
    out.push_back(u);
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
}

// Script text as code page 437 codes: UTF-8 converted character by character; text that is not
// UTF-8 is taken as code page 437 bytes, as the script took all text before. A character that
// code page 437 lacks throws std::invalid_argument, `what` saying what the text was for.
std::string cp437_of_script_text(std::string_view text, const char* what) {
  const std::optional<std::u32string> points = utf8_code_points(text);
  if (!points) return std::string(text);
  std::string codes;
  for (const char32_t u : *points) {
    const int c = u < 0x80 ? static_cast<int>(u) : cp437_from_unicode(u);
    if (c < 0) {
      static const char digits[] = "0123456789ABCDEF";
      std::string name = "U+";
      for (int shift = u > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
        name += digits[(u >> shift) & 0xF];
      }
      throw std::invalid_argument(std::string(what) + ": code page 437 has no " + name);
    }
    codes.push_back(static_cast<char>(c));
  }
  return codes;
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
  int presses_unread = 0;  // presses made since the program last asked the driver about buttons

  void queue(Step s) {
    script.push_back(std::move(s));
    ++steps_queued;
    idle_after_end = 0;
  }

  std::string where() const {
    return "step " + std::to_string(steps_played + 1) + " of " + std::to_string(steps_queued) +
           ", tick " + std::to_string(now);
  }

  // What a stalled or exhausted script may owe to a program that never reads the mouse.
  std::string mouse_hint() const {
    if (presses_unread == 0 || pc_devices().mouse.button_queries != queries_at_press) return "";
    const std::string presses =
        presses_unread == 1 ? "press" : std::to_string(presses_unread) + " presses";
    return "; the program has not read the mouse since the script's last " + presses +
           " (a program reads it after mouse_init(), which testkit::Session::start_screen() calls)";
  }

  [[noreturn]] void exhausted(const std::string& why) const {
    throw HeadlessScriptExhausted("headless script exhausted: all " + std::to_string(steps_queued) +
                                  " steps played by tick " + std::to_string(now) + "; " + why +
                                  mouse_hint());
  }

  // A press lasts no longer than the tick the script made it in: when the clock moves on, a
  // press the program has not read yet is done, and a release right after it is made too, so a
  // click's press and release land in that tick. A program that reads the button state at
  // least once a tick sees the button down; one that counts presses finds the click counted.
  void end_press_with_tick() {
    if (script.empty() || !head_started || !head_acted || script.front().kind != StepKind::PRESS) {
      return;
    }
    finish_head();
    if (!script.empty() && script.front().kind == StepKind::RELEASE) {
      mouse_device_button(script.front().a, false);
      finish_head();
    }
  }

  void tick() {
    end_press_with_tick();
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
      case StepKind::WHEEL: mouse_device_wheel(s.a); return true;
      case StepKind::TICKS:
        if (polls_per_tick == 0 && elapsed() < s.a) tick();  // a stopped clock moves for the step
        return elapsed() >= s.a;
      case StepKind::UNTIL:
        if (s.condition()) return true;
        if (elapsed() > s.a) {
          throw HeadlessScriptExhausted("headless script: gave up waiting until " + s.what +
                                        " after " + std::to_string(s.a) + " ticks (" + where() +
                                        ")" + mouse_hint());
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
      head_acted = true;
      if (m.button_state == before) return true;  // no driver, no such button, or already down
      if (m.button_queries != queries_at_press) presses_unread = 0;
      ++presses_unread;
      queries_at_press = m.button_queries;
      return false;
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
                                        where() + ")" + mouse_hint());
        }
        return;
      }
      finish_head();
    }
    // With a timer, a watch or a post about, the outside may still give the key: the clock
    // runs on for it as long as the program may keep polling.
    const bool outside = event_backend_active();
    if (kind == IdleKind::KEY_WAIT && keyboard_pending() == 0 && !outside)
      exhausted("the program waits for a key");
    if (++idle_after_end > exhausted_limit) {
      exhausted("the program kept " +
                std::string(kind == IdleKind::KEY_WAIT ? "waiting for a key" : "polling") +
                " for " + std::to_string(idle_after_end) + " idle points" +
                (outside ? " with timers, watched descriptors or posts about" : ""));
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
  d.idle_tick();
  // What the outside sources bring (posts, stored keys, timers due on the virtual clock,
  // descriptors a test made ready) comes before the script's next step, as input that came
  // while the program was away.
  event_backend_run(clock_ns(), nullptr, 0, true);
  d.in_idle = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{d.in_idle};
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

std::int64_t HeadlessPC::next_action_ns() { return impl_->script.empty() ? -1 : clock_ns(); }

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
  std::uint16_t word = ::panelite::key_word(name);
  if (word == 0) {
    // One character that is not ASCII ("é"): the key that types its code page 437 code.
    const std::optional<std::u32string> points = utf8_code_points(name);
    if (points && points->size() == 1) {
      const int c = cp437_from_unicode(points->front());
      if (c >= 0x80) word = key_word_for_char(static_cast<std::uint8_t>(c));
    }
  }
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
  for (const char c : cp437_of_script_text(text, "type")) {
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

HeadlessPC& HeadlessPC::mouse_wheel(int turns) {
  impl_->queue(make_step(StepKind::WHEEL, turns));
  return *this;
}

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

// Cells compare as they look, as the testing kit's checks compare them: 00h shows as the blank
// 20h is.
HeadlessPC& HeadlessPC::until_text(int row, std::string_view text, int max_ticks) {
  const std::string wanted = cp437_of_script_text(text, "until_text");
  const auto shows = [this, row, wanted] {
    const std::string cells = row_text(row);
    for (std::size_t x = 0; x + wanted.size() <= cells.size(); ++x) {
      std::size_t i = 0;
      while (i < wanted.size() && display_glyph(static_cast<std::uint8_t>(cells[x + i])) ==
                                      display_glyph(static_cast<std::uint8_t>(wanted[i]))) {
        ++i;
      }
      if (i == wanted.size()) return true;
    }
    return false;
  };
  return until(shows, "row " + std::to_string(row) + " shows \"" + std::string(text) + "\"",
               max_ticks);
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
