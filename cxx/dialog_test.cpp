// The C++ dialog: controls bound to the program's variables, written back unless a cancel
// button (or none) ended it, and the button pressed as a value to compare.
#include "cxx/dialog.h"

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

using DialogBoxTest = ProgramPcTest;

// The settings of a program, and the dialog that edits them.
struct Settings {
  std::string name = "Ada";
  bool wrap = true;
  int colour = 1;
  int size = 0;
  std::string date = "01/02/2003";
  int volume = 5;
};

struct SettingsBox {
  explicit SettingsBox(Settings& s)
      : ok(2, 10, "&OK", ui::ButtonRole::Default),
        apply(14, 10, "&Apply"),
        cancel(26, 10, "Cancel", ui::ButtonRole::Cancel),
        box(" Settings ", 50, 14,
            {ui::label(1, 0, "&Name:"), ui::input_line(8, 0, 20, s.name, 30),
             ui::check_box(1, 2, "&Wrap lines", s.wrap),
             ui::radio_group(1, 4, {"&Red", "&Green", "&Blue"}, s.colour),
             ui::list_box(20, 2, 12, 4, {"small", "medium", "large", "huge", "vast"}, s.size),
             ui::masked_field(34, 2, "__/__/____", "## ## ####", s.date),
             ui::scroll_bar(45, 0, 8, true, 0, 10, 2, s.volume), ok, apply, cancel}) {}
  ui::Button ok, apply, cancel;
  ui::DialogBox box;
};

TEST_F(DialogBoxTest, AButtonThatDoesNotCancelWritesTheValuesBack) {
  Settings s;
  SettingsBox b(s);
  const Dialog& d = b.box.dialog();
  // The dialog shows the variables: the name with the focus first.
  std::string shown;
  machine()
      .until_text(5, "Settings")
      .do_now([&] { shown = machine().row_text(6, 24, 20); })
      .key("End")
      .type("!")     // the name
      .key("Alt-W")  // wrap off
      .key("Alt-B")  // blue
      .key("Tab")
      .key("Down")
      .key("Down")  // the list: large
      .key("Tab")
      .key("Home")
      .type("3112")  // the date: 31/12/2003
      .key("Tab")
      .key("End")  // the volume: 10
      .key("Enter");
  EXPECT_EQ(b.box.run(), b.ok);
  EXPECT_EQ(shown.substr(0, 4), "Ada ");
  EXPECT_EQ(s.name, "Ada!");
  EXPECT_FALSE(s.wrap);
  EXPECT_EQ(s.colour, 2);
  EXPECT_EQ(s.size, 2);
  EXPECT_EQ(s.date, "31/12/2003");
  EXPECT_EQ(s.volume, 10);
  EXPECT_EQ(d.open, 0);

  // Run again: it shows what the variables hold now (the focus where it was left), and Apply
  // writes back too.
  s.name = "Bob";
  machine().key("Alt-N").key("Ctrl-Y").type("Cy").key("Alt-A");
  EXPECT_EQ(b.box.run(), b.apply);
  EXPECT_EQ(s.name, "Cy");
}

TEST_F(DialogBoxTest, ACancelButtonOrNoButtonKeepsTheVariables) {
  Settings s;
  SettingsBox b(s);
  machine().type("xyz").key("Alt-W").key("Esc");  // Esc presses the cancel button
  const ui::Button pressed = b.box.run();
  EXPECT_EQ(pressed, b.cancel);
  EXPECT_TRUE(pressed.cancels());
  EXPECT_EQ(s.name, "Ada");
  EXPECT_TRUE(s.wrap);

  bool flag = false;
  ui::DialogBox plain(" No cancel button ", 30, 8, {ui::check_box(1, 1, "&Flag", flag)});
  machine().key("Space").key("Esc");
  const ui::Button none = plain.run();
  EXPECT_EQ(none, ui::Button::none());
  EXPECT_NE(none, b.ok);
  EXPECT_FALSE(flag);
}

TEST_F(DialogBoxTest, AResizeEndsWithNoButtonAndSaysSo) {
  Settings s;
  SettingsBox b(s);
  keyboard_resize_events(true);
  machine().type("zz").resize(100, 30);
  EXPECT_EQ(b.box.run(), ui::Button::none());
  EXPECT_TRUE(b.box.resized());
  EXPECT_EQ(s.name, "Ada");
}

TEST_F(DialogBoxTest, ButtonsCompareByWhichButtonTheyAre) {
  const ui::Button yes(1, 1, "&Yes");
  const ui::Button also_yes(1, 1, "&Yes");  // the same text and place: another button
  const ui::Button copy = yes;
  EXPECT_EQ(copy, yes);
  EXPECT_NE(also_yes, yes);
  EXPECT_EQ(ui::Button::none(), ui::Button::none());
  EXPECT_TRUE(ui::Button::none().cancels());
  EXPECT_FALSE(yes.cancels());
  EXPECT_TRUE(ui::Button(0, 0, "x", ui::ButtonRole::DefaultAndCancel).cancels());

  ui::DialogBox box(" Yes or no ", 30, 8, {yes, ui::Button(12, 3, "&No")});
  EXPECT_EQ(box.id(yes), 0);
  EXPECT_EQ(box.id(also_yes), -1);
  EXPECT_EQ(box.id(ui::Button::none()), -1);
  EXPECT_EQ(box.id(1), 1);
  EXPECT_EQ(box.id(7), -1);
  machine().key("n");
  const ui::Button pressed = box.run();
  EXPECT_NE(pressed, yes);
  EXPECT_EQ(pressed.text(), "&No");
}

TEST_F(DialogBoxTest, TextsAreUtf8AndAnUnchangedValueKeepsItsBytes) {
  std::string dish = "Crème brûlée 4€";  // € is not in code page 437
  std::string other = "Café";
  const ui::Button ok(1, 6, "&OK", ui::ButtonRole::Default);
  ui::DialogBox box(" Menu ", 40, 10,
                    {ui::label(1, 1, "&Plat:"), ui::input_line(8, 1, 25, dish),
                     ui::label(1, 3, "&Autre:"), ui::input_line(8, 3, 25, other), ok});
  std::string row;
  machine()
      .until_text(9, utf8_to_cp437("Crème"))
      .do_now([&] { row = machine().row_text(9, 29, 15); })
      .key("Alt-A")
      .key("End")
      .type("s")
      .key("Enter");
  EXPECT_EQ(box.run(), ok);
  EXPECT_EQ(row, utf8_to_cp437("Crème brûlée 4?"));
  EXPECT_EQ(dish, "Crème brûlée 4€");  // untouched: the program's bytes
  EXPECT_EQ(other, "Cafés");
  // The label named the line after it: Alt-A went to "Autre".
  EXPECT_EQ(label_target(box.id(2), box.dialog()), box.id(3));
}

TEST_F(DialogBoxTest, ValuesOutsideTheirControlsAreClampedOnTheWayIn) {
  int colour = 7, size = -3, volume = 99;
  const ui::Button ok(1, 8, "&OK", ui::ButtonRole::Default);
  ui::DialogBox box(" Clamped ", 40, 11,
                    {ui::radio_group(1, 1, {"a", "b"}, colour),
                     ui::list_box(10, 1, 8, 3, {"x", "y", "z"}, size),
                     ui::scroll_bar(20, 1, 5, true, 0, 10, 1, volume), ok});
  machine().key("Enter");
  EXPECT_EQ(box.run(), ok);
  EXPECT_EQ(colour, 1);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(volume, 10);
}

}  // namespace
}  // namespace panelite::testsupport
