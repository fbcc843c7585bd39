// The masked field as a control: the same edit as window_get_string() gives, key for key, and
// the keys that end that edit acting on the dialog.
#include <cstring>
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

// Plays the same keys to window_get_string() and to a masked field and expects the same text and
// cursor from both, so the cases carry no expected results of their own. Two further tests cover
// what the dialog adds: focus moves, a hot key, the default button, mouse presses and setting the
// text from outside.
struct FieldCase {
  int line;
  const char* tmpl;
  const char* mask;
  const char* value;
  std::int16_t strip;
  std::vector<const char*> keys;
};

class MaskedFieldTest : public DialogTest, public ::testing::WithParamInterface<FieldCase> {};

// window_get_string() is the reference: the same keys, then Enter, give its value and its
// cursor, and the control must give the same.
TEST_P(MaskedFieldTest, EditsAsWindowGetStringDoes) {
  const FieldCase& c = GetParam();
  SCOPED_TRACE(c.line);
  Window w;
  window_create(0, 0, 40, 4, 1, 0, w);
  window_open(w);
  w.cur_x = 3;
  w.cur_y = 1;
  char value[ENTRY_MAX_TEMPLATE + 1] = {};
  std::strncpy(value, c.value, sizeof value - 1);
  int reference_cursor = -1;
  for (const char* k : c.keys) machine().key(k);
  // The cursor is read between the last edit key and Enter, while the edit is still open. The
  // field's first position is on screen column 4, so the difference is a position within the
  // field.
  machine().do_now([&] { reference_cursor = machine().cursor_x() - 4; }).key("Enter");
  ASSERT_EQ(window_get_string(value, sizeof value, c.tmpl, c.mask, 0x70, c.strip, w), KEY_ENTER);
  window_destroy(w);

  create();
  const std::int16_t field = masked_field_add(2, 1, c.tmpl, c.mask, c.value, c.strip, d);
  dialog_open(d);
  for (const char* k : c.keys) machine().key(k);
  // One step for each key, and no Enter here, since that key is the dialog's and not the field's.
  for (std::size_t i = 0; i < c.keys.size(); ++i) step();
  EXPECT_EQ(masked_field_text(field, d), value);
  EXPECT_EQ(machine().cursor_x() - sx(2), reference_cursor);
}

// Template and mask match position by position, so each slash of the date has a blank in the mask.
const char* const DATE = "__/__/____";
const char* const DATE_MASK = "## ## ####";
// The first position is fixed here, so an edit starts at 1; after three digits the cursor skips
// positions 4 and 5 and stands at 6.
const char* const PHONE = "(___) ___-____";
const char* const PHONE_MASK = " ###  ### ####";

// The longest run of keys, traced through the control: 1 to 6 give 12/34/56 with the cursor at 8,
// three times Left goes to 7, 6 and, over the slash, 4, then Backspace blanks position 3 and 7
// fills it, which leaves 12/74/56__.
INSTANTIATE_TEST_SUITE_P(
    Keys, MaskedFieldTest,
    ::testing::Values(
        FieldCase{__LINE__, DATE, DATE_MASK, "", 0, {"1", "2", "0", "3", "1", "9", "9", "9"}},
        FieldCase{__LINE__, DATE, DATE_MASK, "", 0, {"1", "x", "2", "/"}},  // refused characters
        FieldCase{__LINE__, DATE, DATE_MASK, "", 0, {"1", "2", "Backspace", "Backspace", "4"}},
        FieldCase{__LINE__, DATE, DATE_MASK, "", 0, {"1", "2", "3", "4", "Home", "Del"}},
        FieldCase{__LINE__, DATE, DATE_MASK, "", 0, {"1", "2", "3", "Home", "Ins", "9"}},
        FieldCase{__LINE__,
                  DATE,
                  DATE_MASK,
                  "",
                  0,
                  {"1", "2", "3", "4", "5", "6", "Left", "Left", "Left", "Backspace", "7"}},
        FieldCase{__LINE__, DATE, DATE_MASK, "31/12/2000", 0, {"Ctrl-Y", "5"}},
        FieldCase{__LINE__, DATE, DATE_MASK, "31/12", 0, {"End", "1", "9"}},
        FieldCase{__LINE__, DATE, DATE_MASK, "31/12/2000", 0, {"Right", "Right", "Right", "Del"}},
        FieldCase{__LINE__, PHONE, PHONE_MASK, "", 1, {"5", "5", "5"}},
        FieldCase{__LINE__, PHONE, PHONE_MASK, "", 0, {"5", "5", "5", "1", "2"}},
        FieldCase{__LINE__, "________", "UUUUUUUU", "", 1, {"a", "b", "C", "1"}},
        FieldCase{
            __LINE__, "________", "llllllll", "", 0, {"a", "B", "c", "Right", "Right", "d"}}));

TEST_F(DialogTest, MaskedFieldEndingKeysActOnTheDialog) {
  create();
  const std::int16_t before = input_line_add(2, 1, 10, 10, "", d);
  const std::int16_t field = masked_field_add(2, 3, DATE, DATE_MASK, "", 0, d);
  const std::int16_t ok = button_add(2, 6, 8, "&OK", BUTTON_DEFAULT, d);
  dialog_focus(field, d);
  dialog_open(d);
  // Each row starts from the control the row before it ended on, so the order matters; the last
  // one ends on the field, where the hot key is then pressed.
  const std::vector<std::pair<const char*, std::int16_t>> walk = {
      {"Up", before},       {"Down", field},  {"PgDn", ok},
      {"Shift-Tab", field}, {"PgUp", before}, {"Tab", field}};
  for (const auto& [key, expected] : walk) {
    machine().key(key);
    step();
    EXPECT_EQ(d.focus, expected) << key;
  }
  machine().key("Alt-O");  // a hot key from inside the field
  EXPECT_EQ(step().control, ok);
  dialog_focus(field, d);
  machine().type("01").key("Enter");
  // Two steps take the digits; the event of the third, for Enter, is the one tested.
  step();
  step();
  const DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_PRESSED);
  EXPECT_EQ(ev.control, ok);
  EXPECT_EQ(masked_field_text(field, d), "01/__/____");  // formatted, as it does not strip
}

TEST_F(DialogTest, MaskedFieldShowsItsTemplateAndTakesPressesUpToItsText) {
  create();
  const std::int16_t field = masked_field_add(2, 1, DATE, DATE_MASK, "31/1", 0, d);
  dialog_open(d);
  EXPECT_EQ(shown(2, 1, 10), "31/1_/____");
  EXPECT_EQ(attr(2, 1), d.colors.input_focused);
  EXPECT_EQ(machine().cursor_x(), sx(2));  // a new edit starts at the first position
  // This is position 3 of a text that ends at 4, so the press counts; the next one is at position
  // 7.
  click_at(5, 1);                          // within the text: the cursor goes there
  step();
  EXPECT_EQ(machine().cursor_x(), sx(5));
  click_at(9, 1);  // past the text: it stays
  step();
  EXPECT_EQ(machine().cursor_x(), sx(5));
  machine().key("Ins");
  step();
  EXPECT_EQ(machine().cursor_shape(), cursor_shapes[CURSOR_INSERT]);
  // No step() follows, so the call itself must draw the new text.
  masked_field_set_text(field, "01/02/2003", d);
  EXPECT_EQ(shown(2, 1, 10), "01/02/2003");
  EXPECT_EQ(masked_field_text(field, d), "01/02/2003");
  EXPECT_EQ(masked_field_text(99, d), "");
}

}  // namespace
}  // namespace panelite::testsupport
