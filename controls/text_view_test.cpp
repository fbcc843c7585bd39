// The text viewer: lines indexed from UTF-8 (tabs, carriage returns, characters code page 437
// lacks), rows and scroll bars drawn, the keys and the mouse scrolling it, the search typed
// or asked for, files read or not, and records it cannot use.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "controls/views_fixture.h"

namespace panelite::testsupport {
namespace {

// "Line 1" to "Line n", every tenth one longer and every 25th holding "needle".
std::string numbered(int n) {
  std::string s;
  for (int k = 1; k <= n; ++k) {
    s += "Line " + std::to_string(k);
    if (k % 10 == 0) s += std::string(70, '.') + "|end";
    if (k % 25 == 0) s += " a Needle here";
    s += '\n';
  }
  return s;
}

// Each test starts with a shown viewer of 100 lines at top 0 and left 0, on a screen filled
// beforehand so that stray drawing has something to disturb.
class TextViewTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    lettered(0, 0, 79, 24, 'a');
    // The interior starts at screen column 11, row 3; the right border is column 69 and the bottom
    // border row 21. The positions in the tests follow from these.
    ASSERT_EQ(text_view_create(10, 2, 69, 21, " Notes ", v), 0);  // 60 x 20: 58 x 18 inside
    ASSERT_EQ(text_view_set_text(numbered(100), v), 0);
    text_view_show(v);
  }
  void TearDown() override {
    // Before the base class tears down, while the library the window belongs to is still set up.
    text_view_destroy(v);
    ViewsTest::TearDown();
  }
  // Interior row r as the screen shows it, blanks at the end dropped.
  std::string shown(int r) {
    std::string s = row(3 + r, 11, 58);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // The bottom border from its second cell, as code page 437.
  std::string bottom_border() { return machine().row_text(21, 11, 58); }
  // Sets the event variables directly, past the keyboard queue, and requires the viewer to take
  // the key. Keys for the search prompt still come from the machine's queue.
  void key(std::int16_t k) {
    event_from_mouse = 0;
    event_key = k;
    EXPECT_EQ(text_view_handle_event(v), 1) << "key " << k;
  }
  // Goes the whole way through the simulated mouse and next_event, and requires the press to land
  // on something the viewer takes.
  void click(int x, int y) {
    machine().mouse_move(x, y).click();
    next_event();
    EXPECT_EQ(text_view_handle_event(v), 1);
  }
  TextView v{};
};

// The viewer is never shown here, so this covers indexing without drawing. Expected lines are
// CP437 bytes: é becomes the one byte 0x82, while € has no place there and becomes "?". Each case
// gets a fresh library state and machine.
TEST(TextViewLines, TheTextIsIndexedIntoCodePage437Lines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    const char* why;
  } const cases[] = {
      {"", {}, "no text, no lines"},
      {"one", {"one"}, "no final line feed"},
      {"one\n", {"one"}, "a final line feed ends the line"},
      {"one\n\n", {"one", ""}, "an empty last line"},
      {"a\r\nb\r\n", {"a", "b"}, "carriage returns before line feeds dropped"},
      {"\tx\nab\tc\n12345678\ty", {"        x", "ab      c", "12345678        y"}, "tabs to 8"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xE2\x94\x80", {"caf\x82 ? \xC4"}, "é, €, ─"},
      {"bad \xC3 end", {"bad ? end"}, "malformed UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    library_reset_state();
    HeadlessPC pc;
    video_init(80, 25);
    TextView v{};
    ASSERT_EQ(text_view_create(0, 0, 40, 10, nullptr, v), 0);
    ASSERT_EQ(text_view_set_text(c.text, v), 0);
    ASSERT_EQ(text_view_line_count(v), static_cast<std::int32_t>(c.lines.size()));
    std::int32_t width = 0;
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      EXPECT_EQ(text_view_line(static_cast<std::int32_t>(k), v), c.lines[k]);
      width = std::max<std::int32_t>(width, static_cast<std::int32_t>(c.lines[k].size()));
    }
    EXPECT_EQ(text_view_width(v), width);
    // One before the first line and one past the last both read as empty.
    EXPECT_EQ(text_view_line(-1, v), "");
    EXPECT_EQ(text_view_line(static_cast<std::int32_t>(c.lines.size()), v), "");
    text_view_destroy(v);
  }
  library_reset_state();
}

TEST_F(TextViewTest, TheRowsTheLineCountAndTheBarsShow) {
  EXPECT_NE(machine().row_text(2).find(" Notes "), std::string::npos);
  EXPECT_EQ(shown(0), "Line 1");
  EXPECT_EQ(shown(17), "Line 18");
  // "1/100" fills columns 11 to 15 and a cell of border line follows, which puts the left arrow at
  // 17 below.
  EXPECT_EQ(bottom_border().substr(0, 6), "1/100\xC4");
  EXPECT_EQ(row(3, 69, 1), "▲");
  EXPECT_EQ(row(4, 69, 1), "■") << "the thumb at the top";
  EXPECT_EQ(row(20, 69, 1), "▼");
  EXPECT_EQ(row(21, 17, 1), "◄");
  EXPECT_EQ(row(21, 68, 1), "►");
  EXPECT_EQ(row(21, 18, 1), "■");
  EXPECT_EQ(row(21, 69, 1), "┘") << "the corner stays a corner";
}

TEST_F(TextViewTest, KeysScrollByLinesPagesAndToTheEnds) {
  struct Step {
    std::int16_t key;
    std::int32_t top, left;
    const char* first_row;
  } const steps[] = {
      {KEY_DOWN, 1, 0, "Line 2"},     {KEY_UP, 0, 0, "Line 1"},
      {KEY_UP, 0, 0, "Line 1"},  // at the top already
      {KEY_PGDN, 17, 0, "Line 18"},   {KEY_PGUP, 0, 0, "Line 1"},
      {256 + 0x75, 82, 0, "Line 83"},  // Ctrl-End: the last line on the last row
      {KEY_DOWN, 82, 0, "Line 83"},   {KEY_RIGHT, 82, 1, "ine 83"},
      {KEY_END, 82, 38, ""},  // the longest line's end (line 50, 96 columns) in the last column
      {KEY_LEFT, 82, 37, ""},         {KEY_HOME, 82, 0, "Line 83"},
      {256 + 0x77, 0, 0, "Line 1"},  // Ctrl-Home
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.first_row);
    key(s.key);
    EXPECT_EQ(v.top, s.top);
    EXPECT_EQ(v.left, s.left);
    EXPECT_EQ(shown(0), s.first_row);
  }
  key(256 + 0x75);
  EXPECT_EQ(shown(17).substr(0, 9), "Line 100.");
  EXPECT_EQ(bottom_border().substr(0, 7), "83/100\xC4");
  // Row 19 is the last track cell, just above the arrow on row 20.
  EXPECT_EQ(row(19, 69, 1), "■") << "the thumb at the bottom";
  event_from_mouse = 0;
  event_key = 'q';
  EXPECT_EQ(text_view_handle_event(v), 0) << "a key it has no use for is handed on";
}

