// The ncurses side of the comparison: the screens of workloads.h with ncurses and its panel
// library, the way a program written for them would do it: one panel per window, a derived
// window for each bordered window's interior, wprintw with scrollok, wbkgd to recolour,
// new_panel / hide_panel / del_panel, and update_panels + doupdate after every step, paced as
// Panelite's side is (a pause of just over 1/60 s before each update).
//
// Usage: compare_ncurses WORKLOAD RESULT_FILE, on a terminal (compare_report gives it a
// pseudo-terminal of 80 by 25 with TERM=xterm-256color).
//
// Settings that let ncurses do its best: the cursor is hidden and every window leaves it alone
// (leaveok), so no update ends with a cursor move; no typeahead checks interrupt an update; nonl
// lets it move down with LF; use_default_colors, so that it need not set colours again after
// every update; borders drawn with the wide-character set (box_set with WACS_ lines), which in a
// UTF-8 locale go out as the UTF-8 glyphs, as Panelite's do, not through the line-drawing set.
// Colours are pairs of the two palette colours that the Panelite renderer shows for the same PC
// attribute, so both sides put exactly the same screen up.
#define NCURSES_WIDECHAR 1  // the wide-character calls (box_set and the WACS_ lines)
#include <curses.h>
#include <panel.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <vector>

#include "platform/platform.h"  // the palette colours the renderer picks
#include "tty_counter.h"
#include "workloads.h"

