// The demonstration walk: the opening banner, its animation followed step by step (the collage
// moving one column a tick, a new colour and band each rotation), then the still collage.
#include <array>
#include <string>
#include <vector>

#include "demo/texts.h"
#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {
namespace {

// The panel: columns 1 to 78, rows 4 to 17; the frame's interior is columns 2 to 77, rows 5
// to 16. The collage as placed in its seven lines, box drawing in code page 437.
std::array<std::string, 7> collage_as_placed() {
  struct Piece {
    int line;
    int column;
    const char* text;
  };
  static const Piece pieces[] = {
      {0, 12, "Source Available"},
      {0, 38, "Extended Mode Support"},
      {1, 61, "Small"},
      {2, 1, "┌─────────┐"},
      {2, 18, "╔═ Menus═╗"},
      {2, 33, "[Data Entry]"},
      {2, 63, "│"},
      {3, 1, "│ Windows │"},
      {3, 18, "║1) Small║"},
      {3, 36, "$12.34"},
      {3, 56, "Fast───┼───Flexible"},
      {4, 1, "└─────────┘"},
      {4, 18, "║2) Fast ║"},
      {4, 36, "09/29/90"},
      {4, 63, "│"},
      {5, 18, "╚════════╝"},
      {5, 33, "(123) 555-1212"},
      {5, 59, "Compatible"},
      {6, 3, "Buffered Windows"},
      {6, 45, "Mouse Support"},
  };
  std::array<std::string, 7> lines;
  for (auto& line : lines) line.assign(76, ' ');
  for (const Piece& piece : pieces) {
    const std::string text = cp437(piece.text);
    lines[piece.line].replace(piece.column, text.size(), text);
  }
  return lines;
}

std::uint8_t frame_attr(int c) { return static_cast<std::uint8_t>(c * 16 + 15); }
std::uint8_t logo_attr(int c) { return static_cast<std::uint8_t>(c * 16 + (c + 9) % 16); }

}  // namespace

// Follows the animation idle point by idle point: the panel must show exactly the state it
// showed before or the next one (the collage one more step to the left, or after a full
// rotation the next colours and the band one row lower).
class BannerWatch {
 public:
  struct State {
    int colour = 7;      // c
    int band = 0;        // b
    int step = 0;        // j
    bool drawn = false;  // no collage before the first step
  };

  BannerWatch(HeadlessPC& pc, bool mono) : pc_(pc), mono_(mono), collage_(collage_as_placed()) {}

  // False once the panel showed something else.
  bool look() {
    if (!failure_.empty()) return false;
    if (shows(state_)) return true;
    const State next = after(state_);
    if (!shows(next)) {
      failure_ = "the panel shows neither colour " + std::to_string(state_.colour) + " band " +
                 std::to_string(state_.band) + " step " + std::to_string(state_.step) +
                 " nor the step after it, at tick " + std::to_string(pc_.ticks());
      return false;
    }
    state_ = next;
    steps_.push_back(pc_.ticks());
    if (next.step == 0) rotations_.push_back(next);
    return true;
  }

  const State& state() const { return state_; }
  const std::string& failure() const { return failure_; }
  const std::vector<std::int32_t>& step_ticks() const { return steps_; }
  const std::vector<State>& rotations() const { return rotations_; }

 private:
  static State after(State s) {
    s.drawn = true;
    if (++s.step == 76) {
      s.step = 0;
      s.colour = (s.colour + 1) % 8;
      s.band = (s.band + 1) % 6;
    }
    return s;
  }

  bool cell_is(int x, int y, std::uint8_t ch, std::uint8_t attr) const {
    const std::uint8_t a = mono_ ? mono_attr(attr) : attr;
    return pc_.char_at(x, y) == ch && pc_.attr_at(x, y) == a;
  }

