// Key codes from the keyboard BIOS: read with the shift byte, and peeked without taking them;
// whether a key waits, from DOS.
#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

using KeyTest = testsupport::PcTest;

TEST_F(KeyTest, ReadGivesCharacterOrExtendedCode) {
  struct Row {
    const char* name;
    std::int16_t code;
  };
  const Row rows[] = {
      {"F1", 315},           {"Ctrl-Y", 25}, {"Enter", 13}, {"Esc", KEY_ESC},
      {"Up", 328},           {"Del", 339},   {"a", 'a'},    {"Backspace", KEY_BACKSPACE},
      {"Alt-X", 256 + 0x2D},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(keyboard_push(key_word(r.name)));
    EXPECT_EQ(key_read(), r.code);
    EXPECT_EQ(event_key, r.code);
  }
}

TEST_F(KeyTest, ReadTakesTheShiftByteAfterTheKey) {
  call_log_enable(true);
  keyboard_set_shift(0x85);  // Insert, Ctrl, right Shift
  keyboard_push(key_word("A"));
  EXPECT_EQ(key_read(), 'A');
  EXPECT_EQ(event_shift, 0x85) << "the byte as it is, not sign-extended";
  const auto calls = call_log_of(0x16);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(reg_hi(calls[0].in.ax), 0x00);
  EXPECT_EQ(reg_hi(calls[1].in.ax), 0x02);
}

TEST_F(KeyTest, PollLeavesTheKeyAndTheGlobals) {
  EXPECT_EQ(key_poll(), 0) << "nothing waiting";
  event_key = 99;
  event_shift = 7;
  keyboard_set_shift(0x03);
  keyboard_push(key_word("F1"));
  keyboard_push(key_word("x"));

  EXPECT_EQ(key_poll(), KEY_F1);
  EXPECT_EQ(key_poll(), KEY_F1) << "a second peek sees the same key";
  EXPECT_EQ(keyboard_pending(), 2);
  EXPECT_EQ(event_key, 99);
  EXPECT_EQ(event_shift, 7);

  EXPECT_EQ(key_read(), KEY_F1);
  EXPECT_EQ(event_shift, 0x03);
  EXPECT_EQ(key_poll(), 'x');
  EXPECT_EQ(key_read(), 'x');
  EXPECT_EQ(key_poll(), 0);
}

// The DOS console status answers whether a key waits and takes nothing from the buffer.
TEST_F(KeyTest, WaitingAsksDosAndLeavesTheKey) {
  call_log_enable(true);
  EXPECT_EQ(key_waiting(), 0) << "nothing waiting";
  keyboard_push(key_word("F1"));
  EXPECT_EQ(key_waiting(), 1);
  EXPECT_EQ(key_waiting(), 1) << "asking again still finds it";
  EXPECT_EQ(keyboard_pending(), 1);
  const auto calls = call_log_of(0x21);
  ASSERT_EQ(calls.size(), 3u);
  for (const CallRecord& c : calls) EXPECT_EQ(c.in.ax, 0x0B00);
  EXPECT_TRUE(call_log_of(0x16).empty()) << "the BIOS keyboard is not asked";
  EXPECT_EQ(key_read(), KEY_F1);
  EXPECT_EQ(key_waiting(), 0);
}

}  // namespace
}  // namespace panelite
