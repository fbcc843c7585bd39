#include "workloads.h"

#include <cstdio>
#include <cstdlib>

namespace compare {

namespace {

constexpr std::array<std::string_view, 7> NAMES = {
    "covered-still", "covered-changing", "recolour",         "popups",
    "full-redraw",   "scrolling",        "scrolling-covered"};

std::string format(const char* f, int a) {
  char text[64];
  std::snprintf(text, sizeof text, f, a);
  return text;
}

std::string format2(const char* f, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, f, a, b);
  return text;
}

std::string padded(std::string s, std::size_t width, char fill) {
  s.resize(width, fill);
  return s;
}

bool is_covered(Workload w) {
  return w == Workload::COVERED_STILL || w == Workload::COVERED_CHANGING;
}

struct TerminalSize {
  int cols = SCREEN_COLS, rows = SCREEN_ROWS;
};

TerminalSize terminal_size() {
  static const TerminalSize size = [] {
    TerminalSize t;
    const char* named = std::getenv("COMPARE_TERMINAL_SIZE");
    int cols = 0, rows = 0;
    if (named != nullptr && std::sscanf(named, "%dx%d", &cols, &rows) == 2 && cols >= SCREEN_COLS &&
        rows >= SCREEN_ROWS && cols <= 1000 && rows <= 1000) {
      t = {cols, rows};
    }
    return t;
  }();
  return size;
}

}  // namespace

int terminal_cols() { return terminal_size().cols; }
int terminal_rows() { return terminal_size().rows; }

std::string_view workload_name(Workload w) { return NAMES[static_cast<std::size_t>(w)]; }

bool workload_from_name(std::string_view name, Workload* w) {
  for (Workload candidate : ALL_WORKLOADS) {
    if (workload_name(candidate) == name) {
      *w = candidate;
      return true;
    }
  }
  return false;
}

int title_column(int width, int length) { return length <= width - 2 ? (width - length) / 2 : -1; }

int centred_column(int width, int length) { return length < width ? (width - length) / 2 : 0; }

std::array<WindowLayout, CASCADE_WINDOWS> cascade_windows() {
  std::array<WindowLayout, CASCADE_WINDOWS> boxes;
  for (int i = 0; i < CASCADE_WINDOWS; ++i) {
    boxes[i] = {12 + 3 * i,
                5 + i,
                43 + 3 * i,
                14 + i,
                static_cast<std::uint8_t>(i * 16 + 15),
                format("<< Window %d >>", i)};
  }
  return boxes;
}

std::vector<TextLine> cascade_lines(Workload w, int window) {
  const int rows = (is_covered(w) && window == 0) ? 7 : 8;
  std::vector<TextLine> lines;
  for (int j = 0; j < rows; ++j) lines.push_back({j, 0, format2("Window %d, Line %d", window, j)});
  return lines;
}

std::string covered_string(Workload w, int n) {
  const std::size_t width = static_cast<std::size_t>(cascade_windows()[0].interior_width());
  if (w == Workload::COVERED_STILL) return padded(format("Window 0, entry %04d ", n), width, '.');
  // Both visible characters differ from those of the string before.
  std::string s = format("xx entry %04d ", n);
  s[0] = static_cast<char>('A' + n % 26);
  s[1] = static_cast<char>('a' + (n * 7) % 26);
  return padded(s, width, '-');
}

RecolourStep recolour_step(int n) {
  const int d = n / CASCADE_WINDOWS;
  const int k = n % CASCADE_WINDOWS;
  return {k, static_cast<std::uint8_t>(((d + k) % 8) * 16 + 15),
          static_cast<std::uint8_t>(((d + k + 1) % 8) * 16 + 15)};
}

WindowLayout popup_main_window() {
  return {0, 0, SCREEN_COLS - 1, SCREEN_ROWS - 1, 0x1E, "Main window"};
}

std::vector<TextLine> popup_main_lines() {
  static constexpr std::string_view FILL =
      "The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs. ";
  const WindowLayout main = popup_main_window();
  std::vector<TextLine> lines;
  // Up to the interior's last column but one: no write reaches the corner that would scroll.
  const std::size_t width = static_cast<std::size_t>(main.interior_width() - 2);
  for (int r = 0; r < main.interior_height(); ++r) {
    std::string text = format("This is line %02d: ", r + 1);
    while (text.size() < width) text += FILL.substr((r * 7) % FILL.size(), width - text.size());
    lines.push_back({r, 1, text.substr(0, width)});
  }
  return lines;
}

