// A hostile-argument test of the whole public interface: seeded random sequences of calls to
// every public operation of video/, window/, output/, input/, entry/ and menu/ (their UTF-8
// forms included), with arguments
// drawn from a mix of valid, edge and hostile values, on windows and menus in every state
// (never created, created, shown, floating, destroyed), on colour, monochrome, 50-row and
// multitasker screens, and on a machine whose screen was never set up.
//
// After every call the invariants that hold whatever the arguments are checked:
// - state_depth is back at 0;
// - the stack's links agree walked up from window_bottom and down from window_top, and their
//   length is window_count;
// - no byte of the 1 MiB memory outside the current screen has changed. Guard bands filled
//   with a pattern lie right before and after the screen and at the bottom of memory, so a
//   stray write shows even where it writes the value that memory held before;
// - every screen cell that changed lies inside some window's rectangle, before or after the
//   call: a cell past the right edge never wraps onto the next row.
// The sanitizer build checks what these cannot see: reads and writes outside the window
// buffers, outside the caller's strings and value buffers (all allocated at their exact sizes),
// and leaks.
//
// The operations are a table (after the test): each entry is the name the record of calls shows
// and the call it stands for, which draws its arguments, records them and makes the call.
//
// A failure names the screen, the seed, the step and the calls before it; the same seed replays
// the same calls. With PANELITE_FUZZ_TRACE set in the environment every call is printed as it
// is made, for a crash that ends the program before a failure can be reported;
// PANELITE_FUZZ_SEED_BASE adds to every seed of the list, for a wider search by hand.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

constexpr int STEPS_PER_SEED = 1500;
constexpr std::uint64_t SEEDS[] = {1, 2, 3, 17, 42, 1989, 0xC0FFEE, 0x5EED5EED};

// ---- Random values ----------------------------------------------------------------------------

constexpr std::int16_t I16_MIN = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t I16_MAX = std::numeric_limits<std::int16_t>::max();

// Values at the edges of screens, windows, tables and 8- and 16-bit fields.
constexpr std::int16_t HOSTILE[] = {I16_MIN, -32767, -1000, -81, -80, -4, -3, -2, -1, 0, 1, 2,
                                    3, 19, 20, 21, 24, 25, 43, 49, 50, 79, 80, 81, 127, 128,
                                    131, 132, 133, 255, 256, 1000, 32766, I16_MAX};

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// ---- The caller's strings --------------------------------------------------------------------

// Each text lives in a heap block of exactly its length + 1, so the sanitizer sees a read past
// its terminator.
class TextPool {
 public:
  TextPool() {
    const std::string texts[] = {
        "", "x", "Hi", "abc", "Hello, world", "   Files   ", " Terminals ",
        " Hex Editor    Alt-H", std::string("\n\r\t\x01\x7f\xff\x1b", 7), std::string(78, 'a'),
        std::string(79, 'b'), std::string(80, 'c'), std::string(81, '_'), std::string(82, '_'),
        std::string(200, '#'), std::string(300, 'Q'), "(___) ___-____", " ###  ### ####",
        "#####", "_____", "AaXluU*LU#", "  ", " ", "ULUL", "*", "_ _ _", std::string(81, '#'),
        std::string(100, 'A'), "12345", "1 2", "\xB3\xBA\xC4\xCD\xDB\xDC\xDF",
        " Caf\xC3\xA9 \xE2\x82\xAC \xE2\x95\x94\xF0\x9F\x98\x80 ",  // UTF-8: CP437 and not
    };
    for (const std::string& t : texts) {
      auto block = std::make_unique<char[]>(t.size() + 1);
      std::memcpy(block.get(), t.data(), t.size());
      block[t.size()] = '\0';
      blocks_.push_back(std::move(block));
    }
  }
  int size() const { return static_cast<int>(blocks_.size()); }
  const char* at(int i) const {
    return i < 0 ? nullptr : blocks_[static_cast<std::size_t>(i)].get();
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
};

// A heap block of exactly `size` bytes (at least one, so it has an address), for value buffers
// and working texts.
struct Block {
  std::unique_ptr<char[]> bytes;
  std::size_t size;
};

Block make_block(std::size_t size, const char* text, bool terminate) {
  Block b{std::make_unique<char[]>(std::max<std::size_t>(size, 1)), size};
  std::memset(b.bytes.get(), '?', std::max<std::size_t>(size, 1));
  if (size == 0) return b;
  const std::size_t n = text == nullptr ? 0 : std::min(std::strlen(text), size - 1);
  if (n > 0) std::memcpy(b.bytes.get(), text, n);
  if (terminate) b.bytes[n] = '\0';
  return b;
}

// ---- Screens ---------------------------------------------------------------------------------

enum class ScreenKind { COLOUR, MONO, FIFTY_ROWS, MULTITASKER, NOT_SET_UP };

const char* screen_name(ScreenKind k) {
  switch (k) {
    case ScreenKind::COLOUR: return "Colour";
    case ScreenKind::MONO: return "Mono";
    case ScreenKind::FIFTY_ROWS: return "FiftyRows";
    case ScreenKind::MULTITASKER: return "Multitasker";
    case ScreenKind::NOT_SET_UP: return "NotSetUp";
  }
  return "?";
}

// The bytes the library's screen occupies: screen_cols x screen_rows cells from screen_base,
// cut at the end of memory (cells past it have no address).
struct Region {
  std::uint32_t begin, end;
  bool operator==(const Region&) const = default;
};

Region screen_region() {
  const std::uint32_t begin = far_linear(screen_base);
  const std::uint32_t bytes = static_cast<std::uint32_t>(screen_cols) * screen_rows * 2;
  return {begin, std::min(begin + bytes, PC_MEMORY_BYTES)};
}

constexpr std::uint32_t GUARD_BYTES = 0x2000;
constexpr std::uint32_t BIOS_DATA_BEGIN = 0x400;  // read by the font loads: left as it is
constexpr std::uint32_t BIOS_DATA_END = 0x500;

// ---- The idle hooks --------------------------------------------------------------------------

class ApiFuzzTest;
ApiFuzzTest* hook_owner = nullptr;
long hook_calls = 0;

void counting_hook() { ++hook_calls; }
void drawing_hook();  // writes into a window of the pool, as an animating program does

// ---- The test --------------------------------------------------------------------------------

// One entry of the table of operations (below the test): the name the record of calls shows
// (the operation it calls, or the fields it sets), how often it is picked within its group, and
// the call. A call that takes arguments draws them, records them with ApiFuzzTest::args() and
// makes the call; one without arguments is the call alone, recorded before it is made.
struct Op {
  constexpr Op(const char* n, int w, void (*c)(ApiFuzzTest&)) : name(n), weight(w), call(c) {}
  constexpr Op(const char* n, int w, void (*p)()) : name(n), weight(w), plain(p) {}
  const char* name;
  int weight;
  void (*call)(ApiFuzzTest&) = nullptr;
  void (*plain)() = nullptr;
};

// A record of the pool and its name in the record of calls.
template <class T>
struct Named {
  T& record;
  std::string name;
};

struct FieldArgs {
  Named<Window> window;
  const char* tmpl;
  const char* mask;
  const char* initial;
  std::int16_t field_attr, strip;
};

struct HelperArgs {
  const char* tmpl;
  const char* mask;
  Block work;
  std::int16_t pos;
};

struct ItemArgs {
  const char* text;
  std::int16_t code, hot;
  int times;
};

struct MenuPass {
  Named<Menu> menu;
  std::int16_t flag;
};

struct TreeArgs {
  Named<Menu> bar;
  std::array<Menu*, MENU_MAX_ITEMS> pulldowns;
  std::int16_t open_bar;
};

using FuzzParam = std::tuple<ScreenKind, std::uint64_t>;

class ApiFuzzTest : public PcTest, public ::testing::WithParamInterface<FuzzParam> {
 public:
  static constexpr int WINDOWS = 6;
  static constexpr int MENUS = 4;
  using PcTest::machine;  // the operations drive the machine too

  void hook_output() {
    Window& w = windows_[static_cast<std::size_t>(hook_calls % WINDOWS)];
    ++hook_calls;
    window_put_char(static_cast<std::uint8_t>('0' + hook_calls % 10), w);
    if (hook_calls % 7 == 0) window_put_string_at(JUSTIFY_RIGHT, 0, "*", w);
  }

 protected:
  // The seed of the list, moved by PANELITE_FUZZ_SEED_BASE when that is set, for a wider
  // search by hand.
  static std::uint64_t seed() {
    const char* base = std::getenv("PANELITE_FUZZ_SEED_BASE");
    return std::get<1>(GetParam()) + (base != nullptr ? std::strtoull(base, nullptr, 0) : 0);
  }

