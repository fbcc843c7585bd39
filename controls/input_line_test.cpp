// Input lines: the editing keys, the maximum length, a text longer than its field, UTF-8, and
// the mouse.
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

// One row of the table: the line starts with its cursor after the last character, takes the keys
// in order, and must end with this text and cursor.
struct EditCase {
  // The row's __LINE__, traced so that a failure names the row and not just the shared test body.
  int line;
  const char* start;
  std::int16_t max_length;
  std::vector<const char*> keys;  // key names; a single character is typed
  const char* text;
  std::int16_t cursor;
};

class InputLineEditTest : public DialogTest, public ::testing::WithParamInterface<EditCase> {};

// The 30-cell field is wider than any text in the table, so nothing scrolls and the screen can be
// compared from the field's first cell.
TEST_P(InputLineEditTest, KeysEditTheText) {
  const EditCase& c = GetParam();
  SCOPED_TRACE(c.line);
  create();
  const std::int16_t line = input_line_add(2, 1, 30, c.max_length, c.start, d);
  dialog_open(d);
  // All keys are queued before the first step; the loop below then takes one step for each.
  for (const char* k : c.keys) machine().key(k);
  for (std::size_t i = 0; i < c.keys.size(); ++i) step();
  EXPECT_EQ(input_line_text(line, d), c.text);
  EXPECT_EQ(input_line_cursor(line, d), c.cursor);
  // Compares only as many cells as the text has, leaving out the rest of the field.
  EXPECT_EQ(shown(2, 1, 30).substr(0, std::string(c.text).size()), c.text);
}

// Since the cursor starts at the end, Del alone changes nothing and Backspace takes the last
// letter. In "abcd" two Lefts go from 4 to 2, and Backspace then removes the b and leaves the
// cursor at 1. In "two  spaces " Ctrl-Left skips the trailing blank and then the word, from 12 to
// 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputLineEditTest,
    ::testing::Values(
        EditCase{__LINE__, "", 40, {"a", "b", "c"}, "abc", 3},
        EditCase{__LINE__, "abc", 40, {"Home", "x"}, "xabc", 1},  // inserting at first
        EditCase{__LINE__, "abc", 40, {"Ins", "Home", "x", "y"}, "xyc", 2},
        EditCase{
            __LINE__, "ab", 40, {"Ins", "c", "d"}, "abcd", 4},  // overwriting past the end adds
        EditCase{__LINE__, "abc", 40, {"Backspace"}, "ab", 2},
        EditCase{__LINE__, "abc", 40, {"Home", "Backspace"}, "abc", 0},
        EditCase{__LINE__, "abc", 40, {"Home", "Del"}, "bc", 0},
        EditCase{__LINE__, "abc", 40, {"Del"}, "abc", 3},
        EditCase{__LINE__, "abcd", 40, {"Left", "Left", "Backspace"}, "acd", 1},
        EditCase{__LINE__, "abc", 40, {"Right", "Home", "Left", "End"}, "abc", 3},
        EditCase{__LINE__, "one two three", 40, {"Ctrl-Left"}, "one two three", 8},
        EditCase{__LINE__, "one two three", 40, {"Ctrl-Left", "Ctrl-Left"}, "one two three", 4},
        EditCase{__LINE__,
                 "one two three",
                 40,
                 {"Ctrl-Left", "Ctrl-Left", "Ctrl-Left", "Ctrl-Left"},
                 "one two three",
                 0},
        EditCase{__LINE__, "one two three", 40, {"Home", "Ctrl-Right"}, "one two three", 4},
        EditCase{__LINE__,
                 "one two three",
                 40,
                 {"Home", "Ctrl-Right", "Ctrl-Right", "Ctrl-Right"},
                 "one two three",
                 13},
        EditCase{__LINE__, "two  spaces ", 40, {"Ctrl-Left"}, "two  spaces ", 5},
        // The maximum length: typing stops, overwriting still works.
        EditCase{__LINE__, "abc", 5, {"d", "e", "f", "g"}, "abcde", 5},
        EditCase{__LINE__, "abcde", 5, {"Home", "x"}, "abcde", 0},
        EditCase{__LINE__, "abcde", 5, {"Home", "Ins", "x"}, "xbcde", 1},
        EditCase{__LINE__, "abcdefgh", 5, {}, "abcde", 5},  // the first text is cut to it
        EditCase{__LINE__, "some text", 40, {"Ctrl-Y", "n"}, "n", 1}));

// Keys the line answers with KEY_NOT_TAKEN are left to the dialog, which moves the focus or
// presses a button with them.
TEST_F(DialogTest, InputLineKeysThatAreNotItsGoToTheDialog) {
  create();
  const std::int16_t line = input_line_add(2, 1, 20, 40, "", d);
  const std::int16_t other = input_line_add(2, 3, 20, 40, "", d);
  const std::int16_t ok = button_add(2, 6, 8, "&OK", BUTTON_DEFAULT, d);
  dialog_open(d);
  machine().key("o");  // typed, not the button's hot key
  EXPECT_EQ(step().kind, DIALOG_CHANGED);
  machine().key("Down");  // the next control
  EXPECT_EQ(step().control, other);
  machine().key("Up");
  EXPECT_EQ(step().control, line);
  machine().key("Tab");
  EXPECT_EQ(step().control, other);
  // Alt with a letter arrives as a key above 255, so the line refuses it and the button's hot key
  // gets its turn, though an input line has the focus.
  machine().key("Alt-O");
  const DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_PRESSED);
  EXPECT_EQ(ev.control, ok);
  // Still the single letter typed at the start: neither the arrows nor Alt-O left anything in the
  // text.
  EXPECT_EQ(input_line_text(line, d), "o");
}

