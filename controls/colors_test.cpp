// The colours of each control's states, in colour and on a monochrome adapter (which is also
// what a terminal with NO_COLOR set runs).
#include <set>

#include "controls/dialog_fixture.h"

namespace panelite::testsupport {
namespace {

// One run of the suite: the adapter and start mode to set up, and the colour set expected there.
// The set is held by address, so a test can tell which object was picked and not just that the
// bytes agree.
struct SetCase {
  AdapterKind adapter;
  std::uint8_t mode;
  const DialogColors* colors;
};

class DialogColorsTest : public DialogTest, public ::testing::WithParamInterface<SetCase> {
 protected:
  // Takes the adapter and mode from the test's parameter; all other settings keep PcConfig's
  // defaults.
  PcConfig config() const override {
    PcConfig c;
    c.adapter = GetParam().adapter;
    c.start_mode = GetParam().mode;
    return c;
  }
};

TEST_P(DialogColorsTest, EachStateShowsInItsOwnAttribute) {
  create(60, 14);
  const DialogColors& k = *GetParam().colors;
  // Compares addresses: mode 3 must give the colour set itself, and mode 7 the mono one.
  EXPECT_EQ(&dialog_colors_for_mode(), GetParam().colors);
  const char* const items[] = {"one", "two", "three"};
  const std::int16_t list = list_box_add(1, 1, 10, 3, items, 3, d);
  const std::int16_t box = check_box_add(14, 1, "&Box", 0, d);
  const std::int16_t off = check_box_add(14, 2, "&Off", 0, d);
  const std::int16_t line = input_line_add(14, 4, 10, 10, "text", d);
  const std::int16_t ok = button_add(1, 8, 8, "&OK", BUTTON_DEFAULT, d);
  const std::int16_t other = button_add(12, 8, 8, "&Other", 0, d);
  const std::int16_t gone = button_add(23, 8, 8, "&Gone", 0, d);
  // Both are disabled before the dialog opens, while the focus is still to be placed.
  dialog_enable(off, 0, d);
  dialog_enable(gone, 0, d);
  dialog_open(d);
  // An assertion that stops the test, since the first round of cells is right only while the list
  // has the focus.
  ASSERT_EQ(d.focus, list);

  struct Expect {
    int x, y;
    std::uint8_t attr;
    const char* what;
  };
  const auto check = [&](std::initializer_list<Expect> cells) {
    for (const Expect& e : cells) EXPECT_EQ(attr(e.x, e.y), e.attr) << e.what;
  };
  // Cells are picked from the controls' positions. The check box at column 14 has its hot key at
  // 18, after the four cells of its mark. "OK" is centred in the 8 cells from column 1, so its O
  // is at 1 + 3 = 4, and the shadow follows the face at 9.
  check({{1, 1, k.list_focused, "the focused list's selection"},
         {1, 2, k.list, "a list item"},
         {19, 1, k.normal, "a check box's text"},
         {18, 1, k.hot_key, "a check box's hot key"},
         {19, 2, k.disabled, "a disabled check box"},
         {18, 2, k.disabled, "a disabled check box's hot key"},
         {14, 4, k.input, "an input line"},
         {2, 8, k.button_default, "the default button while no button has the focus"},
         {4, 8, k.button_hot_key, "a button's hot key"},
         {12, 8, k.button, "a button"},
         {24, 8, k.button_disabled, "a disabled button"},
         {25, 8, k.button_disabled, "a disabled button's hot key"},
         {9, 8, k.shadow, "a button's shadow"}});

  // Moving the focus to another button changes three looks at once: the list's selection, the
  // button entered and the default button. In the mono set button and button_default are both 70h,
  // so only the colour run tells those two apart.
  dialog_focus(other, d);
  check({{1, 1, k.list_selected, "the selection of a list without the focus"},
         {12, 8, k.button_focused, "the focused button"},
         {2, 8, k.button, "the default button while another button has the focus"}});
  dialog_focus(box, d);
  check({{19, 1, k.focused, "the focused check box"}, {2, 8, k.button_default, "default again"}});
  dialog_focus(line, d);
  check({{14, 4, k.input_focused, "the focused input line"}});
  EXPECT_EQ(d.focus, line);
  (void)ok;
}

// Pairs that share a look in the mono set are not listed: normal and disabled are both 07h there.
TEST_P(DialogColorsTest, TheStatesStayApartOnTheScreen) {
  const DialogColors& k = *GetParam().colors;
  // What must be told apart at a glance.
  const std::pair<std::uint8_t, std::uint8_t> apart[] = {{k.normal, k.hot_key},
                                                         {k.normal, k.focused},
                                                         {k.button, k.button_focused},
                                                         {k.button, k.button_hot_key},
                                                         {k.button, k.button_disabled},
                                                         {k.button_focused, k.button_disabled},
                                                         {k.list, k.list_selected},
                                                         {k.list, k.list_focused},
                                                         {k.list_selected, k.list_focused},
                                                         {k.input, k.input_focused},
                                                         {k.scroll_bar, k.scroll_thumb}};
  // Compares what attr_for_adapter() returns, not the raw bytes, as two different attributes could
  // come out alike on an adapter. The casts to int make the message show numbers instead of
  // characters.
  for (const auto& [a, b] : apart) {
    EXPECT_NE(attr_for_adapter(a), attr_for_adapter(b)) << std::hex << int(a) << " " << int(b);
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, DialogColorsTest,
                         ::testing::Values(SetCase{AdapterKind::VGA, 3, &dialog_colors_color},
                                           SetCase{AdapterKind::MDA, 7, &dialog_colors_mono}));

TEST(DialogMonoColors, AreLooksAMonochromeDisplayHas) {
  const DialogColors& k = dialog_colors_mono;
  // Walks the set as an array of bytes, which relies on frame being the first field and every
  // field being one byte.
  const std::uint8_t* p = &k.frame;
  const std::set<std::uint8_t> looks = {0x07, 0x0F, 0x70, 0x78};
  // The bound is sizeof, so an added field is checked too; one left out of the initialiser would
  // be 0, which is not among the looks. The index in the message counts from 0 in field order: 6
  // is button_hot_key.
  for (std::size_t i = 0; i < sizeof k; ++i) {
    EXPECT_EQ(looks.count(p[i]), 1u) << "field " << i << ": " << std::hex << int(p[i]);
  }
}

}  // namespace
}  // namespace panelite::testsupport
