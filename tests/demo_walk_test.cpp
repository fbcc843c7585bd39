// The demonstration end to end: a scripted viewer walks the program on the headless PC from
// the banner to the return, and every screen is checked for what it must show: texts at their
// rows, columns and attributes, borders and line junctions, the animations step by step with
// their timings in ticks, the window stack between the demonstrations.
//
// Expected screens are painted from the program's described layout (positions, texts,
// attributes, border characters), not taken from what it printed. The texts the program makes
// up itself (the art, the maker's lines, the order form's address, prices and packages) come
// from its own tables, since only their shape is given.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/demo.h"
#include "demo/texts.h"
#include "tests/tests.h"

namespace panelite {
namespace {

// ---- Code page 437 from readable pictures --------------------------------------------------

// The box-drawing and block glyphs the screens use, as code page 437 bytes.
std::uint8_t cp437_of(char32_t u) {
  struct Glyph {
    char32_t unicode;
    std::uint8_t code;
  };
  static constexpr Glyph glyphs[] = {
      {U'─', 0xC4}, {U'│', 0xB3}, {U'┌', 0xDA}, {U'┐', 0xBF}, {U'└', 0xC0}, {U'┘', 0xD9},
      {U'├', 0xC3}, {U'┤', 0xB4}, {U'┬', 0xC2}, {U'┴', 0xC1}, {U'┼', 0xC5}, {U'═', 0xCD},
      {U'║', 0xBA}, {U'╔', 0xC9}, {U'╗', 0xBB}, {U'╚', 0xC8}, {U'╝', 0xBC}, {U'╖', 0xB7},
      {U'╘', 0xD4}, {U'╞', 0xC6}, {U'╡', 0xB5}, {U'╥', 0xD2}, {U'╨', 0xD0}, {U'╫', 0xD7},
      {U'╬', 0xCE}, {U'╪', 0xD8}, {U'█', 0xDB}, {U'▀', 0xDF}, {U'▄', 0xDC},
  };
  if (u < 0x80) return static_cast<std::uint8_t>(u);
  for (const Glyph& g : glyphs) {
    if (g.unicode == u) return g.code;
  }
  ADD_FAILURE() << "no code page 437 glyph for U+" << std::hex << static_cast<unsigned>(u);
  return '?';
}

// A UTF-8 picture as the code page 437 bytes it stands for.
std::string cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t u = b;
    int extra = 0;
    if (b >= 0xF0) {
      u = b & 0x07;
      extra = 3;
    } else if (b >= 0xE0) {
      u = b & 0x0F;
      extra = 2;
    } else if (b >= 0xC0) {
      u = b & 0x1F;
      extra = 1;
    }
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back(static_cast<char>(cp437_of(u)));
    i += 1 + extra;
  }
  return out;
}

// The border characters of a style: left, top, right, bottom, then the four corners.
std::string border_glyphs(int style) {
  switch (style) {
    case 2: return cp437("║═║═╔╗╚╝");
    case 3: return cp437("█▀█▄████");
    case 4: return cp437("│─║═┌╖╘╝");
    default: return cp437("│─│─┌┐└┘");
  }
}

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
           std::string_view title = {}) {
    const std::string g = border_glyphs(style);
    for (int y = y1 + 1; y < y2; ++y) {
      put(x1, y, g[0], attr);
      put(x2, y, g[2], attr);
    }
    for (int x = x1 + 1; x < x2; ++x) {
      put(x, y1, g[1], attr);
      put(x, y2, g[3], attr);
    }
    put(x1, y1, g[4], attr);
    put(x2, y1, g[5], attr);
    put(x1, y2, g[6], attr);
    put(x2, y2, g[7], attr);
    const int width = x2 - x1 + 1;
    if (!title.empty() && static_cast<int>(title.size()) <= width - 2) {
      text(x1 + (width - static_cast<int>(title.size())) / 2, y1, title, attr);
    }
  }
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
std::uint8_t mono_attr(std::uint8_t a) {
  std::uint8_t m = ((a & 0x70) == 0x70) ? 0x70 : 0x07;
  if ((a & 0x0F) >= 8) m |= 0x08;
  return static_cast<std::uint8_t>(m | (a & 0x80));
}

std::string hex2(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "%02Xh", v & 0xFF);
  return s;
}

// The differences between the screen and the picture; empty when they agree.
std::string screen_differences(const HeadlessPC& pc, const Picture& p, bool mono) {
  std::string report;
  int count = 0;
  for (int y = 0; y < Picture::ROWS; ++y) {
    for (int x = 0; x < Picture::COLS; ++x) {
      const Want& w = *p.at(x, y);
      const std::uint8_t ch = pc.char_at(x, y);
      const std::uint8_t attr = pc.attr_at(x, y);
      const std::uint8_t want_attr = mono ? mono_attr(w.attr) : w.attr;
      const bool bad = (w.has_char && ch != w.ch) || (w.has_attr && attr != want_attr);
      if (!bad) continue;
      if (++count <= 8) {
        report += "\n  (" + std::to_string(x) + "," + std::to_string(y) + ") shows " + hex2(ch) +
                  " in " + hex2(attr) + ", wants " + (w.has_char ? hex2(w.ch) : "any") + " in " +
                  (w.has_attr ? hex2(want_attr) : "any");
      }
    }
  }
  if (count > 8) report += "\n  ... " + std::to_string(count) + " cells in all";
  return report;
}

// ---- The program's screen layout (80 by 25) ------------------------------------------------

constexpr int PROMPT_ROW = 24;  // main_window's row 21
const char PROMPT[] = "Hit any key to continue...";

void main_blank(Picture& p, std::uint8_t attr) { p.fill(0, 3, 79, 24, ' ', attr); }

// The caption strip: a double frame in 0Fh over rows 0 to 2, the text centred in 74h.
void caption(Picture& p, std::string_view text) {
  p.box(0, 0, 79, 2, 2, 0x0F);
  p.fill(1, 1, 78, 1, ' ', 0x74);
  p.text(1 + (78 - static_cast<int>(text.size())) / 2, 1, text, 0x74);
}

void prompt(Picture& p) {
  p.fill(0, PROMPT_ROW, 79, PROMPT_ROW, ' ', 0x4F);
  p.text(27, PROMPT_ROW, PROMPT, 0x4F);
}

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
                  const std::vector<Flow>& flows) {
  const long bottom = std::max<long>(rows - 1, end / width);
  for (int r = 0; r < rows; ++r) {
    const long line = bottom - (rows - 1 - r);
    for (int col = 0; col < width; ++col) {
      const long pos = line * width + col;
      if (pos >= end) {
        p.put_char(x0 + col, y0 + r, ' ');  // scrolled in, in the attribute of its moment
        continue;
      }
      for (const Flow& f : flows) {
        if (pos < f.first || pos >= f.first + f.count) continue;
        const long s = pos - f.first;
        const long n = static_cast<long>(f.text.size());
        p.put(x0 + col, y0 + r, static_cast<std::uint8_t>(f.text[s % n]), f.attr(s / n));
      }
    }
  }
}

std::function<std::uint8_t(long)> constant(std::uint8_t attr) {
  return [attr](long) { return attr; };
}

