// Seeded random changes to a picture of the display, as programs make them: scattered cells,
// runs of text and of border glyphs, filled rectangles, blocks of rows scrolled over the full
// width or part of it, the cursor moved, parked and reshaped; and, in log mode, mostly a log
// window's lines scrolling in. The renderer's frame tests and the real-terminal test play the
// same kinds of change.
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
  // With `on`, most steps are a log's instead: a window over the full width (a border each
  // side, a background of its own) takes a line of text padded with blanks at its last row and
  // scrolls by one, frame after frame; now and then its background or its rows change, and the
  // other changes still come between its lines.
  void log_mode(bool on) { log_ = on; }
  DisplayPicture& picture() { return p_; }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  void put(int x, int y, std::uint8_t ch, std::uint8_t attr);
  std::uint16_t& at(int x, int y);
  void scroll_block();
  void log_line();
  void new_log();

  std::mt19937 rng_;
  DisplayPicture p_;
  bool log_ = false;
  int log_top_ = 0, log_bottom_ = -1;  // the log's rows (inclusive); none yet
  std::uint8_t log_attr_ = 0x1F;
  int log_lines_ = 0;
};

}  // namespace panelite::testsupport
