// Window chrome: the title bar and the corner dragged by the mouse, the close and zoom boxes,
// a press that raises a window, the keyboard move/size mode and its keys, and records the
// chrome cannot use. After every change the stack is checked from scratch: maps, flags, and
// every screen cell showing the top-most window there, so a window uncovered by a move that
// was not repaired shows.
#include <vector>

#include "controls/views_fixture.h"

namespace panelite::testsupport {
namespace {

class ChromeTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    lettered(0, 0, 79, 24, 'a');        // the desktop
    lettered(5, 3, 30, 12, 'A');        // a window below
    w = &lettered(20, 8, 45, 16, 'k');  // the one with chrome: 26 x 9
    chrome_attach(*w, CHROME_ALL, c);
  }
  Window* w = nullptr;
  WindowChrome c{};
};

TEST_F(ChromeTest, TheBoxesShowOnTheTopBorder) {
  EXPECT_EQ(row(8, 22, 3), "[■]");
  EXPECT_EQ(row(8, 41, 3), "[↑]");
  // Too narrow for both: the zoom box goes first, then the close box.
  Window& narrow = show(60, 2, 68, 6);  // 9 wide
  WindowChrome n{};
  chrome_attach(narrow, CHROME_ALL, n);
  EXPECT_EQ(row(2, 60, 9), "┌─[■]───┐");
  EXPECT_EQ(n.min_width, 9);
  EXPECT_EQ(n.min_height, 4);
}

// The title bar held and the pointer moved a cell at a time: the window follows each cell
// before the pointer moves on, and at every cell on the way the screen shows the stack.
TEST_F(ChromeTest, ADraggedTitleBarFollowsThePointerCellByCell) {
  struct Step {
    int dx, dy;
  };
  const std::vector<Step> path = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {-5, -3}};
  std::vector<std::string> failures;
  HeadlessPC& pc = machine().mouse_move(30, 8).mouse_press();
  for (const Step& s : path) {
    pc.mouse_move(30 + s.dx, 8 + s.dy)
        .until([&, s] { return w->rect.x1 == 20 + s.dx && w->rect.y1 == 8 + s.dy; },
               "the window at the pointer")
        .do_now([&] {
          if (!screen_matches_stack(machine())) failures.push_back("screen wrong mid-drag");
        });
  }
  pc.mouse_release();
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_MOVED);
  EXPECT_EQ(w->rect.x1, 15);
  EXPECT_EQ(w->rect.y1, 5);
  EXPECT_EQ(w->width, 26);
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_TRUE(stack_consistent(machine()));
  EXPECT_EQ(row(5, 17, 3), "[■]") << "the boxes move with the window";
}

TEST_F(ChromeTest, ADragStaysInsideTheZoomAreaAndAClickOnTheTitleMovesNothing) {
  c.zoom_area = Rect{0, 79, 0, 23};  // the last row kept for a status line
  machine()
      .mouse_move(30, 8)
      .mouse_press()
      .mouse_move(79, 24)
      .until([&] { return w->rect.y2 == 23 && w->rect.x2 == 79; }, "at the zoom area's corner")
      .mouse_release();
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_MOVED);
  EXPECT_EQ(w->rect.y2, 23);
  machine().mouse_move(60, 15).click();
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_TAKEN);
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(ChromeTest, TheCornerSizesTheWindowWithinTheMinimumAndKeepsTheText) {
  const std::string first_row = row(9, 21, 24);
  machine()
      .mouse_move(45, 16)
      .mouse_press()
      .mouse_move(60, 20)
      .until([&] { return w->width == 41 && w->height == 13; }, "grown")
      .mouse_move(0, 0)
      .until([&] { return w->width == c.min_width && w->height == c.min_height; }, "the least")
      .mouse_move(55, 19)
      .until([&] { return w->width == 36; }, "grown again")
      .mouse_release();
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_SIZED);
  EXPECT_EQ(w->width, 36);
  EXPECT_EQ(w->height, 12);
  // What the least size kept, the window shows again; what it dropped is blank.
  EXPECT_EQ(row(9, 21, 10), first_row.substr(0, 10));
  EXPECT_EQ(row(9, 31, 20), std::string(20, ' '));
  EXPECT_TRUE(stack_consistent(machine()));
  EXPECT_EQ(row(8, 51, 3), "[↑]") << "the zoom box at the new right end";
}

