#include "testing/testing.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace panelite::testkit {
namespace {

// Writes character `c` with attribute `a` straight into the shown screen at (x, y).
void poke(int x, int y, std::uint8_t c, std::uint8_t a) {
  const VideoState vs = video_state();
  const std::uint32_t at =
      far_linear(vs.display) + static_cast<std::uint32_t>((y * vs.cols + x) * 2);
  pc_memory()[at] = c;
  pc_memory()[at + 1] = a;
}

void poke_text(int x, int y, const std::string& s, std::uint8_t a = 0x07) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    poke(x + static_cast<int>(i), y, static_cast<std::uint8_t>(s[i]), a);
  }
}

std::size_t count_of(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(TestkitSession, OneAtATimeAndEachStartsFromPowerOn) {
  {
    Session s;
    s.start_screen(80, 25);
    EXPECT_THROW(Session second, std::logic_error);
    static Window w;
    ASSERT_EQ(window_create(1, 1, 10, 5, 1, 0, w), 0);
    window_show(w);
    EXPECT_EQ(window_top, &w);
  }
  Session s;  // the first is gone: a new one may start, with the window stack cleared
  EXPECT_EQ(window_top, nullptr);
  EXPECT_EQ(window_count, 0);
  s->type("a");
  EXPECT_FALSE(s->script_done());
  EXPECT_EQ(key_read() & 0xFF, 'a');
}

// The kit's screen has the size asked for, as the display shows it; a size the display lacks
// is refused with the sizes it offers, rather than set on a display of another width.
TEST(TestkitSession, StartScreenSetsOnlySizesTheDisplayHas) {
  {
    Session s;
    EXPECT_THROW(
        {
          try {
            s.start_screen(120, 40);
          } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("cannot be 120 by 40"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("own size, now 80 by 25"), std::string::npos)
                << e.what();
            throw;
          }
        },
        std::invalid_argument);
    EXPECT_EQ(screen_cols, 0);
  }
  Session s;
  s->set_terminal_size(120, 40);
  s.start_screen(120, 40);
  EXPECT_EQ(s.pc().cols(), 120);
  EXPECT_EQ(s.pc().rows(), 40);
  EXPECT_EQ(screen_cols, 120);
  EXPECT_EQ(screen_rows, 40);
}

TEST(TestkitSession, ConfigChoosesTheAdapter) {
  PcConfig mono;
  mono.adapter = AdapterKind::MDA;
  mono.start_mode = 7;
  Session s(mono);
  EXPECT_EQ(video_state().adapter, AdapterKind::MDA);
  EXPECT_EQ(s.pc().cols(), 80);
}

class TestkitScreen : public ::testing::Test {
 protected:
  void SetUp() override { s.start_screen(80, 25); }
  Session s;
};

TEST_F(TestkitScreen, TextShowsEachCodeAsItsGlyph) {
  struct Case {
    std::uint8_t code;
    const char* glyph;
  } cases[] = {{'A', "A"}, {0x00, " "}, {0xC9, "╔"}, {0x01, "☺"}, {0xB0, "░"}, {0xFF, "\u00A0"}};
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) poke(i, 3, cases[i].code, 0x07);
  const std::string row = row_utf8(s.pc(), 3);
  std::string expected;
  for (const Case& c : cases) expected += c.glyph;
  EXPECT_EQ(row.substr(0, expected.size()), expected);
  EXPECT_EQ(row.substr(expected.size()), std::string(80 - std::size(cases), ' '));

  EXPECT_EQ(row_utf8(s.pc(), -1), "");
  EXPECT_EQ(row_utf8(s.pc(), 25), "");
  const std::string all = screen_utf8(s.pc());
  EXPECT_EQ(count_of(all, "\n"), 25u);
  EXPECT_NE(all.find(row + "\n"), std::string::npos);
}

TEST_F(TestkitScreen, AnsiCarriesColoursAndEndsEveryRowWithAReset) {
  poke_text(0, 0, "Hi", 0x1E);  // yellow on blue
  poke(2, 0, 'x', 0x9E);        // the same, blinking
  const std::string ansi = screen_ansi(s.pc());
  EXPECT_EQ(ansi.rfind("\x1b[0;38;2;255;255;85;48;2;0;0;170mHi", 0), 0u);
  EXPECT_NE(ansi.find("\x1b[0;5;38;2;255;255;85;48;2;0;0;170mx"), std::string::npos);
  EXPECT_EQ(count_of(ansi, "\x1b[0m\n"), 25u);
  // A run of one attribute takes one sequence: row 1 is all 07h.
  const std::size_t row1 = ansi.find('\n') + 1;
  const std::string second = ansi.substr(row1, ansi.find('\n', row1) - row1);
  EXPECT_EQ(count_of(second, "\x1b["), 2u);  // its colour, and the reset at its end
}

