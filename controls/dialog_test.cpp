// The dialog: its window, the focus order, Enter and Esc, hot keys, the mouse, the hardware
// cursor, running it one event at a time, the resize, and the screen it gives back.
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

TEST_F(DialogTest, IsCentredBorderedAndTitledUnlessPlaced) {
  create(40, 12, " Settings ");
  EXPECT_EQ(d.window.rect.x1, 20);
  EXPECT_EQ(d.window.rect.y1, 6);
  EXPECT_EQ(d.window.rect.x2, 59);
  EXPECT_EQ(d.window.rect.y2, 17);
  dialog_open(d);
  EXPECT_EQ(machine().char_at(20, 6), 0xC9);  // ╔
  EXPECT_EQ(machine().row_text(6, 35, 10), " Settings ");
  EXPECT_EQ(machine().attr_at(35, 6), d.colors.frame);
  EXPECT_EQ(machine().attr_at(30, 10), d.colors.normal);  // the body
  dialog_close(d);

  dialog_place(70, -3, d);  // kept on the screen
  EXPECT_EQ(d.window.rect.x1, 40);
  EXPECT_EQ(d.window.rect.y1, 0);
  dialog_open(d);
  EXPECT_EQ(machine().char_at(40, 0), 0xC9);
  EXPECT_EQ(machine().char_at(79, 11), 0xBC);  // ╝
}

TEST_F(DialogTest, AnOpenDialogIsNotMovedByPlace) {
  create();
  dialog_open(d);
  dialog_place(0, 0, d);
  EXPECT_EQ(d.window.rect.x1, 20);
  EXPECT_EQ(machine().char_at(20, 6), 0xC9);
}

// Enter, Esc and Space with the roles the buttons have, and where the focus is.
struct EndCase {
  int line;
  std::int16_t roles[3];     // of buttons 0, 1, 2
  std::int16_t first_focus;  // button focused before the keys
  std::vector<const char*> keys;
  std::int16_t result;
};

