// The demonstrations' loops that run without a pause, seen frame by frame on the headless PC at
// the program's machine speed: the screen at every tick while the program works, as a monitor
// would show it. The loops must be seen half-way (the recolouring part done, a pop-up ring
// closing in, windows part of the way across the screen), and a run must show the same frames
// at the same ticks every time.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo/demo_fixture.h"

namespace panelite {
namespace {

// The screen of one tick: character and attribute bytes of the 80 by 25 cells, row by row.
struct Frame {
  std::int32_t tick;
  std::string cells;

  std::uint8_t ch(int x, int y) const { return static_cast<std::uint8_t>(cells[(y * 80 + x) * 2]); }
  std::uint8_t attr(int x, int y) const {
    return static_cast<std::uint8_t>(cells[(y * 80 + x) * 2 + 1]);
  }
  std::string row(int y) const {
    std::string text;
    for (int x = 0; x < 80; ++x) text.push_back(static_cast<char>(ch(x, y)));
    return text;
  }
  bool caption(std::string_view text) const { return row(1).find(text) != std::string::npos; }
  bool prompt() const { return row(24).find(prompt_text) != std::string::npos; }
  // Where `text` begins on the screen, or {-1, -1}.
  std::pair<int, int> find(std::string_view text) const {
    for (int y = 0; y < 25; ++y) {
      const std::size_t at = row(y).find(text);
      if (at != std::string::npos) return {static_cast<int>(at), y};
    }
    return {-1, -1};
  }
};

constexpr std::uint8_t TOP_LEFT = 0xDA;  // the top corners of border style 1
constexpr std::uint8_t TOP_RIGHT = 0xBF;

// The program's random numbers, from the generator's description: the state starts at 1.
std::vector<int> random_draws(int n) {
  std::vector<int> draws;
  std::uint32_t state = 1;
  for (int i = 0; i < n; ++i) {
    state = state * 22695477u + 1u;
    draws.push_back(static_cast<int>((state >> 16) & 0x7FFF));
  }
  return draws;
}

class DemoFrames : public testsupport::DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    machine_set_speed(DEMO_MACHINE_SPEED);
    machine().set_tick_hook([this] {
      const VideoState v = video_state();
      const std::uint8_t* screen = pc_memory() + far_linear(v.display);
      frames_.push_back(
          {machine().ticks(), std::string(reinterpret_cast<const char*>(screen), 4000)});
    });
  }

  // Runs `demo` with every one of its `prompts` answered as soon as it shows.
  const std::vector<Frame>& run(void (*demo)(), int prompts) {
    frames_.clear();
    for (int i = 0; i < prompts; ++i) answer_prompt();
    demo();
    EXPECT_TRUE(script_finished());
    return frames_;
  }

  // The frames that `keep` picks, each differing from the one before it.
  static std::vector<Frame> distinct(const std::vector<Frame>& frames, bool (*keep)(const Frame&)) {
    std::vector<Frame> picked;
    for (const Frame& f : frames) {
      if (!keep(f)) continue;
      if (!picked.empty() && picked.back().cells == f.cells) continue;
      picked.push_back(f);
    }
    return picked;
  }

  std::vector<Frame> frames_;
};

// Window k of the cascade is k colours ahead of window 0 before a pass and after it; during a
// pass the windows up to the one being recoloured are one colour further on. Each window's top
// left corner is covered by none of the others, so it shows the window's colour.
TEST_F(DemoFrames, RecolouringIsSeenPassByPass) {
  const std::vector<Frame> frames = run(demo_colours, 2);
  const std::vector<Frame> cycling = distinct(frames, [](const Frame& f) {
    return f.caption(caption_colours) && !f.prompt() && f.ch(33, 12) == TOP_LEFT;
  });
  ASSERT_GE(cycling.size(), 16u) << "frames of the recolouring";
  bool colours_of_window_0[8] = {};
  for (const Frame& f : cycling) {
    SCOPED_TRACE("tick " + std::to_string(f.tick));
    int lag[8];  // the pass each window shows, modulo 8
    for (int k = 0; k < 8; ++k) {
      ASSERT_EQ(f.ch(12 + 3 * k, 5 + k), TOP_LEFT) << "window " << k;
      const int colour = f.attr(12 + 3 * k, 5 + k) >> 4;
      lag[k] = (colour - k + 8) % 8;
    }
    colours_of_window_0[lag[0]] = true;
    int ahead = 0;  // the windows already recoloured in this pass
    while (ahead < 8 && lag[ahead] == lag[0]) ++ahead;
    for (int k = ahead; k < 8; ++k) {
      EXPECT_EQ(lag[k], ahead == 8 ? lag[0] : (lag[0] + 7) % 8) << "window " << k;
    }
  }
  for (int c = 0; c < 8; ++c) EXPECT_TRUE(colours_of_window_0[c]) << "window 0 in colour " << c;
}

