// The programs in every kind of terminal and locale a user has: each runs in a tmux pane with
// a chosen TERM, locale and colour settings; the bytes it writes are recorded and replayed
// through libvterm (as UTF-8 or as 8-bit text, as the locale says), and the screen that shows
// is checked cell by cell against the emulated screen, each glyph as that locale draws it.
// GNU screen runs the probe to show what a multiplexer that holds Esc back does to it.
// Skipped where tmux (or screen) is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "demo/demo.h"
#include "demo/texts.h"
#include "platform/platform.h"
#include "platform/terminal_caps.h"
#include "testing/testing.h"
#include "tests/tmux_pane.h"
#include "tests/vterm_screen.h"

namespace panelite {
namespace {

std::string run(const std::string& command, int* status = nullptr) {
  return testsupport::shell(command, status);
}

using testsupport::shell_quoted;
using testsupport::TmuxPane;

bool have(const char* program) {
  int status = -1;
  run(std::string("command -v ") + program + " >/dev/null 2>&1", &status);
  return status == 0;
}

// The panes announce tmux's default TERM: the programs are run with the TERM of their case,
// and GNU screen in a pane sees the TERM a tmux set up by default gives.
const char PANE_TERM[] = "";

// The first character of UTF-8 text (0 where it starts with no well-formed one).
char32_t first_code_point(std::string_view s) { return utf8_decode_step(s).code; }

// The characters the VT100's line-drawing set shows for its letters (and what an emulator of it
// shows for letters outside it: themselves).
char32_t line_drawing(char c) {
  switch (c) {
    case 'j': return U'┘';
    case 'k': return U'┐';
    case 'l': return U'┌';
    case 'm': return U'└';
    case 'n': return U'┼';
    case 'q': return U'─';
    case 't': return U'├';
    case 'u': return U'┤';
    case 'v': return U'┴';
    case 'w': return U'┬';
    case 'x': return U'│';
    case 'a': return U'▒';
    case 'f': return U'°';
    case 'g': return U'±';
    case 'y': return U'⩽';  // libvterm draws less- and greater-or-equal slanted
    case 'z': return U'⩾';
    case '{': return U'π';
    case '}': return U'£';
    case '~': return U'·';
    default: return static_cast<unsigned char>(c);
  }
}

// One combination of the matrix.
struct Combo {
  const char* name;
  const char* term;
  const char* env;          // more of the environment
  bool utf8;                // the locale is UTF-8
  TerminalColours colours;  // how the terminal is told colours
  bool mono;                // the program runs on a monochrome adapter (NO_COLOR, or no colours)
};

void PrintTo(const Combo& c, std::ostream* os) { *os << c.name; }

// The VT100 line-drawing letter that draws each code page 437 box, line, block and shade
// character and the few symbols the set has, as the terminal backend documents them: double
// and mixed lines as the single line with the same joins, shades as the checkerboard, blocks
// as the solid block ('0', else the checkerboard).
struct AcsDrawing {
  const char* glyphs;  // UTF-8
  char letter;
};
constexpr AcsDrawing ACS_DRAWINGS[] = {
    {"─═", 'q'},     {"│║", 'x'},   {"┌╔╒╓", 'l'}, {"┐╗╕╖", 'k'}, {"└╚╘╙", 'm'}, {"┘╝╛╜", 'j'},
    {"├╠╞╟", 't'},   {"┤╣╡╢", 'u'}, {"┬╦╤╥", 'w'}, {"┴╩╧╨", 'v'}, {"┼╬╪╫", 'n'}, {"░▒", 'a'},
    {"▓█▄▌▐▀", '0'}, {"°", 'f'},    {"±", 'g'},    {"≤", 'y'},    {"≥", 'z'},    {"π", '{'},
    {"£", '}'},      {"•∙·", '~'},  {"►", '+'},    {"◄", ','},    {"↑▲", '-'},   {"↓▼", '.'},
};

char acs_letter_of(char32_t glyph) {
  for (const AcsDrawing& d : ACS_DRAWINGS) {
    for (std::string_view g = d.glyphs; !g.empty();) {
      const std::size_t n = static_cast<unsigned char>(g[0]) < 0xE0 ? 2 : 3;
      if (first_code_point(g) == glyph) return d.letter;
      g.remove_prefix(n);
    }
  }
  return 0;
}

// How a terminal and locale of the matrix show the PC's cells, worked out from the tables of
// documented substitutions and the terminal's terminfo entry as tput reads it, not from the
// backend's own glyph table.
struct ExpectedShow {
  bool utf8 = true;
  TerminalColours colours = TerminalColours::ANSI16;
  bool mono = false;
  std::string acsc;     // the terminfo entry's line-drawing pairs
  bool latin1 = false;  // the locale's set is ISO-8859-1 (U+00A0-U+00FF as bytes A0h-FFh)

