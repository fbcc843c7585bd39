// The comparison's own instruments: the terminal model must replay a renderer's output into the
// picture it was given, the minimum model must price changes as README.md says, the counter
// must count a library's stdio output as the C library writes it, and a run's peak memory must
// be the program's own.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "minimum.h"
#include "platform/platform.h"
#include "platform/terminal_render.h"
#include "side_runs.h"
#include "tty_counter.h"
#include "workloads.h"

namespace compare {
namespace {

// Panelite's renderer draws seeded random pictures (runs of changes, whole repaints, every
// CP437 code and attribute); the terminal model must end up showing each picture's glyphs and
// palette colours, cell by cell.
TEST(TerminalModel, ReplaysTheRendererIntoItsPictures) {
  for (panelite::TerminalColours colours :
       {panelite::TerminalColours::ANSI16, panelite::TerminalColours::PALETTE256,
        panelite::TerminalColours::TRUECOLOUR}) {
    SCOPED_TRACE(static_cast<int>(colours));
    std::mt19937 random(7);
    panelite::TerminalRenderer renderer;
    renderer.caps.colours = colours;
    panelite::DisplayPicture picture;
    picture.cols = SCREEN_COLS;
    picture.rows = SCREEN_ROWS;
    picture.cells.assign(SCREEN_COLS * SCREEN_ROWS, 0x0720);
    termmodel::TerminalModel model(SCREEN_COLS, SCREEN_ROWS);
    for (int frame = 0; frame < 40; ++frame) {
      const int changes = frame % 10 == 0 ? 2000 : static_cast<int>(random() % 60);
      for (int k = 0; k < changes; ++k) {
        const std::size_t at = random() % picture.cells.size();
        const std::size_t run = 1 + random() % 12;
        const auto cell = static_cast<std::uint16_t>(random() & 0x7FFF);
        for (std::size_t i = at; i < std::min(at + run, picture.cells.size()); ++i)
          picture.cells[i] = cell;
      }
      std::string bytes;
      panelite::terminal_render(renderer, picture, bytes);
      model.feed(bytes);
      ASSERT_EQ(model.errors, std::vector<std::string>{}) << "frame " << frame;
      for (int y = 0; y < SCREEN_ROWS; ++y) {
        for (int x = 0; x < SCREEN_COLS; ++x) {
          const std::uint16_t cell = picture.cells[static_cast<std::size_t>(y * SCREEN_COLS + x)];
          const panelite::DisplayStyle style =
              panelite::display_style(static_cast<std::uint8_t>(cell >> 8), false);
          const termmodel::Cell& held = model.at(x, y);
          const Cell got{held.ch, termmodel::colour_number(held.fg),
                         termmodel::colour_number(held.bg), held.flags};
          const std::string_view glyph = panelite::display_glyph(static_cast<std::uint8_t>(cell));
          std::string shown;
          if (got.ch != 0) panelite::utf8_append(shown, got.ch);  // the model's character as UTF-8
          ASSERT_EQ(shown, glyph) << "frame " << frame << " cell " << x << "," << y;
          const bool blank = got.ch == U' ';  // shows no foreground and nothing to blink
          if (colours == panelite::TerminalColours::PALETTE256) {
            if (!blank) {
              ASSERT_EQ(got.fg, panelite::display_nearest_256(style.fg)) << x << "," << y;
            }
            ASSERT_EQ(got.bg, panelite::display_nearest_256(style.bg)) << x << "," << y;
          }
          if (!blank) {
            ASSERT_EQ((got.flags & CELL_BLINK) != 0, style.blink) << x << "," << y;
          }
        }
      }
    }
  }
}

std::vector<Cell> blank_screen() {
  Cell c;
  c.bg = 16;
  return std::vector<Cell>(SCREEN_COLS * SCREEN_ROWS, c);
}

Cell glyph(char32_t ch, std::int32_t fg, std::int32_t bg) {
  Cell c;
  c.ch = ch;
  c.fg = fg;
  c.bg = bg;
  return c;
}

TEST(MinimumModel, PricesMovesColoursAndGlyphs) {
  const std::vector<Cell> before = blank_screen();
  struct Case {
    const char* what;
    std::vector<std::pair<int, Cell>> changes;  // cell index, new look
    std::uint64_t bytes;
  } cases[] = {
      // CSI 3;5H, then CSI ;38;5;231;48;5;16m (the pen's style is not known: a reset, by the
      // empty first parameter, and both colours), then 'A'
      {"one glyph", {{2 * 80 + 4, glyph(U'A', 231, 16)}}, 6 + 20 + 1},
      // then the next cell needs no move and no colour
      {"a run", {{0, glyph(U'A', 231, 16)}, {1, glyph(U'B', 231, 16)}}, 3 + 20 + 2},
      // a box-drawing glyph is three bytes of UTF-8
      {"UTF-8", {{0, glyph(U'\u2500', 231, 16)}}, 3 + 20 + 3},
      // two cells apart on one row: CSI C is 3 bytes, rewriting the blank between would need the
      // pen's background on it (it has: 16) and is 1 byte
      {"rewrite", {{0, glyph(U'A', 231, 16)}, {2, glyph(U'B', 231, 16)}}, 3 + 20 + 1 + 1 + 1},
      // CSI ;80H to the last column, then the first of the next row: the wrap moves the pen
      {"wrap", {{79, glyph(U'A', 231, 16)}, {80, glyph(U'B', 231, 16)}}, 6 + 20 + 1 + 1},
      // a blank on another background needs only that background: CSI 48;5;19m
      {"blank",
       {{0, glyph(U'A', 231, 16)}, {1, glyph(U' ', COLOUR_DEFAULT, 19)}},
       3 + 20 + 1 + 10 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Cell> after = before;
    for (const auto& [at, look] : c.changes) after[static_cast<std::size_t>(at)] = look;
    MinimumModel model(SCREEN_COLS, SCREEN_ROWS);
    EXPECT_EQ(model.frame(before, after), c.bytes);
    EXPECT_EQ(model.frame(after, after), 0u);  // nothing changed: nothing to send
  }
}

// With the protocol's operations: runs repeated and erased, rows moved by scrolling; and never
// more than the per-cell price.
TEST(MinimumModel, PricesRepeatEraseAndScrolling) {
  const std::vector<Cell> before = blank_screen();
  struct Case {
    const char* what;
    int from, count;  // cells from..from+count-1 get the look
    Cell look;
    bool rep_any;  // the terminal repeats any glyph, not only ASCII
    std::uint64_t bytes;
  } cases[] = {
      // CSI 3;5H, the reset SGR with both colours, the glyph and CSI 9b
      {"repeat", 2 * 80 + 4, 10, glyph(U'x', 231, 16), false, 6 + 20 + 1 + 4},
      {"repeat a box glyph", 2 * 80 + 4, 10, glyph(U'\u2550', 231, 16), true, 6 + 20 + 3 + 4},
      // the same run where only ASCII repeats: ten glyphs of three bytes
      {"a box glyph, only ASCII repeats", 2 * 80 + 4, 10, glyph(U'\u2550', 231, 16), false,
       6 + 20 + 10 * 3},
      // CSI 3;5H, CSI ;48;5;19m, CSI 10X
      {"erase", 2 * 80 + 4, 10, glyph(U' ', COLOUR_DEFAULT, 19), false, 6 + 11 + 5},
      // CSI 3;71H, CSI ;48;5;19m, CSI K
      {"erase to the end", 2 * 80 + 70, 10, glyph(U' ', COLOUR_DEFAULT, 19), false, 7 + 11 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Cell> after = before;
    for (int k = 0; k < c.count; ++k) after[static_cast<std::size_t>(c.from + k)] = c.look;
    MinimumModel model(SCREEN_COLS, SCREEN_ROWS, true, ModelTerminal{c.rep_any});
    EXPECT_EQ(model.frame(before, after), c.bytes);
  }
  // Rows of text moved up by one over the whole screen: CSI S and the new last row only.
  std::vector<Cell> text = before;
  for (int y = 0; y < SCREEN_ROWS; ++y)
    text[static_cast<std::size_t>(y * SCREEN_COLS)] = glyph(U'a' + y, 231, 16);
  std::vector<Cell> up(text.begin() + SCREEN_COLS, text.end());
  up.insert(up.end(), before.begin(), before.begin() + SCREEN_COLS);
  MinimumModel cells(SCREEN_COLS, SCREEN_ROWS), protocol(SCREEN_COLS, SCREEN_ROWS, true);
  cells.frame(before, text);
  protocol.frame(before, text);
  const std::uint64_t per_cell = cells.frame(text, up);
  const std::uint64_t scrolled = protocol.frame(text, up);
  EXPECT_LT(scrolled, 3u + 4 + 20 + 4) << "CSI S, then the blank last row (a move, colours, EL)";
  EXPECT_GT(per_cell, 25u * 2) << "every row's glyph written again";
}

// A log in rows 3 to 20, a line scrolled in at a time: the first scroll sets the region
// (CSI 4;21r, which homes the cursor) and scrolls it (CSI S), then CSI 21H and the new line's
// glyph; the region is kept, so the next one is LF at its bottom row, where the pen is, BS and
// the glyph. The row a scroll leaves blank shows the pen's background (black, palette 16) where
// the terminal erases so (bce); without it, the default colours, which the row is erased from
// after the glyph.
TEST(MinimumModel, KeepsTheScrollRegionAndScrollsWithLineFeeds) {
  const std::vector<Cell> blank = blank_screen();
  const auto log = [&](int first) {
    std::vector<Cell> screen = blank;
    for (int y = 3; y <= 20; ++y) {
      screen[static_cast<std::size_t>(y * SCREEN_COLS)] =
          glyph(U'A' + static_cast<char32_t>(first + y - 3), 231, 16);
    }
    return screen;
  };
  for (const bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    MinimumModel model(SCREEN_COLS, SCREEN_ROWS, true, ModelTerminal{false, bce});
    model.frame(blank, log(0));
    const std::uint64_t first = model.frame(log(0), log(1));
    const std::uint64_t next = model.frame(log(1), log(2));
    if (bce) {
      EXPECT_EQ(first, 7u + 3 + 5 + 1);
      EXPECT_EQ(next, 3u);
    } else {
      EXPECT_EQ(next, 3u + 3) << "and CSI K: the blank row erased to black";
    }
  }
}

TEST(MinimumModel, ColourParameters) {
  EXPECT_EQ(colour_parameter(true, 4), "34");
  EXPECT_EQ(colour_parameter(false, 12), "104");
  EXPECT_EQ(colour_parameter(true, 231), "38;5;231");
  EXPECT_EQ(colour_parameter(false, COLOUR_RGB | 0x0000AA), "48;2;0;0;170");
  const Cell from = glyph(U'A', 231, 16);
  EXPECT_EQ(sgr_cost(&from, glyph(U'B', 231, 19)), 10);  // CSI 48;5;19m
  EXPECT_EQ(sgr_cost(&from, glyph(U' ', 0, 16)), 0);     // a blank shows no foreground
  EXPECT_EQ(sgr_cost(nullptr, glyph(U'B', 1, 2)), 9);    // CSI ;31;42m
}

// Every cell of a full-redraw frame changes character and colours, and the set-up frame (-1) is
// a frame like the others.
TEST(Workloads, FullRedrawChangesEveryCell) {
  for (int f = 0; f < 20; ++f) {
    const auto a = redraw_frame(f - 1);
    const auto b = redraw_frame(f);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t r = 0; r < a.size(); ++r) {
      EXPECT_NE(a[r].attr, b[r].attr);
      EXPECT_NE(a[r].attr >> 4, a[r].attr & 15);  // text never in its background colour
      for (std::size_t k = 0; k < a[r].text.size(); ++k) EXPECT_NE(a[r].text[k], b[r].text[k]);
    }
  }
}

// Standard output routed through the counter, on a terminal: what is counted is what the
// terminal receives; a line feed ends a write (line buffering) and a long text without one goes
// out in writes of the terminal's block size, as the C library's own standard output does on a
// terminal; and fileno(stdout) still names the terminal.
// A program's peak memory is what it had itself: not the memory of the process it was forked
// from, here 64 MiB written before each run, which a fork's copy holds until its exec.
TEST(SideRuns, PeakMemoryIsTheProgramsOwn) {
  constexpr std::size_t HELD = 64 << 20;
  std::vector<char> held(HELD);
  std::memset(held.data(), 1, held.size());
  struct Row {
    std::vector<std::string> argv;
    std::int64_t at_least_kib, below_kib;
  } const rows[] = {
      {{"true"}, 1, 16 << 10},
      {{"dd", "if=/dev/zero", "of=/dev/null", "bs=48M", "count=1", "status=none"},
       48 << 10,
       64 << 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.argv[0]);
    compare::PtyRun how;
    how.peak_memory = true;
    compare::PtyResult result;
    ASSERT_TRUE(compare::run_on_pty(row.argv, how, &result)) << result.error;
    EXPECT_GE(result.peak_rss_kib, row.at_least_kib);
    EXPECT_LT(result.peak_rss_kib, row.below_kib);
  }
  EXPECT_EQ(held[HELD / 2], 1);
}

TEST(Counter, CountsStandardOutputAsTheCLibraryWritesIt) {
  const std::string result = ::testing::TempDir() + "counter_stdout.result";
  const std::string lines = "one\ntwo\nthree\n";
  const std::string text(3000, 'x');
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  cfmakeraw(&raw);  // the bytes as written, without a CR added to each LF
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
  struct stat st {};
  ASSERT_EQ(fstat(slave, &st), 0);
  const std::size_t block = st.st_blksize > 0 && st.st_blksize < BUFSIZ
                                ? static_cast<std::size_t>(st.st_blksize)
                                : BUFSIZ;
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(master);
    dup2(slave, STDOUT_FILENO);
    counter_begin(2);
    bool ok = counter_count_stdout() && isatty(fileno(stdout)) == 1;
    counter_start();
    std::fputs(lines.c_str(), stdout);
    counter_frame();
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    counter_frame();
    counter_stop();
    ok = ok && counter_save(result);
    _exit(ok ? 0 : 1);
  }
  close(slave);
  std::string received;
  char buf[4096];
  while (received.size() < lines.size() + text.size()) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 30'000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    received.append(buf, static_cast<std::size_t>(n));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(received, lines + text);
  std::ifstream in(result);
  std::string word;
  std::uint64_t bytes[3] = {}, calls[3] = {};
  for (int i = 0; i < 3; ++i) {
    in >> word >> bytes[i] >> calls[i];
    EXPECT_EQ(word, i == 0 ? "start" : "frame");
  }
  ASSERT_TRUE(in);
  EXPECT_EQ(bytes[1] - bytes[0], lines.size());
  EXPECT_EQ(calls[1] - calls[0], 3u);  // one a line
  EXPECT_EQ(bytes[2] - bytes[1], text.size());
  EXPECT_EQ(calls[2] - calls[1], (text.size() + block - 1) / block);
}

}  // namespace
}  // namespace compare
