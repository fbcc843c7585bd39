// The C++ conveniences: colours and attributes, key codes against the keyboard's own table, and
// the owners of windows and menus in the states a program leaves them in.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cxx/cxx.h"
#include "tests/stack_check.h"
#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

TEST(CxxAttrTest, ColoursMakeThePcAttributeByte) {
  struct Case {
    Color fg, bg;
    bool blink;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {Color::Yellow, Color::Blue, false, 0x1E},
      {Color::White, Color::Red, false, 0x4F},
      {Color::Yellow, Color::Red, false, 0x4E},
      {Color::White, Color::Blue, true, 0x9F},
      {Color::Black, Color::LightGray, false, 0x70},
      {Color::Black, Color::White, false, 0x70},       // a bright background loses its intensity
      {Color::LightGreen, Color::Yellow, true, 0xEA},  // Yellow behind is Brown
      {Color::Black, Color::Black, false, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "expected " << std::hex << int(c.expected));
    EXPECT_EQ(attr(c.fg, c.bg, c.blink), c.expected);
  }
  EXPECT_EQ(attr(Color::LightGray), 0x07);
  static_assert(attr(Color::Yellow, Color::Blue) == 0x1E);
}

TEST(CxxAttrTest, EveryAttributeTakesApartAndBackTogether) {
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would never
  // end.
  for (int a = 0; a < 256; ++a) {
    const auto byte = static_cast<std::uint8_t>(a);
    // attr_background() drops bit 7, so blink has to be passed back on its own. 9Fh splits into
    // White (15), Blue (1) and blink, which join to 9Fh again.
    EXPECT_EQ(attr(attr_foreground(byte), attr_background(byte), (byte & 0x80) != 0), byte) << a;
  }
}

// Each constant is what key_read reports when the keyboard delivers the key of that name.
class CxxKeyTest : public PcTest {};

// Sends one key through the keyboard buffer: the name becomes a key word, which is pushed and read
// straight back as a key code. The checks are EXPECT rather than ASSERT because ASSERT can't be
// used in a function that returns a value.
std::int16_t read_named_key(const std::string& name) {
  const std::uint16_t word = key_word(name);
  EXPECT_NE(word, 0) << "no key named " << name;
  EXPECT_TRUE(keyboard_push(word));
  return key_read();
}

TEST_F(CxxKeyTest, NamedKeysAreWhatTheKeyboardReports) {
  const std::pair<std::int16_t, const char*> cases[] = {
      {key::Backspace, "Backspace"},
      {key::Tab, "Tab"},
      {key::CtrlEnter, "Ctrl-Enter"},
      {key::Enter, "Enter"},
      {key::Esc, "Esc"},
      {key::Space, "Space"},
      {key::CtrlBackspace, "Ctrl-Backspace"},
      {key::ShiftTab, "Shift-Tab"},
      {key::AltEsc, "Alt-Esc"},
      {key::AltBackspace, "Alt-Backspace"},
      {key::AltEnter, "Alt-Enter"},
      {key::AltMinus, "Alt--"},
      {key::AltEquals, "Alt-="},
      {key::CtrlTab, "Ctrl-Tab"},
      {key::AltTab, "Alt-Tab"},
      {key::Home, "Home"},
      {key::Up, "Up"},
      {key::PgUp, "PgUp"},
      {key::Left, "Left"},
      {key::Right, "Right"},
      {key::End, "End"},
      {key::Down, "Down"},
      {key::PgDn, "PgDn"},
      {key::Ins, "Ins"},
      {key::Del, "Del"},
      {key::CtrlLeft, "Ctrl-Left"},
      {key::CtrlRight, "Ctrl-Right"},
      {key::CtrlEnd, "Ctrl-End"},
      {key::CtrlPgDn, "Ctrl-PgDn"},
      {key::CtrlHome, "Ctrl-Home"},
      {key::CtrlPgUp, "Ctrl-PgUp"},
      {key::CtrlUp, "Ctrl-Up"},
      {key::CtrlDown, "Ctrl-Down"},
      {key::CtrlIns, "Ctrl-Ins"},
      {key::CtrlDel, "Ctrl-Del"},
      {key::AltHome, "Alt-Home"},
      {key::AltUp, "Alt-Up"},
      {key::AltPgUp, "Alt-PgUp"},
      {key::AltLeft, "Alt-Left"},
      {key::AltRight, "Alt-Right"},
      {key::AltEnd, "Alt-End"},
      {key::AltDown, "Alt-Down"},
      {key::AltPgDn, "Alt-PgDn"},
      {key::AltIns, "Alt-Ins"},
      {key::AltDel, "Alt-Del"},
      {key::F1, "F1"},
      {key::F10, "F10"},
      {key::F11, "F11"},
      {key::F12, "F12"},
  };
  for (const auto& [code, name] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_named_key(name), code);
  }
  // The library's own names agree.
  EXPECT_EQ(key::F1, KEY_F1);
  EXPECT_EQ(key::Home, KEY_HOME);
  EXPECT_EQ(key::Del, KEY_DEL);
}

