// The text viewer: a long text in a bordered window, shown from any line and column, with a
// scroll bar on the right border, a line count and a scroll bar on the bottom border, and a
// search.
//
// The text is converted to code page 437 once and its line starts indexed once, when it is
// given; drawing reads only the lines shown, so a scroll costs the rows shown whatever the
// text's length. Invariants, kept by every operation: 0 <= top <= max_top, 0 <= left <=
// max_left (both as the window's present size gives them); starts holds one more entry than
// there are lines, its last the text's size.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "controls/dialog_internal.h"
#include "controls/views_internal.h"
#include "video/video.h"

namespace panelite {

// What a TextView owns on the heap through v.lines, allocated by text_view_create and freed by
// text_view_destroy. Line k is the span of text from starts[k] up to starts[k + 1], with no
// separators kept: "one\ntwo" gives text "onetwo", starts {0, 3, 6} and width 3. index_text
// replaces text, starts and width together, so they always describe the same text.
struct TextViewLines {
  std::string text;                 // every line's CP437 characters, one after the other
  std::vector<std::size_t> starts;  // where each line starts in text, then text.size()
  std::int32_t width = 0;           // the longest line's characters
  std::string title;                // the title the window points at
  std::string query;                // what the last search looked for (CP437)
};

namespace {

constexpr char ARROW_UP = '\x1E', ARROW_DOWN = '\x1F';     // ▲ ▼
constexpr char ARROW_LEFT = '\x11', ARROW_RIGHT = '\x10';  // ◄ ►
constexpr char TRACK = '\xB0';                             // ░
constexpr char THUMB = '\xFE';                             // ■
constexpr int TAB_WIDTH = 8;
constexpr int WHEEL_LINES = 3;
constexpr std::int16_t KEY_CTRL_F = 6;
// These three lie at 256 and above, so the search prompt's key < 256 test keeps them out of the
// typed text.
constexpr std::int16_t KEY_F3 = 256 + 0x3D;
constexpr std::int16_t KEY_CTRL_HOME = 256 + 0x77;
constexpr std::int16_t KEY_CTRL_END = 256 + 0x75;

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// False for a zeroed or destroyed record. Operations that draw, scroll or change the text test
// this first, as the helpers below them follow v.lines without a check.
bool usable(const TextView& v) { return v.lines != nullptr && v.window.text_buf != nullptr; }

// starts carries a closing entry, hence the minus one; the single 0 that text_view_create pushes
// therefore counts as no lines.
std::int32_t line_count(const TextView& v) {
  return v.lines == nullptr ? 0 : static_cast<std::int32_t>(v.lines->starts.size()) - 1;
}

// Both sizes are asked of the window each time and never cached, so a window resized from outside
// is noticed at the next draw or scroll.
int rows(const TextView& v) { return window_interior_height(v.window); }
int columns(const TextView& v) { return window_interior_width(v.window); }

// The last line may not rise above the last row: 100 lines in 18 rows give 82. The lower limit of
// 0 serves a text shorter than the window and keeps std::clamp's bounds in order.
std::int32_t max_top(const TextView& v) {
  return std::max<std::int32_t>(0, line_count(v) - rows(v));
}
std::int32_t max_left(const TextView& v) {
  return v.lines == nullptr ? 0 : std::max<std::int32_t>(0, v.lines->width - columns(v));
}

// The result points into v.lines->text and is good only until the text is replaced or the viewer
// destroyed. Numbers outside the text give an empty view, which is how draw_row gets blank rows
// below the last line.
std::string_view line_of(const TextView& v, std::int32_t k) {
  if (k < 0 || k >= line_count(v)) return {};
  const std::size_t a = v.lines->starts[static_cast<std::size_t>(k)];
  const std::size_t b = v.lines->starts[static_cast<std::size_t>(k) + 1];
  return std::string_view(v.lines->text).substr(a, b - a);
}

// One line of UTF-8 (no line feed) in code page 437, its tabs expanded, appended to `out`.
void append_line(std::string_view utf8, std::string& out) {
  // Just one carriage return is dropped, and only at the line's end, so CRLF and LF texts index
  // alike.
  if (!utf8.empty() && utf8.back() == '\r') utf8.remove_suffix(1);
  // `out` already holds the earlier lines, so tab stops have to be measured from here and not from
  // its start.
  const std::size_t begin = out.size();
  while (!utf8.empty()) {
    const std::size_t tab = utf8.find('\t');
    out += utf8_to_cp437(utf8.substr(0, tab));
    if (tab == std::string_view::npos) break;
    // Counted in converted characters, not UTF-8 bytes, so an accented letter before a tab takes
    // one column. In "ab\tc" the column is 2 and 6 blanks follow; a tab at column 8 adds a full 8.
    const std::size_t column = out.size() - begin;
    out.append(TAB_WIDTH - column % TAB_WIDTH, ' ');
    utf8.remove_prefix(tab + 1);
  }
}

// Builds the index in local variables and moves it into `lines` once complete, so running out of
// memory returns false with the previous text, starts and width untouched.
bool index_text(std::string_view utf8, TextViewLines& lines) {
  try {
    std::string text;
    std::vector<std::size_t> starts;
    // An estimate to spare reallocations; expanded tabs can take the text past it, and the string
    // then grows.
    text.reserve(utf8.size());
    std::int32_t width = 0;
    while (!utf8.empty()) {
      const std::size_t nl = utf8.find('\n');
      // Pushed before the line is appended, so that text.size() - starts.back() below is this
      // line's length.
      starts.push_back(text.size());
      append_line(utf8.substr(0, nl), text);
      width = std::max<std::int32_t>(width, static_cast<std::int32_t>(text.size() - starts.back()));
      // The last line had no line feed. With a final line feed the loop ends on an empty remainder
      // instead, so "one\n" is one line, not two.
      if (nl == std::string_view::npos) break;
      utf8.remove_prefix(nl + 1);
    }
    // The closing entry that line_of reads as the end of the last line. An empty text leaves
    // starts as {0}.
    starts.push_back(text.size());
    lines.text = std::move(text);
    lines.starts = std::move(starts);
    lines.width = width;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---- Drawing ----

void draw_row(TextView& v, int r) {
  const int n = columns(v);
  if (n <= 0) return;
  const std::int32_t k = v.top + r;
  const std::string_view line = line_of(v, k);
  // Blanks across the whole interior, so that a short or absent line also wipes whatever the row
  // showed before.
  std::string cells(static_cast<std::size_t>(n), ' ');
  // A line shorter than the sideways scroll shows nothing; without this test substr would throw
  // for a position past its end.
  if (v.left < static_cast<std::int32_t>(line.size())) {
    const std::string_view part = line.substr(static_cast<std::size_t>(v.left));
    std::memcpy(cells.data(), part.data(), std::min<std::size_t>(part.size(), cells.size()));
  }
  const int b = window_border_offset(v.window);
  frame_put(v.window, b, b + r, cells, v.attr);
  // The match is painted over the finished row. With no match found_line is -1, which no row
  // equals because top is never negative here.
  if (k != v.found_line || v.lines->query.empty()) return;
  // The match is cut to the visible columns: at column 38, 6 long, with left 40, `from` is -2 and
  // cells 0 to 3 are coloured.
  const int from = v.found_column - v.left;
  const int length = static_cast<int>(v.lines->query.size());
  const int x1 = std::max(from, 0), x2 = std::min(from + length, n);
  if (x1 < x2) {
    frame_put(v.window, b + x1, b + r,
              cells.substr(static_cast<std::size_t>(x1), static_cast<std::size_t>(x2 - x1)),
              v.found_attr);
  }
}

void draw_rows(TextView& v) {
  for (int r = 0; r < rows(v); ++r) draw_row(v, r);
}

// A bar of `length` cells: its arrows at the ends, the track between, the thumb on it.
std::string bar_cells(int length, bool vertical, std::int32_t maximum, std::int32_t value) {
  // No room for two arrows, so plain track, or nothing for a zero or negative length.
  if (length < 2) return std::string(static_cast<std::size_t>(std::max(length, 0)), TRACK);
  std::string s(static_cast<std::size_t>(length), TRACK);
  s.front() = vertical ? ARROW_UP : ARROW_LEFT;
  s.back() = vertical ? ARROW_DOWN : ARROW_RIGHT;
  // bar_thumb counts from the first track cell, so the arrow before it adds one. A negative result
  // leaves the bar without a thumb.
  const int thumb = bar_thumb(length, 0, maximum, value);
  if (thumb >= 0) s[static_cast<std::size_t>(thumb + 1)] = THUMB;
  return s;
}

// The bottom border: where the line count starts, and the first column of the bar after it.
constexpr int COUNT_AT = 1;
std::string count_text(const TextView& v) {
  const std::int32_t n = line_count(v);
  return std::to_string(n == 0 ? 0 : v.top + 1) + "/" + std::to_string(n);
}
// The bar starts one cell after the count and so moves with its digits: column 7 after "1/100", 8
// after "83/100". Drawing and mouse handling both ask here, which keeps presses on the cells
// drawn.
int hbar_at(const TextView& v) { return COUNT_AT + static_cast<int>(count_text(v).size()) + 1; }
// Ends just before the right corner: a window 60 wide with the bar at 7 has 52 cells, columns 7 to
// 58.
int hbar_length(const TextView& v) { return v.window.width - 1 - hbar_at(v); }
int vbar_length(const TextView& v) { return v.window.height - 2; }

void draw_bars(TextView& v) {
  Window& w = v.window;
  // The bars lie on the border, so a window without one has nowhere to put them; handle_press
  // refuses such a window too.
  if (w.border_style == 0) return;
  const std::string vertical = bar_cells(vbar_length(v), true, max_top(v), v.top);
  for (int j = 0; j < static_cast<int>(vertical.size()); ++j) {
    frame_put(w, w.width - 1, j + 1, std::string(1, vertical[static_cast<std::size_t>(j)]),
              v.bar_attr);
  }
  // The bottom border's own line under the count and the bar, so a shorter count leaves none
  // of a longer one behind.
  const auto bottom = static_cast<char>(border_styles[w.border_style].bottom);
  frame_put(w, 1, w.height - 1,
            std::string(static_cast<std::size_t>(std::max(w.width - 2, 0)), bottom),
            static_cast<std::uint8_t>(w.border_attr & 0xFF));
  frame_put(w, COUNT_AT, w.height - 1, count_text(v), v.bar_attr);
  // Two arrows and at least one track cell, or the bar is left out. handle_press tests the same
  // limit.
  if (hbar_length(v) >= 3) {
    frame_put(w, hbar_at(v), w.height - 1, bar_cells(hbar_length(v), false, max_left(v), v.left),
              v.bar_attr);
  }
}

// Restores the bounds on top and left. Needed after anything that moves the view, changes the text
// or resizes the window, before rows are drawn.
void clamp_view(TextView& v) {
  v.top = std::clamp<std::int32_t>(v.top, 0, max_top(v));
  v.left = std::clamp<std::int32_t>(v.left, 0, max_left(v));
}

// ---- Search ----

std::uint8_t folded(std::uint8_t c) {
  // Folds A to Z only; accented letters of the code page match just themselves.
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c;
}

// The first match in line k at or after column `from`, or -1.
std::int32_t match_in(const TextView& v, std::int32_t k, std::int32_t from, const std::string& q) {
  const std::string_view line = line_of(v, k);
  // A column equal to the line's size is allowed and finds nothing. text_view_find_next can ask
  // for it when the last match was at the line's end.
  if (from < 0 || static_cast<std::size_t>(from) > line.size()) return -1;
  const auto same = [](char a, char b) {
    return folded(static_cast<std::uint8_t>(a)) == folded(static_cast<std::uint8_t>(b));
  };
  const auto at = std::search(line.begin() + from, line.end(), q.begin(), q.end(), same);
  return at == line.end() ? -1 : static_cast<std::int32_t>(at - line.begin());
}

// Finds the query from (line, column) on, round past the end once; shows the match.
std::int16_t find_from(TextView& v, std::int32_t line, std::int32_t column) {
  const std::string& q = v.lines->query;
  const std::int32_t n = line_count(v);
  if (q.empty() || n == 0) return 0;
  line = std::clamp<std::int32_t>(line, 0, n - 1);
  // Runs n + 1 steps, so the starting line is visited twice: first from `column`, and last from 0
  // to catch a match before it. A text with a single match therefore finds that match again.
  for (std::int32_t step = 0; step <= n; ++step) {
    const std::int32_t k = (line + step) % n;
    const std::int32_t at = match_in(v, k, step == 0 ? column : 0, q);
    if (at < 0) continue;
    v.found_line = k;
    v.found_column = at;
    std::int32_t left = v.left;
    const auto length = static_cast<std::int32_t>(q.size());
    // A match not wholly in view sideways is placed to end at mid-window: column 77, length 4 and
    // 58 columns ask for left 52, which text_view_scroll_to may still clamp.
    if (at < left || at + length > left + columns(v))
      left = std::max(0, at + length - columns(v) / 2);
    // A line already in view stays where it is; another is brought to the first row, or lower when
    // max_top stops the scroll.
    const std::int32_t top = k >= v.top && k < v.top + rows(v) ? v.top : k;
    text_view_scroll_to(top, left, v);
    // text_view_scroll_to draws nothing if the position stays the same, yet the highlight has
    // moved, so the rows are drawn here regardless.
    text_view_draw(v);
    return 1;
  }
  // A failed search also drops the earlier match, and the redraw takes its highlight away.
  v.found_line = v.found_column = -1;
  text_view_draw(v);
  return 0;
}

// The search line typed on the bottom row: "Find: " and the characters typed so far (CP437).
// Enter searches, Esc gives up; the terminal's resize gives up and stays waiting.
void ask_and_find(TextView& v) {
  const int b = window_border_offset(v.window);
  const int row = b + rows(v) - 1;
  std::string typed;
  for (;;) {
    std::string line = "Find: " + typed;
    if (static_cast<int>(line.size()) < columns(v))
      line.resize(static_cast<std::size_t>(columns(v)), ' ');
    // Padded to the width so a deleted character leaves no trace, and cut to it so a long entry
    // stays inside the border.
    frame_put(v.window, b, row, line.substr(0, static_cast<std::size_t>(std::max(columns(v), 0))),
              v.found_attr);
    const std::int16_t key = views_wait_key();
    if (key == KEY_ENTER) break;
    if (key == KEY_ESC || key == KEY_RESIZE) {
      draw_rows(v);
      return;
    }
    if (key == KEY_BACKSPACE) {
      if (!typed.empty()) typed.pop_back();
    } else if (key >= 32 && key < 256 && typed.size() < 200) {
      typed += static_cast<char>(key);
    }
  }
  if (typed.empty()) {
    draw_rows(v);
    return;
  }
  // Replaced only now, so Esc, a resize or an empty entry keeps the previous query for 'n' and F3.
  // The typed codes are CP437 already and need no conversion, unlike text_view_find's argument.
  v.lines->query = typed;
  find_from(v, v.top, 0);
}

// ---- The mouse on the scroll bars ----

// A press `along` cells from a bar's first cell: arrows step, the track pages, the thumb is
// dragged until the button is let go.
void bar_press(TextView& v, bool vertical, int along) {
  const int length = vertical ? vbar_length(v) : hbar_length(v);
  const std::int32_t maximum = vertical ? max_top(v) : max_left(v);
  const std::int32_t value = vertical ? v.top : v.left;
  // Paging down or up keeps one line of the old page in view; sideways a page is half the width.
  // At least 1, so a tiny window still moves.
  const std::int32_t page = vertical ? std::max(rows(v) - 1, 1) : std::max(columns(v) / 2, 1);
  // Targets may run past either end, as text_view_scroll_to clamps them.
  const auto set = [&](std::int32_t to) {
    if (vertical) {
      text_view_scroll_to(to, v.left, v);
    } else {
      text_view_scroll_to(v.top, to, v);
    }
  };
  // Counted from the first track cell while `along` counts from the arrow, hence along - 1 in the
  // comparisons.
  const int thumb = bar_thumb(length, 0, maximum, value);
  if (along <= 0) {
    set(value - 1);
  } else if (along >= length - 1) {
    set(value + 1);
  } else if (along - 1 < thumb) {
    set(value - page);
  } else if (along - 1 > thumb) {
    set(value + page);
  } else {
    const Window& w = v.window;
    views_follow_mouse([&](int x, int y, bool) {
      // From the screen to a track cell: one off for the corner or the cells before the bar, one
      // for the arrow. With the window's top at 2, y = 4 is cell 0. The clamp to length - 3, the
      // last track cell, holds the view at the end when the pointer leaves the bar.
      const int cell = vertical ? y - w.rect.y1 - 2 : x - w.rect.x1 - hbar_at(v) - 1;
      set(bar_value_at(length, 0, maximum, std::clamp(cell, 0, std::max(length - 3, 0))));
    });
    return;
  }
  views_follow_mouse([](int, int, bool) {});  // the rest of the click
}

// Takes presses of button 0 on the two bars and returns 1; everything else, the text area
// included, returns 0 and is left to the caller.
std::int16_t handle_press(TextView& v) {
  if (event_button != 0) return 0;
  const Window& w = v.window;
  const int x = event_mouse_x, y = event_mouse_y;
  // Asks which window is on top at that cell, so a press on another window covering the bar is not
  // taken.
  if (manager_window_at(i16(x), i16(y)) != &v.window || w.border_style == 0) return 0;
  const int i = x - w.rect.x1, j = y - w.rect.y1;
  // Rows 1 to height - 2 leave both corners out.
  if (i == w.width - 1 && j >= 1 && j <= w.height - 2 && vbar_length(v) >= 2) {
    bar_press(v, true, j - 1);
    return 1;
  }
  if (j == w.height - 1 && i >= hbar_at(v) && i < hbar_at(v) + hbar_length(v) &&
      hbar_length(v) >= 3) {
    bar_press(v, false, i - hbar_at(v));
    return 1;
  }
  return 0;
}

// Returns 1 for a key the viewer knows even if the view is at its limit and nothing moves, and 0
// for others so the caller can use them.
std::int16_t handle_key(TextView& v, std::int16_t key) {
  const std::int32_t page = std::max(rows(v) - 1, 1);
  switch (key) {
    case KEY_UP: text_view_scroll_to(v.top - 1, v.left, v); return 1;
    case KEY_DOWN: text_view_scroll_to(v.top + 1, v.left, v); return 1;
    case KEY_LEFT: text_view_scroll_to(v.top, v.left - 1, v); return 1;
    case KEY_RIGHT: text_view_scroll_to(v.top, v.left + 1, v); return 1;
    case KEY_PGUP: text_view_scroll_to(v.top - page, v.left, v); return 1;
    case KEY_PGDN: text_view_scroll_to(v.top + page, v.left, v); return 1;
    case KEY_HOME: text_view_scroll_to(v.top, 0, v); return 1;
    // Goes by the longest line of the whole text, so the lines in view may all end up off to the
    // left.
    case KEY_END: text_view_scroll_to(v.top, max_left(v), v); return 1;
    case KEY_CTRL_HOME: text_view_scroll_to(0, 0, v); return 1;
    case KEY_CTRL_END: text_view_scroll_to(max_top(v), v.left, v); return 1;
    case '/':
    case KEY_CTRL_F: ask_and_find(v); return 1;
    case 'n':
    case KEY_F3: text_view_find_next(v); return 1;
    default: return 0;
  }
}

}  // namespace

std::int16_t text_view_create(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                              const char* title, TextView& v) {
  // The record is overwritten without freeing anything, so a viewer still living in it has to be
  // destroyed first.
  v = TextView{};
  v.lines = new (std::nothrow) TextViewLines;
  if (v.lines == nullptr) return -1;
  if (window_create(x1, y1, x2, y2, 1, 0, v.window) != 0) {
    // Leaves the record zeroed, so later calls on it, text_view_destroy included, do nothing.
    delete v.lines;
    v = TextView{};
    return -1;
  }
  // The closing entry of an empty index; without it line_count would be -1.
  v.lines->starts.push_back(0);
  if (title != nullptr) {
    // The window holds a bare pointer, so the title is copied into the heap record, where it lives
    // as long as the viewer. Changing that string later would leave window.title dangling.
    v.lines->title = title;
    v.window.title = v.lines->title.c_str();
  }
  const bool colour = views_in_colour();
  v.attr = colour ? 0x17 : 0x07;
  v.bar_attr = colour ? 0x31 : 0x07;
  v.found_attr = colour ? 0x30 : 0x70;
  v.window.attr = v.attr;
  v.window.border_attr = colour ? 0x1F : 0x0F;
  v.found_line = v.found_column = -1;
  return 0;
}

// A failure returns before anything is reset, keeping text, position and match. The query survives
// a success, so text_view_find_next searches the new text from its top.
std::int16_t text_view_set_text(std::string_view utf8, TextView& v) {
  if (!usable(v) || !index_text(utf8, *v.lines)) return -1;
  v.top = v.left = 0;
  v.found_line = v.found_column = -1;
  text_view_draw(v);
  return 0;
}

// The file is read whole before the viewer is touched, so a failed open or read leaves the present
// text in place.
std::int16_t text_view_load_file(const char* path, TextView& v) {
  if (!usable(v) || path == nullptr) return -1;
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  std::string bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return -1;
  }
  // A folder may open like a file and fail only when read, so the read is checked as well as the
  // open.
  if (in.bad()) return -1;
  return text_view_set_text(bytes, v);
}

void text_view_show(TextView& v) {
  if (!usable(v)) return;
  if (v.shown == 0) {
    window_show(v.window);
    // Set before drawing, because text_view_draw does nothing while it is 0. A second call skips
    // window_show and just redraws.
    v.shown = 1;
  }
  text_view_draw(v);
}

void text_view_draw(TextView& v) {
  if (!usable(v) || v.shown == 0) return;
  // The window may have been resized since the last draw, making top or left too large for it.
  clamp_view(v);
  draw_rows(v);
  draw_bars(v);
}

// The window goes first, while its title still points at live memory; the pointer is cleared
// before the string is deleted. Nulling v.lines makes a second call harmless.
void text_view_destroy(TextView& v) {
  if (v.lines == nullptr) return;
  if (v.shown != 0) {
    window_remove(v.window);
  } else {
    window_destroy(v.window);
  }
  v.window.title = nullptr;
  delete v.lines;
  v.lines = nullptr;
  v.shown = 0;
}

std::int32_t text_view_line_count(const TextView& v) { return line_count(v); }

std::int32_t text_view_width(const TextView& v) { return v.lines == nullptr ? 0 : v.lines->width; }

// Returns a copy, which outlives a change of text; a line number out of range gives "".
std::string text_view_line(std::int32_t line, const TextView& v) {
  return std::string(line_of(v, line));
}

void text_view_scroll_to(std::int32_t top, std::int32_t left, TextView& v) {
  if (!usable(v)) return;
  const std::int32_t old_top = v.top, old_left = v.left;
  v.top = top;
  v.left = left;
  clamp_view(v);
  // Compared after clamping, so a scroll against an end costs no drawing. A viewer not yet shown
  // still keeps the new position.
  if (v.shown == 0 || (v.top == old_top && v.left == old_left)) return;
  draw_rows(v);
  draw_bars(v);
}

// Searches from the first row in view, not from the last match. The query is converted like the
// text, so the two compare byte by byte; null or "" clears it and returns 0.
std::int16_t text_view_find(const char* utf8, TextView& v) {
  if (!usable(v)) return 0;
  v.lines->query = utf8 == nullptr ? std::string() : utf8_to_cp437(utf8);
  v.found_line = v.found_column = -1;
  return find_from(v, v.top, 0);
}

std::int16_t text_view_find_next(TextView& v) {
  if (!usable(v) || v.lines->query.empty()) return 0;
  if (v.found_line < 0) return find_from(v, v.top, 0);
  // One column past the match's start, not its end, so overlapping matches count: "aa" in "aaa" is
  // found at 0 and then at 1.
  return find_from(v, v.found_line, v.found_column + 1);
}

// Positive turns move down, three lines each. Returns 1 only if the view moved, so a turn against
// an end reports 0.
std::int16_t text_view_wheel(std::int16_t turns, TextView& v) {
  if (!usable(v)) return 0;
  const std::int32_t before = v.top;
  text_view_scroll_to(v.top + turns * WHEEL_LINES, v.left, v);
  return v.top != before ? 1 : 0;
}

// Works from the event variables as they stand, so an event must have been fetched before the
// call.
std::int16_t text_view_handle_event(TextView& v) {
  if (!usable(v) || v.shown == 0) return 0;
  return event_from_mouse != 0 ? handle_press(v) : handle_key(v, event_key);
}

std::int16_t text_view_run(TextView& v) {
  if (!usable(v)) return KEY_ESC;
  text_view_show(v);
  const bool wheel = mouse_present != 0 && mouse_wheel_enable() != 0;
  for (;;) {
    if (idle_hook != nullptr) idle_hook();
    // Looked at before event_check, so a resize goes back to the caller and is not handled as an
    // ordinary key.
    if (key_waiting() != 0 && key_poll() == KEY_RESIZE) return KEY_RESIZE;
    // Noted before event_check; a different value afterwards means the mouse was polled meanwhile,
    // and the wheel is read only then.
    const std::int32_t polled = mouse_poll_time;
    if (event_check() != 0) {
      // Esc at the search prompt does not get here, since ask_and_find waits for its own keys.
      if (event_from_mouse == 0 && event_key == KEY_ESC) return KEY_ESC;
      text_view_handle_event(v);
      continue;
    }
    if (wheel && mouse_poll_time != polled) {
      const std::int16_t turns = mouse_get_wheel();
      if (turns != 0) text_view_wheel(turns, v);
      continue;
    }
    // Reached when a pass found no event and no fresh wheel reading. An idle_hook, called at the
    // top of the loop, takes the place of this call.
    if (idle_hook == nullptr) {
      Regs r = {};
      r.ax = 0x1680;
      int86(0x2F, r, r);
    }
  }
}

}  // namespace panelite
