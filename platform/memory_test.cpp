// The 1 MiB address space: far addresses wrap to it, words straddle its top correctly.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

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

// The system backs a page of the memory only once it is written: power-on gives back every page
// a program wrote before, and those it writes itself are the only ones backed after it (each
// holds something: the BIOS data area, the blank screen).
TEST(Memory, PowerOnLeavesThePagesItDoesNotWriteUnbacked) {
  HeadlessPC pc;
  std::uint8_t* m = pc_memory();
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (std::size_t at = 0; at < PC_MEMORY_BYTES; at += page) m[at + 7] = 0x5A;  // every page
  pc_power_on({}, &pc);
  // The whole pages of the memory (all of it when it is aligned to pages).
  const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(m) % page) % page;
  std::uint8_t* first = m + skip;
  std::vector<unsigned char> resident((PC_MEMORY_BYTES - skip) / page);
  ASSERT_EQ(mincore(first, resident.size() * page, resident.data()), 0);
  std::size_t backed = 0;
  for (std::size_t i = 0; i < resident.size(); ++i) {
    if ((resident[i] & 1) == 0) continue;
    ++backed;
    const std::uint8_t* p = first + i * page;
    EXPECT_TRUE(std::any_of(p, p + page, [](std::uint8_t b) { return b != 0; }))
        << "the page at " << std::hex << p - m << " is backed and holds only zeros";
  }
  EXPECT_GT(backed, 0u);
  EXPECT_LT(backed, resident.size() / 8);
}

}  // namespace
}  // namespace panelite
