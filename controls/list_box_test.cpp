// List boxes at their edges (empty, one item, 100,000 items, a selection past the end), by the
// keyboard (moves, type-ahead) and the mouse (items, the scroll bar).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

// Items "Item 0" ... from the index; counts what it was asked.
struct Numbered {
  long calls = 0;
};

void numbered(std::int32_t index, char* text, std::int16_t size, void* context) {
  ++static_cast<Numbered*>(context)->calls;
  std::snprintf(text, static_cast<std::size_t>(size), "Item %d", static_cast<int>(index));
}

const char* const FRUIT[] = {"apple", "apricot", "banana", "blueberry", "cherry",
                             "date",  "fig",     "grape",  "kiwi",      "lemon"};

TEST_F(DialogTest, AnEmptyListShowsNothingAndTakesNothing) {
  create();
  const std::int16_t list = list_box_add(2, 1, 12, 4, nullptr, 0, d);
  dialog_open(d);
  EXPECT_EQ(list_box_count(list, d), 0);
  EXPECT_EQ(list_box_selection(list, d), -1);
  EXPECT_EQ(shown(2, 1, 12), std::string(12, ' '));
  EXPECT_EQ(attr(13, 1), d.colors.list);  // no scroll bar
  for (const char* k : {"Down", "End", "PgDn", "a"}) {
    machine().key(k);
    EXPECT_EQ(step().kind, DIALOG_NONE) << k;
  }
  click_at(3, 2);
  EXPECT_EQ(step().kind, DIALOG_NONE);
  list_box_select(list, 3, d);
  EXPECT_EQ(list_box_selection(list, d), -1);
  EXPECT_EQ(list_box_item_text(list, 0, d), "");
}

TEST_F(DialogTest, AListOfOneItemKeepsItSelected) {
  create();
  const std::int16_t list = list_box_add(2, 1, 12, 4, FRUIT, 1, d);
  dialog_open(d);
  EXPECT_EQ(list_box_selection(list, d), 0);
  EXPECT_EQ(shown(2, 1, 12), "apple       ");
  EXPECT_EQ(attr(2, 1), d.colors.list_focused);
  EXPECT_EQ(attr(2, 2), d.colors.list);
  for (const char* k : {"Down", "Up", "End", "PgDn", "Home"}) {
    machine().key(k);
    EXPECT_EQ(step().kind, DIALOG_NONE) << k;
    EXPECT_EQ(list_box_selection(list, d), 0) << k;
  }
  click_at(3, 3);  // below the item
  EXPECT_EQ(step().kind, DIALOG_NONE);
}

struct MoveCase {
  int line;
  std::vector<const char*> keys;
  std::int32_t selection;
  std::int32_t top;
};

class ListBoxMoveTest : public DialogTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ListBoxMoveTest, KeysMoveTheSelectionAndTheViewFollows) {
  const MoveCase& c = GetParam();
  SCOPED_TRACE(c.line);
  create();
  Numbered items;
  const std::int16_t list = list_box_add_source(2, 1, 14, 5, numbered, &items, 20, d);
  dialog_open(d);
  for (const char* k : c.keys) machine().key(k);
  for (std::size_t i = 0; i < c.keys.size(); ++i) step();
  EXPECT_EQ(list_box_selection(list, d), c.selection);
  EXPECT_EQ(list_box_top(list, d), c.top);
  const int row = static_cast<int>(c.selection - c.top);
  const std::string item = "Item " + std::to_string(c.selection);
  EXPECT_EQ(shown(2, 1 + row, 13), item + std::string(13 - item.size(), ' '));
  EXPECT_EQ(attr(2, 1 + row), d.colors.list_focused);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListBoxMoveTest,
    ::testing::Values(MoveCase{__LINE__, {"Down"}, 1, 0},
                      MoveCase{__LINE__, {"Down", "Down", "Down", "Down", "Down"}, 5, 1},
                      MoveCase{__LINE__, {"Up"}, 0, 0}, MoveCase{__LINE__, {"PgDn"}, 4, 0},
                      MoveCase{__LINE__, {"PgDn", "PgDn"}, 8, 4},
                      MoveCase{__LINE__, {"End"}, 19, 15},
                      MoveCase{__LINE__, {"End", "PgDn"}, 19, 15},
                      MoveCase{__LINE__, {"End", "PgUp"}, 15, 15},
                      MoveCase{__LINE__, {"End", "PgUp", "PgUp"}, 11, 11},
                      MoveCase{__LINE__, {"End", "Home"}, 0, 0},
                      MoveCase{__LINE__, {"End", "Up", "Up", "Up", "Up", "Up"}, 14, 14}));