  // The glyph the emulator shows for code `c`, or 0 for a code shown as an ASCII
  // approximation (none of the matrix's screens holds one).
  char32_t glyph(std::uint8_t c) const {
    const char32_t pc = first_code_point(display_glyph(c));
    if (utf8) return pc;
    if (c >= 0x20 && c <= 0x7E) return c;
    if (c == 0x00 || c == 0xFF) return U' ';
    if (char letter = acs_letter_of(pc)) {
      if (letter == '0' && sends(letter) == 0) letter = 'a';
      if (const char b = sends(letter)) return line_drawing(b);
    }
    if (latin1 && pc >= 0xA0 && pc <= 0xFF) return pc;
    return 0;  // an ASCII approximation
  }
  // The byte the terminal draws VT100 letter `letter` with, or 0.
  char sends(char letter) const {
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
      if (acsc[i] == letter) return acsc[i + 1];
    }
    return 0;
  }
};

ExpectedShow expected_show(const Combo& combo) {
  ExpectedShow show;
  show.utf8 = combo.utf8;
  show.colours = combo.colours;
  show.mono = combo.mono;
  show.acsc = run(std::string("tput -T ") + combo.term + " acsc");
  return show;
}

// A PC screen of 80 by 25 cells: character and attribute bytes.
struct PcScreen {
  std::array<std::uint8_t, 80 * 25> ch{}, attr{};
};

// The colours and effects a cell's attribute asks for, in PC colours: a colour adapter's
// (bit 7 blinks, so the background has 3 bits) or a monochrome adapter's (normal, bright,
// inverse, underlined, blank; bit 7 blinks).
struct PcLook {
  int fg, bg;
  bool blink, underline;
};
PcLook look_of(std::uint8_t a, bool mono) {
  const bool blink = (a & 0x80) != 0;
  if (!mono) return {a & 15, (a >> 4) & 7, blink, false};
  if ((a & 0x77) == 0x00) return {0, 0, blink, false};
  if ((a & 0x77) == 0x70) return {(a & 0x08) ? 8 : 0, 7, blink, false};
  return {(a & 0x08) ? 15 : 7, 0, blink, (a & 0x07) == 0x01};
}

// What differs between the emulated screen `pc` and the terminal's `screen`, shown as `show`
// says: each differing cell on a line of the report.
std::string hex(std::uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "%02Xh", v);
  return s;
}

