// The demonstration end to end: a scripted viewer walks the program on the headless PC from
// the banner to the return, and every screen is checked for what it must show: texts at their
// rows, columns and attributes, borders and line junctions, the animations step by step with
// their timings in ticks, the window stack between the demonstrations.
//
// Expected screens are painted from the program's described layout (positions, texts,
// attributes, border characters), not taken from what it printed. The texts the program makes
// up itself (the art, the maker's lines, the order form's address, prices and packages) come
// from its own tables, since only their shape is given.
//
// This header holds what every screen's checks share: the expected picture, the layout common
// to the screens, and the walk, whose steps for each screen are in that screen's file (banner,
// welcome, colours, popups, borders, scrolling, order_form, menus); walk_test.cpp holds the
// start conditions the walk is run from.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo/demo.h"
#include "demo/texts.h"
#include "tests/tests.h"

namespace panelite::testsupport::demo_walk {

// ---- Code page 437 from readable pictures --------------------------------------------------

// A UTF-8 picture as the code page 437 bytes it stands for (box drawing and blocks).
std::string cp437(std::string_view utf8);

// The border characters of a style: left, top, right, bottom, then the four corners.
std::string border_glyphs(int style);

// ---- What a screen should show -------------------------------------------------------------

struct Want {
  bool has_char = false;
  bool has_attr = false;
  std::uint8_t ch = 0;
  std::uint8_t attr = 0;  // as the program writes it; monochrome runs map it when comparing
};

// An expected screen: cells painted in drawing order, later paint over earlier. Cells never
// painted are not checked; a character may be checked without its attribute.
class Picture {
 public:
  static constexpr int COLS = 80;
  static constexpr int ROWS = 25;

  void put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
    if (Want* w = cell(x, y)) *w = {true, true, ch, attr};
  }
  void put_char(int x, int y, std::uint8_t ch) {
    if (Want* w = cell(x, y)) *w = {true, false, ch, 0};
  }
  void text(int x, int y, std::string_view s, std::uint8_t attr) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      put(x + static_cast<int>(i), y, static_cast<std::uint8_t>(s[i]), attr);
    }
  }
  void fill(int x1, int y1, int x2, int y2, std::uint8_t ch, std::uint8_t attr) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) put(x, y, ch, attr);
    }
  }
  void forget(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (Want* w = cell(x, y)) *w = {};
      }
    }
  }
  // A border of style 1 to 4, with the title centred in the top line when it fits between the
  // corners.
  void box(int x1, int y1, int x2, int y2, int style, std::uint8_t attr,
           std::string_view title = {});
  const Want* at(int x, int y) const {
    if (x < 0 || y < 0 || x >= COLS || y >= ROWS) return nullptr;
    return &cells_[y * COLS + x];
  }

 private:
  Want* cell(int x, int y) { return const_cast<Want*>(at(x, y)); }
  std::array<Want, COLS * ROWS> cells_{};
};

// What an attribute looks like on the screen: unchanged in colour; on a monochrome display
// light grey backgrounds become black on light grey, all others light grey on black, keeping
// the intensity of a bright foreground and the blink bit.
std::uint8_t mono_attr(std::uint8_t a);

std::string hex2(unsigned v);

// The differences between the screen and the picture; empty when they agree.
std::string screen_differences(const HeadlessPC& pc, const Picture& p, bool mono);

// ---- The program's screen layout (80 by 25) ------------------------------------------------

inline constexpr int PROMPT_ROW = 24;  // main_window's row 21
inline constexpr char PROMPT[] = "Hit any key to continue...";

void main_blank(Picture& p, std::uint8_t attr);
// The caption strip: a double frame in 0Fh over rows 0 to 2, the text centred in 74h.
void caption(Picture& p, std::string_view text);
void prompt(Picture& p);

// Text flowing into a scroll region at the cursor: `count` characters of `text` repeated from
// position `first` (cursor row x width + column, counted as if the region never scrolled).
struct Flow {
  std::string_view text;
  long first;
  long count;
  std::function<std::uint8_t(long piece)> attr;  // of the piece'th copy of the text
};

// Paints the rows a region shows once all its output has reached position `end`: the region
// has scrolled so that the cursor's line is its last row, and positions at or after `end` are
// blank. Cells of positions no flow covers keep what the picture had.
void paint_region(Picture& p, int x0, int y0, int width, int rows, long end,
                  const std::vector<Flow>& flows);

std::function<std::uint8_t(long)> constant(std::uint8_t attr);

// Values that change over a screen, with the tick at which each was first seen.
struct Changes {
  std::vector<int> values;
  std::vector<std::int32_t> ticks;
  void see(int value, std::int32_t tick) {
    if (!values.empty() && values.back() == value) return;
    values.push_back(value);
    ticks.push_back(tick);
  }
  std::vector<std::int32_t> gaps() const {
    std::vector<std::int32_t> g;
    for (std::size_t i = 1; i < ticks.size(); ++i) g.push_back(ticks[i] - ticks[i - 1]);
    return g;
  }
};

// ---- The walk --------------------------------------------------------------------------------

