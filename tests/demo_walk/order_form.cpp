// The demonstration walk, the order form (the window: columns 2 to 77, rows 4 to 23; interior
// from (3, 5)): the package field answered in each of the four ways, the fields typed through
// or the form left, and the values the program keeps.
#include <string>

#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {
namespace {

constexpr int FX = 3;
constexpr int FY = 5;

struct FieldPlace {
  int column, row;
  const char* tmpl;
};
constexpr FieldPlace FIELDS[7] = {
    {23, 10, "___________________________________"},
    {23, 11, "___________________________________"},
    {23, 12, "____________________"},
    {52, 12, "__"},
    {62, 12, "_____"},
    {23, 13, "(___) ___-____"},
    {23, 14, "________"},
};

// The form as drawn; `package` 0 while the package field is edited, else 1 or 2.
void paint_form(Picture& p, int package) {
  main_blank(p, 0x1E);
  caption(p, CAPTION_ENTRY);
  p.fill(2, 4, 77, 23, ' ', 0x3F);
  p.box(2, 4, 77, 23, 2, 0x30, "< Panelite Order Form >");
  for (int i = 0; i < 5; ++i) p.text(FX + 2, FY + 2 + i, order_address_lines[i], 0x3F);
  p.text(FX + 4, FY + 8, "Yes, I want to order package #  at $  .  .  Please mail to:", 0x3F);
  const char* labels[5] = {
      "        Name:", "     Address:", "        City:                      State:    Zip:",
      "       Phone:", "BBS Password:"};
  for (int i = 0; i < 5; ++i) p.text(FX + 10, FY + 10 + i, labels[i], 0x3F);
  for (const FieldPlace& f : FIELDS) p.text(FX + f.column, FY + f.row, f.tmpl, 0x3E);
  p.put(FX + 34, FY + 8, package == 1 ? '1' : '2', 0x3E);
  if (package == 0) {
    p.text(FX + 11, FY + 17, "Press <1> or <2> and <Enter>, or press <Esc> to cancel", 0x30);
    return;
  }
  p.text(FX + 6, FY + 17, "Please enter the following fields, pressing PgDn when complete", 0x30);
  p.text(FX + 40, FY + 8, package_prices[package - 1], 0x3E);
  p.text(FX + 38, FY + 1, package_headings[package - 1], 0x30);
  for (int i = 0; i < (package == 1 ? 4 : 5); ++i) {
    p.text(FX + 38, FY + 2 + i, package_items[i], 0x30);
  }
}

}  // namespace

// Holds the script until the hardware cursor stands on the field's cell `pos`.
void Walk::until_field(int field, int pos) {
  const int x = FX + FIELDS[field].column + pos;
  const int y = FY + FIELDS[field].row;
  pc_.until([this, x, y] { return pc_.cursor_x() == x && pc_.cursor_y() == y; },
            "the cursor in field " + std::to_string(field), 3000);
}

void Walk::entry_form() {
  at_caption(
      CAPTION_ENTRY, [](Picture& p) { main_blank(p, 0x1E); },
      [this] { expect_main_alone("before the order form"); });
  pc_.until([this] { return pc_.cursor_x() == FX + 34 && pc_.cursor_y() == FY + 8; },
            "the cursor in the package field", 3000);
  pc_.do_now([this] {
    Picture p;
    paint_form(p, 0);
    check(p, "the order form");
  });
  const int package = plan_.package == PackageAnswer::ONE ? 1 : 2;
  switch (plan_.package) {
    case PackageAnswer::ONE: pc_.type("1").key("Enter"); break;
    case PackageAnswer::FIVE: pc_.type("5").key("Enter"); break;
    case PackageAnswer::EMPTIED: pc_.key("Del").key("Enter"); break;
    case PackageAnswer::PRESS_OUTSIDE: pc_.mouse_move(5, 20).click(); break;  // goes on
  }
  until_field(0);
  pc_.do_now([this, package] {
    Picture p;
    paint_form(p, package);
    check(p, "package " + std::to_string(package) + " described");
  });
  switch (plan_.form) {
    case FormPath::THROUGH_ALL_FIELDS: through_all_fields(package); break;
    case FormPath::PGDN_AT_ONCE: pc_.key("PgDn"); break;
    case FormPath::ESC_CANCELS:
      pc_.key("Tab");
      until_field(1);
      pc_.key("Down");
      until_field(2);
      pc_.key("Up");
      until_field(1);
      pc_.type("x").key("Esc");  // cancels; the address typed is not kept
      break;
    case FormPath::PRESS_CANCELS: pc_.mouse_move(5, 20).click(); break;
  }
}

// Up on the name field goes to the password, Tab on the password back to the name, Enter
// on to the next field; the masks shape what is typed; Enter on the password completes.
void Walk::through_all_fields(int package) {
  pc_.type("Robin Example").key("Up");
  until_field(6);
  pc_.type("secret12").key("Tab");
  until_field(0);
  pc_.key("Enter");
  until_field(1);
  pc_.type("42 Any Street, Apt 3").key("Enter");
  until_field(2);
  pc_.type("fictionville").key("Enter");
  until_field(3);
  pc_.type("zz").key("Enter");
  until_field(4);
  pc_.type("12a34x5").key("Enter");
  until_field(5, 1);  // the first editable position, after "("
  pc_.type("5551234567").key("Enter");
  until_field(6);
  pc_.do_now([this, package] {
    Picture p;
    paint_form(p, package);
    const char* values[7] = {"Robin Example", "42 Any Street, Apt 3", "Fictionville", "ZZ",
                             "12345",         "(555) 123-4567",       "secret12"};
    for (int i = 0; i < 7; ++i) {
      p.text(FX + FIELDS[i].column, FY + FIELDS[i].row, values[i], 0x3E);
    }
    // A blank of the template shows in the window's own attribute once the field is drawn.
    p.put(FX + 23 + 5, FY + 13, ' ', package == 1 ? 0x30 : 0x3F);
    check(p, "the fields as typed");
  });
  pc_.key("Enter");
}

void Walk::expect_form_values() {
  EXPECT_EQ(package_choice, std::string(plan_.package == PackageAnswer::ONE ? "1" : "2"));
  const bool typed = plan_.form == FormPath::THROUGH_ALL_FIELDS;
  const char* values[7] = {"Robin Example", "42 Any Street, Apt 3", "Fictionville", "ZZ",
                           "12345",         "(555) 123-4567",       "secret12"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(std::string(form_fields[i].value), typed ? values[i] : "") << "field " << i;
  }
}

}  // namespace panelite::testsupport::demo_walk