class DialogEndTest : public DialogTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DialogEndTest, TheRightButtonEndsTheRun) {
  const EndCase& c = GetParam();
  SCOPED_TRACE(c.line);
  create();
  input_line_add(2, 1, 20, 40, "", d);  // id 0: the focus starts here
  for (int i = 0; i < 3; ++i)
    button_add(static_cast<std::int16_t>(2 + 10 * i), 6, 8, "b", c.roles[i], d);
  if (c.first_focus >= 0) dialog_focus(c.first_focus, d);
  for (const char* k : c.keys) machine().key(k);
  EXPECT_EQ(dialog_run(d), c.result);
  EXPECT_EQ(d.open, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogEndTest,
    ::testing::Values(
        // Enter in a field presses the default button.
        EndCase{__LINE__, {BUTTON_NORMAL, BUTTON_DEFAULT, BUTTON_CANCEL}, -1, {"Enter"}, 2},
        // Enter on a button presses that button, default or not.
        EndCase{__LINE__, {BUTTON_NORMAL, BUTTON_DEFAULT, BUTTON_CANCEL}, 1, {"Enter"}, 1},
        EndCase{__LINE__, {BUTTON_NORMAL, BUTTON_DEFAULT, BUTTON_CANCEL}, 3, {"Enter"}, 3},
        // Without a default button Enter in a field does nothing; Esc then cancels.
        EndCase{__LINE__,
                {BUTTON_NORMAL, BUTTON_NORMAL, BUTTON_NORMAL},
                -1,
                {"Enter", "Esc"},
                DIALOG_CANCEL},
        // Esc presses the cancel button wherever the focus is.
        EndCase{__LINE__, {BUTTON_DEFAULT, BUTTON_NORMAL, BUTTON_CANCEL}, 1, {"Esc"}, 3},
        EndCase{
            __LINE__, {BUTTON_DEFAULT, BUTTON_NORMAL, BUTTON_NORMAL}, -1, {"Esc"}, DIALOG_CANCEL},
        // One button can be both.
        EndCase{__LINE__,
                {BUTTON_NORMAL, BUTTON_DEFAULT | BUTTON_CANCEL, BUTTON_NORMAL},
                -1,
                {"Esc"},
                2},
        // Space presses the focused button; in the field it is typed.
        EndCase{__LINE__, {BUTTON_NORMAL, BUTTON_NORMAL, BUTTON_CANCEL}, 2, {"Space"}, 2},
        EndCase{
            __LINE__, {BUTTON_DEFAULT, BUTTON_NORMAL, BUTTON_CANCEL}, -1, {"Space", "Enter"}, 1}));

TEST_F(DialogTest, ADisabledDefaultOrCancelButtonIsNotPressed) {
  create();
  input_line_add(2, 1, 20, 40, "", d);
  const std::int16_t ok = button_add(2, 6, 8, "OK", BUTTON_DEFAULT, d);
  const std::int16_t cancel = button_add(12, 6, 8, "Cancel", BUTTON_CANCEL, d);
  dialog_enable(ok, 0, d);
  dialog_enable(cancel, 0, d);
  machine().key("Enter").key("Esc");
  EXPECT_EQ(dialog_run(d), DIALOG_CANCEL);
}

TEST_F(DialogTest, TabAndShiftTabWrapAndSkipDisabledAndUnfocusableControls) {
  create();
  const std::int16_t a = button_add(2, 1, 8, "A", 0, d);
  label_add(2, 3, "label", -1, d);
  static_text_add(2, 4, 10, 1, "text", JUSTIFY_LEFT, d);
  const std::int16_t b = check_box_add(2, 5, "B", 0, d);
  const std::int16_t c = check_box_add(2, 6, "C", 0, d);
  const std::int16_t e = input_line_add(2, 7, 10, 10, "", d);
  dialog_enable(c, 0, d);
  dialog_open(d);
  EXPECT_EQ(d.focus, a);
  const std::vector<std::pair<const char*, std::int16_t>> walk = {
      {"Tab", b}, {"Tab", e}, {"Tab", a}, {"Shift-Tab", e}, {"Shift-Tab", b}, {"Shift-Tab", a}};
  for (const auto& [key, expected] : walk) {
    machine().key(key);
    const DialogEvent ev = step();
    EXPECT_EQ(ev.kind, DIALOG_FOCUS) << key;
    EXPECT_EQ(ev.control, expected) << key;
    EXPECT_EQ(d.focus, expected) << key;
  }
  // Disabling the focused control hands the focus on.
  dialog_enable(a, 0, d);
  EXPECT_EQ(d.focus, b);
  dialog_enable(c, 1, d);
  machine().key("Tab");
  EXPECT_EQ(step().control, c);
}

TEST_F(DialogTest, ArrowsMoveTheFocusWithinAGroupAndWrapThere) {
  create();
  const std::int16_t line = input_line_add(2, 1, 10, 10, "", d);
  const std::int16_t one = button_add(2, 6, 8, "One", 0, d);
  const std::int16_t two = button_add(12, 6, 8, "Two", 0, d);
  const std::int16_t three = button_add(22, 6, 8, "Three", 0, d);
  const std::int16_t box = check_box_add(2, 8, "Box", 0, d);
  dialog_enable(two, 0, d);
  dialog_focus(one, d);
  dialog_open(d);
  const std::vector<std::pair<const char*, std::int16_t>> walk = {
      {"Right", three}, {"Right", one}, {"Left", three}, {"Down", one}, {"Up", three}};
  for (const auto& [key, expected] : walk) {
    machine().key(key);
    step();
    EXPECT_EQ(d.focus, expected) << key;
  }
  // A check box alone is a group of one: the arrows leave it where it is.
  dialog_focus(box, d);
  machine().key("Down");
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(d.focus, box);
  EXPECT_NE(d.focus, line);
}

TEST_F(DialogTest, HotKeysActFromAnywhereWithAltAndAloneWhereNoTextIsTyped) {
  create();
  const std::int16_t name_label = label_add(2, 1, "&Name:", -1, d);
  const std::int16_t name = input_line_add(9, 1, 20, 40, "", d);
  label_set_target(name_label, name, d);
  const std::int16_t wrap = check_box_add(2, 3, "&Wrap lines", 0, d);
  const std::int16_t save = button_add(2, 6, 10, "&Save", 0, d);
  const std::int16_t quit = button_add(14, 6, 10, "&Quit", 0, d);
  EXPECT_EQ(dialog_control_hot_key(name_label, d), 'N');
  EXPECT_EQ(dialog_control_text(save, d), "Save");
  dialog_open(d);
  ASSERT_EQ(d.focus, name);

  // In the input line letters are typed, Alt and a letter act.
  machine().type("sw");
  step();
  step();
  EXPECT_EQ(input_line_text(name, d), "sw");
  EXPECT_EQ(check_box_checked(wrap, d), 0);
  machine().key("Alt-W");
  DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(ev.control, wrap);
  EXPECT_EQ(check_box_checked(wrap, d), 1);
  EXPECT_EQ(d.focus, wrap);

  // On a check box the letter alone acts, in either case.
  machine().key("w");
  step();
  EXPECT_EQ(check_box_checked(wrap, d), 0);
  machine().key("N");  // the label's hot key focuses the control it names
  ev = step();
  EXPECT_EQ(ev.kind, DIALOG_FOCUS);
  EXPECT_EQ(d.focus, name);
  machine().key("Alt-Q");
  ev = step();
  EXPECT_EQ(ev.kind, DIALOG_PRESSED);
  EXPECT_EQ(ev.control, quit);

  // A disabled control's hot key does nothing.
  dialog_enable(save, 0, d);
  machine().key("Alt-S");
  EXPECT_EQ(step().kind, DIALOG_NONE);
}

TEST_F(DialogTest, AHotKeyIsShownInTheHotKeyColourAndTheDoubledMarkerAsItself) {
  create();
  check_box_add(2, 1, "Salt && &pepper", 0, d);
  button_add(2, 5, 0, "E&xit", 0, d);
  dialog_open(d);
  EXPECT_EQ(shown(2, 1, 18), "[ ] Salt & pepper ");
  EXPECT_EQ(attr(13, 1), d.colors.hot_key);  // the p
  EXPECT_EQ(attr(12, 1), d.colors.focused);  // the check box has the focus
  // The button "  Exit  " (its text centred in 8 cells): the x in the button's hot-key colour.
  EXPECT_EQ(attr(5, 5), d.colors.button_hot_key);
  EXPECT_EQ(machine().char_at(sx(5), sy(5)), 'x');
}

TEST_F(DialogTest, APressFocusesAndActsOnTheControlUnderIt) {
  create();
  const std::int16_t line = input_line_add(2, 1, 20, 40, "", d);
  const std::int16_t box = check_box_add(2, 3, "&Box", 0, d);
  const std::int16_t ok = button_add(2, 6, 8, "OK", 0, d);
  dialog_open(d);
  click_at(5, 3);
  DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(ev.control, box);
  EXPECT_EQ(d.focus, box);
  EXPECT_EQ(check_box_checked(box, d), 1);
  click_at(4, 1);
  ev = step();
  EXPECT_EQ(ev.kind, DIALOG_FOCUS);
  EXPECT_EQ(d.focus, line);
  click_at(3, 6);
  ev = step();
  EXPECT_EQ(ev.kind, DIALOG_PRESSED);
  EXPECT_EQ(ev.control, ok);
}

TEST_F(DialogTest, APressOutsideTheDialogOrOnAWindowAboveItIsIgnored) {
  create();
  const std::int16_t ok = button_add(2, 6, 8, "OK", 0, d);
  dialog_open(d);
  Window above;
  window_create(static_cast<std::int16_t>(sx(0)), static_cast<std::int16_t>(sy(5)),
                static_cast<std::int16_t>(sx(12)), static_cast<std::int16_t>(sy(8)), 0, 0, above);
  machine().mouse_move(2, 2).click();  // outside
  EXPECT_EQ(step().kind, DIALOG_NONE);
  window_show(above);  // now over the button
  click_at(3, 6);
  EXPECT_EQ(step().kind, DIALOG_NONE);
  window_remove(above);
  click_at(3, 6);
  const DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_PRESSED);
  EXPECT_EQ(ev.control, ok);
}

