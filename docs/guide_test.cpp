// The guide's programs, run on the headless PC as the guide prints them (the sources are
// generated from docs/guide.md), each with a check of what it shows.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "tests/tests.h"

// What the guide's snippets define (they are compiled from the guide, in these namespaces).
namespace guide {
namespace machine {
void program();
std::string run_headless();
}  // namespace machine
// By hand: one line for each chapter's program.
// clang-format off
namespace screen { void program(); }
namespace stack { void program(); }
namespace output { void program(); }
namespace status { std::string program(); }
namespace events {
void program();
extern int ticks_waited;
}  // namespace events
namespace entry {
void program();
extern char date[11];
}  // namespace entry
namespace menus { std::int16_t program(); }
namespace cxx { void program(); }
namespace headless { bool greet_says_hello(); }
namespace terminal { int run_in_terminal(void (*program)()); }
namespace readme { void hello(); }
namespace outside { void program(int results); }
// clang-format on
namespace own_loop {
void program(int my_fd);
extern int keys;
}  // namespace own_loop
namespace question {
bool ask_to_save();
}
namespace stepping {
int choose_invoice();
}
namespace bound {
struct Settings {  // as the guide defines it
  std::string name = "Ada";
  bool wrap = true;
  int colour = 0;
};
bool edit(Settings& s);
}  // namespace bound
namespace kit {
std::string signs_in();
}
namespace desk {
const char* desk();
}
namespace viewer {
bool show_file(const char* path);
}
namespace loading {
bool load_into(const char* path, panelite::TextView& v);
}
}  // namespace guide

