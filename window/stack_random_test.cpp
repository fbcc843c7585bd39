// Seeded random sequences of show, raise, remove, one-cell moves and output on random
// rectangles, with the manager's invariant checked from scratch after every call. A failure
// names the seed and the step; the same seed replays the same sequence.
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/stack_check.h"

namespace panelite::testsupport {
namespace {

constexpr int MOST_MANAGED = 10;
constexpr std::uint8_t ATTRS[] = {0x1E, 0x2F, 0x4E, 0x70, 0x07, 0x5A};

class StackRandomTest : public PcTest {
 protected:
  using Move = void (*)(std::int16_t, Window&);

  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
  void TearDown() override {
    release();
    PcTest::TearDown();
  }

  void release() {
    remove_all_windows();
    for (Window& w : windows_) {
      if (w.text_buf != nullptr) window_destroy(w);
    }
  }

  Window* free_record() {
    for (Window& w : windows_) {
      if (w.text_buf == nullptr) return &w;
    }
    return nullptr;
  }

  std::string show_random(Random& r) {
    Window* w = free_record();
    const std::vector<const Window*> stack = managed_windows();
    if (w == nullptr || static_cast<int>(stack.size()) >= MOST_MANAGED) return "";
    int x1 = r.between(0, 70), y1 = r.between(0, 20);
    int x2 = x1 + r.between(2, 30), y2 = y1 + r.between(2, 12);
    if (!stack.empty() && r.chance(12)) {  // equal rectangles
      const Rect& same = stack[r.below(static_cast<int>(stack.size()))]->rect;
      x1 = same.x1, y1 = same.y1, x2 = same.x2, y2 = same.y2;
    }
    const int style = r.below(3);
    const int popup = r.chance(25) ? 1 : 0;
    const auto i16 = [](int v) { return static_cast<std::int16_t>(v); };
    if (window_create(i16(x1), i16(y1), i16(x2), i16(y2), i16(style), i16(popup), *w) != 0) {
      return "";
    }
    w->attr = ATTRS[r.below(6)];
    w->border_attr = ATTRS[r.below(6)];
    window_show(*w);
    std::ostringstream out;
    out << "show " << x1 << "," << y1 << " " << x2 << "," << y2 << " style " << style
        << (popup ? " pop-up" : "");
    return out.str();
  }

  // A managed window, picked at random, and its place in the stack.
  Window* pick(Random& r, int* place) {
    const std::vector<const Window*> stack = managed_windows();
    if (stack.empty()) return nullptr;
    *place = r.below(static_cast<int>(stack.size()));
    return const_cast<Window*>(stack[*place]);
  }

  std::string output_random(Random& r, Window& w) {
    static const char* const texts[] = {"x", "Panelite", "a longer line of output text",
                                        "0123456789012345678901234567890123456789"};
    switch (r.below(9)) {
      case 0:
        window_put_string_at(static_cast<std::int16_t>(r.below(10)),
                             static_cast<std::int16_t>(r.below(4)), texts[r.below(4)], w);
        return "put_string_at";
      case 1: window_put_string(texts[r.below(4)], w); return "put_string";
      case 2: window_clear_line(w); return "clear_line";
      case 3: window_clear_to_eos(w); return "clear_to_eos";
      case 4: window_scroll(static_cast<std::int16_t>(r.below(2)), w); return "scroll";
      case 5:
        window_shift_chars(static_cast<std::int16_t>(r.below(2)), '+',
                           static_cast<std::int16_t>(r.below(3)), w);
        return "shift_chars";
      case 6:
        window_shift_lines(static_cast<std::int16_t>(r.below(2)), '=', 1, w);
        return "shift_lines";
      case 7: window_recolor(ATTRS[r.below(6)], w.attr, w); return "recolor";
      default: window_line_down(static_cast<std::int16_t>(r.below(3)), w); return "line_down";
    }
  }

  // One call on the stack; returns what it did, or "" when it did nothing.
  std::string step(Random& r) {
    int place = 0;
    const int kind = r.below(100);
    if (kind < 22) return show_random(r);
    Window* w = pick(r, &place);
    if (w == nullptr) return "";
    std::ostringstream out;
    if (kind < 36) {
      out << "raise #" << place << " -> " << window_raise(*w);
    } else if (kind < 46) {
      window_remove(*w);
      out << "remove #" << place;
    } else if (kind < 78) {
      static const Move moves[] = {window_move_left, window_move_right, window_move_up,
                                   window_move_down};
      static const char* const names[] = {"left", "right", "up", "down"};
      const int d = r.below(4);
      moves[d](1, *window_top);
      out << "move top " << names[d];
    } else {
      out << output_random(r, *w) << " into #" << place;
    }
    return out.str();
  }

  std::array<Window, 14> windows_{};
};

TEST_F(StackRandomTest, RandomSequencesKeepTheInvariant) {
  constexpr int SEEDS = 120;
  constexpr int STEPS = 70;
  for (std::uint64_t seed = 1; seed <= SEEDS; ++seed) {
    Random r{seed};
    for (int n = 0; n < STEPS; ++n) {
      const std::string what = step(r);
      if (what.empty()) continue;
      ASSERT_TRUE(stack_consistent(machine())) << "seed " << seed << ", step " << n << ": " << what;
      ASSERT_EQ(state_depth, 0) << "seed " << seed << ", step " << n << ": " << what;
    }
    // Take the rest away in random order.
    int place = 0;
    while (Window* w = pick(r, &place)) {
      window_remove(*w);
      ASSERT_TRUE(stack_consistent(machine())) << "seed " << seed << ", final remove of #" << place;
    }
    release();
  }
}

}  // namespace
}  // namespace panelite::testsupport
