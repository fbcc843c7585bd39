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
#include <sstream>
#include <string>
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

using FuzzParam = std::tuple<ScreenKind, std::uint64_t>;

class ApiFuzzTest : public PcTest, public ::testing::WithParamInterface<FuzzParam> {
 public:
  void hook_output() {
    Window& w = windows_[static_cast<std::size_t>(hook_calls % WINDOWS)];
    ++hook_calls;
    window_put_char(static_cast<std::uint8_t>('0' + hook_calls % 10), w);
    if (hook_calls % 7 == 0) window_put_string_at(JUSTIFY_RIGHT, 0, "*", w);
  }

 protected:
  static constexpr int WINDOWS = 6;
  static constexpr int MENUS = 4;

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

  // A window record of the pool, or sometimes the window a menu owns.
  Window& window(std::string* name) {
    if (r_.chance(20)) {
      const int m = r_.below(MENUS);
      if (menus_[static_cast<std::size_t>(m)].window != nullptr) {
        *name = "menu" + std::to_string(m) + ".window";
        return *menus_[static_cast<std::size_t>(m)].window;
      }
    }
    const int i = r_.below(WINDOWS);
    *name = "w" + std::to_string(i);
    return windows_[static_cast<std::size_t>(i)];
  }
  Menu& menu(std::string* name) {
    const int m = r_.below(MENUS);
    *name = "menu" + std::to_string(m);
    return menus_[static_cast<std::size_t>(m)];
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

  // ---- The record of calls ----

  template <class... Args>
  void note(const char* fn, const Args&... args) {
    std::ostringstream out;
    out << fn << "(";
    const char* sep = "";
    ((out << sep << args, sep = ", "), ...);
    static_cast<void>(sep);  // a call without arguments
    out << ")";
    history_.push_back(out.str());
    if (history_.size() > 16) history_.pop_front();
    if (trace_) std::fprintf(stderr, "fuzz: %s\n", history_.back().c_str());
  }
  std::string text_name(const char* s) const {
    if (s == nullptr) return "null";
    return "text(" + std::to_string(std::strlen(s)) + ")";
  }
  std::string history() const {
    std::string all;
    for (const std::string& h : history_) all += "\n  " + h;
    return all;
  }

  // ---- One step ----

  using Op = void (ApiFuzzTest::*)();
  struct OpEntry {
    int weight;
    Op op;
  };

  void run_seed() {
    static const OpEntry ops[] = {
        {2, &ApiFuzzTest::video_setup},      {3, &ApiFuzzTest::video_queries},
        {4, &ApiFuzzTest::hardware_cursor},  {3, &ApiFuzzTest::screen_addresses},
        {3, &ApiFuzzTest::save_stack},       {6, &ApiFuzzTest::create_window},
        {3, &ApiFuzzTest::destroy_window},   {4, &ApiFuzzTest::transfers},
        {2, &ApiFuzzTest::cell_addresses},   {1, &ApiFuzzTest::rectangles},
        {3, &ApiFuzzTest::cover_maps},       {7, &ApiFuzzTest::stack_calls},
        {4, &ApiFuzzTest::stack_repaints},   {4, &ApiFuzzTest::movement},
        {9, &ApiFuzzTest::char_output},      {5, &ApiFuzzTest::string_output},
        {6, &ApiFuzzTest::region_and_clears}, {4, &ApiFuzzTest::insertion},
        {4, &ApiFuzzTest::borders_and_lines}, {5, &ApiFuzzTest::cursor_and_tabs},
        {8, &ApiFuzzTest::window_fields},    {3, &ApiFuzzTest::devices},
        {4, &ApiFuzzTest::events},           {4, &ApiFuzzTest::mouse_calls},
        {3, &ApiFuzzTest::field_entry},      {4, &ApiFuzzTest::entry_helpers},
        {4, &ApiFuzzTest::menu_building},    {3, &ApiFuzzTest::menu_fields},
        {3, &ApiFuzzTest::menu_selection},   {2, &ApiFuzzTest::menu_tree},
    };
    int total = 0;
    for (const OpEntry& e : ops) total += e.weight;

    for (int step = 0; step < STEPS_PER_SEED; ++step) {
      if (machine().script_done()) machine().ticks(0);  // the idle-point count starts again
      may_write_memory_ = false;
      failed_check_.clear();
      take_screen_picture();
      int pick = r_.below(total);
      const OpEntry* chosen = ops;
      while (pick >= chosen->weight) pick -= (chosen++)->weight;
      try {
        (this->*(chosen->op))();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "step " << step << " threw: " << e.what() << "\ncalls:" << history();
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

  // ---- Video ----

  void video_setup() {
    may_write_memory_ = true;  // a mode set clears screen memory where the adapter shows it
    switch (r_.below(7)) {
      case 0: {
        static constexpr std::int16_t cols[] = {80, 80, 40, 0, 1, 132, 255, 256, -1};
        static constexpr std::int16_t rows[] = {25, 25, 43, 50, 60, 0, -1, 100};
        const std::int16_t c = r_.from(cols), rw = r_.from(rows);
        note("video_init", c, rw);
        video_init(c, rw);
        break;
      }
      case 1: {
        static constexpr std::int16_t modes[] = {3, 7, 2, 1, 0x83, 0, 6, 0x13, 255, -1};
        static constexpr std::int16_t cols[] = {80, 40, 132, 255, 0, 1};
        static constexpr std::int16_t rows[] = {25, 50, 60, 255, 0, 1};
        const std::int16_t mode = r_.from(modes), c = r_.from(cols), rw = r_.from(rows);
        note("video_set_mode", mode, c, rw);
        video_set_mode(mode, c, rw);
        break;
      }
      case 2: note("video_restore"); video_restore(); break;
      case 3: note("video_set_mode3"); video_set_mode3(); break;
      case 4: {
        may_write_memory_ = false;
        static constexpr std::uint16_t segments[] = {0xB800, 0xB000, 0x9000, 0xFFFF, 0x0000,
                                                     0xF000, 0xA000, 0x0040};
        static constexpr std::uint16_t offsets[] = {0, 0, 1, 0x0FA0, 0xFFF0, 0xFFFF, 0x8000};
        const std::uint16_t s = r_.from(segments), o = r_.from(offsets);
        note("video_set_screen_address", s, o);
        video_set_screen_address(s, o);
        break;
      }
      case 5: note("video_font_8x8"); video_font_8x8(); break;
      default: note("video_font_8x16"); video_font_8x16(); break;
    }
  }

  void video_queries() {
    switch (r_.below(4)) {
      case 0: note("video_query_mode"); video_query_mode(); break;
      case 1: note("video_query_rows"); video_query_rows(); break;
      case 2: note("video_locate_screen"); video_locate_screen(); break;
      default: {
        const std::int16_t a = attr();
        note("attr_for_adapter/attr_reverse", a);
        attr_for_adapter(a);
        attr_reverse(static_cast<std::uint8_t>(a));
        break;
      }
    }
  }

  void hardware_cursor() {
    std::string name;
    switch (r_.below(6)) {
      case 0: {
        std::int16_t x = 0, y = 0;
        const bool nx = r_.chance(30), ny = r_.chance(30);
        note("cursor_get_position", nx ? "null" : "&x", ny ? "null" : "&y");
        cursor_get_position(nx ? nullptr : &x, ny ? nullptr : &y);
        break;
      }
      case 1: {
        const std::int16_t x = column(), y = row();
        note("cursor_set_position", x, y);
        cursor_set_position(x, y);
        break;
      }
      case 2: {
        const std::int16_t i = r_.chance(60) ? i16(r_.between(-1, 3)) : r_.from(HOSTILE);
        note("cursor_set_shape", i);
        cursor_set_shape(i);
        break;
      }
      case 3: note("cursor_hide"); cursor_hide(); break;
      case 4: note("cursor_restore"); cursor_restore(); break;
      default: {
        Window& w = window(&name);
        note("window_place_cursor", name);
        window_place_cursor(w);
        break;
      }
    }
  }

  void screen_addresses() {
    const std::int16_t x = column(), y = row();
    const Region screen = screen_region();
    const std::uint8_t* base = pc_memory() + screen.begin;
    const std::size_t bytes = screen.end - screen.begin;
    if (r_.chance(50)) {
      note("screen_cell", x, y);
      expect_within(screen_cell(x, y), base, bytes, 2, "screen_cell");
    } else {
      const std::int16_t n = count();
      note("screen_span", x, y, n);
      const std::size_t span_bytes = static_cast<std::size_t>(std::max<int>(n, 1)) * 2;
      expect_within(screen_span(x, y, n), base, bytes, span_bytes, "screen_span");
    }
  }

  // ---- The save stack: balanced runs of any length, with a call nested inside ----

  void save_stack() {
    static constexpr int depths[] = {1, 5, 63, 64, 65, 100, 300};
    const int n = r_.from(depths);
    const bool underflow = r_.chance(30);
    const bool flags = r_.chance(30);
    std::string name;
    Window& w = window(&name);
    note(underflow ? "state_pop x n, nested call, state_push x n"
                   : "state_push x n, nested call, state_pop x n",
         n, name);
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

  // ---- Window records ----

  void create_window() {
    // Only records that hold no buffers, so the test leaks none: never created, destroyed or
    // removed ones (a destroyed window may still be linked in the stack).
    std::vector<Window*> free;
    std::vector<std::string> names;
    for (int i = 0; i < WINDOWS; ++i) {
      if (windows_[static_cast<std::size_t>(i)].text_buf == nullptr &&
          windows_[static_cast<std::size_t>(i)].save_buf == nullptr &&
          windows_[static_cast<std::size_t>(i)].cover_map == nullptr) {
        free.push_back(&windows_[static_cast<std::size_t>(i)]);
        names.push_back("w" + std::to_string(i));
      }
    }
    if (free.empty()) return;
    const int k = r_.below(static_cast<int>(free.size()));
    static constexpr std::int16_t styles[] = {0, 1, 1, 2, 3, 4, 5, 6, -1, 100};
    static constexpr std::int16_t popups[] = {0, 1, 1, 2, -1};
    std::int16_t x1 = column(), y1 = row(), x2 = column(), y2 = row();
    std::int16_t style = r_.from(styles);
    const int shape = r_.below(100);
    if (shape < 45) {  // windows that make sense
      x1 = i16(r_.between(-2, 70));
      y1 = i16(r_.between(-2, 20));
      x2 = i16(x1 + r_.between(-1, 30));
      y2 = i16(y1 + r_.between(-1, 12));
    } else if (shape < 85) {  // one to three cells across or down: interiors of 1, 0 and less
      x1 = i16(r_.between(0, 76));
      y1 = i16(r_.between(0, 20));
      x2 = i16(x1 + (r_.chance(50) ? r_.between(0, 2) : r_.between(0, 20)));
      y2 = i16(y1 + (r_.chance(50) ? r_.between(0, 2) : r_.between(0, 8)));
      if (r_.chance(60)) style = 0;
    }
    const std::int16_t popup = r_.from(popups);
    note("window_create", x1, y1, x2, y2, style, popup, names[static_cast<std::size_t>(k)]);
    window_create(x1, y1, x2, y2, style, popup, *free[static_cast<std::size_t>(k)]);
  }

  void destroy_window() {
    std::string name;
    Window& w = window(&name);
    note("window_destroy", name);
    window_destroy(w);
  }

  void transfers() {
    std::string name;
    Window& w = window(&name);
    switch (r_.below(3)) {
      case 0: {
        const std::int16_t d = i16(r_.between(-1, 2)), c = i16(r_.between(-1, 2));
        note("window_transfer", d, c, name);
        window_transfer(d, c, w);
        break;
      }
      case 1: {
        const std::int16_t rw = any16();
        note("window_refresh_row", rw, name);
        window_refresh_row(rw, w);
        break;
      }
      default: {
        const std::int16_t c = any16();
        note("window_refresh_column", c, name);
        window_refresh_column(c, w);
        break;
      }
    }
  }

  void cell_addresses() {
    std::string name;
    Window& w = window(&name);
    note("window_cell_addresses and the three address operations", name);
    window_screen_address(w);
    const std::size_t cells = static_cast<std::size_t>(std::max(w.width * w.height, 0));
    expect_within(window_buffer_address(w), w.text_buf, cells * 2, 2, "window_buffer_address");
    expect_within(window_map_address(w), w.cover_map, cells, 1, "window_map_address");
    FarPtr screen{};
    std::uint8_t* buffer = nullptr;
    std::uint8_t* map = nullptr;
    window_cell_addresses(r_.chance(20) ? nullptr : &screen, r_.chance(20) ? nullptr : &buffer,
                          r_.chance(20) ? nullptr : &map, w);
    expect_within(buffer, w.text_buf, cells * 2, 2, "window_cell_addresses");
    expect_within(map, w.cover_map, cells, 1, "window_cell_addresses");
  }

  void rectangles() {
    Rect a{}, b{};
    rect_set(a, any16(), any16(), any16(), any16());
    rect_set(b, r_.from(HOSTILE), r_.from(HOSTILE), r_.from(HOSTILE), r_.from(HOSTILE));
    const std::int16_t dx = r_.from(HOSTILE), dy = r_.from(HOSTILE);
    note("rect_* on", a.x1, a.y1, a.x2, a.y2, "and", b.x1, b.y1, b.x2, b.y2, "offset", dx, dy);
    rect_equal(a, b);
    rect_inside(a, b);
    rect_overlap_kind(a, b);
    rect_overlap_kind(b, a);
    rect_contains_point(dx, dy, a);
    rect_offset(a, dx, dy);
  }

  void cover_maps() {
    std::string name, other_name;
    Window& w = window(&name);
    Window& other = window(&other_name);
    switch (r_.below(5)) {
      case 0: note("window_map_clear", name); window_map_clear(w); break;
      case 1: {
        const std::int16_t mode = i16(r_.between(-1, 2));
        note("window_map_cover", mode, name, other_name);
        window_map_cover(mode, w, other);
        break;
      }
      case 2: note("manager_cover_by", name); manager_cover_by(w); break;
      case 3: note("manager_uncover_by", name); manager_uncover_by(w); break;
      default: note("manager_classify_window", name); manager_classify_window(w); break;
    }
  }

  void stack_calls() {
    std::string name;
    Window& w = window(&name);
    switch (r_.below(7)) {
      case 0:
      case 1: note("window_show", name); window_show(w); break;
      case 2: note("window_raise", name); window_raise(w); break;
      case 3: note("window_remove", name); window_remove(w); break;
      case 4: note("manager_relink_top", name); manager_relink_top(w); break;
      case 5: {
        const bool none = r_.chance(20);
        note("window_list_last", none ? "null" : name);
        window_list_last(none ? nullptr : &w);
        break;
      }
      default: {
        const std::int16_t x = column(), y = row();
        note("manager_window_at", x, y);
        manager_window_at(x, y);
        break;
      }
    }
  }

  void stack_repaints() {
    switch (r_.below(7)) {
      case 0: note("manager_classify"); manager_classify(); break;
      case 1: note("manager_rebuild_maps"); manager_rebuild_maps(); break;
      case 2: note("manager_mark_all_covered"); manager_mark_all_covered(); break;
      case 3: note("manager_refresh_all"); manager_refresh_all(); break;
      case 4: {
        const std::int16_t y = row();
        note("manager_refresh_row", y);
        manager_refresh_row(y);
        break;
      }
      case 5: {
        const std::int16_t x = column();
        note("manager_refresh_column", x);
        manager_refresh_column(x);
        break;
      }
      default: {
        Rect rc{};
        rect_set(rc, column(), row(), column(), row());
        note("manager_refresh_rows", rc.x1, rc.y1, rc.x2, rc.y2);
        manager_refresh_rows(rc);
        break;
      }
    }
  }

  void movement() {
    std::string name;
    Window& w = r_.chance(70) && window_top != nullptr ? *window_top : window(&name);
    if (&w == window_top) name = "window_top";
    switch (r_.below(8)) {
      case 0: {
        const std::int16_t n = count();
        note("window_move_left", n, name);
        window_move_left(n, w);
        break;
      }
      case 1: {
        const std::int16_t n = count();
        note("window_move_right", n, name);
        window_move_right(n, w);
        break;
      }
      case 2: {
        const std::int16_t n = count();
        note("window_move_up", n, name);
        window_move_up(n, w);
        break;
      }
      case 3: {
        const std::int16_t n = count();
        note("window_move_down", n, name);
        window_move_down(n, w);
        break;
      }
      case 4: {
        const std::int16_t x = column(), y = row();
        note("window_locate", x, y, name);
        window_locate(x, y, w);
        break;
      }
      case 5: {
        const std::int16_t x = column(), first = row(), last = row(), d = any16();
        note("manager_adjust_column", x, first, last, d);
        manager_adjust_column(x, first, last, d);
        break;
      }
      case 6: {
        const std::int16_t y = row(), first = column(), last = column(), d = any16();
        note("manager_adjust_row", y, first, last, d);
        manager_adjust_row(y, first, last, d);
        break;
      }
      default: {
        const std::int16_t at = any16(), first = any16(), last = any16(), d = any16();
        const bool by_column = r_.chance(50);
        note(by_column ? "window_map_adjust_column" : "window_map_adjust_row", at, first, last, d,
             name);
        if (by_column) window_map_adjust_column(at, first, last, d, w);
        else window_map_adjust_row(at, first, last, d, w);
        break;
      }
    }
  }

  // ---- Output ----

  void char_output() {
    std::string name;
    Window& w = window(&name);
    const std::uint8_t c = byte();
    switch (r_.below(6)) {
      case 0:
      case 1: note("window_put_char", int{c}, name); window_put_char(c, w); break;
      case 2: note("window_advance_cursor", name); window_advance_cursor(w); break;
      case 3: {
        const std::int16_t n = count();
        note("window_repeat_char", n, int{c}, name);
        window_repeat_char(n, c, w);
        break;
      }
      case 4: {
        const std::int16_t n = count();
        note("window_repeat_char_down", n, int{c}, name);
        window_repeat_char_down(n, c, w);
        break;
      }
      default: note("window_get_char", name); window_get_char(w); break;
    }
  }

  void string_output() {
    std::string name;
    Window& w = window(&name);
    const char* s = text();
    switch (r_.below(7)) {
      case 0: {
        const std::int16_t n = count();
        note("window_put_chars", text_name(s), n, name);
        window_put_chars(s, n, w);
        break;
      }
      case 1: note("window_put_string", text_name(s), name); window_put_string(s, w); break;
      case 2: {
        const std::int16_t x = r_.chance(40) ? i16(r_.between(-4, -1)) : any16(), y = any16();
        note("window_put_string_at", x, y, text_name(s), name);
        window_put_string_at(x, y, s, w);
        break;
      }
      case 3: {
        const int kind = r_.below(4);
        const int n = any16();
        note("window_printf", name, "format", kind, n, text_name(s));
        const char* t = s == nullptr ? "" : s;
        if (kind == 0) window_printf(w, "%d %s", n, t);
        else if (kind == 1) window_printf(w, "%300d|", n);  // longer than the 256-byte buffer
        else if (kind == 2) window_printf(w, "%-20s|%c", t, n);
        else window_printf(w, "%s%s%s", t, t, t);
        break;
      }
      case 4: {
        const std::int16_t x = r_.chance(40) ? i16(r_.between(-4, -1)) : any16(), y = any16();
        const bool utf8 = r_.chance(50);
        note(utf8 ? "window_put_string_clipped_utf8" : "window_put_string_clipped", x, y,
             text_name(s), name);
        if (utf8) window_put_string_clipped_utf8(x, y, s, w);
        else window_put_string_clipped(x, y, s, w);
        break;
      }
      case 5: {
        const std::int16_t x = any16(), y = any16(), n = count();
        const bool utf8 = r_.chance(50);
        note(utf8 ? "window_get_text_utf8" : "window_get_text", x, y, n, name);
        if (utf8) window_get_text_utf8(x, y, n, w);
        else window_get_text(x, y, n, w);
        break;
      }
      default: {
        const std::int16_t d = i16(r_.between(-1, 2));
        note("window_scroll", d, name);
        window_scroll(d, w);
        break;
      }
    }
  }

  void region_and_clears() {
    std::string name;
    Window& w = window(&name);
    switch (r_.below(11)) {
      case 0: {
        const std::int16_t n = count();
        note("window_line_down", n, name);
        window_line_down(n, w);
        break;
      }
      case 1: {
        const std::int16_t n = count();
        note("window_line_up", n, name);
        window_line_up(n, w);
        break;
      }
      case 2: {
        const std::int16_t top = any16(), bottom = any16();
        note("window_set_scroll_region", top, bottom, name);
        window_set_scroll_region(top, bottom, w);
        break;
      }
      case 3: note("window_clear_line", name); window_clear_line(w); break;
      case 4: note("window_clear_to_eol", name); window_clear_to_eol(w); break;
      case 5: note("window_clear_to_bol", name); window_clear_to_bol(w); break;
      case 6: note("window_clear_to_eos", name); window_clear_to_eos(w); break;
      case 7: note("window_clear_to_bos", name); window_clear_to_bos(w); break;
      case 8: note("window_clear_region", name); window_clear_region(w); break;
      case 9: {
        const std::int16_t n = count();
        note("window_clear_chars", n, name);
        window_clear_chars(n, w);
        break;
      }
      default: {
        const std::int16_t to = attr(), from = r_.chance(60) ? w.attr : attr();
        note("window_recolor", to, from, name);
        window_recolor(to, from, w);
        break;
      }
    }
  }

  void insertion() {
    std::string name;
    Window& w = window(&name);
    const std::int16_t mode = i16(r_.between(-1, 2)), n = count();
    const std::uint8_t c = byte();
    if (r_.chance(50)) {
      note("window_shift_chars", mode, int{c}, n, name);
      window_shift_chars(mode, c, n, w);
    } else {
      note("window_shift_lines", mode, int{c}, n, name);
      window_shift_lines(mode, c, n, w);
    }
  }

  void borders_and_lines() {
    std::string name;
    Window& w = window(&name);
    switch (r_.below(5)) {
      case 0: note("window_open", name); window_open(w); break;
      case 1: note("window_clear", name); window_clear(w); break;
      case 2: note("window_draw_border", name); window_draw_border(w); break;
      case 3: {
        const std::int16_t at = any16(), style = i16(r_.between(0, 3));
        note("window_draw_hline", at, style, name);
        window_draw_hline(at, style, w);
        break;
      }
      default: {
        const std::int16_t at = any16(), style = i16(r_.between(0, 3));
        note("window_draw_vline", at, style, name);
        window_draw_vline(at, style, w);
        break;
      }
    }
  }

  void cursor_and_tabs() {
    std::string name;
    Window& w = window(&name);
    const std::int16_t n = count();
    switch (r_.below(10)) {
      case 0: note("window_clear_tabs", name); window_clear_tabs(w); break;
      case 1: note("window_set_tab_every", n, name); window_set_tab_every(n, w); break;
      case 2: note("window_set_tab", name); window_set_tab(w); break;
      case 3: note("window_clear_tab", name); window_clear_tab(w); break;
      case 4: note("window_tab_forward", n, name); window_tab_forward(n, w); break;
      case 5: note("window_tab_back", n, name); window_tab_back(n, w); break;
      case 6: note("window_cursor_left", n, name); window_cursor_left(n, w); break;
      case 7: note("window_cursor_right", n, name); window_cursor_right(n, w); break;
      case 8: {
        const std::int16_t rw = any16(), c = any16();
        note("window_goto", rw, c, name);
        window_goto(rw, c, w);
        break;
      }
      default: note("window_backspace", n, name); window_backspace(n, w); break;
    }
  }

  // The record's fields are the caller's to set: any cursor, region, attribute, style, title
  // and flags, and a rectangle moved anywhere that keeps the window's size.
  void window_fields() {
    std::string name;
    Window& w = window(&name);
    static constexpr std::uint16_t flag_bits[] = {WF_HIDDEN, WF_PARTLY_COVERED, WF_ADVANCE,
                                                  WF_BORDER, WF_COVERED, WF_POPUP, WF_SCROLL,
                                                  WF_BS_ERASE, WF_WRAP};
    switch (r_.below(9)) {
      case 0:
        w.cur_x = any16();
        w.cur_y = any16();
        note("set cursor", w.cur_x, w.cur_y, name);
        break;
      case 1:
        w.scroll_top = any16();
        w.scroll_bottom = any16();
        note("set scroll region fields", w.scroll_top, w.scroll_bottom, name);
        break;
      case 2:
        w.attr = attr();
        w.border_attr = attr();
        note("set attributes", w.attr, w.border_attr, name);
        break;
      case 3:
        w.border_style = r_.chance(60) ? i16(r_.between(-1, 6)) : r_.from(HOSTILE);
        note("set border_style", w.border_style, name);
        break;
      case 4: {
        const int t = text_index();
        w.title_pos = r_.chance(50) ? i16(r_.between(-4, 8)) : r_.from(HOSTILE);
        if (r_.chance(30)) {  // the library keeps the converted title
          note("window_set_title_utf8", text_name(texts_.at(t)), w.title_pos, name);
          window_set_title_utf8(texts_.at(t), w);
          break;
        }
        w.title = texts_.at(t);
        note("set title", text_name(w.title), w.title_pos, name);
        break;
      }
      case 5: {
        const std::uint16_t bit = r_.chance(40) ? WF_BORDER : r_.from(flag_bits);
        w.flags ^= bit;
        note("toggle flag", bit, name);
        break;
      }
      case 6:
        w.flags = static_cast<std::uint16_t>(r_.next());
        note("set flags", w.flags, name);
        break;
      case 7:
        for (auto& t : w.tabs) t = r_.chance(20) ? byte() : 0;
        note("set tabs", name);
        break;
      default: {
        if (w.width <= 0 || w.height <= 0) return;
        const int x_positions[] = {I16_MIN, -1000, -w.width, -w.width + 1, -1, 0, 1, 40, 79,
                                   80, 200, I16_MAX - w.width + 1};
        const int y_positions[] = {I16_MIN, -1000, -w.height, -w.height + 1, -1, 0, 1, 10, 24,
                                   25, 49, I16_MAX - w.height + 1};
        const int x = r_.from(x_positions), y = r_.from(y_positions);
        w.rect.x1 = i16(x);
        w.rect.x2 = i16(x + w.width - 1);
        w.rect.y1 = i16(y);
        w.rect.y2 = i16(y + w.height - 1);
        note("move rect", x, y, name);
        break;
      }
    }
  }

  // ---- Input ----

  void devices() {
    switch (r_.below(5)) {
      case 4: {
        static constexpr std::int32_t ticks[] = {std::numeric_limits<std::int32_t>::max() - 3,
                                                 std::numeric_limits<std::int32_t>::min(), -5, 0,
                                                 1000000};
        const std::int32_t t = r_.from(ticks);
        note("clock set to", t);
        machine().set_now(t);
        break;
      }
      case 0: {
        const std::uint16_t k = key_word_any();
        note("keyboard_push", k);
        keyboard_push(k);
        break;
      }
      case 1: {
        const std::uint8_t s = byte();
        note("keyboard_set_shift", int{s});
        keyboard_set_shift(s);
        break;
      }
      case 2: {
        const int px = r_.chance(70) ? r_.between(-16, 700) : r_.from(HOSTILE) * 8;
        const int py = r_.chance(70) ? r_.between(-16, 420) : r_.from(HOSTILE) * 8;
        note("mouse_device_move", px, py);
        mouse_device_move(px, py);
        break;
      }
      default: {
        const int b = r_.between(-1, 4);
        const bool down = r_.chance(50);
        note("mouse_device_button", b, down);
        mouse_device_button(b, down);
        break;
      }
    }
  }

  void events() {
    switch (r_.below(6)) {
      case 0:
        if (r_.chance(50)) {
          while (keyboard_pending() > 0) key_read();
        }
        if (r_.chance(30)) keyboard_push(key_word_any());
        note("event_check");
        event_check();
        break;
      case 1:
        keyboard_push(key_word_any());
        note("event_wait");
        event_wait();
        break;
      case 2:
        if (keyboard_pending() == 0) keyboard_push(key_word_any());
        note("key_read");
        key_read();
        break;
      case 3: note("key_poll"); key_poll(); break;
      case 4: {
        static constexpr std::int32_t delays[] = {std::numeric_limits<std::int32_t>::min(), -1, 0,
                                                  1, 3, 7};
        const std::int32_t n = r_.from(delays);
        note("delay_ticks", n);
        delay_ticks(n);
        break;
      }
      default: {
        const int h = r_.below(3);
        note("set_idle_hook", h == 0 ? "null" : h == 1 ? "counting" : "drawing");
        set_idle_hook(h == 0 ? nullptr : h == 1 ? counting_hook : drawing_hook);
        break;
      }
    }
  }

  void mouse_calls() {
    MouseState m{};
    std::int16_t pair[2] = {0, 0};
    switch (r_.below(16)) {
      case 0: {
        const bool none = r_.chance(30);
        note("mouse_reset", none ? "null" : "result");
        mouse_reset(none ? nullptr : pair);
        break;
      }
      case 1: note("mouse_show"); mouse_show(); break;
      case 2: note("mouse_hide"); mouse_hide(); break;
      case 3: note("mouse_get_status"); mouse_get_status(m); break;
      case 4: {
        const std::int16_t x = column(), y = row();
        note("mouse_set_position", x, y);
        mouse_set_position(x, y);
        break;
      }
      case 5:
      case 6: {
        const std::int16_t b = r_.chance(60) ? i16(r_.between(-1, 3)) : r_.from(HOSTILE);
        const bool press = r_.chance(50);
        note(press ? "mouse_get_press" : "mouse_get_release", b);
        if (press) mouse_get_press(b, m);
        else mouse_get_release(b, m);
        break;
      }
      case 7: {
        const std::int16_t lo = column(), hi = column();
        note("mouse_set_x_range", lo, hi);
        mouse_set_x_range(lo, hi);
        break;
      }
      case 8: {
        const std::int16_t lo = row(), hi = row();
        note("mouse_set_y_range", lo, hi);
        mouse_set_y_range(lo, hi);
        break;
      }
      case 9: {
        const std::int16_t t = any16(), a = any16(), b = any16();
        note("mouse_set_text_cursor", t, a, b);
        mouse_set_text_cursor(t, a, b);
        break;
      }
      case 10: {
        const bool none = r_.chance(30);
        note("mouse_get_motion", none ? "null" : "result");
        mouse_get_motion(none ? nullptr : pair);
        break;
      }
      case 11: note("mouse_light_pen_on"); mouse_light_pen_on(); break;
      case 12: note("mouse_light_pen_off"); mouse_light_pen_off(); break;
      case 13: {
        const std::int16_t h = any16(), v = any16();
        note("mouse_set_ratio", h, v);
        mouse_set_ratio(h, v);
        break;
      }
      case 14: note("mouse_init"); mouse_init(); break;
      default: note("mouse_shutdown"); mouse_shutdown(); break;
    }
  }

  // ---- Data entry ----

  void field_entry() {
    std::string name;
    Window& w = window(&name);
    const char* tmpl = text();
    const char* mask = text();
    const char* initial = text();
    const std::int16_t field_attr = attr(), strip = i16(r_.between(0, 2));
    script_input(&w);
    if (r_.chance(50)) {
      // The value buffer holds the template's length + 1 bytes, as the caller vouches.
      const std::size_t len = tmpl == nullptr ? 0 : strnlen(tmpl, ENTRY_MAX_TEMPLATE);
      Block value = make_block(len + 1, initial, true);
      note("window_get_string", text_name(initial), text_name(tmpl), text_name(mask), field_attr,
           strip, name);
      window_get_string(value.bytes.get(), tmpl, mask, field_attr, strip, w);
    } else {
      // Any size, the value not even terminated inside it.
      const std::size_t size = static_cast<std::size_t>(r_.between(0, 100));
      Block value = make_block(size, initial, r_.chance(70));
      const bool none = r_.chance(10);
      const bool utf8 = r_.chance(30);
      note(utf8 ? "window_get_string_utf8" : "window_get_string (sized)",
           none ? "null" : text_name(initial), size, text_name(tmpl), text_name(mask), field_attr,
           strip, name);
      if (utf8) {
        window_get_string_utf8(none ? nullptr : value.bytes.get(), size, tmpl, mask, field_attr,
                               strip, w);
      } else {
        window_get_string(none ? nullptr : value.bytes.get(), size, tmpl, mask, field_attr, strip,
                          w);
      }
    }
    finish_script();
  }

  // The helpers' working text is ENTRY_MAX_TEMPLATE + 1 bytes, as the editor's own copy is.
  void entry_helpers() {
    std::string name;
    const char* tmpl = text();
    const char* mask = text();
    Block work = make_block(ENTRY_MAX_TEMPLATE + 1, text(), true);
    char* s = work.bytes.get();
    const std::int16_t pos = r_.chance(70) ? i16(r_.between(-1, 85)) : r_.from(HOSTILE);
    switch (r_.below(7)) {
      case 0: {
        Window& w = window(&name);
        const std::int16_t x = any16(), y = any16(), a = attr();
        const char* t = text();
        note("entry_draw_field", x, y, a, text_name(t), text_name(tmpl), name);
        entry_draw_field(x, y, a, t, tmpl, w);
        break;
      }
      case 1: {
        char c = static_cast<char>(byte());
        const char letter =
            r_.chance(70) ? "#AaXluU*L U?"[r_.below(12)] : static_cast<char>(byte());
        const bool none = r_.chance(10);
        note("entry_mask_accepts", none ? -1 : int{static_cast<unsigned char>(c)}, int{letter});
        entry_mask_accepts(none ? nullptr : &c, letter);
        break;
      }
      case 2:
        note("entry_open_gap", text_name(tmpl), text_name(mask), pos);
        entry_open_gap(r_.chance(5) ? nullptr : s, tmpl, mask, pos);
        break;
      case 3:
        note("entry_close_gap", text_name(tmpl), text_name(mask), pos);
        entry_close_gap(r_.chance(5) ? nullptr : s, tmpl, mask, pos);
        break;
      case 4:
        note("entry_extract_raw", text_name(mask));
        entry_extract_raw(r_.chance(5) ? nullptr : s, mask);
        break;
      case 5:
        note("entry_merge_template", text_name(tmpl), text_name(mask));
        entry_merge_template(r_.chance(5) ? nullptr : s, tmpl, mask);
        break;
      default: {
        Block exact = make_block(std::strlen(s) + 1, s, true);  // a string of its own length
        note("entry_strip_fill", text_name(exact.bytes.get()), text_name(tmpl));
        entry_strip_fill(r_.chance(5) ? nullptr : exact.bytes.get(), tmpl);
        break;
      }
    }
  }

  // ---- Menus ----

  void menu_building() {
    std::string name;
    Menu& m = menu(&name);
    switch (r_.below(6)) {
      case 0: {
        if (m.window != nullptr) return;  // the test leaks nothing: a menu is created once
        static constexpr std::int16_t styles[] = {0, 1, 2, 3, 5, 6, -1};
        std::int16_t x1 = column(), y1 = row(), x2 = column(), y2 = row();
        if (r_.chance(60)) {
          x1 = i16(r_.between(0, 60));
          y1 = i16(r_.between(0, 15));
          x2 = i16(x1 + r_.between(0, 40));
          y2 = i16(y1 + r_.between(0, 22));
        }
        const std::int16_t vertical = i16(r_.between(0, 2)), style = r_.from(styles),
                           popup = i16(r_.between(0, 2));
        const std::int16_t a = attr(), ba = attr(), sa = attr(), ha = attr();
        note("menu_create", x1, y1, x2, y2, vertical, a, ba, sa, ha, style, popup, name);
        menu_create(x1, y1, x2, y2, vertical, a, ba, sa, ha, style, popup, m);
        break;
      }
      case 1:
      case 2: {
        const char* t = text();
        const std::int16_t code = r_.chance(70) ? i16(r_.between(0, 255)) : r_.from(HOSTILE);
        const std::int16_t hot = r_.chance(70) ? i16(r_.between(-1, 12)) : r_.from(HOSTILE);
        const int times = r_.chance(10) ? 25 : 1;  // past the 20 a menu holds
        if (r_.chance(30)) {  // the menu keeps the converted texts
          note("menu_add_item_utf8", text_name(t), code, hot, name, "times", times);
          for (int i = 0; i < times; ++i) menu_add_item_utf8(t, code, hot, m);
          break;
        }
        note("menu_add_item", text_name(t), code, hot, name, "times", times);
        for (int i = 0; i < times; ++i) menu_add_item(t, code, hot, m);
        break;
      }
      case 3: note("menu_open", name); menu_open(m); break;
      case 4: note("menu_close", name); menu_close(m); break;
      default: note("menu_destroy", name); menu_destroy(m); break;
    }
  }

  void menu_fields() {
    std::string name;
    Menu& m = menu(&name);
    switch (r_.below(4)) {
      case 0: {
        const std::int16_t i = r_.chance(60) ? i16(r_.between(-2, 22)) : r_.from(HOSTILE);
        const std::int16_t selected = i16(r_.between(0, 2));
        note("menu_draw_item", name, selected, i);
        menu_draw_item(m, selected, i);
        break;
      }
      case 1: {
        std::int16_t v = any16();
        const std::int16_t low = any16(), high = any16();
        const bool prev = r_.chance(50);
        note(prev ? "index_prev_wrap" : "index_next_wrap", v, low, high);
        if (prev) index_prev_wrap(v, low, high);
        else index_next_wrap(v, low, high);
        break;
      }
      case 2:
        m.current = r_.chance(60) ? i16(r_.between(-2, 22)) : r_.from(HOSTILE);
        note("set menu current", m.current, name);
        break;
      default:
        m.vertical = byte() & (r_.chance(50) ? 1 : 0xFF);
        m.selected_attr = byte();
        m.hot_attr = byte();
        for (int i = 0; i < MENU_MAX_ITEMS; ++i) {
          if (r_.chance(20)) m.hot_index[i] = static_cast<std::int8_t>(byte());
          if (r_.chance(20)) m.item_code[i] = byte();
        }
        note("set menu fields", int{m.vertical}, name);
        break;
    }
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

  void menu_selection() {
    std::string name;
    Menu& m = menu(&name);
    const bool single = r_.chance(70);
    if (single) set_event_globals();
    else script_input(m.window);
    const int which = r_.below(3);
    note(which == 0 ? "menu_select_bar" : which == 1 ? "menu_select_list" : "menu_select", name,
         single ? 1 : 0, "event", int{event_from_mouse}, event_key, event_mouse_x, event_mouse_y);
    const std::int16_t flag = single ? i16(r_.between(1, 3)) : 0;
    if (which == 0) menu_select_bar(m, flag);
    else if (which == 1) menu_select_list(m, flag);
    else menu_select(m, flag);
    finish_script();
  }

  void menu_tree() {
    std::string name;
    Menu& bar = menu(&name);
    std::array<Menu*, MENU_MAX_ITEMS> pulldowns{};
    std::vector<const Window*> near{bar.window};
    if (r_.chance(50)) {  // an orderly tree: every bar item has another menu for its pull-down
      const auto b = static_cast<std::size_t>(&bar - menus_.data());
      for (std::size_t i = 0; i < pulldowns.size(); ++i) {
        pulldowns[i] = &menus_[(b + 1 + i % (MENUS - 1)) % MENUS];
      }
      for (const Menu& m : menus_) {
        if (&m != &bar && m.window != nullptr) near.push_back(m.window);
      }
      if (r_.chance(50)) machine().key("Enter").key("Down");
    } else {
      for (Menu*& p : pulldowns) {
        p = r_.chance(60) ? &menus_[static_cast<std::size_t>(r_.below(MENUS))] : nullptr;
      }
    }
    const std::int16_t open_bar = i16(r_.between(0, 2));
    script_input(near);
    if (r_.chance(50)) {
      note("menu_run_tree", name, "20 pull-downs", open_bar);
      menu_run_tree(bar, pulldowns.data(), open_bar);
    } else {
      const std::int16_t n =
          r_.chance(70) ? i16(r_.between(0, MENU_MAX_ITEMS)) : i16(r_.between(-3, -1));
      const bool none = r_.chance(10);
      note("menu_run_tree", name, none ? "null" : "pull-downs", n, open_bar);
      menu_run_tree(bar, none ? nullptr : pulldowns.data(), n, open_bar);
    }
    finish_script();
  }

  Random r_{0};
  TextPool texts_;
  std::array<Window, WINDOWS> windows_{};
  std::array<Menu, MENUS> menus_{};
  Region region_{0, 0};
  std::vector<std::uint8_t> picture_;
  std::vector<std::uint8_t> screen_picture_;
  std::vector<std::pair<const Window*, Rect>> rects_before_;
  bool may_write_memory_ = false;
  std::string failed_check_;
  std::deque<std::string> history_;
  bool trace_ = false;
};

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