TEST(TestkitMono, AnsiShowsTheMonochromeLook) {
  PcConfig mono;
  mono.adapter = AdapterKind::MDA;
  mono.start_mode = 7;
  Session s(mono);
  s.start_screen(80, 25);
  poke(0, 0, 'i', 0x70);  // inverse: black on light grey
  poke(1, 0, 'u', 0x01);  // underlined
  const std::string ansi = screen_ansi(s.pc());
  EXPECT_EQ(ansi.rfind("\x1b[0;38;2;0;0;0;48;2;170;170;170mi", 0), 0u);
  EXPECT_NE(ansi.find("\x1b[0;4;38;2;170;170;170;48;2;0;0;0mu"), std::string::npos);
  EXPECT_NE(attribute_grid(s.pc()).find("70h black on light grey"), std::string::npos);
}

TEST_F(TestkitScreen, AttributeGridMarksTheCellsThatDifferFromTheCommonest) {
  poke(5, 2, 'a', 0x1E);
  poke(6, 2, 'b', 0x4F);
  poke(7, 4, 'c', 0x1E);
  const std::string grid = attribute_grid(s.pc());
  EXPECT_NE(grid.find("  2 |....."
                      "AB" +
                      std::string(73, '.') + "|\n"),
            std::string::npos);
  EXPECT_NE(grid.find("  4 |......."
                      "A" +
                      std::string(72, '.') + "|\n"),
            std::string::npos);
  EXPECT_NE(grid.find("  .  07h light grey on black"), std::string::npos);
  EXPECT_NE(grid.find("  A  1Eh yellow on blue"), std::string::npos);
  EXPECT_NE(grid.find("  B  4Fh white on red"), std::string::npos);
}

TEST_F(TestkitScreen, FindTextLooksRowByRowAndMatchesGlyphs) {
  poke_text(10, 7, "Save");
  poke(9, 7, 0xC9, 0x07);
  poke_text(3, 12, "Save");
  EXPECT_EQ(find_text(s.pc(), "Save"), (Cell{10, 7}));
  EXPECT_EQ(find_text(s.pc(), "╔Save"), (Cell{9, 7}));
  EXPECT_EQ(find_text(s.pc(), "Load"), std::nullopt);
  EXPECT_EQ(find_text(s.pc(), ""), std::nullopt);
  EXPECT_EQ(find_text(s.pc(), std::string(81, ' ')), std::nullopt);  // longer than a row
}

TEST_F(TestkitScreen, CheckTextPassesOnAMatch) {
  poke_text(4, 6, "Hello");
  poke(9, 6, 0xCD, 0x07);
  const Check c = check_text(s.pc(), 4, 6, "Hello═");
  EXPECT_TRUE(c) << c.report;
  EXPECT_EQ(c.report, "");
}

TEST_F(TestkitScreen, CheckTextNamesAndMarksEachDifferingCell) {
  poke_text(4, 6, "Hello");
  const Check c = check_text(s.pc(), 4, 6, "Help!");
  ASSERT_FALSE(c);
  EXPECT_NE(c.report.find("at column 7, row 6: expected 'p', found 'l' (code 6Ch)"),
            std::string::npos)
      << c.report;
  EXPECT_NE(c.report.find("at column 8, row 6: expected '!', found 'o'"), std::string::npos);
  EXPECT_EQ(c.report.find("column 6, row 6"), std::string::npos);  // 'l' matched
  // The marks sit under the two cells, below row 6 of the numbered text.
  EXPECT_NE(c.report.find("  6 |    Hello" + std::string(71, ' ') + "|\n" +
                          std::string(5 + 7, ' ') + "^^\n"),
            std::string::npos)
      << c.report;
  EXPECT_NE(c.report.find("In colour:"), std::string::npos);  // the whole dump follows
}

TEST_F(TestkitScreen, ChecksOutsideTheScreenFailWithoutReading) {
  struct Case {
    int x, y;
    const char* text;
    const char* says;
  } cases[] = {
      {-1, 0, "a", "column -1, row 0 is outside the 80 by 25 screen"},
      {0, 25, "a", "column 0, row 25 is outside"},
      {79, 0, "ab", "runs past the end of row 0"},
      {0, -2147483647 - 1, "a", "outside"},
  };
  for (const Case& k : cases) {
    const Check c = check_text(s.pc(), k.x, k.y, k.text);
    EXPECT_FALSE(c) << k.x << "," << k.y;
    EXPECT_NE(c.report.find(k.says), std::string::npos) << c.report;
  }
  EXPECT_FALSE(check_attr(s.pc(), 80, 0, 1, 0x07));
  EXPECT_FALSE(check_attr(s.pc(), 78, 0, 3, 0x07));
  EXPECT_TRUE(check_attr(s.pc(), 78, 0, 2, 0x07));
  EXPECT_TRUE(check_attr(s.pc(), -5, -5, 0, 0x07));  // nothing to check
  EXPECT_FALSE(check_rows(s.pc(), 24, {"", ""}));
  EXPECT_FALSE(check_rows(s.pc(), 2147483647, {"x"}));
}