TEST_F(CxxKeyTest, FunctionKeysInEveryShiftState) {
  struct State {
    const char* prefix;
    std::int16_t (*code)(int);
  };
  const State states[] = {
      {"", key::f}, {"Shift-", key::shift_f}, {"Ctrl-", key::ctrl_f}, {"Alt-", key::alt_f}};
  std::vector<std::int16_t> seen;
  for (const State& s : states) {
    for (int n = 1; n <= 12; ++n) {
      const std::string name = std::string(s.prefix) + "F" + std::to_string(n);
      SCOPED_TRACE(name);
      const std::int16_t code = s.code(n);
      EXPECT_EQ(read_named_key(name), code);
      for (std::int16_t other : seen) EXPECT_NE(other, code);
      seen.push_back(code);
    }
  }
}

TEST_F(CxxKeyTest, CtrlAndAltWithLettersAndDigits) {
  for (char c = 'A'; c <= 'Z'; ++c) {
    SCOPED_TRACE(c);
    // Some of these share a code with a named key: ctrl('H') is 8 like Backspace, ctrl('I') is 9
    // like Tab and ctrl('M') is 13 like Enter.
    EXPECT_EQ(read_named_key(std::string("Ctrl-") + c), key::ctrl(c));
    // Alt codes follow the keyboard rows, not the alphabet: 'A' is at index 10 of the letters, the
    // start of the second row, so its code is 256 + 1Eh = 286.
    EXPECT_EQ(read_named_key(std::string("Alt-") + c), key::alt(c));
    EXPECT_EQ(key::ctrl(static_cast<char>(c - 'A' + 'a')), key::ctrl(c));
    EXPECT_EQ(key::alt(static_cast<char>(c - 'A' + 'a')), key::alt(c));
  }
  for (char c = '0'; c <= '9'; ++c) {
    SCOPED_TRACE(c);
    // Zero comes after nine here: '1' to '9' have scan codes 78h to 80h and '0' has 81h.
    EXPECT_EQ(read_named_key(std::string("Alt-") + c), key::alt(c));
  }
  EXPECT_EQ(key::ctrl('1'), 0);
  EXPECT_EQ(key::alt('!'), 0);
}

// ---- The window owner ----

class UniqueWindowTest : public PcTest {
 protected:
  // This override hides the base version, so PcTest::SetUp() is called explicitly, before the
  // screen is started. The menu tests inherit this set-up.
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
};

