// The file dialog on a tree of its own in the temporary folder: what it lists and in which
// order, the filter, typing and completing names, entering folders by keys, by the mouse and by
// the folder box, a folder it cannot read, a file removed while it is open, names that are not
// UTF-8, and saving over a file, which it asks about.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

namespace fs = std::filesystem;

class FileDialogTest : public ProgramPcTest {
 protected:
  void SetUp() override {
    ProgramPcTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "panelite-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "alpha");
    fs::create_directories(root / "beta" / "inner");
    fs::create_directories(root / "many");
    fs::create_directories(root / "locked");
    touch(root / "beta" / "inner" / "deep.txt");
    touch(root / "locked" / "secret.txt");
    for (const char* name : {"notes.txt", "readme.md", "image.png", "Zeta.TXT", "caf\xC3\xA9.txt",
                             "\xE6\x97\xA5\xE6\x9C\xAC.txt", "bad\xFF.txt"}) {
      touch(root / name);
    }
    for (int i = 0; i < 1000; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%04d.txt", i);
      touch(root / "many" / name);
    }
    chmod((root / "locked").c_str(), 0);
  }

  void TearDown() override {
    file_dialog_destroy(f);
    chmod((root / "locked").c_str(), 0755);
    std::error_code ec;
    fs::remove_all(root, ec);
    ProgramPcTest::TearDown();
  }

  static void touch(const fs::path& p) { std::ofstream(p) << "x"; }

  void make(std::int16_t mode = FILE_DIALOG_OPEN, const char* patterns = "*.txt;*.md") {
    ASSERT_EQ(file_dialog_create(mode, nullptr, root.c_str(), patterns, f), 0);
  }

  // The list's entries as it shows them (CP437).
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < list_box_count(f.list, f.dialog); ++i) {
      out.push_back(list_box_item_text(f.list, i, f.dialog));
    }
    return out;
  }
  std::string message() const { return dialog_control_text(f.message, f.dialog); }
  std::string name() const { return input_line_text(f.name, f.dialog); }
  std::string folder() const { return file_dialog_folder(f); }

  // Queues a capture of the dialog's state, at the next idle point.
  struct Seen {
    std::string folder, name, message;
    std::vector<std::string> entries;
    std::int16_t focus = -1;
    std::int32_t selection = -1;
    std::string shown;  // the dialog's interior, UTF-8
  };
  void capture(Seen& s) {
    machine().do_now([this, &s] {
      s = {folder(),
           name(),
           message(),
           entries(),
           f.dialog.focus,
           list_box_selection(f.list, f.dialog),
           testkit::dialog_text(machine(), f.dialog)};
    });
  }

  fs::path root;
  FileDialog f{};
};

TEST_F(FileDialogTest, ListsTheFoldersThenTheMatchingFilesEachSorted) {
  make();
  EXPECT_EQ(folder(), root.string());
  const std::vector<std::string> want = {"../",       "alpha/",   "beta/",       "locked/",
                                         "many/",     "bad?.txt", "caf\x82.txt", "notes.txt",
                                         "readme.md", "Zeta.TXT", "??.txt"};
  EXPECT_EQ(entries(), want);
  EXPECT_EQ(message(), "");
  dialog_open(f.dialog);
  const testkit::Check c = testkit::check_dialog(
      machine(), f.dialog, 1,
      {"  Name:", "  Folder:  " + root.string(), "  Files:   *.txt;*.md", "  ../", "  alpha/"});
  EXPECT_TRUE(c) << c.report;
  EXPECT_EQ(f.dialog.focus, f.name);
  EXPECT_NE(testkit::find_text(machine(), " Open a file "), std::nullopt);
}

TEST_F(FileDialogTest, TheFilterComesFromTheNameLine) {
  make();
  Seen png;
  machine().type("*.PNG").key("Enter");
  capture(png);
  machine().key("Esc");
  EXPECT_EQ(file_dialog_run(f), 0);
  const std::vector<std::string> want = {"../", "alpha/", "beta/", "locked/", "many/", "image.png"};
  EXPECT_EQ(png.entries, want);
  EXPECT_EQ(png.name, "");
  EXPECT_EQ(testkit::control_value(f.dialog, "Files"), "../");
  EXPECT_NE(png.shown.find("Files:   *.PNG"), std::string::npos) << png.shown;
}

