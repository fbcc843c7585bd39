// The demonstration walk: the greeting and the list of features after the banner.
#include <string>
#include <utility>

#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {

void Walk::welcome_and_features() {
  at([this] { return pc_.row_text(14).find("Welcome") != std::string::npos; }, "the greeting",
     [this] {
       Picture p;
       main_blank(p, 0x1E);  // the panel is gone, the screen under it blank again
       p.text(24, 14, "Welcome to the Panelite Library!", 0x1E);
       prompt(p);
       check(p, "the greeting");
     },
     /*click=*/true);
  at([this] { return pc_.row_text(23).find("<<< FOLLOW") != std::string::npos; },
     "the feature list",
     [this] {
       Picture p;
       main_blank(p, 0x1E);
       const char* header[2] = {
           "    Speed it one of many features incorporated into the Panelite Library.     ",
           "   Here is a list of the main features, all of which will be demonstrated!    ",
       };
       p.text(1, 3, header[0], 0x71);
       p.text(1, 4, header[1], 0x71);
       p.fill(0, 5, 79, 5, 0xC4, 0x1E);
       const std::pair<int, const char*> lines[] = {
           {3, "1) Complete range of windowing functions to dynamically create, update,"},
           {4, "   move, and destroy an unlimited number of windows."},
           {6, "2) A Window Manager that will handle all the hard work when multiple"},
           {7, "   windows are on the screen."},
           {9, "3) Each window is fully buffered. Output to a window can take place at any"},
           {10, "   time, even if another window overlaps it.  This is perhaps, the"},
           {11, "   most impressive feature. Windows can scroll output even if overlapped!"},
           {13, "4) Powerful string and data entry capabilities."},
           {14, "5) Powerful menuing capability with full mouse support!"},
           {16, "6) The library supports virtually any video board, including 43/50"},
           {17, "   row EGA/VGA mode. It even works with non-standard modes i.e. 132*60."},
       };
       for (const auto& [row, text] : lines) p.text(0, 3 + row, text, 0x1E);
       p.fill(0, 22, 79, 22, 0xC4, 0x1E);
       // Centred on main_window's row 20, the free row above the prompt.
       p.text(3, 23, "<<< FOLLOW ALONG AS WE TAKE YOU THROUGH ALL OF THESE FEATURED AND MORE! >>",
              0x9F);
       prompt(p);
       check(p, "the feature list");
     });
}

}  // namespace panelite::testsupport::demo_walk