// The program's generator, from the formula: state 1, state x 22695477 + 1, bits 16 to 30.
int random_draw(int n) {
  std::uint32_t state = 1;
  int value = 0;
  for (int i = 0; i <= n; ++i) {
    state = state * 22695477u + 1u;
    value = static_cast<int>((state >> 16) & 0x7FFF);
  }
  return value;
}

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

// ---- The opening banner --------------------------------------------------------------------

// The panel: columns 1 to 78, rows 4 to 17; the frame's interior is columns 2 to 77, rows 5
// to 16. The collage as placed in its seven lines, box drawing in code page 437.
std::array<std::string, 7> collage_as_placed() {
  struct Piece {
    int line;
    int column;
    const char* text;
  };
  static const Piece pieces[] = {
      {0, 12, "Source Available"}, {0, 38, "Extended Mode Support"},
      {1, 61, "Small"},            {2, 1, "┌─────────┐"},
      {2, 18, "╔═ Menus═╗"},       {2, 33, "[Data Entry]"},
      {2, 63, "│"},                {3, 1, "│ Windows │"},
      {3, 18, "║1) Small║"},       {3, 36, "$12.34"},
      {3, 56, "Fast───┼───Flexible"}, {4, 1, "└─────────┘"},
      {4, 18, "║2) Fast ║"},       {4, 36, "09/29/90"},
      {4, 63, "│"},                {5, 18, "╚════════╝"},
      {5, 33, "(123) 555-1212"},   {5, 59, "Compatible"},
      {6, 3, "Buffered Windows"},  {6, 45, "Mouse Support"},
  };
  std::array<std::string, 7> lines;
  for (auto& line : lines) line.assign(76, ' ');
  for (const Piece& piece : pieces) {
    const std::string text = cp437(piece.text);
    lines[piece.line].replace(piece.column, text.size(), text);
  }
  return lines;
}

std::uint8_t frame_attr(int c) { return static_cast<std::uint8_t>(c * 16 + 15); }
std::uint8_t logo_attr(int c) { return static_cast<std::uint8_t>(c * 16 + (c + 9) % 16); }

// Follows the animation idle point by idle point: the panel must show exactly the state it
// showed before or the next one (the collage one more step to the left, or after a full
// rotation the next colours and the band one row lower).
class BannerWatch {
 public:
  struct State {
    int colour = 7;     // c
    int band = 0;       // b
    int step = 0;       // j
    bool drawn = false; // no collage before the first step
  };

  BannerWatch(HeadlessPC& pc, bool mono) : pc_(pc), mono_(mono), collage_(collage_as_placed()) {}

  // False once the panel showed something else.
  bool look() {
    if (!failure_.empty()) return false;
    if (shows(state_)) return true;
    const State next = after(state_);
    if (!shows(next)) {
      failure_ = "the panel shows neither colour " + std::to_string(state_.colour) + " band " +
                 std::to_string(state_.band) + " step " + std::to_string(state_.step) +
                 " nor the step after it, at tick " + std::to_string(pc_.ticks());
      return false;
    }
    state_ = next;
    steps_.push_back(pc_.ticks());
    if (next.step == 0) rotations_.push_back(next);
    return true;
  }

  const State& state() const { return state_; }
  const std::string& failure() const { return failure_; }
  const std::vector<std::int32_t>& step_ticks() const { return steps_; }
  const std::vector<State>& rotations() const { return rotations_; }

 private:
  static State after(State s) {
    s.drawn = true;
    if (++s.step == 76) {
      s.step = 0;
      s.colour = (s.colour + 1) % 8;
      s.band = (s.band + 1) % 6;
    }
    return s;
  }

  bool cell_is(int x, int y, std::uint8_t ch, std::uint8_t attr) const {
    const std::uint8_t a = mono_ ? mono_attr(attr) : attr;
    return pc_.char_at(x, y) == ch && pc_.attr_at(x, y) == a;
  }

  bool shows(const State& s) const {
    const std::uint8_t fa = frame_attr(s.colour);
    const std::uint8_t la = logo_attr(s.colour);
    const std::string frame = cp437("║═╔╗╚╝");
    for (int x = 2; x <= 77; ++x) {
      if (!cell_is(x, 4, frame[1], fa) || !cell_is(x, 17, frame[1], fa)) return false;
    }
    for (int y = 5; y <= 16; ++y) {
      if (!cell_is(1, y, frame[0], fa) || !cell_is(78, y, frame[0], fa)) return false;
    }
    if (!cell_is(1, 4, frame[2], fa) || !cell_is(78, 4, frame[3], fa) ||
        !cell_is(1, 17, frame[4], fa) || !cell_is(78, 17, frame[5], fa)) {
      return false;
    }
    for (int r = 0; r < 12; ++r) {
      for (int x = 0; x < 76; ++x) {
        const char art = (r == 0 || r == 11) ? ' ' : logo_lines[r - 1][x];
        bool ok;
        if (art != ' ') {
          ok = cell_is(2 + x, 5 + r, static_cast<std::uint8_t>(art), la);
        } else if (s.drawn && r >= s.band && r < s.band + 7) {
          ok = cell_is(2 + x, 5 + r,
                       static_cast<std::uint8_t>(collage_[r - s.band][(x + s.step) % 76]), fa);
        } else {
          ok = cell_is(2 + x, 5 + r, ' ', la);
        }
        if (!ok) return false;
      }
    }
    return true;
  }

  HeadlessPC& pc_;
  bool mono_;
  std::array<std::string, 7> collage_;
  State state_;
  std::vector<std::int32_t> steps_;
  std::vector<State> rotations_;
  std::string failure_;
};

// ---- The menu screen -----------------------------------------------------------------------

struct MenuItemText {
  const char* text;
  int hot;
};
struct PulldownLayout {
  int x1, y1, x2, y2;
  std::vector<MenuItemText> items;
};

const MenuItemText BAR_ITEMS[4] = {
    {"   Files   ", 3}, {" Terminals ", 1}, {"   Setup   ", 3}, {"  Windows  ", 2}};

const PulldownLayout& pulldown_layout(int k) {
  static const PulldownLayout layouts[4] = {
      {0, 5, 21, 12,
       {{" Text Editor   Alt-E", 6}, {" Hex Editor    Alt-H", 1}, {" File Manager  Alt-F", 1},
        {" Calculator    Alt-C", 1}, {" Dos Shell     Alt-O", 5}, {" Quit          Alt-Q", 1}}},
      {11, 5, 33, 11,
       {{" Add Terminal  Alt-T", 1}, {" Settings      Alt-F6", 1}, {" Receive File  Alt-F7", 1},
        {" Transmit File Alt-F8", 1}, {" Comm Status   Alt-S", 6}}},
      {22, 5, 43, 10,
       {{" Mouse Setup        ", 1}, {" Video Mode    Alt-V", 1}, {" Window Color  Alt-W", 1},
        {" Border Color  Alt-B", 1}}},
      {33, 5, 48, 9, {{" Delete  Alt-D", 1}, {" Size    Alt-S", 1}, {" Move    Alt-M", 1}}},
  };
  return layouts[k];
}