  PcConfig config() const override {
    PcConfig c;
    switch (std::get<0>(GetParam())) {
      case ScreenKind::MONO: c = mono_config(); break;
      case ScreenKind::FIFTY_ROWS: c.start_rows = 50; break;
      case ScreenKind::MULTITASKER:
        c.multitasker = true;
        c.multitasker_buffer = {0x0001, 0x9000};  // an odd offset: cells are not word-aligned
        break;
      default: break;
    }
    c.mouse_buttons = 3;
    return c;
  }

  void SetUp() override {
    PcTest::SetUp();
    const ScreenKind kind = std::get<0>(GetParam());
    if (kind == ScreenKind::FIFTY_ROWS) start_screen(80, 50);
    else if (kind != ScreenKind::NOT_SET_UP) start_screen();
    mouse_init();
    machine().set_exhausted_limit(20000);
    // The screen goes into the state too, so each screen plays its own sequence.
    r_.state = seed() * 0x100000001B3ull + static_cast<std::uint64_t>(kind);
    trace_ = std::getenv("PANELITE_FUZZ_TRACE") != nullptr;
    hook_owner = this;
    hook_calls = 0;
    arm_guard();
  }

  void TearDown() override {
    set_idle_hook(nullptr);
    release_all();
    hook_owner = nullptr;
    PcTest::TearDown();
  }

  // ---- Invariants ----

  ::testing::AssertionResult links_agree() const {
    constexpr int MOST = WINDOWS + MENUS + 8;
    int up = 0;
    const Window* below = nullptr;
    for (const Window* p = window_bottom; p != nullptr; below = p, p = p->next) {
      if (++up > MOST) return ::testing::AssertionFailure() << "the links loop going up";
      if (p->prev != below) {
        return ::testing::AssertionFailure() << "window " << up << " from the bottom does not "
                                             << "link back down";
      }
    }
    if (window_top != below) {
      return ::testing::AssertionFailure() << "window_top is not the last window going up";
    }
    int down = 0;
    const Window* above = nullptr;
    for (const Window* p = window_top; p != nullptr; above = p, p = p->prev) {
      if (++down > MOST) return ::testing::AssertionFailure() << "the links loop going down";
      if (p->next != above) {
        return ::testing::AssertionFailure() << "window " << down << " from the top does not "
                                             << "link back up";
      }
    }
    if (window_bottom != above) {
      return ::testing::AssertionFailure() << "window_bottom is not the last window going down";
    }
    if (up != down || up != window_count) {
      return ::testing::AssertionFailure() << up << " windows going up, " << down
                                           << " going down, window_count " << window_count;
    }
    return ::testing::AssertionSuccess();
  }

  // Fills the guard bands and takes the picture of memory that later calls are compared with.
  void arm_guard() {
    region_ = screen_region();
    const std::uint32_t lo = region_.begin > GUARD_BYTES ? region_.begin - GUARD_BYTES : 0;
    fill_guard(0, BIOS_DATA_BEGIN);
    fill_guard(BIOS_DATA_END, BIOS_DATA_END + GUARD_BYTES);
    fill_guard(lo, region_.begin);
    fill_guard(region_.end, std::min(region_.end + GUARD_BYTES, PC_MEMORY_BYTES));
    picture_.assign(pc_memory(), pc_memory() + PC_MEMORY_BYTES);
  }

  void fill_guard(std::uint32_t from, std::uint32_t to) {
    std::uint8_t* mem = pc_memory();
    for (std::uint32_t a = from; a < to; ++a) {
      if (a >= region_.begin && a < region_.end) continue;
      if (a >= BIOS_DATA_BEGIN && a < BIOS_DATA_END) continue;
      mem[a] = static_cast<std::uint8_t>(0xA5 ^ (a * 7));
    }
  }

  ::testing::AssertionResult memory_outside_screen_unchanged() const {
    const std::uint8_t* mem = pc_memory();
    const auto first_change = [&](std::uint32_t from, std::uint32_t to) -> long {
      if (from >= to || std::memcmp(mem + from, picture_.data() + from, to - from) == 0) return -1;
      for (std::uint32_t a = from; a < to; ++a) {
        if (mem[a] != picture_[a]) return a;
      }
      return -1;
    };
    long at = first_change(0, region_.begin);
    if (at < 0) at = first_change(region_.end, PC_MEMORY_BYTES);
    if (at < 0) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text,
                  "memory at %05lXh changed from %02Xh to %02Xh; the screen is %05Xh..%05Xh",
                  static_cast<unsigned long>(at), picture_[static_cast<std::size_t>(at)],
                  mem[at], region_.begin, region_.end);
    return ::testing::AssertionFailure() << text;
  }

  // The rectangles of every window record the test holds, the menus' included, by record.
  std::vector<std::pair<const Window*, Rect>> window_rects() const {
    std::vector<std::pair<const Window*, Rect>> rects;
    for (const Window& w : windows_) rects.emplace_back(&w, w.rect);
    for (const Menu& m : menus_) {
      if (m.window != nullptr) rects.emplace_back(m.window, m.window->rect);
    }
    return rects;
  }

  void take_screen_picture() {
    screen_picture_.assign(pc_memory() + region_.begin, pc_memory() + region_.end);
    rects_before_ = window_rects();
  }