TEST_F(UniqueWindowTest, TitleFromATemporaryStringIsKept) {
  UniqueWindow w(10, 5, 40, 12, 1);
  w.set_title(std::string("Log of ") + std::string("the day"));
  std::string scratch(64, 'x');  // reuses the heap a temporary title would have left behind
  w.show();
  // Columns 10 to 40 make a border 31 wide. The title has 14 characters, so centring leaves (31 -
  // 14) / 2 = 8 columns before it and it starts at column 18.
  EXPECT_EQ(machine().row_text(5, 10 + (31 - 14) / 2, 14), "Log of the day");
  EXPECT_EQ(w.title(), "Log of the day");
  // The record refers to the owner's own string rather than to a second copy, so the two must be
  // kept in step whenever the title changes.
  EXPECT_EQ(w->title, w.title().c_str());

  // The length is given because a view built from the bare literal would already end at the NUL,
  // and the cut made by set_title() would go untested.
  w.set_title(std::string_view("cut\0here", 8), JUSTIFY_LEFT);
  EXPECT_EQ(w.title(), "cut");
  window_draw_border(*w);
  EXPECT_EQ(machine().row_text(5, 10, 3), "cut");
}

TEST_F(UniqueWindowTest, DestroyedWhileShownLeavesTheStackAndRepairsTheScreen) {
  UniqueWindow below(0, 0, 79, 24, 0);
  below.show();
  // The window has no border and starts at 0,0, so its coordinates equal the screen's. Columns 30
  // to 39 of row 10 lie inside the rectangle of the window shown next.
  window_put_string_at(30, 10, "underneath", *below);
  {
    UniqueWindow above(25, 8, 50, 14, 1);
    above.show();
    window_put_string_at(0, 0, "on top", *above);
    ASSERT_EQ(window_count, 2);
    EXPECT_EQ(machine().row_text(10, 30, 10), std::string(10, ' '));
    EXPECT_TRUE(stack_consistent(machine()));
  }
  EXPECT_EQ(window_count, 1);
  EXPECT_EQ(window_top, below.get());
  EXPECT_EQ(window_bottom, below.get());
  // A link left here would point at the record that has just been freed.
  EXPECT_EQ(below->next, nullptr);
  EXPECT_EQ(machine().row_text(10, 30, 10), "underneath");
  EXPECT_TRUE(stack_consistent(machine()));
  EXPECT_EQ(below->flags & WF_COVERED, 0);
}

