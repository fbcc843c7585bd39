// panelite-demo-screens: the demonstration run on the headless PC by a scripted viewer, every
// screen it stops at saved as a PNG picture (pixel_screenshot), for documentation.
//
//   panelite-demo-screens FOLDER
//
// writes FOLDER/NN-what.png: the banner, each prompt's screen, the order form, the menu tree.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "pixel/pixel.h"

namespace {

using panelite::HeadlessPC;

struct Shots {
  std::string folder;
  int count = 0;
  bool failed = false;
  std::vector<std::uint8_t> last;  // the characters of the last prompt's screen

  void save(const std::string& what) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d-", ++count);
    std::string error;
    const std::string path = folder + "/" + name + what + ".png";
    if (!panelite::pixel_screenshot(path, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      failed = true;
    }
  }
};

std::vector<std::uint8_t> screen_chars(const HeadlessPC& pc) {
  std::vector<std::uint8_t> v;
  for (int y = 0; y < pc.rows(); ++y)
    for (int x = 0; x < pc.cols(); ++x) v.push_back(pc.char_at(x, y));
  return v;
}

bool prompt_shown(const HeadlessPC& pc) {
  return pc.row_text(24).find("Hit any key to continue...") != std::string::npos;
}

// Holds the script until a prompt stands over a screen other than the last one saved, then
// saves it and answers with Enter.
void next_prompt(HeadlessPC& pc, Shots& shots, const std::string& what) {
  pc.until([&pc, &shots] { return prompt_shown(pc) && screen_chars(pc) != shots.last; }, what, 5000)
      .do_now([&pc, &shots, what] {
        shots.last = screen_chars(pc);
        shots.save(what);
      })
      .key("Enter");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: panelite-demo-screens FOLDER\n");
    return 2;
  }
  Shots shots;
  shots.folder = argv[1];
  HeadlessPC pc;
  pc.set_polls_per_tick(4);
  pc.until([&pc] { return pc.row_text(20).find("Thank you") != std::string::npos; }, "the banner")
      .ticks(20)
      .do_now([&shots] { shots.save("banner"); })
      .key("Enter");
  next_prompt(pc, shots, "collage");
  next_prompt(pc, shots, "welcome");
  next_prompt(pc, shots, "features");
  // The colours, pop-ups, borders and scrolling: each stage stops at a prompt.
  for (int i = 0; i < 17; ++i) next_prompt(pc, shots, "stage");
  next_prompt(pc, shots, "entry-caption");
  // The order form: a package, a name, then PgDn completes it.
  pc.until([&pc] { return pc.cursor_y() == 13; }, "the order form", 5000)
      .type("1")
      .key("Enter")
      .until([&pc] { return pc.cursor_y() != 13; }, "the name field", 5000)
      .type("Robin Example")
      .ticks(2)
      .do_now([&shots] { shots.save("order-form"); })
      .key("PgDn");
  next_prompt(pc, shots, "menus-caption");
  // The menu tree: Files opened, its second item, then Terminals, where S chooses Settings.
  pc.until([&pc] { return pc.row_text(4, 0, 11) == "   Files   "; }, "the menu bar", 5000)
      .ticks(4)
      .key("Enter")
      .ticks(12)
      .key("Down")
      .ticks(3)
      .key("Right")
      .ticks(12)
      .do_now([&shots] { shots.save("menu-tree"); })
      .key("S");
  // The last prompt stands over the same screen as the menus' caption did.
  pc.until([&pc] { return prompt_shown(pc) && pc.row_text(4, 0, 11) != "   Files   "; },
           "the last prompt", 5000)
      .key("Enter");
  int status = 1;
  try {
    status = panelite::demo_main();
  } catch (const panelite::HeadlessScriptExhausted& e) {
    std::fprintf(stderr, "the script did not fit the program: %s\n", e.what());
    return 1;
  }
  std::printf("%d screens saved in %s\n", shots.count, shots.folder.c_str());
  return status == 0 && !shots.failed ? 0 : 1;
}
