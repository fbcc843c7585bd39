// The windows example in a tmux pane of 80 by 25, the mouse as the terminal reports it (SGR
// reports typed into the pane): the notes window dragged by its title a cell at a time, each
// cell of the way seen on the pane with the column it left showing the desktop's letters
// again; the viewer sized by its corner, smaller (the desktop it uncovers repaired) and larger
// (its text kept, the rows it gains filled); the status line's hints pressed. Skipped where
// tmux is not installed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/tmux_pane.h"

namespace panelite::testsupport {
namespace {

// The pane's rows, each split into its cells (one UTF-8 character each).
std::vector<std::vector<std::string>> cells_of(const std::string& screen) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(screen);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> row;
    for (std::size_t i = 0; i < line.size();) {
      std::size_t n = 1;
      while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
      row.push_back(line.substr(i, n));
      i += n;
    }
    rows.push_back(row);
  }
  return rows;
}

std::string cell(const std::vector<std::vector<std::string>>& rows, int x, int y) {
  if (y < 0 || y >= static_cast<int>(rows.size())) return " ";  // capture drops blank rows
  const auto& row = rows[static_cast<std::size_t>(y)];
  if (x < 0 || x >= static_cast<int>(row.size())) return " ";
  return row[static_cast<std::size_t>(x)];
}

std::string text_at(const std::vector<std::vector<std::string>>& rows, int x, int y, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += cell(rows, x + k, y);
  return s;
}

// The example's desktop letter at a cell.
std::string desktop(int x, int y) { return std::string(1, static_cast<char>('a' + (x + y) % 26)); }

bool desktop_column(const std::vector<std::vector<std::string>>& rows, int x, int y1, int y2) {
  for (int y = y1; y <= y2; ++y) {
    if (cell(rows, x, y) != desktop(x, y)) return false;
  }
  return true;
}

// SGR mouse reports (xterm's mode 1006): CSI < button ; column ; row, then M for a press or a
// motion, m for a release; columns and rows count from 1, and 32 added to the button marks a
// motion with it held.
std::string sgr(int button, int x, int y, char end) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" +
         std::to_string(y + 1) + end;
}

class WindowsInTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    pane_.start(PANELITE_EXAMPLE_WINDOWS);
    ASSERT_TRUE(pane_.wait_for_text("1/300")) << pane_.last_screen();
  }
  void send(const std::string& bytes) { pane_.keys("-l " + shell_quoted(bytes)); }
  // Waits until the pane's cells satisfy `ok`.
  bool wait(const std::function<bool(const std::vector<std::vector<std::string>>&)>& ok) {
    return pane_.wait_for([&](const std::string& s) { return ok(cells_of(s)); });
  }
  TmuxPane pane_;
};

TEST_F(WindowsInTmuxTest, DraggedSizedAndItsHintsPressedByTheMouse) {
  // The notes window (4,2)-(33,10) dragged by its title from column 12: right five cells, then
  // down two, each cell seen before the pointer moves on.
  send(sgr(0, 12, 2, 'M'));
  struct Step {
    int dx, dy;
  } const path[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}, {5, 2}};
  for (const Step& s : path) {
    SCOPED_TRACE(::testing::Message() << "step " << s.dx << "," << s.dy);
    send(sgr(32, 12 + s.dx, 2 + s.dy, 'M'));
    const int x1 = 4 + s.dx, y1 = 2 + s.dy;
    ASSERT_TRUE(wait([&](const auto& rows) {
      if (cell(rows, x1, y1) != "┌" || text_at(rows, x1 + 2, y1, 3) != "[■]") return false;
      // The column or the row the window left: the desktop's letters again.
      if (s.dy == 0) return desktop_column(rows, x1 - 1, y1, y1 + 8);
      for (int x = x1; x <= x1 + 29; ++x) {
        if (cell(rows, x, y1 - 1) != desktop(x, y1 - 1)) return false;
      }
      return true;
    })) << pane_.last_screen();
  }
  send(sgr(0, 17, 4, 'm'));

  // The viewer (30,6)-(75,20) by its corner: smaller, then larger than it was.
  send(sgr(0, 75, 20, 'M'));
  send(sgr(32, 60, 14, 'M'));
  ASSERT_TRUE(wait([](const auto& rows) {
    return cell(rows, 60, 14) == "┘" && desktop_column(rows, 70, 15, 20) &&
           desktop_column(rows, 75, 6, 20);
  })) << pane_.last_screen();
  send(sgr(32, 78, 22, 'M'));
  ASSERT_TRUE(wait([](const auto& rows) {
    return cell(rows, 78, 22) == "┘" && text_at(rows, 31, 7, 7) == "Line 1:" &&
           text_at(rows, 31, 21, 8) == "Line 15:";
  })) << pane_.last_screen();
  send(sgr(0, 78, 22, 'm'));

  // The status line's hints by the mouse: F1, then "/ Find" with a search typed.
  ASSERT_TRUE(pane_.wait_for_text(" F1 Help  / Find  F3 Again  Alt-X Exit")) << pane_.last_screen();
  send(sgr(0, 2, 24, 'M') + sgr(0, 2, 24, 'm'));
  ASSERT_TRUE(pane_.wait_for_text("Hint pressed: F1")) << pane_.last_screen();
  send(sgr(0, 11, 24, 'M') + sgr(0, 11, 24, 'm'));
  ASSERT_TRUE(pane_.wait_for_text("Find:")) << pane_.last_screen();
  pane_.keys("-l 'Line 30'");
  pane_.keys("Enter");
  // Line 30, out of view, brought to the first row; "F3 Again" finds line 300, the last.
  ASSERT_TRUE(wait([](const auto& rows) { return text_at(rows, 31, 7, 8) == "Line 30:"; }))
      << pane_.last_screen();
  send(sgr(0, 19, 24, 'M') + sgr(0, 19, 24, 'm'));
  ASSERT_TRUE(wait([](const auto& rows) { return text_at(rows, 31, 21, 9) == "Line 300:"; }))
      << pane_.last_screen();
  send(sgr(0, 31, 24, 'M') + sgr(0, 31, 24, 'm'));  // Alt-X Exit
  ASSERT_TRUE(pane_.wait_for_text("exit=0")) << pane_.last_screen();
  EXPECT_TRUE(pane_.wait_for_text("tty-same")) << pane_.last_screen();
}

}  // namespace
}  // namespace panelite::testsupport
