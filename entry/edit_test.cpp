#include <cstring>
#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

constexpr std::uint8_t WINDOW_ATTR = 0x1F;
constexpr std::uint8_t FIELD_ATTR = 0x3E;
const char* const PHONE_TEMPLATE = "(___) ___-____";
const char* const PHONE_MASK = " ###  ### ####";

// A bordered window at (10, 5) with the field at interior column 5, row 2: screen row 8 from
// column 16 on.
class EntryEdit : public testsupport::PcTest {
 protected:
  static constexpr int FIELD_X = 5;
  static constexpr int FIELD_Y = 2;
  static constexpr int ROW = 5 + 1 + FIELD_Y;

  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    mouse_init();
    window_create(10, 5, 60, 10, 1, 0, w);
    w.attr = WINDOW_ATTR;
    window_open(w);
  }
  void TearDown() override {
    EXPECT_EQ(state_depth, 0);
    window_destroy(w);
    PcTest::TearDown();
  }

  static int col(int i) { return 10 + 1 + FIELD_X + i; }

  std::int16_t edit(char* value, const char* tmpl, const char* mask, int strip = 0) {
    w.cur_x = FIELD_X;
    w.cur_y = FIELD_Y;
    return window_get_string(value, tmpl, mask, FIELD_ATTR, static_cast<std::int16_t>(strip), w);
  }

  // Holds the script until the editor has taken every key so far and drawn the field again.
  HeadlessPC& settle() {
    return machine().until([] { return keyboard_pending() == 0; }, "keys taken");
  }
  // Holds the script until the editor has taken the press.
  HeadlessPC& press_taken() {
    return machine().until([] { return event_from_mouse != 0; }, "press taken");
  }
  // Types a whole script of named keys.
  HeadlessPC& keys(std::initializer_list<const char*> names) {
    for (const char* name : names) machine().key(name);
    return machine();
  }

  Window w{};
};

TEST_F(EntryEdit, TelephoneCursorStartsOnTheFirstEditablePosition) {
  int start_x = -1;
  machine().do_now([&] { start_x = machine().cursor_x(); });
  machine().key("Esc");
  char value[20] = "";
  EXPECT_EQ(edit(value, PHONE_TEMPLATE, PHONE_MASK), KEY_ESC);
  EXPECT_EQ(start_x, col(1));
}

// After 8, 1, 6 the cursor jumps over ")" and the blank to position 6, writing those template
// characters into the text as it passes (the value had other characters there).
TEST_F(EntryEdit, TelephoneJumpWritesTheFixedCharacters) {
  machine().type("816").key("Enter");
  char value[20] = "(999XY";
  EXPECT_EQ(edit(value, PHONE_TEMPLATE, PHONE_MASK), KEY_ENTER);
  EXPECT_STREQ(value, "(816) ___-____");
  EXPECT_EQ(w.cur_x, FIELD_X + 6);
  EXPECT_EQ(w.cur_y, FIELD_Y);
}

TEST_F(EntryEdit, FieldIsDrawnOverItsTemplate) {
  machine().type("816").key("Enter");
  char value[20] = "";
  edit(value, PHONE_TEMPLATE, PHONE_MASK);
  EXPECT_EQ(machine().row_text(ROW, col(0), 14), "(816) ___-____");
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(machine().attr_at(col(i), ROW), i == 5 ? WINDOW_ATTR : FIELD_ATTR);
  }
  EXPECT_EQ(w.attr, WINDOW_ATTR);
  EXPECT_FALSE(machine().cursor_on_screen());  // parked when the edit ends
}

TEST_F(EntryEdit, MaskLettersTestAndConvertTypedCharacters) {
  struct Case {
    const char* mask;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"###", "a1b2", "12_"},
      {"UUU", "qQ1", "QQ1"},
      {"LLL", "Qq!", "qq!"},
      {"ula", "Aa1b", "Aab"},  // u takes A, l takes a, a rejects 1 and takes b
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    machine().type(c.typed).key("Enter");
    char value[8] = "";
    EXPECT_EQ(edit(value, "___", c.mask), KEY_ENTER);
    EXPECT_STREQ(value, c.stored);
  }
}

TEST_F(EntryEdit, HomeRightDelClosesTheGap) {
  keys({"Home", "Right", "Del"});
  std::string shown;
  settle().do_now([&] { shown = machine().row_text(ROW, col(0), 5); });
  // End goes to the end mark, now 4: the 9 lands on the fifth position.
  keys({"End", "9", "Enter"});
  char value[8] = "12345";
  EXPECT_EQ(edit(value, "_____", "#####"), KEY_ENTER);
  EXPECT_EQ(shown, "1345_");
  EXPECT_STREQ(value, "13459");
}