namespace panelite::testsupport {
namespace {

// The screen set up as a program's main() does before it calls the guide's program().
using GuideTest = ProgramPcTest;

TEST(GuideMachineTest, TheProgramRunsHeadlessAndShowsItsWindow) {
  library_reset_state();
  const std::string row = guide::machine::run_headless();
  EXPECT_NE(row.find("Hello from Panelite"), std::string::npos) << row;
  EXPECT_EQ(window_count, 0);
  library_reset_state();
}

struct ScreenCase {
  AdapterKind adapter;
  std::uint8_t start_mode;
  const char* shown;
  std::uint8_t text_attr;  // white on blue, as the adapter stores it
};

class GuideScreenTest : public PcTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  PcConfig config() const override {
    PcConfig c;
    c.adapter = GetParam().adapter;
    c.start_mode = GetParam().start_mode;
    return c;
  }
};

TEST_P(GuideScreenTest, TheWholeScreenWindowSaysItsSize) {
  std::string row;
  std::uint8_t a = 0;
  machine().until_text(1, "columns").do_now([&] {
    row = machine().row_text(1, 1, 30);
    a = machine().attr_at(1, 1);
  });
  machine().key("Enter");
  guide::screen::program();
  EXPECT_EQ(row.substr(0, std::string(GetParam().shown).size()), GetParam().shown);
  EXPECT_EQ(a, GetParam().text_attr);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, GuideScreenTest,
    ::testing::Values(ScreenCase{AdapterKind::VGA, 3, "80 columns, 50 rows, mode 3", 0x1F},
                      ScreenCase{AdapterKind::EGA, 3, "80 columns, 43 rows, mode 3", 0x1F},
                      ScreenCase{AdapterKind::CGA, 3, "80 columns, 25 rows, mode 3", 0x1F},
                      ScreenCase{AdapterKind::MDA, 7, "80 columns, 25 rows, mode 7", 0x0F}));

TEST_F(GuideTest, CoveredOutputShowsWhenTheWindowIsRaised) {
  // back: columns 5-44, rows 3-14; its interior row 6 is screen row 10, column 10 screen 16.
  std::string covered, raised;
  machine()
      .until_text(10, "written while ")
      .do_now([&] { covered = machine().row_text(10, 16, 21); })
      .key("Enter")
      .until_text(10, "written while covered")
      .do_now([&] { raised = machine().row_text(10, 16, 21); })
      .key("Enter");
  guide::stack::program();
  EXPECT_EQ(covered.substr(0, 14), "written while ");
  EXPECT_EQ(static_cast<std::uint8_t>(covered[14]), 0xBA);  // front's double left side, column 30
  EXPECT_EQ(raised, "written while covered");
  EXPECT_EQ(window_count, 0);
}

TEST_F(GuideTest, TheTableIsTabbedAndRecoloured) {
  std::string q1, line;
  std::uint8_t before = 0, after = 0, border = 0;
  machine()
      .until_text(7, "1250")
      .do_now([&] {
        q1 = machine().row_text(7, 11, 15);
        line = machine().row_text(6, 10, 3);
        before = machine().attr_at(11, 7);
      })
      .key("Enter")
      .until([&] { return machine().attr_at(11, 7) == 0x1F; }, "the recolouring")
      .do_now([&] {
        after = machine().attr_at(11, 7);
        border = machine().attr_at(10, 7);
      })
      .key("Enter");
  guide::output::program();
  EXPECT_EQ(q1, "Q1         1250");
  EXPECT_EQ(line, "\xC3\xC4\xC4");  // the line joins the left side with a T
  EXPECT_EQ(before, 0x4E);
  EXPECT_EQ(after, 0x1F);
  EXPECT_EQ(border, 0x4F);  // the border keeps its own attribute
}

TEST_F(GuideTest, TheStatusLineEndsOnTheLastCellAndTheTextIsUtf8) {
  std::string title, dish, status;
  machine()
      .until_text(24, "Ln 1, Col 1")
      .do_now([&] {
        title = machine().row_text(0, 36, 8);
        dish = machine().row_text(2, 3, 20);
        status = machine().row_text(24);
      })
      .key("Enter");
  EXPECT_EQ(guide::status::program(), "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                      "e  4,50 ?");
  EXPECT_EQ(title, " Caf\x82 ? ");
  EXPECT_EQ(dish, "Cr\x8Ame br\x96l\x82"
                  "e  4,50 ?");
  EXPECT_EQ(status, " F1 help   Esc quit" + std::string(50, ' ') + "Ln 1, Col 1");
}

TEST_F(GuideTest, EventsAreLoggedLineByLine) {
  std::string rows;
  machine()
      .key("a")
      .mouse_move(10, 5)
      .click()
      .until_text(2, "click at 10,5")
      .do_now([&] { rows = machine().row_text(1, 1, 6) + "|" + machine().row_text(2, 1, 13); })
      .key("Esc");
  guide::events::program();
  EXPECT_EQ(rows, "key 97|click at 10,5");
  EXPECT_GT(guide::events::ticks_waited, 0);
  EXPECT_EQ(idle_hook, nullptr);
}

TEST_F(GuideTest, TheDateIsCheckedWhenTheFieldIsLeft) {
  guide::entry::date[0] = '\0';
  std::string refused;
  machine()
      .type("31132000")
      .key("Enter")
      .until_text(12, "Please give")
      .do_now([&] { refused = machine().row_text(10, 25, 10); })
      .key("Home")
      .type("3112")
      .key("Enter")
      .until_text(12, "Thank you.")
      .key("Enter");
  guide::entry::program();
  EXPECT_EQ(refused, "31/13/2000");
  EXPECT_STREQ(guide::entry::date, "31/12/2000");
}

TEST_F(GuideTest, TheTreeReturnsThePullDownItemChosen) {
  std::string pulldown;
  machine()
      .key("Right")
      .key("Enter")
      .until_text(3, "Paste")
      .do_now([&] { pulldown = machine().row_text(2, 7, 5) + "|" + machine().row_text(3, 7, 6); })
      .key("Down")
      .key("Enter");
  EXPECT_EQ(guide::menus::program(), 22);
  EXPECT_EQ(pulldown, " Copy| Paste");
}

TEST_F(GuideTest, OwnedWindowsAreRaisedByF10AndFreedAtTheEnd) {
  bool first_on_top = false;
  machine()
      .until_text(3, " Window 1 ")
      .key("F10")
      // column 40 is window 1's right side; before F10 window 3 covers it on row 10
      .until([&] { return machine().char_at(40, 10) == 0xB3; }, "window 1 on top")
      .do_now([&] { first_on_top = window_top != nullptr && window_top->rect.x1 == 5; })
      .key("Esc");
  guide::cxx::program();
  EXPECT_TRUE(first_on_top);
  EXPECT_EQ(window_count, 0);
  EXPECT_EQ(window_top, nullptr);
}

TEST(GuideHeadlessTest, TheTestOfTheGreetingPasses) {
  library_reset_state();
  EXPECT_TRUE(guide::headless::greet_says_hello());
  library_reset_state();
}

TEST_F(GuideTest, TheShortestProgramOfTheReadme) {
  std::string row;
  machine()
      .until_text(11, "Hello from Panelite")
      .do_now([&] { row = machine().row_text(8, 20, 40); })
      .key("Enter");
  guide::readme::hello();
  EXPECT_EQ(row.substr(0, 1), "\xDA");
  EXPECT_NE(row.find(" Hello "), std::string::npos);
  EXPECT_EQ(window_count, 0);
}

TEST_F(GuideTest, TheQuestionsButtonsAnswerByEnterEscAndTheirLetters) {
  struct Case {
    const char* key;
    bool save;
  };
  for (const Case& c :
       {Case{"Enter", true}, Case{"Esc", false}, Case{"d", false}, Case{"s", true}}) {
    std::string asked;
    machine()
        .until_text(9, "changed")  // the dialog is centred: its interior from column 19, row 9
        .do_now(
            [&] { asked = machine().row_text(9, 19, 41) + "|" + machine().row_text(10, 19, 41); })
        .key(c.key);
    EXPECT_EQ(guide::question::ask_to_save(), c.save) << c.key;
    EXPECT_EQ(asked,
              "        The document has changed.        |         Save it before closing?         ")
        << c.key;
    EXPECT_EQ(window_count, 0);
  }
}

TEST_F(GuideTest, TheInvoiceListFollowsItsSelectionStepByStep) {
  std::string first, last;
  machine()
      .until_text(8, "Invoice 00001 is")  // interior from column 16, row 7
      .do_now([&] { first = machine().row_text(8, 39, 24); })
      .key("End")
      .until_text(8, "Invoice 100000 is")
      .do_now([&] { last = machine().row_text(15, 17, 20); })
      .key("Enter");
  EXPECT_EQ(guide::stepping::choose_invoice(), 100000);
  EXPECT_EQ(first, "Invoice 00001 is        ");
  EXPECT_EQ(last.substr(0, 12), "Invoice 1000");
  machine().key("Down").key("Esc");
  EXPECT_EQ(guide::stepping::choose_invoice(), 0);
}

TEST_F(GuideTest, BoundSettingsChangeOnlyWithOk) {
  guide::bound::Settings s;
  machine().key("End").type("!").key("Alt-W").key("Alt-G").key("Enter");
  EXPECT_TRUE(guide::bound::edit(s));
  EXPECT_EQ(s.name, "Ada!");
  EXPECT_FALSE(s.wrap);
  EXPECT_EQ(s.colour, 1);
  machine().key("Alt-N").type("xyz").key("Alt-B").key("Esc");
  EXPECT_FALSE(guide::bound::edit(s));
  EXPECT_EQ(s.name, "Ada!");
  EXPECT_EQ(s.colour, 1);
}

TEST(GuideKitTest, TheSignInDialogIsTestedByItsNames) {
  library_reset_state();
  EXPECT_EQ(guide::kit::signs_in(), "OK: zo\xC3\xAB, checked");
}

// The notes window dragged by its title and then ended by the status line's hint, or closed
// by its close box.
TEST_F(GuideTest, TheNotesWindowIsDraggedAndTheHintsAndTheCloseBoxEndTheProgram) {
  bool moved = false;
  machine()
      .until_text(24, "Alt-X Exit")
      .mouse_move(20, 3)
      .mouse_press()
      .mouse_move(25, 5)
      .until([&] { return machine().char_at(15, 5) == 0xDA; }, "the window at its new place")
      .mouse_release()
      .do_now([&] { moved = machine().row_text(7, 17, 20) == "Drag me by my title."; })
      .mouse_move(12, 24)  // "Alt-X Exit"
      .click();
  EXPECT_STREQ(guide::desk::desk(), "Alt-X");
  EXPECT_TRUE(moved);
  EXPECT_EQ(window_count, 0);
  machine().until_text(24, "F1 Help").mouse_move(12, 3).click();  // the close box
  EXPECT_STREQ(guide::desk::desk(), "closed");
  machine().until_text(24, "F1 Help").key("Ctrl-F5").key("Right").key("Enter").key("Alt-X");
  EXPECT_STREQ(guide::desk::desk(), "Alt-X");
}

TEST_F(GuideTest, TheFileIsShownScrolledAndSearched) {
  const std::string path = ::testing::TempDir() + "guide-viewer.txt";
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int k = 1; k <= 500; ++k) std::fprintf(f, "Row %d of the file\n", k);
    std::fclose(f);
  }
  std::string last, found;
  machine()
      .until_text(2, "Row 1 of")
      .key("Ctrl-End")
      .until_text(21, "Row 500 of")
      .do_now([&] { last = machine().row_text(22, 3, 6); })
      .key("/")
      .type("row 250 ")
      .key("Enter")
      .until_text(2, "Row 250 of")
      .do_now([&] { found = machine().row_text(2, 3, 11); })
      .key("Esc");
  EXPECT_TRUE(guide::viewer::show_file(path.c_str()));
  EXPECT_EQ(last, "481/50");
  EXPECT_EQ(found, "Row 250 of ");
  EXPECT_FALSE(guide::viewer::show_file((path + ".missing").c_str()));
  std::remove(path.c_str());
}

