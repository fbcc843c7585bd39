#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "entry/entry.h"

namespace panelite {
namespace {

// A working copy as the editor holds it: 82 bytes, the text, then zeros.
struct Work {
  char bytes[ENTRY_MAX_TEMPLATE + 1] = {};
  explicit Work(const char* s) { std::strcpy(bytes, s); }
  std::string text() const { return bytes; }
};

TEST(EntryExtractRaw, PacksEditablePositions) {
  Work w("(816) 555-1234");
  entry_extract_raw(w.bytes, " ###  ### ####");
  EXPECT_EQ(w.text(), "8165551234");
}

// The walk goes by the mask: a terminator inside the span travels with the characters.
TEST(EntryExtractRaw, TakesTerminatorInsideTheSpanAsACharacter) {
  char s[8] = {'1', '\0', 'x', '3', '\0', '\0', '\0', '\0'};
  entry_extract_raw(s, "## #");
  EXPECT_EQ(s[0], '1');
  EXPECT_EQ(s[1], '\0');
  EXPECT_EQ(s[2], '3');
  EXPECT_EQ(s[3], '\0');
}

TEST(EntryMergeTemplate, SpreadsRawCharactersOverTheTemplate) {
  Work w("8165551234");
  entry_merge_template(w.bytes, "(___) ___-____", " ###  ### ####");
  EXPECT_EQ(w.text(), "(816) 555-1234");
}

// The merged text ends at the first editable position that had no character left.
TEST(EntryMergeTemplate, EndsAtTheFirstEditablePositionWithoutACharacter) {
  Work w("8165");
  entry_merge_template(w.bytes, "(___) ___-____", " ###  ### ####");
  EXPECT_EQ(w.text(), "(816) 5");
}

TEST(EntryGaps, OpenGapMovesEditableCharactersRight) {
  Work w("(816) 555-1234");
  entry_open_gap(w.bytes, "(___) ___-____", " ###  ### ####", 2);
  // Position 2 keeps its old character until the caller overwrites it; the last digit is lost.
  EXPECT_EQ(w.text(), "(811) 655-5123");
}

TEST(EntryGaps, CloseGapMovesEditableCharactersLeft) {
  Work w("(816) 555-1234");
  entry_close_gap(w.bytes, "(___) ___-____", " ###  ### ####", 2);
  // The last editable position receives the terminator.
  EXPECT_EQ(w.text(), "(865) 551-234");
}

TEST(EntryGaps, CloseThenOpenOnAFiveDigitField) {
  Work w("12345");
  entry_close_gap(w.bytes, "_____", "#####", 1);
  EXPECT_EQ(w.text(), "1345");
  entry_open_gap(w.bytes, "_____", "#####", 1);
  EXPECT_EQ(w.text(), "13345");
}

// A text with a hole (a terminator before a typed character) must not grow past the field when
// a gap opens before the hole: the character pushed off the last position is dropped.
TEST(EntryGaps, OpenGapNeverLetsTheTextOutgrowTheField) {
  char w[ENTRY_MAX_TEMPLATE + 1] = {};
  std::memcpy(w,
              "145\0"
              "9",
              5);
  entry_open_gap(w, "_____", "#####", 0);
  EXPECT_STREQ(w, "1145");
  EXPECT_EQ(w[5], '\0');
  w[4] = 'x';  // filling the hole: the text is still within the field
  EXPECT_STREQ(w, "1145x");
}

TEST(EntryGaps, PositionOutsideTheFieldChangesNothing) {
  for (std::int16_t p : {-1, 6, 200}) {
    SCOPED_TRACE(p);
    Work w("12345");
    entry_open_gap(w.bytes, "_____", "#####", p);
    EXPECT_EQ(w.text(), "12345");
    entry_close_gap(w.bytes, "_____", "#####", p);
    EXPECT_EQ(w.text(), "12345");
  }
}

// Masks longer than a field can be are walked for ENTRY_MAX_TEMPLATE positions only, so the
// helpers stay inside an 82-byte working copy (the sanitizer build checks the bounds).
TEST(EntryGaps, OverlongMaskIsWalkedForTheLongestFieldOnly) {
  const std::string mask(120, '#');
  const std::string tmpl(120, '_');
  char* w = new char[ENTRY_MAX_TEMPLATE + 1];
  std::memset(w, 0, ENTRY_MAX_TEMPLATE + 1);
  std::memset(w, '7', ENTRY_MAX_TEMPLATE);
  entry_open_gap(w, tmpl.c_str(), mask.c_str(), 0);
  EXPECT_EQ(std::strlen(w), std::size_t{ENTRY_MAX_TEMPLATE});
  entry_close_gap(w, tmpl.c_str(), mask.c_str(), 0);
  EXPECT_EQ(std::strlen(w), std::size_t{ENTRY_MAX_TEMPLATE - 1});
  entry_extract_raw(w, mask.c_str());
  entry_merge_template(w, tmpl.c_str(), mask.c_str());
  EXPECT_EQ(std::strlen(w), std::size_t{ENTRY_MAX_TEMPLATE - 1});
  delete[] w;
}

// A template shorter than the mask is not read past its end: its missing fixed characters
// read as blanks.
TEST(EntryMergeTemplate, ShortTemplateReadsAsBlanks) {
  Work w("12");
  entry_merge_template(w.bytes, "_", "# #");
  EXPECT_EQ(w.text(), "1 2");
}

struct StripCase {
  const char* text;
  const char* tmpl;
  const char* stripped;
};

TEST(EntryStripFill, RemovesCharactersEqualToTheTemplate) {
  const StripCase cases[] = {
      {"12___", "_____", "12"},
      {"_2_4_", "_____", "24"},
      {"(816) ___-____", "(___) ___-____", "816"},  // fixed characters go too
      {"", "_____", ""},
      {"", "", ""},
      {"12345", "", "12345"},  // nothing to compare with past the template's end
      {"1_3_5_7", "___", "13_5_7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" over \"" << c.tmpl << '"');
    Work w(c.text);
    entry_strip_fill(w.bytes, c.tmpl);
    EXPECT_EQ(w.text(), c.stripped);
  }
}

TEST(EntryHelpers, NullStringsAreHarmless) {
  Work w("123");
  entry_extract_raw(nullptr, "###");
  entry_extract_raw(w.bytes, nullptr);  // an empty mask packs nothing
  EXPECT_EQ(w.text(), "");
  Work v("123");
  entry_merge_template(nullptr, "___", "###");
  entry_open_gap(nullptr, "___", "###", 0);
  entry_close_gap(v.bytes, nullptr, nullptr, 0);
  entry_strip_fill(nullptr, "___");
  entry_strip_fill(v.bytes, nullptr);
  EXPECT_EQ(v.text(), "");
}

}  // namespace
}  // namespace panelite
