#include "tests/random_frames.h"

#include <algorithm>
#include <array>

namespace panelite::testsupport {

RandomFrames::RandomFrames(unsigned seed, int cols, int rows, bool mono) : rng_(seed) {
  p_.cols = cols;
  p_.rows = rows;
  p_.mono = mono;
  p_.cells.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0x0720);
}

std::uint16_t& RandomFrames::at(int x, int y) {
  return p_.cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(p_.cols) +
                  static_cast<std::size_t>(x)];
}

void RandomFrames::put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  at(x, y) = static_cast<std::uint16_t>(attr << 8 | ch);
}

void RandomFrames::step() {
  const int cols = p_.cols, rows = p_.rows;
  if (log_ && pick(4) != 0) {
    log_line();
    return;
  }
  switch (pick(8)) {
    case 0:  // a few scattered cells
      for (int k = pick(8); k >= 0; --k) {
        put(pick(cols), pick(rows), static_cast<std::uint8_t>(pick(256)),
            static_cast<std::uint8_t>(pick(256)));
      }
      break;
    case 1: {  // a run of text in one attribute, as output writes it
      const int y = pick(rows), x = pick(cols), n = pick(cols - x) + 1;
      const auto attr = static_cast<std::uint8_t>(pick(256));
      for (int i = 0; i < n; ++i) put(x + i, y, static_cast<std::uint8_t>('A' + pick(26)), attr);
      break;
    }
    case 2: {  // a filled rectangle, as a window opens
      const int x = pick(cols), y = pick(rows);
      const int w = pick(cols - x) + 1, h = pick(rows - y) + 1;
      const auto attr = static_cast<std::uint8_t>(pick(256));
      for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) put(x + i, y + j, 0x20, attr);
      }
      break;
    }
    case 3:  // the cursor: moved, parked, reshaped
      p_.cursor_visible = pick(4) != 0;
      p_.cursor_x = pick(cols);
      p_.cursor_y = pick(rows + 3);
      p_.cursor_shape = std::array<std::uint16_t, 4>{0x0607, 0x0407, 0x0107, 0x2000}[pick(4)];
      break;
    case 4: scroll_block(); break;
    case 5: {  // a run of one glyph, as borders are drawn
      const int y = pick(rows), x = pick(cols), n = pick(cols - x) + 1;
      const auto ch = std::array<std::uint8_t, 4>{0xC4, 0xCD, 'x', 0xB0}[pick(4)];
      const auto attr = static_cast<std::uint8_t>(pick(256));
      for (int i = 0; i < n; ++i) put(x + i, y, ch, attr);
      break;
    }
    default:  // nothing changes
      break;
  }
}

// A log window of rows over the full width, bordered, in a background of its own (the
// renderer's scrolled-in rows take the pen's background on some terminals).
void RandomFrames::new_log() {
  const int rows = p_.rows;
  log_top_ = pick(rows / 2);
  log_bottom_ = std::min(rows - 1, log_top_ + 2 + pick(rows - log_top_ - 2));
  log_attr_ = static_cast<std::uint8_t>(pick(8) << 4 | (8 + pick(8)));
}

// The log takes a line: its rows move up by one and the new line, text and then blanks to the
// border, fills its last row.
void RandomFrames::log_line() {
  const int cols = p_.cols;
  if (log_bottom_ < 0 || pick(40) == 0) new_log();
  if (pick(30) == 0) log_attr_ = static_cast<std::uint8_t>(pick(8) << 4 | (log_attr_ & 0x0F));
  for (int y = log_top_; y < log_bottom_; ++y) {
    for (int x = 0; x < cols; ++x) at(x, y) = at(x, y + 1);
  }
  const int length = pick(cols);
  ++log_lines_;
  for (int x = 0; x < cols; ++x) {
    std::uint8_t ch = ' ';
    if (x == 0 || x == cols - 1) {
      ch = 0xB3;
    } else if (x - 1 < length) {
      ch = static_cast<std::uint8_t>(x % 9 == 0 ? ' ' : 'a' + (x * 7 + log_lines_) % 26);
    }
    put(x, log_bottom_, ch, log_attr_);
  }
}

// A block of rows moves up or down, over the full width or part of it; now and then a new line
// of text appears in the row the block left.
void RandomFrames::scroll_block() {
  const int cols = p_.cols, rows = p_.rows;
  const int top = pick(rows - 1), bottom = top + 1 + pick(rows - top - 1);
  const int n = 1 + pick(std::min(3, bottom - top));
  const bool up = pick(2) == 0;
  const int x0 = pick(3) == 0 ? pick(cols / 2) : 0;
  const int x1 = pick(3) == 0 ? cols - pick(cols / 2) : cols;
  const auto attr = static_cast<std::uint8_t>(pick(256));
  for (int k = 0; k <= bottom - top; ++k) {
    const int y = up ? top + k : bottom - k;
    const int from = up ? y + n : y - n;
    for (int x = x0; x < x1; ++x) {
      at(x, y) = from >= top && from <= bottom ? at(x, from)
                                               : static_cast<std::uint16_t>(attr << 8 | 0x20);
    }
  }
  if (pick(2) == 0) {
    const int y = up ? bottom : top;
    for (int x = x0; x < x1 && x < x0 + 20; ++x) {
      at(x, y) = static_cast<std::uint16_t>(attr << 8 | ('a' + x % 26));
    }
  }
}

}  // namespace panelite::testsupport
