// The ready-made dialogs in C++: answers as values, UTF-8 texts, a cancelled dialog as no
// value, paths from the file dialogs, and a combo box bound to the program's variable.
#include "cxx/stock_dialogs.h"

#include <stdlib.h>

#include <fstream>

#include "cxx/dialog.h"
#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

using StockDialogsTest = ProgramPcTest;
using ui::Answer;

TEST_F(StockDialogsTest, AskAnswersWithTheButtonChosen) {
  const struct {
    const char* key;
    Answer answer;
  } cases[] = {
      {"Enter", Answer::No}, {"y", Answer::Yes}, {"Esc", Answer::Cancel}, {"r", Answer::Retry}};
  for (const auto& c : cases) {
    std::string shown;
    machine()
        .until([&] { return testkit::find_text(machine(), "Déjà").has_value(); }, "the text")
        .do_now([&] { shown = testkit::screen_utf8(machine()); })
        .key(c.key);
    EXPECT_EQ(ui::ask(" Élan ", "Déjà vu?",
                      {Answer::Cancel, Answer::Yes, Answer::No, Answer::Retry}, Answer::No),
              c.answer)
        << c.key;
    EXPECT_NE(shown.find(" Élan "), std::string::npos);
    // In the box's order, whatever the order asked for.
    const std::size_t yes = shown.find("Yes"), no = shown.find("No"), retry = shown.find("Retry"),
                      cancel = shown.find("Cancel");
    EXPECT_LT(yes, no);
    EXPECT_LT(no, retry);
    EXPECT_LT(retry, cancel);
  }
  machine().key("Esc");
  EXPECT_EQ(ui::ask("", "Really?", {Answer::Yes, Answer::No}, Answer::Yes), Answer::None);
  machine().key("Enter");
  EXPECT_EQ(ui::ask("", "Done.", {}, Answer::None), Answer::Ok);
}

TEST_F(StockDialogsTest, AskTextGivesUtf8AndKeepsWhatItCannotShow) {
  machine().key("End").type("ë").key("Enter");
  EXPECT_EQ(ui::ask_text(" Name ", "&Name:", "Zo"), std::optional<std::string>("Zoë"));
  // Characters code page 437 lacks show as '?', and come back as they were when left alone.
  machine().key("Enter");
  EXPECT_EQ(ui::ask_text(" Name ", "&Name:", "\xE6\x97\xA5 x"),
            std::optional<std::string>("\xE6\x97\xA5 x"));
  machine().type("!").key("Esc");
  EXPECT_EQ(ui::ask_text(" Name ", "&Name:", "Zo"), std::nullopt);
}

TEST_F(StockDialogsTest, TheFileDialogsGiveAPathOrNothing) {
  std::string pattern = (std::filesystem::temp_directory_path() / "panelite-cxx-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  std::ofstream(folder / "letter.txt") << "x";
  machine().type("let").key("Tab").key("Enter");
  EXPECT_EQ(ui::open_file("", folder, "*.txt"), folder / "letter.txt");
  machine()
      .type("letter.txt")
      .key("Enter")
      .until([&] { return testkit::find_text(machine(), "Replace it?").has_value(); },
             "the question")
      .key("n")
      .key("Esc");
  EXPECT_EQ(ui::save_file(" Save the letter ", folder, "*.txt"), std::nullopt);
  machine().type("reply.txt").key("Enter");
  EXPECT_EQ(ui::save_file(" Save the letter ", folder, "*.txt"), folder / "reply.txt");
  std::filesystem::remove_all(folder);
}

TEST_F(StockDialogsTest, AComboBoxIsBoundToItsIndex) {
  int paper = 1;
  const ui::Button ok(2, 4, "&OK", ui::ButtonRole::Default);
  const ui::Button cancel(14, 4, "Cancel", ui::ButtonRole::Cancel);
  ui::DialogBox box(" Print ", 36, 8,
                    {ui::label(2, 1, "&Paper:"),
                     ui::combo_box(10, 1, 12, {"A3", "A4", "Letter"}, paper), ok, cancel});
  machine().key("Alt-Down").key("Down").key("Enter").key("Esc");
  EXPECT_EQ(box.run(), cancel);
  EXPECT_EQ(paper, 1);
  machine().key("Down").key("Enter");
  EXPECT_EQ(box.run(), ok);
  EXPECT_EQ(paper, 2);
  EXPECT_EQ(testkit::control_value(box.dialog(), "Paper"), "Letter");
}

}  // namespace
}  // namespace panelite::testsupport