// One menu item: wholly in the selection attribute, or with its hot key in red; padded with
// blanks to `width`.
void menu_item(Picture& p, int x, int y, const MenuItemText& item, int width, bool selected) {
  std::string text = item.text;
  text.resize(width, ' ');
  for (int i = 0; i < width; ++i) {
    const std::uint8_t attr = selected ? 0x3E : (i == item.hot ? 0x74 : 0x70);
    p.put(x + i, y, static_cast<std::uint8_t>(text[i]), attr);
  }
}

// The tree's state as the viewer's keys and pointer have left it.
struct TreeState {
  int bar = 0;                      // the bar's selected item
  int open = -1;                    // the open pull-down, or -1
  std::array<int, 4> item{0, 0, 0, 0};  // each pull-down's selected item
};

// The marquee's foregrounds from 4Fh on: 0, 1, 2, 3, 5, ..., 15 and round again, never red.
int marquee_colour(long n) {
  static const int order[15] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return order[n % 15];
}

// Follows the menu screen idle point by idle point: counts the slogans the marquee writes
// (each moves the text window's cursor on by 40), checks their colour and spacing in ticks,
// and compares the whole screen with the tree's state over the text written so far.
class MenuWatch {
 public:
  MenuWatch(HeadlessPC& pc, bool mono) : pc_(pc), mono_(mono) {}

  TreeState tree;

  void count_slogans() {
    const int cursor = menu_text_window.cur_y * 78 + menu_text_window.cur_x;
    if (cursor == last_cursor_) return;
    last_cursor_ = cursor;
    const int want = 0x40 | marquee_colour(slogans_);
    if (menu_text_window.attr != want && failure_.empty()) {
      failure_ = "slogan " + std::to_string(slogans_) + " written in " +
                 hex2(menu_text_window.attr) + ", wants " + hex2(want);
    }
    ++slogans_;
    slogan_ticks_.see(static_cast<int>(slogans_), marquee_last_tick);  // the tick it wrote at
  }

  void look() {
    count_slogans();
    if (!failure_.empty()) return;
    if (mouse_device_installed() && mouse_device_visibility() != 0) {
      failure_ = "the pointer is not shown while the tree runs";
    }
    if (!mono_) {
      for (int y = 5; y <= 20 && failure_.empty(); ++y) {
        for (int x = 1; x <= 78; ++x) {
          if (pc_.attr_at(x, y) == 0x44) {
            failure_ = "red on red at (" + std::to_string(x) + "," + std::to_string(y) + ")";
            break;
          }
        }
      }
    }
    const std::string diff = screen_differences(pc_, picture(), mono_);
    if (!diff.empty() && failure_.empty()) {
      failure_ = "after " + std::to_string(slogans_) + " slogans, tick " +
                 std::to_string(pc_.ticks()) + ":" + diff;
    }
  }

  long slogans() const { return slogans_; }
  const std::string& failure() const { return failure_; }
  std::vector<std::int32_t> slogan_gaps() const { return slogan_ticks_.gaps(); }

 private:
  Picture picture() const {
    Picture p;
    caption(p, "Use the arrow keys or your mouse to traverse the menu tree!");
    main_blank(p, 0x1E);
    // The text window, rows 4 to 21, under the bar; its two texts, then the slogans from the
    // cursor after the second text (interior column 50, row 1).
    p.box(0, 4, 79, 21, 1, 0x4F);
    for (int y = 5; y <= 20; ++y) {
      for (int x = 1; x <= 78; ++x) p.put_char(x, y, ' ');
    }
    const long end = 128 + 40 * slogans_;
    paint_region(p, 1, 5, 78, 16, end,
                 {{"Panelite is a powerful, easy to use window library", 0, 50, constant(0x4F)},
                  {"with flexible data entry and menu capabilities... ", 78, 50, constant(0x4F)},
                  {"Panelite Library. Power, Speed, Ease!   ", 128, 40 * slogans_,
                   [](long n) { return static_cast<std::uint8_t>(0x40 | marquee_colour(n)); }}});
    // The bar over row 4, the whole screen width.
    p.fill(0, 4, 79, 4, ' ', 0x70);
    for (int i = 0; i < 4; ++i) menu_item(p, 11 * i, 4, BAR_ITEMS[i], 11, tree.bar == i);
    if (tree.open >= 0) {
      const PulldownLayout& d = pulldown_layout(tree.open);
      p.box(d.x1, d.y1, d.x2, d.y2, 1, 0x70);
      const int width = d.x2 - d.x1 - 1;
      for (std::size_t i = 0; i < d.items.size(); ++i) {
        menu_item(p, d.x1 + 1, d.y1 + 1 + static_cast<int>(i), d.items[i], width,
                  tree.item[tree.open] == static_cast<int>(i));
      }
    }
    return p;
  }

  HeadlessPC& pc_;
  bool mono_;
  int last_cursor_ = 1 * 78 + 50;  // where the second text leaves the cursor
  long slogans_ = 0;
  Changes slogan_ticks_;
  std::string failure_;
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
const char CAPTION_COLOURS[] = "Let's demonstrate Panelite's color capabilities...";
const char CAPTION_RAISE[] = "We can bring any window to the Top...";
const char CAPTION_POPUPS[] = "Let's dynamically allocate, create, and set 26 POPUP windows.";
const char CAPTION_BORDERS[] = "Panelite has several border styles...";
const char CAPTION_LINES[] = "Panelite has line drawing capabilities....";
const char CAPTION_SCROLLING[] = "Panelite has full window scrolling capabilities....";
const char CAPTION_FULL_SPEED[] = "Too slow? Let's try it at full speed!";
const char CAPTION_SCROLL_DOWN[] = "There's more. Panelite can scroll down...";
const char CAPTION_SCROLL_UP[] = "or Panelite can scroll up.";
const char CAPTION_REGION[] = "You can also set a scrolling region within a window...";
const char CAPTION_CONCURRENT[] = "Panelite can scroll multiple windows concurrently!";
const char CAPTION_MOVING[] = "Panelite can scroll multiple windows while moving!";
const char CAPTION_ENTRY[] = "Panelite has flexible data entry support...";
const char CAPTION_MENUS[] = "Use the arrow keys or your mouse to traverse the menu tree!";

class Walk {
 public:
  Walk(HeadlessPC& pc, const WalkPlan& plan)
      : pc_(pc), plan_(plan), banner_(pc, plan.mono), menus_(pc, plan.mono) {}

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