TEST_F(DialogTest, AHundredThousandItemsCostOnlyTheRowsShown) {
  create();
  Numbered items;
  const std::int16_t list = list_box_add_source(2, 1, 16, 6, numbered, &items, 100000, d);
  dialog_open(d);
  EXPECT_LE(items.calls, 6);  // drawn: the six rows shown
  items.calls = 0;
  machine().key("End");
  step();
  EXPECT_EQ(list_box_selection(list, d), 99999);
  EXPECT_EQ(list_box_top(list, d), 99994);
  EXPECT_EQ(shown(2, 6, 15), "Item 99999     ");
  EXPECT_LE(items.calls, 6);
  // The scroll bar's thumb sits at the bottom of its track, the arrows at its ends.
  EXPECT_EQ(machine().char_at(sx(17), sy(1)), 0x1E);
  EXPECT_EQ(machine().char_at(sx(17), sy(6)), 0x1F);
  EXPECT_EQ(machine().char_at(sx(17), sy(5)), 0xFE);
  items.calls = 0;
  machine().key("Up");
  step();
  EXPECT_EQ(list_box_selection(list, d), 99998);
  EXPECT_LE(items.calls, 6);
  // Selections past the end and before the start land on the last and the first item.
  list_box_select(list, 250000, d);
  EXPECT_EQ(list_box_selection(list, d), 99999);
  list_box_select(list, -7, d);
  EXPECT_EQ(list_box_selection(list, d), 0);
  EXPECT_EQ(list_box_top(list, d), 0);
  EXPECT_EQ(machine().char_at(sx(17), sy(2)), 0xFE);
  EXPECT_EQ(list_box_item_text(list, 123456, d), "");
  EXPECT_EQ(list_box_item_text(list, 54321, d), "Item 54321");
}

// A list of blank items, or a list of texts grown by its count, holds no storage per item: the
// longest list a count can name (2^31 - 1 items) is made, scrolled and shrunk at once.
TEST_F(DialogTest, TheLongestListOfBlankItemsTakesNoStoragePerItem) {
  create();
  const std::int16_t blank = list_box_add_source(2, 1, 16, 4, nullptr, nullptr, INT32_MAX, d);
  ASSERT_GE(blank, 0);
  const std::int16_t texts = list_box_add(20, 1, 16, 4, FRUIT, 10, d);
  list_box_set_count(texts, INT32_MAX, d);
  dialog_open(d);
  EXPECT_EQ(list_box_count(blank, d), INT32_MAX);
  dialog_focus(blank, d);
  machine().key("End");
  step();
  EXPECT_EQ(list_box_selection(blank, d), INT32_MAX - 1);
  EXPECT_EQ(list_box_top(blank, d), INT32_MAX - 4);
  EXPECT_EQ(list_box_item_text(blank, INT32_MAX - 1, d), "");
  EXPECT_EQ(shown(2, 4, 15), std::string(15, ' '));
  // The texts keep theirs, the items past them are blank; shrunk and grown again, the texts
  // cut off stay gone.
  EXPECT_EQ(list_box_count(texts, d), INT32_MAX);
  EXPECT_EQ(list_box_item_text(texts, 9, d), FRUIT[9]);
  EXPECT_EQ(list_box_item_text(texts, 10, d), "");
  list_box_select(texts, INT32_MAX - 1, d);
  EXPECT_EQ(shown(20, 4, 15), std::string(15, ' '));
  list_box_set_count(texts, 3, d);
  list_box_set_count(texts, 6, d);
  EXPECT_EQ(list_box_item_text(texts, 2, d), FRUIT[2]);
  EXPECT_EQ(list_box_item_text(texts, 3, d), "");
}

TEST_F(DialogTest, AShrinkingListKeepsItsSelectionWithinIt) {
  create();
  Numbered items;
  const std::int16_t list = list_box_add_source(2, 1, 16, 4, numbered, &items, 50, d);
  dialog_open(d);
  list_box_select(list, 40, d);
  list_box_set_count(list, 10, d);
  EXPECT_EQ(list_box_selection(list, d), 9);
  EXPECT_EQ(list_box_top(list, d), 6);
  list_box_set_count(list, 0, d);
  EXPECT_EQ(list_box_selection(list, d), -1);
  list_box_set_count(list, 3, d);
  EXPECT_EQ(list_box_selection(list, d), 0);
  list_box_set_items(list, FRUIT, 10, d);  // now a list of texts
  EXPECT_EQ(list_box_item_text(list, 2, d), "banana");
  EXPECT_EQ(list_box_selection(list, d), 0);
  EXPECT_EQ(shown(2, 1, 5), "apple");
  list_box_set_items(list, nullptr, 5, d);
  EXPECT_EQ(list_box_count(list, d), 0);
}

TEST_F(DialogTest, TypingSelectsTheNextItemThatStartsWithWhatWasTyped) {
  create();
  const std::int16_t list = list_box_add(2, 1, 14, 4, FRUIT, 10, d);
  dialog_open(d);
  struct Typed {
    const char* key;
    int wait;  // ticks before the key
    std::int32_t selection;
  };
  const std::vector<Typed> script = {
      {"b", 0, 2},   // banana
      {"l", 0, 3},   // "bl": blueberry
      {"b", 30, 2},  // a pause starts afresh: the next b after blueberry wraps to banana
      {"B", 30, 3},  // either case
      {"a", 30, 0},  // wraps round to apple
      {"p", 0, 0},   // "ap": still apple
      {"r", 0, 1},   // "apr": apricot
      {"z", 30, 1},  // nothing starts with z
  };
  for (const Typed& t : script) {
    if (t.wait > 0) machine().ticks(t.wait);
    machine().key(t.key);
    step();
    EXPECT_EQ(list_box_selection(list, d), t.selection) << t.key;
  }
}