  // Every screen cell a call changed lies inside some window: where it was, where it is now, or
  // on the way between (a move passes every place in a line). So a cell past a row's right
  // edge never wraps onto the next row.
  ::testing::AssertionResult screen_writes_inside_windows() const {
    if (screen_cols == 0 || !(screen_region() == region_)) return ::testing::AssertionSuccess();
    std::vector<Rect> places;
    for (const auto& [w, r] : rects_before_) places.push_back(r);
    for (const auto& [w, after] : window_rects()) {
      places.push_back(after);
      for (const auto& [v, before] : rects_before_) {
        if (v != w) continue;
        places.push_back({std::min(before.x1, after.x1), std::max(before.x2, after.x2),
                          std::min(before.y1, after.y1), std::max(before.y2, after.y2)});
      }
    }
    const std::uint8_t* now = pc_memory() + region_.begin;
    const std::uint8_t* was = screen_picture_.data();
    const std::size_t size = screen_picture_.size();
    const std::size_t row_bytes = static_cast<std::size_t>(screen_cols) * 2;
    for (std::size_t row = 0; row < size; row += row_bytes) {
      const std::size_t n = std::min(row_bytes, size - row);
      if (std::memcmp(now + row, was + row, n) == 0) continue;  // most rows stay as they were
      for (std::size_t i = row; i < row + n; ++i) {
        if (now[i] == was[i]) continue;
        const int cell = static_cast<int>(i / 2);
        const int x = cell % screen_cols, y = cell / screen_cols;
        const auto holds = [x, y](const Rect& r) {
          return r.x1 <= r.x2 && r.y1 <= r.y2 && r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
        };
        if (std::none_of(places.begin(), places.end(), holds)) {
          return ::testing::AssertionFailure()
                 << "screen cell (" << x << ", " << y << ") was written outside every window";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult invariants_hold() const {
    if (state_depth != 0) {
      return ::testing::AssertionFailure() << "state_depth is " << state_depth << ", not 0";
    }
    if (auto links = links_agree(); !links) return links;
    if (may_write_memory_) return ::testing::AssertionSuccess();
    if (auto memory = memory_outside_screen_unchanged(); !memory) return memory;
    return screen_writes_inside_windows();
  }

 public:
  // A pointer one of the address operations gave: none, or inside [base, base + bytes - step].
  void expect_within(const void* p, const void* base, std::size_t bytes, std::size_t step,
                     const char* what) {
    if (p == nullptr) return;
    const auto* q = static_cast<const std::uint8_t*>(p);
    const auto* b = static_cast<const std::uint8_t*>(base);
    if (b == nullptr || q < b || q + step > b + bytes) {
      failed_check_ = std::string(what) + " gave an address outside its buffer";
    }
  }

  // ---- Argument values ----

  std::int16_t any16() {
    const int kind = r_.below(100);
    if (kind < 45) return i16(r_.between(-2, 12));
    if (kind < 60) return i16(r_.between(0, 90));
    return r_.from(HOSTILE);
  }
  std::int16_t count() {
    const int kind = r_.below(100);
    if (kind < 55) return i16(r_.between(-2, 10));
    if (kind < 85) return i16(r_.between(0, 200));
    return r_.from(HOSTILE);
  }
  std::int16_t column() {
    return r_.chance(75) ? i16(r_.between(-3, screen_cols + 3)) : r_.from(HOSTILE);
  }
  std::int16_t row() {
    return r_.chance(75) ? i16(r_.between(-3, screen_rows + 3)) : r_.from(HOSTILE);
  }
  std::int16_t attr() {
    static constexpr std::int16_t attrs[] = {0x1E, 0x4E, 0x70, 0x07, 0x00, 0x9F, 0xFF, 0x11E,
                                             -1, I16_MIN};
    return r_.chance(70) ? r_.from(attrs) : i16(static_cast<int>(r_.next() & 0xFFFF));
  }
  std::uint8_t byte() { return static_cast<std::uint8_t>(r_.next() & 0xFF); }
  int text_index() { return r_.chance(8) ? -1 : r_.below(texts_.size()); }
  const char* text() { return texts_.at(text_index()); }
  std::uint16_t key_word_any() {
    static const char* const names[] = {
        "Enter", "Esc", "Tab", "Left", "Right", "Up", "Down", "Home", "End", "PgUp", "PgDn",
        "Ins", "Del", "Backspace", "Ctrl-Y", "F1", "a", "Z", "5", "_", "Space", "h", "f",
        "Alt-X", "Shift-Tab", "Ctrl-Left"};
    if (r_.chance(10)) return static_cast<std::uint16_t>(r_.below(0x10000));
    return ::panelite::key_word(names[r_.below(static_cast<int>(std::size(names)))]);
  }

  // A window record of the pool, or sometimes the window a menu owns, with its name for the
  // record of calls.
  Named<Window> window() {
    if (r_.chance(20)) {
      const int m = r_.below(MENUS);
      if (menus_[static_cast<std::size_t>(m)].window != nullptr) {
        return {*menus_[static_cast<std::size_t>(m)].window,
                "menu" + std::to_string(m) + ".window"};
      }
    }
    const int i = r_.below(WINDOWS);
    return {windows_[static_cast<std::size_t>(i)], "w" + std::to_string(i)};
  }
  // Mostly the top window, where the moves are seen.
  Named<Window> moving_window() {
    if (r_.chance(70) && window_top != nullptr) return {*window_top, "window_top"};
    Named<Window> w = window();
    if (&w.record == window_top) w.name = "window_top";
    return w;
  }
  Named<Menu> menu() {
    const int m = r_.below(MENUS);
    return {menus_[static_cast<std::size_t>(m)], "menu" + std::to_string(m)};
  }
  // ---- Scripted input for the operations that wait ----

  // Queues what a person does while the program waits: keys, pointer moves (mostly over or
  // near `near`), presses and releases; then every button up and three Esc. Every waiting
  // operation ends on Esc (the menu tree may need one to leave a pull-down and one to leave the
  // bar). Pointer steps only while a driver is in use: a press is held until the program asks
  // the driver about the buttons.
  void script_input(const Window* near) { script_input(std::vector<const Window*>{near}); }

  void script_input(const std::vector<const Window*>& near_any) {
    while (keyboard_pending() > 0) key_read();
    const bool mouse = mouse_present != 0;
    const int n = r_.below(14);
    for (int i = 0; i < n; ++i) {
      const int kind = mouse ? r_.below(100) : 0;
      if (kind < 50) {
        machine().key_word(key_word_any());
      } else if (kind < 80) {
        int x = r_.between(0, std::max<int>(screen_cols, 1) - 1);
        int y = r_.between(0, std::max<int>(screen_rows, 1) - 1);
        const Window* near = near_any.empty()
                                 ? nullptr
                                 : near_any[static_cast<std::size_t>(
                                       r_.below(static_cast<int>(near_any.size())))];
        if (near != nullptr && r_.chance(75)) {
          x = r_.between(near->rect.x1 - 1, near->rect.x2 + 1);
          y = r_.between(near->rect.y1 - 1, std::min<int>(near->rect.y2, near->rect.y1 + 6) + 1);
        }
        machine().mouse_move(x, y);
      } else if (kind < 92) {
        machine().mouse_press(r_.below(3));
      } else {
        machine().mouse_release(r_.below(3));
      }
    }
    if (mouse) machine().mouse_release(0).mouse_release(1).mouse_release(2);
    for (int i = 0; i < 3; ++i) machine().key("Esc");
  }

  // Plays out what the waiting operation left of its script, so the next one starts afresh:
  // keys are read, and presses are seen by a status query.
  void finish_script() {
    for (int i = 0; i < 10000 && !machine().script_done(); ++i) {
      MouseState m{};
      mouse_get_status(m);
      while (keyboard_pending() > 0) key_read();
    }
    while (keyboard_pending() > 0) key_read();
  }


  // ---- What several operations draw alike ----

  // Balanced runs of state_push and state_pop (or of the flag forms) of any length, the pops
  // first with `underflow`, with a call nested between them.
  void balanced_states(bool underflow) {
    static constexpr int depths[] = {1, 5, 63, 64, 65, 100, 300};
    const int n = r_.from(depths);
    const bool flags = r_.chance(30);
    // Named, not a structured binding: clang 14 does not let a lambda take one.
    const Named<Window> target = window();
    Window& w = target.record;
    args(n, target.name);
    const auto push = [&] {
      for (int i = 0; i < n; ++i) {
        if (flags) state_push_flag(w, WF_SCROLL);
        else state_push(i16(i));
      }
    };
    const auto pop = [&] {
      for (int i = 0; i < n; ++i) {
        if (flags) state_pop_flag(w, WF_SCROLL);
        else state_pop();
      }
    };
    if (underflow) pop();
    else push();
    switch (r_.below(4)) {
      case 0: window_draw_border(w); break;
      case 1: window_clear_to_eos(w); break;
      case 2: window_draw_hline(any16(), 1, w); break;
      default: window_put_string("nested", w); break;
    }
    if (underflow) push();
    else pop();
  }

  // The arguments of a field edit, with the person's input scripted.
  FieldArgs field_args() {
    Named<Window> w = window();
    const char* tmpl = text();
    const char* mask = text();
    const char* initial = text();
    const std::int16_t field_attr = attr(), strip = i16(r_.between(0, 2));
    script_input(&w.record);
    return {w, tmpl, mask, initial, field_attr, strip};
  }

  HelperArgs helper_args() {
    const char* tmpl = text();
    const char* mask = text();
    Block work = make_block(ENTRY_MAX_TEMPLATE + 1, text(), true);
    const std::int16_t pos = r_.chance(70) ? i16(r_.between(-1, 85)) : r_.from(HOSTILE);
    return {tmpl, mask, std::move(work), pos};
  }

  ItemArgs item_args() {
    const char* t = text();
    const std::int16_t code = r_.chance(70) ? i16(r_.between(0, 255)) : r_.from(HOSTILE);
    const std::int16_t hot = r_.chance(70) ? i16(r_.between(-1, 12)) : r_.from(HOSTILE);
    const int times = r_.chance(10) ? 25 : 1;  // past the 20 a menu holds
    return {t, code, hot, times};
  }

  // The event globals are the caller's too: a single pass applies whatever they hold.
  void set_event_globals() {
    event_from_mouse = r_.chance(50) ? static_cast<std::uint8_t>(r_.below(2)) : byte();
    const std::uint16_t word = key_word_any();
    event_key = r_.chance(70) ? i16((word & 0xFF) != 0 ? (word & 0xFF) : 256 + (word >> 8))
                              : any16();
    event_mouse_x = column();
    event_mouse_y = row();
  }

  // A menu and the flag of one selection call, recorded: a single pass over the event globals
  // as set, or a whole run over scripted input.
  MenuPass menu_pass() {
    Named<Menu> m = menu();
    const bool single = r_.chance(70);
    if (single) set_event_globals();
    else script_input(m.record.window);
    const std::int16_t flag = single ? i16(r_.between(1, 3)) : 0;
    args(m.name, single ? 1 : 0, "event", int{event_from_mouse}, event_key, event_mouse_x,
         event_mouse_y);
    return {m, flag};
  }

  // A bar and its pull-downs: an orderly tree, where every bar item has another menu of the
  // pool for its pull-down, or menus (and none) at random; the person's input scripted.
  TreeArgs tree_args() {
    TreeArgs t{menu(), {}, 0};
    Menu& bar = t.bar.record;
    std::vector<const Window*> near{bar.window};
    if (r_.chance(50)) {
      const auto b = static_cast<std::size_t>(&bar - menus_.data());
      for (std::size_t i = 0; i < t.pulldowns.size(); ++i) {
        t.pulldowns[i] = &menus_[(b + 1 + i % (MENUS - 1)) % MENUS];
      }
      for (const Menu& m : menus_) {
        if (&m != &bar && m.window != nullptr) near.push_back(m.window);
      }
      if (r_.chance(50)) machine().key("Enter").key("Down");
    } else {
      for (Menu*& p : t.pulldowns) {
        p = r_.chance(60) ? &menus_[static_cast<std::size_t>(r_.below(MENUS))] : nullptr;
      }
    }
    t.open_bar = i16(r_.between(0, 2));
    script_input(near);
    return t;
  }

  // ---- The record of calls ----

  // Records the arguments of the operation being made, under its name in the table, before it
  // is called: the history a failure shows, and with PANELITE_FUZZ_TRACE the trace.
  template <class... Args>
  void args(const Args&... values) {
    std::ostringstream out;
    out << current_->name << "(";
    const char* sep = "";
    ((out << sep << values, sep = ", "), ...);
    static_cast<void>(sep);  // no arguments
    out << ")";
    history_.push_back(out.str());
    if (history_.size() > 16) history_.pop_front();
    if (trace_) std::fprintf(stderr, "fuzz: %s\n", history_.back().c_str());
    recorded_ = true;
  }
  // Said by an operation that finds nothing to do in this state and calls nothing.
  void skip() { skipped_ = true; }
  std::string text_name(const char* s) const {
    if (s == nullptr) return "null";
    return "text(" + std::to_string(std::strlen(s)) + ")";
  }

  Random r_{0};
  TextPool texts_;
  std::array<Window, WINDOWS> windows_{};
  std::array<Menu, MENUS> menus_{};
  bool may_write_memory_ = false;  // set by an operation that may write outside the screen
  std::string failed_check_;       // set by an operation's own check

 protected:
  void run_seed();

 private:
  std::string history() const {
    std::string all;
    for (const std::string& h : history_) all += "\n  " + h;
    return all;
  }

  // Leaves nothing allocated: managed windows are removed, the rest destroyed.
  void release_all() {
    while (window_top != nullptr) {
      Window* top = window_top;
      window_remove(*top);
      if (window_top == top) break;  // links the test broke on purpose would loop here
    }
    for (Window& w : windows_) window_destroy(w);
    for (Menu& m : menus_) menu_destroy(m);
  }

  Region region_{0, 0};
  std::vector<std::uint8_t> picture_;
  std::vector<std::uint8_t> screen_picture_;
  std::vector<std::pair<const Window*, Rect>> rects_before_;
  const Op* current_ = nullptr;
  bool recorded_ = false;
  bool skipped_ = false;
  std::deque<std::string> history_;
  bool trace_ = false;
};

// ---- The operations --------------------------------------------------------------------------
//
// Each entry is the name the record of calls shows and the call it stands for, in groups by
// concern; a group is picked by its weight among the groups, then an entry by its weight within
// the group.

// ---- Video ----

// A mode set clears screen memory where the adapter shows it: those calls may write outside
// the screen.
const Op VIDEO_SETUP[] = {
    {"video_init", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       static constexpr std::int16_t cols[] = {80, 80, 40, 0, 1, 132, 255, 256, -1};
       static constexpr std::int16_t rows[] = {25, 25, 43, 50, 60, 0, -1, 100};
       const std::int16_t c = f.r_.from(cols), rw = f.r_.from(rows);
       f.args(c, rw);
       video_init(c, rw);
     }},
    {"video_set_mode", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       static constexpr std::int16_t modes[] = {3, 7, 2, 1, 0x83, 0, 6, 0x13, 255, -1};
       static constexpr std::int16_t cols[] = {80, 40, 132, 255, 0, 1};
       static constexpr std::int16_t rows[] = {25, 50, 60, 255, 0, 1};
       const std::int16_t mode = f.r_.from(modes), c = f.r_.from(cols), rw = f.r_.from(rows);
       f.args(mode, c, rw);
       video_set_mode(mode, c, rw);
     }},
    {"video_restore", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       f.args();
       video_restore();
     }},
    {"video_set_mode3", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       f.args();
       video_set_mode3();
     }},
    {"video_set_screen_address", 1,
     [](ApiFuzzTest& f) {
       static constexpr std::uint16_t segments[] = {0xB800, 0xB000, 0x9000, 0xFFFF, 0x0000,
                                                    0xF000, 0xA000, 0x0040};
       static constexpr std::uint16_t offsets[] = {0, 0, 1, 0x0FA0, 0xFFF0, 0xFFFF, 0x8000};
       const std::uint16_t s = f.r_.from(segments), o = f.r_.from(offsets);
       f.args(s, o);
       video_set_screen_address(s, o);
     }},
    {"video_font_8x8", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       f.args();
       video_font_8x8();
     }},
    {"video_font_8x16", 1,
     [](ApiFuzzTest& f) {
       f.may_write_memory_ = true;
       f.args();
       video_font_8x16();
     }},
};