namespace {

using namespace compare;

// Pair a + 1 holds attribute a (blink left out: no workload blinks).
chtype colour_of(std::uint8_t a) { return COLOR_PAIR((a & 0x7F) + 1); }

void init_pairs() {
  start_color();
  use_default_colors();
  for (int a = 0; a < 128; ++a) {
    init_pair(static_cast<short>(a + 1), static_cast<short>(panelite::display_nearest_256(a & 15)),
              static_cast<short>(panelite::display_nearest_256((a >> 4) & 7)));
  }
}

constexpr useconds_t FRAME_PAUSE_US = 17'000;  // as Panelite's side

void update() {
  counter_pause(FRAME_PAUSE_US);
  update_panels();
  doupdate();
  counter_frame();
}

// A bordered window as a panel, with a derived window for its interior.
struct Framed {
  WINDOW* outer = nullptr;
  WINDOW* inner = nullptr;
  PANEL* panel = nullptr;
};

Framed open_box(const WindowLayout& b) {
  Framed f;
  f.outer = newwin(b.height(), b.width(), b.y1, b.x1);
  leaveok(f.outer, TRUE);
  wbkgd(f.outer, ' ' | colour_of(b.attr));
  box_set(f.outer, WACS_VLINE, WACS_HLINE);
  const int column = title_column(b.width(), static_cast<int>(b.title.size()));
  if (column >= 0) mvwaddstr(f.outer, 0, column, b.title.c_str());
  f.inner = derwin(f.outer, b.interior_height(), b.interior_width(), 1, 1);
  leaveok(f.inner, TRUE);
  wbkgdset(f.inner, ' ' | colour_of(b.attr));
  syncok(f.inner, TRUE);  // what is written into the interior reaches the panel's window
  f.panel = new_panel(f.outer);
  return f;
}

void close_box(Framed& box) {
  hide_panel(box.panel);
  del_panel(box.panel);
  delwin(box.inner);
  delwin(box.outer);
  box = {};
}

void write_lines(Framed& box, const std::vector<TextLine>& lines) {
  for (const TextLine& t : lines) mvwaddstr(box.inner, t.row, t.column, t.text.c_str());
}

std::vector<Framed> open_cascade(Workload w) {
  std::vector<Framed> boxes;
  const auto layouts = cascade_windows();
  for (int i = 0; i < CASCADE_WINDOWS; ++i) {
    boxes.push_back(open_box(layouts[i]));
    write_lines(boxes.back(), cascade_lines(w, i));
  }
  return boxes;
}

void run_covered(Workload w) {
  std::vector<Framed> boxes = open_cascade(w);
  Framed& bottom = boxes[0];
  scrollok(bottom.inner, TRUE);
  wmove(bottom.inner, getmaxy(bottom.inner) - 1, 0);
  std::vector<std::string> strings;
  for (int n = 0; n < COVERED_WRITES; ++n) strings.push_back(covered_string(w, n));
  update();
  counter_start();
  for (const std::string& s : strings) {
    wprintw(bottom.inner, "%s", s.c_str());
    update();
  }
  counter_stop();
}

void run_scrolling(bool covered) {
  Framed log = open_box(scroll_window());
  Framed cover;
  if (covered) {
    cover = open_box(scroll_cover_window());
    write_lines(cover, scroll_cover_lines());
  }
  scrollok(log.inner, TRUE);
  wmove(log.inner, getmaxy(log.inner) - 1, 0);
  std::vector<std::string> strings;
  for (int n = 0; n < SCROLL_LINES; ++n) strings.push_back(scroll_string(n));
  update();
  counter_start();
  for (const std::string& s : strings) {
    wprintw(log.inner, "%s", s.c_str());
    update();
  }
  counter_stop();
}

void run_recolour() {
  std::vector<Framed> boxes = open_cascade(Workload::RECOLOUR);
  update();
  counter_start();
  for (int n = 0; n < RECOLOUR_STEPS; ++n) {
    const RecolourStep step = recolour_step(n);
    wbkgd(boxes[step.window].outer, ' ' | colour_of(step.new_attr));
    update();
  }
  counter_stop();
}

void run_popups() {
  Framed main = open_box(popup_main_window());
  write_lines(main, popup_main_lines());
  const auto layouts = popup_windows();
  std::vector<std::vector<TextLine>> texts;
  for (int n = 0; n < POPUP_WINDOWS; ++n) texts.push_back(popup_lines(n));
  std::vector<Framed> popups;
  update();
  counter_start();
  for (int n = 0; n < POPUP_WINDOWS; ++n) {
    popups.push_back(open_box(layouts[n]));
    write_lines(popups.back(), texts[n]);
    update();
  }
  for (int n = POPUP_WINDOWS - 1; n >= 0; --n) {
    close_box(popups[n]);
    update();
  }
  counter_stop();
}

void draw_runs(WINDOW* win, const std::vector<ColourRun>& runs) {
  for (const ColourRun& r : runs) {
    wattrset(win, static_cast<int>(colour_of(r.attr)));
    mvwaddnstr(win, r.y, r.x, r.text.c_str(), REDRAW_RUN);
  }
}

void run_full_redraw() {
  WINDOW* win = newwin(SCREEN_ROWS, SCREEN_COLS, 0, 0);
  leaveok(win, TRUE);
  PANEL* panel = new_panel(win);
  std::vector<std::vector<ColourRun>> frames;
  for (int f = 0; f < FULL_REDRAW_FRAMES; ++f) frames.push_back(redraw_frame(f));
  draw_runs(win, redraw_frame(-1));
  update();
  counter_start();
  for (const auto& runs : frames) {
    draw_runs(win, runs);
    update();
  }
  counter_stop();
  del_panel(panel);
  delwin(win);
}

}  // namespace

int main(int argc, char** argv) {
  Workload w;
  if (argc != 3 || !workload_from_name(argv[1], &w)) {
    std::fprintf(stderr, "usage: compare_ncurses WORKLOAD RESULT_FILE\n");
    return 2;
  }
  counter_begin(2 * FULL_REDRAW_FRAMES);
  std::setlocale(LC_ALL, "");
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    std::fprintf(stderr, "compare_ncurses: this terminal cannot be used\n");
    return 1;
  }
  set_term(screen);
  raw();
  noecho();
  nonl();
  curs_set(0);
  leaveok(stdscr, TRUE);
  typeahead(-1);
  init_pairs();
  wbkgd(stdscr, ' ' | colour_of(0x07));
  wnoutrefresh(stdscr);

  switch (w) {
    case Workload::COVERED_STILL:
    case Workload::COVERED_CHANGING: run_covered(w); break;
    case Workload::RECOLOUR: run_recolour(); break;
    case Workload::POPUPS: run_popups(); break;
    case Workload::FULL_REDRAW: run_full_redraw(); break;
    case Workload::SCROLLING: run_scrolling(false); break;
    case Workload::SCROLLING_COVERED: run_scrolling(true); break;
  }
  endwin();  // the screen stays allocated: delscreen would leave the panel library's own record
             // of the standard screen behind, unreachable
  if (!counter_save(argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