TEST_F(DialogTest, AButtonLooksPressedWhileHeldAndIsPressedOnlyWhenReleasedOverIt) {
  create();
  const std::int16_t ok = button_add(2, 6, 8, "OK", 0, d);
  dialog_open(d);
  // Raised: the face from column 2, its shadow to the right and below.
  EXPECT_EQ(machine().char_at(sx(10), sy(6)), 0xDC);
  EXPECT_EQ(machine().char_at(sx(3), sy(7)), 0xDF);
  bool pressed_look = false, raised_again = false;
  machine()
      .mouse_move(sx(4), sy(6))
      .mouse_press()
      .until(
          [&] {
            return machine().char_at(sx(2), sy(6)) == ' ' &&
                   machine().char_at(sx(10), sy(6)) != 0xDC;
          },
          "the button drawn pressed")
      .do_now([&] { pressed_look = machine().char_at(sx(3), sy(7)) == ' '; })
      .mouse_move(sx(4), sy(2))  // off the button: it comes up
      .until([&] { return machine().char_at(sx(10), sy(6)) == 0xDC; }, "the button raised")
      .do_now([&] { raised_again = true; })
      .mouse_release();
  DialogEvent ev = step();
  EXPECT_TRUE(pressed_look);
  EXPECT_TRUE(raised_again);
  EXPECT_EQ(ev.kind, DIALOG_NONE);  // released elsewhere: not pressed
  EXPECT_EQ(d.held, -1);

  machine().mouse_move(sx(4), sy(6)).mouse_press().mouse_move(sx(5), sy(6)).mouse_release();
  ev = step();
  EXPECT_EQ(ev.kind, DIALOG_PRESSED);
  EXPECT_EQ(ev.control, ok);
}

