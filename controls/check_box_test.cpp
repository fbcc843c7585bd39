// Check boxes and radio groups, by the keyboard and by the mouse.
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

// Each action flips what the one before left, so the order matters: Space checks, "b" clears, the
// two clicks check and clear, Alt-B checks, and check_box_set() clears.
TEST_F(DialogTest, ACheckBoxTogglesBySpaceHotKeyAndPress) {
  create();
  const std::int16_t box = check_box_add(2, 1, "&Bold", 0, d);
  const std::int16_t ok = button_add(2, 6, 8, "OK", BUTTON_DEFAULT, d);
  dialog_open(d);
  EXPECT_EQ(shown(2, 1, 8), "[ ] Bold");
  machine().key("Space");
  DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(ev.control, box);
  EXPECT_EQ(shown(2, 1, 8), "[X] Bold");
  machine().key("b");
  step();
  EXPECT_EQ(check_box_checked(box, d), 0);
  // The box starts at column 2 and its text at column 6, so column 7 is the "o" of "Bold".
  click_at(7, 1);  // on its text
  step();
  EXPECT_EQ(check_box_checked(box, d), 1);
  click_at(2, 1);  // on the box
  step();
  EXPECT_EQ(check_box_checked(box, d), 0);
  // With the focus moved to the button, Alt-B has to toggle the box and also bring the focus back
  // to it.
  dialog_focus(ok, d);
  machine().key("Alt-B");
  step();
  EXPECT_EQ(check_box_checked(box, d), 1);
  EXPECT_EQ(d.focus, box);
  // No step() follows: the call itself must redraw the box.
  check_box_set(box, 0, d);
  EXPECT_EQ(shown(2, 1, 3), "[ ]");
  EXPECT_EQ(check_box_checked(box, d), 0);
}

TEST_F(DialogTest, ADisabledCheckBoxIgnoresKeysAndTheMouse) {
  create();
  const std::int16_t box = check_box_add(2, 1, "&Bold", 1, d);
  const std::int16_t ok = button_add(2, 6, 8, "OK", 0, d);
  dialog_enable(box, 0, d);
  dialog_open(d);
  // The box was added first, but being disabled it is passed over for the first focus.
  EXPECT_EQ(d.focus, ok);
  // Column 6 holds the "B", the hot letter, which must not stand out in the hot key's colour here.
  EXPECT_EQ(attr(6, 1), d.colors.disabled);
  machine().key("Alt-B");
  EXPECT_EQ(step().kind, DIALOG_NONE);
  click_at(3, 1);
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(check_box_checked(box, d), 1);
  EXPECT_EQ(d.focus, ok);
  check_box_set(box, 0, d);  // the program still sets it
  EXPECT_EQ(check_box_checked(box, d), 0);
}

const char* const COLOURS[] = {"&Red", "&Green", "&Blue"};

TEST_F(DialogTest, RadioArrowsMoveTheOneSelectionAndWrap) {
  create();
  const std::int16_t r = radio_add(2, 1, COLOURS, 3, 0, d);
  dialog_open(d);
  EXPECT_EQ(shown(2, 1, 9), "(\x07) Red  ");
  EXPECT_EQ(shown(2, 2, 9), "( ) Green");
  // Each key starts from the item the one before selected, beginning at 0. The third key wraps
  // from 2 to 0 and the fourth back from 0 to 2. Every key moves the selection, so each must
  // report a change.
  const std::vector<std::pair<const char*, std::int16_t>> walk = {
      {"Down", 1}, {"Right", 2}, {"Down", 0}, {"Up", 2}, {"Left", 1}, {"Home", 0}, {"End", 2}};
  for (const auto& [key, expected] : walk) {
    machine().key(key);
    const DialogEvent ev = step();
    EXPECT_EQ(ev.kind, DIALOG_CHANGED) << key;
    EXPECT_EQ(radio_selected(r, d), expected) << key;
  }
  EXPECT_EQ(shown(2, 3, 3), "(\x07)");
  EXPECT_EQ(shown(2, 1, 3), "( )");
  // Column 7 is the letter after the hot one, so it shows the text's own colour; column 6 shows
  // the hot key's.
  EXPECT_EQ(attr(7, 3), d.colors.focused);  // the selected item of the focused group
  EXPECT_EQ(attr(6, 3), d.colors.hot_key);
  EXPECT_EQ(attr(7, 1), d.colors.normal);
}

TEST_F(DialogTest, RadioItemsAnswerTheirHotKeysAndPresses) {
  create();
  // Added before the group so that it has the focus when the dialog opens.
  const std::int16_t box = check_box_add(20, 1, "&Wrap", 0, d);
  const std::int16_t r = radio_add(2, 1, COLOURS, 3, 2, d);
  EXPECT_EQ(dialog_control_text(r, d), "Red|Green|Blue");
  // The group answers with its first item's hot key, although item 2 is the selected one.
  EXPECT_EQ(dialog_control_hot_key(r, d), 'R');
  dialog_open(d);
  ASSERT_EQ(d.focus, box);
  machine().key("g");  // the focus is on a check box: the letter alone acts
  DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(ev.control, r);
  EXPECT_EQ(radio_selected(r, d), 1);
  EXPECT_EQ(d.focus, r);
  // The group starts at row 1, so row 3 is item 2.
  click_at(4, 3);
  step();
  EXPECT_EQ(radio_selected(r, d), 2);
  click_at(4, 3);  // the same item again changes nothing
  EXPECT_EQ(step().kind, DIALOG_NONE);
  radio_select(r, 40, d);  // clamped
  EXPECT_EQ(radio_selected(r, d), 2);
  radio_select(r, -4, d);
  EXPECT_EQ(radio_selected(r, d), 0);
}

TEST_F(DialogTest, ARadioGroupNeedsItemsAndClampsItsSelection) {
  create();
  EXPECT_EQ(radio_add(2, 1, COLOURS, 0, 0, d), -1);
  // Id 0 is the first one given out, so the refused call above took none.
  EXPECT_EQ(radio_add(2, 1, nullptr, 2, 0, d), 0);  // two empty items
  // Placed at row 4, below the two empty items on rows 1 and 2.
  const std::int16_t r = radio_add(2, 4, COLOURS, 3, 9, d);
  EXPECT_EQ(radio_selected(r, d), 2);
  const Rect rect = dialog_control_rect(r, d);
  // Both corners belong to the rectangle, hence the + 1.
  EXPECT_EQ(rect.y2 - rect.y1 + 1, 3);
  EXPECT_EQ(rect.x2 - rect.x1 + 1, 9);  // "( ) Green"
}

}  // namespace
}  // namespace panelite::testsupport
