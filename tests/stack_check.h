// The window manager's invariant, checked from scratch for tests.
//
// After window_show, window_raise, window_remove and each one-cell move:
// - the links run bottom to top without a break or a loop, window_top is the last window and
//   window_count the number of windows;
// - each managed window's cover map holds, for every cell, the number of windows above it
//   (managed ones higher in the stack, then the floating ones) whose rect contains the cell;
// - WF_HIDDEN, WF_PARTLY_COVERED and WF_COVERED are what classifying the stack gives;
// - every screen cell inside some window shows the text-buffer cell of the top-most window
//   that contains it (floating windows above the stack, later ones higher).
// Cells that no window contains are not looked at: they keep whatever was there before.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "panelite.h"
#include "tests/tests.h"

namespace panelite::testsupport {

using WindowList = std::vector<const Window*>;

// The managed windows bottom to top, as the links give them (empty when they are broken).
WindowList managed_windows();

::testing::AssertionResult stack_links_consistent();
::testing::AssertionResult cover_maps_exact(const WindowList& floating = {});
// Exact against a classification of the managed stack. While windows float, or after one has
// been counted out, WF_COVERED may be set beyond that; then only the rule the screen relies on
// is checked: WF_COVERED is set on every window whose map holds a nonzero count.
::testing::AssertionResult overlap_flags_exact();
::testing::AssertionResult covered_flag_where_counted();
::testing::AssertionResult screen_matches_stack(const HeadlessPC& pc,
                                                const WindowList& floating = {});

// All of the above; the flags exactly when nothing floats.
::testing::AssertionResult stack_consistent(const HeadlessPC& pc, const WindowList& floating = {});

// Removes every managed window, top first, so their buffers are freed; for tear-down.
void remove_all_windows();

// A headless PC with an 80 by 25 screen and a pool of window records. Tear-down removes the
// managed windows and destroys the rest, so no test leaks a buffer.
class StackTest : public PcTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the next record of the pool (not shown) and returns it.
  Window& create(int x1, int y1, int x2, int y2, int style = 1, int popup = 0);
  // Creates it and hands it to the manager.
  Window& show(int x1, int y1, int x2, int y2, int style = 1, int popup = 0);

  std::array<Window, 64> pool_{};
  std::size_t used_ = 0;
};

}  // namespace panelite::testsupport