const Op VIDEO_QUERIES[] = {
    {"video_query_mode", 1, [] { video_query_mode(); }},
    {"video_query_rows", 1, [] { video_query_rows(); }},
    {"video_locate_screen", 1, [] { video_locate_screen(); }},
    {"attr_for_adapter/attr_reverse", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t a = f.attr();
       f.args(a);
       attr_for_adapter(a);
       attr_reverse(static_cast<std::uint8_t>(a));
     }},
};

const Op HARDWARE_CURSOR[] = {
    {"cursor_get_position", 1,
     [](ApiFuzzTest& f) {
       std::int16_t x = 0, y = 0;
       const bool nx = f.r_.chance(30), ny = f.r_.chance(30);
       f.args(nx ? "null" : "&x", ny ? "null" : "&y");
       cursor_get_position(nx ? nullptr : &x, ny ? nullptr : &y);
     }},
    {"cursor_set_position", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), y = f.row();
       f.args(x, y);
       cursor_set_position(x, y);
     }},
    {"cursor_set_shape", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t i = f.r_.chance(60) ? i16(f.r_.between(-1, 3)) : f.r_.from(HOSTILE);
       f.args(i);
       cursor_set_shape(i);
     }},
    {"cursor_hide", 1, [] { cursor_hide(); }},
    {"cursor_restore", 1, [] { cursor_restore(); }},
    {"window_place_cursor", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_place_cursor(w);
     }},
};

// The addresses the library gives lie inside the screen.
const Op SCREEN_ADDRESSES[] = {
    {"screen_cell", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), y = f.row();
       const Region screen = screen_region();
       f.args(x, y);
       f.expect_within(screen_cell(x, y), pc_memory() + screen.begin, screen.end - screen.begin,
                       2, "screen_cell");
     }},
    {"screen_span", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), y = f.row();
       const Region screen = screen_region();
       const std::int16_t n = f.count();
       f.args(x, y, n);
       const std::size_t span_bytes = static_cast<std::size_t>(std::max<int>(n, 1)) * 2;
       f.expect_within(screen_span(x, y, n), pc_memory() + screen.begin,
                       screen.end - screen.begin, span_bytes, "screen_span");
     }},
};

// ---- The save stack: balanced runs of any length, with a call nested inside ----

const Op SAVE_STACK[] = {
    {"state_push x n, nested call, state_pop x n", 7,
     [](ApiFuzzTest& f) { f.balanced_states(false); }},
    {"state_pop x n, nested call, state_push x n", 3,
     [](ApiFuzzTest& f) { f.balanced_states(true); }},
};

// ---- Window records ----

const Op CREATE_WINDOW[] = {
    {"window_create", 1,
     [](ApiFuzzTest& f) {
       // Only records that hold no buffers, so the test leaks none: never created, destroyed
       // or removed ones (a destroyed window may still be linked in the stack).
       std::vector<Window*> free;
       std::vector<std::string> names;
       for (int i = 0; i < ApiFuzzTest::WINDOWS; ++i) {
         Window& w = f.windows_[static_cast<std::size_t>(i)];
         if (w.text_buf == nullptr && w.save_buf == nullptr && w.cover_map == nullptr) {
           free.push_back(&w);
           names.push_back("w" + std::to_string(i));
         }
       }
       if (free.empty()) return f.skip();
       const int k = f.r_.below(static_cast<int>(free.size()));
       static constexpr std::int16_t styles[] = {0, 1, 1, 2, 3, 4, 5, 6, -1, 100};
       static constexpr std::int16_t popups[] = {0, 1, 1, 2, -1};
       std::int16_t x1 = f.column(), y1 = f.row(), x2 = f.column(), y2 = f.row();
       std::int16_t style = f.r_.from(styles);
       const int shape = f.r_.below(100);
       if (shape < 45) {  // windows that make sense
         x1 = i16(f.r_.between(-2, 70));
         y1 = i16(f.r_.between(-2, 20));
         x2 = i16(x1 + f.r_.between(-1, 30));
         y2 = i16(y1 + f.r_.between(-1, 12));
       } else if (shape < 85) {  // one to three cells across or down: interiors of 1, 0 and less
         x1 = i16(f.r_.between(0, 76));
         y1 = i16(f.r_.between(0, 20));
         x2 = i16(x1 + (f.r_.chance(50) ? f.r_.between(0, 2) : f.r_.between(0, 20)));
         y2 = i16(y1 + (f.r_.chance(50) ? f.r_.between(0, 2) : f.r_.between(0, 8)));
         if (f.r_.chance(60)) style = 0;
       }
       const std::int16_t popup = f.r_.from(popups);
       f.args(x1, y1, x2, y2, style, popup, names[static_cast<std::size_t>(k)]);
       window_create(x1, y1, x2, y2, style, popup, *free[static_cast<std::size_t>(k)]);
     }},
};

const Op DESTROY_WINDOW[] = {
    {"window_destroy", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_destroy(w);
     }},
};