TEST_F(DialogTest, APressSelectsAnItemAndADoublePressPressesTheDefaultButton) {
  create();
  const std::int16_t list = list_box_add(2, 1, 14, 4, FRUIT, 10, d);
  const std::int16_t ok = button_add(2, 7, 8, "OK", BUTTON_DEFAULT, d);
  dialog_open(d);
  click_at(4, 3);
  DialogEvent ev = step();
  EXPECT_EQ(ev.kind, DIALOG_CHANGED);
  EXPECT_EQ(list_box_selection(list, d), 2);
  machine().mouse_move(sx(4), sy(2)).click().click();
  ev = step();
  EXPECT_EQ(ev.kind, DIALOG_PRESSED);
  EXPECT_EQ(ev.control, ok);
  EXPECT_EQ(list_box_selection(list, d), 1);
}

TEST_F(DialogTest, TheListsScrollBarScrollsTheViewNotTheSelection) {
  create();
  Numbered items;
  const std::int16_t list = list_box_add_source(2, 1, 14, 5, numbered, &items, 100, d);
  dialog_open(d);
  const int bar = 2 + 13;
  click_at(bar, 5);  // the down arrow
  step();
  EXPECT_EQ(list_box_top(list, d), 1);
  EXPECT_EQ(list_box_selection(list, d), 0);
  click_at(bar, 4);  // the track below the thumb: a page
  step();
  EXPECT_EQ(list_box_top(list, d), 6);
  click_at(bar, 1);  // the up arrow
  step();
  EXPECT_EQ(list_box_top(list, d), 5);
  // Dragging the thumb to the track's last cell shows the last items.
  machine().mouse_move(sx(bar), sy(2)).mouse_press().mouse_move(sx(bar), sy(4)).mouse_release();
  step();
  EXPECT_EQ(list_box_top(list, d), 95);
  EXPECT_EQ(shown(2, 5, 13), "Item 99      ");
  EXPECT_EQ(machine().char_at(sx(bar), sy(4)), 0xFE);
  // A key brings the selection back into view.
  machine().key("Down");
  step();
  EXPECT_EQ(list_box_selection(list, d), 1);
  EXPECT_EQ(list_box_top(list, d), 1);
}

TEST_F(DialogTest, TheWheelScrollsTheListUnderThePointerOrElseTheFocusedOne) {
  create();
  Numbered items;
  const std::int16_t list = list_box_add_source(2, 1, 14, 5, numbered, &items, 100, d);
  const std::int16_t other = list_box_add(20, 1, 14, 5, FRUIT, 10, d);
  const std::int16_t ok = button_add(2, 8, 8, "OK", 0, d);
  dialog_open(d);
  ASSERT_EQ(d.focus, list);
  machine().mouse_move(sx(4), sy(2)).mouse_wheel(2);  // over the list: three items a turn
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(list_box_top(list, d), 6);
  EXPECT_EQ(list_box_selection(list, d), 0);
  EXPECT_EQ(shown(2, 1, 7), "Item 6 ");
  machine().mouse_wheel(-1);
  step();
  EXPECT_EQ(list_box_top(list, d), 3);
  machine().mouse_wheel(-5);  // not past the first item
  step();
  EXPECT_EQ(list_box_top(list, d), 0);
  machine().mouse_wheel(100);  // nor past the last page
  step();
  EXPECT_EQ(list_box_top(list, d), 95);
  machine().mouse_move(sx(22), sy(2)).mouse_wheel(1);  // over the other list, focus stays
  step();
  EXPECT_EQ(list_box_top(other, d), 3);
  EXPECT_EQ(d.focus, list);
  machine().mouse_move(sx(30), sy(8)).mouse_wheel(-1);  // over nothing: the focused list
  step();
  EXPECT_EQ(list_box_top(list, d), 92);
  dialog_focus(ok, d);
  machine().mouse_wheel(1);  // over nothing, and a button has the focus
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(list_box_top(list, d), 92);
  EXPECT_EQ(list_box_top(other, d), 3);
}

TEST_F(DialogTest, ADisabledListIgnoresThePressAndIsSkipped) {
  create();
  const std::int16_t list = list_box_add(2, 1, 14, 4, FRUIT, 10, d);
  const std::int16_t ok = button_add(2, 7, 8, "OK", 0, d);
  dialog_enable(list, 0, d);
  dialog_open(d);
  EXPECT_EQ(d.focus, ok);
  EXPECT_EQ(attr(2, 1), d.colors.disabled);
  click_at(4, 3);
  EXPECT_EQ(step().kind, DIALOG_NONE);
  EXPECT_EQ(list_box_selection(list, d), 0);
}

}  // namespace
}  // namespace panelite::testsupport