TEST_F(UniqueWindowTest, MovedWhileShownTheStackFollowsTheOwner) {
  UniqueWindow bottom(0, 0, 39, 12, 1);
  bottom.show();
  UniqueWindow moved;
  // The address is remembered to show that moves pass the same heap record along; the manager's
  // links depend on it.
  Window* record = nullptr;
  {
    UniqueWindow middle(20, 5, 60, 20, 1);
    middle.show();
    record = middle.get();
    moved = std::move(middle);  // middle goes out of scope empty
    EXPECT_FALSE(middle);
  }
  // Overlaps the middle window in columns 30 to 60 and rows 10 to 20, which is why raising that
  // one later has to redraw it.
  UniqueWindow top(30, 10, 70, 22, 2);
  top.show();
  ASSERT_EQ(moved.get(), record);
  EXPECT_EQ(window_count, 3);
  EXPECT_TRUE(stack_consistent(machine()));

  UniqueWindow again(std::move(moved));
  EXPECT_EQ(again.raise(), 1);  // it was covered: drawn whole on top
  EXPECT_EQ(window_top, record);
  EXPECT_TRUE(stack_consistent(machine()));

  // Move-assigning over an owner of a shown window removes that window first.
  top = std::move(again);
  EXPECT_EQ(window_count, 2);
  EXPECT_EQ(window_top, record);
  EXPECT_TRUE(stack_consistent(machine()));
  // This owner now holds the middle window's record, so the reset takes that one off and leaves
  // only the bottom window.
  top.reset();
  EXPECT_EQ(window_count, 1);
  EXPECT_EQ(window_top, bottom.get());
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(UniqueWindowTest, UnmanagedPopupPutsBackTheScreenItSaved) {
  UniqueWindow base(0, 0, 79, 24, 0);
  base.show();
  window_put_string_at(0, 3, "keep me", *base);
  {
    // The pop-up covers columns 0 to 20 of rows 2 to 6, so row 3 with the text is hidden. It is
    // opened without the manager, so the text returns from the pop-up's own saved screen when the
    // block ends.
    UniqueWindow popup(0, 2, 20, 6, 1, true);
    popup.open();
    EXPECT_NE(machine().row_text(3, 0, 7), "keep me");
  }
  EXPECT_EQ(machine().row_text(3, 0, 7), "keep me");
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(UniqueWindowTest, WindowRemovedByTheProgramIsNotFreedTwice) {
  UniqueWindow w(5, 5, 20, 10, 1);
  w.show();
  window_remove(*w);
  // The buffers are gone but the owner still holds the record, so reading through it remains valid
  // until reset().
  EXPECT_EQ(w->text_buf, nullptr);
  EXPECT_EQ(window_count, 0);
  w.reset();
  EXPECT_FALSE(w);
  w.reset();  // an empty owner
  UniqueWindow empty;
  empty.show();
  EXPECT_EQ(empty.raise(), 0);
  EXPECT_EQ(window_count, 0);
}

// ---- The menu owner ----

// After a menu has been counted out, WF_COVERED may stay set where nothing covers any more;
// the links, the counts and the screen must still be exact.
class UniqueMenuTest : public UniqueWindowTest {
 protected:
  ::testing::AssertionResult stack_exact_after_menus(const WindowList& floating = {}) {
    // All four checks run before the loop starts; the first failure is returned with its message.
    // An open menu's window is not on the managed stack, so callers pass it as floating to have it
    // counted.
    for (auto check : {stack_links_consistent(), cover_maps_exact(floating),
                       covered_flag_where_counted(), screen_matches_stack(machine(), floating)}) {
      if (!check) return check;
    }
    return ::testing::AssertionSuccess();
  }
};

// Rows 3 to 7 with a border leave rows 4 to 6 inside, one for each item. The leading space puts
// the hot key at index 1, and that same character is the item's code, so " Save" returns 'S'.
UniqueMenu file_menu() {
  UniqueMenu m(MenuKind::List, 10, 3, 25, 7, {.border_style = 1});
  for (const char* item : {"Open", "Save", "Quit"}) {
    const std::string text = std::string(" ") + item;  // a temporary each time
    EXPECT_TRUE(m.add(text, static_cast<std::int16_t>(text[1]), 1));
  }
  return m;  // moved out
}

TEST_F(UniqueMenuTest, ItemTextsAreKeptAndTheSelectionReturnsTheCode) {
  UniqueWindow base(0, 0, 79, 24, 0);
  base.show();
  UniqueMenu m = file_menu();
  m.open();
  EXPECT_EQ(machine().row_text(5, 11, 5), " Save");
  // The keys are queued first because select() reads them as it runs. Down moves from the first
  // item to " Save" and Enter chooses it.
  machine().key("Down").key("Enter");
  EXPECT_EQ(m.select(), 'S');
  // A hot key chooses at once, without Enter, and the small letter matches the capital in " Quit".
  machine().key("q");
  EXPECT_EQ(m.select(), 'Q');
  m.close();
  EXPECT_TRUE(stack_exact_after_menus());
}

TEST_F(UniqueMenuTest, DestroyedWhileOpenIsCountedOutOfTheMaps) {
  UniqueWindow base(0, 0, 79, 24, 0);
  base.show();
  window_put_string_at(12, 4, "text below", *base);
  {
    UniqueMenu m = file_menu();
    m.open();
    EXPECT_TRUE(stack_exact_after_menus({m->window}));
    // The menu's window must stay the same one through the move, since the cover counts below were
    // made for it.
    UniqueMenu other(std::move(m));  // moved while open
    EXPECT_TRUE(stack_exact_after_menus({other->window}));
  }
  EXPECT_TRUE(stack_exact_after_menus());
  EXPECT_EQ(machine().row_text(4, 12, 10), "text below");
  // Every cell must be back to zero. ASSERT stops at the first wrong one instead of reporting up
  // to 80 * 25 = 2000.
  for (int i = 0; i < base->width * base->height; ++i) ASSERT_EQ(base->cover_map[i], 0) << i;
}

TEST_F(UniqueMenuTest, AMenuHoldsTwentyItems) {
  UniqueMenu m(MenuKind::Bar, 0, 0, 79, 0);
  for (int i = 0; i < MENU_MAX_ITEMS; ++i)
    EXPECT_TRUE(m.add(" x", static_cast<std::int16_t>(i + 1)));
  EXPECT_FALSE(m.add(" one too many", 99));
  EXPECT_EQ(m->item_count, MENU_MAX_ITEMS);
  UniqueMenu empty;
  EXPECT_FALSE(empty.add("x", 1));
  EXPECT_EQ(empty.select(), 0);
}

TEST_F(UniqueMenuTest, TreeOfOwnedMenusChoosesAPullDownItem) {
  UniqueWindow base(0, 0, 79, 24, 0);
  base.show();
  UniqueMenu bar(MenuKind::Bar, 0, 0, 79, 0, {.popup = false});
  bar.add(" File ", 1, 1);
  bar.add(" Edit ", 2, 1);
  UniqueMenu files(MenuKind::List, 0, 1, 12, 4, {.border_style = 1});
  files.add(" Open", 11, 1);
  files.add(" Quit", 12, 1);
  UniqueMenu edits(MenuKind::List, 6, 1, 18, 4, {.border_style = 1});
  edits.add(" Copy", 21, 1);
  edits.add(" Paste", 22, 1);
  // Right goes from File to Edit, Enter opens its pull-down, Down moves from Copy to Paste and
  // Enter chooses it, giving 22.
  machine().key("Right").key("Enter").key("Down").key("Enter");
  // The pull-downs are matched to the bar's items by position, so their order must follow the
  // add() calls on the bar.
  EXPECT_EQ(run_menu_tree(bar, {&files, &edits}), 22);
  EXPECT_TRUE(stack_exact_after_menus());
}

// Every cell of the screen, character and attribute.
std::vector<std::uint16_t> screen_cells(const HeadlessPC& pc) {
  std::vector<std::uint16_t> cells;
  for (int y = 0; y < pc.rows(); ++y) {
    for (int x = 0; x < pc.cols(); ++x) {
      cells.push_back(reg_make(pc.attr_at(x, y), pc.char_at(x, y)));
    }
  }
  return cells;
}

// Whether the screen holds the cells of `before`, naming the first cell that differs.
::testing::AssertionResult screen_unchanged(const HeadlessPC& pc,
                                            const std::vector<std::uint16_t>& before) {
  const std::vector<std::uint16_t> now = screen_cells(pc);
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == before[i]) continue;
    const auto cell = [](std::uint16_t c) {
      char text[32];
      std::snprintf(text, sizeof text, "%02Xh in %02Xh", reg_lo(c), reg_hi(c));
      return std::string(text);
    };
    return ::testing::AssertionFailure() << "cell (" << i % pc.cols() << ", " << i / pc.cols()
                                         << ") was " << cell(before[i]) << ", is " << cell(now[i]);
  }
  return ::testing::AssertionSuccess();
}