// How the viewer answers the package field, goes through the order form and ends the tree.
enum class PackageAnswer { ONE, FIVE, EMPTIED, PRESS_OUTSIDE };
enum class FormPath { THROUGH_ALL_FIELDS, PGDN_AT_ONCE, ESC_CANCELS, PRESS_CANCELS };
enum class TreeEnd { POINTER, HOT_KEYS };

struct WalkPlan {
  bool mono = false;
  bool mouse = true;
  PackageAnswer package = PackageAnswer::ONE;
  FormPath form = FormPath::THROUGH_ALL_FIELDS;
  TreeEnd tree_end = TreeEnd::POINTER;
};

// The captions, as the demonstrations announce themselves.
inline constexpr char CAPTION_COLOURS[] = "Let's demonstrate Panelite's color capabilities...";
inline constexpr char CAPTION_RAISE[] = "We can bring any window to the Top...";
inline constexpr char CAPTION_POPUPS[] =
    "Let's dynamically allocate, create, and set 26 POPUP windows.";
inline constexpr char CAPTION_BORDERS[] = "Panelite has several border styles...";
inline constexpr char CAPTION_LINES[] = "Panelite has line drawing capabilities....";
inline constexpr char CAPTION_SCROLLING[] = "Panelite has full window scrolling capabilities....";
inline constexpr char CAPTION_FULL_SPEED[] = "Too slow? Let's try it at full speed!";
inline constexpr char CAPTION_SCROLL_DOWN[] = "There's more. Panelite can scroll down...";
inline constexpr char CAPTION_SCROLL_UP[] = "or Panelite can scroll up.";
inline constexpr char CAPTION_REGION[] = "You can also set a scrolling region within a window...";
inline constexpr char CAPTION_CONCURRENT[] = "Panelite can scroll multiple windows concurrently!";
inline constexpr char CAPTION_MOVING[] = "Panelite can scroll multiple windows while moving!";
inline constexpr char CAPTION_ENTRY[] = "Panelite has flexible data entry support...";
inline constexpr char CAPTION_MENUS[] =
    "Use the arrow keys or your mouse to traverse the menu tree!";

class BannerWatch;  // banner.cpp
class MenuWatch;    // menus.cpp
struct TreeState;   // menus.cpp

// The viewer: queues its steps and the checks of every screen on the headless PC's script
// before the program runs, in the program's order.
class Walk {
 public:
  Walk(HeadlessPC& pc, const WalkPlan& plan) : pc_(pc), plan_(plan) {}

  // Queues the viewer's steps and checks for every screen, in the program's order.
  void script() {
    banner();
    welcome_and_features();
    colours();
    popups();
    borders();
    scrolling();
    entry_form();
    menus();
  }

  // The checks once the program has returned `status`.
  void after_return(int status);

 private:
  // ---- Shared steps and checks (walk.cpp) ----
  void check(const Picture& p, const std::string& what);
  bool prompt_shown() const;
  bool caption_shown(std::string_view text) const;
  // At a demonstration's first caption the one before it has left the stack as it found it;
  // the prompt holds main_window's attribute on state_stack meanwhile.
  void expect_main_alone(const std::string& what);
  // A key answers a prompt; where `click` says so, a run with a mouse clicks instead.
  void answer(bool click = false);
  void at(std::function<bool()> ready, const std::string& what, std::function<void()> checks,
          bool click = false);
  // Ticks from one caption to the next, the stage between them: `before` is the caption that
  // announced it, looked up from the latest.
  std::int32_t stage_ticks(const char* before) const;
  // A caption over `paint`'s main window, with its prompt.
  void at_caption(const char* text, std::function<void(Picture&)> paint,
                  std::function<void()> more = {}, bool click = false);

  // ---- The screens, each in its own file ----
  void banner();
  void welcome_and_features();
  void colours();
  void popups();
  void borders();
  void scrolling();
  void entry_form();
  void menus();

  // borders.cpp
  int border_style_shown() const;
  int lines_drawn() const;
  // scrolling.cpp
  int lines_moved(bool down) const;
  void watch_lines(bool down, const char* until_caption, const std::string& what);
  // order_form.cpp
  void until_field(int field, int pos = 0);
  void through_all_fields(int package);
  void expect_form_values();
  // menus.cpp
  void watch_menus(int ticks, const std::string& what);
  void tree_key(const char* key, std::function<void(TreeState&)> change, int ticks);
  void tree_pointer(int col, int row, std::function<bool()> reacted,
                    std::function<void(TreeState&)> change, int ticks, const std::string& what);
  bool cell_shows(int x, int y, const char* glyph, std::uint8_t attr) const;

  HeadlessPC& pc_;
  WalkPlan plan_;
  std::shared_ptr<BannerWatch> banner_;
  std::shared_ptr<MenuWatch> menus_;
  std::vector<std::pair<std::string, std::int32_t>> captions_;  // each caption and its tick
  Picture under_popups_;
  Changes border_styles_;
  Changes lines_;
  Changes scrolled_down_;
  Changes scrolled_up_;
};

}  // namespace panelite::testsupport::demo_walk
