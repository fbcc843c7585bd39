// A resize of the terminal during any of the library's waiting loops (the field editor, bar and
// list selection, the menu tree, a dialog's run, a combo box's dropped list, the file dialog,
// and their C++ forms) ends the loop as Esc ends it, and the resize stays waiting in the
// keyboard buffer: the program's next event_wait() takes
// KEY_RESIZE, then the keys typed after it.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "cxx/cxx.h"
#include "cxx/dialog.h"
#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class ResizeEndsLoops : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
    mouse_init();
    keyboard_resize_events(true);
    ASSERT_EQ(window_create(0, 2, 79, 20, 1, 0, text), 0);
    window_show(text);
    window_put_string_at(1, 10, "the program's text", text);

    bar = UniqueMenu(MenuKind::Bar, 0, 0, 79, 0);
    bar.add(" Files ", 1, 1);
    bar.add(" Edit ", 2, 1);
    files = UniqueMenu(MenuKind::List, 0, 1, 15, 4, {.border_style = 1});
    files.add(" Open", 11, 1);
    files.add(" Save", 12, 1);
    edit = UniqueMenu(MenuKind::List, 7, 1, 22, 4, {.border_style = 1});
    edit.add(" Cut", 21, 1);
    edit.add(" Paste", 22, 1);

    ASSERT_EQ(dialog_create(40, 10, " Find ", dialog), 0);
    input_line_add(1, 1, 20, 30, "", dialog);
    button_add(1, 4, 8, "OK", BUTTON_DEFAULT, dialog);
    button_add(12, 4, 8, "&Next", BUTTON_NORMAL, dialog);

    ASSERT_EQ(dialog_create(30, 8, " Colour ", colours), 0);
    static const char* const items[] = {"Red", "Green", "Blue"};
    combo = combo_box_add(1, 1, 12, items, 3, 0, colours);
    button_add(1, 4, 8, "OK", BUTTON_DEFAULT, colours);
    ASSERT_EQ(file_dialog_create(FILE_DIALOG_OPEN, nullptr, "/", nullptr, files_dialog), 0);
  }
  void TearDown() override {
    EXPECT_EQ(state_depth, 0);
    bar.reset();
    files.reset();
    edit.reset();
    dialog_destroy(dialog);
    dialog_destroy(colours);
    file_dialog_destroy(files_dialog);
    window_remove(text);
    PcTest::TearDown();
  }

  Window text{};
  UniqueMenu bar, files, edit;
  Dialog dialog{};
  Dialog colours{};  // a combo box and a default button
  std::int16_t combo = -1;
  FileDialog files_dialog{};
};