TEST_F(FileDialogTest, TypingSelectsTheFirstEntryThatStartsSoAndTabCompletes) {
  make();
  Seen typed, completed, again;
  machine().type("RE");
  capture(typed);
  machine().key("Tab");
  capture(completed);
  machine().key("Tab");  // nothing to add: the focus moves on
  capture(again);
  machine().key("Esc");
  EXPECT_EQ(file_dialog_run(f), 0);
  EXPECT_EQ(typed.name, "RE");
  EXPECT_EQ(list_box_item_text(f.list, typed.selection, f.dialog), "readme.md");
  EXPECT_EQ(completed.name, "readme.md");
  EXPECT_EQ(completed.focus, f.name);
  EXPECT_EQ(again.name, "readme.md");
  EXPECT_EQ(again.focus, f.folder);
}

struct CompleteCase {
  int line;
  const char* typed;     // UTF-8, as the user types it
  const char* complete;  // CP437, the name line after Tab
};

class FileDialogCompleteTest : public FileDialogTest,
                               public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(FileDialogCompleteTest, TabCompletesToWhatTheEntriesShare) {
  const CompleteCase& c = GetParam();
  SCOPED_TRACE(c.line);
  make();
  Seen s;
  machine().type(c.typed).key("Tab");
  capture(s);
  machine().key("Esc");
  file_dialog_run(f);
  EXPECT_EQ(s.name, c.complete);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileDialogCompleteTest,
    ::testing::Values(CompleteCase{__LINE__, "no", "notes.txt"},
                      CompleteCase{__LINE__, "a", "alpha/"},    // a folder ends with '/'
                      CompleteCase{__LINE__, "z", "Zeta.TXT"},  // either case; the name's own
                      CompleteCase{__LINE__, "caf", "caf\x82.txt"},
                      CompleteCase{__LINE__, "many/f", "many/f0"},  // in the folder named
                      CompleteCase{__LINE__, "many/f0999", "many/f0999.txt"},
                      CompleteCase{__LINE__, "beta/in", "beta/inner/"},
                      CompleteCase{__LINE__, "q", "q"},  // nothing starts so
                      CompleteCase{__LINE__, "nowhere/x", "nowhere/x"}));

struct ChooseCase {
  int line;
  std::vector<const char*> keys;  // key names, or text to type after a '+'
  const char* path;               // relative to the tree, the file system's bytes
};

class FileDialogChooseTest : public FileDialogTest,
                             public ::testing::WithParamInterface<ChooseCase> {};

TEST_P(FileDialogChooseTest, ReturnsThePathOfTheFileChosen) {
  const ChooseCase& c = GetParam();
  SCOPED_TRACE(c.line);
  make();
  for (const char* k : c.keys) {
    if (k[0] == '+') {
      machine().type(k + 1);
    } else {
      machine().key(k);
    }
  }
  ASSERT_EQ(file_dialog_run(f), 1) << message();
  EXPECT_EQ(file_dialog_path(f), (root / c.path).string());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FileDialogChooseTest,
    ::testing::Values(
        ChooseCase{__LINE__, {"+notes.txt", "Enter"}, "notes.txt"},
        ChooseCase{__LINE__, {"+no", "Tab", "Enter"}, "notes.txt"},
        // Typed in UTF-8 (é arrives as its code page 437 code) and taken back to UTF-8.
        ChooseCase{__LINE__, {"+café.txt", "Enter"}, "caf\xC3\xA9.txt"},
        // A path below the folder, and one with "..".
        ChooseCase{__LINE__, {"+beta/inner/deep.txt", "Enter"}, "beta/inner/deep.txt"},
        ChooseCase{__LINE__, {"+beta/../readme.md", "Enter"}, "readme.md"},
        // From the list: type-ahead, then Enter; a name that is not UTF-8 comes back as its
        // own bytes, and so does one with characters code page 437 lacks.
        ChooseCase{__LINE__, {"Alt-I", "+bad", "Enter"}, "bad\xFF.txt"},
        ChooseCase{__LINE__, {"Alt-I", "+?", "Enter"}, "\xE6\x97\xA5\xE6\x9C\xAC.txt"},
        // The list put the name in the name line, which gives the entry's own bytes too.
        ChooseCase{__LINE__, {"Alt-I", "+?", "Alt-N", "Enter"}, "\xE6\x97\xA5\xE6\x9C\xAC.txt"},
        // Enter on folders enters them; on ".." leaves.
        ChooseCase{
            __LINE__, {"Alt-I", "Down", "Down", "Enter", "Enter", "+n", "Enter"}, "notes.txt"},
        ChooseCase{__LINE__,
                   {"+beta", "Enter", "Alt-I", "End", "Enter", "End", "Enter"},
                   "beta/inner/deep.txt"},
        // A thousand files: the last one is there.
        ChooseCase{__LINE__, {"+many", "Enter", "Alt-I", "End", "Enter"}, "many/f0999.txt"},
        ChooseCase{__LINE__, {"+many/", "Enter", "+f0500", "Tab", "Enter"}, "many/f0500.txt"}));

