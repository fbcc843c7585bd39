// The picture the terminal backend shows: screen memory of the current mode, the mouse pointer
// over it (never in it), the hardware cursor.
#include <gtest/gtest.h>

#include "platform/terminal_internal.h"
#include "tests/tests.h"

namespace panelite {
namespace {

Regs call(std::uint8_t vector, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
          std::uint16_t dx = 0) {
  Regs in{ax, bx, cx, dx, 0, 0, 0, 0};
  Regs out{};
  int86(vector, in, out);
  return out;
}

std::uint16_t cell_at(const DisplayPicture& p, int x, int y) {
  return p.cells[static_cast<std::size_t>(y * p.cols + x)];
}

class TerminalCapture : public testsupport::PcTest {};

TEST_F(TerminalCapture, ShowsScreenMemoryAndTheCursor) {
  mem_write16({0, 0xB800}, 0x1E41);
  mem_write16({(24 * 80 + 79) * 2, 0xB800}, 0x4F5A);
  call(0x10, 0x0200, 0, 0, 0x0C28);  // cursor to column 40, row 12
  DisplayPicture p;
  display_capture(p);
  EXPECT_EQ(p.cols, 80);
  EXPECT_EQ(p.rows, 25);
  EXPECT_FALSE(p.mono);
  EXPECT_EQ(cell_at(p, 0, 0), 0x1E41);
  EXPECT_EQ(cell_at(p, 79, 24), 0x4F5A);
  EXPECT_TRUE(p.cursor_visible);
  EXPECT_EQ(p.cursor_x, 40);
  EXPECT_EQ(p.cursor_y, 12);
  call(0x10, 0x0200, 0, 0, 0x5000);  // parked at row 80, as cursor_hide parks it
  display_capture(p);
  EXPECT_FALSE(p.cursor_visible);
}

TEST_F(TerminalCapture, PointerInvertsItsCellWithoutTouchingMemory) {
  mem_write16({(5 * 80 + 10) * 2, 0xB800}, 0x1E41);
  call(0x33, 0x0000);             // reset: hidden
  call(0x33, 0x0004, 0, 80, 40);  // to column 10, row 5
  DisplayPicture p;
  display_capture(p);
  EXPECT_EQ(cell_at(p, 10, 5), 0x1E41) << "hidden pointer";
  call(0x33, 0x0001);  // shown: the counter is 0
  display_capture(p);
  EXPECT_EQ(cell_at(p, 10, 5), 0x6941) << "colours inverted (XOR 77h), character kept";
  EXPECT_EQ(mem_read16({(5 * 80 + 10) * 2, 0xB800}), 0x1E41);
  call(0x33, 0x000A, 0, 0x00FF, 0x0F18);  // the program's own software pointer masks
  display_capture(p);
  EXPECT_EQ(cell_at(p, 10, 5), 0x0F59);
  call(0x33, 0x0002);  // hidden again
  call(0x33, 0x0001);  // one show after one hide: visible
  call(0x33, 0x0002);
  call(0x33, 0x0002);
  call(0x33, 0x0001);  // two hides, one show: still hidden
  display_capture(p);
  EXPECT_EQ(cell_at(p, 10, 5), 0x1E41);
}

// The backend's frames read the screen memory in place, and take a copy only where the picture
// is not the memory as it stands: with the mouse pointer drawn over it.
TEST_F(TerminalCapture, InPlaceReadsScreenMemoryAndCopiesUnderThePointer) {
  mem_write16({(5 * 80 + 10) * 2, 0xB800}, 0x1E41);
  DisplayPicture p;
  terminal_capture_in_place(p);
  ASSERT_NE(p.view, nullptr);
  EXPECT_EQ(p.cols, 80);
  EXPECT_EQ(p.rows, 25);
  EXPECT_EQ(p.view[5 * 80 + 10], 0x1E41);
  mem_write16({(5 * 80 + 11) * 2, 0xB800}, 0x2F42);
  EXPECT_EQ(p.view[5 * 80 + 11], 0x2F42) << "the memory itself";
  call(0x33, 0x0000);             // reset: hidden
  call(0x33, 0x0004, 0, 80, 40);  // to column 10, row 5
  call(0x33, 0x0001);             // shown
  terminal_capture_in_place(p);
  EXPECT_EQ(p.view, nullptr);
  EXPECT_EQ(cell_at(p, 10, 5), 0x6941) << "the pointer's cell inverted in the copy";
  EXPECT_EQ(cell_at(p, 11, 5), 0x2F42);
  EXPECT_EQ(mem_read16({(5 * 80 + 10) * 2, 0xB800}), 0x1E41);
  display_capture(p);
  EXPECT_EQ(p.view, nullptr) << "display_capture always copies";
}

class TerminalCaptureMono : public testsupport::PcTest {
  PcConfig config() const override {
    PcConfig c;
    c.adapter = AdapterKind::MDA;
    c.start_mode = 7;
    return c;
  }
};

TEST_F(TerminalCaptureMono, MonochromeModeShowsTheMonochromeBuffer) {
  mem_write16({0, 0xB000}, 0x7041);
  DisplayPicture p;
  display_capture(p);
  EXPECT_TRUE(p.mono);
  EXPECT_EQ(cell_at(p, 0, 0), 0x7041);
}

class TerminalCaptureMultitasker : public testsupport::PcTest {
  PcConfig config() const override {
    PcConfig c;
    c.multitasker = true;
    c.multitasker_buffer = {0x0100, 0x9000};
    return c;
  }
};

TEST_F(TerminalCaptureMultitasker, ShowsTheBufferTheMultitaskerNames) {
  mem_write16({0x0100, 0x9000}, 0x2F4D);
  DisplayPicture p;
  display_capture(p);
  EXPECT_EQ(cell_at(p, 0, 0), 0x2F4D);
}

// A buffer that runs past the top of memory: its cells wrap to address 0 as real-mode
// addresses do, and the picture shows them, not whatever lies past the array.
class TerminalCaptureTopOfMemory : public testsupport::PcTest {
  PcConfig config() const override {
    PcConfig c;
    c.multitasker = true;
    c.multitasker_buffer = {0x0061, 0xFF00};  // linear FF061h: the last cell wraps
    return c;
  }
};

TEST_F(TerminalCaptureTopOfMemory, CellsPastTheTopWrapToTheBottom) {
  const FarPtr base{0x0061, 0xFF00};
  mem_write16(base, 0x1E41);
  // Cell 1999 starts at FF061h + 3998 = FFFFFh: its character is the last byte of memory and
  // its attribute the first.
  pc_memory()[0xFFFFF] = 'Z';
  pc_memory()[0x00000] = 0x4F;
  for (const auto capture : {display_capture, terminal_capture_in_place}) {
    DisplayPicture p;
    capture(p);
    EXPECT_EQ(p.view, nullptr) << "a copy, whichever capture";
    EXPECT_EQ(cell_at(p, 0, 0), 0x1E41);
    EXPECT_EQ(cell_at(p, 79, 24), 0x4F5A);
  }
}

}  // namespace
}  // namespace panelite