const Op TRANSFERS[] = {
    {"window_transfer", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t d = i16(f.r_.between(-1, 2)), c = i16(f.r_.between(-1, 2));
       f.args(d, c, name);
       window_transfer(d, c, w);
     }},
    {"window_refresh_row", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t rw = f.any16();
       f.args(rw, name);
       window_refresh_row(rw, w);
     }},
    {"window_refresh_column", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t c = f.any16();
       f.args(c, name);
       window_refresh_column(c, w);
     }},
};

// The addresses lie inside the window's buffers.
const Op CELL_ADDRESSES[] = {
    {"window_cell_addresses and the three address operations", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_screen_address(w);
       const std::size_t cells = static_cast<std::size_t>(std::max(w.width * w.height, 0));
       f.expect_within(window_buffer_address(w), w.text_buf, cells * 2, 2,
                       "window_buffer_address");
       f.expect_within(window_map_address(w), w.cover_map, cells, 1, "window_map_address");
       FarPtr screen{};
       std::uint8_t* buffer = nullptr;
       std::uint8_t* map = nullptr;
       window_cell_addresses(f.r_.chance(20) ? nullptr : &screen,
                             f.r_.chance(20) ? nullptr : &buffer,
                             f.r_.chance(20) ? nullptr : &map, w);
       f.expect_within(buffer, w.text_buf, cells * 2, 2, "window_cell_addresses");
       f.expect_within(map, w.cover_map, cells, 1, "window_cell_addresses");
     }},
};

const Op RECTANGLES[] = {
    {"rect_equal, rect_inside, rect_overlap_kind, rect_contains_point, rect_offset", 1,
     [](ApiFuzzTest& f) {
       Rect a{}, b{};
       rect_set(a, f.any16(), f.any16(), f.any16(), f.any16());
       rect_set(b, f.r_.from(HOSTILE), f.r_.from(HOSTILE), f.r_.from(HOSTILE),
                f.r_.from(HOSTILE));
       const std::int16_t dx = f.r_.from(HOSTILE), dy = f.r_.from(HOSTILE);
       f.args(a.x1, a.y1, a.x2, a.y2, "and", b.x1, b.y1, b.x2, b.y2, "offset", dx, dy);
       rect_equal(a, b);
       rect_inside(a, b);
       rect_overlap_kind(a, b);
       rect_overlap_kind(b, a);
       rect_contains_point(dx, dy, a);
       rect_offset(a, dx, dy);
     }},
};

const Op COVER_MAPS[] = {
    {"window_map_clear", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_map_clear(w);
     }},
    {"window_map_cover", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       auto [other, other_name] = f.window();
       const std::int16_t mode = i16(f.r_.between(-1, 2));
       f.args(mode, name, other_name);
       window_map_cover(mode, w, other);
     }},
    {"manager_cover_by", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       manager_cover_by(w);
     }},
    {"manager_uncover_by", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       manager_uncover_by(w);
     }},
    {"manager_classify_window", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       manager_classify_window(w);
     }},
};

const Op STACK_CALLS[] = {
    {"window_show", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_show(w);
     }},
    {"window_raise", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_raise(w);
     }},
    {"window_remove", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_remove(w);
     }},
    {"manager_relink_top", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       manager_relink_top(w);
     }},
    {"window_list_last", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const bool none = f.r_.chance(20);
       f.args(none ? "null" : name);
       window_list_last(none ? nullptr : &w);
     }},
    {"manager_window_at", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), y = f.row();
       f.args(x, y);
       manager_window_at(x, y);
     }},
};

const Op STACK_REPAINTS[] = {
    {"manager_classify", 1, [] { manager_classify(); }},
    {"manager_rebuild_maps", 1, [] { manager_rebuild_maps(); }},
    {"manager_mark_all_covered", 1, [] { manager_mark_all_covered(); }},
    {"manager_refresh_all", 1, [] { manager_refresh_all(); }},
    {"manager_refresh_row", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t y = f.row();
       f.args(y);
       manager_refresh_row(y);
     }},
    {"manager_refresh_column", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column();
       f.args(x);
       manager_refresh_column(x);
     }},
    {"manager_refresh_rows", 1,
     [](ApiFuzzTest& f) {
       Rect rc{};
       rect_set(rc, f.column(), f.row(), f.column(), f.row());
       f.args(rc.x1, rc.y1, rc.x2, rc.y2);
       manager_refresh_rows(rc);
     }},
};

const Op MOVEMENT[] = {
    {"window_move_left", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_move_left(n, w);
     }},
    {"window_move_right", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_move_right(n, w);
     }},
    {"window_move_up", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_move_up(n, w);
     }},
    {"window_move_down", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_move_down(n, w);
     }},
    {"window_locate", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t x = f.column(), y = f.row();
       f.args(x, y, name);
       window_locate(x, y, w);
     }},
    {"manager_adjust_column", 2,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), first = f.row(), last = f.row(), d = f.any16();
       f.args(x, first, last, d);
       manager_adjust_column(x, first, last, d);
     }},
    {"manager_adjust_row", 2,
     [](ApiFuzzTest& f) {
       const std::int16_t y = f.row(), first = f.column(), last = f.column(), d = f.any16();
       f.args(y, first, last, d);
       manager_adjust_row(y, first, last, d);
     }},
    {"window_map_adjust_column", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t at = f.any16(), first = f.any16(), last = f.any16(), d = f.any16();
       f.args(at, first, last, d, name);
       window_map_adjust_column(at, first, last, d, w);
     }},
    {"window_map_adjust_row", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.moving_window();
       const std::int16_t at = f.any16(), first = f.any16(), last = f.any16(), d = f.any16();
       f.args(at, first, last, d, name);
       window_map_adjust_row(at, first, last, d, w);
     }},
};

// ---- Output ----

const Op CHAR_OUTPUT[] = {
    {"window_put_char", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::uint8_t c = f.byte();
       f.args(int{c}, name);
       window_put_char(c, w);
     }},
    {"window_advance_cursor", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_advance_cursor(w);
     }},
    {"window_repeat_char", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::uint8_t c = f.byte();
       const std::int16_t n = f.count();
       f.args(n, int{c}, name);
       window_repeat_char(n, c, w);
     }},
    {"window_repeat_char_down", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::uint8_t c = f.byte();
       const std::int16_t n = f.count();
       f.args(n, int{c}, name);
       window_repeat_char_down(n, c, w);
     }},
    {"window_get_char", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_get_char(w);
     }},
};

// The formats of the window_printf calls: `kind` picks one, `n` and `t` fill it.
void printf_kind(Window& w, int kind, int n, const char* t, bool utf8) {
  if (utf8) {
    if (kind == 0) window_printf_utf8(w, "%d %s", n, t);
    else if (kind == 1) window_printf_utf8(w, "%300d|", n);  // longer than the 256-byte buffer
    else if (kind == 2) window_printf_utf8(w, "%-20s|%c", t, n);
    else window_printf_utf8(w, "%s%s%s", t, t, t);
    return;
  }
  if (kind == 0) window_printf(w, "%d %s", n, t);
  else if (kind == 1) window_printf(w, "%300d|", n);  // longer than the 256-byte buffer
  else if (kind == 2) window_printf(w, "%-20s|%c", t, n);
  else window_printf(w, "%s%s%s", t, t, t);
}

// A column for the string calls: often a justification code (JUSTIFY_RIGHT and the others).
std::int16_t string_column(ApiFuzzTest& f) {
  return f.r_.chance(40) ? i16(f.r_.between(-4, -1)) : f.any16();
}

const Op STRING_OUTPUT[] = {
    {"window_put_chars", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const std::int16_t n = f.count();
       f.args(f.text_name(s), n, name);
       window_put_chars(s, n, w);
     }},
    {"window_put_string", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       f.args(f.text_name(s), name);
       window_put_string(s, w);
     }},
    {"window_put_string_at", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const std::int16_t x = string_column(f), y = f.any16();
       f.args(x, y, f.text_name(s), name);
       window_put_string_at(x, y, s, w);
     }},
    {"window_printf", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const int kind = f.r_.below(4);
       const int n = f.any16();
       f.args(name, "format", kind, n, f.text_name(s));
       printf_kind(w, kind, n, s == nullptr ? "" : s, false);
     }},
    {"window_put_string_clipped", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const std::int16_t x = string_column(f), y = f.any16();
       f.args(x, y, f.text_name(s), name);
       window_put_string_clipped(x, y, s, w);
     }},
    {"window_put_string_clipped_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const std::int16_t x = string_column(f), y = f.any16();
       f.args(x, y, f.text_name(s), name);
       window_put_string_clipped_utf8(x, y, s, w);
     }},
    {"window_get_text", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t x = f.any16(), y = f.any16(), n = f.count();
       f.args(x, y, n, name);
       window_get_text(x, y, n, w);
     }},
    {"window_get_text_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t x = f.any16(), y = f.any16(), n = f.count();
       f.args(x, y, n, name);
       window_get_text_utf8(x, y, n, w);
     }},
    {"window_scroll", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t d = i16(f.r_.between(-1, 2));
       f.args(d, name);
       window_scroll(d, w);
     }},
};