TEST_F(FileDialogTest, EnteringAFolderShowsItsEntries) {
  make();
  Seen many, beta;
  machine().type("many").key("Enter");
  capture(many);
  machine().type("../beta").key("Enter");
  capture(beta);
  machine().key("Esc");
  EXPECT_EQ(file_dialog_run(f), 0);
  ASSERT_EQ(many.entries.size(), 1001u);
  EXPECT_EQ(many.entries[0], "../");
  EXPECT_EQ(many.entries[1], "f0000.txt");
  EXPECT_EQ(many.entries[1000], "f0999.txt");
  EXPECT_EQ(many.folder, (root / "many").string());
  EXPECT_EQ(many.name, "");
  const std::vector<std::string> want = {"../", "inner/"};
  EXPECT_EQ(beta.entries, want);
  EXPECT_EQ(folder(), (root / "beta").string());
}

TEST_F(FileDialogTest, AFolderItCannotReadIsShownEmptyWithWhy) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "running as root, whom permission bits do not keep from reading a folder";
  }
  make();
  Seen locked;
  machine().type("locked").key("Enter");
  capture(locked);
  machine().key("Enter");  // the name line is empty: Enter takes the list's "../"
  machine().type("notes.txt").key("Enter");
  ASSERT_EQ(file_dialog_run(f), 1);
  EXPECT_EQ(file_dialog_path(f), (root / "notes.txt").string());
  EXPECT_EQ(locked.folder, (root / "locked").string());
  EXPECT_EQ(locked.entries, std::vector<std::string>{"../"});
  EXPECT_EQ(locked.message.rfind("Cannot read this folder: ", 0), 0u) << locked.message;
}

TEST_F(FileDialogTest, AFileRemovedWhileTheDialogIsOpenIsSaidToBeGone) {
  make();
  Seen gone;
  machine().key("Alt-I").type("n");  // notes.txt, and its name in the name line
  machine().do_now([&] { fs::remove(root / "notes.txt"); });
  machine().key("Enter");
  capture(gone);
  machine().key("Esc");
  EXPECT_EQ(file_dialog_run(f), 0);
  EXPECT_EQ(file_dialog_path(f), "");
  EXPECT_EQ(gone.message, "\"notes.txt\" no longer exists.");
  // The folder was read again: the file is not listed any more.
  EXPECT_EQ(std::count(gone.entries.begin(), gone.entries.end(), "notes.txt"), 0);
  EXPECT_EQ(gone.entries.size(), 10u);
}

TEST_F(FileDialogTest, AFolderRemovedWhileTheDialogIsOpenIsSaidToBeGone) {
  make();
  Seen gone;
  machine().key("Alt-I").key("Down");  // alpha/
  machine().do_now([&] { fs::remove(root / "alpha"); });
  machine().key("Enter");
  capture(gone);
  machine().key("Esc");
  EXPECT_EQ(file_dialog_run(f), 0);
  EXPECT_EQ(gone.folder, root.string());
  EXPECT_EQ(gone.message, "\"alpha\" is not a folder (any more).");
  EXPECT_EQ(gone.entries[1], "beta/");
}

