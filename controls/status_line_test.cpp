// The status line: its hints drawn with their key names marked, a press on a hint giving its
// key as if typed, the pressed look while held, presses that give nothing, hints changed with
// the context, and what does not fit.
#include "controls/views_fixture.h"

namespace panelite::testsupport {
namespace {

// Checks the status line through the screen cells, the event globals and the line's own record.
// The fixture shows a line with three hints; tests queue pointer moves and presses on the
// simulated machine, then take the event and pass it to the line, which answers with a key or 0.
// Two tests use records of their own, one with a window never shown and one with no window.
constexpr std::int16_t KEY_ALT_X = 256 + 0x2D;
constexpr std::int16_t KEY_F10 = KEY_F1 + 9;

// Tildes switch the key colour on and off and take no column, so these lie on columns 1-7, 10-17
// and 20-29: a margin of one, then two blanks between hints.
const StatusHint MAIN_HINTS[] = {
    {"~F1~ Help", KEY_F1}, {"~F10~ Menu", KEY_F10}, {"~Alt-X~ Exit", KEY_ALT_X}};

class StatusLineTest : public ViewsTest {
 protected:
  // Creating resets the whole record, so it must come before the hints are set; they are first
  // drawn by the show. The backdrop ends at row 23, leaving row 24 to the line.
  void SetUp() override {
    ViewsTest::SetUp();
    lettered(0, 0, 79, 23, 'a');
    ASSERT_EQ(status_line_create(s), 0);
    status_line_set(MAIN_HINTS, 3, s);
    status_line_show(s);
  }
  void TearDown() override {
    status_line_destroy(s);
    ViewsTest::TearDown();
  }
  // Takes the next event and hands it to the status line.
  std::int16_t pressed() {
    // Fills the event globals the handler reads; for a press on a hint, the handler then follows
    // the mouse until release.
    next_event();
    return status_line_handle_event(s);
  }
  StatusLine s{};
};

TEST_F(StatusLineTest, TheHintsShowOnTheLastRowWithTheirKeysMarked) {
  EXPECT_EQ(row(24, 0, 80), " F1 Help  F10 Menu  Alt-X Exit" + std::string(50, ' '));
  EXPECT_EQ(machine().attr_at(1, 24), s.key_attr);  // F
  EXPECT_EQ(machine().attr_at(2, 24), s.key_attr);  // 1
  EXPECT_EQ(machine().attr_at(3, 24), s.attr);      // the blank after it
  EXPECT_EQ(machine().attr_at(4, 24), s.attr);      // H
  EXPECT_EQ(machine().attr_at(26, 24), s.attr);     // "Exit"
  // Without this, the colour checks above could not tell a key name from the rest.
  EXPECT_NE(s.key_attr, s.attr);
  EXPECT_EQ(status_line_item_at(1, 24, s), 0);
  EXPECT_EQ(status_line_item_at(7, 24, s), 0);
  EXPECT_EQ(status_line_item_at(8, 24, s), -1);  // between hints
  EXPECT_EQ(status_line_item_at(10, 24, s), 1);
  EXPECT_EQ(status_line_item_at(29, 24, s), 2);
  EXPECT_EQ(status_line_item_at(30, 24, s), -1);
  EXPECT_EQ(status_line_item_at(1, 23, s), -1);
}

TEST_F(StatusLineTest, AClickOnAHintGivesItsKeyAsIfTyped) {
  struct Case {
    int x;
    std::int16_t key;
  } const cases[] = {{1, KEY_F1}, {7, KEY_F1}, {14, KEY_F10}, {21, KEY_ALT_X}, {29, KEY_ALT_X}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    machine().mouse_move(c.x, 24).click();
    EXPECT_EQ(pressed(), c.key);
    // The press has been turned into a key event, so code that reads the globals next sees a typed
    // key.
    EXPECT_EQ(event_from_mouse, 0);
    EXPECT_EQ(event_key, c.key);
  }
}

TEST_F(StatusLineTest, AHintShowsPressedWhileHeldAndGivesNothingWhenLetGoElsewhere) {
  std::uint8_t held_look = 0, away_look = 0;
  // The script runs on while the handler follows the mouse, so both looks are sampled inside the
  // call to pressed().
  machine()
      .mouse_move(14, 24)
      .mouse_press()
      .until([&] { return s.held == 1; }, "held")
      .do_now([&] { held_look = machine().attr_at(14, 24); })
      .mouse_move(40, 24)
      .until([&] { return s.held == -1; }, "let go of it by moving away")
      .do_now([&] { away_look = machine().attr_at(14, 24); })
      .mouse_move(2, 24)  // onto another hint: not the one pressed
      .mouse_release();
  EXPECT_EQ(pressed(), 0);
  EXPECT_EQ(held_look, s.pressed_attr);
  EXPECT_EQ(away_look, s.attr);
  EXPECT_EQ(machine().attr_at(14, 24), s.attr);
  // A release off the pressed hint returns before the event globals are rewritten.
  EXPECT_EQ(event_from_mouse, 1) << "the event stays the press";
}

TEST_F(StatusLineTest, PressesThatAreNotOnAnUncoveredHintGiveNothing) {
  // Column 16 belongs to the second hint, but the topmost window there is this one, so the hit
  // test refuses it.
  Window& over = show(15, 20, 40, 24);  // covers "F10 Menu" and "Alt-X Exit"
  struct Case {
    int x, y, button;
    const char* what;
  } const cases[] = {{8, 24, 0, "between hints"},
                     {50, 24, 0, "after the last"},
                     {2, 23, 0, "the row above"},
                     {16, 24, 0, "a covered hint"},
                     {2, 24, 1, "the right button"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine().mouse_move(c.x, c.y).click(c.button);
    EXPECT_EQ(pressed(), 0);
  }
  window_remove(over);
  event_from_mouse = 0;
  event_key = 'x';
  EXPECT_EQ(status_line_handle_event(s), 0) << "a key is not the line's";
  EXPECT_EQ(event_key, 'x');
}

TEST_F(StatusLineTest, TheHintsChangeWithTheContext) {
  const StatusHint editing[] = {{"~F2~ Save", KEY_F1 + 1}, {"~Esc~ Cancel", KEY_ESC}};
  status_line_set(editing, 2, s);
  EXPECT_EQ(row(24, 0, 30), " F2 Save  Esc Cancel" + std::string(10, ' '));
  machine().mouse_move(12, 24).click();
  EXPECT_EQ(pressed(), KEY_ESC);
  // The null list is tested before the count, so the 5 is never used to read; the shown row is
  // blanked at once.
  status_line_set(nullptr, 5, s);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(row(24, 0, 80), std::string(80, ' '));
}

TEST_F(StatusLineTest, WhatDoesNotFitIsLeftOut) {
  StatusHint many[20];
  for (StatusHint& h : many) h = {"~F9~ Something long", KEY_F1 + 8};
  status_line_set(many, 20, s);
  // The fourth hint ends at column 74; a fifth would start at 77 and run past the edge, so it is
  // dropped with all after it.
  EXPECT_EQ(s.count, 4) << "four of 18 columns and two blanks fit in 80 less a margin";
  EXPECT_EQ(status_line_item_at(79, 24, s), -1);
  const std::string long_text(100, 'x');
  const StatusHint cut[] = {{long_text.c_str(), 'x'}, {nullptr, 'y'}};
  status_line_set(cut, 2, s);
  EXPECT_EQ(std::string(s.items[0].text), std::string(STATUS_LINE_ITEM_TEXT, 'x'));
  EXPECT_EQ(std::string(s.items[1].text), "");
  // A null text is stored as an empty one, and its key is kept.
  EXPECT_EQ(s.items[1].key, 'y');
}

TEST_F(StatusLineTest, ALineNotShownDrawsNothingAndTakesNoPress) {
  StatusLine hidden{};
  ASSERT_EQ(status_line_create(hidden), 0);
  const std::string before = machine().screen_text();
  const StatusHint one[] = {{"~F9~ Hidden", KEY_F1 + 8}};
  status_line_set(one, 1, hidden);
  status_line_draw(hidden);
  EXPECT_EQ(machine().screen_text(), before);
  // Set by hand: a left press where the hint would lie, so only the line's not being shown turns
  // it down.
  event_from_mouse = 1;
  event_button = 0;
  event_mouse_x = 2;
  event_mouse_y = 24;
  EXPECT_EQ(status_line_handle_event(hidden), 0);
  status_line_destroy(hidden);
}

TEST(StatusLineRecord, ARecordWithoutAWindowIsLeftAlone) {
  // With no text buffer, setting still stores the hints but skips layout and drawing, and the
  // other calls return early.
  StatusLine none{};
  status_line_set(MAIN_HINTS, 3, none);
  status_line_draw(none);
  status_line_show(none);
  status_line_destroy(none);
  event_from_mouse = 1;
  event_button = 0;
  EXPECT_EQ(status_line_handle_event(none), 0);
  EXPECT_EQ(status_line_item_at(1, 24, none), -1);
}

}  // namespace
}  // namespace panelite::testsupport