TEST_F(TestkitScreen, BytesThatAreNotUtf8NeverMatch) {
  poke_text(0, 0, "ab");
  for (const std::string bad : {"a\xff", "a\xc3", "a\xc0\xaf", "a\xed\xa0\x80"}) {
    const Check c = check_text(s.pc(), 0, 0, bad);
    EXPECT_FALSE(c) << bad;
    EXPECT_NE(c.report.find("expected U+FFFD"), std::string::npos) << c.report;
  }
}

TEST_F(TestkitScreen, CheckRowsReportsEveryDifferenceOnEveryRow) {
  poke_text(0, 1, "one");
  poke_text(0, 2, "two");
  EXPECT_TRUE(check_rows(s.pc(), 1, {"one", "two", ""}));
  const Check c = check_rows(s.pc(), 1, {"onE", "TwO"});
  ASSERT_FALSE(c);
  EXPECT_NE(c.report.find("3 cells differ"), std::string::npos) << c.report;
  EXPECT_NE(c.report.find("at column 2, row 1"), std::string::npos);
  EXPECT_NE(c.report.find("at column 0, row 2"), std::string::npos);
  EXPECT_NE(c.report.find("at column 2, row 2"), std::string::npos);
}

TEST_F(TestkitScreen, CheckAttrNamesTheColoursItFound) {
  poke_text(0, 5, "abc", 0x1E);
  poke(1, 5, 'b', 0x1F);
  EXPECT_TRUE(check_attr(s.pc(), 0, 5, 1, 0x1E));
  const Check c = check_attr(s.pc(), 0, 5, 3, 0x1E);
  ASSERT_FALSE(c);
  EXPECT_NE(
      c.report.find("at column 1, row 5: expected 1Eh yellow on blue, found 1Fh white on blue"),
      std::string::npos)
      << c.report;
  EXPECT_EQ(c.report.find("at column 0, row 5: expected"), std::string::npos);
}

// ---- Scripting the user ----

// The screen the kit starts comes with the mouse, as run_in_terminal() gives a program one: a
// click scripted first reaches the program's first wait.
TEST_F(TestkitScreen, AClickReachesTheProgramFromTheFirstStep) {
  s->mouse_move(12, 7).click();
  event_wait();
  EXPECT_EQ(event_from_mouse, 1);
  EXPECT_EQ(event_mouse_x, 12);
  EXPECT_EQ(event_mouse_y, 7);
  EXPECT_EQ(event_button, 0);
}

// A script whose clicks a program never reads ends with a message that says why: the program
// has not read the mouse since the press (no mouse_init()). A program that reads it gets no such
// advice when its script runs out for another reason.
TEST(TestkitScript, AStalledClickSaysToInitialiseTheMouse) {
  for (const bool mouse_read : {false, true}) {
    SCOPED_TRACE(mouse_read ? "the program reads the mouse" : "the mouse never initialised");
    Session s;
    video_init(80, 25);
    if (mouse_read) mouse_init();
    s->mouse_move(5, 5).click();
    std::string said;
    try {
      event_wait();  // the click, for a program that reads the mouse
      event_wait();  // nothing more comes
    } catch (const HeadlessScriptExhausted& e) {
      said = e.what();
    }
    EXPECT_NE(said, "");
    EXPECT_EQ(said.find("mouse_init()") != std::string::npos, !mouse_read) << said;
  }
}

// Every call that takes text takes UTF-8: typed text and key names become the keys of their
// code page 437 characters, and a wait for text compares the screen's glyphs. Text that is not
// UTF-8 is code page 437 bytes, as before; a character code page 437 lacks is refused.
TEST_F(TestkitScreen, ScriptTextIsUtf8) {
  s->type("Café ½").key("é");
  std::string typed;
  for (int i = 0; i < 7; ++i) typed += static_cast<char>(key_read() & 0xFF);
  EXPECT_EQ(typed, "Caf\x82 \xAB\x82");

  s->type("Caf\x82");  // code page 437 bytes
  typed.clear();
  for (int i = 0; i < 4; ++i) typed += static_cast<char>(key_read() & 0xFF);
  EXPECT_EQ(typed, "Caf\x82");

  poke_text(3, 6, "Caf\x82 \xB0\xDB");
  poke(10, 6, 0x00, 0x07);  // 00h shows as a blank
  bool seen = false;
  s->until_text(6, "Café ░█ ").do_now([&] { seen = true; }).until_text(6, "f\x82 ");
  key_poll();
  key_poll();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(s->script_done());

  EXPECT_THROW(s->type("5 €"), std::invalid_argument);
  EXPECT_THROW(s->until_text(6, "€"), std::invalid_argument);
  EXPECT_THROW(s->key("€"), std::invalid_argument);
}

}  // namespace
}  // namespace panelite::testkit