struct ErrorCase {
  int line;
  std::int16_t mode;
  const char* typed;
  const char* said;
};

class FileDialogErrorTest : public FileDialogTest,
                            public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(FileDialogErrorTest, ANameThatCannotBeTakenIsSaidSo) {
  const ErrorCase& c = GetParam();
  SCOPED_TRACE(c.line);
  make(c.mode);
  Seen s;
  machine().type(c.typed).key("Enter");
  capture(s);
  machine().key("Esc");
  EXPECT_EQ(file_dialog_run(f), 0);
  EXPECT_EQ(s.message, c.said);
  EXPECT_EQ(s.folder, root.string());
}

INSTANTIATE_TEST_SUITE_P(Names, FileDialogErrorTest,
                         ::testing::Values(ErrorCase{__LINE__, FILE_DIALOG_OPEN, "nothing.txt",
                                                     "There is no file \"nothing.txt\"."},
                                           ErrorCase{__LINE__, FILE_DIALOG_OPEN, "alpha/x.txt",
                                                     "There is no file \"x.txt\"."},
                                           ErrorCase{__LINE__, FILE_DIALOG_SAVE, "nofolder/x.txt",
                                                     "There is no folder \"nofolder\"."}));

TEST_F(FileDialogTest, SavingOverAFileAsksFirst) {
  make(FILE_DIALOG_SAVE);
  std::string asked;
  Seen after_no;
  machine()
      .type("notes.txt")
      .key("Enter")
      .until([&] { return testkit::find_text(machine(), "Replace it?").has_value(); },
             "the question")
      .do_now([&] { asked = testkit::screen_utf8(machine()); })
      .key("n");
  capture(after_no);
  machine()
      .key("Enter")
      .until([&] { return testkit::find_text(machine(), "Replace it?").has_value(); },
             "the question again")
      .key("y");
  ASSERT_EQ(file_dialog_run(f), 1);
  EXPECT_EQ(file_dialog_path(f), (root / "notes.txt").string());
  EXPECT_NE(asked.find("\"notes.txt\" already exists."), std::string::npos) << asked;
  EXPECT_NE(asked.find(" Replace the file? "), std::string::npos);
  EXPECT_EQ(after_no.name, "notes.txt");  // still open, the name kept
  EXPECT_EQ(after_no.message, "");
  EXPECT_NE(asked.find(" Save a file "), std::string::npos);  // the dialog, under the question
}

TEST_F(FileDialogTest, SavingANewFileAsksNothing) {
  make(FILE_DIALOG_SAVE);
  machine().type("new.txt").key("Enter");
  ASSERT_EQ(file_dialog_run(f), 1);
  EXPECT_EQ(file_dialog_path(f), (root / "new.txt").string());
  EXPECT_FALSE(fs::exists(root / "new.txt"));  // the program writes it, not the dialog
}

TEST_F(FileDialogTest, TheMouseSelectsEntersAndChooses) {
  make();
  const Rect list = dialog_control_rect(f.list, f.dialog);
  // A click on "beta/" (the list's third row) selects it, a click on Open enters it; a double
  // click on "inner/" enters that, and a click on "deep.txt" and on Open chooses it.
  machine().mouse_move(list.x1 + 1, list.y1 + 2).click().ticks(12);
  ASSERT_TRUE(testkit::press(machine(), f.dialog, "Open"));
  machine().mouse_move(list.x1 + 1, list.y1 + 1).click().ticks(2).click().ticks(12);
  machine().mouse_move(list.x1 + 1, list.y1 + 1).click().ticks(12);
  ASSERT_TRUE(testkit::press(machine(), f.dialog, "Open"));
  ASSERT_EQ(file_dialog_run(f), 1) << message();
  EXPECT_EQ(file_dialog_path(f), (root / "beta" / "inner" / "deep.txt").string());
}