TEST_F(ChromeTest, TheCloseBoxAnswersOnlyWhenReleasedOnIt) {
  machine().mouse_move(23, 8).click();
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_CLOSE_PRESSED);
  machine().mouse_move(23, 8).mouse_press().mouse_move(35, 12).mouse_release();
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_TAKEN);
  EXPECT_EQ(w->rect.x1, 20) << "a press on the close box drags nothing";
}

TEST_F(ChromeTest, TheZoomBoxMaximisesAndPutsBack) {
  c.zoom_area = Rect{0, 79, 1, 23};
  machine().mouse_move(41, 8).click();
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_ZOOMED);
  EXPECT_TRUE(rect_equal(w->rect, Rect{0, 79, 1, 23}));
  EXPECT_EQ(c.zoomed, 1);
  EXPECT_EQ(row(1, 75, 3), "[↕]");
  EXPECT_TRUE(stack_consistent(machine()));
  machine().mouse_move(75, 1).click();
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_ZOOMED);
  EXPECT_TRUE(rect_equal(w->rect, Rect{20, 45, 8, 16}));
  EXPECT_EQ(c.zoomed, 0);
  EXPECT_EQ(row(9, 21, 3), "klm") << "the text kept through the zoom";
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(ChromeTest, APressOnALowerWindowRaisesItAndOneOnTheInteriorIsHandedOn) {
  Window* below = w->prev;
  WindowChrome lower{};
  chrome_attach(*below, CHROME_ALL, lower);
  machine().mouse_move(8, 5).click();  // the lower window's interior, uncovered
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_NONE) << "not this chrome's window";
  EXPECT_EQ(chrome_handle_event(lower), CHROME_RAISED);
  EXPECT_EQ(window_top, below);
  EXPECT_EQ(row(3, 7, 3), "[■]") << "the boxes drawn again after the raise";
  EXPECT_TRUE(stack_consistent(machine()));
  machine().mouse_move(10, 6).click();
  next_event();
  EXPECT_EQ(chrome_handle_event(lower), CHROME_NONE) << "the top window's interior";
  // The right button is not the chrome's.
  machine().mouse_move(15, 3).click(1);
  next_event();
  EXPECT_EQ(chrome_handle_event(lower), CHROME_NONE);
}

TEST_F(ChromeTest, TheKeyboardModeMovesSizesAndPutsBackOnEsc) {
  struct Case {
    const char* keys;
    std::int16_t result;
    Rect want;
  } const cases[] = {
      {"Right Right Down Enter", CHROME_MOVED, Rect{22, 47, 9, 17}},
      {"Tab Right Right Down Enter", CHROME_SIZED, Rect{20, 47, 8, 17}},
      {"Right Tab Left Up Enter", CHROME_SIZED, Rect{21, 45, 8, 15}},
      {"Right Down Tab Right Esc", CHROME_TAKEN, Rect{20, 45, 8, 16}},
      {"Left Right Enter", CHROME_TAKEN, Rect{20, 45, 8, 16}},
  };
  const Rect start = w->rect;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    std::string keys = k.keys;
    std::size_t at = 0;
    while (at < keys.size()) {
      const std::size_t end = std::min(keys.find(' ', at), keys.size());
      machine().key(keys.substr(at, end - at));
      at = end + 1;
    }
    event_from_mouse = 0;
    event_key = KEY_CTRL_F5;
    EXPECT_EQ(chrome_handle_event(c), k.result);
    EXPECT_TRUE(rect_equal(w->rect, k.want));
    EXPECT_EQ(w->border_attr, window_default_border_attr) << "the border's own attribute back";
    EXPECT_TRUE(stack_consistent(machine()));
    chrome_size_to(static_cast<std::int16_t>(start.x2 - start.x1 + 1),
                   static_cast<std::int16_t>(start.y2 - start.y1 + 1), c);
    chrome_move_to(start.x1, start.y1, c);
  }
}

TEST_F(ChromeTest, TheTerminalsResizeEndsTheKeyboardModeAndStaysWaiting) {
  keyboard_resize_events(true);
  machine().key("Right").resize(100, 30);
  event_from_mouse = 0;
  event_key = KEY_CTRL_F5;
  EXPECT_EQ(chrome_handle_event(c), CHROME_TAKEN);
  EXPECT_TRUE(rect_equal(w->rect, Rect{20, 45, 8, 16})) << "put back, as by Esc";
  EXPECT_EQ(key_poll(), KEY_RESIZE);
  keyboard_resize_events(false);
}

