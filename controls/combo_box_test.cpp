// Combo boxes: the field, the list dropping under it (or above it at the screen's bottom) by
// Alt-Down, F4 or a click, choosing in it by keys and by the mouse, closing it unchanged, and
// the screen it gives back.
#include <string>
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

const char* const COLOURS[] = {"Red",  "Green", "Blue",  "Cyan", "Magenta", "Brown",
                               "Grey", "White", "Black", "Pink", "Olive",   "Navy"};

class ComboBoxTest : public DialogTest {
 protected:
  // A dialog with a combo box of `count` colours at interior (2, 1) and an OK button.
  void make(int count = 4, std::int32_t selected = 0) {
    create(40, 12);
    box = combo_box_add(2, 1, 12, COLOURS, count, selected, d);
    ok = button_add(2, 8, 8, "OK", BUTTON_DEFAULT, d);
    dialog_open(d);
  }
  // Screen row of the field, and the column of its first cell.
  int field_row() const { return dialog_control_rect(box, d).y1; }
  int field_col() const { return dialog_control_rect(box, d).x1; }
  std::string at(int x, int y, int n) { return machine().row_text(y, x, n); }

  std::int16_t box = -1, ok = -1;
};

TEST_F(ComboBoxTest, TheFieldShowsTheChoiceAndAnArrow) {
  make(4, 2);
  EXPECT_EQ(shown(2, 1, 12), "Blue       \x1F");
  EXPECT_EQ(attr(2, 1), d.colors.input_focused);
  EXPECT_EQ(attr(13, 1), d.colors.scroll_bar);
  EXPECT_EQ(testkit::control_value(d, box), "Blue");
  EXPECT_FALSE(machine().cursor_on_screen());
}

TEST_F(ComboBoxTest, AltDownDropsTheListUnderTheFieldAndEnterChooses) {
  make();
  std::vector<std::string> rows;
  machine()
      .key("Alt-Down")
      .until_text(field_row() + 2, "Red")
      .do_now([&] {
        for (int y = field_row() + 1; y <= field_row() + 6; ++y)
          rows.push_back(at(field_col() - 1, y, 14));
      })
      .key("Down")
      .key("Down")
      .key("Enter");
  const DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(ev.control, box);
  EXPECT_EQ(combo_box_selection(box, d), 2);
  ASSERT_EQ(rows.size(), 6u);
  // A single border around four items, as wide as the field.
  EXPECT_EQ(rows[0], "\xDA" + std::string(12, '\xC4') + "\xBF");
  EXPECT_EQ(rows[1], "\xB3Red         \xB3");
  EXPECT_EQ(rows[4], "\xB3"
                     "Cyan        \xB3");
  EXPECT_EQ(rows[5], "\xC0" + std::string(12, '\xC4') + "\xD9");
  EXPECT_EQ(shown(2, 1, 11), "Blue       ");
  // The list is gone and the dialog's rows under it are back.
  EXPECT_EQ(shown(2, 2, 12), std::string(12, ' '));
}

TEST_F(ComboBoxTest, EscAndAPressOutsideCloseTheListUnchanged) {
  make(4, 1);
  machine().key("F4").key("Down").key("Esc");
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(combo_box_selection(box, d), 1);
  machine().key("F4").key("Down").ticks(2).mouse_move(70, 2).click().ticks(12);
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(combo_box_selection(box, d), 1);
  EXPECT_EQ(d.open, 1);
}

TEST_F(ComboBoxTest, AClickOpensTheListAndAClickOnAnItemChoosesIt) {
  make();
  dialog_focus(ok, d);
  // The press on the field opens the list; the press on "Cyan", its fourth row, chooses.
  machine()
      .mouse_move(field_col() + 3, field_row())
      .click()
      .ticks(12)
      .mouse_move(field_col() + 2, field_row() + 5)
      .click()
      .ticks(12);
  const DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(combo_box_selection(box, d), 3);
  EXPECT_EQ(d.focus, box);
}

