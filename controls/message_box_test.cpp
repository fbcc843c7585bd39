// Message boxes and input boxes: their layout, the button each key and press chooses, and the
// edges (no buttons, a default not shown, a text longer than the screen).
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

using MessageBoxTest = DialogTest;

struct ChoiceCase {
  int line;
  std::int16_t buttons;
  std::int16_t default_button;
  std::vector<const char*> keys;
  std::int16_t result;
};

class MessageBoxChoiceTest : public DialogTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MessageBoxChoiceTest, TheKeysChooseTheRightButton) {
  const ChoiceCase& c = GetParam();
  SCOPED_TRACE(c.line);
  for (const char* k : c.keys) machine().key(k);
  EXPECT_EQ(message_box(" Question ", "Go on?", 0, c.buttons, c.default_button), c.result);
  EXPECT_EQ(window_count, 0);
}

constexpr std::int16_t YNC = MESSAGE_YES | MESSAGE_NO | MESSAGE_CANCEL;

INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxChoiceTest,
    ::testing::Values(
        ChoiceCase{__LINE__, YNC, MESSAGE_NO, {"Enter"}, MESSAGE_NO},
        ChoiceCase{__LINE__, YNC, MESSAGE_YES, {"Enter"}, MESSAGE_YES},
        ChoiceCase{__LINE__, YNC, MESSAGE_YES, {"Esc"}, MESSAGE_CANCEL},
        // The focus starts on the default button; Tab and the arrows move it along the row.
        ChoiceCase{__LINE__, YNC, MESSAGE_YES, {"Tab", "Enter"}, MESSAGE_NO},
        ChoiceCase{__LINE__, YNC, MESSAGE_YES, {"Right", "Right", "Enter"}, MESSAGE_CANCEL},
        ChoiceCase{__LINE__, YNC, MESSAGE_NO, {"Left", "Space"}, MESSAGE_YES},
        // Hot keys, with Alt and alone.
        ChoiceCase{__LINE__, YNC, MESSAGE_NO, {"y"}, MESSAGE_YES},
        ChoiceCase{__LINE__, YNC, MESSAGE_YES, {"Alt-N"}, MESSAGE_NO},
        ChoiceCase{__LINE__, MESSAGE_RETRY | MESSAGE_CANCEL, MESSAGE_RETRY, {"r"}, MESSAGE_RETRY},
        ChoiceCase{__LINE__, MESSAGE_OK | MESSAGE_CANCEL, MESSAGE_CANCEL, {"o"}, MESSAGE_OK},
        // Without Cancel, Esc chooses nothing.
        ChoiceCase{__LINE__, MESSAGE_YES | MESSAGE_NO, MESSAGE_YES, {"Esc"}, MESSAGE_NONE},
        // No buttons is OK alone; a default that is not shown is the first one shown.
        ChoiceCase{__LINE__, 0, 0, {"Enter"}, MESSAGE_OK},
        ChoiceCase{__LINE__, MESSAGE_NO | MESSAGE_RETRY, MESSAGE_OK, {"Enter"}, MESSAGE_NO},
        // Two bits as the default are none.
        ChoiceCase{__LINE__, YNC, MESSAGE_NO | MESSAGE_CANCEL, {"Enter"}, MESSAGE_YES}));

TEST_F(MessageBoxTest, TheTextWrapsToTheWidthInParagraphs) {
  ASSERT_EQ(message_box_create(
                " Note ", "The quick brown fox jumps over the lazy dog.\n\nA second paragraph.", 20,
                MESSAGE_OK | MESSAGE_CANCEL, MESSAGE_OK, d),
            0);
  dialog_open(d);
  // Two buttons of 10 and a gap of 2 are wider than the text: the box is 22 + 4 inside.
  EXPECT_EQ(d.window.rect.x2 - d.window.rect.x1 + 1, 28);
  // A blank row, five lines of text (a blank one between the paragraphs), a blank row, the
  // buttons and their shadow, and the border.
  EXPECT_EQ(d.window.rect.y2 - d.window.rect.y1 + 1, 5 + 4 + 2);
  const testkit::Check c = testkit::check_dialog(
      machine(), d, 0,
      {"                          ", "   The quick brown fox  ", "   jumps over the lazy  ",
       "   dog.                 ", "                        ", "   A second paragraph.  ",
       "                        ", "  ►   OK   ◄▄   Cancel  "});
  EXPECT_TRUE(c) << c.report;
  EXPECT_NE(machine().row_text(d.window.rect.y1).find(" Note "), std::string::npos);
}

