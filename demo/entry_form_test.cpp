// The order form's package field: 1 takes package 1, any other value package 2, Esc leaves.
#include <functional>
#include <string>

#include "demo/demo_fixture.h"

namespace panelite {
namespace {

using DemoEntryForm = testsupport::DemoTest;

// The form window's interior starts at screen column 3, row 5.
constexpr int FORM_X = 3;
constexpr int FORM_Y = 5;

TEST_F(DemoEntryForm, PackageFieldChoosesTheDescriptionAndPrice) {
  struct Case {
    const char* why;
    std::function<void(HeadlessPC&)> answer;  // at the package field
    char package;                             // '1', '2', or 0 when the form was left
  };
  const Case cases[] = {
      {"1 and Enter", [](HeadlessPC& pc) { pc.type("1").key("Enter"); }, '1'},
      {"5 and Enter is taken as 2", [](HeadlessPC& pc) { pc.type("5").key("Enter"); }, '2'},
      {"Enter alone keeps 2", [](HeadlessPC& pc) { pc.key("Enter"); }, '2'},
      {"an emptied field is taken as 2", [](HeadlessPC& pc) { pc.key("Del").key("Enter"); }, '2'},
      {"a press outside the field goes on", [](HeadlessPC& pc) { pc.mouse_move(10, 20).click(); },
       '2'},
      {"Esc leaves the form at once", [](HeadlessPC& pc) { pc.key("Esc"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    demo_reset_state();
    answer_prompt();  // the caption
    machine().until([this] { return machine().char_at(FORM_X + 34, FORM_Y + 8) == '2'; },
                    "the package field shows 2");
    c.answer(machine());
    if (c.package != 0) {
      machine()
          .until_text(FORM_Y + 17, form_fields_prompt)
          .do_now([this, &c] {
            const int package = c.package - '1';
            EXPECT_EQ(machine().char_at(FORM_X + 34, FORM_Y + 8), c.package);
            EXPECT_EQ(machine().row_text(FORM_Y + 8, FORM_X + 40, 5), package_prices[package]);
            const std::string row1 = machine().row_text(FORM_Y + 1, FORM_X + 38, 32);
            EXPECT_EQ(row1.find(package_headings[package]), 0u) << row1;
            // Package 2 lists a fifth item on row 6; package 1 leaves that row empty there.
            const std::string row6 = machine().row_text(FORM_Y + 6, FORM_X + 38, 32);
            EXPECT_EQ(row6.find(package_items[4]) == 0, package == 1) << row6;
          })
          .key("Esc");  // leaves the form from the name field
    }
    demo_entry_form();
    EXPECT_TRUE(script_finished());
    EXPECT_EQ(package_choice, std::string(c.package == '1' ? "1" : "2"));
    expect_left_as_found();
  }
}

}  // namespace
}  // namespace panelite
