// The video BIOS as each adapter answers it: mode sets, font loads and the row query, the
// cursor, the screen clear, the information byte and the multitasker's buffer query.
#include <gtest/gtest.h>

#include <string>

#include "platform/devices.h"
#include "platform/test_calls.h"

namespace panelite {
namespace {

using testsupport::call;
using testsupport::call_ax;
using testsupport::same_regs;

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

// AX=1003h: attribute bit 7 as a bright background (BL=00h) or as blinking (BL=01h, the state
// after power-on and after every mode set), on the adapters whose BIOS has the call; the
// terminal backend's picture of the screen carries it.
TEST(VideoBios, BlinkOrBrightBackgroundsOnEgaClassAdapters) {
  for (const AdapterKind a :
       {AdapterKind::VGA, AdapterKind::EGA, AdapterKind::CGA, AdapterKind::MDA}) {
    SCOPED_TRACE(adapter_name(a));
    HeadlessPC pc(on(a, a == AdapterKind::MDA ? 7 : 3));
    const bool has_it = a == AdapterKind::VGA || a == AdapterKind::EGA;
    const auto bright = [] {
      DisplayPicture pic;
      display_capture(pic);
      return pic.bright_backgrounds;
    };
    EXPECT_FALSE(bright()) << "blinking after power-on";
    call_ax(0x10, 0x1003, 0x0000);
    EXPECT_EQ(bright(), has_it);
    call_ax(0x10, 0x1003, 0x0002);  // no such choice: nothing changes
    EXPECT_EQ(bright(), has_it);
    call_ax(0x10, 0x1003, 0x0001);
    EXPECT_FALSE(bright());
    call_ax(0x10, 0x1003, 0x0000);
    call_ax(0x10, a == AdapterKind::MDA ? 0x0007 : 0x0003);
    EXPECT_FALSE(bright()) << "a mode set blinks again";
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

// ---- Extended text modes ----

struct ExtendedRow {
  const char* name;
  std::uint8_t bios;
  std::uint16_t vesa;
  int cols, rows, height;
};

const ExtendedRow EXTENDED[] = {
    {"80x60", VIDEO_MODE_80X60, VESA_MODE_80X60, 80, 60, 8},
    {"132x25", VIDEO_MODE_132X25, VESA_MODE_132X25, 132, 25, 16},
    {"132x43", VIDEO_MODE_132X43, VESA_MODE_132X43, 132, 43, 8},
    {"132x50", VIDEO_MODE_132X50, VESA_MODE_132X50, 132, 50, 8},
    {"132x60", VIDEO_MODE_132X60, VESA_MODE_132X60, 132, 60, 8},
};

// The screen as a mode leaves it, whichever way it was set: size, the BIOS's answers about it,
// the data area, a blank screen up to the last cell, the cursor home and the mouse's ranges.
void expect_mode(HeadlessPC& pc, std::uint8_t bios, int cols, int rows, int height) {
  const Regs q = call_ax(0x10, 0x0F00, 0x5500);
  EXPECT_EQ(reg_lo(q.ax), bios);
  EXPECT_EQ(reg_hi(q.ax), cols);
  EXPECT_EQ(queried_rows(), rows);
  EXPECT_EQ(call_ax(0x10, 0x1130, 0, 0x7777).cx, height);
  EXPECT_EQ(pc.cols(), cols);
  EXPECT_EQ(pc.rows(), rows);
  EXPECT_EQ(mem_read8({0x0049, 0x0040}), bios);
  EXPECT_EQ(mem_read16({0x004A, 0x0040}), cols);
  EXPECT_EQ(mem_read16({0x004C, 0x0040}), std::min(2 * cols * rows, 0xFFFF));
  EXPECT_EQ(mem_read8({0x0084, 0x0040}), rows - 1);
  EXPECT_EQ(mem_read16({0x0085, 0x0040}), height);
  EXPECT_EQ(pc.char_at(cols - 1, rows - 1), ' ') << "the far corner is cleared";
  EXPECT_EQ(pc.attr_at(cols - 1, rows - 1), 0x07);
  EXPECT_EQ(call_ax(0x10, 0x0300).dx, 0) << "cursor home";
  mouse_device_move(30000, 30000);
  int px = 0, py = 0;
  mouse_device_position(&px, &py);
  EXPECT_EQ(px, cols * 8 - 1) << "the driver's ranges are the new screen's";
  EXPECT_EQ(py, rows * 8 - 1);
  const Regs reset = call_ax(0x33, 0x0000);
  EXPECT_EQ(reset.ax, 0xFFFF);
  mouse_device_position(&px, &py);
  EXPECT_EQ(px, cols * 4) << "a reset centres the pointer on this screen";
  EXPECT_EQ(py, rows * 4);
}

void fill_screen_memory() {
  std::uint8_t* m = pc_memory();
  for (std::uint32_t i = 0xB8000; i < 0xB8000 + 0x8000; ++i) m[i] = 0x41;
}

TEST(VideoBiosExtended, EachModeByBiosNumberAndByVesaNumber) {
  for (const ExtendedRow& e : EXTENDED) {
    for (const bool vesa : {false, true}) {
      SCOPED_TRACE(std::string(e.name) + (vesa ? " through 4F02h" : " through 00h"));
      HeadlessPC pc;
      fill_screen_memory();
      if (vesa) {
        EXPECT_EQ(call_ax(0x10, 0x4F02, e.vesa).ax, 0x004F);
      } else {
        call_ax(0x10, e.bios);
      }
      expect_mode(pc, e.bios, e.cols, e.rows, e.height);
      EXPECT_EQ(call_ax(0x10, 0x4F03).bx, e.vesa) << "the mode in force, by VESA number";
      // Back to mode 3: the stock screen, and the mouse's ranges with it.
      call_ax(0x10, 0x0003);
      expect_mode(pc, 3, 80, 25, 16);
    }
  }
}

TEST(VideoBiosExtended, TerminalModeTakesTheTerminalsSize) {
  struct Row {
    int term_cols, term_rows;  // what the backend says
    int cols, rows;            // what the mode gets
  };
  const Row rows[] = {{200, 60, 200, 60}, {80, 25, 80, 25}, {255, 255, 255, 255},
                      {300, 0, 255, 1},   {1, 1, 1, 1},     {-5, 400, 1, 255}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.term_cols) + "x" + std::to_string(r.term_rows));
    HeadlessPC pc;
    pc.set_terminal_size(r.term_cols, r.term_rows);
    int cols = 0, rows_ = 0;
    pc_terminal_size(&cols, &rows_);
    EXPECT_EQ(cols, r.cols);
    EXPECT_EQ(rows_, r.rows);
    std::uint8_t* m = pc_memory();
    for (std::uint32_t i = 0xB8000; i < 0xB8000 + 2u * 255 * 255 + 2; ++i) m[i] = 0x41;
    call_ax(0x10, VIDEO_MODE_TERMINAL);
    expect_mode(pc, VIDEO_MODE_TERMINAL, r.cols, r.rows, 16);
    // At least the 16 KiB page of the stock modes is cleared, and nothing past the screen.
    EXPECT_EQ(m[0xB8000 + std::max(0x4000u, 2u * r.cols * r.rows)], 0x41);
    mem_write16({0, 0xB800}, 0x1E41);
    // The mode keeps its size when the terminal changes; a new mode set takes the new one.
    pc.set_terminal_size(100, 30);
    EXPECT_EQ(pc.cols(), r.cols);
    EXPECT_EQ(call_ax(0x10, 0x4F02, 0x8000 | VIDEO_MODE_TERMINAL).ax, 0x004F);
    EXPECT_EQ(pc.cols(), 100);
    EXPECT_EQ(pc.rows(), 30);
    EXPECT_EQ(pc.char_at(0, 0), 'A') << "bit 15 keeps the screen memory";
  }
  pc_terminal_size(nullptr, nullptr);  // either may be left out
}

// In an extended mode the fonts change the rows as the scan lines allow; in the terminal's
// mode they change nothing.
TEST(VideoBiosExtended, FontsChangeTheRowsOfTheScanLines) {
  struct Row {
    std::uint8_t mode;
    int after_8x8, after_8x16;
  };
  const Row rows[] = {{VIDEO_MODE_132X25, 50, 25}, {VIDEO_MODE_132X50, 50, 25},
                      {VIDEO_MODE_132X43, 43, 21}, {VIDEO_MODE_132X60, 60, 30},
                      {VIDEO_MODE_80X60, 60, 30},  {VIDEO_MODE_TERMINAL, 40, 40}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    HeadlessPC pc;
    pc.set_terminal_size(90, 40);
    call_ax(0x10, r.mode);
    call_ax(0x10, 0x1112);
    EXPECT_EQ(queried_rows(), r.after_8x8);
    EXPECT_EQ(pc.rows(), r.after_8x8);
    EXPECT_EQ(mem_read8({0x0084, 0x0040}), r.after_8x8 - 1);
    call_ax(0x10, 0x1114);
    EXPECT_EQ(queried_rows(), r.after_8x16);
    EXPECT_EQ(pc.rows(), r.after_8x16);
  }
}

// Only a VGA has them: the other adapters answer the extended numbers and the VESA functions
// by changing nothing, registers included.
TEST(VideoBiosExtended, OtherAdaptersLackThem) {
  for (const AdapterKind a : {AdapterKind::EGA, AdapterKind::CGA, AdapterKind::MDA}) {
    SCOPED_TRACE(adapter_name(a));
    const std::uint8_t start = a == AdapterKind::MDA ? 7 : 3;
    HeadlessPC pc(on(a, start));
    for (const ExtendedRow& e : EXTENDED) call_ax(0x10, e.bios);
    call_ax(0x10, VIDEO_MODE_TERMINAL);
    EXPECT_EQ(current_mode(), start);
    EXPECT_EQ(pc.cols(), 80);
    for (const std::uint16_t ax : {0x4F00, 0x4F01, 0x4F02, 0x4F03}) {
      const Regs in = {ax, VESA_MODE_132X60, VESA_MODE_132X60, 0, 0, 0x0100, 0x2000, 0};
      EXPECT_TRUE(same_regs(call(0x10, in), in)) << std::hex << ax;
    }
  }
}

std::uint16_t block_word(FarPtr block, std::uint16_t at) { return mem_read16(far_add(block, at)); }

TEST(VideoBiosExtended, VesaInformationListsTheModes) {
  HeadlessPC pc;
  pc.set_terminal_size(150, 48);
  const FarPtr block{0x0100, 0x2000};
  for (std::uint16_t i = 0; i < 300; ++i) mem_write8(far_add(block, i), 0xEE);
  const Regs r = call(0x10, Regs{0x4F00, 0, 0, 0, 0, block.offset, block.segment, 0});
  EXPECT_EQ(r.ax, 0x004F);
  std::string signature;
  for (std::uint16_t i = 0; i < 4; ++i)
    signature += static_cast<char>(mem_read8(far_add(block, i)));
  EXPECT_EQ(signature, "VESA");
  EXPECT_EQ(block_word(block, 4), 0x0102);
  EXPECT_EQ(mem_read8(far_add(block, 256)), 0xEE) << "256 bytes and no more";
  const FarPtr name{block_word(block, 6), block_word(block, 8)};
  EXPECT_NE(mem_read8(name), 0) << "a name, ending in 0 within the block";
  // Every mode on the list has a mode information block that says what it is.
  FarPtr list{block_word(block, 14), block_word(block, 16)};
  std::vector<std::uint16_t> modes;
  for (std::uint16_t m = mem_read16(list); m != 0xFFFF && modes.size() < 64; m = mem_read16(list)) {
    modes.push_back(m);
    list = far_add(list, 2);
  }
  std::vector<std::uint16_t> expected;
  for (const ExtendedRow& e : EXTENDED) expected.push_back(e.vesa);
  expected.push_back(VIDEO_MODE_TERMINAL);
  EXPECT_EQ(modes, expected);
  const FarPtr info{0x0000, 0x3000};
  for (std::size_t i = 0; i < modes.size(); ++i) {
    SCOPED_TRACE(modes[i]);
    const bool terminal = modes[i] == VIDEO_MODE_TERMINAL;
    const int cols = terminal ? 150 : EXTENDED[i].cols;
    const int rows = terminal ? 48 : EXTENDED[i].rows;
    const Regs q = call(0x10, Regs{0x4F01, 0, modes[i], 0, 0, info.offset, info.segment, 0});
    EXPECT_EQ(q.ax, 0x004F);
    EXPECT_EQ(block_word(info, 0) & 0x0019, 0x0009) << "supported, colour, text";
    EXPECT_EQ(block_word(info, 8), 0xB800);
    EXPECT_EQ(block_word(info, 16), cols * 2);
    EXPECT_EQ(block_word(info, 18), cols);
    EXPECT_EQ(block_word(info, 20), rows);
    EXPECT_EQ(mem_read8(far_add(info, 23)), terminal ? 16 : EXTENDED[i].height);
    EXPECT_EQ(mem_read8(far_add(info, 27)), 0) << "the text memory model";
  }
  // Modes it does not have fail, and set nothing.
  for (const std::uint16_t m : {0x0100, 0x0013, 0x010D, 0x01FF}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(call(0x10, Regs{0x4F01, 0, m, 0, 0, info.offset, info.segment, 0}).ax, 0x014F);
    EXPECT_EQ(call_ax(0x10, 0x4F02, m).ax, 0x014F);
    EXPECT_EQ(current_mode(), 3);
  }
  // A stock mode through 4F02h is the same mode set as through 00h.
  EXPECT_EQ(call_ax(0x10, 0x4F02, 0x0007).ax, 0x004F);
  EXPECT_EQ(current_mode(), 7);
  EXPECT_EQ(call_ax(0x10, 0x4F03).bx, 7);
}

// A BIOS keeps the data area's record of the stock modes too: columns, and on an EGA or VGA the
// rows as the font gives them.
TEST(VideoBios, DataAreaRecordsTheMode) {
  struct Row {
    AdapterKind adapter;
    std::uint8_t mode;
    int cols;
    int last_row;  // at 0084h: -1 when the adapter's BIOS keeps none
    int last_row_8x8;
  };
  const Row rows[] = {{AdapterKind::VGA, 3, 80, 24, 49},
                      {AdapterKind::VGA, 1, 40, 24, 49},
                      {AdapterKind::EGA, 3, 80, 24, 42},
                      {AdapterKind::CGA, 3, 80, -1, -1},
                      {AdapterKind::MDA, 7, 80, -1, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(adapter_name(r.adapter)) + " mode " + std::to_string(r.mode));
    HeadlessPC pc(on(r.adapter, r.mode));
    call_ax(0x10, r.mode);
    EXPECT_EQ(mem_read8({0x0049, 0x0040}), r.mode);
    EXPECT_EQ(mem_read16({0x004A, 0x0040}), r.cols);
    EXPECT_EQ(mem_read8({0x0084, 0x0040}), r.last_row < 0 ? 0 : r.last_row);
    call_ax(0x10, 0x1112);
    EXPECT_EQ(mem_read8({0x0084, 0x0040}), r.last_row_8x8 < 0 ? 0 : r.last_row_8x8);
  }
}

}  // namespace
}  // namespace panelite