TEST_F(ComboBoxTest, WithTheListClosedTheArrowsChoose) {
  make(4, 1);
  const struct {
    const char* key;
    std::int32_t selection;
    std::int16_t kind;
  } steps[] = {{"Up", 0, DIALOG_CHANGED}, {"Up", 0, DIALOG_NONE},      {"End", 3, DIALOG_CHANGED},
               {"Down", 3, DIALOG_NONE},  {"Home", 0, DIALOG_CHANGED}, {"Down", 1, DIALOG_CHANGED}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    machine().key(s.key);
    EXPECT_EQ(step().kind, s.kind);
    EXPECT_EQ(combo_box_selection(box, d), s.selection);
  }
  EXPECT_EQ(shown(2, 1, 5), "Green");
}

TEST_F(ComboBoxTest, AtTheScreensBottomTheListOpensAbove) {
  create(40, 5);
  dialog_place(10, 20, d);                           // interior rows 21 to 23
  box = combo_box_add(2, 1, 12, COLOURS, 12, 0, d);  // the field on row 22
  dialog_open(d);
  std::string top, last;
  machine()
      .key("Alt-Down")
      .until_text(20, "White")
      .do_now([&] {
        top = at(12, 12, 14);   // the border: 8 rows of items above the field, rows 13 to 20
        last = at(12, 20, 14);  // and the scroll bar in the last column, 12 items in 8 rows
      })
      .key("End")
      .key("Enter");
  EXPECT_EQ(step().kind, DIALOG_CHANGED);
  EXPECT_EQ(combo_box_selection(box, d), 11);
  EXPECT_EQ(top, "\xDA" + std::string(12, '\xC4') + "\xBF");
  EXPECT_EQ(last.substr(0, 6), "\xB3White");
  EXPECT_EQ(last[12], '\x1F');  // the scroll bar's down arrow
  EXPECT_EQ(shown(2, 1, 5), "Navy ");
}

TEST_F(ComboBoxTest, TheScreenUnderTheListComesBackExactly) {
  make(8);
  const std::string before = machine().screen_text();
  std::string during;
  machine()
      .key("Alt-Down")
      .until_text(field_row() + 2, "Red")
      .do_now([&] { during = machine().screen_text(); })
      .key("Esc");
  step();
  EXPECT_NE(during, before);
  EXPECT_EQ(machine().screen_text(), before);
}

TEST_F(ComboBoxTest, AnEmptyBoxDoesNotOpenAndNewItemsKeepTheChoice) {
  create(40, 12);
  box = combo_box_add(2, 1, 12, nullptr, 5, 3, d);
  dialog_open(d);
  EXPECT_EQ(combo_box_selection(box, d), -1);
  machine().key("Alt-Down");
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(window_count, 1);  // no list was shown
  combo_box_set_items(box, COLOURS, 6, d);
  EXPECT_EQ(combo_box_selection(box, d), 0);
  combo_box_select(box, 5, d);
  combo_box_set_items(box, COLOURS, 3, d);  // the choice goes to the last
  EXPECT_EQ(combo_box_selection(box, d), 2);
  EXPECT_EQ(combo_box_count(box, d), 3);
  EXPECT_EQ(combo_box_item_text(box, 3, d), "");
  EXPECT_EQ(combo_box_item_text(box, -1, d), "");
  combo_box_select(box, 99, d);
  EXPECT_EQ(combo_box_selection(box, d), 2);
  EXPECT_EQ(combo_box_selection(77, d), -1);
}

TEST_F(ComboBoxTest, ALabelsHotKeyFocusesItAndLettersStayHotKeys) {
  create(40, 12);
  const std::int16_t label = label_add(2, 1, "&Colour:", -1, d);
  box = combo_box_add(12, 1, 12, COLOURS, 4, 0, d);
  label_set_target(label, box, d);
  const std::int16_t check = check_box_add(2, 3, "&Bold", 0, d);
  dialog_open(d);
  dialog_focus(check, d);
  machine().key("Alt-C");
  EXPECT_EQ(step().kind, DIALOG_FOCUS);
  EXPECT_EQ(d.focus, box);
  machine().key("b");  // the combo takes no typing: the check box's hot key
  EXPECT_EQ(step().kind, DIALOG_CHANGED);
  EXPECT_EQ(check_box_checked(check, d), 1);
}

}  // namespace
}  // namespace panelite::testsupport