// Each loop, with keys before the resize and Enter after it, which would accept the field or
// choose an item had the loop gone on.
TEST_F(ResizeEndsLoops, EveryLoopEndsAsOnEscAndTheProgramSeesTheResize) {
  char value[8] = "12";
  Menu* pulldowns[] = {files.get(), edit.get()};
  std::string bound = "12";  // the C++ dialog's input line
  const ui::Button ok(1, 4, "OK", ui::ButtonRole::Default);
  ui::DialogBox box(" Find ", 40, 10, {ui::input_line(1, 1, 20, bound, 30), ok});
  struct Case {
    const char* loop;
    const char* before;  // key names typed before the resize, blank-separated
    std::function<std::int16_t()> run;
    std::int16_t as_esc;  // what the loop returns for Esc
  };
  const Case cases[] = {
      {"window_get_string", "3 4",
       [&] {
         text.cur_x = 5;
         text.cur_y = 3;
         return window_get_string(value, sizeof value, "_____", "#####", 0x3E, 0, text);
       },
       KEY_ESC},
      {"menu_select_bar", "Right",
       [&] {
         bar.open();
         return menu_select_bar(*bar, 0);
       },
       0},
      {"menu_select_list", "Down",
       [&] {
         files.open();
         return menu_select_list(*files, 0);
       },
       0},
      {"menu_select", "Down",
       [&] {
         files.open();
         return menu_select(*files, 0);
       },
       0},
      {"UniqueMenu::select", "Down",
       [&] {
         files.open();
         return files.select();
       },
       0},
      {"menu_run_tree on the bar", "Right", [&] { return menu_run_tree(*bar, pulldowns, 2, 1); },
       0},
      {"menu_run_tree in a pull-down", "Enter Down",
       [&] { return menu_run_tree(*bar, pulldowns, 2, 1); }, 0},
      {"menu_run_tree with the short form", "Enter",
       [&] { return menu_run_tree(*bar, pulldowns, 1); }, 0},
      {"run_menu_tree", "Right Enter",
       [&] {
         return run_menu_tree(bar, {&files, &edit});
       },
       0},
      {"dialog_run", "a Tab",  // Enter would press the default button
       [&] {
         const std::int16_t pressed = dialog_run(dialog);
         EXPECT_EQ(dialog.resized, 1);
         EXPECT_EQ(dialog.open, 0);
         return pressed;
       },
       DIALOG_CANCEL},
      {"a combo box's list in dialog_run", "Alt-Down Down",
       [&] {
         const std::int16_t pressed = dialog_run(colours);
         EXPECT_EQ(colours.resized, 1);
         EXPECT_EQ(combo_box_selection(combo, colours), 0) << "the list closed as on Esc";
         return pressed;
       },
       DIALOG_CANCEL},
      {"file_dialog_run", "Tab Down",
       [&] {
         const std::int16_t chosen = file_dialog_run(files_dialog);
         EXPECT_EQ(files_dialog.dialog.resized, 1);
         EXPECT_EQ(files_dialog.dialog.open, 0);
         return chosen;
       },
       0},
      {"ui::DialogBox::run", "3 4",
       [&] {
         const bool none = box.run() == ui::Button::none();
         EXPECT_TRUE(box.resized());
         EXPECT_EQ(bound, "12") << "the variables stay, as on Esc";
         return static_cast<std::int16_t>(none ? 0 : 1);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    std::string names = c.before;
    for (std::size_t at = 0; at <= names.size();) {
      const std::size_t end = std::min(names.find(' ', at), names.size());
      machine().key(names.substr(at, end - at));
      at = end + 1;
    }
    machine().resize(100, 30).key("Enter");
    std::strcpy(value, "12");
    std::int16_t result = -2;
    EXPECT_NO_THROW(result = c.run());
    EXPECT_EQ(result, c.as_esc);
    EXPECT_STREQ(value, "12") << "the field's value stays, as on Esc";
    EXPECT_EQ(key_poll(), KEY_RESIZE) << "the resize waits for the program";
    EXPECT_NO_THROW({
      event_wait();
      EXPECT_EQ(event_key, KEY_RESIZE);
      event_wait();
      EXPECT_EQ(event_key, KEY_ENTER) << "the keys after the resize follow it";
    });
    EXPECT_EQ(keyboard_pending(), 0);
    bar.close();
    files.close();
  }
}

// A combo box's list that a resize closed leaves the resize to the loop running its dialog: a
// program that steps the dialog itself is told once, and the keys after it follow.
TEST_F(ResizeEndsLoops, ADroppedListLeavesTheResizeToTheProgramsSteps) {
  machine().key("Alt-Down").key("Down").resize(100, 30).key("Enter");
  int resizes = 0;
  DialogEvent ev{};
  for (int step = 0; step < 4; ++step) {
    ev = dialog_step(colours);
    if (ev.kind == DIALOG_RESIZED) ++resizes;
    if (ev.kind == DIALOG_PRESSED) break;
  }
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(ev.kind, DIALOG_PRESSED) << "Enter, typed after the resize, presses OK";
  EXPECT_EQ(combo_box_selection(combo, colours), 0);
  EXPECT_EQ(keyboard_pending(), 0);
  dialog_close(colours);
}

// The menu tree leaves the screen as Esc does: the open pull-down and the bar it opened closed.
TEST_F(ResizeEndsLoops, TheTreeTakesItsMenusDown) {
  const std::string before = machine().screen_text();
  Menu* pulldowns[] = {files.get(), edit.get()};
  machine()
      .key("Enter")
      .until([&] { return (files->window->flags & WF_FLOATING) != 0; }, "the pull-down open")
      .resize(100, 30);
  EXPECT_EQ(menu_run_tree(*bar, pulldowns, 2, 1), 0);
  EXPECT_EQ(machine().screen_text(), before);
  EXPECT_EQ(files->window->flags & WF_FLOATING, 0);
  EXPECT_EQ(bar->window->flags & WF_FLOATING, 0);
  EXPECT_EQ(key_poll(), KEY_RESIZE);
}

// A button held down outside the menus ends the tree; the event check that takes the press
// leaves a resize that came meanwhile to the program.
TEST_F(ResizeEndsLoops, APressThatEndsTheTreeLeavesTheResize) {
  Menu* pulldowns[] = {files.get(), edit.get()};
  machine().mouse_move(60, 15).mouse_press().resize(100, 30);
  EXPECT_EQ(menu_run_tree(*bar, pulldowns, 2, 1), 0);
  EXPECT_EQ(key_poll(), KEY_RESIZE);
}

}  // namespace
}  // namespace panelite::testsupport