struct Differences {
  int count = 0;
  std::string report;
};
Differences differences(const ExpectedShow& show, const PcScreen& pc,
                        const testsupport::VtermScreen& screen) {
  Differences d;
  const auto differ = [&](int x, int y, const std::string& what) {
    if (++d.count <= 12) {
      d.report += "cell " + std::to_string(x) + "," + std::to_string(y) + ": " + what + "\n";
    }
  };
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) {
      const std::uint8_t c = pc.ch[y * 80 + x];
      const testsupport::VtermCell cell = screen.cell(x, y);
      const char32_t want = show.glyph(c);
      if (want == 0) {
        differ(x, y, "code " + hex(c) + " has no substitution the test knows");
      } else if (cell.ch != want) {
        differ(x, y, "glyph " + hex(cell.ch) + ", not " + hex(want));
      }
      // A blank shows only its background and underline.
      const bool blank = c == 0x00 || c == 0x20 || (!show.utf8 && c == 0xFF);
      const PcLook look = look_of(pc.attr[y * 80 + x], show.mono);
      std::string wrong;
      if (show.colours == TerminalColours::NONE) {
        // Bright as bold, a background other than black as reverse video.
        if (!blank && cell.bold != ((look.fg & 8) != 0)) wrong += " bold";
        if (cell.reverse != (look.bg != 0)) wrong += " reverse";
      } else {
        const int fg = testsupport::VtermScreen::pc_colour(cell.fg);
        const int bg = testsupport::VtermScreen::pc_colour(cell.bg);
        if (!blank && fg != look.fg)
          wrong += " fg " + std::to_string(fg) + " not " + std::to_string(look.fg);
        if (bg != look.bg) wrong += " bg " + std::to_string(bg) + " not " + std::to_string(look.bg);
      }
      if (!blank && cell.blink != look.blink) wrong += " blink";
      if (cell.underline != look.underline) wrong += " underline";
      if (!wrong.empty()) {
        differ(x, y, "attribute " + hex(pc.attr[y * 80 + x]) + ":" + wrong);
      }
    }
  }
  if (d.count > 0) {
    d.report = std::to_string(d.count) + " cells differ\n" + d.report;
    for (int y = 0; y < 25; ++y) d.report += screen.row_text(y) + "\n";
  }
  return d;
}

class TerminalMatrix : public ::testing::TestWithParam<Combo> {
 protected:
  void SetUp() override {
    if (!have("tmux")) GTEST_SKIP() << "tmux is not installed";
  }
  std::string command(const char* program) const {
    const Combo& c = GetParam();
    return std::string("env ") + (c.utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C") + " TERM=" + c.term +
           " " + c.env + " " + program;
  }
};

// The demonstration's first still screens on the emulated PC, headless: the banner stopped in
// each of its eight turns of colour, the greeting and the feature list, each as it stands when
// the prompt under it waits.
struct DemoScreens {
  std::array<PcScreen, 8> still;
  PcScreen greeting, features;
};

PcScreen screen_of(const HeadlessPC& pc) {
  PcScreen s;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) {
      s.ch[y * 80 + x] = pc.char_at(x, y);
      s.attr[y * 80 + x] = pc.attr_at(x, y);
    }
  }
  return s;
}

bool shows(const HeadlessPC& pc, std::string_view text) {
  for (int y = 0; y < pc.rows(); ++y) {
    if (pc.row_text(y).find(text) != std::string::npos) return true;
  }
  return false;
}

DemoScreens make_demo_screens(bool mono) {
  DemoScreens out;
  PcConfig config;  // as the terminal backend powers the PC on
  if (mono) {
    config.adapter = AdapterKind::MDA;
    config.start_mode = 7;
  }
  config.mouse_driver = true;
  config.mouse_buttons = 2;
  for (int turn = 0; turn < 8; ++turn) {
    testkit::Session session(config);
    HeadlessPC& pc = session.pc();
    const auto prompt = [&pc] { return shows(pc, prompt_text); };
    // Stopped half-way through the turn.
    pc.until([&pc] { return shows(pc, "Thank you for watching!"); }, "the banner")
        .ticks(turn * BANNER_LINE_LENGTH + BANNER_LINE_LENGTH / 2)
        .key("Enter")
        .until(prompt, "the banner stopped")
        .do_now([&] { out.still[turn] = screen_of(pc); })
        .key("Enter");
    if (turn == 0) {
      pc.until([&] { return prompt() && shows(pc, greeting_text); }, "the greeting")
          .do_now([&] { out.greeting = screen_of(pc); })
          .key("Enter")
          .until([&] { return prompt() && shows(pc, feature_closing_line); }, "the features")
          .do_now([&] { out.features = screen_of(pc); });
    }
    try {
      demo_main();
    } catch (const HeadlessScriptExhausted&) {
      // The script ends at a prompt where only main_window is open (the greeting's, or the
      // feature list's): the rest of the program is not played.
      demo_finish();
    }
  }
  return out;
}

