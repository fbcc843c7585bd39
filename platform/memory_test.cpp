// The 1 MiB address space: far addresses wrap to it, words straddle its top correctly.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace panelite {
namespace {

TEST(Memory, FarAddressesWrapTo1MiB) {
  struct Row {
    FarPtr p;
    std::uint32_t linear;
  };
  const Row rows[] = {
      {{0x0000, 0xB800}, 0xB8000}, {{0x0087, 0x0040}, 0x00487}, {{0x000F, 0xFFFF}, 0xFFFFF},
      {{0x0010, 0xFFFF}, 0x00000},  // past the top: wraps as an 8086 does
      {{0xFFFF, 0xFFFF}, 0x0FFEF},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.p.segment) + ":" + std::to_string(r.p.offset));
    EXPECT_EQ(far_linear(r.p), r.linear);
  }
}

TEST(Memory, FarAddStaysInItsSegment) {
  const FarPtr p = far_add({0xFFFE, 0x1234}, 4);
  EXPECT_EQ(p.segment, 0x1234);
  EXPECT_EQ(p.offset, 0x0002);
}

TEST(Memory, WordsAreLittleEndianAndWrapAtTheTop) {
  HeadlessPC pc;
  mem_write16({0x0000, 0xB800}, 0x1E41);
  EXPECT_EQ(pc_memory()[0xB8000], 0x41);
  EXPECT_EQ(pc_memory()[0xB8001], 0x1E);
  EXPECT_EQ(mem_read16({0x0000, 0xB800}), 0x1E41);

  mem_write16({0x000F, 0xFFFF}, 0xBEEF);  // low byte at the last address, high byte at 0
  EXPECT_EQ(pc_memory()[0xFFFFF], 0xEF);
  EXPECT_EQ(pc_memory()[0x00000], 0xBE);
  EXPECT_EQ(mem_read16({0x000F, 0xFFFF}), 0xBEEF);

  mem_write8({0x0010, 0xFFFF}, 0x5A);
  EXPECT_EQ(mem_read8({0, 0}), 0x5A);
}

TEST(Memory, PowerOnClearsMemory) {
  HeadlessPC pc;
  pc_memory()[0x12345] = 0x77;
  pc_power_on({}, &pc);
  EXPECT_EQ(pc_memory()[0x12345], 0);
}

}  // namespace
}  // namespace panelite