// An owner that goes changes the screen only when what it owns is on it: a menu or a pop-up
// never opened, or a menu opened and closed before newer text was written where it stood, leaves
// the screen byte for byte as it is (a pop-up's saved picture is stale then, or was never taken).
TEST_F(UniqueMenuTest, GoingAwayLeavesTheScreenAsItIsUnlessShown) {
  struct Case {
    const char* what;
    bool window;  // a UniqueWindow pop-up, else a UniqueMenu
    bool popup;
    bool opened_and_closed;
  };
  const Case cases[] = {
      {"pop-up menu never opened", false, true, false},
      {"pop-up menu opened and closed", false, true, true},
      {"menu never opened", false, false, false},
      {"menu opened and closed", false, false, true},
      {"pop-up window never opened", true, true, false},
  };
  UniqueWindow base(0, 0, 79, 24, 0);
  base->attr = 0x1E;
  base.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_clear(*base);
    window_put_string_at(10, 4, "older text under the menu", *base);
    std::vector<std::uint16_t> before;
    {
      UniqueWindow popup;
      UniqueMenu menu;
      if (c.window) {
        popup = UniqueWindow(8, 3, 40, 8, 1, true);
      } else {
        menu = file_menu();
        menu->window->flags = static_cast<std::uint16_t>(c.popup ? menu->window->flags | WF_POPUP
                                                                 : menu->window->flags & ~WF_POPUP);
        if (c.opened_and_closed) {
          menu.open();
          menu.close();
        }
      }
      window_put_string_at(10, 4, "newer text, written later", *base);
      before = screen_cells(machine());
    }
    EXPECT_TRUE(screen_unchanged(machine(), before));
    EXPECT_EQ(machine().row_text(4, 10, 25), "newer text, written later");
    EXPECT_TRUE(stack_exact_after_menus());
  }
}

