// The keyboard BIOS: the 15-word type-ahead buffer, reading, peeking, the shift byte and
// storing a key word.
#include <gtest/gtest.h>

#include "platform/test_calls.h"

namespace panelite {
namespace {

using testsupport::call_ax;

constexpr std::uint16_t ZF = 0x0040;

TEST(KeyboardBios, BufferHolds15WordsInOrderAndDropsTheRest) {
  HeadlessPC pc;
  // Go round the ring once so the buffer's start is not at its first slot.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(keyboard_push(0x1E61));
  for (int i = 0; i < 10; ++i) call_ax(0x16, 0x0000);

  for (int i = 0; i < KEYBOARD_BUFFER_WORDS; ++i) {
    EXPECT_TRUE(keyboard_push(static_cast<std::uint16_t>(0x0200 + i)));
  }
  EXPECT_FALSE(keyboard_push(0x011B)) << "a full buffer drops the key";
  EXPECT_EQ(keyboard_pending(), KEYBOARD_BUFFER_WORDS);
  for (int i = 0; i < KEYBOARD_BUFFER_WORDS; ++i) {
    EXPECT_EQ(call_ax(0x16, 0x0000).ax, 0x0200 + i);
  }
  EXPECT_EQ(keyboard_pending(), 0);
}

TEST(KeyboardBios, PeekSetsZeroFlagOnlyWhenNoKeyWaits) {
  HeadlessPC pc;
  Regs r = call_ax(0x16, 0x0100);
  EXPECT_NE(r.flags & ZF, 0);
  EXPECT_EQ(r.ax, 0x0100) << "AX untouched without a key";

  keyboard_push(0x3B00);
  Regs in = {0x0100, 0, 0, 0, 0, 0, 0, ZF};
  Regs out = {};
  int86(0x16, in, out);
  EXPECT_EQ(out.flags & ZF, 0);
  EXPECT_EQ(out.ax, 0x3B00);
  EXPECT_EQ(keyboard_pending(), 1) << "the key stays";
  EXPECT_EQ(call_ax(0x16, 0x0000).ax, 0x3B00);
}

TEST(KeyboardBios, ShiftByte) {
  HeadlessPC pc;
  keyboard_set_shift(0x0C);
  EXPECT_EQ(call_ax(0x16, 0x02FF).ax, 0x020C);
}

// Function 05h puts CH:CL after the words already there: AL 00h while the buffer has room, 01h
// (nothing stored) once it is full; AH and the other registers come back as they went in.
TEST(KeyboardBios, StoreKeystrokePutsCxAtTheEndUntilTheBufferIsFull) {
  HeadlessPC pc;
  keyboard_push(0x1E61);  // typed before
  for (int i = 1; i < KEYBOARD_BUFFER_WORDS; ++i) {
    const Regs r = call_ax(0x16, 0x05FF, 0x1234, static_cast<std::uint16_t>(0xFE00 + i));
    EXPECT_EQ(r.ax, 0x0500) << "word " << i;
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(r.cx, 0xFE00 + i);
  }
  const Regs full = call_ax(0x16, 0x05FF, 0, 0x011B);
  EXPECT_EQ(full.ax, 0x0501) << "a full buffer stores nothing";
  EXPECT_EQ(call_ax(0x16, 0x0000).ax, 0x1E61);
  for (int i = 1; i < KEYBOARD_BUFFER_WORDS; ++i) EXPECT_EQ(call_ax(0x16, 0x0000).ax, 0xFE00 + i);
  EXPECT_EQ(keyboard_pending(), 0);
}

TEST(KeyboardBios, ReadWaitsForTheScriptAndFailsWhenItRunsOut) {
  HeadlessPC pc;
  pc.ticks(10).key("Esc");
  const std::int32_t start = pc.ticks();
  EXPECT_EQ(call_ax(0x16, 0x0000).ax, 0x011B);
  EXPECT_GE(pc.ticks() - start, 10) << "time moves while the read waits";
  EXPECT_THROW(call_ax(0x16, 0x0000), HeadlessScriptExhausted);
}

TEST(KeyboardBios, ReadWithoutABackendDoesNotWait) {
  HeadlessPC pc;
  pc_power_on({}, nullptr);
  EXPECT_EQ(call_ax(0x16, 0x0000).ax, 0);
}

}  // namespace
}  // namespace panelite