TEST_F(DialogTest, AMouseButtonOtherThanTheLeftIsIgnored) {
  create();
  button_add(2, 6, 8, "OK", 0, d);
  dialog_open(d);
  machine().mouse_move(sx(3), sy(6)).click(1);
  EXPECT_EQ(step().kind, DIALOG_NONE);
}

TEST_F(DialogTest, TheHardwareCursorShowsWhereTextGoesAndIsParkedElsewhere) {
  create();
  const std::int16_t line = input_line_add(2, 1, 20, 40, "abc", d);
  const std::int16_t ok = button_add(2, 6, 8, "OK", 0, d);
  dialog_open(d);
  ASSERT_EQ(d.focus, line);
  EXPECT_TRUE(machine().cursor_on_screen());
  EXPECT_EQ(machine().cursor_x(), sx(5));  // after "abc"
  EXPECT_EQ(machine().cursor_y(), sy(1));
  EXPECT_EQ(machine().cursor_shape(), cursor_shapes[CURSOR_INSERT]);
  machine().key("Ins");
  step();
  EXPECT_EQ(machine().cursor_shape(), cursor_shapes[CURSOR_NORMAL]);
  dialog_focus(ok, d);
  EXPECT_FALSE(machine().cursor_on_screen());

  // A window over the field hides the cursor too.
  dialog_focus(line, d);
  Window above;
  window_create(static_cast<std::int16_t>(sx(0)), static_cast<std::int16_t>(sy(0)),
                static_cast<std::int16_t>(sx(10)), static_cast<std::int16_t>(sy(2)), 0, 0, above);
  window_show(above);
  machine().key("End");
  step();
  EXPECT_FALSE(machine().cursor_on_screen());
  window_remove(above);
}

TEST_F(DialogTest, ClosingPutsTheCursorBackAsItWas) {
  create();
  input_line_add(2, 1, 20, 40, "abc", d);
  cursor_set_position(7, 3);
  cursor_set_shape(CURSOR_BLOCK);
  machine().key("Esc");
  dialog_run(d);
  EXPECT_EQ(machine().cursor_x(), 7);
  EXPECT_EQ(machine().cursor_y(), 3);
  EXPECT_EQ(machine().cursor_shape(), cursor_shapes[CURSOR_BLOCK]);
}

TEST_F(DialogTest, OneEventAtATimeTheProgramReadsAndSetsValuesWhileOpen) {
  create();
  const std::int16_t name = input_line_add(2, 1, 20, 40, "", d);
  const std::int16_t copy = static_text_add(2, 3, 30, 1, "", JUSTIFY_LEFT, d);
  const std::int16_t ok = button_add(2, 6, 8, "OK", BUTTON_DEFAULT, d);
  machine().type("Ada").key("Enter");
  std::int16_t pressed = -1;
  for (;;) {
    const DialogEvent ev = dialog_step(d);  // opens the dialog on the first step
    ASSERT_EQ(d.open, 1);
    if (ev.kind == DIALOG_CHANGED && ev.control == name) {
      const std::string text = "Hello, " + input_line_text(name, d);
      static_text_set(copy, text.c_str(), d);
    }
    if (ev.kind == DIALOG_PRESSED) {
      pressed = ev.control;
      break;
    }
  }
  EXPECT_EQ(pressed, ok);
  EXPECT_EQ(shown(2, 3, 10), "Hello, Ada");
  input_line_set_text(name, "Bob", d);
  EXPECT_EQ(shown(2, 1, 4), "Bob ");
  dialog_close(d);
  EXPECT_EQ(input_line_text(name, d), "Bob");  // the values outlive the close
}