// A pop-up opened through its record, not through the owner, still comes down when the owner
// goes, putting back the screen it saved.
TEST_F(UniqueWindowTest, PopupOpenedThroughItsRecordIsTakenDown) {
  UniqueWindow base(0, 0, 79, 24, 0);
  base.show();
  window_put_string_at(0, 3, "keep me", *base);
  const std::vector<std::uint16_t> before = screen_cells(machine());
  {
    UniqueWindow popup(0, 2, 20, 6, 1, true);
    window_open(*popup);
    EXPECT_FALSE(screen_unchanged(machine(), before));
  }
  EXPECT_TRUE(screen_unchanged(machine(), before));
}

// ---- Screen sizes ----

// A size is set only where the display has a mode of exactly that size, and then text lands
// where the program puts it; any other size is refused with the sizes on offer, and the screen
// is left as it was.
TEST(StartScreenTest, SetsOnlySizesTheDisplayOffers) {
  struct Case {
    AdapterKind adapter;
    int term_cols, term_rows;  // the terminal the PC is shown in
    int cols, rows;
    bool offered;
  };
  const Case cases[] = {
      {AdapterKind::VGA, 80, 25, 80, 25, true},
      {AdapterKind::VGA, 80, 25, 80, 50, true},
      {AdapterKind::VGA, 80, 25, 80, 60, true},
      {AdapterKind::VGA, 80, 25, 132, 43, true},
      {AdapterKind::VGA, 80, 25, 132, 60, true},
      {AdapterKind::VGA, 120, 40, 120, 40, true},  // the terminal's own size
      {AdapterKind::VGA, 200, 70, 200, 70, true},
      {AdapterKind::VGA, 80, 25, 120, 40, false},
      {AdapterKind::VGA, 120, 41, 120, 40, false},
      {AdapterKind::VGA, 80, 25, 80, 43, false},  // a VGA's 8-by-8 font gives 50 rows
      {AdapterKind::VGA, 80, 25, 80, 24, false},
      {AdapterKind::VGA, 80, 25, 0, 0, false},
      {AdapterKind::VGA, 80, 25, -80, 25, false},
      {AdapterKind::VGA, 80, 25, 336, 25, false},  // 80 in its low 8 bits
      {AdapterKind::EGA, 80, 25, 80, 43, true},
      {AdapterKind::EGA, 80, 25, 80, 50, false},
      {AdapterKind::EGA, 80, 25, 132, 25, false},
      {AdapterKind::EGA, 100, 30, 100, 30, false},  // the terminal's size is a VGA mode
      {AdapterKind::CGA, 80, 25, 80, 25, true},
      {AdapterKind::CGA, 80, 25, 80, 50, false},
      {AdapterKind::MDA, 80, 25, 80, 25, true},
      {AdapterKind::MDA, 80, 25, 132, 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "adapter " << static_cast<int>(c.adapter) << ", " << c.cols << " by " << c.rows
                 << " in a " << c.term_cols << " by " << c.term_rows << " terminal");
    PcConfig config;
    config.adapter = c.adapter;
    if (c.adapter == AdapterKind::MDA) config.start_mode = 7;
    testkit::Session s(config);
    s->set_terminal_size(c.term_cols, c.term_rows);
    const VideoState before = video_state();
    std::string error;
    EXPECT_EQ(start_screen(c.cols, c.rows, &error), c.offered);
    if (c.offered) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(screen_cols, c.cols);
      EXPECT_EQ(screen_rows, c.rows);
      EXPECT_EQ(s->cols(), c.cols);
      EXPECT_EQ(s->rows(), c.rows);
      Window w{};
      ASSERT_EQ(window_create(0, 0, static_cast<std::int16_t>(c.cols - 1),
                              static_cast<std::int16_t>(c.rows - 1), 0, 0, w),
                0);
      window_put_string_at(static_cast<std::int16_t>(c.cols - 3),
                           static_cast<std::int16_t>(c.rows - 1), "Z", w);
      EXPECT_EQ(s->char_at(c.cols - 3, c.rows - 1), 'Z') << "the bottom row, third from the right";
      window_destroy(w);
    } else {
      EXPECT_NE(error.find("cannot be " + std::to_string(c.cols) + " by " + std::to_string(c.rows)),
                std::string::npos)
          << error;
      EXPECT_NE(error.find("80 by 25"), std::string::npos) << error;
      EXPECT_EQ(c.adapter == AdapterKind::VGA,
                error.find("the terminal's own size, now " + std::to_string(c.term_cols) + " by " +
                           std::to_string(c.term_rows)) != std::string::npos)
          << error;
      EXPECT_EQ(video_state().mode, before.mode);
      EXPECT_EQ(video_state().rows, before.rows);
      EXPECT_EQ(screen_cols, 0) << "not set up";
    }
  }
}

