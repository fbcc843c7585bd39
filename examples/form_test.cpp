// The data-entry form example driven on the headless PC: every field refuses a wrong value
// when it is left, then takes a right one.
#define main form_main  // the example's main() starts a terminal; the test calls its body
#include "examples/form.cpp"
#undef main

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class FormExampleTest : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    for (Field& f : fields) f.value[0] = '\0';
  }
  // The status line when the next key is read.
  HeadlessPC& expect_status(const char* text) { return machine().until_text(24, text); }
};

TEST_F(FormExampleTest, EachFieldIsCheckedWhenItIsLeft) {
  HeadlessPC& pc = machine();
  pc.until_text(6, "Name").key("Enter");
  expect_status("Please give a name.").type("Ada").key("Enter");
  pc.type("31022001").key("Enter");
  expect_status("That month has no such day.").key("Home").type("28").key("Enter");
  pc.type("555123").key("Up");  // going back is leaving too: the field is checked
  expect_status("ten digits").key("Ctrl-Y").type("5551234567").key("Up");
  pc.key("Enter");  // the date, kept, passes again
  pc.key("Enter");  // and so does the telephone number
  pc.type("0").key("Enter");
  expect_status("Order from 1 to 99.").key("Home").type("12").key("Enter");
  std::string thanks;
  pc.until_text(9, "Ada, 12 x").do_now([&] { thanks = pc.row_text(9, 21, 9); }).key("Enter");
  EXPECT_TRUE(form_example());
  EXPECT_EQ(thanks, "Ada, 12 x");
  EXPECT_STREQ(fields[0].value, "Ada");
  EXPECT_STREQ(fields[1].value, "28/02/2001");
  EXPECT_STREQ(fields[2].value, "(555) 123-4567");
  EXPECT_STREQ(fields[3].value, "12");
  EXPECT_EQ(window_count, 0);
}

TEST_F(FormExampleTest, EscCancelsTheForm) {
  machine().until_text(6, "Name").type("Bob").key("Enter").key("Esc");
  EXPECT_FALSE(form_example());
  EXPECT_STREQ(fields[0].value, "Bob");
  EXPECT_EQ(window_count, 0);
}

TEST(FormExampleChecks, DatesAndNumbers) {
  struct Case {
    Check check;
    const char* value;
    bool passes;
  };
  const Case cases[] = {
      {check_date, "29/02/2000", true},  {check_date, "29/02/1900", false},
      {check_date, "29/02/2004", true},  {check_date, "31/04/2020", false},
      {check_date, "00/01/2020", false}, {check_date, "__/__/____", false},
      {check_date, "01/01/1899", false}, {check_quantity, "99", true},
      {check_quantity, "", false},       {check_phone, "(555) 123-456_", false},
      {check_name, "   ", false},        {check_name, " x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.check(c.value) == nullptr, c.passes);
  }
}

}  // namespace
}  // namespace panelite::testsupport