  void after_return(int status) {
    EXPECT_EQ(status, 0);
    // The start mode is set again, which clears the screen (and gives a 25-row screen).
    EXPECT_EQ(video_state().mode, plan_.mono ? 7 : 3);
    EXPECT_EQ(pc_.rows(), 25);
    int wrong = 0;
    for (int y = 0; y < pc_.rows(); ++y) {
      for (int x = 0; x < pc_.cols(); ++x) {
        if (pc_.char_at(x, y) != ' ' || pc_.attr_at(x, y) != 0x07) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "cells not cleared by the mode set at the end";
    EXPECT_EQ(mouse_present, 0);
    key_poll();  // one more poll lets the last key step end
    EXPECT_TRUE(pc_.script_done()) << "the program ended before the walk did";
  }

 private:
  // ---- Shared steps and checks ----

  void check(const Picture& p, const std::string& what) {
    const std::string diff = screen_differences(pc_, p, plan_.mono);
    EXPECT_TRUE(diff.empty()) << what << ":" << diff;
  }

  bool prompt_shown() const { return pc_.row_text(PROMPT_ROW, 27, 26) == PROMPT; }
  bool caption_shown(std::string_view text) const {
    return pc_.row_text(1).find(text) != std::string::npos;
  }

  // At a demonstration's first caption the one before it has left the stack as it found it;
  // the prompt holds main_window's attribute on state_stack meanwhile.
  void expect_main_alone(const std::string& what) {
    EXPECT_EQ(window_bottom, &main_window) << what;
    EXPECT_EQ(window_top, &main_window) << what;
    EXPECT_EQ(window_count, 1) << what;
    EXPECT_EQ(main_window.next, nullptr) << what;
    EXPECT_EQ(state_depth, 1) << what << ": only the prompt's saved attribute";
    if (plan_.mouse) {
      EXPECT_EQ(mouse_device_visibility(), -1) << what << ": pointer hidden";
    }
  }

  // A key answers a prompt; where `click` says so, a run with a mouse clicks instead.
  void answer(bool click = false) {
    if (click && plan_.mouse) {
      pc_.click();
    } else {
      pc_.key("Enter");
    }
  }

  void at(std::function<bool()> ready, const std::string& what, std::function<void()> checks,
          bool click = false) {
    pc_.until(std::move(ready), what, 3000).do_now(std::move(checks));
    answer(click);
  }

  // Ticks from one caption to the next, the stage between them: `before` is the caption that
  // announced it, looked up from the latest.
  std::int32_t stage_ticks(const char* before) const {
    for (std::size_t i = captions_.size(); i-- > 1;) {
      if (captions_[i - 1].first == before) return captions_[i].second - captions_[i - 1].second;
    }
    ADD_FAILURE() << "no caption \"" << before << "\" seen";
    return -1;
  }

  // A caption over `paint`'s main window, with its prompt.
  void at_caption(const char* text, std::function<void(Picture&)> paint,
                  std::function<void()> more = {}, bool click = false) {
    at([this, text] { return caption_shown(text) && prompt_shown(); },
       std::string("the caption \"") + text + "\"",
       [this, text, paint, more] {
         captions_.push_back({text, pc_.ticks()});
         Picture p;
         paint(p);
         caption(p, text);
         prompt(p);
         check(p, text);
         if (more) more();
       },
       click);
  }

  // ---- The opening banner ----

  void banner() {
    pc_.do_now([this] {
      // The first poll of the animation: set up, and not a step taken yet.
      EXPECT_EQ(pc_.rows(), 25);
      EXPECT_EQ(window_count, 1);
      EXPECT_EQ(window_bottom, &main_window);
      EXPECT_EQ(state_depth, 0);
      Picture p;
      main_blank(p, 0x1E);
      for (int i = 0; i < CLOSING_LINE_COUNT; ++i) {
        const std::string line = closing_lines[i];
        p.text((80 - static_cast<int>(line.size())) / 2, 19 + i, line, 0x1E);
      }
      p.forget(1, 4, 78, 17);  // the panel, which the watch follows
      check(p, "the maker's lines under the banner");
    });
    pc_.until(
        [this] {
          if (!banner_.look()) return true;
          return banner_.rotations().size() == 8 && banner_.state().step == 8;
        },
        "eight rotations of the banner", 3000);
    pc_.do_now([this] {
      EXPECT_EQ(banner_.failure(), "");
      const std::vector<std::int32_t>& ticks = banner_.step_ticks();
      // One step per clock tick. The first step comes at the first tick after the set-up,
      // wherever in that tick the machine's work on the set-up ended, and may run into the next
      // tick, which then brings the second step at once.
      ASSERT_GE(ticks.size(), 2u);
      EXPECT_LE(ticks[1] - ticks[0], 1);
      int not_one = 0;
      for (std::size_t i = 2; i < ticks.size(); ++i) not_one += ticks[i] - ticks[i - 1] != 1;
      EXPECT_EQ(not_one, 0) << "one step per clock tick: " << ::testing::PrintToString(ticks);
      ASSERT_EQ(banner_.rotations().size(), 8u);
      for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("rotation " + std::to_string(i + 1));
        EXPECT_EQ(banner_.rotations()[i].colour, i);  // 7 at the start, then 0; 7 again at 8
        EXPECT_EQ(banner_.rotations()[i].band, (i + 1) % 6);    // back at row 0 after six
      }
    });
    pc_.key("Enter");  // a key ends the animation and is taken before the prompt
    at([this] { return prompt_shown(); }, "the still collage",
       [this] {
         const int c = banner_.state().colour;
         Picture p;
         main_blank(p, 0x1E);
         for (int i = 0; i < CLOSING_LINE_COUNT; ++i) {
           const std::string line = closing_lines[i];
           p.text((80 - static_cast<int>(line.size())) / 2, 19 + i, line, 0x1E);
         }
         p.fill(1, 4, 78, 17, ' ', logo_attr(c));
         p.box(1, 4, 78, 17, 2, frame_attr(c));
         const std::array<std::string, 7> collage = collage_as_placed();
         for (int i = 0; i < 7; ++i) p.text(2, 7 + i, collage[i], logo_attr(c));
         prompt(p);
         check(p, "the still collage");
       },
       /*click=*/true);
  }

  // ---- Welcome and feature list ----

  void welcome_and_features() {
    at([this] { return pc_.row_text(14).find("Welcome") != std::string::npos; }, "the greeting",
       [this] {
         Picture p;
         main_blank(p, 0x1E);  // the panel is gone, the screen under it blank again
         p.text(24, 14, "Welcome to the Panelite Library!", 0x1E);
         prompt(p);
         check(p, "the greeting");
       },
       /*click=*/true);
    at([this] { return pc_.row_text(23).find("<<< FOLLOW") != std::string::npos; },
       "the feature list", [this] {
         Picture p;
         main_blank(p, 0x1E);
         const char* header[2] = {
             "    Speed it one of many features incorporated into the Panelite Library.     ",
             "   Here is a list of the main features, all of which will be demonstrated!    ",
         };
         p.text(1, 3, header[0], 0x71);
         p.text(1, 4, header[1], 0x71);
         p.fill(0, 5, 79, 5, 0xC4, 0x1E);
         const std::pair<int, const char*> lines[] = {
             {3, "1) Complete range of windowing functions to dynamically create, update,"},
             {4, "   move, and destroy an unlimited number of windows."},
             {6, "2) A Window Manager that will handle all the hard work when multiple"},
             {7, "   windows are on the screen."},
             {9, "3) Each window is fully buffered. Output to a window can take place at any"},
             {10, "   time, even if another window overlaps it.  This is perhaps, the"},
             {11, "   most impressive feature. Windows can scroll output even if overlapped!"},
             {13, "4) Powerful string and data entry capabilities."},
             {14, "5) Powerful menuing capability with full mouse support!"},
             {16, "6) The library supports virtually any video board, including 43/50"},
             {17, "   row EGA/VGA mode. It even works with non-standard modes i.e. 132*60."},
         };
         for (const auto& [row, text] : lines) p.text(0, 3 + row, text, 0x1E);
         p.fill(0, 22, 79, 22, 0xC4, 0x1E);
         // Centred on main_window's row 20, the free row above the prompt.
         p.text(3, 23,
                "<<< FOLLOW ALONG AS WE TAKE YOU THROUGH ALL OF THESE FEATURED AND MORE! >>",
                0x9F);
         prompt(p);
         check(p, "the feature list");
       });
  }

  // ---- Colour and stacking ----

  void colours() {
    // The feature list left main_window's attribute at 9Fh; the clearing takes it.
    at_caption(CAPTION_COLOURS, [](Picture& p) { main_blank(p, 0x9F); },
               [this] { expect_main_alone("before the colour demonstration"); });
    at_caption(
        CAPTION_RAISE,
        [](Picture& p) {
          main_blank(p, 0x9F);
          for (int i = 0; i < 8; ++i) {  // bottom to top: each covers the ones before it
            const std::uint8_t a = static_cast<std::uint8_t>(i * 16 + 15);
            const int x1 = 12 + 3 * i;
            const int y1 = 5 + i;
            p.fill(x1, y1, x1 + 31, y1 + 9, ' ', a);
            p.box(x1, y1, x1 + 31, y1 + 9, 1, a, "<< Window " + std::to_string(i) + " >>");
            for (int j = 0; j < 8; ++j) {
              p.text(x1 + 1, y1 + 1 + j,
                     "Window " + std::to_string(i) + ", Line " + std::to_string(j), a);
            }
          }
        },
        [] { EXPECT_EQ(window_count, 9); });
  }

  // ---- Pop-ups ----

  static void paint_popup(Picture& p, int n) {
    int x1, y1, x2, y2;
    std::uint8_t a;
    if (n < 20) {
      const int r = n / 4;
      const int q = n % 4;
      x1 = q % 2 == 0 ? 6 * r : 60 - 6 * r;
      y1 = q < 2 ? r + 3 : 20 - r;
      x2 = x1 + 19;
      y2 = std::min(y1 + 5, 24);  // ring 0's bottom windows are cut at the last row
      a = static_cast<std::uint8_t>((q + 2) * 16 + 15);
    } else {
      const int s = (n - 20) * 2;
      x1 = 32 - 2 * s;
      y1 = 12 - s / 2;
      x2 = 47 + 2 * s;
      y2 = 15 + s / 2;
      a = static_cast<std::uint8_t>((s % 8) * 16 + 15);
    }
    const std::string title = "<< Window " + std::to_string(n + 1) + " >>";
    p.fill(x1, y1, x2, y2, ' ', a);
    p.box(x1, y1, x2, y2, 1, a, title);  // window 21's title does not fit: none
    const int inner = x2 - x1 - 1;
    auto centred = [&](int row, const std::string& text) {
      p.text(x1 + 1 + (inner - static_cast<int>(text.size())) / 2, y1 + 1 + row, text, a);
    };
    if (n < 20) centred(0, title);
    if (n == 25) {
      centred(5, "Note that these are POPUP windows.");
      centred(6, "Everything below them is saved.");
      centred(7, "Watch closely as they are removed.");
      centred(9, "<<< Don't blink or you will miss it >>>!");
    }
  }

  void popups() {
    at_caption(
        CAPTION_POPUPS,
        [](Picture& p) {
          main_blank(p, 0x1E);
          for (int i = 1; i <= 10; ++i) {
            p.text(20, 3 + i + 3, "This is line " + std::to_string(i) + "........", 0x1E);
          }
        },
        [this] {
          expect_main_alone("before the pop-ups");
          under_popups_ = Picture{};
          for (int y = 0; y < PROMPT_ROW; ++y) {
            for (int x = 0; x < 80; ++x) {
              under_popups_.put(x, y, pc_.char_at(x, y), pc_.attr_at(x, y));
            }
          }
          under_popups_.fill(0, PROMPT_ROW, 79, PROMPT_ROW, ' ', 0x1E);  // once the prompt goes
        });
    at([this] { return prompt_shown() && pc_.row_text(13).find("Note that") != std::string::npos; },
       "26 pop-ups", [this] {
         Picture p = under_popups_;
         for (int n = 0; n < 26; ++n) paint_popup(p, n);
         prompt(p);  // straight onto the screen, over the lowest windows' bottom lines
         check(p, "26 pop-ups");
       });
    at([this] { return prompt_shown() && pc_.row_text(13).find("Note that") == std::string::npos; },
       "the pop-ups gone", [this] {
         Picture p = under_popups_;
         prompt(p);
         check(p, "the screen under the pop-ups");
       },
       /*click=*/true);
  }

  // ---- Borders and lines (the window: columns 17 to 59, rows 7 to 19, in 30h) ----

  // The style 1 to 4 whose border the window shows, or 0.
  int border_style_shown() const {
    for (int style = 1; style <= 4; ++style) {
      Picture p;
      p.box(17, 7, 59, 19, style, 0x30);
      if (screen_differences(pc_, p, plan_.mono).empty()) return style;
    }
    return 0;
  }

  // How many of the seven lines are drawn, in their order, by one cell of each.
  int lines_drawn() const {
    const std::string g = cp437("═─║═│─│");
    const int cells[7][2] = {{27, 10}, {27, 12}, {22, 9}, {27, 16}, {58, 9}, {27, 14}, {40, 9}};
    int n = 0;
    while (n < 7 && pc_.char_at(cells[n][0], cells[n][1]) == static_cast<std::uint8_t>(g[n])) ++n;
    return n;
  }

  void borders() {
    at_caption(CAPTION_BORDERS, [](Picture& p) { main_blank(p, 0x1E); },
               [this] { expect_main_alone("before the border demonstration"); });
    pc_.until(
        [this] {
          border_styles_.see(border_style_shown(), pc_.ticks());
          return caption_shown(CAPTION_LINES) && prompt_shown();
        },
        "the border styles", 3000);
    pc_.do_now([this] {
      // Styles 1 to 4 three times, 6 ticks a step; style 0 keeps the border before it.
      EXPECT_EQ(border_styles_.values, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
      EXPECT_EQ(border_styles_.gaps(),
                (std::vector<std::int32_t>{12, 6, 6, 12, 6, 6, 6, 12, 6, 6, 6}));
      Picture p;
      main_blank(p, 0x1E);
      caption(p, CAPTION_LINES);
      p.fill(17, 7, 59, 19, ' ', 0x30);
      p.box(17, 7, 59, 19, 4, 0x30);
      prompt(p);
      check(p, "style 4 after the cycling");
    });
    answer();
    pc_.until(
        [this] {
          lines_.see(lines_drawn(), pc_.ticks());
          return prompt_shown();
        },
        "the seven lines", 3000);
    pc_.do_now([this] {
      EXPECT_EQ(lines_.values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
      EXPECT_EQ(lines_.gaps(), (std::vector<std::int32_t>{6, 6, 6, 6, 6, 6}));
      const char* rows[13] = {
          "┌────╥─────────────────┬─────────────────┬┐",
          "│    ║                 │                 ││",
          "│    ║                 │                 ││",
          "╞════╬═════════════════╪═════════════════╪╡",
          "│    ║                 │                 ││",
          "├────╫─────────────────┼─────────────────┼┤",
          "│    ║                 │                 ││",
          "├────╫─────────────────┼─────────────────┼┤",
          "│    ║                 │                 ││",
          "╞════╬═════════════════╪═════════════════╪╡",
          "│    ║                 │                 ││",
          "│    ║                 │                 ││",
          "└────╨─────────────────┴─────────────────┴┘",
      };
      Picture p;
      main_blank(p, 0x1E);
      caption(p, CAPTION_LINES);
      for (int r = 0; r < 13; ++r) p.text(17, 7 + r, cp437(rows[r]), 0x30);
      prompt(p);
      check(p, "the seven lines and their junctions");
    });
    answer();
    at([this] { return pc_.row_text(7, 17, 43) == "   S     M     T     W     T     F     S   "; },
       "the calendar", [this] {
         const char* rows[12] = {
             "│     │     │     │     │     │     │     │",
             "│  1  │  2  │  3  │  4  │  5  │  6  │  7  │",
             "├─────┼─────┼─────┼─────┼─────┼─────┼─────┤",
             "│     │     │     │     │     │     │     │",
             "│  8  │  9  │ 10  │ 11  │ 12  │ 13  │ 14  │",
             "├─────┼─────┼─────┼─────┼─────┼─────┼─────┤",
             "│     │     │     │     │     │     │     │",
             "│ 15  │  16 │ 17  │ 18  │ 19  │ 20  │ 21  │",
             "├─────┼─────┼─────┼─────┼─────┼─────┼─────┤",
             "│     │     │     │     │     │     │     │",
             "│ 22  │  23 │ 24  │ 25  │ 26  │ 27  │ 28  │",
             "└─────┴─────┴─────┴─────┴─────┴─────┴─────┘",
         };
         Picture p;
         main_blank(p, 0x1E);
         caption(p, CAPTION_LINES);
         p.text(17, 7, "   S     M     T     W     T     F     S   ", 0x71);
         for (int r = 0; r < 12; ++r) {
           p.text(17, 8 + r, cp437(rows[r]), 0x30);
           if (r % 3 != 1) continue;
           // The day numbers' row in red, but for the vertical lines drawn through its blanks.
           for (int x = 1; x <= 40; ++x) {
             if (x % 6 != 0) p.put(17 + x, 8 + r, p.at(17 + x, 8 + r)->ch, 0x34);
           }
         }
         prompt(p);
         check(p, "the calendar");
       });
  }

  // ---- Scrolling (the first window: columns 15 to 59, rows 9 to 17) ----

  // "Panelite Library " in a random foreground per write: draws 8 on (the colour
  // demonstration's raises took draws 0 to 7).
  static void paint_first_window(Picture& p) {
    p.box(15, 9, 59, 17, 1, 0x4E, "Scrolling Window 1");
  }
  static void paint_random_flow(Picture& p, long chars) {
    paint_first_window(p);
    paint_region(p, 16, 10, 43, 7, chars,
                 {{"Panelite Library ", 0, chars, [](long n) {
                     const int draw = random_draw(8 + static_cast<int>(n));
                     return static_cast<std::uint8_t>(0x40 | (draw % 16));
                   }}});
  }
  // Rows 0, 1 and 6 of the first window keep lines 1, 2 and 7; rows 2 to 5 hold the region.
  static void paint_region_stage(Picture& p, long window1_chars) {
    paint_first_window(p);
    for (int r : {0, 1, 6}) {
      p.fill(16, 10 + r, 58, 10 + r, ' ', 0x4E);
      p.text(16, 10 + r, "Line " + std::to_string(r + 1) + ".....", 0x4E);
    }
    paint_region(p, 16, 12, 43, 4, 943 + window1_chars,
                 {{"Panelite ", 43, 900, constant(0x4F)},
                  {"Window 1 output ", 943, window1_chars, constant(0x4F)}});
  }
  static void paint_three_windows(Picture& p, long chars) {
    paint_region_stage(p, chars);
    p.box(12, 12, 49, 18, 1, 0x2F, "Scrolling Window 2");
    paint_region(p, 13, 13, 36, 5, chars, {{"Window 2 output ", 0, chars, constant(0x2F)}});
    p.box(18, 4, 69, 14, 1, 0x04, "Scrolling Window 3");
    paint_region(p, 19, 5, 50, 9, chars, {{"Window 3 output ", 0, chars, constant(0x04)}});
  }

  // Lines scrolled down by n: rows above n blank, then "Line 1....." on; -1 for neither.
  int lines_moved(bool down) const {
    for (int n = 0; n <= 7; ++n) {
      Picture p;
      p.fill(16, 10, 58, 16, ' ', 0x4E);
      for (int r = 0; r < 7; ++r) {
        const int line = down ? r - n + 1 : r + n + 1;
        if (line < 1 || line > 7) continue;
        p.text(16, 10 + r, "Line " + std::to_string(line) + ".....", 0x4E);
      }
      if (screen_differences(pc_, p, plan_.mono).empty()) return n;
    }
    return -1;
  }

  void watch_lines(bool down, const char* until_caption, const std::string& what) {
    Changes* seen = down ? &scrolled_down_ : &scrolled_up_;
    pc_.until(
        [this, seen, down, until_caption] {
          seen->see(lines_moved(down), pc_.ticks());
          return caption_shown(until_caption) && prompt_shown();
        },
        what, 3000);
    pc_.do_now([seen, what] {
      EXPECT_EQ(seen->values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << what;
      EXPECT_EQ(seen->gaps(), (std::vector<std::int32_t>{2, 2, 2, 2, 2, 2})) << what;
    });
  }

  void scrolling() {
    at_caption(CAPTION_SCROLLING, [](Picture& p) { main_blank(p, 0x1E); },
               [this] { expect_main_alone("before the scrolling demonstration"); });
    // Each stage's waits, a tick or two after each write; the prompt that follows takes a tick
    // at most of its own.
    auto lasted = [this](const char* stage, int low) {
      return [this, stage, low] {
        const std::int32_t t = stage_ticks(stage);
        EXPECT_TRUE(t >= low && t <= low + 1) << "after \"" << stage << "\": " << t << " ticks";
      };
    };
    at_caption(CAPTION_FULL_SPEED, [](Picture& p) {
      main_blank(p, 0x1E);
      paint_random_flow(p, 100 * 17);
    }, lasted(CAPTION_SCROLLING, 100));
    at_caption(CAPTION_SCROLL_DOWN, [](Picture& p) {
      main_blank(p, 0x1E);
      paint_random_flow(p, 200 * 17);
    });
    watch_lines(true, CAPTION_SCROLL_UP, "scrolling down");
    at_caption(CAPTION_SCROLL_UP, [](Picture& p) {
      main_blank(p, 0x1E);
      paint_first_window(p);
      p.fill(16, 10, 58, 16, ' ', 0x4E);
    });
    watch_lines(false, CAPTION_REGION, "scrolling up");
    at_caption(CAPTION_REGION, [](Picture& p) {
      main_blank(p, 0x1E);
      paint_first_window(p);
      p.fill(16, 10, 58, 16, ' ', 0x4E);
    });
    at_caption(CAPTION_CONCURRENT, [](Picture& p) {
      main_blank(p, 0x1E);
      paint_region_stage(p, 0);
    }, lasted(CAPTION_REGION, 200));
    at_caption(CAPTION_FULL_SPEED, [](Picture& p) {
      main_blank(p, 0x1E);
      paint_three_windows(p, 100 * 16);
    }, [lasted] {
      EXPECT_EQ(window_count, 4);
      lasted(CAPTION_CONCURRENT, 100)();
    });
    at_caption(CAPTION_MOVING, [](Picture& p) {
      main_blank(p, 0x1E);
      paint_three_windows(p, 200 * 16);
    });
  }

  // ---- The order form (the window: columns 2 to 77, rows 4 to 23; interior from (3, 5)) ----

  static constexpr int FX = 3;
  static constexpr int FY = 5;

  struct FieldPlace {
    int column, row;
    const char* tmpl;
  };
  static constexpr FieldPlace FIELDS[7] = {
      {23, 10, "___________________________________"},
      {23, 11, "___________________________________"},
      {23, 12, "____________________"}, {52, 12, "__"}, {62, 12, "_____"},
      {23, 13, "(___) ___-____"}, {23, 14, "________"},
  };

  // The form as drawn; `package` 0 while the package field is edited, else 1 or 2.
  static void paint_form(Picture& p, int package) {
    main_blank(p, 0x1E);
    caption(p, CAPTION_ENTRY);
    p.fill(2, 4, 77, 23, ' ', 0x3F);
    p.box(2, 4, 77, 23, 2, 0x30, "< Panelite Order Form >");
    for (int i = 0; i < 5; ++i) p.text(FX + 2, FY + 2 + i, order_address_lines[i], 0x3F);
    p.text(FX + 4, FY + 8, "Yes, I want to order package #  at $  .  .  Please mail to:", 0x3F);
    const char* labels[5] = {"        Name:", "     Address:",
                             "        City:                      State:    Zip:", "       Phone:",
                             "BBS Password:"};
    for (int i = 0; i < 5; ++i) p.text(FX + 10, FY + 10 + i, labels[i], 0x3F);
    for (const FieldPlace& f : FIELDS) p.text(FX + f.column, FY + f.row, f.tmpl, 0x3E);
    p.put(FX + 34, FY + 8, package == 1 ? '1' : '2', 0x3E);
    if (package == 0) {
      p.text(FX + 11, FY + 17, "Press <1> or <2> and <Enter>, or press <Esc> to cancel", 0x30);
      return;
    }
    p.text(FX + 6, FY + 17, "Please enter the following fields, pressing PgDn when complete", 0x30);
    p.text(FX + 40, FY + 8, package_prices[package - 1], 0x3E);
    p.text(FX + 38, FY + 1, package_headings[package - 1], 0x30);
    for (int i = 0; i < (package == 1 ? 4 : 5); ++i) {
      p.text(FX + 38, FY + 2 + i, package_items[i], 0x30);
    }
  }

  // Holds the script until the hardware cursor stands on the field's cell `pos`.
  void until_field(int field, int pos = 0) {
    const int x = FX + FIELDS[field].column + pos;
    const int y = FY + FIELDS[field].row;
    pc_.until([this, x, y] { return pc_.cursor_x() == x && pc_.cursor_y() == y; },
              "the cursor in field " + std::to_string(field), 3000);
  }

  void entry_form() {
    at_caption(CAPTION_ENTRY, [](Picture& p) { main_blank(p, 0x1E); },
               [this] { expect_main_alone("before the order form"); });
    pc_.until([this] { return pc_.cursor_x() == FX + 34 && pc_.cursor_y() == FY + 8; },
              "the cursor in the package field", 3000);
    pc_.do_now([this] {
      Picture p;
      paint_form(p, 0);
      check(p, "the order form");
    });
    const int package = plan_.package == PackageAnswer::ONE ? 1 : 2;
    switch (plan_.package) {
      case PackageAnswer::ONE: pc_.type("1").key("Enter"); break;
      case PackageAnswer::FIVE: pc_.type("5").key("Enter"); break;
      case PackageAnswer::EMPTIED: pc_.key("Del").key("Enter"); break;
      case PackageAnswer::PRESS_OUTSIDE: pc_.mouse_move(5, 20).click(); break;  // goes on
    }
    until_field(0);
    pc_.do_now([this, package] {
      Picture p;
      paint_form(p, package);
      check(p, "package " + std::to_string(package) + " described");
    });
    switch (plan_.form) {
      case FormPath::THROUGH_ALL_FIELDS: through_all_fields(package); break;
      case FormPath::PGDN_AT_ONCE: pc_.key("PgDn"); break;
      case FormPath::ESC_CANCELS:
        pc_.key("Tab");
        until_field(1);
        pc_.key("Down");
        until_field(2);
        pc_.key("Up");
        until_field(1);
        pc_.type("x").key("Esc");  // cancels; the address typed is not kept
        break;
      case FormPath::PRESS_CANCELS: pc_.mouse_move(5, 20).click(); break;
    }
  }

  // Up on the name field goes to the password, Tab on the password back to the name, Enter
  // on to the next field; the masks shape what is typed; Enter on the password completes.
  void through_all_fields(int package) {
    pc_.type("Robin Example").key("Up");
    until_field(6);
    pc_.type("secret12").key("Tab");
    until_field(0);
    pc_.key("Enter");
    until_field(1);
    pc_.type("42 Any Street, Apt 3").key("Enter");
    until_field(2);
    pc_.type("fictionville").key("Enter");
    until_field(3);
    pc_.type("zz").key("Enter");
    until_field(4);
    pc_.type("12a34x5").key("Enter");
    until_field(5, 1);  // the first editable position, after "("
    pc_.type("5551234567").key("Enter");
    until_field(6);
    pc_.do_now([this, package] {
      Picture p;
      paint_form(p, package);
      const char* values[7] = {"Robin Example", "42 Any Street, Apt 3", "Fictionville", "ZZ",
                               "12345", "(555) 123-4567", "secret12"};
      for (int i = 0; i < 7; ++i) {
        p.text(FX + FIELDS[i].column, FY + FIELDS[i].row, values[i], 0x3E);
      }
      // A blank of the template shows in the window's own attribute once the field is drawn.
      p.put(FX + 23 + 5, FY + 13, ' ', package == 1 ? 0x30 : 0x3F);
      check(p, "the fields as typed");
    });
    pc_.key("Enter");
  }

  void expect_form_values() {
    EXPECT_EQ(package_choice, std::string(plan_.package == PackageAnswer::ONE ? "1" : "2"));
    const bool typed = plan_.form == FormPath::THROUGH_ALL_FIELDS;
    const char* values[7] = {"Robin Example", "42 Any Street, Apt 3", "Fictionville", "ZZ",
                             "12345", "(555) 123-4567", "secret12"};
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(std::string(form_fields[i].value), typed ? values[i] : "") << "field " << i;
    }
  }

  // ---- The menu tree ----

  void watch_menus(int ticks, const std::string& what) {
    auto start = std::make_shared<std::int32_t>(-1);
    pc_.until(
        [this, start, ticks] {
          menus_.look();
          if (*start < 0) *start = pc_.ticks();
          return pc_.ticks() - *start >= ticks;
        },
        what, ticks + 100);
  }

  void tree_key(const char* key, std::function<void(TreeState&)> change, int ticks) {
    pc_.key(key).do_now([this, change] { change(menus_.tree); });
    watch_menus(ticks, std::string("the tree after ") + key);
  }

  void tree_pointer(int col, int row, std::function<bool()> reacted,
                    std::function<void(TreeState&)> change, int ticks, const std::string& what) {
    pc_.mouse_move(col, row)
        .until([this, reacted] {
          menus_.count_slogans();
          return reacted();
        }, what, 200)
        .do_now([this, change] { change(menus_.tree); });
    watch_menus(ticks, what);
  }

  bool cell_shows(int x, int y, const char* glyph, std::uint8_t attr) const {
    const std::uint8_t a = plan_.mono ? mono_attr(attr) : attr;
    const auto ch = static_cast<std::uint8_t>(cp437(glyph)[0]);
    return pc_.char_at(x, y) == ch && pc_.attr_at(x, y) == a;
  }

  void menus() {
    at_caption(CAPTION_MENUS, [](Picture& p) { main_blank(p, 0x1E); },
               [this] {
                 expect_main_alone("before the menu tree");
                 expect_form_values();
               });
    pc_.until([this] { return pc_.row_text(4, 0, 11) == "   Files   "; }, "the menu bar", 3000);
    watch_menus(2, "the bar");
    tree_key("Enter", [](TreeState& t) { t.open = 0; }, 12);
    tree_key("Down", [](TreeState& t) { t.item[0] = 1; }, 3);
    tree_key("Right", [](TreeState& t) { t.bar = 1, t.open = 1; }, 6);
    tree_key("Up", [](TreeState& t) { t.item[1] = 4; }, 3);  // wraps to the last item
    tree_key("Left", [](TreeState& t) { t.bar = 0, t.open = 0; }, 3);
    tree_key("Esc", [](TreeState& t) { t.open = -1; }, 12);  // its rows repainted from below
    if (plan_.tree_end == TreeEnd::HOT_KEYS) {
      tree_key("T", [](TreeState& t) { t.bar = 1, t.open = 1; }, 3);
      pc_.key("S");  // Settings, the first item with S: the tree ends
    } else {
      // The pointer opens pull-downs without a click and selects by moving.
      tree_pointer(25, 4, [this] { return cell_shows(22, 5, "┌", 0x70); },
                   [](TreeState& t) { t.bar = 2, t.open = 2; }, 6, "the pointer over Setup");
      tree_pointer(26, 8, [this] { return cell_shows(23, 8, " ", 0x3E); },
                   [](TreeState& t) { t.item[2] = 2; }, 6, "the pointer on Window Color");
      tree_pointer(5, 15, [this] { return !cell_shows(22, 5, "┌", 0x70); },
                   [](TreeState& t) { t.open = -1; }, 6, "the pointer away from the menus");
      tree_pointer(14, 4, [this] { return cell_shows(11, 5, "┌", 0x70); },
                   [](TreeState& t) { t.bar = 1, t.open = 1; }, 6, "the pointer over Terminals");
      tree_pointer(15, 9, [this] { return cell_shows(12, 9, " ", 0x3E); },
                   [](TreeState& t) { t.item[1] = 3; }, 3, "the pointer on Transmit File");
      pc_.mouse_press().mouse_release();  // a button down chooses
    }
    at([this] { return prompt_shown() && pc_.row_text(4, 0, 11) != "   Files   "; },
       "the last prompt", [this] {
         EXPECT_EQ(menus_.failure(), "");
         EXPECT_GE(menus_.slogans(), 10);
         const std::vector<std::int32_t> gaps = menus_.slogan_gaps();
         EXPECT_TRUE(std::all_of(gaps.begin(), gaps.end(), [](std::int32_t g) { return g == 3; }))
             << "a slogan every 3 ticks:" << ::testing::PrintToString(gaps);
         Picture p;
         main_blank(p, 0x1E);
         caption(p, CAPTION_MENUS);
         prompt(p);
         check(p, "the last prompt");
         expect_main_alone("after the menu tree");
       });
  }

  HeadlessPC& pc_;
  WalkPlan plan_;
  BannerWatch banner_;
  MenuWatch menus_;
  std::vector<std::pair<std::string, std::int32_t>> captions_;  // each caption and its tick
  Picture under_popups_;
  Changes border_styles_;
  Changes lines_;
  Changes scrolled_down_;
  Changes scrolled_up_;
};

// ---- The four start conditions ---------------------------------------------------------------

class DemoWalk : public testsupport::PcTest {
 protected:
  void walk(const WalkPlan& plan) {
    machine().set_polls_per_tick(4);  // several polls a tick: the banner steps once a tick
    machine_set_speed(DEMO_MACHINE_SPEED);  // as the program runs it
    Walk w(machine(), plan);
    w.script();
    int status = -1;
    try {
      status = demo_main();
    } catch (const HeadlessScriptExhausted& e) {
      FAIL() << e.what();
    }
    w.after_return(status);
  }
};

TEST_F(DemoWalk, ColourScreenWithMouse) {
  walk({.mono = false,
        .mouse = true,
        .package = PackageAnswer::ONE,
        .form = FormPath::THROUGH_ALL_FIELDS,
        .tree_end = TreeEnd::POINTER});
}

class DemoWalkMonochrome : public DemoWalk {
  PcConfig config() const override {
    PcConfig c;
    c.adapter = AdapterKind::MDA;
    c.start_mode = 7;
    return c;
  }
};

TEST_F(DemoWalkMonochrome, EveryColourMapped) {
  walk({.mono = true,
        .mouse = true,
        .package = PackageAnswer::FIVE,
        .form = FormPath::PGDN_AT_ONCE,
        .tree_end = TreeEnd::HOT_KEYS});
}

class DemoWalkNoMouse : public DemoWalk {
  PcConfig config() const override {
    PcConfig c;
    c.mouse_driver = false;
    return c;
  }
};

TEST_F(DemoWalkNoMouse, KeyboardAlone) {
  walk({.mono = false,
        .mouse = false,
        .package = PackageAnswer::EMPTIED,
        .form = FormPath::ESC_CANCELS,
        .tree_end = TreeEnd::HOT_KEYS});
}

class DemoWalkFiftyRows : public DemoWalk {
  PcConfig config() const override {
    PcConfig c;
    c.start_rows = 50;
    return c;
  }
};

TEST_F(DemoWalkFiftyRows, AsksForTwentyFiveRowsAndGetsThem) {
  walk({.mono = false,
        .mouse = true,
        .package = PackageAnswer::PRESS_OUTSIDE,
        .form = FormPath::PRESS_CANCELS,
        .tree_end = TreeEnd::POINTER});
}

}  // namespace
}  // namespace panelite
