// Screen initialisation: modes, fonts and row counts, the screen address, the multitasker.
#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

constexpr FarPtr EGA_INFO = {0x0087, 0x0040};

// Each test powers on the machine it needs, with the call log on before the library starts.
class VideoTest : public PcTest {
 protected:
  PcConfig config() const override { return cfg_; }
  void power_on(const PcConfig& cfg) {
    TearDown();
    cfg_ = cfg;
    SetUp();
    call_log_enable(true);
  }

 private:
  PcConfig cfg_;
};

std::vector<CallRecord> mode_sets() { return call_log_of(0x10, 0x00); }

TEST_F(VideoTest, InitInMode3SetsMode3AgainAndClearsTheScreen) {
  power_on({});
  mem_write16({0x0000, 0xB800}, 0x1E41);
  start_screen();
  ASSERT_EQ(mode_sets().size(), 1u);
  EXPECT_EQ(mode_sets()[0].in.ax, 0x0003);
  EXPECT_EQ(machine().char_at(0, 0), ' ');
  EXPECT_EQ(video_mode, 3);
  EXPECT_EQ(screen_cols, 80);
  EXPECT_EQ(screen_rows, 25);
  EXPECT_EQ(screen_base.segment, 0xB800);
  EXPECT_EQ(screen_base.offset, 0x0000);
  EXPECT_EQ(desqview_present, 0);
  EXPECT_FALSE(machine().cursor_on_screen());
}

TEST_F(VideoTest, InitInMode7KeepsTheModeAndUsesTheMonochromeBuffer) {
  PcConfig cfg;
  cfg.adapter = AdapterKind::MDA;
  cfg.start_mode = 7;
  power_on(cfg);
  start_screen();
  EXPECT_TRUE(mode_sets().empty());
  EXPECT_EQ(video_mode, 7);
  EXPECT_EQ(screen_base.segment, 0xB000);
  EXPECT_EQ(screen_base.offset, 0x0000);
  EXPECT_EQ(screen_rows, 25);
}

TEST_F(VideoTest, InitInMode1NormalisesToMode3AndSetsIt) {
  PcConfig cfg;
  cfg.start_mode = 1;
  power_on(cfg);
  start_screen();
  EXPECT_EQ(video_mode, 3);
  ASSERT_EQ(mode_sets().size(), 1u);
  EXPECT_EQ(mode_sets()[0].in.ax, 0x0003);
  EXPECT_EQ(video_state().cols, 80);
}

TEST_F(VideoTest, FiftyRowsAskedLoadsTheSmallFontWithoutAModeSet) {
  struct Case {
    AdapterKind adapter;
    int rows;
  };
  const Case cases[] = {{AdapterKind::VGA, 50}, {AdapterKind::EGA, 43}, {AdapterKind::CGA, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    PcConfig cfg;
    cfg.adapter = c.adapter;
    power_on(cfg);
    const std::uint16_t info = mem_read16(EGA_INFO);
    start_screen(80, 50);
    EXPECT_TRUE(mode_sets().empty());
    const auto fonts = call_log_of(0x10, 0x11);
    ASSERT_GE(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].in.ax, 0x1112);
    EXPECT_EQ(reg_lo(fonts[0].in.bx), 0);
    EXPECT_EQ(screen_rows, c.rows);
    EXPECT_EQ(mem_read16(EGA_INFO), info);  // the information byte is put back
    video_restore();                        // a mode set brings back the standard font
    EXPECT_EQ(video_state().rows, 25);
  }
}

TEST_F(VideoTest, TheLargeFontBringsVgaBackTo25Rows) {
  PcConfig cfg;
  cfg.start_rows = 50;
  power_on(cfg);
  start_screen(80, 50);
  EXPECT_EQ(screen_rows, 50);
  video_font_8x16();
  EXPECT_EQ(video_query_rows(), 25);
}

TEST_F(VideoTest, UnderTheMultitaskerOutputGoesToItsBuffer) {
  PcConfig cfg;
  cfg.multitasker = true;
  cfg.multitasker_buffer = {0x0100, 0x9000};
  power_on(cfg);
  start_screen();
  EXPECT_EQ(desqview_present, 1);
  EXPECT_EQ(screen_segment, 0x9000);
  EXPECT_EQ(screen_offset, 0x0100);
  EXPECT_EQ(screen_base.segment, 0x9000);
  EXPECT_EQ(screen_base.offset, 0x0100);
  const auto queries = call_log_of(0x10, 0xFE);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].in.es, 0xB800);  // asked with the buffer the program would assume
  EXPECT_EQ(queries[0].in.di, 0x0000);

  Window w{};
  ASSERT_EQ(window_create(2, 3, 10, 3, 0, 0, w), 0);
  window_put_string("hi", w);
  EXPECT_EQ(machine().row_text(3, 2, 2), "hi");
  EXPECT_EQ(mem_read8({0x0000, 0xB800}), 0);  // the adapter's own buffer is not touched
  window_destroy(w);
}

TEST_F(VideoTest, WithoutTheMultitaskerTheCheckIsMadeAndTheDefaultStands) {
  power_on({});
  start_screen();
  const auto checks = call_log_of(0x21, 0x2B);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].in.ax, 0x2B01);
  EXPECT_EQ(checks[0].in.cx, 0x4445);
  EXPECT_EQ(checks[0].in.dx, 0x5351);
  EXPECT_TRUE(call_log_of(0x10, 0xFE).empty());
}

TEST_F(VideoTest, SetModeTakesTheSizeAsGivenAndRemembersTheModeBefore) {
  PcConfig cfg;
  cfg.start_mode = 7;
  power_on(cfg);
  video_set_mode(3, 132, 60);
  EXPECT_EQ(video_mode, 7);  // the mode in force before the call
  EXPECT_EQ(screen_cols, 132);
  EXPECT_EQ(screen_rows, 60);
  EXPECT_EQ(video_state().mode, 3);
  EXPECT_EQ(screen_base.segment, 0xB000);  // located for video_mode 7
  EXPECT_FALSE(machine().cursor_on_screen());
  call_log_clear();
  video_restore();
  ASSERT_EQ(mode_sets().size(), 1u);
  EXPECT_EQ(mode_sets()[0].in.ax, 0x0007);
  EXPECT_EQ(video_state().mode, 7);
}

TEST_F(VideoTest, ScreenAddressOverrideChangesOnlyTheBase) {
  power_on({});
  start_screen();
  video_set_screen_address(0x9000, 0x0010);
  EXPECT_EQ(screen_base.segment, 0x9000);
  EXPECT_EQ(screen_base.offset, 0x0010);
  EXPECT_EQ(screen_segment, 0xB800);
  EXPECT_EQ(screen_offset, 0x0000);
}

}  // namespace
}  // namespace panelite::testsupport
