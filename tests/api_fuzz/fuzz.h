// The hostile-argument test of the whole public interface (tests/api_fuzz_test.cpp, where
// what it does and checks is said): its fixture, the arguments it draws and the record of calls
// it keeps, shared with the files of this folder that hold its table of operations by concern.
#pragma once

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

namespace panelite::testsupport::api_fuzz {

// ---- Random values ----------------------------------------------------------------------------

constexpr std::int16_t I16_MIN = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t I16_MAX = std::numeric_limits<std::int16_t>::max();

// Values at the edges of screens, windows, tables and 8- and 16-bit fields.
constexpr std::int16_t HOSTILE[] = {I16_MIN, -32767, -1000, -81, -80,  -4,    -3,     -2,  -1,
                                    0,       1,      2,     3,   19,   20,    21,     24,  25,
                                    43,      49,     50,    79,  80,   81,    127,    128, 131,
                                    132,     133,    255,   256, 1000, 32766, I16_MAX};

inline std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// ---- The caller's strings --------------------------------------------------------------------

// Each text lives in a heap block of exactly its length + 1, so the sanitizer sees a read past
// its terminator.
class TextPool {
 public:
  TextPool() {
    const std::string texts[] = {
        "",
        "x",
        "Hi",
        "abc",
        "Hello, world",
        "   Files   ",
        " Terminals ",
        " Hex Editor    Alt-H",
        std::string("\n\r\t\x01\x7f\xff\x1b", 7),
        std::string(78, 'a'),
        std::string(79, 'b'),
        std::string(80, 'c'),
        std::string(81, '_'),
        std::string(82, '_'),
        std::string(200, '#'),
        std::string(300, 'Q'),
        "(___) ___-____",
        " ###  ### ####",
        "#####",
        "_____",
        "AaXluU*LU#",
        "  ",
        " ",
        "ULUL",
        "*",
        "_ _ _",
        std::string(81, '#'),
        std::string(100, 'A'),
        "12345",
        "1 2",
        "\xB3\xBA\xC4\xCD\xDB\xDC\xDF",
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

inline Block make_block(std::size_t size, const char* text, bool terminate) {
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

inline const char* screen_name(ScreenKind k) {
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

inline Region screen_region() {
  const std::uint32_t begin = far_linear(screen_base);
  const std::uint32_t bytes = static_cast<std::uint32_t>(screen_cols) * screen_rows * 2;
  return {begin, std::min(begin + bytes, PC_MEMORY_BYTES)};
}

constexpr std::uint32_t GUARD_BYTES = 0x2000;
constexpr std::uint32_t BIOS_DATA_BEGIN = 0x400;  // read by the font loads: left as it is
constexpr std::uint32_t BIOS_DATA_END = 0x500;

// ---- The idle hooks --------------------------------------------------------------------------

// ---- The idle hooks --------------------------------------------------------------------------

class ApiFuzzTest;
extern ApiFuzzTest* hook_owner;
extern long hook_calls;

void counting_hook();
void drawing_hook();  // writes into a window of the pool, as an animating program does

// ---- The test --------------------------------------------------------------------------------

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
    if (kind == ScreenKind::FIFTY_ROWS)
      start_screen(80, 50);
    else if (kind != ScreenKind::NOT_SET_UP)
      start_screen();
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

  ::testing::AssertionResult links_agree() const;

  // Fills the guard bands and takes the picture of memory that later calls are compared with.
  void arm_guard();

  void fill_guard(std::uint32_t from, std::uint32_t to);

  ::testing::AssertionResult memory_outside_screen_unchanged() const;

  // The rectangles of every window record the test holds, the menus' included, by record.
  std::vector<std::pair<const Window*, Rect>> window_rects() const;

  void take_screen_picture();

  // Every screen cell a call changed lies inside some window: where it was, where it is now, or
  // on the way between (a move passes every place in a line). So a cell past a row's right
  // edge never wraps onto the next row.
  ::testing::AssertionResult screen_writes_inside_windows() const;

  ::testing::AssertionResult invariants_hold() const;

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
    static constexpr std::int16_t attrs[] = {0x1E, 0x4E, 0x70,  0x07, 0x00,
                                             0x9F, 0xFF, 0x11E, -1,   I16_MIN};
    return r_.chance(70) ? r_.from(attrs) : i16(static_cast<int>(r_.next() & 0xFFFF));
  }
  std::uint8_t byte() { return static_cast<std::uint8_t>(r_.next() & 0xFF); }
  int text_index() { return r_.chance(8) ? -1 : r_.below(texts_.size()); }
  const char* text() { return texts_.at(text_index()); }
  std::uint16_t key_word_any() {
    static const char* const names[] = {
        "Enter", "Esc",  "Tab",   "Left", "Right",     "Up",     "Down",      "Home",     "End",
        "PgUp",  "PgDn", "Ins",   "Del",  "Backspace", "Ctrl-Y", "F1",        "a",        "Z",
        "5",     "_",    "Space", "h",    "f",         "Alt-X",  "Shift-Tab", "Ctrl-Left"};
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

  void script_input(const std::vector<const Window*>& near_any);

  // Plays out what the waiting operation left of its script, so the next one starts afresh:
  // keys are read, and presses are seen by a status query.
  void finish_script();

  // ---- What several operations draw alike ----

  // Balanced runs of state_push and state_pop (or of the flag forms) of any length, the pops
  // first with `underflow`, with a call nested between them.
  void balanced_states(bool underflow);

  // The arguments of a field edit, with the person's input scripted.
  FieldArgs field_args();

  HelperArgs helper_args();

  ItemArgs item_args();

  // The event globals are the caller's too: a single pass applies whatever they hold.
  void set_event_globals();

  // A menu and the flag of one selection call, recorded: a single pass over the event globals
  // as set, or a whole run over scripted input.
  MenuPass menu_pass();

  // A bar and its pull-downs: an orderly tree, where every bar item has another menu of the
  // pool for its pull-down, or menus (and none) at random; the person's input scripted.
  TreeArgs tree_args();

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
  std::string history() const;

  // Leaves nothing allocated: managed windows are removed, the rest destroyed.
  void release_all();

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

// ---- The table of operations -------------------------------------------------------------------
//
// Each entry is the name the record of calls shows and the call it stands for, in groups by
// concern; a group is picked by its weight among the groups, then an entry by its weight within
// the group. Each file of this folder holds the groups of one concern, with their weights.

struct Group {
  int weight;
  std::span<const Op> ops;
};

std::span<const Group> video_groups();
std::span<const Group> window_groups();
std::span<const Group> output_groups();
std::span<const Group> input_groups();
std::span<const Group> entry_menu_groups();

}  // namespace panelite::testsupport::api_fuzz
