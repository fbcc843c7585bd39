// The export dialog example driven on the headless PC through the testing kit: every control
// by the keyboard and the mouse, the summary following each change, Preview keeping the dialog
// open, and the screen the dialog covered given back.
#define main dialog_main  // the example's main() starts a terminal; the test calls its body
#include "examples/dialog.cpp"
#undef main

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class DialogExampleTest : public ProgramPcTest {};

// A row of the dialog's interior: each text at its column (UTF-8, counted in characters).
std::string row(std::initializer_list<std::pair<int, const char*>> texts) {
  std::string out;
  int col = 0;
  for (const auto& [at, text] : texts) {
    for (; col < at; ++col) out += ' ';
    for (const char* p = text; *p != '\0'; ++p) col += (*p & 0xC0) != 0x80;
    out += text;
  }
  return out;
}

TEST_F(DialogExampleTest, TheDialogShowsEveryControl) {
  ExportScreen screen;
  const Dialog& d = screen.dialog.d;
  testkit::Check layout;
  machine()
      .until_text(2, "Export")
      .do_now([&] {
        layout = testkit::check_dialog(
            machine(), d, 0,
            {
                row({{1, "File name:"}, {13, "report.csv"}}),
                "",
                row({{1, "Date:"}, {13, "31/12/2025"}}),
                "",
                row({{1, "Format:"}, {13, "(\u2022) CSV"}, {32, "[X] Header row"}}),
                row({{13, "( ) JSON"}, {32, "[ ] Open when done"}}),
                row({{13, "( ) Plain text"}}),
                "",
                row({{1, "Sheet:"}, {13, "Sheet 1"}, {28, "\u25B2"}, {32, "Quality:"}}),
                row({{13, "Sheet 2"},
                     {28, "\u25A0"},
                     {32, "\u25C4\u2591\u2591\u2591\u2591\u2591\u2591"
                          "\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591"
                          "\u25A0\u2591\u2591\u2591\u2591\u25BA"},
                     {57, "80%"}}),
            });
      })
      .key("Esc")
      .key("Enter");
  const ExportChoice c = screen.run();
  EXPECT_TRUE(layout) << layout.report;
  EXPECT_FALSE(c.exported);
}

TEST_F(DialogExampleTest, EveryControlByKeysAndTheMouse) {
  ExportScreen screen;
  const Dialog& d = screen.dialog.d;
  HeadlessPC& pc = machine();
  std::string summary_after_json, preview, quality_shown;
  ASSERT_TRUE(testkit::type_into(pc, d, "File name", "-é"));  // UTF-8, shown in code page 437
  pc.key("Alt-D").key("Home").type("0101");                   // the date: 01/01/2025
  pc.key("Alt-J");                                            // the format: JSON
  pc.do_now([&] { summary_after_json = testkit::control_value(d, screen.dialog.summary); });
  ASSERT_TRUE(testkit::press(pc, d, "Header row"));      // off
  ASSERT_TRUE(testkit::press(pc, d, "Open when done"));  // on
  pc.key("Alt-S").key("End").key("Up").key("Up");        // the sheet: 498
  // The quality: the scroll bar's thumb dragged to the track's first cell.
  const Rect bar = dialog_control_rect(screen.dialog.quality, d);
  const int thumb = bar.x1 + 1 + scroll_bar_thumb(screen.dialog.quality, d);
  pc.mouse_move(thumb, bar.y1)
      .mouse_press()
      .mouse_move(bar.x1 + 1, bar.y1)
      .mouse_release()
      .ticks(12);
  pc.do_now([&] { quality_shown = testkit::control_value(d, screen.dialog.percent); });
  ASSERT_TRUE(testkit::press(pc, d, "Preview"));
  pc.do_now([&] { preview = testkit::control_value(d, screen.dialog.summary); });
  ASSERT_TRUE(testkit::press(pc, d, "Export"));
  std::string said;
  pc.until_text(19, "Exported").do_now([&] { said = pc.row_text(19, 3, 40); }).key("Enter");

  const ExportChoice c = screen.run();
  EXPECT_TRUE(c.exported);
  EXPECT_EQ(c.file, "report.csv-é");
  EXPECT_EQ(c.date, "01/01/2025");
  EXPECT_EQ(c.format, 1);
  EXPECT_FALSE(c.header);
  EXPECT_TRUE(c.open_after);
  EXPECT_EQ(c.sheet, 498);
  EXPECT_EQ(c.quality, 0);
  EXPECT_EQ(c.previews, 1);
  EXPECT_EQ(summary_after_json, "Sheet 1 as JSON, with a header row.");
  EXPECT_EQ(quality_shown, "0%");
  EXPECT_EQ(preview, "Preview: Sheet 498 as JSON.");
  EXPECT_EQ(said.substr(0, 37), "Exported sheet 498 as JSON, quality 0");
}

TEST_F(DialogExampleTest, EscCancelsAndTheReportShowsAgainWhereTheDialogWas) {
  ExportScreen screen;
  std::string under;
  machine()
      .key("Esc")
      .until_text(19, "Nothing")
      .do_now([&] { under = machine().row_text(8, 1, 35); })
      .key("Enter");
  const ExportChoice c = screen.run();
  EXPECT_FALSE(c.exported);
  EXPECT_EQ(under, "  Region   Q1    Q2    Q3    Q4    ");
  EXPECT_EQ(c.file, "report.csv");
}

}  // namespace
}  // namespace panelite::testsupport