TEST_F(MessageBoxTest, AWideTextIsCutToTheScreenAndATallOneToItsRows) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line\n";
  ASSERT_EQ(message_box_create(" Long ", text.c_str(), 500, MESSAGE_OK, MESSAGE_OK, d), 0);
  EXPECT_EQ(d.window.rect.x1, 0);
  EXPECT_EQ(d.window.rect.x2, 79);
  EXPECT_EQ(d.window.rect.y1, 0);
  EXPECT_EQ(d.window.rect.y2, 24);
  // The OK button stays inside, on the last rows.
  const std::optional<testkit::Found> ok = testkit::find_control(d, "OK");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(dialog_control_rect(ok->id, d).y2, 23);
  machine().key("Enter");
  EXPECT_EQ(message_box_choice(dialog_run(d), d), MESSAGE_OK);
}

TEST_F(MessageBoxTest, AClickChoosesAndAPressOutsideDoesNot) {
  ASSERT_EQ(message_box_create(" Save? ", "Save the changes?", 0, YNC, MESSAGE_YES, d), 0);
  machine().mouse_move(0, 0).click().ticks(12);  // outside: ignored
  ASSERT_TRUE(testkit::press(machine(), d, "No"));
  EXPECT_EQ(message_box_choice(dialog_run(d), d), MESSAGE_NO);
  EXPECT_EQ(message_box_choice(DIALOG_CANCEL, d), MESSAGE_NONE);
  EXPECT_EQ(message_box_choice(0, d), MESSAGE_NONE);  // the text, not a button
}

TEST_F(MessageBoxTest, TheScreenUnderTheBoxComesBack) {
  Window back{};
  window_create(5, 5, 60, 20, 1, 0, back);
  window_show(back);
  window_put_string_at(2, 8, "under the box", back);
  const std::string before = machine().screen_text();
  machine().key("Enter");
  message_box(" Hi ", "Hello", 0, MESSAGE_OK, MESSAGE_OK);
  EXPECT_EQ(machine().screen_text(), before);
  window_remove(back);
}

using InputBoxTest = DialogTest;

TEST_F(InputBoxTest, OkGivesTheTextAndCancelKeepsTheValue) {
  std::string text = "draft";
  machine().key("End").type(" 2").key("Enter");
  EXPECT_EQ(input_box(" Name ", "&File name:", text, 20, 30), 1);
  EXPECT_EQ(text, "draft 2");
  machine().type("xyz").key("Esc");
  EXPECT_EQ(input_box(" Name ", "&File name:", text, 20, 30), 0);
  EXPECT_EQ(text, "draft 2");
  // The maximum length holds.
  std::string empty;
  machine().type("abcdefgh").key("Enter");
  EXPECT_EQ(input_box(nullptr, nullptr, empty, 20, 5), 1);
  EXPECT_EQ(empty, "abcde");
  EXPECT_EQ(window_count, 0);
}

TEST_F(InputBoxTest, ShowsThePromptAndTheValueAndTakesTheMouse) {
  ASSERT_EQ(input_box_create(" Rename ", "&New name:", "old.txt", 24, 40, d), 0);
  const std::int16_t line = input_box_line(d);
  ASSERT_GE(line, 0);
  dialog_open(d);
  const testkit::Check c = testkit::check_dialog(machine(), d, 1, {"  New name:", "  old.txt"});
  EXPECT_TRUE(c) << c.report;
  EXPECT_EQ(d.focus, line);
  EXPECT_EQ(attr(2, 2), d.colors.input_focused);
  dialog_close(d);
  ASSERT_TRUE(testkit::type_into(machine(), d, "New name", "!"));
  ASSERT_TRUE(testkit::press(machine(), d, "Cancel"));
  const std::int16_t pressed = dialog_run(d);
  EXPECT_EQ(button_role(pressed, d) & BUTTON_CANCEL, BUTTON_CANCEL);
  EXPECT_EQ(input_line_text(line, d), "old.txt!");
  EXPECT_EQ(input_box_line(Dialog{}), -1);
}

}  // namespace
}  // namespace panelite::testsupport

namespace panelite::testsupport {
namespace {

// A backend's exception (here the headless script running out) unwinds through the dialogs
// the library makes for itself: none of their windows may stay linked into the stack.
TEST_F(MessageBoxTest, AnExceptionWhileItWaitsLeavesNoWindowBehind) {
  EXPECT_THROW(message_box(" Hi ", "Hello", 0, MESSAGE_OK, MESSAGE_OK), HeadlessScriptExhausted);
  EXPECT_EQ(window_count, 0);
  EXPECT_EQ(window_top, nullptr);
  std::string text = "x";
  EXPECT_THROW(input_box(" Hi ", "Name", text, 20, 20), HeadlessScriptExhausted);
  EXPECT_EQ(window_count, 0);
  EXPECT_EQ(text, "x");
  // A combo box's list, dropped when the script ran out.
  create(40, 12);
  const char* const items[] = {"one", "two"};
  combo_box_add(2, 1, 10, items, 2, 0, d);
  dialog_open(d);
  machine().key("Alt-Down");
  EXPECT_THROW(step(), HeadlessScriptExhausted);
  EXPECT_EQ(window_count, 1);
  EXPECT_EQ(window_top, &d.window);
}

}  // namespace
}  // namespace panelite::testsupport