// The percentage the loading dialog's bar shows (two rows under its title), or -1 while
// there is none.
int loading_percent(const HeadlessPC& pc) {
  const auto title = testkit::find_text(pc, " Loading ");
  if (!title) return -1;
  const std::string bar = testkit::row_utf8(pc, title->y + 2);
  const std::size_t sign = bar.find('%');
  if (sign == std::string::npos) return -1;
  std::size_t start = sign;
  while (start > 0 && bar[start - 1] >= '0' && bar[start - 1] <= '9') --start;
  if (start == sign) return -1;
  return std::stoi(bar.substr(start, sign - start));
}

TEST_F(GuideTest, AFileLoadsUnderAProgressBarAndEscStopsIt) {
  const std::string path = ::testing::TempDir() + "guide-loading.txt";
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int k = 1; k <= 40000; ++k) std::fprintf(f, "Row %05d of the file\n", k);  // 840 KB
    std::fclose(f);
  }
  TextView v;
  ASSERT_EQ(text_view_create(2, 1, 77, 22, " File ", v), 0);
  int part_way = -1;
  machine()
      .until([&] { return loading_percent(machine()) > 0 && loading_percent(machine()) < 100; },
             "the bar part of the way")
      .do_now([&] { part_way = loading_percent(machine()); });
  EXPECT_TRUE(guide::loading::load_into(path.c_str(), v));
  EXPECT_GT(part_way, 0);
  EXPECT_EQ(text_view_line_count(v), 40000);
  EXPECT_EQ(text_view_line(39999, v), "Row 40000 of the file");
  EXPECT_FALSE(testkit::find_text(machine(), " Loading ")) << "the dialog went";

  machine().until([&] { return loading_percent(machine()) > 0; }, "the bar under way").key("Esc");
  std::remove(path.c_str());
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int k = 1; k <= 40000; ++k) std::fprintf(f, "Another %05d\n", k);
    std::fclose(f);
  }
  EXPECT_FALSE(guide::loading::load_into(path.c_str(), v)) << "Esc stopped it";
  EXPECT_EQ(text_view_line(0, v), "Row 00001 of the file") << "the text it had";
  EXPECT_FALSE(guide::loading::load_into((path + ".missing").c_str(), v));
  text_view_destroy(v);
  std::remove(path.c_str());
}