// ---- A run in the terminal ----

TEST(RunInTerminalTest, WithoutATerminalItSaysSoAndRunsNothing) {
  // Copies of the real descriptors, kept so that they can be put back after the run.
  const int in = dup(0), out = dup(1);
  const int null = open("/dev/null", O_RDWR);
  // The null device is not a terminal, so the outcome is the same when the tests themselves are
  // started from one.
  dup2(null, 0);
  dup2(null, 1);
  close(null);
  bool ran = false;
  ::testing::internal::CaptureStderr();
  const int status = run_in_terminal([&] { ran = true; });
  const std::string said = ::testing::internal::GetCapturedStderr();
  // Restored before the expectations, so that a failure report reaches the real standard output
  // and not the null device.
  dup2(in, 0);
  dup2(out, 1);
  close(in);
  close(out);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(ran);
  EXPECT_NE(said.find("terminal"), std::string::npos) << said;
}

// The process's own terminal for a test: a pseudo-terminal of a given size on descriptors 0 and
// 1, whose far side answers the start-up query as a terminal does and keeps what it is sent.
// While it is there, the test's own output goes to it too: check after restore().
class PtyAsTerminal {
 public:
  PtyAsTerminal(int cols, int rows) {
    if (const char* term = std::getenv("TERM")) old_term_ = term;
    setenv("TERM", "xterm-256color", 1);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    opened_ = openpty(&master_, &slave_, nullptr, nullptr, &ws) == 0;
    if (!opened_) return;
    reader_ = std::thread([this] { read_terminal(); });
    in_ = dup(0);
    out_ = dup(1);
    dup2(slave_, 0);
    dup2(slave_, 1);
  }
  ~PtyAsTerminal() {
    restore();
    if (!opened_) return;
    stop_ = true;
    reader_.join();
    close(slave_);
    close(master_);
    if (old_term_.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", old_term_.c_str(), 1);
    }
  }
  PtyAsTerminal(const PtyAsTerminal&) = delete;
  PtyAsTerminal& operator=(const PtyAsTerminal&) = delete;

