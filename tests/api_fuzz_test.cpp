// A hostile-argument test of the whole public interface: seeded random sequences of calls to
// every public operation of video/, window/, output/, input/, entry/ and menu/ (their UTF-8
// forms included), with arguments
// drawn from a mix of valid, edge and hostile values, on windows and menus in every state
// (never created, created, shown, floating, destroyed), on colour, monochrome, 50-row and
// multitasker screens, and on a machine whose screen was never set up.
//
// After every call the invariants that hold whatever the arguments are checked:
// - state_depth is back at 0;
// - the stack's links agree walked up from window_bottom and down from window_top, and their
//   length is window_count;
// - no byte of the 1 MiB memory outside the current screen has changed. Guard bands filled
//   with a pattern lie right before and after the screen and at the bottom of memory, so a
//   stray write shows even where it writes the value that memory held before;
// - every screen cell that changed lies inside some window's rectangle, before or after the
//   call: a cell past the right edge never wraps onto the next row.
// The sanitizer build checks what these cannot see: reads and writes outside the window
// buffers, outside the caller's strings and value buffers (all allocated at their exact sizes),
// and leaks.
//
// The operations are a table, by concern, in the files of tests/api_fuzz/ (the fixture is
// tests/api_fuzz/fuzz.h): each entry is the name the record of calls shows
// and the call it stands for, which draws its arguments, records them and makes the call.
//
// A failure names the screen, the seed, the step and the calls before it; the same seed replays
// the same calls. With PANELITE_FUZZ_TRACE set in the environment every call is printed as it
// is made, for a crash that ends the program before a failure can be reported;
// PANELITE_FUZZ_SEED_BASE adds to every seed of the list, for a wider search by hand.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/api_fuzz/fuzz.h"

namespace panelite::testsupport::api_fuzz {

constexpr int STEPS_PER_SEED = 1500;
constexpr std::uint64_t SEEDS[] = {1, 2, 3, 17, 42, 1989, 0xC0FFEE, 0x5EED5EED};

int total_weight(std::span<const Op> ops) {
  int total = 0;
  for (const Op& op : ops) total += op.weight;
  return total;
}

// An entry of the table, by the weights.
const Op& pick(Random& r) {
  static const std::vector<Group> groups = [] {
    std::vector<Group> all;
    for (const std::span<const Group> concern :
         {video_groups(), window_groups(), output_groups(), input_groups(), entry_menu_groups()}) {
      all.insert(all.end(), concern.begin(), concern.end());
    }
    return all;
  }();
  static const int all = [] {
    int total = 0;
    for (const Group& g : groups) total += g.weight;
    return total;
  }();
  int n = r.below(all);
  const Group* group = groups.data();
  while (n >= group->weight) n -= (group++)->weight;
  n = r.below(total_weight(group->ops));
  const Op* op = group->ops.data();
  while (n >= op->weight) n -= (op++)->weight;
  return *op;
}

// ---- One seed ----------------------------------------------------------------------------------

void ApiFuzzTest::run_seed() {
  for (int step = 0; step < STEPS_PER_SEED; ++step) {
    if (machine().script_done()) machine().ticks(0);  // the idle-point count starts again
    may_write_memory_ = false;
    failed_check_.clear();
    take_screen_picture();
    const Op& op = pick(r_);
    current_ = &op;
    recorded_ = skipped_ = false;
    try {
      if (op.plain != nullptr) {
        args();
        op.plain();
      } else {
        op.call(*this);
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << "step " << step << " threw: " << e.what() << "\ncalls:" << history();
      return;
    }
    if (!recorded_ && !skipped_) {
      ADD_FAILURE() << "the operation \"" << op.name << "\" recorded no call and skipped none";
      return;
    }
    const ::testing::AssertionResult ok = invariants_hold();
    if (!ok || !failed_check_.empty()) {
      ADD_FAILURE() << "step " << step << ": " << (ok ? failed_check_ : ok.message())
                    << "\ncalls, oldest first, the failing one last:" << history();
      return;
    }
    if (may_write_memory_ || !(screen_region() == region_)) arm_guard();
  }
}

TEST_P(ApiFuzzTest, EveryCallKeepsTheInvariants) {
  SCOPED_TRACE(::testing::Message()
               << screen_name(std::get<0>(GetParam())) << " screen, seed " << seed());
  run_seed();
}

INSTANTIATE_TEST_SUITE_P(Screens, ApiFuzzTest,
                         ::testing::Combine(::testing::Values(ScreenKind::COLOUR, ScreenKind::MONO,
                                                              ScreenKind::FIFTY_ROWS,
                                                              ScreenKind::MULTITASKER,
                                                              ScreenKind::NOT_SET_UP),
                                            ::testing::ValuesIn(SEEDS)),
                         [](const ::testing::TestParamInfo<FuzzParam>& info) {
                           return std::string(screen_name(std::get<0>(info.param))) + "_seed" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace panelite::testsupport::api_fuzz