TEST_F(DialogTest, ALineLongerThanItsFieldScrollsToKeepTheCursorInView) {
  create();
  const std::int16_t line = input_line_add(2, 1, 10, 100, "", d);
  dialog_open(d);
  machine().type("abcdefghijklmnopqrstuvwxy");  // 25 characters in 10 cells
  for (int i = 0; i < 25; ++i) step();
  // With the cursor at 25 the view starts at 25 - 10 + 1 = 16, the q; nine letters and the
  // cursor's blank cell fill the field.
  EXPECT_EQ(shown(2, 1, 10), "qrstuvwxy ");  // the cursor's cell after them
  EXPECT_EQ(machine().cursor_x(), sx(11));
  EXPECT_EQ(shown(12, 1, 1), " ");  // nothing past the field
  machine().key("Home");
  step();
  EXPECT_EQ(shown(2, 1, 10), "abcdefghij");
  EXPECT_EQ(machine().cursor_x(), sx(2));
  machine().key("End");
  for (int i = 0; i < 10; ++i) machine().key("Left");
  // One step for End and ten for the Lefts. The cursor goes from 25 to 15, one before the first
  // character shown, so the view moves back by just one.
  for (int i = 0; i < 11; ++i) step();
  EXPECT_EQ(input_line_cursor(line, d), 15);
  EXPECT_EQ(shown(2, 1, 10), "pqrstuvwxy");
  EXPECT_EQ(machine().cursor_x(), sx(2));
  // Cell 6 is the fifth of a field starting at 2, so the press lands on 15 + 4 = 19.
  click_at(6, 1);  // the cell showing 't'
  step();
  EXPECT_EQ(input_line_cursor(line, d), 19);
  EXPECT_EQ(machine().cursor_x(), sx(6));
  machine().key("Backspace");
  step();
  // Backspace removes the s before the cursor, not the t under it.
  EXPECT_EQ(input_line_text(line, d), "abcdefghijklmnopqrtuvwxy");
  // Deleting from the end shows as much of the text as the field holds.
  machine().key("End");
  for (int i = 0; i < 5; ++i) machine().key("Backspace");
  for (int i = 0; i < 6; ++i) step();
  EXPECT_EQ(input_line_text(line, d), "abcdefghijklmnopqrt");
  // The 19 characters left allow a scroll of at most 19 - 10 + 1 = 10, so the view slides back
  // from 15 to start at the k.
  EXPECT_EQ(shown(2, 1, 10), "klmnopqrt ");
}

TEST_F(DialogTest, AnInputLineTakesUtf8AsCodePage437) {
  create();
  const std::string typed = "Crème brûlée à 4€";
  const std::int16_t line = input_line_add(2, 1, 8, 40, "", d);
  const std::int16_t set = input_line_add(2, 3, 20, 6, "", d);
  dialog_open(d);
  const std::string keys = utf8_to_cp437(typed);  // what the terminal's decoder delivers
  machine().type(keys);
  // Steps are counted on the converted text, where each character is one byte and so one key.
  for (std::size_t i = 0; i < keys.size(); ++i) step();
  EXPECT_EQ(input_line_text(line, d), keys);
  EXPECT_EQ(input_line_text_utf8(line, d), "Crème brûlée à 4?");  // no € in code page 437
  // The cursor at 17 in 8 cells scrolls to 10, the first é. The expected text is converted with
  // the l before it, which substr then drops as one byte.
  EXPECT_EQ(shown(2, 1, 8), utf8_to_cp437("lée à 4?").substr(1) + " ");
  machine().key("Home");
  step();
  EXPECT_EQ(shown(2, 1, 8), utf8_to_cp437("Crème br"));
  // The maximum counts characters, not bytes.
  input_line_set_text_utf8(set, "Zürich Straße", d);
  // In UTF-8 these six letters take seven bytes, so a limit counted in bytes would have lost the
  // h.
  EXPECT_EQ(input_line_text_utf8(set, d), "Zürich");
  EXPECT_EQ(input_line_text(set, d).size(), 6u);
}

// The insert state belongs to the dialog, not to a line, so Ins pressed in the first line also
// makes the second overwrite.
TEST_F(DialogTest, InputLinesShareTheInsertState) {
  create();
  const std::int16_t a = input_line_add(2, 1, 10, 10, "aaa", d);
  const std::int16_t b = input_line_add(2, 3, 10, 10, "bbb", d);
  dialog_open(d);
  EXPECT_EQ(d.insert, 1);
  // Home is needed in both lines: at the end of the text there is nothing to overwrite, and the
  // letter would be added, as in "aaax".
  machine().key("Ins").key("Home").key("x").key("Tab").key("Home").key("y");
  for (int i = 0; i < 6; ++i) step();
  EXPECT_EQ(d.insert, 0);
  EXPECT_EQ(input_line_text(a, d), "xaa");
  EXPECT_EQ(input_line_text(b, d), "ybb");
}

}  // namespace
}  // namespace panelite::testsupport
