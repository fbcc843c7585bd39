// The testing kit and dialogs: controls found by their names, pressed, typed into and read, and
// the dialog's interior checked.
#include <gtest/gtest.h>

#include "testing/testing.h"

namespace panelite::testkit {
namespace {

// A dialog a program's test would meet: every kind of control, with and without labels.
class KitDialogTest : public ::testing::Test {
 protected:
  // The fields are added after their labels, so each label starts with target -1 and is tied to
  // its field by label_set_target() once the field's id is known. find_control() relies on that
  // link to get from "Name" to the input line.
  void SetUp() override {
    s.start_screen();
    mouse_init();
    mouse_show();
    ASSERT_EQ(dialog_create(50, 14, " Order ", d), 0);
    const std::int16_t name_label = label_add(1, 0, "&Name:", -1, d);
    name = input_line_add(8, 0, 20, 40, "", d);
    label_set_target(name_label, name, d);
    gift = check_box_add(1, 2, "&Gift wrap", 0, d);
    const char* const sizes[] = {"&Small", "&Medium", "&Large"};
    size = radio_add(1, 4, sizes, 3, 0, d);
    const std::int16_t date_label = label_add(20, 2, "&Date :", -1, d);
    date = masked_field_add(28, 2, "__/__/____", "## ## ####", "", 0, d);
    label_set_target(date_label, date, d);
    const char* const colours[] = {"black", "white", "red"};
    colour = list_box_add(20, 4, 12, 3, colours, 3, d);
    volume = scroll_bar_add(40, 4, 5, 1, 0, 9, 3, 4, d);
    note = static_text_add(1, 8, 30, 1, "Thank you", JUSTIFY_LEFT, d);
    ok = button_add(1, 10, 8, "&OK", BUTTON_DEFAULT, d);
    cancel = button_add(12, 10, 10, "Cancel", BUTTON_CANCEL, d);
  }
  // GoogleTest calls this before the fixture's members are destroyed, so the dialog goes while the
  // Session still holds the machine.
  void TearDown() override { dialog_destroy(d); }

  // Declared before the dialog so that it is constructed first and destroyed last.
  Session s;
  Dialog d{};
  std::int16_t name = -1, gift = -1, size = -1, date = -1, colour = -1, volume = -1, note = -1,
               ok = -1, cancel = -1;
};

TEST_F(KitDialogTest, ControlsAreFoundByTheTextsThatNameThem) {
  struct Case {
    const char* name;
    // A pointer into the fixture; the loop compares the id that SetUp() stored there with the one
    // found.
    std::int16_t* id;
    int item;
  };
  const Case cases[] = {
      {"Name", &name, -1},  // through its label, without the marker and the colon
      {"Name:", &name, -1},     {"Date", &date, -1},  // " :" at the end
      {"Gift wrap", &gift, -1},                       // its own text
      {"Medium", &size, 1},                           // a radio item
      {"  OK ", &ok, -1},       {"Cancel", &cancel, -1}, {"Thank you", &note, -1},
  };
  for (const Case& c : cases) {
    const std::optional<Found> f = find_control(d, c.name);
    ASSERT_TRUE(f.has_value()) << c.name;
    EXPECT_EQ(f->id, *c.id) << c.name;
    EXPECT_EQ(f->item, c.item) << c.name;
  }
  EXPECT_FALSE(find_control(d, "Nothing").has_value());
  EXPECT_FALSE(find_control(d, "").has_value());
  EXPECT_FALSE(find_control(d, "gift wrap").has_value()) << "the case counts";
  EXPECT_FALSE(press(s.pc(), d, "Nothing"));
  // An id past the last control takes the overload by id, which returns before it queues a click.
  EXPECT_FALSE(press(s.pc(), d, 99));
  EXPECT_FALSE(type_into(s.pc(), d, "Nothing", "x"));
  EXPECT_TRUE(s->script_done()) << "nothing was queued for what is not there";
}

TEST_F(KitDialogTest, PressTypeIntoAndReadValues) {
  input_line_set_text(name, "Ad", d);
  // The line already holds "Ad"; the click is followed by End, so the typed "a Lovelace" lands
  // after it and gives "Ada Lovelace".
  ASSERT_TRUE(type_into(s.pc(), d, "Name", "a Lovelace"));
  ASSERT_TRUE(press(s.pc(), d, "Gift wrap"));
  ASSERT_TRUE(press(s.pc(), d, "Large"));
  ASSERT_TRUE(type_into(s.pc(), d, "Date", "24122025"));
  // All steps are queued before dialog_run() starts, and this one comes last because pressing OK
  // ends the dialog.
  ASSERT_TRUE(press(s.pc(), d, "OK"));
  EXPECT_EQ(dialog_run(d), ok);
  EXPECT_EQ(control_value(d, "Name"), "Ada Lovelace");
  EXPECT_EQ(control_value(d, gift), "checked");
  EXPECT_EQ(control_value(d, size), "Large");
  // Only the eight digits were typed; the slashes come from the field's mask.
  EXPECT_EQ(control_value(d, "Date"), "24/12/2025");
  EXPECT_EQ(control_value(d, colour), "black");
  EXPECT_EQ(control_value(d, volume), "4");
  EXPECT_EQ(control_value(d, "Thank you"), "Thank you");
  EXPECT_EQ(control_value(d, "Nothing"), "");
  EXPECT_EQ(control_value(d, 99), "");
}

TEST_F(KitDialogTest, TypingIntoALineTakesUtf8) {
  ASSERT_TRUE(type_into(s.pc(), d, "Name", "Zoë Ærø €"));
  // Enter goes to the input line, yet the dialog ends with OK, its default button.
  s->key("Enter");
  EXPECT_EQ(dialog_run(d), ok);
  EXPECT_EQ(control_value(d, name), "Zoë Ær? ?");  // ø and € are not in code page 437
}

TEST_F(KitDialogTest, TheDialogsInteriorIsCheckedRowByRow) {
  Check shown, wrong, outside;
  std::string text;
  // The checks run inside the script, after the title has appeared and before Esc closes the
  // dialog, because they read the screen and not the Dialog.
  s->until_text(5, "Order")
      .do_now([&] {
        // Interior row 8 holds the static text added at (1, 8), hence the leading blank. The empty
        // string for row 9 compares no cells, and row 10 holds the OK button.
        shown = check_dialog(s.pc(), d, 8, {" Thank you", "", " \u25BA  OK  \u25C4\u2584"});
        wrong = check_dialog(s.pc(), d, 0, {" Name: Bob"});
        // A dialog 14 rows high has interior rows 0 to 11 between its borders, so 12 is the first
        // row outside.
        outside = check_dialog(s.pc(), d, 12, {"x"});
        text = dialog_text(s.pc(), d);
      })
      .key("Esc");
  EXPECT_EQ(dialog_run(d), cancel);
  EXPECT_TRUE(shown) << shown.report;
  EXPECT_FALSE(wrong);
  EXPECT_NE(wrong.report.find("interior row 0"), std::string::npos) << wrong.report;
  EXPECT_FALSE(outside);
  EXPECT_NE(outside.report.find("outside the dialog's 12 rows"), std::string::npos)
      << outside.report;
  // Twelve rows of 48 glyphs each, the first with the label.
  int rows = 0;
  for (char c : text) rows += c == '\n';
  EXPECT_EQ(rows, 12);
  EXPECT_EQ(text.substr(0, 7), " Name: ");
}

}  // namespace
}  // namespace panelite::testkit