TEST_F(EntryEdit, InsertModeMovesTheRestRight) {
  keys({"Right", "Ins", "9", "Enter"});
  char value[8] = "12";
  EXPECT_EQ(edit(value, "_____", "#####"), KEY_ENTER);
  EXPECT_STREQ(value, "192__");
  EXPECT_EQ(machine().cursor_shape(), cursor_shapes[CURSOR_INSERT]);  // not reset at the end
}

TEST_F(EntryEdit, MovingLeftReturnsToOverwrite) {
  keys({"Right", "Ins", "Left", "9", "Enter"});
  char value[8] = "12";
  edit(value, "_____", "#####");
  EXPECT_STREQ(value, "92___");
  EXPECT_EQ(machine().cursor_shape(), cursor_shapes[CURSOR_NORMAL]);
}

TEST_F(EntryEdit, StripFlagDecidesWhatIsStored) {
  for (int strip : {1, 0}) {
    SCOPED_TRACE(strip);
    machine().key("Enter");
    char value[8] = "12";
    EXPECT_EQ(edit(value, "_____", "#####", strip), KEY_ENTER);
    EXPECT_STREQ(value, strip ? "12" : "12___");
  }
}

TEST_F(EntryEdit, EndingKeysAndCopyBack) {
  struct Case {
    const char* key;
    std::int16_t result;
    bool copied;
  } cases[] = {
      {"Tab", KEY_TAB, true},   {"Enter", KEY_ENTER, true}, {"Esc", KEY_ESC, false},
      {"Up", KEY_UP, true},     {"PgUp", KEY_PGUP, true},   {"Down", KEY_DOWN, true},
      {"PgDn", KEY_PGDN, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    machine().type("9").key(c.key);
    char value[8] = "12";
    EXPECT_EQ(edit(value, "_____", "#####", 1), c.result);
    EXPECT_STREQ(value, c.copied ? "92" : "12");
  }
}

TEST_F(EntryEdit, PressOutsideTheFieldEndsWithoutCopy) {
  struct Case {
    const char* where;
    int x, y;
  } cases[] = {
      {"one column left", col(-1), ROW},
      {"one column past the end", col(5), ROW},
      {"row above", col(2), ROW - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    machine().type("9");
    settle().mouse_move(c.x, c.y).click();
    char value[8] = "12";
    EXPECT_EQ(edit(value, "_____", "#####"), -1);
    EXPECT_STREQ(value, "12");
  }
}

TEST_F(EntryEdit, PressInsideMovesTheCursorUpToTheEndMark) {
  struct Case {
    int i;
    const char* stored;
  } cases[] = {
      {1, "17___"},
      {2, "127__"},  // on the end mark
      {4, "72___"},  // beyond it: the cursor stays on position 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.i);
    event_from_mouse = 0;
    machine().mouse_move(col(c.i), ROW).click();
    press_taken().type("7").key("Enter");
    char value[8] = "12";
    EXPECT_EQ(edit(value, "_____", "#####"), KEY_ENTER);
    EXPECT_STREQ(value, c.stored);
  }
}

TEST_F(EntryEdit, BackspaceOnTheFirstEditablePosition) {
  // At position 0 nothing at all happens: insert mode stays on.
  keys({"Ins", "Backspace", "9", "Enter"});
  char digits[8] = "12";
  edit(digits, "_____", "#####");
  EXPECT_STREQ(digits, "912__");

  // With fixed positions before it the cursor stays and its character is erased.
  keys({"Backspace", "Enter"});
  char phone[20] = "(816) 555-1234";
  edit(phone, PHONE_TEMPLATE, PHONE_MASK);
  EXPECT_STREQ(phone, "(_16) 555-1234");
  EXPECT_EQ(w.cur_x, FIELD_X + 1);
}

TEST_F(EntryEdit, BackspaceErasesThePreviousPosition) {
  keys({"End", "Backspace", "Backspace", "Enter"});
  char value[20] = "(816) 5";
  edit(value, PHONE_TEMPLATE, PHONE_MASK);
  // 7 to 6 erases the 5; 6 to 3 passes the fixed blank and ")" and erases the 6.
  EXPECT_STREQ(value, "(81_) ___-____");
  EXPECT_EQ(w.cur_x, FIELD_X + 3);
}

TEST_F(EntryEdit, UnlistedExtendedKeysChangeNothing) {
  for (const char* key : {"F1", "Ctrl-Left", "F12"}) {
    SCOPED_TRACE(key);
    machine().key(key).key("Enter");
    char value[8] = "12";
    edit(value, "_____", "#####");
    EXPECT_STREQ(value, "12___");
    EXPECT_EQ(w.cur_x, FIELD_X);
  }
}

TEST_F(EntryEdit, TypingPastTheLastPositionIsIgnored) {
  std::int16_t cursor_after = -1;
  machine().type("1234567");
  settle().do_now([&] { cursor_after = w.cur_x; });
  keys({"Left", "9", "Enter"});
  char value[8] = "";
  edit(value, "_____", "#####");
  EXPECT_EQ(cursor_after, FIELD_X + 5);  // just past the field
  EXPECT_STREQ(value, "12349");
}

TEST_F(EntryEdit, DelAtTheEndMarkChangesNothing) {
  keys({"Ins", "End", "Del", "Home", "9", "Enter"});
  char value[8] = "12";
  edit(value, "_____", "#####");
  EXPECT_STREQ(value, "912__");  // nothing deleted, insert still on
}

TEST_F(EntryEdit, CtrlYClearsTheFieldToItsTemplate) {
  keys({"End", "Ctrl-Y", "End", "7", "Enter"});
  char value[8] = "123";
  edit(value, "_____", "#####");
  EXPECT_STREQ(value, "___7_");  // the end mark stays at 3
}

TEST_F(EntryEdit, EntryActiveOnlyWhileEditing) {
  std::int16_t during = 0;
  machine().do_now([&] { during = entry_active; }).key("Enter");
  char value[8] = "";
  edit(value, "___", "###");
  EXPECT_EQ(during, 1);
  EXPECT_EQ(entry_active, 0);
}

// ---- Arguments the caller should not pass: defined and inside every buffer ----

TEST_F(EntryEdit, TemplateOverTheLongestFieldIsCut) {
  const std::string tmpl(100, '_');
  const std::string mask(100, '#');
  machine().type(std::string(90, '4')).key("Enter");
  char value[101] = "";
  EXPECT_EQ(edit(value, tmpl.c_str(), mask.c_str()), KEY_ENTER);
  EXPECT_EQ(std::string(value), std::string(ENTRY_MAX_TEMPLATE, '4'));
  // The field runs into the window's last interior column and no further.
  EXPECT_EQ(machine().char_at(60, ROW), border_styles[1].right);
  EXPECT_EQ(machine().char_at(61, ROW), ' ');
}

TEST_F(EntryEdit, MaskShorterThanTheTemplateFixesTheRest) {
  machine().type("1234").key("Enter");
  char value[8] = "";
  edit(value, "_____", "##");
  EXPECT_STREQ(value, "12___");
  EXPECT_EQ(w.cur_x, FIELD_X + 4);  // resting on the last position, a fixed one
}

TEST_F(EntryEdit, MaskLongerThanTheTemplateIsCut) {
  machine().type("1234").key("Enter");
  char value[8] = "";
  edit(value, "__", "#####");
  EXPECT_STREQ(value, "12");
}

TEST_F(EntryEdit, ValueLongerThanTheTemplateIsCut) {
  machine().key("Enter");
  char value[12] = "123456789";
  edit(value, "_____", "#####");
  EXPECT_STREQ(value, "12345");
}

TEST_F(EntryEdit, ShortValueBufferIsNeverOverrun) {
  machine().type("12345").key("Enter");
  char buffer[8] = {'A', 'B', '\0', '#', '#', '#', '#', '#'};
  w.cur_x = FIELD_X;
  w.cur_y = FIELD_Y;
  EXPECT_EQ(window_get_string(buffer, 3, "_____", "#####", FIELD_ATTR, 0, w), KEY_ENTER);
  EXPECT_STREQ(buffer, "12");
  EXPECT_EQ(std::string(buffer + 3, 5), "#####");

  // Unterminated inside its size: only the named bytes are read.
  machine().key("End").type("9").key("Enter");
  char unterminated[4] = {'7', '8', '9', '#'};
  window_get_string(unterminated, 2, "_____", "#####", FIELD_ATTR, 0, w);
  EXPECT_EQ(std::string(unterminated, 4), std::string("7\0"
                                                      "9#",
                                                      4));
}

TEST_F(EntryEdit, NullStringsAreHarmless) {
  machine().type("1").key("Enter");
  EXPECT_EQ(edit(nullptr, "___", "###"), KEY_ENTER);

  machine().key("Enter");
  char value[4] = "xy";
  EXPECT_EQ(edit(value, nullptr, nullptr), KEY_ENTER);  // an empty field
  EXPECT_STREQ(value, "");
}

}  // namespace
}  // namespace panelite
