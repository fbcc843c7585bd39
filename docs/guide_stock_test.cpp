// The programs of the guide's chapter on the ready-made dialogs, run on the headless PC as the
// guide prints them (the sources are generated from docs/guide.md), each with a check of what
// it shows.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/tests.h"

// What the chapter's snippets define (compiled from the guide, in these namespaces).
namespace guide {
namespace asking {
std::int16_t ask_before_quitting();
bool rename_title(std::string& title);
}  // namespace asking
namespace files {
std::string choose_text(const std::string& folder);
}
namespace progress {
void copy_records(std::int32_t count);
}
namespace combo {
std::int32_t choose_paper(std::int32_t paper);
}
namespace cxx_stock {
std::optional<std::filesystem::path> where_to_save(const std::filesystem::path& folder);
}  // namespace cxx_stock
}  // namespace guide

namespace panelite::testsupport {
namespace {

namespace fs = std::filesystem;

using GuideStockTest = ProgramPcTest;

TEST_F(GuideStockTest, TheQuestionBeforeQuittingAnswersWithTheButton) {
  const struct {
    const char* key;
    std::int16_t answer;
  } cases[] = {{"Enter", MESSAGE_YES}, {"n", MESSAGE_NO}, {"Esc", MESSAGE_CANCEL}};
  for (const auto& c : cases) {
    std::string shown;
    machine()
        .until([&] { return testkit::find_text(machine(), "Save them").has_value(); }, "the text")
        .do_now([&] { shown = testkit::screen_utf8(machine()); })
        .key(c.key);
    EXPECT_EQ(guide::asking::ask_before_quitting(), c.answer) << c.key;
    // Wrapped to 40 columns, the paragraphs a blank line apart.
    const std::size_t first = shown.find("The document has changes that are not");
    const std::size_t second = shown.find("Save them before quitting?");
    ASSERT_NE(first, std::string::npos) << shown;
    ASSERT_NE(second, std::string::npos) << shown;
    EXPECT_NE(shown.find("saved."), std::string::npos);
    EXPECT_EQ(std::count(shown.begin() + static_cast<std::ptrdiff_t>(first),
                         shown.begin() + static_cast<std::ptrdiff_t>(second), '\n'),
              3)
        << shown;
    EXPECT_EQ(window_count, 0);
  }
}

TEST_F(GuideStockTest, TheTitleChangesOnlyWithOk) {
  std::string title = "Draft";
  machine().key("End").type(" 2").key("Enter");
  EXPECT_TRUE(guide::asking::rename_title(title));
  EXPECT_EQ(title, "Draft 2");
  machine().type("!").key("Esc");
  EXPECT_FALSE(guide::asking::rename_title(title));
  EXPECT_EQ(title, "Draft 2");
}

TEST_F(GuideStockTest, TheTextFileIsChosenFromTheFolder) {
  std::string pattern = (fs::temp_directory_path() / "panelite-guide-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  for (const char* name : {"agenda.txt", "budget.md", "photo.png"})
    std::ofstream(folder / name) << "x";
  std::string listed;
  machine()
      .until_text(7, "agenda.txt")  // the list's second row, after "../"
      .do_now([&] { listed = testkit::screen_utf8(machine()); })
      .type("b")
      .key("Tab")
      .key("Enter");
  EXPECT_EQ(guide::files::choose_text(folder.string()), (folder / "budget.md").string());
  EXPECT_EQ(listed.find("photo.png"), std::string::npos) << listed;
  machine().key("Esc");
  EXPECT_EQ(guide::files::choose_text(folder.string()), "");
  fs::remove_all(folder);
}

TEST_F(GuideStockTest, TheBarFillsAndTheBusyBlockMoves) {
  std::string bar;
  // The bar's row: the dialog's top border on row 1, the bar on interior row 3.
  machine()
      .until(
          [&] { return testkit::find_text(machine(), "All the records are copied.").has_value(); },
          "the message")
      .do_now([&] { bar = testkit::row_utf8(machine(), 5); })
      .key("Enter");
  guide::progress::copy_records(250);
  EXPECT_NE(bar.find("███████████████████████████████████████ 100%"), std::string::npos) << bar;
  EXPECT_EQ(window_count, 0);
}

TEST_F(GuideStockTest, ThePaperSizeComesFromTheComboBox) {
  machine().key("Down").key("Enter");  // the combo box has the focus: A4, then Letter
  EXPECT_EQ(guide::combo::choose_paper(1), 2);
  std::string dropped;
  machine()
      .key("Alt-Down")
      .until(
          [&] {
            return testkit::find_text(machine(), "Letter").has_value() &&
                   testkit::find_text(machine(), "A3").has_value();
          },
          "the list")
      .do_now([&] { dropped = testkit::screen_utf8(machine()); })
      .key("Home")
      .key("Enter")
      .key("Esc");  // the choice made, then cancelled: the paper stays
  EXPECT_EQ(guide::combo::choose_paper(1), 1);
  EXPECT_NE(dropped.find("│A3"), std::string::npos) << dropped;
  machine().key("Alt-Down").key("Up").key("Enter").key("Alt-P");
  EXPECT_EQ(guide::combo::choose_paper(2), 1);
}

TEST_F(GuideStockTest, TheReportIsSavedWhereTheUserAgrees) {
  std::string pattern = (fs::temp_directory_path() / "panelite-guide-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  machine().type("march.csv").key("Enter");
  EXPECT_EQ(guide::cxx_stock::where_to_save(folder), folder / "march.csv");
  machine()
      .type("march.txt")
      .key("Enter")
      .until([&] { return testkit::find_text(machine(), "Save it so anyway?").has_value(); },
             "the question")
      .key("y");
  EXPECT_EQ(guide::cxx_stock::where_to_save(folder), folder / "march.txt");
  machine()
      .type("march.txt")
      .key("Enter")
      .until([&] { return testkit::find_text(machine(), "Save it so anyway?").has_value(); },
             "the question")
      .key("n");
  EXPECT_EQ(guide::cxx_stock::where_to_save(folder), std::nullopt);
  machine().key("Esc");
  EXPECT_EQ(guide::cxx_stock::where_to_save(folder), std::nullopt);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace panelite::testsupport
