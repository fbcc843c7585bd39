// Static text (wrapping and justification) and labels (what they name, how they look).
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

struct TextCase {
  int line;
  const char* text;
  std::int16_t justify;
  std::vector<const char*> rows;  // the box's three rows of ten cells
};

class StaticTextTest : public DialogTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(StaticTextTest, WrapsBetweenWordsAndJustifies) {
  const TextCase& c = GetParam();
  SCOPED_TRACE(c.line);
  create();
  static_text_add(1, 1, 10, 3, c.text, c.justify, d);
  dialog_open(d);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(shown(1, 1 + row, 10), c.rows[static_cast<std::size_t>(row)]) << "row " << row;
  }
  EXPECT_EQ(shown(11, 1, 1), " ");  // nothing past the box
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StaticTextTest,
    ::testing::Values(
        TextCase{__LINE__, "Hello world", JUSTIFY_LEFT, {"Hello     ", "world     ", "          "}},
        TextCase{__LINE__,
                 "a bb ccc dddd eeeee",
                 JUSTIFY_LEFT,
                 {"a bb ccc  ", "dddd eeeee", "          "}},
        // A word wider than the box is broken where the box ends.
        TextCase{
            __LINE__, "abcdefghijklmno", JUSTIFY_LEFT, {"abcdefghij", "klmno     ", "          "}},
        TextCase{__LINE__,
                 "one\ntwo\nthree\nfour",
                 JUSTIFY_LEFT,
                 {"one       ", "two       ", "three     "}},  // the fourth line has no row
        TextCase{__LINE__, "abc", JUSTIFY_CENTER, {"   abc    ", "          ", "          "}},
        TextCase{__LINE__, "abc\nabcd", JUSTIFY_RIGHT, {"       abc", "      abcd", "          "}},
        // Both edges: every wrapped line but a paragraph's last, the first gaps widest.
        TextCase{
            __LINE__, "aa bb ccc dd ee", JUSTIFY_BOTH, {"aa  bb ccc", "dd ee     ", "          "}},
        TextCase{
            __LINE__, "aa bb cc dd\nx y", JUSTIFY_BOTH, {"aa  bb  cc", "dd        ", "x y       "}},
        TextCase{__LINE__, "", JUSTIFY_LEFT, {"          ", "          ", "          "}},
        TextCase{
            __LINE__, "abc", 77, {"abc       ", "          ", "          "}}));  // unknown: left

TEST_F(DialogTest, StaticTextCanBeReplacedWhileOpenAndNeverTakesTheFocus) {
  create();
  const std::int16_t t = static_text_add(1, 1, 20, 1, "first", JUSTIFY_LEFT, d);
  dialog_open(d);
  EXPECT_EQ(d.focus, -1);
  static_text_set(t, "second", d);
  EXPECT_EQ(shown(1, 1, 8), "second  ");
  static_text_set(t, nullptr, d);
  EXPECT_EQ(shown(1, 1, 8), "        ");
  click_at(2, 1);
  EXPECT_EQ(step().kind, DIALOG_NONE);
}

TEST_F(DialogTest, ALabelNamesItsControlByKeyByPressAndByColour) {
  create();
  const std::int16_t first = input_line_add(10, 1, 10, 20, "", d);
  const std::int16_t label = label_add(1, 3, "&Second:", -1, d);
  const std::int16_t second = input_line_add(10, 3, 10, 20, "", d);
  label_set_target(label, second, d);
  EXPECT_EQ(label_target(label, d), second);
  EXPECT_EQ(dialog_control_text(label, d), "Second:");
  dialog_open(d);
  ASSERT_EQ(d.focus, first);
  EXPECT_EQ(attr(2, 3), d.colors.normal);
  EXPECT_EQ(attr(1, 3), d.colors.hot_key);

  machine().key("Alt-S");
  DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_FOCUS);
  EXPECT_EQ(ev.control, second);
  EXPECT_EQ(attr(2, 3), d.colors.focused);  // it shows that what it names has the focus

  dialog_focus(first, d);
  EXPECT_EQ(attr(2, 3), d.colors.normal);
  click_at(4, 3);  // a press on the label
  ev = step();
  EXPECT_EQ(ev.kind, DIALOG_FOCUS);
  EXPECT_EQ(d.focus, second);

  // While what it names is disabled the label is drawn disabled and its hot key does nothing.
  dialog_focus(first, d);
  dialog_enable(second, 0, d);
  EXPECT_EQ(attr(1, 3), d.colors.disabled);
  EXPECT_EQ(attr(2, 3), d.colors.disabled);
  machine().key("Alt-S");
  EXPECT_EQ(step().kind, DIALOG_NONE);
  click_at(4, 3);
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(d.focus, first);
}

TEST_F(DialogTest, ALabelWithoutItsControlDoesNothing) {
  create();
  const std::int16_t line = input_line_add(10, 1, 10, 20, "", d);
  label_add(1, 3, "&Nothing", 99, d);
  dialog_open(d);
  machine().key("Alt-N");
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(d.focus, line);
  EXPECT_EQ(label_target(line, d), -1);  // not a label
}

}  // namespace
}  // namespace panelite::testsupport