// The run leaves the resize waiting for the program's loop, as the library's other loops do.
TEST_F(DialogTest, AResizeEndsTheRunAsCancelSaysSoAndStaysForTheProgram) {
  create();
  button_add(2, 6, 8, "OK", BUTTON_DEFAULT, d);
  keyboard_resize_events(true);
  machine().resize(100, 30).key("Enter");
  EXPECT_EQ(dialog_run(d), DIALOG_CANCEL);
  EXPECT_EQ(d.resized, 1);
  EXPECT_EQ(d.open, 0);
  EXPECT_EQ(key_poll(), KEY_RESIZE);
  // A run started while it waits ends at once, and leaves it still.
  EXPECT_EQ(dialog_run(d), DIALOG_CANCEL);
  EXPECT_EQ(key_poll(), KEY_RESIZE);
  event_wait();
  EXPECT_EQ(event_key, KEY_RESIZE);
  EXPECT_EQ(dialog_run(d), 0);  // the Enter after it; the flag goes with the next run
  EXPECT_EQ(d.resized, 0);
}

// One event at a time, the program's loop is the dialog's: the step takes the resize.
TEST_F(DialogTest, AStepTakesTheResizeAndSaysSo) {
  create();
  button_add(2, 6, 8, "OK", BUTTON_DEFAULT, d);
  keyboard_resize_events(true);
  machine().resize(100, 30);
  const DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_RESIZED);
  EXPECT_EQ(ev.control, -1);
  EXPECT_EQ(event_key, KEY_RESIZE);
  EXPECT_EQ(keyboard_pending(), 0);
  EXPECT_EQ(d.open, 1);
  dialog_close(d);
}

// The screen as the headless PC shows it: every cell, character and attribute.
std::vector<std::uint16_t> screen_cells(HeadlessPC& pc) {
  std::vector<std::uint16_t> cells;
  for (int y = 0; y < pc.rows(); ++y) {
    for (int x = 0; x < pc.cols(); ++x) {
      cells.push_back(static_cast<std::uint16_t>(pc.char_at(x, y) | pc.attr_at(x, y) << 8));
    }
  }
  return cells;
}

TEST_F(DialogTest, ClosingGivesBackTheScreenOverCoveredAndCoveringWindows) {
  // Three windows over each other, with text, under a dialog that covers parts of all three;
  // the screen also holds text written straight to it outside any window.
  Window back, middle, front;
  window_create(2, 2, 45, 15, 1, 0, back);
  window_create(30, 5, 70, 20, 2, 0, middle);
  window_create(10, 12, 50, 23, 0, 0, front);
  back.attr = 0x1E;
  middle.attr = 0x2F;
  front.attr = 0x4E;
  window_show(back);
  window_show(middle);
  window_show(front);
  for (int i = 0; i < 10; ++i) {
    window_printf(back, "back %d ", i);
    window_printf(middle, "middle %d ", i);
    window_printf(front, "front %d ", i);
  }
  Window status;
  window_create(0, 24, 79, 24, 0, 1, status);  // unmanaged: only the screen remembers it
  status.attr = 0x70;
  window_open(status);
  window_put_string_clipped(0, 0, "status line", status);
  const std::vector<std::uint16_t> before = screen_cells(machine());

  create(50, 16, " Over them all ");
  check_box_add(2, 1, "&Check", 0, d);
  button_add(2, 10, 8, "OK", BUTTON_DEFAULT, d);
  dialog_place(15, 8, d);
  bool changed_under = false;
  machine()
      .key("Space")
      .do_now([&] { changed_under = screen_cells(machine()) != before; })
      .key("Enter");
  EXPECT_EQ(dialog_run(d), 1);
  EXPECT_TRUE(changed_under);
  EXPECT_EQ(screen_cells(machine()), before);

  // Open again, raise a window of the stack over the dialog, write to it and to the covered
  // dialog, and close: the stack shows as it is, the dialog's cells gone.
  dialog_open(d);
  window_raise(middle);
  window_printf(middle, "raised");
  check_box_set(0, 0, d);  // drawn into the covered dialog
  window_raise(d.window);
  dialog_close(d);
  const std::vector<std::uint16_t> after = screen_cells(machine());
  manager_refresh_all();  // the stack drawn afresh from the windows' own buffers
  EXPECT_EQ(screen_cells(machine()), after);
  window_remove(front);
  window_remove(middle);
  window_remove(back);
  dialog_open(d);
  dialog_close(d);
  EXPECT_EQ(window_count, 0);
  window_destroy(status);
}

