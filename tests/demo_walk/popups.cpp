// The demonstration walk: 26 pop-up windows over ten lines of text, and the screen under them
// as it was once they are gone.
#include <algorithm>
#include <string>

#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {
namespace {

void paint_popup(Picture& p, int n) {
  int x1, y1, x2, y2;
  std::uint8_t a;
  if (n < 20) {
    const int r = n / 4;
    const int q = n % 4;
    x1 = q % 2 == 0 ? 6 * r : 60 - 6 * r;
    y1 = q < 2 ? r + 3 : 20 - r;
    x2 = x1 + 19;
    y2 = std::min(y1 + 5, 24);  // ring 0's bottom windows are cut at the last row
    a = static_cast<std::uint8_t>((q + 2) * 16 + 15);
  } else {
    const int s = (n - 20) * 2;
    x1 = 32 - 2 * s;
    y1 = 12 - s / 2;
    x2 = 47 + 2 * s;
    y2 = 15 + s / 2;
    a = static_cast<std::uint8_t>((s % 8) * 16 + 15);
  }
  const std::string title = "<< Window " + std::to_string(n + 1) + " >>";
  p.fill(x1, y1, x2, y2, ' ', a);
  p.box(x1, y1, x2, y2, 1, a, title);  // window 21's title does not fit: none
  const int inner = x2 - x1 - 1;
  auto centred = [&](int row, const std::string& text) {
    p.text(x1 + 1 + (inner - static_cast<int>(text.size())) / 2, y1 + 1 + row, text, a);
  };
  if (n < 20) centred(0, title);
  if (n == 25) {
    centred(5, "Note that these are POPUP windows.");
    centred(6, "Everything below them is saved.");
    centred(7, "Watch closely as they are removed.");
    centred(9, "<<< Don't blink or you will miss it >>>!");
  }
}

}  // namespace

void Walk::popups() {
  at_caption(
      CAPTION_POPUPS,
      [](Picture& p) {
        main_blank(p, 0x1E);
        for (int i = 1; i <= 10; ++i) {
          p.text(20, 3 + i + 3, "This is line " + std::to_string(i) + "........", 0x1E);
        }
      },
      [this] {
        expect_main_alone("before the pop-ups");
        under_popups_ = Picture{};
        for (int y = 0; y < PROMPT_ROW; ++y) {
          for (int x = 0; x < 80; ++x) {
            under_popups_.put(x, y, pc_.char_at(x, y), pc_.attr_at(x, y));
          }
        }
        under_popups_.fill(0, PROMPT_ROW, 79, PROMPT_ROW, ' ', 0x1E);  // once the prompt goes
      });
  at([this] { return prompt_shown() && pc_.row_text(13).find("Note that") != std::string::npos; },
     "26 pop-ups",
     [this] {
       Picture p = under_popups_;
       for (int n = 0; n < 26; ++n) paint_popup(p, n);
       prompt(p);  // straight onto the screen, over the lowest windows' bottom lines
       check(p, "26 pop-ups");
     });
  at([this] { return prompt_shown() && pc_.row_text(13).find("Note that") == std::string::npos; },
     "the pop-ups gone",
     [this] {
       Picture p = under_popups_;
       prompt(p);
       check(p, "the screen under the pop-ups");
     },
     /*click=*/true);
}

}  // namespace panelite::testsupport::demo_walk
