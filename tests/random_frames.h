// Seeded random changes to a picture of the display, as programs make them: scattered cells,
// runs of text and of border glyphs, filled rectangles, blocks of rows scrolled over the full
// width or part of it, the cursor moved, parked and reshaped. The renderer's frame tests and the
// real-terminal test play the same kinds of change.
#pragma once
#include <random>

#include "platform/platform.h"

namespace panelite::testsupport {

class RandomFrames {
 public:
  // A blank picture of cols x rows (attribute 07h), changed by a generator seeded with `seed`.
  RandomFrames(unsigned seed, int cols, int rows, bool mono = false);
  // One random change (some steps change nothing, as frames often do).
  void step();
  DisplayPicture& picture() { return p_; }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  void put(int x, int y, std::uint8_t ch, std::uint8_t attr);
  std::uint16_t& at(int x, int y);
  void scroll_block();

  std::mt19937 rng_;
  DisplayPicture p_;
};

}  // namespace panelite::testsupport
