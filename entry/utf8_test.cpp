// Field entry in UTF-8: the value, template and mask converted for the edit, the value given
// back in UTF-8.
#include <cstring>
#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

constexpr std::uint8_t WINDOW_ATTR = 0x1F;
constexpr std::uint8_t FIELD_ATTR = 0x3E;

// A bordered window at (10, 5) with the field at interior column 5, row 2: screen row 8 from
// column 16 on.
class EntryUtf8 : public testsupport::PcTest {
 protected:
  static constexpr int ROW = 8;
  static constexpr int COL = 16;

  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    window_create(10, 5, 60, 10, 1, 0, w);
    w.attr = WINDOW_ATTR;
    window_open(w);
  }
  void TearDown() override {
    EXPECT_EQ(state_depth, 0);
    window_destroy(w);
    PcTest::TearDown();
  }
  std::int16_t edit(char* value, std::size_t size, const char* tmpl, const char* mask,
                    int strip = 0) {
    w.cur_x = 5;
    w.cur_y = 2;
    return window_get_string_utf8(value, size, tmpl, mask, FIELD_ATTR,
                                  static_cast<std::int16_t>(strip), w);
  }
  // What the field shows once the editor has drawn it, read when the keys so far are taken.
  void read_field(std::string& cells, int n) {
    machine()
        .until([] { return keyboard_pending() == 0 && entry_active != 0; }, "field drawn")
        .do_now([&cells, n, this] { cells = machine().row_text(ROW, COL, n); });
  }
  Window w{};
};

TEST_F(EntryUtf8, AValueInUtf8ShowsItsCellsAndComesBackInUtf8) {
  struct Row {
    int line;
    std::uint8_t replacement;
    std::string shown;
  } const rows[] = {
      {__LINE__, '?', "Caf\x82 ?___"},
      {__LINE__, 0xFE, "Caf\x82 \xFE___"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    utf8_set_replacement(row.replacement);
    std::string shown;
    read_field(shown, 9);
    machine().key("End").type("\x82").key("Enter");  // é as the keyboard gives it
    char value[32] = "Caf\xC3\xA9 \xE2\x82\xAC";
    EXPECT_EQ(edit(value, sizeof value, "_________", "*********"), KEY_ENTER);
    EXPECT_EQ(shown, row.shown);
    // Changed, so the value is what the field held: € became the replacement there.
    EXPECT_EQ(std::string(value),
              "Caf\xC3\xA9 " + cp437_to_utf8(std::string(1, static_cast<char>(row.replacement))) +
                  "\xC3\xA9__");
  }
}

// A value the edit gives back as it was given keeps the caller's bytes, € and malformed parts
// included; one it changed is written back whole, in the form the edit gives it.
TEST_F(EntryUtf8, AnUnchangedValueKeepsTheCallersBytes) {
  struct Row {
    int line;
    std::initializer_list<const char*> keys;
    int strip;
    std::int16_t result;
    const char* given;
    const char* back;
  } const rows[] = {
      // One row a case, by hand: the tool would split each "\xE2\x82\xAC" "5" over three lines.
      // clang-format off
      {__LINE__, {"Esc"}, 0, KEY_ESC, "\xE2\x82\xAC" "5", "\xE2\x82\xAC" "5"},
      {__LINE__, {"Del", "Esc"}, 0, KEY_ESC, "\xE2\x82\xAC" "5", "\xE2\x82\xAC" "5"},
      {__LINE__, {"Right", "Enter"}, 1, KEY_ENTER, "\xE2\x82\xAC" "5", "\xE2\x82\xAC" "5"},
      {__LINE__, {"Tab"}, 1, KEY_TAB, "\xC3(", "\xC3("},
      {__LINE__, {"Enter"}, 0, KEY_ENTER, "\xE2\x82\xAC" "5___", "\xE2\x82\xAC" "5___"},
      // Given back formatted (strip 0): a change, so the field's own characters come back.
      {__LINE__, {"Enter"}, 0, KEY_ENTER, "\xE2\x82\xAC" "5", "?5___"},
      {__LINE__, {"Del", "Enter"}, 1, KEY_ENTER, "\xE2\x82\xAC" "5", "5"},
      // clang-format on
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    for (const char* key : row.keys) machine().key(key);
    char value[16];
    std::strcpy(value, row.given);
    EXPECT_EQ(edit(value, sizeof value, "_____", "*****", row.strip), row.result);
    EXPECT_STREQ(value, row.back);
  }
}

// The template and the mask count characters: "É" is one fixed position of the template.
TEST_F(EntryUtf8, TemplateAndMaskCountCharacters) {
  std::string shown;
  read_field(shown, 6);
  machine().type("ab").key("Enter");
  char value[16] = "";
  EXPECT_EQ(edit(value, sizeof value, "\xC3\x89:____", "  ****"), KEY_ENTER);
  EXPECT_EQ(shown, "\x90:____");
  EXPECT_STREQ(value, "\xC3\x89:ab__");
  EXPECT_EQ(machine().attr_at(COL, ROW), FIELD_ATTR);
}

// The value written back is cut at a character's boundary to fit its buffer.
TEST_F(EntryUtf8, TheValueIsCutWholeCharactersToItsBuffer) {
  struct Row {
    int line;
    std::size_t size;
    const char* back;
  } const rows[] = {
      {__LINE__, 9, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},  // all 8 bytes and the terminator
      {__LINE__, 8, "\xC3\xA9\xC3\xA9\xC3\xA9"},          // 7 bytes would split the last é
      {__LINE__, 6, "\xC3\xA9\xC3\xA9"},
      {__LINE__, 2, ""},
      {__LINE__, 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    machine().type("\x82\x82\x82\x82").key("Enter");
    char value[16];
    std::memset(value, 'x', sizeof value);
    value[0] = '\0';
    EXPECT_EQ(edit(value, row.size, "____", "****"), KEY_ENTER);
    EXPECT_STREQ(value, row.back);
    EXPECT_EQ(value[row.size], 'x');  // nothing written past the size given
  }
  // A null value or a size of 0 is edited and given back nowhere.
  machine().type("a").key("Enter");
  EXPECT_EQ(edit(nullptr, 8, "____", "****"), KEY_ENTER);
  machine().type("a").key("Enter");
  char untouched[4] = "xyz";
  EXPECT_EQ(edit(untouched, 0, "____", "****"), KEY_ENTER);
  EXPECT_STREQ(untouched, "xyz");
}

}  // namespace
}  // namespace panelite
