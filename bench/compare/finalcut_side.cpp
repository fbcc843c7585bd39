// The FINAL CUT side of the comparison: the screens of workloads.h with FINAL CUT's widgets, the
// way a program written for it would do it: one FWindow for each window (its own virtual window,
// layered above the ones created before), painting its border, title and text in its draw(),
// shown with show(), recoloured with redraw(), pop-ups created, shown, hidden and deleted; a
// window that takes lines keeps them and prints its interior again when they move up, as the
// toolkit's own text view does.
//
// Usage: compare_finalcut WORKLOAD RESULT_FILE, on a terminal (compare_report gives it a
// pseudo-terminal of 80 by 25 with TERM=xterm-256color).
//
// One update per step: terminal updates are held (setTerminalUpdates(Stop)) while the program
// changes its windows, so that show(), hide() and redraw() do not write on their own, and after
// the same pause as the other sides' (just over 1/60 s) the step's frame is one forced update
// of the terminal (forceTerminalUpdate: the virtual terminal to the screen, then the output
// buffer to standard output), which FINAL CUT would otherwise hold back until 1/60 s has passed
// since its last flush.
//
// Start-up options (FINAL CUT's own command-line options): no mouse (the other sides track none),
// no terminal data request (font and title), no redefined colour palette (the other sides show
// the terminal's own 256-colour palette), no terminal detection. Cursor and SGR optimisation
// stay on; the encoding comes from the locale (UTF-8), so borders go out as UTF-8 glyphs. The
// cursor stays hidden: no widget shows an input cursor. Colours are the two palette colours
// that the Panelite renderer shows for the same PC attribute, so every side puts up exactly the
// same screen.
#include <final/final.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"  // the palette colours the renderer picks
#include "tty_counter.h"
#include "workloads.h"

namespace {

using namespace compare;
using finalcut::FColor;
using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FString;

// The palette colours of PC colour c (0-15), which are never below 16: FINAL CUT sends colours
// from 16 up as they are (38;5;n and 48;5;n).
FColor palette(int c) { return static_cast<FColor>(panelite::display_nearest_256(c & 15)); }
FColor foreground(std::uint8_t a) { return palette(a & 15); }
FColor background(std::uint8_t a) { return palette((a >> 4) & 7); }

constexpr useconds_t FRAME_PAUSE_US = 17'000;  // as the other sides

// The whole screen in attribute 7, as the other sides' background: the application's main
// widget, which every window belongs to. It brings the frames.
class Desktop final : public finalcut::FWidget {
 public:
  explicit Desktop(finalcut::FWidget* app) : FWidget(app) {
    setGeometry(FPoint{1, 1}, FSize{SCREEN_COLS, SCREEN_ROWS}, false);
    unsetVisibleCursor();
  }
  void hold_updates() { setTerminalUpdates(TerminalUpdate::Stop); }
  // The frame: the windows' changes to the virtual terminal, and what changed to the screen.
  void update() {
    setTerminalUpdates(TerminalUpdate::Continue);
    forceTerminalUpdate();
    setTerminalUpdates(TerminalUpdate::Stop);
  }

 private:
  void draw() override {
    setColor(foreground(0x07), background(0x07));
    const FString blank(SCREEN_COLS, L' ');
    for (int y = 1; y <= SCREEN_ROWS; ++y) print() << FPoint{1, y} << blank;
  }
};

// A window of one attribute: with a border (the single line) and a title on it, or without
// (the full redraw's); its interior text kept row by row.
class Box final : public finalcut::FWindow {
 public:
  Box(finalcut::FWidget* parent, const WindowLayout& layout, bool border)
      : FWindow(parent), layout_(layout), border_(border), attr_(layout.attr) {
    setGeometry(
        FPoint{layout.x1 + 1, layout.y1 + 1},
        FSize{static_cast<std::size_t>(layout.width()), static_cast<std::size_t>(layout.height())},
        false);
    unsetVisibleCursor();
    rows_.assign(static_cast<std::size_t>(text_height()),
                 FString(static_cast<std::size_t>(text_width()), L' '));
  }

  void put_lines(const std::vector<TextLine>& lines) {
    for (const TextLine& t : lines)
      rows_[static_cast<std::size_t>(t.row)].overwrite(t.text, static_cast<std::size_t>(t.column));
  }

  // A text as wide as the interior written at the start of its last row: it fills the row and
  // the cursor's wrap moves every row up by one, leaving the last one blank.
  void scroll_in(const std::string& text) {
    rows_.erase(rows_.begin());
    rows_.back() = text;
    rows_.emplace_back(static_cast<std::size_t>(text_width()), L' ');
    draw_text();
  }

  void recolour(std::uint8_t attr) {
    attr_ = attr;
    redraw();
  }

  // The full redraw's runs, straight onto the window.
  void print_runs(const std::vector<ColourRun>& runs) {
    for (const ColourRun& r : runs) {
      setColor(foreground(r.attr), background(r.attr));
      print() << FPoint{r.x + 1, r.y + 1} << r.text;
    }
  }

 private:
  int frame() const { return border_ ? 1 : 0; }
  int text_width() const { return layout_.width() - 2 * frame(); }
  int text_height() const { return layout_.height() - 2 * frame(); }

  void draw() override {
    setColor(foreground(attr_), background(attr_));
    if (border_) {
      finalcut::drawBorder(this, finalcut::FRect{FPoint{1, 1}, getSize()});
      const int column = title_column(layout_.width(), static_cast<int>(layout_.title.size()));
      if (column >= 0) print() << FPoint{column + 1, 1} << layout_.title;
    }
    draw_text();
  }

