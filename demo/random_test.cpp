// The program's random generator: the fixed sequence of the formula from state 1.
#include <gtest/gtest.h>

#include "demo/demo.h"

namespace panelite {
namespace {

TEST(DemoRandom, DrawsTheSequenceOfStateOne) {
  demo_reset_state();
  const std::int16_t expected[] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415, 22948, 31126};
  for (std::int16_t value : expected) EXPECT_EQ(random_next(), value);
  demo_reset_state();  // a new run of the program makes the same choices again
  EXPECT_EQ(random_next(), 346);
}

}  // namespace
}  // namespace panelite
