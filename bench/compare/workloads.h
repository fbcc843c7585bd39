// The screens of the side-by-side comparison: what every side's program (Panelite's, ncurses's,
// FINAL CUT's) puts on an 80 by 25 terminal, step by step. Each program turns these
// descriptions into its own library's calls; nothing here calls any of the libraries, so the
// sides cannot drift apart.
//
// Attributes are PC text attributes (foreground bits 0-3, background bits 4-6); the peers map
// each one to the same two palette colours the Panelite renderer picks (the ncurses side as a
// colour pair).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compare {

inline constexpr int SCREEN_COLS = 80;
inline constexpr int SCREEN_ROWS = 25;

// The pseudo-terminal the sides run on: the screens' 80 by 25, or a larger one that
// COMPARE_TERMINAL_SIZE names ("200x60"; compare_report's --terminal sets it for every side).
// The screens then show in its top-left corner, the rest of it blank in the default colours.
int terminal_cols();
int terminal_rows();

enum class Workload : std::uint8_t {
  COVERED_STILL,      // strings into the bottom window; its visible cells never change
  COVERED_CHANGING,   // the same, with visible cells that change at every write
  RECOLOUR,           // every window's colours changed 32 times over
  POPUPS,             // 26 pop-ups opened over a full main window, then closed in reverse
  FULL_REDRAW,        // the whole screen rewritten with new text and colours
  SCROLLING,          // a full-width window taking line after line, scrolling at each
  SCROLLING_COVERED,  // the same with a window over the middle of it
};
inline constexpr std::array<Workload, 7> ALL_WORKLOADS = {
    Workload::COVERED_STILL,    Workload::COVERED_CHANGING, Workload::RECOLOUR,
    Workload::POPUPS,           Workload::FULL_REDRAW,      Workload::SCROLLING,
    Workload::SCROLLING_COVERED};

std::string_view workload_name(Workload w);
// false when `name` names no workload.
bool workload_from_name(std::string_view name, Workload* w);

// A bordered window (border style 1, the single line) with one attribute for its interior,
// border and title. Corners inclusive, already inside the screen.
struct WindowLayout {
  int x1, y1, x2, y2;
  std::uint8_t attr;
  std::string title;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  int interior_width() const { return width() - 2; }
  int interior_height() const { return height() - 2; }
};

// Where a title of `length` characters stands on the top border of a window `width` wide: the
// column counted from the window's left edge, or -1 when it does not fit between the corners.
int title_column(int width, int length);
// The interior column of text of `length` characters centred in an interior `width` wide.
int centred_column(int width, int length);

// Text written into a window's interior at a row, from a column.
struct TextLine {
  int row, column;
  std::string text;
};

// ---- The cascade (covered output and recolouring) ----

inline constexpr int CASCADE_WINDOWS = 8;
// Window i: columns 12 + 3i to 43 + 3i, rows 5 + i to 14 + i (32 by 10), attribute i x 16 + 15,
// title "<< Window i >>". Window 0 is the bottom one, covered by all the others.
std::array<WindowLayout, CASCADE_WINDOWS> cascade_windows();
// The interior lines written at set-up: rows 0..7 "Window i, Line j" from column 0, except that
// the bottom window of the covered-output workloads gets rows 0..6 only, with its cursor left
// at column 0 of row 7 so that every string of the workload fills that row and scrolls.
std::vector<TextLine> cascade_lines(Workload w, int window);

inline constexpr int COVERED_WRITES = 1000;
// The n-th string written into the bottom window: as wide as its interior (30), so each write
// fills the last row and scrolls the window by one line. The still strings begin with the same
// two characters as the set-up lines ("Wi"), the only interior cells of the window that show.
std::string covered_string(Workload w, int n);

// ---- Recolouring ----

inline constexpr int RECOLOUR_PASSES = 32;
inline constexpr int RECOLOUR_STEPS = RECOLOUR_PASSES * CASCADE_WINDOWS;
struct RecolourStep {
  int window;
  std::uint8_t old_attr, new_attr;  // every cell of the window goes from old to new
};
// Pass d = n / 8, window k = n % 8: from ((d + k) mod 8) x 16 + 15 to ((d + k + 1) mod 8) x 16 +
// 15, so every window moves one background colour on; window k starts k colours ahead (the set-up
// gives window k attribute k x 16 + 15).
RecolourStep recolour_step(int n);

// ---- Pop-ups ----

// The main window: the whole screen, yellow on blue, every interior row filled with text.
WindowLayout popup_main_window();
std::vector<TextLine> popup_main_lines();
inline constexpr int POPUP_WINDOWS = 26;
// Twenty corner windows in five rings closing in from the screen's corners, then six ever larger
// ones growing from the centre; titled "<< Window n >>" (n from 1).
std::array<WindowLayout, POPUP_WINDOWS> popup_windows();
// The interior text of pop-up n: its title centred in row 0 for the corner windows, four lines
// in the largest centre window.
std::vector<TextLine> popup_lines(int n);

// ---- Full redraw ----

inline constexpr int FULL_REDRAW_FRAMES = 1000;
inline constexpr int REDRAW_RUN = 10;  // cells of one colour: 8 runs a row
struct ColourRun {
  int x, y;
  std::uint8_t attr;
  std::string text;  // REDRAW_RUN printable characters
};
// Frame f (from 0; frame -1 is the set-up screen): 200 runs that cover the screen row by row.
// Every cell's character and colours differ from the frame before.
std::vector<ColourRun> redraw_frame(int f);

// ---- Scrolling ----

inline constexpr int SCROLL_LINES = 1000;
// The log: a bordered window over the full width, rows 2 to 22, white on blue, with its
// cursor at the start of its last interior row; rows 0-1 and 23-24 stay as the screen is.
WindowLayout scroll_window();
// The window over it in the covered workload: columns 24 to 55, rows 8 to 15, a pop-up.
WindowLayout scroll_cover_window();
std::vector<TextLine> scroll_cover_lines();
// The n-th line written into the log: a text of 20 to 69 characters, then blanks to the
// interior's width (78), so each write fills the last row and scrolls the window by one line.
std::string scroll_string(int n);

}  // namespace compare
