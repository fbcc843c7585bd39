// The demonstration walked from each of its four start conditions: the machine it is started
// on, and how the viewer answers the order form and ends the menu tree there (walk.h).
#include <ostream>
#include <string>

#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {
namespace {

struct StartCondition {
  const char* name;
  PcConfig machine;
  WalkPlan plan;
};

void PrintTo(const StartCondition& c, std::ostream* out) { *out << c.name; }

const StartCondition START_CONDITIONS[] = {
    {"ColourScreenWithMouse",
     {},
     {.mono = false,
      .mouse = true,
      .package = PackageAnswer::ONE,
      .form = FormPath::THROUGH_ALL_FIELDS,
      .tree_end = TreeEnd::POINTER}},
    // Every colour mapped to what a monochrome display shows.
    {"MonochromeEveryColourMapped",
     {.adapter = AdapterKind::MDA, .start_mode = 7},
     {.mono = true,
      .mouse = true,
      .package = PackageAnswer::FIVE,
      .form = FormPath::PGDN_AT_ONCE,
      .tree_end = TreeEnd::HOT_KEYS}},
    {"NoMouseKeyboardAlone",
     {.mouse_driver = false},
     {.mono = false,
      .mouse = false,
      .package = PackageAnswer::EMPTIED,
      .form = FormPath::ESC_CANCELS,
      .tree_end = TreeEnd::HOT_KEYS}},
    // A 50-row screen at start: the program asks for 25 rows and gets them.
    {"FiftyRowsAsksForTwentyFiveAndGetsThem",
     {.start_rows = 50},
     {.mono = false,
      .mouse = true,
      .package = PackageAnswer::PRESS_OUTSIDE,
      .form = FormPath::PRESS_CANCELS,
      .tree_end = TreeEnd::POINTER}},
};

class DemoWalk : public PcTest, public ::testing::WithParamInterface<StartCondition> {
 protected:
  PcConfig config() const override { return GetParam().machine; }
};

TEST_P(DemoWalk, FromTheBannerToTheReturn) {
  machine().set_polls_per_tick(4);        // several polls a tick: the banner steps once a tick
  machine_set_speed(DEMO_MACHINE_SPEED);  // as the program runs it
  Walk w(machine(), GetParam().plan);
  w.script();
  int status = -1;
  try {
    status = demo_main();
  } catch (const HeadlessScriptExhausted& e) {
    FAIL() << e.what();
  }
  w.after_return(status);
}

INSTANTIATE_TEST_SUITE_P(StartConditions, DemoWalk, ::testing::ValuesIn(START_CONDITIONS),
                         [](const ::testing::TestParamInfo<StartCondition>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace panelite::testsupport::demo_walk
