// The trivial ncurses program that Panelite's hello example (examples/hello.cpp) is measured
// beside: a bordered window with a title and a few lines of text, shown until a key is
// pressed, as an ncurses user writes it (locale, initscr, the usual input settings, a window,
// getch, endwin). hello_report runs both.
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  curs_set(0);
  refresh();
  WINDOW* w = newwin(10, 52, 6, 14);  // the hello example's window: columns 14-65, rows 6-15
  keypad(w, TRUE);                    // function and cursor keys as keys: ESCDELAY applies
  box(w, 0, 0);
  mvwaddstr(w, 0, 15, " Hello from ncurses ");
  mvwaddstr(w, 2, 11, "A window with its own buffer,");
  mvwaddstr(w, 3, 12, "a border and a title.");
  mvwhline(w, 5, 1, ACS_HLINE, 50);
  mvwprintw(w, 7, 2, "Screen: %d x %d cells", COLS, LINES);
  mvwaddstr(w, 8, 12, "Press a key to end.");
  wrefresh(w);
  wgetch(w);
  delwin(w);
  endwin();
  return 0;
}
