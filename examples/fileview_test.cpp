// The file viewer example on the headless PC, driven as its user drives it: files opened by the
// file dialog in a folder of the test's own (from the status line's hint and from the menu),
// their text shown, scrolled and searched, a window dragged by its title and closed by its box,
// a large file loading under a progress bar (seen part-way, and stopped by Esc), files that
// cannot be read said in a message box, the terminal resized under open windows, and Alt-X
// asking before the end.
#define main fileview_main  // the example's main() starts a terminal; the test calls its body
#include "examples/fileview.cpp"
#undef main

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/stack_check.h"

namespace panelite::testsupport {
namespace {

namespace fs = std::filesystem;

// Lines "Line N: ..." with a marker on every seventh.
std::string numbered_lines(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) {
    text += "Line " + std::to_string(k) + ": ";
    text += k % 7 == 0 ? "a line with a marker in it" : "nothing special";
    text += '\n';
  }
  return text;
}

class FileviewExampleTest : public ProgramPcTest {
 protected:
  void SetUp() override {
    ProgramPcTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(::testing::TempDir()) / ("panelite-fileview-" + std::string(info->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ProgramPcTest::TearDown();
    fs::remove_all(folder_);
  }
  std::string write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::string row(int y, int x, int n) { return cp437_to_utf8(machine().row_text(y, x, n)); }
  std::string row(int y) { return testkit::row_utf8(machine(), y); }
  bool shows(const std::string& text) { return testkit::find_text(machine(), text).has_value(); }
  // The text of the first interior row of a viewer, as many cells as asked.
  std::string first_row(const FileWindow& f, int n) {
    return row(f.view.window.rect.y1 + 1, f.view.window.rect.x1 + 1, n);
  }
  // Queues the file dialog's answer: the name typed into its name line, then Enter.
  void answer_dialog(const std::string& name) {
    machine()
        .until([this] { return shows(" Open a file "); }, "the file dialog")
        .type(name)
        .key("Enter");
  }
  fs::path folder_;
};

TEST_F(FileviewExampleTest, AFileOpenedByTheDialogIsShownScrolledAndSearched) {
  write("notes.txt", numbered_lines(100));
  write("other.txt", "other\n");
  FileViewer v(folder_.string());
  EXPECT_EQ(row(24, 0, 40), " F1 Help  F3 Open  F10 Menu  Alt-X Exit ");
  EXPECT_EQ(row(0, 0, 26), "  File    Window    Help  ");
  machine().mouse_move(12, 24).click();  // the hint "F3 Open"
  answer_dialog("notes.txt");
  ASSERT_TRUE(v.step());
  ASSERT_EQ(v.files.size(), 1u);
  const FileWindow& f = *v.files[0];
  EXPECT_EQ(f.path, (folder_ / "notes.txt").string());
  EXPECT_EQ(text_view_line_count(f.view), 100);
  EXPECT_EQ(first_row(f, 8), "Line 1: ");
  EXPECT_TRUE(shows(" notes.txt ")) << "its title";
  EXPECT_TRUE(shows("1/100")) << "its line count";
  EXPECT_EQ(row(24, 0, 28), " F1 Help  / Find  F3 Again  ") << "the viewer's hints";
  EXPECT_EQ(v.folder, folder_.string()) << "the next dialog starts where this one ended";

  machine().key("Down").key("Down").key("PgDn");
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(v.step());
  EXPECT_GT(f.view.top, 2 + window_interior_height(f.view.window) / 2) << "a page on";
  EXPECT_EQ(first_row(f, 9), "Line " + std::to_string(f.view.top + 1) + ": ");

  machine()
      .key("/")
      .until([this] { return shows("Find:"); }, "the search line")
      .type("marker")
      .key("Enter");
  ASSERT_TRUE(v.step());
  // The first marker from the line on top on (every seventh line, counted from 1).
  const int first_marker = (f.view.top + 1 + 6) / 7 * 7;
  EXPECT_EQ(f.view.found_line, first_marker - 1);
  machine().key("F3");
  ASSERT_TRUE(v.step());
  EXPECT_EQ(f.view.found_line, first_marker + 6) << "F3 finds the next one";
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(FileviewExampleTest, ASecondFileIsDraggedByItsTitleAndClosedByItsBox) {
  const std::string first = write("first.txt", numbered_lines(50));
  write("second.txt", "The second file.\n");
  FileViewer v(folder_.string());
  ASSERT_TRUE(v.open(first)) << "as the program's arguments open it";
  // The second through File > Open..., by the menu's hot keys.
  machine().mouse_move(40, 12).key("F10").key("f").key("o");
  answer_dialog("second.txt");
  ASSERT_TRUE(v.step());
  ASSERT_EQ(v.files.size(), 2u);
  FileWindow& second = *v.files[1];
  EXPECT_EQ(v.active(), &second);
  EXPECT_EQ(first_row(second, 16), "The second file.");
  const Rect from = second.view.window.rect;
  const Rect first_rect = v.files[0]->view.window.rect;
  EXPECT_GT(from.x1, first_rect.x1) << "opened a little right of the first";

  // The wheel over the first one's uncovered column scrolls it, not the one on top.
  machine()
      .mouse_move(first_rect.x1 + 1, 10)
      .mouse_wheel(1)
      .until([&] { return v.files[0]->view.top == 3; }, "the first viewer three lines on")
      .key("Home");
  ASSERT_TRUE(v.step());
  EXPECT_EQ(v.active(), &second) << "the wheel raised nothing";

  // Dragged by its title five cells right and three down, a cell at a time.
  std::vector<std::string> wrong;
  HeadlessPC& pc = machine().mouse_move(from.x1 + 10, from.y1).mouse_press();
  for (int k = 1; k <= 5; ++k) {
    pc.mouse_move(from.x1 + 10 + k, from.y1 + (k > 2 ? k - 2 : 0))
        .until([&, k] { return second.view.window.rect.x1 == from.x1 + k; }, "one cell on")
        .do_now([&, k] {
          if (!screen_matches_stack(machine())) wrong.push_back("step " + std::to_string(k));
        });
  }
  pc.mouse_release();
  ASSERT_TRUE(v.step());
  EXPECT_TRUE(wrong.empty()) << wrong.front();
  EXPECT_EQ(second.view.window.rect.x1, from.x1 + 5);
  EXPECT_EQ(second.view.window.rect.y1, from.y1 + 3);
  EXPECT_EQ(first_row(second, 16), "The second file.") << "its text went with it";
  // The first window's second row (line 5, after the wheel's three), which the second covered
  // from its third cell on.
  EXPECT_EQ(row(from.y1 + 1, first_rect.x1 + 1, 7), "Line 5:") << "the first one uncovered";
  EXPECT_EQ(window_top, &v.status.window) << "the status line on top again";

  // Its close box: the first one is on top again, with the viewer's hints.
  const Rect at = second.view.window.rect;
  machine().mouse_move(at.x1 + 3, at.y1).click();
  ASSERT_TRUE(v.step());
  ASSERT_EQ(v.files.size(), 1u);
  EXPECT_EQ(v.active(), v.files[0].get());
  EXPECT_FALSE(shows("The second file."));
  EXPECT_EQ(row(24, 0, 28), " F1 Help  / Find  F3 Again  ");
  // And the first by Alt-F3: the desktop's hints again.
  machine().key("Alt-F3");
  ASSERT_TRUE(v.step());
  EXPECT_TRUE(v.files.empty());
  EXPECT_EQ(row(24, 0, 18), " F1 Help  F3 Open ");
  EXPECT_EQ(row(12, 0, 4), "\u2591\u2591\u2591\u2591") << "the desktop";
  EXPECT_TRUE(stack_consistent(machine()));
}

// The percentage a progress bar shows on the screen, or -1 while none shows: the row of the
// loading dialog's bar is two above its "Esc stops." line.
int shown_percent(const HeadlessPC& pc) {
  const auto hint = testkit::find_text(pc, "Esc stops.");
  if (!hint) return -1;
  const std::string bar = testkit::row_utf8(pc, hint->y - 2);
  const std::size_t sign = bar.find('%');
  if (sign == std::string::npos) return -1;
  std::size_t start = sign;
  while (start > 0 && bar[start - 1] >= '0' && bar[start - 1] <= '9') --start;
  if (start == sign) return -1;
  return std::stoi(bar.substr(start, sign - start));
}

TEST_F(FileviewExampleTest, ALargeFileShowsItsProgressOnTheWayAndEscStopsIt) {
  // About 3 MB: read in pieces of 64 KB, the bar moves some fifty times.
  const int lines = 60000;
  std::string big = numbered_lines(lines);
  write("big.txt", big);
  FileViewer v(folder_.string());
  int part_way = -1;
  machine().key("F3");
  answer_dialog("big.txt");
  machine()
      .until([&] { return shown_percent(machine()) > 0 && shown_percent(machine()) < 100; },
             "the progress bar part of the way")
      .do_now([&] { part_way = shown_percent(machine()); });
  ASSERT_TRUE(v.step());
  EXPECT_GT(part_way, 0);
  ASSERT_EQ(v.files.size(), 1u);
  EXPECT_EQ(text_view_line_count(v.files[0]->view), lines);
  EXPECT_EQ(shown_percent(machine()), -1) << "the dialog went when the file was read";
  EXPECT_FALSE(shows(" Loading "));
  machine().key("Ctrl-End");
  ASSERT_TRUE(v.step());
  EXPECT_TRUE(shows("Line 60000: nothing special"));

  // Opened again, Esc part of the way stops it: no second window.
  machine().key("F10").key("f").key("o");
  answer_dialog("big.txt");
  machine().until([&] { return shown_percent(machine()) > 0; }, "the bar under way").key("Esc");
  ASSERT_TRUE(v.step());
  EXPECT_EQ(v.files.size(), 1u);
  EXPECT_FALSE(shows(" Loading "));
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(FileviewExampleTest, AFileThatCannotBeReadIsSaidInAMessageBox) {
  const std::string fifo = (folder_ / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = (folder_ / "huge.bin").string();
  fs::resize_file(write("huge.bin", ""), 300u * 1024 * 1024);  // sparse: nothing is written
  struct Case {
    std::string path;
    const char* said;
  } const cases[] = {
      {(folder_ / "missing.txt").string(), "No such file or directory"},
      {folder_.string(), "It is a folder, not a file."},
      {fifo, "It is not a regular file."},  // read, it would wait for a writer for ever
      {huge, "It is larger than the 256 MB the viewer holds."},
  };
  FileViewer v(folder_.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string box;
    machine()
        .until([&] { return shows(c.said); }, c.said)
        .do_now([&] { box = testkit::screen_utf8(machine()); })
        .key("Enter");
    EXPECT_FALSE(v.open(c.path));
    EXPECT_NE(box.find(" Error "), std::string::npos) << box;
    EXPECT_NE(box.find("Cannot read"), std::string::npos) << box;
    EXPECT_NE(box.find(shown_name(c.path) + "."), std::string::npos) << box;
    EXPECT_TRUE(v.files.empty());
    EXPECT_FALSE(shows(c.said)) << "the box went with Enter";
  }
  // The FIFO chosen in the file dialog, as a user would.
  machine().key("F3");
  answer_dialog("pipe");
  machine().until([&] { return shows("It is not a regular file."); }, "the error").key("Enter");
  ASSERT_TRUE(v.step());
  EXPECT_TRUE(v.files.empty());
}

TEST_F(FileviewExampleTest, AResizedTerminalLaysTheBarsOutAgainAndKeepsTheWindowsOnIt) {
  FileViewer v(folder_.string());
  ASSERT_TRUE(v.open(write("a.txt", numbered_lines(40))));
  ASSERT_TRUE(v.open(write("b.txt", numbered_lines(40))));
  machine().key("F5");  // b zoomed
  ASSERT_TRUE(v.step());
  EXPECT_TRUE(rect_equal(v.files[1]->view.window.rect, Rect{0, 79, 1, 23}));

  machine().resize(100, 30);
  ASSERT_TRUE(v.step());
  ASSERT_EQ(machine().cols(), 100);
  ASSERT_EQ(machine().rows(), 30);
  EXPECT_EQ(row(29, 0, 18), " F1 Help  / Find  ") << "the status line on the new last row";
  EXPECT_TRUE(rect_equal(v.files[1]->view.window.rect, Rect{0, 99, 1, 28})) << "still zoomed";
  EXPECT_EQ(row(27, 1, 8), "Line 26:") << "the rows it gained show the text";
  EXPECT_TRUE(stack_consistent(machine()));

  machine().resize(50, 15);
  ASSERT_TRUE(v.step());
  ASSERT_EQ(machine().cols(), 50);
  for (const auto& f : v.files) {
    const Rect& r = f->view.window.rect;
    EXPECT_GE(r.y1, 1);
    EXPECT_LE(r.x2, 49);
    EXPECT_LE(r.y2, 13) << "above the status line";
  }
  EXPECT_EQ(row(14, 0, 9), " F1 Help ");
  EXPECT_EQ(row(0, 0, 8), "  File  ");
  EXPECT_TRUE(stack_consistent(machine()));
  // The menu opens over the new bar, and a window that was not zoomed, unzoomed later, fits.
  machine().key("F6");
  ASSERT_TRUE(v.step());
  EXPECT_EQ(v.active(), v.files[0].get());
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(FileviewExampleTest, TheWindowMenuBringsTheNextUpZoomsAndMovesByKeys) {
  FileViewer v(folder_.string());
  ASSERT_TRUE(v.open(write("a.txt", numbered_lines(40))));
  ASSERT_TRUE(v.open(write("b.txt", "b\n")));
  FileWindow& a = *v.files[0];
  const Rect placed = a.view.window.rect;
  machine().mouse_move(40, 12).key("F10").key("w").key("n");  // Window > Next window
  ASSERT_TRUE(v.step());
  EXPECT_EQ(v.active(), &a);
  EXPECT_EQ(first_row(a, 7), "Line 1:") << "drawn whole on top";
  EXPECT_EQ(row(placed.y1, placed.x1 + 2, 3), "[\u25A0]") << "with its close box";
  EXPECT_EQ(row(placed.y2, placed.x1 + 1, 4), "1/40") << "and its line count";
  machine().key("F10").key("w").key("z");  // Window > Zoom
  ASSERT_TRUE(v.step());
  EXPECT_TRUE(rect_equal(a.view.window.rect, FileViewer::area()));
  machine().key("F5");  // and back
  ASSERT_TRUE(v.step());
  EXPECT_TRUE(rect_equal(a.view.window.rect, placed));
  // Window > Move/size: two cells right and one down, kept by Enter.
  machine().key("F10").key("w").key("m").key("Right").key("Right").key("Down").key("Enter");
  ASSERT_TRUE(v.step());
  EXPECT_EQ(a.view.window.rect.x1, placed.x1 + 2);
  EXPECT_EQ(a.view.window.rect.y1, placed.y1 + 1);
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(FileviewExampleTest, AltXAsksAndOnlyYesEnds) {
  FileViewer v(folder_.string());
  machine().key("Alt-X").until([&] { return shows("Exit the viewer?"); }, "the question").key("n");
  EXPECT_TRUE(v.step()) << "No goes on";
  EXPECT_FALSE(shows("Exit the viewer?"));
  machine().mouse_move(30, 24).click();  // the hint "Alt-X Exit"
  machine().until([&] { return shows("Exit the viewer?"); }, "the question again").key("y");
  EXPECT_FALSE(v.step()) << "Yes ends";
}

}  // namespace
}  // namespace panelite::testsupport