std::array<WindowLayout, POPUP_WINDOWS> popup_windows() {
  std::array<WindowLayout, POPUP_WINDOWS> boxes;
  for (int r = 0; r < 5; ++r) {
    for (int q = 0; q < 4; ++q) {
      const int n = 4 * r + q;
      const int x1 = (q % 2 == 0) ? 6 * r : 60 - 6 * r;
      const int y1 = (q < 2) ? r + 3 : 20 - r;
      // A window reaching past the bottom row ends on it, as window creation limits it.
      const int y2 = std::min(y1 + 5, SCREEN_ROWS - 1);
      boxes[n] = {x1,
                  y1,
                  x1 + 19,
                  y2,
                  static_cast<std::uint8_t>((q + 2) * 16 + 15),
                  format("<< Window %d >>", n + 1)};
    }
  }
  for (int s = 0; s <= 10; s += 2) {
    const int n = 20 + s / 2;
    boxes[n] = {32 - 2 * s,
                12 - s / 2,
                47 + 2 * s,
                15 + s / 2,
                static_cast<std::uint8_t>((s % 8) * 16 + 15),
                format("<< Window %d >>", n + 1)};
  }
  return boxes;
}

std::vector<TextLine> popup_lines(int n) {
  const WindowLayout box = popup_windows()[n];
  const int width = box.interior_width();
  auto centred = [width](int row, std::string text) {
    const int column = centred_column(width, static_cast<int>(text.size()));
    return TextLine{row, column, std::move(text)};
  };
  if (n < 20) return {centred(0, box.title)};
  if (n < POPUP_WINDOWS - 1) return {};
  return {centred(5, "Note that these are POPUP windows."),
          centred(6, "Everything below them is saved."),
          centred(7, "Watch closely as they are removed."),
          centred(9, "<<< Don't blink or you will miss it >>>!")};
}

WindowLayout scroll_window() { return {0, 2, SCREEN_COLS - 1, 22, 0x1F, "<< Log >>"}; }

WindowLayout scroll_cover_window() { return {24, 8, 55, 15, 0x4E, "<< Cover >>"}; }

std::vector<TextLine> scroll_cover_lines() {
  return {{2, 3, "This window stays put"}, {3, 3, "while the log scrolls"}, {4, 3, "underneath."}};
}

std::string scroll_string(int n) {
  static constexpr std::string_view FILL =
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ";
  const std::size_t width = static_cast<std::size_t>(scroll_window().interior_width());
  std::string s = format("Line %04d: ", n);
  const std::size_t length = 20 + static_cast<std::size_t>((n * 37) % 50);
  while (s.size() < length) s += FILL.substr((n * 11 + s.size()) % FILL.size(), length - s.size());
  return padded(s.substr(0, length), width, ' ');
}

std::vector<ColourRun> redraw_frame(int f) {
  static constexpr std::string_view ALPHABET =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const int letters = static_cast<int>(ALPHABET.size());
  const int g = f + 1;  // frame -1, the set-up screen, is a frame like the others
  std::vector<ColourRun> runs;
  for (int y = 0; y < SCREEN_ROWS; ++y) {
    for (int x = 0; x < SCREEN_COLS; x += REDRAW_RUN) {
      const int run = x / REDRAW_RUN;
      // The background moves on by one every frame; the foreground keeps a distance of 1..15
      // from it, so it moves too and never equals it.
      const int bg = (g + run + y) % 8;
      const int fg = (bg + 1 + (run * 3 + y) % 15) % 16;
      std::string text;
      for (int k = 0; k < REDRAW_RUN; ++k) {
        text += ALPHABET[static_cast<std::size_t>((x + k) * 7 + y * 13 + g * 5) % letters];
      }
      runs.push_back({x, y, static_cast<std::uint8_t>(bg << 4 | fg), std::move(text)});
    }
  }
  return runs;
}

}  // namespace compare