const DemoScreens& demo_screens(bool mono) {
  static const DemoScreens colour = make_demo_screens(false);
  static const DemoScreens monochrome = make_demo_screens(true);
  return mono ? monochrome : colour;
}

#ifdef PANELITE_HELLO_PROGRAM
// The example's window, cell by cell, against the screen it prints without a terminal (the
// emulated screen); the line it adds in a terminal is left out.
TEST_P(TerminalMatrix, HelloShowsItsScreenCellByCell) {
  const Combo& combo = GetParam();
  const ExpectedShow show = expected_show(combo);
  std::istringstream emulated(run(std::string(PANELITE_HELLO_PROGRAM) + " </dev/null"));
  TmuxPane pane(PANE_TERM);
  pane.start_recorded(command(PANELITE_HELLO_PROGRAM));
  ASSERT_TRUE(pane.wait_for_text("Press a key or click to end.")) << pane.capture();
  testsupport::VtermScreen screen(80, 25, combo.utf8);
  screen.feed(pane.settled_recording());
  std::string line;
  for (int y = 0; y < 25 && std::getline(emulated, line); ++y) {
    if (screen.row_text(y).find("Press a key or click to end.") != std::string::npos) continue;
    int x = 0;
    for (std::size_t i = 0; i < line.size() && x < 80; ++x) {
      const Utf8Step step = utf8_decode_step(std::string_view(line).substr(i));
      ASSERT_EQ(step.result, Utf8Result::CHARACTER) << line;
      const int code = cp437_from_unicode(step.code);
      ASSERT_GE(code, 0) << line;
      EXPECT_EQ(static_cast<std::uint32_t>(screen.cell(x, y).ch),
                static_cast<std::uint32_t>(show.glyph(static_cast<std::uint8_t>(code))))
          << "cell " << x << "," << y << "\n"
          << screen.row_text(y);
      i += step.length;
    }
  }
  const std::string bytes = pane.recorded();
  if (!combo.utf8) {
    for (unsigned char b : bytes) ASSERT_LT(b, 0x80) << "an 8-bit byte in an ASCII locale";
  }
  pane.keys("x");
  EXPECT_TRUE(pane.wait_for_text("exit=0")) << pane.capture();
}
#endif

#ifdef PANELITE_DEMO_PROGRAM
// The demonstration's opening in every combination: the banner's frame joined at its corners
// and the maker's lines legible while it turns; then its first still screens (the banner
// stopped, the greeting, the feature list), each cell's glyph and colours against the emulated
// PC's screen at the same point, as this terminal and locale show them.
TEST_P(TerminalMatrix, DemoFirstScreensMatchTheEmulatedScreenCellByCell) {
  const Combo& combo = GetParam();
  const ExpectedShow show = expected_show(combo);
  const DemoScreens& emulated = demo_screens(combo.mono);
  TmuxPane pane(PANE_TERM);
  pane.start_recorded(command(PANELITE_DEMO_PROGRAM));
  ASSERT_TRUE(pane.wait_for_text("Thank you for watching!")) << pane.capture();
  testsupport::VtermScreen screen(80, 25, combo.utf8);
  std::size_t fed = 0;
  const auto feed_settled = [&](std::chrono::milliseconds most) {
    const std::string bytes = pane.settled_recording(most);
    screen.feed(std::string_view(bytes).substr(fed));
    fed = bytes.size();
  };
  const auto expect_shown = [&](const PcScreen& pc, const char* what) {
    const Differences d = differences(show, pc, screen);
    EXPECT_EQ(d.count, 0) << what << ": " << d.report;
  };
  feed_settled(std::chrono::milliseconds(300));
  std::string all;
  for (int y = 0; y < 25; ++y) all += screen.row_text(y) + "\n";
  EXPECT_NE(all.find("Panelite Window Library, Version 1.0"), std::string::npos) << all;
  EXPECT_NE(all.find("Thank you for watching!  Press any key when you are ready..."),
            std::string::npos)
      << all;
  int top = -1;
  for (int y = 0; y < 25 && top < 0; ++y) {
    if (screen.cell(1, y).ch == show.glyph(0xC9)) top = y;
  }
  ASSERT_GE(top, 0) << all;
  EXPECT_EQ(screen.cell(78, top).ch, show.glyph(0xBB)) << all;
  EXPECT_EQ(screen.cell(40, top).ch, show.glyph(0xCD)) << all;

  // The banner stopped: its colours are those of the turn it had reached, so it is compared
  // with the emulated banner stopped in the turn that looks most like it.
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_for_text(prompt_text)) << pane.capture();
  feed_settled(std::chrono::seconds(10));
  const PcScreen* still = &emulated.still[0];
  for (const PcScreen& turn : emulated.still) {
    if (differences(show, turn, screen).count < differences(show, *still, screen).count) {
      still = &turn;
    }
  }
  expect_shown(*still, "the banner stopped");

  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_for_text(greeting_text)) << pane.capture();
  feed_settled(std::chrono::seconds(10));
  expect_shown(emulated.greeting, "the greeting");

  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_for_text(feature_closing_line)) << pane.capture();
  feed_settled(std::chrono::seconds(10));
  expect_shown(emulated.features, "the feature list");

  pane.keys("C-c");
  EXPECT_TRUE(pane.wait_for_text("exit=")) << pane.capture();
}
#endif