// The other UTF-8 forms of the output calls, and the conversions with the replacement
// character they use (00h is refused).
const Op UTF8_OUTPUT[] = {
    {"window_put_string_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       f.args(f.text_name(s), name);
       window_put_string_utf8(s, w);
     }},
    {"window_put_string_at_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const std::int16_t x = string_column(f), y = f.any16();
       f.args(x, y, f.text_name(s), name);
       window_put_string_at_utf8(x, y, s, w);
     }},
    {"window_printf_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const int kind = f.r_.below(4);
       const int n = f.any16();
       f.args(name, "format", kind, n, f.text_name(s));
       printf_kind(w, kind, n, s == nullptr ? "" : s, true);
     }},
    {"utf8_set_replacement", 1,
     [](ApiFuzzTest& f) {
       static constexpr std::uint8_t common[] = {'?', 0x00, 0xFE, 0xFF, ' '};
       const std::uint8_t c = f.r_.chance(70) ? f.r_.from(common) : f.byte();
       f.args(int{c});
       utf8_set_replacement(c);
     }},
    {"utf8_to_cp437/cp437_to_utf8", 1,
     [](ApiFuzzTest& f) {
       const char* s = f.text();
       f.args(f.text_name(s));
       const std::string_view text = s == nullptr ? std::string_view() : std::string_view(s);
       cp437_to_utf8(utf8_to_cp437(text));
       utf8_to_cp437(cp437_to_utf8(text));
     }},
};

const Op REGION_AND_CLEARS[] = {
    {"window_line_down", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_line_down(n, w);
     }},
    {"window_line_up", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_line_up(n, w);
     }},
    {"window_set_scroll_region", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t top = f.any16(), bottom = f.any16();
       f.args(top, bottom, name);
       window_set_scroll_region(top, bottom, w);
     }},
    {"window_clear_line", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_line(w);
     }},
    {"window_clear_to_eol", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_to_eol(w);
     }},
    {"window_clear_to_bol", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_to_bol(w);
     }},
    {"window_clear_to_eos", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_to_eos(w);
     }},
    {"window_clear_to_bos", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_to_bos(w);
     }},
    {"window_clear_region", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_region(w);
     }},
    {"window_clear_chars", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_clear_chars(n, w);
     }},
    {"window_recolor", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t to = f.attr(), from = f.r_.chance(60) ? w.attr : f.attr();
       f.args(to, from, name);
       window_recolor(to, from, w);
     }},
};

const Op INSERTION[] = {
    {"window_shift_chars", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t mode = i16(f.r_.between(-1, 2)), n = f.count();
       const std::uint8_t c = f.byte();
       f.args(mode, int{c}, n, name);
       window_shift_chars(mode, c, n, w);
     }},
    {"window_shift_lines", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t mode = i16(f.r_.between(-1, 2)), n = f.count();
       const std::uint8_t c = f.byte();
       f.args(mode, int{c}, n, name);
       window_shift_lines(mode, c, n, w);
     }},
};

const Op BORDERS_AND_LINES[] = {
    {"window_open", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_open(w);
     }},
    {"window_clear", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear(w);
     }},
    {"window_draw_border", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_draw_border(w);
     }},
    {"window_draw_hline", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t at = f.any16(), style = i16(f.r_.between(0, 3));
       f.args(at, style, name);
       window_draw_hline(at, style, w);
     }},
    {"window_draw_vline", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t at = f.any16(), style = i16(f.r_.between(0, 3));
       f.args(at, style, name);
       window_draw_vline(at, style, w);
     }},
};

const Op CURSOR_AND_TABS[] = {
    {"window_clear_tabs", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_tabs(w);
     }},
    {"window_set_tab_every", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_set_tab_every(n, w);
     }},
    {"window_set_tab", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_set_tab(w);
     }},
    {"window_clear_tab", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_tab(w);
     }},
    {"window_tab_forward", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_tab_forward(n, w);
     }},
    {"window_tab_back", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_tab_back(n, w);
     }},
    {"window_cursor_left", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_cursor_left(n, w);
     }},
    {"window_cursor_right", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_cursor_right(n, w);
     }},
    {"window_goto", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t rw = f.any16(), c = f.any16();
       f.args(rw, c, name);
       window_goto(rw, c, w);
     }},
    {"window_backspace", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_backspace(n, w);
     }},
};

// The record's fields are the caller's to set: any cursor, region, attribute, style, title
// and flags, and a rectangle moved anywhere that keeps the window's size.
const Op WINDOW_FIELDS[] = {
    {"set cursor", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       w.cur_x = f.any16();
       w.cur_y = f.any16();
       f.args(w.cur_x, w.cur_y, name);
     }},
    {"set scroll region fields", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       w.scroll_top = f.any16();
       w.scroll_bottom = f.any16();
       f.args(w.scroll_top, w.scroll_bottom, name);
     }},
    {"set attributes", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       w.attr = f.attr();
       w.border_attr = f.attr();
       f.args(w.attr, w.border_attr, name);
     }},
    {"set border_style", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       w.border_style = f.r_.chance(60) ? i16(f.r_.between(-1, 6)) : f.r_.from(HOSTILE);
       f.args(w.border_style, name);
     }},
    {"set title", 7,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const int t = f.text_index();
       w.title_pos = f.r_.chance(50) ? i16(f.r_.between(-4, 8)) : f.r_.from(HOSTILE);
       w.title = f.texts_.at(t);
       f.args(f.text_name(w.title), w.title_pos, name);
     }},
    {"window_set_title_utf8", 3,  // the library keeps the converted title
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const int t = f.text_index();
       w.title_pos = f.r_.chance(50) ? i16(f.r_.between(-4, 8)) : f.r_.from(HOSTILE);
       f.args(f.text_name(f.texts_.at(t)), w.title_pos, name);
       window_set_title_utf8(f.texts_.at(t), w);
     }},
    {"toggle flag", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       static constexpr std::uint16_t flag_bits[] = {WF_HIDDEN, WF_PARTLY_COVERED, WF_ADVANCE,
                                                     WF_BORDER, WF_COVERED, WF_POPUP, WF_SCROLL,
                                                     WF_BS_ERASE, WF_WRAP};
       const std::uint16_t bit = f.r_.chance(40) ? WF_BORDER : f.r_.from(flag_bits);
       w.flags ^= bit;
       f.args(bit, name);
     }},
    {"set flags", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       w.flags = static_cast<std::uint16_t>(f.r_.next());
       f.args(w.flags, name);
     }},
    {"set tabs", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       for (auto& t : w.tabs) t = f.r_.chance(20) ? f.byte() : 0;
       f.args(name);
     }},
    {"move rect", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       if (w.width <= 0 || w.height <= 0) return f.skip();
       const int x_positions[] = {I16_MIN, -1000, -w.width, -w.width + 1, -1, 0, 1, 40, 79,
                                  80, 200, I16_MAX - w.width + 1};
       const int y_positions[] = {I16_MIN, -1000, -w.height, -w.height + 1, -1, 0, 1, 10, 24,
                                  25, 49, I16_MAX - w.height + 1};
       const int x = f.r_.from(x_positions), y = f.r_.from(y_positions);
       w.rect.x1 = i16(x);
       w.rect.x2 = i16(x + w.width - 1);
       w.rect.y1 = i16(y);
       w.rect.y2 = i16(y + w.height - 1);
       f.args(x, y, name);
     }},
};

// ---- Input ----

const Op DEVICES[] = {
    {"keyboard_push", 1,
     [](ApiFuzzTest& f) {
       const std::uint16_t k = f.key_word_any();
       f.args(k);
       keyboard_push(k);
     }},
    {"keyboard_set_shift", 1,
     [](ApiFuzzTest& f) {
       const std::uint8_t s = f.byte();
       f.args(int{s});
       keyboard_set_shift(s);
     }},
    {"mouse_device_move", 1,
     [](ApiFuzzTest& f) {
       const int px = f.r_.chance(70) ? f.r_.between(-16, 700) : f.r_.from(HOSTILE) * 8;
       const int py = f.r_.chance(70) ? f.r_.between(-16, 420) : f.r_.from(HOSTILE) * 8;
       f.args(px, py);
       mouse_device_move(px, py);
     }},
    {"mouse_device_button", 1,
     [](ApiFuzzTest& f) {
       const int b = f.r_.between(-1, 4);
       const bool down = f.r_.chance(50);
       f.args(b, down);
       mouse_device_button(b, down);
     }},
    {"clock set to", 1,
     [](ApiFuzzTest& f) {
       static constexpr std::int32_t ticks[] = {std::numeric_limits<std::int32_t>::max() - 3,
                                                std::numeric_limits<std::int32_t>::min(), -5, 0,
                                                1000000};
       const std::int32_t t = f.r_.from(ticks);
       f.args(t);
       f.machine().set_now(t);
     }},
};

