// The steps and checks of the demonstration walk that every screen uses, and the checks after
// the program has returned.
#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {

void Walk::after_return(int status) {
  EXPECT_EQ(status, 0);
  // The start mode is set again, which clears the screen (and gives a 25-row screen).
  EXPECT_EQ(video_state().mode, plan_.mono ? 7 : 3);
  EXPECT_EQ(pc_.rows(), 25);
  int wrong = 0;
  for (int y = 0; y < pc_.rows(); ++y) {
    for (int x = 0; x < pc_.cols(); ++x) {
      if (pc_.char_at(x, y) != ' ' || pc_.attr_at(x, y) != 0x07) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "cells not cleared by the mode set at the end";
  EXPECT_EQ(mouse_present, 0);
  key_poll();  // one more poll lets the last key step end
  EXPECT_TRUE(pc_.script_done()) << "the program ended before the walk did";
}

void Walk::check(const Picture& p, const std::string& what) {
  const std::string diff = screen_differences(pc_, p, plan_.mono);
  EXPECT_TRUE(diff.empty()) << what << ":" << diff;
}

bool Walk::prompt_shown() const { return pc_.row_text(PROMPT_ROW, 27, 26) == PROMPT; }
bool Walk::caption_shown(std::string_view text) const {
  return pc_.row_text(1).find(text) != std::string::npos;
}

void Walk::expect_main_alone(const std::string& what) {
  EXPECT_EQ(window_bottom, &main_window) << what;
  EXPECT_EQ(window_top, &main_window) << what;
  EXPECT_EQ(window_count, 1) << what;
  EXPECT_EQ(main_window.next, nullptr) << what;
  EXPECT_EQ(state_depth, 1) << what << ": only the prompt's saved attribute";
  if (plan_.mouse) {
    EXPECT_EQ(mouse_device_visibility(), -1) << what << ": pointer hidden";
  }
}

void Walk::answer(bool click) {
  if (click && plan_.mouse) {
    pc_.click();
  } else {
    pc_.key("Enter");
  }
}

void Walk::at(std::function<bool()> ready, const std::string& what, std::function<void()> checks,
              bool click) {
  pc_.until(std::move(ready), what, 3000).do_now(std::move(checks));
  answer(click);
}

std::int32_t Walk::stage_ticks(const char* before) const {
  for (std::size_t i = captions_.size(); i-- > 1;) {
    if (captions_[i - 1].first == before) return captions_[i].second - captions_[i - 1].second;
  }
  ADD_FAILURE() << "no caption \"" << before << "\" seen";
  return -1;
}

void Walk::at_caption(const char* text, std::function<void(Picture&)> paint,
                      std::function<void()> more, bool click) {
  at([this, text] { return caption_shown(text) && prompt_shown(); },
     std::string("the caption \"") + text + "\"",
     [this, text, paint, more] {
       captions_.push_back({text, pc_.ticks()});
       Picture p;
       paint(p);
       caption(p, text);
       prompt(p);
       check(p, text);
       if (more) more();
     },
     click);
}

}  // namespace panelite::testsupport::demo_walk
