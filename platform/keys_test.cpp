// Key names and typed characters to the words a PC keyboard BIOS reports.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace panelite {
namespace {

TEST(KeyWord, NamedKeys) {
  struct Row {
    const char* name;
    std::uint16_t word;
  };
  const Row rows[] = {
      {"Enter", 0x1C0D},     {"Esc", 0x011B},       {"Backspace", 0x0E08},  {"Tab", 0x0F09},
      {"Shift-Tab", 0x0F00}, {"Space", 0x3920},     {"Home", 0x4700},       {"Up", 0x4800},
      {"PgUp", 0x4900},      {"Left", 0x4B00},      {"Right", 0x4D00},      {"End", 0x4F00},
      {"Down", 0x5000},      {"PgDn", 0x5100},      {"Ins", 0x5200},        {"Del", 0x5300},
      {"F1", 0x3B00},        {"F10", 0x4400},       {"F11", 0x8500},        {"F12", 0x8600},
      {"Shift-F1", 0x5400},  {"Shift-F10", 0x5D00}, {"Shift-F12", 0x8800},  {"Ctrl-F1", 0x5E00},
      {"Ctrl-F10", 0x6700},  {"Ctrl-F11", 0x8900},  {"Alt-F1", 0x6800},     {"Alt-F10", 0x7100},
      {"Alt-F12", 0x8C00},   {"Ctrl-A", 0x1E01},    {"Ctrl-Y", 0x1519},     {"Ctrl-Z", 0x2C1A},
      {"Alt-A", 0x1E00},     {"Alt-X", 0x2D00},     {"Alt-1", 0x7800},      {"Alt-9", 0x8000},
      {"Alt-0", 0x8100},     {"Ctrl-Left", 0x7300}, {"Ctrl-Right", 0x7400}, {"Ctrl-End", 0x7500},
      {"Ctrl-PgDn", 0x7600}, {"Ctrl-Home", 0x7700}, {"Ctrl-PgUp", 0x8400},  {"a", 0x1E61},
      {"A", 0x1E41},         {"7", 0x0837},         {"!", 0x0221},          {"enter", 0x1C0D},
      {"ctrl-y", 0x1519},    {"alt-f1", 0x6800},  // long names: any case
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(key_word(r.name), r.word);
  }
}

TEST(KeyWord, UnknownNamesGiveZero) {
  for (const char* name : {"", "Enterr", "F13", "F0", "Ctrl-1", "Alt-!", "Ctrl-", "Shift-A"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(key_word(name), 0);
  }
}

// Every printable character is on the main block: its own code in the low byte, a scan code
// shared with its shifted or unshifted partner.
TEST(KeyWordForChar, PrintableCharactersCarryTheirCodeAndAScan) {
  for (int c = 0x20; c < 0x7F; ++c) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c)));
    const std::uint16_t word = key_word_for_char(static_cast<std::uint8_t>(c));
    EXPECT_EQ(reg_lo(word), c);
    EXPECT_GE(reg_hi(word), 0x02);
    EXPECT_LE(reg_hi(word), 0x39);
  }
  EXPECT_EQ(reg_hi(key_word_for_char('q')), reg_hi(key_word_for_char('Q')));
  EXPECT_EQ(reg_hi(key_word_for_char('2')), reg_hi(key_word_for_char('@')));
  EXPECT_EQ(key_word_for_char('/'), 0x352F);
  EXPECT_EQ(key_word_for_char('~'), 0x297E);
}

TEST(KeyWordForChar, ControlAndHighCodes) {
  struct Row {
    std::uint8_t c;
    std::uint16_t word;
  };
  const Row rows[] = {{0x0D, 0x1C0D}, {0x1B, 0x011B}, {0x08, 0x0E08}, {0x09, 0x0F09},
                      {0x01, 0x1E01}, {0x19, 0x1519}, {0x82, 0x0082}, {0x00, 0x0000}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.c);
    EXPECT_EQ(key_word_for_char(r.c), r.word);
  }
}

}  // namespace
}  // namespace panelite
