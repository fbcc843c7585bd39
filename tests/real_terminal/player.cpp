// Plays the renderer's frames to the terminal it runs in, then the same last picture again as a
// plain repaint, so that a test can compare what a real terminal shows after each.
//
//   stream_player DIR [SEED [margin]]
//
// With "margin" the picture is smaller than the terminal and shows inside it (a margin around
// it that must stay blank in the default colours).
// The capabilities are found as the terminal backend finds them: terminfo for TERM, COLORTERM,
// the locale, and the terminal's answers to the start-up query. Then, in raw mode:
//   1. 500 seeded random frames (scattered cells, runs of text and of border glyphs, filled
//      rectangles, blocks of rows scrolled over the full width or part of it, the cursor moved;
//      from the 300th on mostly a bordered log in a background of its own taking a line and
//      scrolling, so the scroll region is kept over frames, scrolled with LF at its bottom, and
//      the scrolled-in rows written whole), each sent as the renderer sends it, so every saving
//      the terminal offers is used; the last frame hides the cursor. Then DIR/shown-optimised is
//      made and the player waits for DIR/go.
//   2. The screen cleared and every cell of the same picture addressed and written with its
//      full look (CUP, SGR 0, the colours, the glyph): no saving at all. Then DIR/shown-plain
//      is made and the player waits for DIR/end, restores the terminal and exits.
// The picture's bit 7 is a bright background, so nothing blinks between two screenshots.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/platform.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_colour.h"
#include "platform/terminal_internal.h"
#include "platform/terminal_render.h"
#include "tests/random_frames.h"

namespace {

using namespace panelite;

void send(std::string_view bytes) { terminal_write_all(STDOUT_FILENO, bytes); }

// Sends `question` and reads the terminal's answers into a string until `answered` says they
// are all there or `limit` has passed.
void ask(std::string_view question, std::chrono::seconds limit,
         const std::function<bool(std::string&)>& answered) {
  send(question);
  std::string got;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) continue;
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    if (answered(got)) break;
  }
}

// Asks the terminal for its device attributes and waits for the answer (up to 30 s), which it
// sends only after it has taken in every byte before the question: what was sent is then on
// its screen, not still on its way (a terminal under load can lag seconds behind).
void wait_until_taken_in() {
  ask("\x1b[c", std::chrono::seconds(30),
      [](std::string& got) { return got.find('c') != std::string::npos; });
}

void mark_and_wait(const std::filesystem::path& dir, const char* mark, const char* wait_for) {
  wait_until_taken_in();
  std::ofstream(dir / mark) << "1\n";
  while (!std::filesystem::exists(dir / wait_for)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Asks the terminal what it is, as the backend does at start, and waits up to a second for the
// answers (the backend waits less; a test machine under load can be slow to answer).
void query(const char* term, TerminalCaps* caps) {
  ask(terminal_start_query(term), std::chrono::seconds(1),
      [caps](std::string& got) { return terminal_scan_replies(got, caps); });
}

// Every cell of `p` written with its whole look after a clear: what the terminal shows with no
// saving at all.
std::string plain_repaint(const TerminalCaps& caps, const TerminalGlyphs& glyphs,
                          const DisplayPicture& p, int origin_x, int origin_y) {
  // Out of the line-drawing set first: the frames may have left the terminal in it.
  std::string out = glyphs.acs_end + "\x1b[0m\x1b[H\x1b[2J";
  for (int y = 0; y < p.rows; ++y) {
    for (int x = 0; x < p.cols; ++x) {
      const std::uint16_t cell = p.cells[static_cast<std::size_t>(y * p.cols + x)];
      const DisplayStyle s =
          display_style(static_cast<std::uint8_t>(cell >> 8), p.mono, p.bright_backgrounds);
      out += "\x1b[" + std::to_string(origin_y + y + 1) + ";" + std::to_string(origin_x + x + 1) +
             "H\x1b[0";
      if (s.blink) out += ";5";
      if (s.underline) out += ";4";
      for (const bool foreground : {true, false}) {
        std::string colour;
        terminal_append_colour(colour, foreground, foreground ? s.fg : s.bg, caps.colours,
                               caps.bright_by_blink);
        if (!colour.empty()) out += ";" + colour;
      }
      out += 'm';
      const TerminalGlyph& g = glyphs.glyph[cell & 0xFF];
      if (g.acs) out += glyphs.acs_start;
      out.append(g.bytes, g.size);
      if (g.acs) out += glyphs.acs_end;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: stream_player DIR [SEED]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
  const char* term = std::getenv("TERM");
  TerminalCaps caps;
  std::string error;
  if (!terminal_caps_for(term, std::getenv("COLORTERM"), terminal_locale_codeset().c_str(), &caps,
                         &error)) {
    std::fprintf(stderr, "stream_player: %s\n", error.c_str());
    return 1;
  }
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  query(term, &caps);

  winsize ws{};
  ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws);
  TerminalRenderer r;
  r.caps = caps;
  r.glyphs = terminal_glyphs_for(caps);
  r.term_cols = ws.ws_col > 0 ? ws.ws_col : 80;
  r.term_rows = ws.ws_row > 0 ? ws.ws_row : 25;
  send(caps.acs_enable);

  // With "margin", a picture 6 columns and 3 rows smaller than the terminal, placed inside it
  // as the backend centres one: rows scrolled move the margin too, which must stay blank.
  const bool margin = argc > 3 && std::string_view(argv[3]) == "margin";
  const int cols = margin ? std::max(r.term_cols - 6, 1) : r.term_cols;
  const int rows = margin ? std::max(r.term_rows - 3, 1) : r.term_rows;
  r.origin_x = (r.term_cols - cols) / 2;
  r.origin_y = (r.term_rows - rows) / 2;
  testsupport::RandomFrames frames(seed, cols, rows);
  frames.picture().bright_backgrounds = true;
  std::string out;
  for (int step = 0; step < 500; ++step) {
    if (step == 300) frames.log_mode(true);  // then mostly a log's lines, scrolling in
    frames.step();
    out.clear();
    terminal_render(r, frames.picture(), out);
    send(out);
  }
  frames.picture().cursor_visible = false;
  out.clear();
  terminal_render(r, frames.picture(), out);
  send(out);
  tcdrain(STDOUT_FILENO);
  mark_and_wait(dir, "shown-optimised", "go");

  send(plain_repaint(caps, r.glyphs, frames.picture(), r.origin_x, r.origin_y));
  send("\x1b[?25l");
  tcdrain(STDOUT_FILENO);
  mark_and_wait(dir, "shown-plain", "end");

  send("\x1b[0m\x1b[r\x1b[?25h\x1b[H\x1b[2J");  // and the whole screen's scroll region
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