TEST_F(ChromeTest, ZoomAndCloseKeysActAsTheFeaturesAllow) {
  event_from_mouse = 0;
  event_key = KEY_ALT_F3;
  EXPECT_EQ(chrome_handle_event(c), CHROME_CLOSE_PRESSED);
  event_key = KEY_F5;
  EXPECT_EQ(chrome_handle_event(c), CHROME_ZOOMED);
  EXPECT_EQ(c.zoomed, 1);
  EXPECT_EQ(chrome_handle_event(c), CHROME_ZOOMED);
  EXPECT_EQ(c.zoomed, 0);
  event_key = KEY_ENTER;
  EXPECT_EQ(chrome_handle_event(c), CHROME_NONE);
  c.features = CHROME_MOVE;
  for (const std::int16_t k : {KEY_ALT_F3, KEY_F5}) {
    event_key = k;
    EXPECT_EQ(chrome_handle_event(c), CHROME_NONE);
  }
  machine().mouse_move(45, 16).click();  // the corner, without CHROME_SIZE
  next_event();
  EXPECT_EQ(chrome_handle_event(c), CHROME_NONE);
  EXPECT_EQ(w->width, 26);
  // Under another window (a status line, say) the keys still act, raising it to move.
  c.features = CHROME_ALL;
  window_raise(*w->prev);
  event_from_mouse = 0;
  event_key = KEY_ALT_F3;
  EXPECT_EQ(chrome_handle_event(c), CHROME_CLOSE_PRESSED);
  machine().key("Left").key("Enter");
  event_from_mouse = 0;
  event_key = KEY_CTRL_F5;
  EXPECT_EQ(chrome_handle_event(c), CHROME_MOVED);
  EXPECT_EQ(window_top, w);
  EXPECT_TRUE(stack_consistent(machine()));
}

TEST_F(ChromeTest, TheRedrawHookRunsAfterEachSize) {
  int calls = 0;
  c.redraw = [](void* n) { ++*static_cast<int*>(n); };
  c.context = &calls;
  EXPECT_EQ(chrome_size_to(30, 10, c), CHROME_SIZED);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(chrome_size_to(30, 10, c), CHROME_NONE);
  EXPECT_EQ(calls, 1) << "nothing changed, nothing to draw";
  EXPECT_EQ(chrome_size_to(1, 1, c), CHROME_SIZED);
  EXPECT_EQ(w->width, 12);
  EXPECT_EQ(w->height, 4);
  EXPECT_EQ(chrome_size_to(32767, 32767, c), CHROME_SIZED);
  EXPECT_EQ(w->rect.x2, 79);
  EXPECT_EQ(w->rect.y2, 24);
  EXPECT_EQ(calls, 3);
}

TEST_F(ChromeTest, RecordsItCannotUseAreLeftAlone) {
  WindowChrome none{};
  Window plain{};
  WindowChrome unbordered{};
  Window& flat = show(50, 18, 60, 22, 0);
  chrome_attach(flat, CHROME_ALL, unbordered);
  WindowChrome empty{};
  const auto before = machine().screen_text();
  chrome_attach(plain, CHROME_ALL, empty);  // a record without buffers
  WindowChrome unshown{};
  chrome_attach(create(2, 2, 20, 10), CHROME_ALL, unshown);  // created, not in the stack
  machine().mouse_move(55, 18).click();
  next_event();
  for (WindowChrome* r : {&none, &unbordered, &empty, &unshown}) {
    EXPECT_EQ(chrome_handle_event(*r), CHROME_NONE);
    EXPECT_EQ(chrome_move_to(0, 0, *r), CHROME_NONE);
    EXPECT_EQ(chrome_size_to(20, 20, *r), CHROME_NONE);
    EXPECT_EQ(chrome_zoom(*r), CHROME_NONE);
    EXPECT_EQ(chrome_keyboard(*r), CHROME_NONE);
    chrome_draw(*r);
  }
  EXPECT_EQ(machine().screen_text(), before);
}

}  // namespace
}  // namespace panelite::testsupport
