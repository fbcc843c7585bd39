// The menu demonstration chooses by arrows, Enter and hot keys as its tree gives them.
#include <string>
#include <vector>

#include "demo/demo_fixture.h"

namespace panelite {
namespace {

using DemoMenus = testsupport::DemoTest;

TEST_F(DemoMenus, KeysChooseTheItemsOfTheTree) {
  struct Case {
    const char* why;
    std::vector<std::string> keys;
    std::int16_t code;
  };
  const Case cases[] = {
      {"Esc on the bar leaves at once", {"Esc"}, 0},
      {"Enter opens Files, selected at the start; Enter takes Text Editor", {"Enter", "Enter"}, 5},
      {"S in Terminals takes Settings, the first S", {"T", "S"}, 12},
      {"S in Files takes Dos Shell", {"f", "s"}, 9},
      {"E in Files takes Text Editor", {"F", "e"}, 5},
      {"Comm Status only by the arrows", {"T", "Down", "Down", "Down", "Down", "Enter"}, 15},
      {"Left wraps to Windows, Up wraps to Move", {"Left", "Enter", "Up", "Enter"}, 22},
      {"Right moves to the next pull-down", {"Enter", "Right", "Enter"}, 11},
      {"Esc closes the pull-down, Esc again leaves", {"W", "Esc", "Esc"}, 0},
      {"keys without a meaning change nothing", {"F1", "Enter", "F1", "x", "Down", "Enter"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    answer_prompt();  // the caption
    // A tick of passes first: the tree's first mouse poll sees the pointer as moved and would
    // close a pull-down that a key had opened before it.
    machine().until_text(4, "   Files   ").ticks(1);
    for (const std::string& key : c.keys) machine().key(key);
    EXPECT_EQ(demo_menus(), c.code);
    EXPECT_TRUE(script_finished());
    expect_left_as_found();
  }
}

}  // namespace
}  // namespace panelite
