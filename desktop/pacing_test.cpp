// The window backend at the demonstration's machine speed: the loops that run without a pause
// are seen frame by frame in the window, as in the terminal. The window is SDL's dummy driver
// (no display needed); the frames are the ones the backend draws, seen through its frame hook,
// and each prompt is answered by an Enter key given to the window as a key press.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "demo/demo.h"
#include "demo/texts.h"
#include "desktop/desktop.h"
#include "desktop/scoped_env.h"

namespace panelite {
namespace {

std::string row_of(const DisplayPicture& p, int y) {
  std::string text;
  for (int x = 0; x < p.cols; ++x) {
    text.push_back(static_cast<char>(p.cells[static_cast<std::size_t>(y * p.cols + x)] & 0xFF));
  }
  return text;
}

bool shows(const DisplayPicture& p, int y, const char* text) {
  return p.rows > y && row_of(p, y).find(text) != std::string::npos;
}

// Every frame the window drew; a prompt is answered once it shows on a screen not answered yet.
class WindowFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(desktop_start(&error)) << error;
    desktop_set_frame_hook([this](const PixelScreen& screen, const PixelOptions&) {
      const DisplayPicture& p = screen.picture;
      if (shows(p, 24, prompt_text) && p.cells != answered_ && !enter_on_its_way()) {
        press_enter();
        answered_ = p.cells;
      }
      frames_.push_back(p);
    });
    demo_reset_state();
    ASSERT_TRUE(demo_start());
    machine_set_speed(DEMO_MACHINE_SPEED);
  }
  void TearDown() override {
    demo_finish();
    desktop_set_frame_hook({});
    desktop_stop();
  }

  // The Enter given last has not reached the program yet.
  static bool enter_on_its_way() {
    return keyboard_pending() != 0 ||
           SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
  }
  static void press_enter() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
  }

  // The frames under `caption` with no prompt on them: the loop at work.
  int frames_of(const char* caption) const {
    int n = 0;
    for (const DisplayPicture& p : frames_) n += shows(p, 1, caption) && !shows(p, 24, prompt_text);
    return n;
  }

  ScopedEnv display_{"DISPLAY", nullptr};
  ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
  ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  std::vector<DisplayPicture> frames_;
  std::vector<std::uint16_t> answered_;  // the screen whose prompt was answered last
};

// The recolouring takes about a second and a half on the demonstration's machine, the moving
// stage about two and a half: at 60 frames a second the window draws far more than these.
TEST_F(WindowFrames, TheDemonstrationsLoopsAreSeenAtTheMachinesSpeed) {
  demo_colours();
  demo_scrolling();
  EXPECT_GE(frames_of(caption_colours), 24) << "frames of the recolouring";
  EXPECT_GE(frames_of(caption_moving), 40) << "frames of the moving stage";
}

}  // namespace
}  // namespace panelite
