// The library on the extended text modes: video_set_mode with a mode and its size gives a
// screen of that size, a window at its far corner lands in the last cells of screen memory as
// the headless PC reads them, and the mouse reaches every cell and no further.
#include <string>

#include "tests/tests.h"

namespace panelite {
namespace {

struct ModeRow {
  const char* name;
  std::uint8_t mode;
  int cols, rows;
};

const ModeRow MODES[] = {
    {"80x60", VIDEO_MODE_80X60, 80, 60},
    {"132x25", VIDEO_MODE_132X25, 132, 25},
    {"132x43", VIDEO_MODE_132X43, 132, 43},
    {"132x50", VIDEO_MODE_132X50, 132, 50},
    {"132x60", VIDEO_MODE_132X60, 132, 60},
    {"terminal 200x60", VIDEO_MODE_TERMINAL, 200, 60},
    {"terminal 255x255", VIDEO_MODE_TERMINAL, 255, 255},
};

class ExtendedModes : public testsupport::PcTest {};

TEST_F(ExtendedModes, WindowAtTheFarCornerAndTheMouseRange) {
  for (const ModeRow& m : MODES) {
    SCOPED_TRACE(m.name);
    machine().set_terminal_size(m.cols, m.rows);
    video_set_mode(m.mode, static_cast<std::int16_t>(m.cols), static_cast<std::int16_t>(m.rows));
    ASSERT_EQ(machine().cols(), m.cols);
    ASSERT_EQ(machine().rows(), m.rows);
    EXPECT_EQ(screen_cols, m.cols);
    EXPECT_EQ(screen_rows, m.rows);

    // A bordered 12 x 5 window whose border ends in the screen's last column and row.
    static Window w;
    ASSERT_EQ(window_create(static_cast<std::int16_t>(m.cols - 12),
                            static_cast<std::int16_t>(m.rows - 5),
                            static_cast<std::int16_t>(m.cols - 1),
                            static_cast<std::int16_t>(m.rows - 1), 2, 0, w),
              0);
    w.attr = 0x1E;
    window_open(w);
    window_put_string_at(0, 0, "corner", w);
    EXPECT_EQ(machine().row_text(m.rows - 4, m.cols - 11, 6), "corner");
    EXPECT_EQ(machine().char_at(m.cols - 1, m.rows - 1), 0xBC) << "the border's last corner";
    EXPECT_EQ(machine().char_at(m.cols - 13, m.rows - 1), ' ') << "nothing left of the window";
    window_destroy(w);

    mouse_init();
    mouse_set_position(1000, 1000);
    MouseState s{};
    mouse_get_status(s);
    EXPECT_EQ(s.x, m.cols - 1);
    EXPECT_EQ(s.y, m.rows - 1);
    mouse_shutdown();
  }
}

}  // namespace
}  // namespace panelite