TEST_F(DialogTest, OperationsOnANeverCreatedDialogOrBadIdsDoNothing) {
  Dialog none{};
  dialog_open(none);
  dialog_close(none);
  dialog_redraw(none);
  EXPECT_EQ(dialog_run(none), DIALOG_CANCEL);
  EXPECT_EQ(dialog_step(none).kind, DIALOG_NONE);
  EXPECT_EQ(button_add(0, 0, 5, "x", 0, none), -1);
  EXPECT_EQ(dialog_control_count(none), 0);
  dialog_destroy(none);

  create();
  const std::int16_t box = check_box_add(2, 1, "Box", 1, d);
  for (const std::int16_t bad : {std::int16_t{-1}, std::int16_t{1}, std::int16_t{32767}}) {
    check_box_set(bad, 0, d);
    radio_select(bad, 2, d);
    input_line_set_text(bad, "x", d);
    list_box_select(bad, 5, d);
    scroll_bar_set_value(bad, 3, d);
    dialog_focus(bad, d);
    dialog_enable(bad, 0, d);
    EXPECT_EQ(dialog_control_kind(bad, d), CONTROL_NONE);
    EXPECT_EQ(dialog_control_text(bad, d), "");
    EXPECT_EQ(dialog_control_rect(bad, d).x1, -1);
  }
  // An id of another kind is ignored too.
  radio_select(box, 0, d);
  input_line_set_text(box, "x", d);
  EXPECT_EQ(check_box_checked(box, d), 1);
  EXPECT_EQ(radio_selected(box, d), -1);
  EXPECT_EQ(input_line_text(box, d), "");
  EXPECT_EQ(list_box_selection(box, d), -1);
}

TEST_F(DialogTest, AControlIsNeverLargerThanAScreen) {
  create();
  const std::int16_t text = static_text_add(0, 0, 32767, 32767, "x", JUSTIFY_BOTH, d);
  const std::int16_t line = input_line_add(0, 5, -5, 10, "", d);
  const Rect r = dialog_control_rect(text, d);
  EXPECT_EQ(r.x2 - r.x1 + 1, 256);
  EXPECT_EQ(r.y2 - r.y1 + 1, 256);
  const Rect l = dialog_control_rect(line, d);
  EXPECT_EQ(l.x2 - l.x1 + 1, 1);
  dialog_open(d);  // drawn as far as the interior goes
  EXPECT_EQ(shown(0, 0, 2), "x ");
}

TEST_F(DialogTest, ADialogHoldsAtMostItsMostControls) {
  create();
  for (int i = 0; i < DIALOG_MAX_CONTROLS; ++i) {
    ASSERT_EQ(static_text_add(0, 0, 1, 1, "", JUSTIFY_LEFT, d), i);
  }
  EXPECT_EQ(button_add(0, 0, 4, "x", 0, d), -1);
  EXPECT_EQ(dialog_control_count(d), DIALOG_MAX_CONTROLS);
}

TEST_F(DialogTest, DestroyingAnOpenDialogTakesItOffTheStack) {
  create();
  dialog_open(d);
  EXPECT_EQ(window_count, 1);
  dialog_destroy(d);
  EXPECT_EQ(window_count, 0);
  EXPECT_EQ(d.controls, nullptr);
  dialog_destroy(d);  // a second time does nothing
}

}  // namespace
}  // namespace panelite::testsupport