// Standard input and output on /dev/null for the length of a test: no terminal.
class WithoutTerminal {
 public:
  WithoutTerminal() : in_(dup(0)), out_(dup(1)) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    close(null);
  }
  ~WithoutTerminal() {
    dup2(in_, 0);
    dup2(out_, 1);
    close(in_);
    close(out_);
  }

 private:
  int in_, out_;
};

bool program_ran = false;
void mark_ran() { program_ran = true; }

TEST(GuideTerminalTest, WithoutATerminalTheProgramSaysSoAndFails) {
  int status = 0;
  ::testing::internal::CaptureStderr();
  {
    WithoutTerminal no_terminal;
    status = guide::terminal::run_in_terminal(mark_ran);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(program_ran);
  EXPECT_FALSE(said.empty());
}

// The worker has written its three results and closed the pipe before the program starts, so
// the run does not depend on how the threads interleave.
TEST_F(GuideTest, TheResultsShowAsTheyComeAndThePipesEndEndsTheProgram) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread worker([write_end = fds[1]] {
    for (const char* record : {"first result   ", "second result  ", "third result   "}) {
      ASSERT_EQ(write(write_end, record, 16), 16);  // 15 characters and their NUL
    }
    close(write_end);
  });
  worker.join();
  guide::outside::program(fds[0]);
  EXPECT_EQ(machine().row_text(2, 2, 15), "first result   ");
  EXPECT_EQ(machine().row_text(3, 2, 15), "second result  ");
  EXPECT_EQ(machine().row_text(4, 2, 15), "third result   ");
  EXPECT_EQ(window_count, 0);
  close(fds[0]);
}

TEST_F(GuideTest, TheProgramsOwnLoopTakesTheKeys) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  guide::own_loop::keys = 0;
  machine().key("a").key("b").key("Esc");
  guide::own_loop::program(fds[0]);
  EXPECT_EQ(guide::own_loop::keys, 2);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace panelite::testsupport