  bool shows(const State& s) const {
    const std::uint8_t fa = frame_attr(s.colour);
    const std::uint8_t la = logo_attr(s.colour);
    const std::string frame = cp437("║═╔╗╚╝");
    for (int x = 2; x <= 77; ++x) {
      if (!cell_is(x, 4, frame[1], fa) || !cell_is(x, 17, frame[1], fa)) return false;
    }
    for (int y = 5; y <= 16; ++y) {
      if (!cell_is(1, y, frame[0], fa) || !cell_is(78, y, frame[0], fa)) return false;
    }
    if (!cell_is(1, 4, frame[2], fa) || !cell_is(78, 4, frame[3], fa) ||
        !cell_is(1, 17, frame[4], fa) || !cell_is(78, 17, frame[5], fa)) {
      return false;
    }
    for (int r = 0; r < 12; ++r) {
      for (int x = 0; x < 76; ++x) {
        const char art = (r == 0 || r == 11) ? ' ' : logo_lines[r - 1][x];
        bool ok;
        if (art != ' ') {
          ok = cell_is(2 + x, 5 + r, static_cast<std::uint8_t>(art), la);
        } else if (s.drawn && r >= s.band && r < s.band + 7) {
          ok = cell_is(2 + x, 5 + r,
                       static_cast<std::uint8_t>(collage_[r - s.band][(x + s.step) % 76]), fa);
        } else {
          ok = cell_is(2 + x, 5 + r, ' ', la);
        }
        if (!ok) return false;
      }
    }
    return true;
  }

  HeadlessPC& pc_;
  bool mono_;
  std::array<std::string, 7> collage_;
  State state_;
  std::vector<std::int32_t> steps_;
  std::vector<State> rotations_;
  std::string failure_;
};

void Walk::banner() {
  banner_ = std::make_shared<BannerWatch>(pc_, plan_.mono);
  pc_.do_now([this] {
    // The first poll of the animation: set up, and not a step taken yet.
    EXPECT_EQ(pc_.rows(), 25);
    EXPECT_EQ(window_count, 1);
    EXPECT_EQ(window_bottom, &main_window);
    EXPECT_EQ(state_depth, 0);
    Picture p;
    main_blank(p, 0x1E);
    for (int i = 0; i < CLOSING_LINE_COUNT; ++i) {
      const std::string line = closing_lines[i];
      p.text((80 - static_cast<int>(line.size())) / 2, 19 + i, line, 0x1E);
    }
    p.forget(1, 4, 78, 17);  // the panel, which the watch follows
    check(p, "the maker's lines under the banner");
  });
  pc_.until(
      [this] {
        if (!banner_->look()) return true;
        return banner_->rotations().size() == 8 && banner_->state().step == 8;
      },
      "eight rotations of the banner", 3000);
  pc_.do_now([this] {
    EXPECT_EQ(banner_->failure(), "");
    const std::vector<std::int32_t>& ticks = banner_->step_ticks();
    // One step per clock tick. The first step comes at the first tick after the set-up,
    // wherever in that tick the machine's work on the set-up ended, and may run into the next
    // tick, which then brings the second step at once.
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_LE(ticks[1] - ticks[0], 1);
    int not_one = 0;
    for (std::size_t i = 2; i < ticks.size(); ++i) not_one += ticks[i] - ticks[i - 1] != 1;
    EXPECT_EQ(not_one, 0) << "one step per clock tick: " << ::testing::PrintToString(ticks);
    ASSERT_EQ(banner_->rotations().size(), 8u);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE("rotation " + std::to_string(i + 1));
      EXPECT_EQ(banner_->rotations()[i].colour, i);          // 7 at the start, then 0; 7 again at 8
      EXPECT_EQ(banner_->rotations()[i].band, (i + 1) % 6);  // back at row 0 after six
    }
  });
  pc_.key("Enter");  // a key ends the animation and is taken before the prompt
  at([this] { return prompt_shown(); }, "the still collage",
     [this] {
       const int c = banner_->state().colour;
       Picture p;
       main_blank(p, 0x1E);
       for (int i = 0; i < CLOSING_LINE_COUNT; ++i) {
         const std::string line = closing_lines[i];
         p.text((80 - static_cast<int>(line.size())) / 2, 19 + i, line, 0x1E);
       }
       p.fill(1, 4, 78, 17, ' ', logo_attr(c));
       p.box(1, 4, 78, 17, 2, frame_attr(c));
       const std::array<std::string, 7> collage = collage_as_placed();
       for (int i = 0; i < 7; ++i) p.text(2, 7 + i, collage[i], logo_attr(c));
       prompt(p);
       check(p, "the still collage");
     },
     /*click=*/true);
}

}  // namespace panelite::testsupport::demo_walk