// The corner windows open ring by ring, each ring in the order top left, top right, bottom
// left, bottom right; until the first centre window opens, every frame shows the first so many
// of them and none of the rest.
TEST_F(DemoFrames, PopUpsAreSeenClosingIn) {
  const std::vector<Frame> frames = run(demo_popups, 3);
  // Under the caption, up to the prompt that follows the opening, while the centre cell still
  // shows the main window: the corner windows leave it alone, the centre windows clear it.
  std::vector<Frame> opening;
  for (const Frame& f : frames) {
    if (!f.caption(caption_popups)) continue;
    if (f.prompt() || f.attr(39, 13) != 0x1E) break;
    if (opening.empty() || opening.back().cells != f.cells) opening.push_back(f);
  }
  ASSERT_GE(opening.size(), 2u) << "frames of the corner windows opening";
  // Each window's outer top corner (left for the windows on the left, right for those on the
  // right), which the windows of the rings after it never cover.
  auto corner_shown = [](const Frame& f, int n) {
    const int r = n / 4;
    const int q = n % 4;
    const bool left = q % 2 == 0;
    const int x = left ? 6 * r : 60 - 6 * r + 19;
    const int y = q < 2 ? r + 3 : 20 - r;
    return f.ch(x, y) == (left ? TOP_LEFT : TOP_RIGHT) && f.attr(x, y) == (q + 2) * 16 + 15;
  };
  int half_way = 0;
  int before = 0;
  for (const Frame& f : opening) {
    SCOPED_TRACE("tick " + std::to_string(f.tick));
    int open = 0;
    while (open < 20 && corner_shown(f, open)) ++open;
    for (int n = open; n < 20; ++n) EXPECT_FALSE(corner_shown(f, n)) << "window " << n + 1;
    EXPECT_GE(open, before);
    before = open;
    if (open >= 4 && open <= 16) ++half_way;
  }
  EXPECT_GE(half_way, 1) << "a frame with some rings open and some not";
}

// Window 3, on top, keeps its title in sight while it moves: one row down and one column right
// on a draw of 3 (as far as the screen's edges let it). Every frame shows it where the draws
// so far have taken it, never back, and some frames show it on its way.
TEST_F(DemoFrames, WindowsAreSeenMoving) {
  const std::vector<Frame> frames = run(demo_scrolling, 8);
  std::vector<std::pair<int, int>> places = {{18 + 17, 4}};  // its title: column x1 + 17, row y1
  const std::vector<int> draws = random_draws(250);
  for (int pass = 0; pass < 50; ++pass) {
    if (draws[200 + pass] % 10 != 3) continue;  // draws 0 to 199 went to the colours
    std::pair<int, int> p = places.back();
    if (p.second + 10 < 24) ++p.second;
    if (p.first - 17 + 51 < 79) ++p.first;
    places.push_back(p);
  }
  ASSERT_GE(places.size(), 4u);
  const std::vector<Frame> moving =
      distinct(frames, [](const Frame& f) { return f.caption(caption_moving) && !f.prompt(); });
  EXPECT_GE(moving.size(), 20u) << "frames of the moving stage";
  std::size_t reached = 0;
  int on_the_way = 0;
  for (const Frame& f : moving) {
    SCOPED_TRACE("tick " + std::to_string(f.tick));
    const std::pair<int, int> at = f.find("Scrolling Window 3");
    if (at.first < 0) continue;  // the screen is being repainted under it
    std::size_t i = reached;
    while (i < places.size() && places[i] != at) ++i;
    ASSERT_LT(i, places.size()) << "window 3's title at column " << at.first << ", row "
                                << at.second;
    reached = i;
    if (i > 0 && i + 1 < places.size()) ++on_the_way;
  }
  EXPECT_EQ(reached, places.size() - 1) << "window 3 seen at the end of its way";
  EXPECT_GE(on_the_way, 1) << "window 3 seen half-way";
}

TEST_F(DemoFrames, TheSameFramesAtTheSameTicksEveryRun) {
  const std::vector<Frame> first = run(demo_scrolling, 8);
  ASSERT_GE(first.size(), 100u);
  TearDown();
  SetUp();
  const std::vector<Frame> second = run(demo_scrolling, 8);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i].tick, second[i].tick) << "frame " << i;
    ASSERT_EQ(first[i].cells, second[i].cells) << "frame " << i << " at tick " << first[i].tick;
  }
}

}  // namespace
}  // namespace panelite