TEST_F(TextViewTest, TheMouseStepsPagesAndDragsOnBothBars) {
  click(69, 20);  // ▼
  EXPECT_EQ(v.top, 1);
  click(69, 3);  // ▲
  EXPECT_EQ(v.top, 0);
  click(69, 15);  // the track below the thumb: a page
  EXPECT_EQ(v.top, 17);
  // This pages back only because the page before moved the thumb below row 5; on the thumb itself
  // the press would start a drag.
  click(69, 5);  // above it
  EXPECT_EQ(v.top, 0);
  // The whole drag is queued first, since a single text_view_handle_event call follows the mouse
  // from press to release. Row 12 is track cell 8 of 0 to 15; row 40 lies far below the window and
  // is clamped to cell 15, which gives 82.
  machine()
      .mouse_move(69, 4)
      .mouse_press()
      .mouse_move(69, 12)
      .until([&] { return v.top > 30; }, "the thumb dragged half-way")
      .mouse_move(69, 40)
      .until([&] { return v.top == 82; }, "dragged past the end")
      .mouse_release();
  next_event();
  EXPECT_EQ(text_view_handle_event(v), 1);
  EXPECT_EQ(v.top, 82);
  click(68, 21);  // ►
  EXPECT_EQ(v.left, 1);
  click(18, 21);  // ◄, after "83/100"
  EXPECT_EQ(v.left, 0);
  machine().mouse_move(30, 10).click();  // the text itself is not the viewer's to take
  next_event();
  EXPECT_EQ(text_view_handle_event(v), 0);
  // Two turns are six lines: none are left below 82, and going back gives 76.
  EXPECT_EQ(text_view_wheel(2, v), 0) << "at the end already";
  EXPECT_EQ(text_view_wheel(-2, v), 1);
  EXPECT_EQ(v.top, 76);
}

TEST_F(TextViewTest, TheSearchFindsForwardAgainAndRoundTheEnd) {
  EXPECT_EQ(text_view_find("needle", v), 1);
  EXPECT_EQ(v.found_line, 24);
  EXPECT_EQ(v.found_column, 10);
  EXPECT_EQ(v.top, 24) << "its line brought to the first row";
  // The match covers columns 10 to 15; column 16, right after its six letters, must keep the plain
  // colour.
  EXPECT_EQ(machine().attr_at(11 + 10, 3), v.found_attr);
  EXPECT_EQ(machine().attr_at(11 + 16, 3), v.attr);
  for (const std::int32_t want : {49, 74, 99, 24}) {
    EXPECT_EQ(text_view_find_next(v), 1);
    EXPECT_EQ(v.found_line, want);
  }
  EXPECT_EQ(v.found_column, 10);
  // A failed search clears the match; the empty and null queries after it leave
  // text_view_find_next nothing to look for.
  EXPECT_EQ(text_view_find("haystack", v), 0);
  EXPECT_EQ(v.found_line, -1);
  EXPECT_EQ(text_view_find("", v), 0);
  EXPECT_EQ(text_view_find(nullptr, v), 0);
  EXPECT_EQ(text_view_find_next(v), 0);
  // A match far to the right scrolls sideways to it.
  EXPECT_EQ(text_view_find("|END", v), 1);
  // Seven characters of "Line" and a two-digit number, then 70 dots, put the bar at 77, beyond the
  // 58 columns in view.
  EXPECT_EQ(v.found_column, 77);
  EXPECT_GT(v.left, 0);
}

