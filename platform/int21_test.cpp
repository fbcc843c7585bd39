// DOS: the console status from the keyboard buffer, and the multitasker's install check.
#include <gtest/gtest.h>

#include "platform/test_calls.h"

namespace panelite {
namespace {

using testsupport::call_ax;

TEST(Dos, ConsoleStatusAnswersFromTheKeyboardBuffer) {
  HeadlessPC pc;
  EXPECT_EQ(reg_lo(call_ax(0x21, 0x0B00).ax), 0x00);
  keyboard_push(0x1C0D);
  EXPECT_EQ(call_ax(0x21, 0x0B00).ax, 0x0BFF);
  EXPECT_EQ(keyboard_pending(), 1) << "the status call takes nothing";
}

TEST(Dos, ConsoleStatusIsAnIdlePoint) {
  HeadlessPC pc;
  pc.key("a");
  EXPECT_EQ(reg_lo(call_ax(0x21, 0x0B00).ax), 0xFF) << "the script delivers at the status call";
}

TEST(Dos, MultitaskerCheck) {
  struct Row {
    const char* name;
    bool multitasker;
    std::uint16_t cx, dx;
    bool answered;
  };
  const Row rows[] = {
      {"none running", false, 0x4445, 0x5351, false},
      {"one running", true, 0x4445, 0x5351, true},
      {"one running, an ordinary date call", true, 0x07C9, 0x0101, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PcConfig c;
    c.multitasker = r.multitasker;
    HeadlessPC pc(c);
    const Regs out = call_ax(0x21, 0x2B01, 0, r.cx, r.dx);
    EXPECT_EQ(reg_lo(out.ax) != 0xFF, r.answered);
    if (r.answered) {
      EXPECT_EQ(out.bx, 0x0002) << "its version";
    }
  }
}

}  // namespace
}  // namespace panelite