const Op EVENTS[] = {
    {"event_check", 1,
     [](ApiFuzzTest& f) {
       if (f.r_.chance(50)) {
         while (keyboard_pending() > 0) key_read();
       }
       if (f.r_.chance(30)) keyboard_push(f.key_word_any());
       f.args();
       event_check();
     }},
    {"event_wait", 1,
     [](ApiFuzzTest& f) {
       keyboard_push(f.key_word_any());
       f.args();
       event_wait();
     }},
    {"key_read", 1,
     [](ApiFuzzTest& f) {
       if (keyboard_pending() == 0) keyboard_push(f.key_word_any());
       f.args();
       key_read();
     }},
    {"key_poll", 1, [] { key_poll(); }},
    {"delay_ticks", 1,
     [](ApiFuzzTest& f) {
       static constexpr std::int32_t delays[] = {std::numeric_limits<std::int32_t>::min(), -1, 0,
                                                 1, 3, 7};
       const std::int32_t n = f.r_.from(delays);
       f.args(n);
       delay_ticks(n);
     }},
    {"set_idle_hook", 1,
     [](ApiFuzzTest& f) {
       const int h = f.r_.below(3);
       f.args(h == 0 ? "null" : h == 1 ? "counting" : "drawing");
       set_idle_hook(h == 0 ? nullptr : h == 1 ? counting_hook : drawing_hook);
     }},
};

const Op MOUSE_CALLS[] = {
    {"mouse_reset", 1,
     [](ApiFuzzTest& f) {
       std::int16_t pair[2] = {0, 0};
       const bool none = f.r_.chance(30);
       f.args(none ? "null" : "result");
       mouse_reset(none ? nullptr : pair);
     }},
    {"mouse_show", 1, [] { mouse_show(); }},
    {"mouse_hide", 1, [] { mouse_hide(); }},
    {"mouse_get_status", 1,
     [] {
       MouseState m{};
       mouse_get_status(m);
     }},
    {"mouse_set_position", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t x = f.column(), y = f.row();
       f.args(x, y);
       mouse_set_position(x, y);
     }},
    {"mouse_get_press", 1,
     [](ApiFuzzTest& f) {
       MouseState m{};
       const std::int16_t b = f.r_.chance(60) ? i16(f.r_.between(-1, 3)) : f.r_.from(HOSTILE);
       f.args(b);
       mouse_get_press(b, m);
     }},
    {"mouse_get_release", 1,
     [](ApiFuzzTest& f) {
       MouseState m{};
       const std::int16_t b = f.r_.chance(60) ? i16(f.r_.between(-1, 3)) : f.r_.from(HOSTILE);
       f.args(b);
       mouse_get_release(b, m);
     }},
    {"mouse_set_x_range", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t lo = f.column(), hi = f.column();
       f.args(lo, hi);
       mouse_set_x_range(lo, hi);
     }},
    {"mouse_set_y_range", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t lo = f.row(), hi = f.row();
       f.args(lo, hi);
       mouse_set_y_range(lo, hi);
     }},
    {"mouse_set_text_cursor", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t t = f.any16(), a = f.any16(), b = f.any16();
       f.args(t, a, b);
       mouse_set_text_cursor(t, a, b);
     }},
    {"mouse_get_motion", 1,
     [](ApiFuzzTest& f) {
       std::int16_t pair[2] = {0, 0};
       const bool none = f.r_.chance(30);
       f.args(none ? "null" : "result");
       mouse_get_motion(none ? nullptr : pair);
     }},
    {"mouse_light_pen_on", 1, [] { mouse_light_pen_on(); }},
    {"mouse_light_pen_off", 1, [] { mouse_light_pen_off(); }},
    {"mouse_set_ratio", 1,
     [](ApiFuzzTest& f) {
       const std::int16_t h = f.any16(), v = f.any16();
       f.args(h, v);
       mouse_set_ratio(h, v);
     }},
    {"mouse_init", 1, [] { mouse_init(); }},
    {"mouse_shutdown", 1, [] { mouse_shutdown(); }},
};

// ---- Data entry ----

// The value buffer holds the template's length + 1 bytes, as the caller vouches; in the sized
// forms it has any size, the value not even terminated inside it.
const Op FIELD_ENTRY[] = {
    {"window_get_string", 10,
     [](ApiFuzzTest& f) {
       const FieldArgs a = f.field_args();
       const std::size_t len = a.tmpl == nullptr ? 0 : strnlen(a.tmpl, ENTRY_MAX_TEMPLATE);
       Block value = make_block(len + 1, a.initial, true);
       f.args(f.text_name(a.initial), f.text_name(a.tmpl), f.text_name(a.mask), a.field_attr,
              a.strip, a.window.name);
       window_get_string(value.bytes.get(), a.tmpl, a.mask, a.field_attr, a.strip,
                         a.window.record);
       f.finish_script();
     }},
    {"window_get_string (sized)", 7,
     [](ApiFuzzTest& f) {
       const FieldArgs a = f.field_args();
       const std::size_t size = static_cast<std::size_t>(f.r_.between(0, 100));
       Block value = make_block(size, a.initial, f.r_.chance(70));
       const bool none = f.r_.chance(10);
       f.args(none ? "null" : f.text_name(a.initial), size, f.text_name(a.tmpl),
              f.text_name(a.mask), a.field_attr, a.strip, a.window.name);
       window_get_string(none ? nullptr : value.bytes.get(), size, a.tmpl, a.mask, a.field_attr,
                         a.strip, a.window.record);
       f.finish_script();
     }},
    {"window_get_string_utf8", 3,
     [](ApiFuzzTest& f) {
       const FieldArgs a = f.field_args();
       const std::size_t size = static_cast<std::size_t>(f.r_.between(0, 100));
       Block value = make_block(size, a.initial, f.r_.chance(70));
       const bool none = f.r_.chance(10);
       f.args(none ? "null" : f.text_name(a.initial), size, f.text_name(a.tmpl),
              f.text_name(a.mask), a.field_attr, a.strip, a.window.name);
       window_get_string_utf8(none ? nullptr : value.bytes.get(), size, a.tmpl, a.mask,
                              a.field_attr, a.strip, a.window.record);
       f.finish_script();
     }},
};

// The helpers' working text is ENTRY_MAX_TEMPLATE + 1 bytes, as the editor's own copy is; each
// is sometimes given no text at all.
const Op ENTRY_HELPERS[] = {
    {"entry_draw_field", 1,
     [](ApiFuzzTest& f) {
       const char* tmpl = f.text();
       auto [w, name] = f.window();
       const std::int16_t x = f.any16(), y = f.any16(), a = f.attr();
       const char* t = f.text();
       f.args(x, y, a, f.text_name(t), f.text_name(tmpl), name);
       entry_draw_field(x, y, a, t, tmpl, w);
     }},
    {"entry_mask_accepts", 1,
     [](ApiFuzzTest& f) {
       char c = static_cast<char>(f.byte());
       const char letter =
           f.r_.chance(70) ? "#AaXluU*L U?"[f.r_.below(12)] : static_cast<char>(f.byte());
       const bool none = f.r_.chance(10);
       f.args(none ? -1 : int{static_cast<unsigned char>(c)}, int{letter});
       entry_mask_accepts(none ? nullptr : &c, letter);
     }},
    {"entry_open_gap", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       f.args(f.text_name(a.tmpl), f.text_name(a.mask), a.pos);
       entry_open_gap(f.r_.chance(5) ? nullptr : a.work.bytes.get(), a.tmpl, a.mask, a.pos);
     }},
    {"entry_close_gap", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       f.args(f.text_name(a.tmpl), f.text_name(a.mask), a.pos);
       entry_close_gap(f.r_.chance(5) ? nullptr : a.work.bytes.get(), a.tmpl, a.mask, a.pos);
     }},
    {"entry_extract_raw", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       f.args(f.text_name(a.mask));
       entry_extract_raw(f.r_.chance(5) ? nullptr : a.work.bytes.get(), a.mask);
     }},
    {"entry_merge_template", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       f.args(f.text_name(a.tmpl), f.text_name(a.mask));
       entry_merge_template(f.r_.chance(5) ? nullptr : a.work.bytes.get(), a.tmpl, a.mask);
     }},
    {"entry_strip_fill", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       const char* s = a.work.bytes.get();
       Block exact = make_block(std::strlen(s) + 1, s, true);  // a string of its own length
       f.args(f.text_name(exact.bytes.get()), f.text_name(a.tmpl));
       entry_strip_fill(f.r_.chance(5) ? nullptr : exact.bytes.get(), a.tmpl);
     }},
};

// ---- Menus ----