TEST_F(TextViewTest, ASearchTypedAfterASlashAndAgainByF3) {
  // Queued before the slash, because the prompt reads its keys inside the text_view_handle_event
  // call that key() makes.
  machine().type("needle").key("Enter");
  key('/');
  EXPECT_EQ(v.found_line, 24);
  key(256 + 0x3D);  // F3
  EXPECT_EQ(v.found_line, 49);
  key('n');
  EXPECT_EQ(v.found_line, 74);
  // What was typed is thrown away on Esc, so the match found by 'n' has to stay.
  machine().type("Line 3").key("Backspace").key("Esc");
  key(6);  // Ctrl-F, given up with Esc
  EXPECT_EQ(v.found_line, 74);
  EXPECT_EQ(shown(17).substr(0, 7), "Line 92") << "the prompt's row drawn again";
}

TEST_F(TextViewTest, FilesAreReadOrRefusedKeepingTheText) {
  // The process number in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("text-view-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "notes.txt", std::ios::binary) << "first\r\nsecond \xE2\x94\x82\n"; }
  EXPECT_EQ(text_view_load_file((dir / "missing.txt").c_str(), v), -1);
  EXPECT_EQ(text_view_load_file(dir.c_str(), v), -1) << "a folder";
  EXPECT_EQ(text_view_load_file(nullptr, v), -1);
  // All three refusals must leave the fixture's 100 lines in place.
  EXPECT_EQ(text_view_line_count(v), 100);
  ASSERT_EQ(text_view_load_file((dir / "notes.txt").c_str(), v), 0);
  EXPECT_EQ(text_view_line_count(v), 2);
  EXPECT_EQ(shown(1), "second │");
  EXPECT_EQ(shown(2), "");
  EXPECT_EQ(bottom_border().substr(0, 4), "1/2\xC4");
  std::filesystem::remove_all(dir);
}

// Sized by its chrome, the viewer draws itself at the new size as the corner moves.
TEST_F(TextViewTest, SizedByItsChromeItDrawsAtTheNewSize) {
  WindowChrome c{};
  chrome_attach(v.window, CHROME_ALL, c);
  // The chrome knows only the window, so this hook with its context is how a resize reaches the
  // viewer's rows and bars.
  c.redraw = [](void* p) { text_view_draw(*static_cast<TextView*>(p)); };
  c.context = &v;
  EXPECT_EQ(chrome_size_to(60, 23, c), CHROME_SIZED);
  EXPECT_EQ(row(3 + 20, 11, 7), "Line 21");
  EXPECT_EQ(row(23, 69, 1), "▼");
  EXPECT_EQ(row(24, 69, 1), "┘");
  EXPECT_EQ(chrome_size_to(30, 8, c), CHROME_SIZED);
  EXPECT_EQ(row(8, 11, 6), "Line 6");
  EXPECT_EQ(row(8, 39, 1), "▼");
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(TextViewTest, TheModalRunEndsOnEscOrTheTerminalsResize) {
  machine().key("Down").key("Down").key("Esc");
  EXPECT_EQ(text_view_run(v), KEY_ESC);
  EXPECT_EQ(v.top, 2);
  keyboard_resize_events(true);
  // The second run starts from top 2, where the first one ended, and one wheel turn adds three
  // lines to make 5.
  machine().mouse_wheel(1).until([&] { return v.top == 5; }, "the wheel").resize(90, 30);
  EXPECT_EQ(text_view_run(v), KEY_RESIZE);
  // The resize is still in the queue after the run, for the caller to act on.
  EXPECT_EQ(key_poll(), KEY_RESIZE);
  keyboard_resize_events(false);
}

// In a zeroed record v.lines is null, so each call must return its refusal value without touching
// a window. text_view_run must come back at once instead of waiting for a key, and destroying
// twice must do nothing.
TEST(TextViewRecord, ARecordWithoutAViewerIsLeftAlone) {
  TextView none{};
  EXPECT_EQ(text_view_set_text("x", none), -1);
  EXPECT_EQ(text_view_load_file("/", none), -1);
  text_view_show(none);
  text_view_draw(none);
  text_view_scroll_to(5, 5, none);
  EXPECT_EQ(text_view_line_count(none), 0);
  EXPECT_EQ(text_view_width(none), 0);
  EXPECT_EQ(text_view_line(0, none), "");
  EXPECT_EQ(text_view_find("x", none), 0);
  EXPECT_EQ(text_view_find_next(none), 0);
  EXPECT_EQ(text_view_wheel(1, none), 0);
  EXPECT_EQ(text_view_handle_event(none), 0);
  EXPECT_EQ(text_view_run(none), KEY_ESC);
  text_view_destroy(none);
  text_view_destroy(none);
}

}  // namespace
}  // namespace panelite::testsupport
