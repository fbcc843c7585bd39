// Panelite's side of the comparison: the screens of workloads.h with Panelite's own operations
// (window_put_string, window_recolor, window_open / window_destroy, the manager's window_show)
// on its terminal backend.
//
// Usage: compare_panelite WORKLOAD RESULT_FILE, on a terminal (compare_report gives it a
// pseudo-terminal of 80 by 25 with TERM=xterm-256color).
//
// A frame after each step, as a program's poll brings one: the backend draws at a poll once 1/60
// s has passed since its last frame, so each step is followed by a pause of that length (which
// costs no CPU time and no instructions) and a keyboard status poll.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "panelite.h"
#include "tty_counter.h"
#include "workloads.h"

namespace {

using namespace compare;
using namespace panelite;

constexpr useconds_t FRAME_PAUSE_US = 17'000;  // just over 1/60 s

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

void frame() {
  counter_pause(FRAME_PAUSE_US);
  key_poll();
}

void update() {
  frame();
  counter_frame();
}

// A bordered window (style 1) with the attribute, border attribute and title of its layout.
void create_box(const WindowLayout& b, bool popup, Window& w) {
  window_create(i16(b.x1), i16(b.y1), i16(b.x2), i16(b.y2), 1, popup ? 1 : 0, w);
  w.attr = b.attr;
  w.border_attr = b.attr;
  w.title = b.title.c_str();  // the layouts outlive the windows
}

void write_lines(Window& w, const std::vector<TextLine>& lines) {
  for (const TextLine& t : lines)
    window_put_string_at(i16(t.column), i16(t.row), t.text.c_str(), w);
}

struct Cascade {
  std::array<WindowLayout, CASCADE_WINDOWS> layouts = cascade_windows();
  std::array<Window, CASCADE_WINDOWS> windows{};
};

void show_cascade(Workload workload, Cascade& c) {
  for (int i = 0; i < CASCADE_WINDOWS; ++i) {
    create_box(c.layouts[i], false, c.windows[i]);
    window_show(c.windows[i]);
    write_lines(c.windows[i], cascade_lines(workload, i));
  }
}

void remove_all() {
  while (window_top != nullptr) window_remove(*window_top);
}

void run_covered(Workload workload) {
  auto c = std::make_unique<Cascade>();
  show_cascade(workload, *c);
  Window& bottom = c->windows[0];
  window_goto(8, 1, bottom);  // row 8 (the last), column 1, counted from 1
  std::vector<std::string> strings;
  for (int n = 0; n < COVERED_WRITES; ++n) strings.push_back(covered_string(workload, n));
  update();
  counter_start();
  for (const std::string& s : strings) {
    window_put_string(s.c_str(), bottom);
    update();
  }
  counter_stop();
  remove_all();
}

void run_recolour() {
  auto c = std::make_unique<Cascade>();
  show_cascade(Workload::RECOLOUR, *c);
  update();
  counter_start();
  for (int n = 0; n < RECOLOUR_STEPS; ++n) {
    const RecolourStep step = recolour_step(n);
    Window& w = c->windows[step.window];
    w.border_attr = step.new_attr;
    window_recolor(step.new_attr, step.old_attr, w);
    update();
  }
  counter_stop();
  remove_all();
}

void run_popups() {
  const WindowLayout main_layout = popup_main_window();
  Window main{};
  create_box(main_layout, false, main);
  window_show(main);
  write_lines(main, popup_main_lines());
  const auto layouts = popup_windows();
  std::vector<std::vector<TextLine>> texts;
  for (int n = 0; n < POPUP_WINDOWS; ++n) texts.push_back(popup_lines(n));
  std::array<Window, POPUP_WINDOWS> popups{};
  update();
  counter_start();
  for (int n = 0; n < POPUP_WINDOWS; ++n) {
    create_box(layouts[n], true, popups[n]);
    window_open(popups[n]);
    write_lines(popups[n], texts[n]);
    update();
  }
  for (int n = POPUP_WINDOWS - 1; n >= 0; --n) {
    window_destroy(popups[n]);
    update();
  }
  counter_stop();
  remove_all();
}

void draw_runs(Window& w, const std::vector<ColourRun>& runs) {
  for (const ColourRun& r : runs) {
    w.attr = r.attr;
    window_put_string_at(i16(r.x), i16(r.y), r.text.c_str(), w);
  }
}

void run_full_redraw() {
  Window w{};
  window_create(0, 0, SCREEN_COLS - 1, SCREEN_ROWS - 1, 0, 0, w);
  // The last run ends in the screen's last cell: without WF_SCROLL the window does not scroll.
  w.flags = static_cast<std::uint16_t>(w.flags & ~WF_SCROLL);
  window_show(w);
  std::vector<std::vector<ColourRun>> frames;
  for (int f = 0; f < FULL_REDRAW_FRAMES; ++f) frames.push_back(redraw_frame(f));
  draw_runs(w, redraw_frame(-1));
  update();
  counter_start();
  for (const auto& runs : frames) {
    draw_runs(w, runs);
    update();
  }
  counter_stop();
  remove_all();
}

void run_scrolling(bool covered) {
  Window log{};
  create_box(scroll_window(), false, log);
  window_show(log);
  Window cover{};
  if (covered) {
    create_box(scroll_cover_window(), false, cover);
    window_show(cover);
    write_lines(cover, scroll_cover_lines());
  }
  window_goto(i16(scroll_window().interior_height()), 1, log);  // the last row, counted from 1
  std::vector<std::string> strings;
  for (int n = 0; n < SCROLL_LINES; ++n) strings.push_back(scroll_string(n));
  update();
  counter_start();
  for (const std::string& s : strings) {
    window_put_string(s.c_str(), log);
    update();
  }
  counter_stop();
  remove_all();
}

}  // namespace

int main(int argc, char** argv) {
  Workload workload;
  if (argc != 3 || !workload_from_name(argv[1], &workload)) {
    std::fprintf(stderr, "usage: compare_panelite WORKLOAD RESULT_FILE\n");
    return 2;
  }
  counter_begin(2 * FULL_REDRAW_FRAMES);
  std::string error;
  // On a terminal larger than the screen, the screen in its top-left corner, as the peers draw.
  terminal_set_placement(TerminalPlacement::TOP_LEFT);
  if (!terminal_start_on(STDIN_FILENO, STDOUT_FILENO, &error)) {
    std::fprintf(stderr, "compare_panelite: %s\n", error.c_str());
    return 1;
  }
  video_init(SCREEN_COLS, SCREEN_ROWS);
  switch (workload) {
    case Workload::COVERED_STILL:
    case Workload::COVERED_CHANGING: run_covered(workload); break;
    case Workload::RECOLOUR: run_recolour(); break;
    case Workload::POPUPS: run_popups(); break;
    case Workload::FULL_REDRAW: run_full_redraw(); break;
    case Workload::SCROLLING: run_scrolling(false); break;
    case Workload::SCROLLING_COVERED: run_scrolling(true); break;
  }
  terminal_stop();
  if (!counter_save(argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