  bool opened() const { return opened_; }

  // Descriptors 0 and 1 as they were.
  void restore() {
    if (in_ < 0) return;
    dup2(in_, 0);
    dup2(out_, 1);
    close(in_);
    close(out_);
    in_ = out_ = -1;
  }

  // What the terminal has received once it ends with `tail` (or 5 s pass).
  std::string received_ending(std::string_view tail) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (received_.ends_with(tail) || std::chrono::steady_clock::now() > until) {
          return received_;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  void read_terminal() {
    static constexpr std::string_view REPLY = "\x1b[?2026;2$y\x1b[?62;22c";
    bool answered = false;
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 10) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      received_.append(buf, static_cast<std::size_t>(n));
      if (!answered && received_.find("\x1b[c") != std::string::npos) {
        [[maybe_unused]] const ssize_t w = write(master_, REPLY.data(), REPLY.size());
        answered = true;
      }
    }
  }

  std::string old_term_;
  bool opened_ = false;
  int master_ = -1, slave_ = -1, in_ = -1, out_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
};

// A size the display offers runs the program on a screen of that size, shown whole where the
// terminal is large enough; one it lacks is refused before the program runs, saying what the
// display offers, the terminal's own size among them.
TEST(RunInTerminalTest, TheScreenIsTheSizeAskedForOrTheRunIsRefused) {
  struct Case {
    int term_cols, term_rows;
    int cols, rows;
    bool runs;
  };
  const Case cases[] = {
      {120, 40, 120, 40, true},  // the terminal's own size
      {132, 43, 132, 43, true},  {100, 30, 80, 50, true},
      {100, 30, 120, 40, false}, {120, 40, 120, 41, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cols << " by " << c.rows << " in a " << c.term_cols
                                      << " by " << c.term_rows << " terminal");
    PtyAsTerminal terminal(c.term_cols, c.term_rows);
    ASSERT_TRUE(terminal.opened());
    bool ran = false;
    VideoState shown{};
    int cols = 0, rows = 0;
    ::testing::internal::CaptureStderr();
    const int status = run_in_terminal(
        [&] {
          ran = true;
          shown = video_state();
          cols = screen_cols;
          rows = screen_rows;
          key_poll();  // a frame goes out
        },
        c.cols, c.rows);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string sent = terminal.received_ending("\x1b[?1049l");  // given back
    terminal.restore();
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(status, c.runs ? 0 : 1);
    if (c.runs) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(cols, c.cols);
      EXPECT_EQ(rows, c.rows);
      EXPECT_EQ(shown.cols, c.cols);
      EXPECT_EQ(shown.rows, c.rows);
      EXPECT_EQ(sent.find("needs a terminal"), std::string::npos) << "it fits the terminal";
    } else {
      EXPECT_NE(said.find("cannot be " + std::to_string(c.cols) + " by " + std::to_string(c.rows)),
                std::string::npos)
          << said;
      EXPECT_NE(said.find("own size, now " + std::to_string(c.term_cols) + " by " +
                          std::to_string(c.term_rows)),
                std::string::npos)
          << said;
    }
    EXPECT_TRUE(sent.ends_with("\x1b[?1049l")) << "the terminal is given back";
  }
}

}  // namespace
}  // namespace panelite::testsupport