constexpr auto C16 = TerminalColours::ANSI16;
constexpr auto C256 = TerminalColours::PALETTE256;
constexpr auto C24 = TerminalColours::TRUECOLOUR;
constexpr auto NONE = TerminalColours::NONE;
const Combo COMBOS[] = {
    {"xterm_256color_utf8", "xterm-256color", "", true, C256, false},
    {"xterm_256color_truecolor", "xterm-256color", "COLORTERM=truecolor", true, C24, false},
    {"xterm_256color_no_color", "xterm-256color", "NO_COLOR=1", true, C256, true},
    {"screen_256color_utf8", "screen-256color", "", true, C256, false},
    {"xterm_utf8", "xterm", "", true, C16, false},
    {"vt100_utf8", "vt100", "", true, NONE, true},
    {"linux_utf8", "linux", "", true, C16, false},
    {"xterm_256color_c", "xterm-256color", "", false, C256, false},
    {"screen_256color_c", "screen-256color", "", false, C256, false},
    {"vt100_c", "vt100", "", false, NONE, true},
    {"linux_c", "linux", "", false, C16, false},
    {"xterm_c_no_color", "xterm", "NO_COLOR=1", false, C16, true},
};

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalMatrix, ::testing::ValuesIn(COMBOS),
                         [](const ::testing::TestParamInfo<Combo>& info) {
                           return std::string(info.param.name);
                         });

