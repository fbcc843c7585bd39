// The video BIOS as each adapter answers it: mode sets, font loads and the row query, the
// cursor, the screen clear, the information byte and the multitasker's buffer query.
#include <gtest/gtest.h>

#include <string>

#include "platform/test_calls.h"

namespace panelite {
namespace {

using testing::call;
using testing::call_ax;
using testing::same_regs;

const char* adapter_name(AdapterKind a) {
  switch (a) {
    case AdapterKind::VGA: return "VGA";
    case AdapterKind::EGA: return "EGA";
    case AdapterKind::CGA: return "CGA";
    case AdapterKind::MDA: return "MDA";
  }
  return "?";
}

PcConfig on(AdapterKind adapter, std::uint8_t mode = 3, std::uint8_t rows = 25) {
  PcConfig c;
  c.adapter = adapter;
  c.start_mode = mode;
  c.start_rows = rows;
  return c;
}

std::uint8_t current_mode() { return reg_lo(call_ax(0x10, 0x0F00).ax); }

// The row count the font query reports, or -1 when the BIOS leaves DL as it was.
int queried_rows() {
  const Regs r = call_ax(0x10, 0x1130, 0, 0, 0x00AA);
  return reg_lo(r.dx) == 0xAA ? -1 : reg_lo(r.dx) + 1;
}

TEST(VideoBios, ModeSetsPerAdapter) {
  struct Row {
    AdapterKind adapter;
    std::uint8_t start, asked;
    std::uint8_t mode, cols;  // after the call
  };
  const Row rows[] = {
      {AdapterKind::VGA, 3, 1, 1, 40}, {AdapterKind::VGA, 3, 0, 0, 40},
      {AdapterKind::VGA, 3, 2, 2, 80}, {AdapterKind::VGA, 3, 7, 7, 80},
      {AdapterKind::VGA, 7, 3, 3, 80}, {AdapterKind::EGA, 3, 7, 7, 80},
      {AdapterKind::CGA, 3, 7, 3, 80},  // no mode 7 on a CGA
      {AdapterKind::CGA, 3, 1, 1, 40}, {AdapterKind::CGA, 1, 2, 2, 80},
      {AdapterKind::MDA, 7, 3, 7, 80},  // an MDA knows only mode 7
      {AdapterKind::MDA, 7, 7, 7, 80}, {AdapterKind::VGA, 3, 0x13, 3, 80},  // no graphics modes
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(adapter_name(r.adapter)) + " mode " + std::to_string(r.start) +
                 " asked " + std::to_string(r.asked));
    HeadlessPC pc(on(r.adapter, r.start));
    call_ax(0x10, r.asked);
    const Regs q = call_ax(0x10, 0x0F00, 0x5500);
    EXPECT_EQ(reg_lo(q.ax), r.mode);
    EXPECT_EQ(reg_hi(q.ax), r.cols);
    EXPECT_EQ(reg_hi(q.bx), 0) << "page 0";
    EXPECT_EQ(pc.cols(), r.cols);
    EXPECT_EQ(pc.rows(), 25);
  }
}

TEST(VideoBios, FontsAndRowQueryPerAdapter) {
  struct Row {
    AdapterKind adapter;
    int rows_at_start;  // -1: the query leaves DL alone
    int after_8x8;
    int after_8x16;
    std::uint16_t height_8x8;
  };
  const Row rows[] = {
      {AdapterKind::VGA, 25, 50, 25, 8},
      {AdapterKind::EGA, 25, 43, 43, 8},  // no 8x16 font on an EGA
      {AdapterKind::CGA, -1, -1, -1, 0},
      {AdapterKind::MDA, -1, -1, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(adapter_name(r.adapter));
    HeadlessPC pc(on(r.adapter, r.adapter == AdapterKind::MDA ? 7 : 3));
    EXPECT_EQ(queried_rows(), r.rows_at_start);

    call_ax(0x10, 0x1112);
    EXPECT_EQ(queried_rows(), r.after_8x8);
    EXPECT_EQ(pc.rows(), r.after_8x8 < 0 ? 25 : r.after_8x8);
    const Regs info = call_ax(0x10, 0x1130, 0, 0x7777, 0);
    EXPECT_EQ(info.cx, r.height_8x8 ? r.height_8x8 : 0x7777) << "character height";

    call_ax(0x10, 0x1114);
    EXPECT_EQ(queried_rows(), r.after_8x16);

    call_ax(0x10, 0x1112);
    call_ax(0x10, current_mode());
    EXPECT_EQ(pc.rows(), 25) << "a mode set loads the standard font again";
  }
}

TEST(VideoBios, StartRowsWhereTheAdapterAllows) {
  struct Row {
    AdapterKind adapter;
    std::uint8_t asked;
    int rows;
  };
  const Row rows[] = {
      {AdapterKind::VGA, 50, 50}, {AdapterKind::VGA, 43, 25}, {AdapterKind::EGA, 43, 43},
      {AdapterKind::EGA, 50, 25}, {AdapterKind::CGA, 50, 25}, {AdapterKind::VGA, 25, 25},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(adapter_name(r.adapter)) + " " + std::to_string(r.asked));
    HeadlessPC pc(on(r.adapter, 3, r.asked));
    EXPECT_EQ(pc.rows(), r.rows);
  }
}

TEST(VideoBios, StartModeTheAdapterLacksFallsBackToItsOwn) {
  HeadlessPC mda(on(AdapterKind::MDA, 3));
  EXPECT_EQ(current_mode(), 7);
  HeadlessPC cga(on(AdapterKind::CGA, 7));
  EXPECT_EQ(current_mode(), 3);
}

TEST(VideoBios, ModeSetClearsTheScreenOfTheNewMode) {
  struct Row {
    std::uint8_t mode;
    std::uint32_t screen;  // linear address
  };
  const Row rows[] = {{3, 0xB8000}, {1, 0xB8000}, {7, 0xB0000}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    HeadlessPC pc;
    std::uint8_t* m = pc_memory();
    for (std::uint32_t i = 0; i < 8000; ++i) m[r.screen + i] = 0x41;
    call_ax(0x10, r.mode);
    EXPECT_EQ(m[r.screen], 0x20);
    EXPECT_EQ(m[r.screen + 1], 0x07);
    EXPECT_EQ(m[r.screen + 7998], 0x20) << "the last cell of 80 x 50";
    EXPECT_EQ(m[r.screen + 7999], 0x07);
    EXPECT_EQ(pc.char_at(0, 0), ' ');
    EXPECT_EQ(pc.attr_at(0, 0), 0x07);
  }
}

TEST(VideoBios, ModeSetWithBit7KeepsTheScreen) {
  HeadlessPC pc;
  mem_write16({0, 0xB800}, 0x1E41);
  call_ax(0x10, 0x0083);
  EXPECT_EQ(current_mode(), 3);
  EXPECT_EQ(pc.char_at(0, 0), 'A');
  EXPECT_EQ(pc.attr_at(0, 0), 0x1E);
}

TEST(VideoBios, CursorPositionAndShape) {
  HeadlessPC pc;
  call_ax(0x10, 0x0100, 0, 0x0407);
  call_ax(0x10, 0x0200, 0, 0, 0x1005);  // row 16, column 5
  Regs r = call_ax(0x10, 0x0300);
  EXPECT_EQ(r.dx, 0x1005);
  EXPECT_EQ(r.cx, 0x0407);
  EXPECT_EQ(pc.cursor_x(), 5);
  EXPECT_EQ(pc.cursor_y(), 16);
  EXPECT_TRUE(pc.cursor_on_screen());

  call_ax(0x10, 0x0200, 0x0100, 0, 0x0101);  // page 1: not page 0's cursor
  EXPECT_EQ(call_ax(0x10, 0x0300).dx, 0x1005);

  call_ax(0x10, 0x0200, 0, 0, 0x5000);  // row 80: parked below the screen
  EXPECT_FALSE(pc.cursor_on_screen());

  struct Row {
    std::uint8_t mode;
    std::uint16_t shape;
  };
  for (const Row& m : {Row{3, 0x0607}, Row{7, 0x0B0C}}) {
    SCOPED_TRACE(m.mode);
    call_ax(0x10, m.mode);
    r = call_ax(0x10, 0x0300);
    EXPECT_EQ(r.dx, 0) << "a mode set puts the cursor home";
    EXPECT_EQ(r.cx, m.shape) << "in the mode's default shape";
  }
}

TEST(VideoBios, InformationByteOnlyOnEgaClassAdapters) {
  for (const AdapterKind a :
       {AdapterKind::VGA, AdapterKind::EGA, AdapterKind::CGA, AdapterKind::MDA}) {
    SCOPED_TRACE(adapter_name(a));
    HeadlessPC pc(on(a, a == AdapterKind::MDA ? 7 : 3));
    const bool ega_class = a == AdapterKind::VGA || a == AdapterKind::EGA;
    EXPECT_EQ(mem_read16({0x0087, 0x0040}) != 0, ega_class);
  }
}

TEST(Multitasker, BufferQueryAndScreenClear) {
  PcConfig c;
  c.multitasker = true;
  c.multitasker_buffer = {0x0100, 0x9000};
  HeadlessPC pc(c);
  const Regs q = call(0x10, Regs{0xFE00, 0, 0, 0, 0, 0x0000, 0xB800, 0});
  EXPECT_EQ(q.es, 0x9000);
  EXPECT_EQ(q.di, 0x0100);
  EXPECT_EQ(video_state().display.segment, 0x9000);
  EXPECT_EQ(video_state().display.offset, 0x0100);

  mem_write16({0x0100, 0x9000}, 0x1E41);
  mem_write16({0x0000, 0xB800}, 0x1E41);
  EXPECT_EQ(pc.char_at(0, 0), 'A') << "the display is the multitasker's buffer";
  call_ax(0x10, 0x0003);
  EXPECT_EQ(mem_read16({0x0100, 0x9000}), 0x0720);
  EXPECT_EQ(mem_read16({0x0000, 0xB800}), 0x1E41) << "the hardware screen is not the program's";
}

TEST(Multitasker, WithoutOneTheBufferQueryChangesNothing) {
  HeadlessPC pc;
  const Regs in = {0xFE00, 0, 0, 0, 0, 0x0000, 0xB800, 0};
  EXPECT_TRUE(same_regs(call(0x10, in), in));
  EXPECT_EQ(video_state().display.segment, 0xB800);
}

}  // namespace
}  // namespace panelite