TEST_F(FileDialogTest, ADoubleClickOnAFileChoosesItWhateverTheNameLineHolds) {
  make();
  const Rect list = dialog_control_rect(f.list, f.dialog);
  // The name line has the focus and a name of its own; "notes.txt" is the list's eighth row.
  machine().type("readme.md").mouse_move(list.x1 + 1, list.y1 + 7).click().ticks(2).click();
  ASSERT_EQ(file_dialog_run(f), 1) << message();
  EXPECT_EQ(file_dialog_path(f), (root / "notes.txt").string());
}

TEST_F(FileDialogTest, TheCancelButtonAndEscReturnNothing) {
  make();
  ASSERT_TRUE(testkit::press(machine(), f.dialog, "Cancel"));
  EXPECT_EQ(file_dialog_run(f), 0);
  EXPECT_EQ(f.dialog.open, 0);
  std::string path = "kept";
  machine().type("notes.txt").key("Esc");
  EXPECT_EQ(file_dialog(FILE_DIALOG_OPEN, nullptr, root.c_str(), nullptr, path), 0);
  EXPECT_EQ(path, "kept");
  machine().type("notes.txt").key("Enter");
  EXPECT_EQ(file_dialog(FILE_DIALOG_OPEN, nullptr, root.c_str(), nullptr, path), 1);
  EXPECT_EQ(path, (root / "notes.txt").string());
  EXPECT_EQ(window_count, 0);
}

TEST_F(FileDialogTest, TheFolderBoxGoesUpToTheRoot) {
  make();
  const std::int32_t places = combo_box_count(f.folder, f.dialog);
  ASSERT_GE(places, 2);
  EXPECT_EQ(combo_box_item_text(f.folder, 0, f.dialog), "/");
  Seen up, root_seen;
  machine().key("Alt-D").key("Up");
  capture(up);
  machine().key("Home");
  capture(root_seen);
  machine().key("Esc");
  EXPECT_EQ(file_dialog_run(f), 0);
  EXPECT_EQ(up.folder, root.parent_path().string());
  EXPECT_EQ(root_seen.folder, "/");
  EXPECT_NE(root_seen.entries.at(0), "../");  // the root has nothing above it
}

TEST_F(FileDialogTest, TheFolderBoxDropsDownAndChoosesByTheMouse) {
  make();
  const Rect box = dialog_control_rect(f.folder, f.dialog);
  // Its list drops under it; its first row is "/".
  machine()
      .mouse_move(box.x2, box.y1)
      .click()
      .ticks(12)
      .mouse_move(box.x1 + 1, box.y1 + 2)
      .click()
      .ticks(12);
  Seen s;
  capture(s);
  machine().key("Esc");
  EXPECT_EQ(file_dialog_run(f), 0);
  EXPECT_EQ(s.folder, "/");
}

TEST_F(FileDialogTest, AStartThatIsNoFolderShowsItsParent) {
  ASSERT_EQ(file_dialog_create(FILE_DIALOG_OPEN, " Pick ", (root / "notes.txt").c_str(), "*", f),
            0);
  EXPECT_EQ(folder(), root.string());
  EXPECT_EQ(message(), "\"" + (root / "notes.txt").string() + "\" is not a folder.");
  EXPECT_EQ(entries().size(), 12u);  // "*": "..", the 4 folders and every one of the 7 files
}

TEST_F(FileDialogTest, ARecordWithoutADialogIsLeftAlone) {
  FileDialog none{};
  EXPECT_EQ(file_dialog_run(none), 0);
  EXPECT_EQ(file_dialog_path(none), "");
  EXPECT_EQ(file_dialog_folder(none), "");
  file_dialog_reload(none);
  file_dialog_destroy(none);
  file_dialog_destroy(none);
}

TEST_F(FileDialogTest, ReloadShowsWhatChanged) {
  make();
  touch(root / "added.md");
  EXPECT_EQ(entries().size(), 11u);
  file_dialog_reload(f);
  EXPECT_EQ(entries().size(), 12u);
  EXPECT_EQ(entries()[5], "added.md");
}

}  // namespace
}  // namespace panelite::testsupport