#ifdef PANELITE_TERMINAL_PROBE
// In a locale with an 8-bit character set (ISO-8859-1, made with localedef in a directory of the
// test's own and found through LOCPATH) the probe's table of all 256 codes reaches the
// terminal with the locale's letters as its bytes: the recording, turned into UTF-8 by the
// iconv program (not by the code under test) and replayed, shows each accented letter the code
// page shares with the locale as itself, the lines from the line-drawing set, and the rest as
// ASCII. Letters typed as the locale's bytes arrive as their code page 437 keys.
TEST(TerminalLatin1, LettersGoOutAndComeInAsTheLocalesBytes) {
  if (!have("tmux") || !have("iconv")) GTEST_SKIP() << "tmux or iconv is not installed";
  TmuxPane locales;  // a private directory for the locale
  // Without localedef or the locale's sources the locale is missing, and the program judges
  // it by its name, as it does for any locale the system lacks.
  run("localedef -i en_US -f ISO-8859-1 " + shell_quoted(locales.dir() + "/en_US.ISO-8859-1") +
      " >/dev/null 2>&1");
  // glibc keeps the list of LOCPATH's folders for the locales it loads from them, which the
  // leak checker of a sanitizer build would report as the program's leak. The function is
  // named as its alias argz_add_sep or as __argz_add_sep, as the symbolizer finds it; a
  // suppression matches any function whose name holds the pattern.
  const std::string suppressions = locales.dir() + "/leaks";
  std::ofstream(suppressions) << "leak:argz_add_sep\n";
  TmuxPane pane(PANE_TERM);
  pane.start_recorded("env LOCPATH=" + shell_quoted(locales.dir()) +
                      " LSAN_OPTIONS=suppressions=" + shell_quoted(suppressions) +
                      " LC_ALL=en_US.ISO-8859-1 TERM=xterm-256color " + PANELITE_TERMINAL_PROBE);
  ASSERT_TRUE(pane.wait_for_text("Panelite terminal probe")) << pane.capture();
  const std::string bytes = pane.settled_recording();
  for (unsigned char b : bytes) ASSERT_FALSE(b >= 0x80 && b <= 0x9F) << "a C1 control byte";
  std::ofstream(pane.dir() + "/latin1", std::ios::binary) << bytes;
  int status = -1;
  const std::string utf8 =
      run("iconv -f ISO-8859-1 -t UTF-8 " + shell_quoted(pane.dir() + "/latin1"), &status);
  ASSERT_EQ(status, 0);
  testsupport::VtermScreen screen(80, 25, true);
  screen.feed(utf8);
  ExpectedShow show;
  show.utf8 = false;
  show.latin1 = true;
  show.acsc = run("tput -T xterm-256color acsc");
  for (int c = 0; c < 256; ++c) {
    const char32_t shown = screen.cell(c % 64, 3 + c / 64).ch;
    const char32_t want = show.glyph(static_cast<std::uint8_t>(c));
    if (want == 0) {
      EXPECT_TRUE(shown >= 0x20 && shown < 0x7F) << "code " << hex(c) << " as ASCII";
    } else {
      EXPECT_EQ(static_cast<std::uint32_t>(shown), static_cast<std::uint32_t>(want))
          << "code " << hex(c);
    }
  }
  EXPECT_EQ(static_cast<std::uint32_t>(screen.cell(0x82 % 64, 3 + 0x82 / 64).ch), 0xE9u) << "é";

  pane.keys("-H e9");  // é
  EXPECT_TRUE(pane.wait_for_text("key 0082")) << pane.capture();
  pane.keys("-H d1");  // Ñ
  EXPECT_TRUE(pane.wait_for_text("key 00A5")) << pane.capture();
  pane.keys("q");
  EXPECT_TRUE(pane.wait_for_text("exit=0")) << pane.capture();
}
#endif

// GNU screen with its default settings in a tmux pane, the probe inside it. screen holds an
// Esc back for its maptimeout (300 ms) to see whether a key sequence follows: an Esc alone
// reaches the program after that, then waits the decoder's timeout and is Esc. A key typed
// within those 300 ms reaches the program in the same read as the Esc, exactly as Alt with
// that key would, and is taken as the Alt combination.
TEST(TerminalGnuScreen, EscThenAKeyHalfASecondLaterIsEscThenTheKey) {
  if (!have("tmux") || !have("screen")) GTEST_SKIP() << "tmux or GNU screen is not installed";
  TmuxPane probe_dir;  // a private directory for screen's sockets
  const std::string screendir = probe_dir.dir() + "/screens";
  mkdir(screendir.c_str(), 0700);
  TmuxPane pane(PANE_TERM);
  pane.start_recorded("env SCREENDIR=" + screendir + " screen -c /dev/null " +
                      PANELITE_TERMINAL_PROBE);
  ASSERT_TRUE(pane.wait_for_text("Panelite terminal probe")) << pane.capture();
  pane.keys("Escape");
  EXPECT_TRUE(pane.wait_for_text("key 011B")) << pane.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  pane.keys("a");
  EXPECT_TRUE(pane.wait_for_text("key 1E61")) << "a, not Alt-A\n" << pane.capture();
  pane.keys("q");
  EXPECT_TRUE(pane.wait_for_text("[screen is terminating]") || pane.wait_for_text("exit="))
      << pane.capture();
}

}  // namespace
}  // namespace panelite