const Op MENU_BUILDING[] = {
    {"menu_create", 10,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       if (m.window != nullptr) return f.skip();  // the test leaks nothing: created once
       static constexpr std::int16_t styles[] = {0, 1, 2, 3, 5, 6, -1};
       std::int16_t x1 = f.column(), y1 = f.row(), x2 = f.column(), y2 = f.row();
       if (f.r_.chance(60)) {
         x1 = i16(f.r_.between(0, 60));
         y1 = i16(f.r_.between(0, 15));
         x2 = i16(x1 + f.r_.between(0, 40));
         y2 = i16(y1 + f.r_.between(0, 22));
       }
       const std::int16_t vertical = i16(f.r_.between(0, 2)), style = f.r_.from(styles),
                          popup = i16(f.r_.between(0, 2));
       const std::int16_t a = f.attr(), ba = f.attr(), sa = f.attr(), ha = f.attr();
       f.args(x1, y1, x2, y2, vertical, a, ba, sa, ha, style, popup, name);
       menu_create(x1, y1, x2, y2, vertical, a, ba, sa, ha, style, popup, m);
     }},
    {"menu_add_item", 14,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       const ItemArgs a = f.item_args();
       f.args(f.text_name(a.text), a.code, a.hot, name, "times", a.times);
       for (int i = 0; i < a.times; ++i) menu_add_item(a.text, a.code, a.hot, m);
     }},
    {"menu_add_item_utf8", 6,  // the menu keeps the converted texts
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       const ItemArgs a = f.item_args();
       f.args(f.text_name(a.text), a.code, a.hot, name, "times", a.times);
       for (int i = 0; i < a.times; ++i) menu_add_item_utf8(a.text, a.code, a.hot, m);
     }},
    {"menu_open", 10,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       f.args(name);
       menu_open(m);
     }},
    {"menu_close", 10,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       f.args(name);
       menu_close(m);
     }},
    {"menu_destroy", 10,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       f.args(name);
       menu_destroy(m);
     }},
};

const Op MENU_FIELDS[] = {
    {"menu_draw_item", 2,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       const std::int16_t i = f.r_.chance(60) ? i16(f.r_.between(-2, 22)) : f.r_.from(HOSTILE);
       const std::int16_t selected = i16(f.r_.between(0, 2));
       f.args(name, selected, i);
       menu_draw_item(m, selected, i);
     }},
    {"index_prev_wrap", 1,
     [](ApiFuzzTest& f) {
       std::int16_t v = f.any16();
       const std::int16_t low = f.any16(), high = f.any16();
       f.args(v, low, high);
       index_prev_wrap(v, low, high);
     }},
    {"index_next_wrap", 1,
     [](ApiFuzzTest& f) {
       std::int16_t v = f.any16();
       const std::int16_t low = f.any16(), high = f.any16();
       f.args(v, low, high);
       index_next_wrap(v, low, high);
     }},
    {"set menu current", 2,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       m.current = f.r_.chance(60) ? i16(f.r_.between(-2, 22)) : f.r_.from(HOSTILE);
       f.args(m.current, name);
     }},
    {"set menu fields", 2,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       m.vertical = f.byte() & (f.r_.chance(50) ? 1 : 0xFF);
       m.selected_attr = f.byte();
       m.hot_attr = f.byte();
       for (int i = 0; i < MENU_MAX_ITEMS; ++i) {
         if (f.r_.chance(20)) m.hot_index[i] = static_cast<std::int8_t>(f.byte());
         if (f.r_.chance(20)) m.item_code[i] = f.byte();
       }
       f.args(int{m.vertical}, name);
     }},
};

// One pass (flag 1 to 3) over the event globals as the caller set them, or a whole run over
// scripted input (flag 0).
const Op MENU_SELECTION[] = {
    {"menu_select_bar", 1,
     [](ApiFuzzTest& f) {
       const MenuPass p = f.menu_pass();
       menu_select_bar(p.menu.record, p.flag);
       f.finish_script();
     }},
    {"menu_select_list", 1,
     [](ApiFuzzTest& f) {
       const MenuPass p = f.menu_pass();
       menu_select_list(p.menu.record, p.flag);
       f.finish_script();
     }},
    {"menu_select", 1,
     [](ApiFuzzTest& f) {
       const MenuPass p = f.menu_pass();
       menu_select(p.menu.record, p.flag);
       f.finish_script();
     }},
};

const Op MENU_TREE[] = {
    {"menu_run_tree", 1,
     [](ApiFuzzTest& f) {
       TreeArgs t = f.tree_args();
       f.args(t.bar.name, "20 pull-downs", t.open_bar);
       menu_run_tree(t.bar.record, t.pulldowns.data(), t.open_bar);
       f.finish_script();
     }},
    {"menu_run_tree (counted)", 1,
     [](ApiFuzzTest& f) {
       TreeArgs t = f.tree_args();
       const std::int16_t n =
           f.r_.chance(70) ? i16(f.r_.between(0, MENU_MAX_ITEMS)) : i16(f.r_.between(-3, -1));
       const bool none = f.r_.chance(10);
       f.args(t.bar.name, none ? "null" : "pull-downs", n, t.open_bar);
       menu_run_tree(t.bar.record, none ? nullptr : t.pulldowns.data(), n, t.open_bar);
       f.finish_script();
     }},
};

// ---- The groups, with their weights ----

struct Group {
  int weight;
  std::span<const Op> ops;
};

const Group GROUPS[] = {
    {2, VIDEO_SETUP},      {3, VIDEO_QUERIES},   {4, HARDWARE_CURSOR},   {3, SCREEN_ADDRESSES},
    {3, SAVE_STACK},       {6, CREATE_WINDOW},   {3, DESTROY_WINDOW},    {4, TRANSFERS},
    {2, CELL_ADDRESSES},   {1, RECTANGLES},      {3, COVER_MAPS},        {7, STACK_CALLS},
    {4, STACK_REPAINTS},   {4, MOVEMENT},        {9, CHAR_OUTPUT},       {5, STRING_OUTPUT},
    {3, UTF8_OUTPUT},      {6, REGION_AND_CLEARS}, {4, INSERTION},       {4, BORDERS_AND_LINES},
    {5, CURSOR_AND_TABS},  {8, WINDOW_FIELDS},   {3, DEVICES},           {4, EVENTS},
    {4, MOUSE_CALLS},      {3, FIELD_ENTRY},     {4, ENTRY_HELPERS},     {4, MENU_BUILDING},
    {3, MENU_FIELDS},      {3, MENU_SELECTION},  {2, MENU_TREE},
};

int total_weight(std::span<const Op> ops) {
  int total = 0;
  for (const Op& op : ops) total += op.weight;
  return total;
}

// An entry of the table, by the weights.
const Op& pick(Random& r) {
  static const int all = [] {
    int total = 0;
    for (const Group& g : GROUPS) total += g.weight;
    return total;
  }();
  int n = r.below(all);
  const Group* group = GROUPS;
  while (n >= group->weight) n -= (group++)->weight;
  n = r.below(total_weight(group->ops));
  const Op* op = group->ops.data();
  while (n >= op->weight) n -= (op++)->weight;
  return *op;
}

// ---- One seed ----------------------------------------------------------------------------------

void ApiFuzzTest::run_seed() {
  for (int step = 0; step < STEPS_PER_SEED; ++step) {
    if (machine().script_done()) machine().ticks(0);  // the idle-point count starts again
    may_write_memory_ = false;
    failed_check_.clear();
    take_screen_picture();
    const Op& op = pick(r_);
    current_ = &op;
    recorded_ = skipped_ = false;
    try {
      if (op.plain != nullptr) {
        args();
        op.plain();
      } else {
        op.call(*this);
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << "step " << step << " threw: " << e.what() << "\ncalls:" << history();
      return;
    }
    if (!recorded_ && !skipped_) {
      ADD_FAILURE() << "the operation \"" << op.name << "\" recorded no call and skipped none";
      return;
    }
    const ::testing::AssertionResult ok = invariants_hold();
    if (!ok || !failed_check_.empty()) {
      ADD_FAILURE() << "step " << step << ": " << (ok ? failed_check_ : ok.message())
                    << "\ncalls, oldest first, the failing one last:" << history();
      return;
    }
    if (may_write_memory_ || !(screen_region() == region_)) arm_guard();
  }
}

void drawing_hook() {
  if (hook_owner != nullptr) hook_owner->hook_output();
}

TEST_P(ApiFuzzTest, EveryCallKeepsTheInvariants) {
  SCOPED_TRACE(::testing::Message() << screen_name(std::get<0>(GetParam())) << " screen, seed "
                                    << seed());
  run_seed();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ApiFuzzTest,
    ::testing::Combine(::testing::Values(ScreenKind::COLOUR, ScreenKind::MONO,
                                         ScreenKind::FIFTY_ROWS, ScreenKind::MULTITASKER,
                                         ScreenKind::NOT_SET_UP),
                       ::testing::ValuesIn(SEEDS)),
    [](const ::testing::TestParamInfo<FuzzParam>& info) {
      return std::string(screen_name(std::get<0>(info.param))) + "_seed" +
             std::to_string(std::get<1>(info.param));
    });

}  // namespace
}  // namespace panelite::testsupport