  void draw_text() {
    setColor(foreground(attr_), background(attr_));
    for (std::size_t y = 0; y < rows_.size(); ++y) {
      print() << FPoint{1 + frame(), 1 + frame() + static_cast<int>(y)} << rows_[y];
    }
  }

  WindowLayout layout_;
  bool border_;
  std::uint8_t attr_;
  std::vector<FString> rows_;
};

void update(Desktop& desktop) {
  counter_pause(FRAME_PAUSE_US);
  desktop.update();
  counter_frame();
}

std::vector<std::unique_ptr<Box>> open_cascade(Desktop& desktop, Workload w) {
  std::vector<std::unique_ptr<Box>> boxes;
  const auto layouts = cascade_windows();
  for (int i = 0; i < CASCADE_WINDOWS; ++i) {
    boxes.push_back(std::make_unique<Box>(&desktop, layouts[i], true));
    boxes.back()->put_lines(cascade_lines(w, i));
    boxes.back()->show();
  }
  return boxes;
}

void run_covered(Desktop& desktop, Workload w) {
  const auto boxes = open_cascade(desktop, w);
  Box& bottom = *boxes[0];
  std::vector<std::string> strings;
  for (int n = 0; n < COVERED_WRITES; ++n) strings.push_back(covered_string(w, n));
  update(desktop);
  counter_start();
  for (const std::string& s : strings) {
    bottom.scroll_in(s);
    update(desktop);
  }
  counter_stop();
}

void run_recolour(Desktop& desktop) {
  const auto boxes = open_cascade(desktop, Workload::RECOLOUR);
  update(desktop);
  counter_start();
  for (int n = 0; n < RECOLOUR_STEPS; ++n) {
    const RecolourStep step = recolour_step(n);
    boxes[static_cast<std::size_t>(step.window)]->recolour(step.new_attr);
    update(desktop);
  }
  counter_stop();
}

void run_popups(Desktop& desktop) {
  Box main(&desktop, popup_main_window(), true);
  main.put_lines(popup_main_lines());
  main.show();
  const auto layouts = popup_windows();
  std::vector<std::vector<TextLine>> texts;
  for (int n = 0; n < POPUP_WINDOWS; ++n) texts.push_back(popup_lines(n));
  std::vector<std::unique_ptr<Box>> popups;
  update(desktop);
  counter_start();
  for (int n = 0; n < POPUP_WINDOWS; ++n) {
    popups.push_back(std::make_unique<Box>(&desktop, layouts[static_cast<std::size_t>(n)], true));
    popups.back()->put_lines(texts[static_cast<std::size_t>(n)]);
    popups.back()->show();
    update(desktop);
  }
  while (!popups.empty()) {
    popups.back()->hide();
    popups.pop_back();
    update(desktop);
  }
  counter_stop();
}

void run_full_redraw(Desktop& desktop) {
  const WindowLayout whole{0, 0, SCREEN_COLS - 1, SCREEN_ROWS - 1, 0x07, ""};
  Box win(&desktop, whole, false);
  std::vector<std::vector<ColourRun>> frames;
  for (int f = 0; f < FULL_REDRAW_FRAMES; ++f) frames.push_back(redraw_frame(f));
  win.show();
  win.print_runs(redraw_frame(-1));
  update(desktop);
  counter_start();
  for (const auto& runs : frames) {
    win.print_runs(runs);
    update(desktop);
  }
  counter_stop();
}

void run_scrolling(Desktop& desktop, bool covered) {
  Box log(&desktop, scroll_window(), true);
  log.show();
  std::unique_ptr<Box> cover;
  if (covered) {
    cover = std::make_unique<Box>(&desktop, scroll_cover_window(), true);
    cover->put_lines(scroll_cover_lines());
    cover->show();
  }
  std::vector<std::string> strings;
  for (int n = 0; n < SCROLL_LINES; ++n) strings.push_back(scroll_string(n));
  update(desktop);
  counter_start();
  for (const std::string& s : strings) {
    log.scroll_in(s);
    update(desktop);
  }
  counter_stop();
}

}  // namespace

int main(int argc, char** argv) {
  Workload w;
  if (argc != 3 || !workload_from_name(argv[1], &w)) {
    std::fprintf(stderr, "usage: compare_finalcut WORKLOAD RESULT_FILE\n");
    return 2;
  }
  const std::string result = argv[2];
  counter_begin(2 * FULL_REDRAW_FRAMES);
  // FINAL CUT writes through the C library's standard output: count what that passes on.
  if (!counter_count_stdout()) {
    std::perror("compare_finalcut: standard output");
    return 1;
  }
  std::setlocale(LC_ALL, "");
  char* options[] = {argv[0],
                     const_cast<char*>("--no-mouse"),
                     const_cast<char*>("--no-terminal-detection"),
                     const_cast<char*>("--no-terminal-data-request"),
                     const_cast<char*>("--no-color-change"),
                     nullptr};
  const int option_count = 5;
  {
    finalcut::FApplication app(option_count, options);
    Desktop desktop(&app);
    finalcut::FWidget::setMainWidget(&desktop);
    desktop.hold_updates();
    app.show();
    switch (w) {
      case Workload::COVERED_STILL:
      case Workload::COVERED_CHANGING: run_covered(desktop, w); break;
      case Workload::RECOLOUR: run_recolour(desktop); break;
      case Workload::POPUPS: run_popups(desktop); break;
      case Workload::FULL_REDRAW: run_full_redraw(desktop); break;
      case Workload::SCROLLING: run_scrolling(desktop, false); break;
      case Workload::SCROLLING_COVERED: run_scrolling(desktop, true); break;
    }
  }
  if (!counter_save(result)) {
    std::perror(result.c_str());
    return 1;
  }
  return 0;
}
