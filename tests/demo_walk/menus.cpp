// The demonstration walk, the menu tree: the bar and its pull-downs as keys and the pointer
// move through them, with the marquee writing its slogans in the text window below meanwhile.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/demo_walk/walk.h"

namespace panelite::testsupport::demo_walk {
namespace {

struct MenuItemText {
  const char* text;
  int hot;
};
struct PulldownLayout {
  int x1, y1, x2, y2;
  std::vector<MenuItemText> items;
};

const MenuItemText BAR_ITEMS[4] = {
    {"   Files   ", 3}, {" Terminals ", 1}, {"   Setup   ", 3}, {"  Windows  ", 2}};

const PulldownLayout& pulldown_layout(int k) {
  // By hand: each pull-down's box, then its items, as the screen shows them.
  // clang-format off
  static const PulldownLayout layouts[4] = {
      {0, 5, 21, 12,
       {{" Text Editor   Alt-E", 6}, {" Hex Editor    Alt-H", 1}, {" File Manager  Alt-F", 1},
        {" Calculator    Alt-C", 1}, {" Dos Shell     Alt-O", 5}, {" Quit          Alt-Q", 1}}},
      {11, 5, 33, 11,
       {{" Add Terminal  Alt-T", 1}, {" Settings      Alt-F6", 1}, {" Receive File  Alt-F7", 1},
        {" Transmit File Alt-F8", 1}, {" Comm Status   Alt-S", 6}}},
      {22, 5, 43, 10,
       {{" Mouse Setup        ", 1}, {" Video Mode    Alt-V", 1}, {" Window Color  Alt-W", 1},
        {" Border Color  Alt-B", 1}}},
      {33, 5, 48, 9, {{" Delete  Alt-D", 1}, {" Size    Alt-S", 1}, {" Move    Alt-M", 1}}},
  };
  // clang-format on
  return layouts[k];
}

// One menu item: wholly in the selection attribute, or with its hot key in red; padded with
// blanks to `width`.
void menu_item(Picture& p, int x, int y, const MenuItemText& item, int width, bool selected) {
  std::string text = item.text;
  text.resize(width, ' ');
  for (int i = 0; i < width; ++i) {
    const std::uint8_t attr = selected ? 0x3E : (i == item.hot ? 0x74 : 0x70);
    p.put(x + i, y, static_cast<std::uint8_t>(text[i]), attr);
  }
}

// The tree's state as the viewer's keys and pointer have left it.

// The marquee's foregrounds from 4Fh on: 0, 1, 2, 3, 5, ..., 15 and round again, never red.
int marquee_colour(long n) {
  static const int order[15] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return order[n % 15];
}

// Follows the menu screen idle point by idle point: counts the slogans the marquee writes
// (each moves the text window's cursor on by 40), checks their colour and spacing in ticks,

}  // namespace

struct TreeState {
  int bar = 0;                          // the bar's selected item
  int open = -1;                        // the open pull-down, or -1
  std::array<int, 4> item{0, 0, 0, 0};  // each pull-down's selected item
};

// and compares the whole screen with the tree's state over the text written so far.
class MenuWatch {
 public:
  MenuWatch(HeadlessPC& pc, bool mono) : pc_(pc), mono_(mono) {}

  TreeState tree;

  void count_slogans() {
    const int cursor = menu_text_window.cur_y * 78 + menu_text_window.cur_x;
    if (cursor == last_cursor_) return;
    last_cursor_ = cursor;
    const int want = 0x40 | marquee_colour(slogans_);
    if (menu_text_window.attr != want && failure_.empty()) {
      failure_ = "slogan " + std::to_string(slogans_) + " written in " +
                 hex2(menu_text_window.attr) + ", wants " + hex2(want);
    }
    ++slogans_;
    slogan_ticks_.see(static_cast<int>(slogans_), marquee_last_tick);  // the tick it wrote at
  }

  void look() {
    count_slogans();
    if (!failure_.empty()) return;
    if (mouse_device_installed() && mouse_device_visibility() != 0) {
      failure_ = "the pointer is not shown while the tree runs";
    }
    if (!mono_) {
      for (int y = 5; y <= 20 && failure_.empty(); ++y) {
        for (int x = 1; x <= 78; ++x) {
          if (pc_.attr_at(x, y) == 0x44) {
            failure_ = "red on red at (" + std::to_string(x) + "," + std::to_string(y) + ")";
            break;
          }
        }
      }
    }
    const std::string diff = screen_differences(pc_, picture(), mono_);
    if (!diff.empty() && failure_.empty()) {
      failure_ = "after " + std::to_string(slogans_) + " slogans, tick " +
                 std::to_string(pc_.ticks()) + ":" + diff;
    }
  }

  long slogans() const { return slogans_; }
  const std::string& failure() const { return failure_; }
  std::vector<std::int32_t> slogan_gaps() const { return slogan_ticks_.gaps(); }

 private:
  Picture picture() const {
    Picture p;
    caption(p, "Use the arrow keys or your mouse to traverse the menu tree!");
    main_blank(p, 0x1E);
    // The text window, rows 4 to 21, under the bar; its two texts, then the slogans from the
    // cursor after the second text (interior column 50, row 1).
    p.box(0, 4, 79, 21, 1, 0x4F);
    for (int y = 5; y <= 20; ++y) {
      for (int x = 1; x <= 78; ++x) p.put_char(x, y, ' ');
    }
    const long end = 128 + 40 * slogans_;
    paint_region(p, 1, 5, 78, 16, end,
                 {{"Panelite is a powerful, easy to use window library", 0, 50, constant(0x4F)},
                  {"with flexible data entry and menu capabilities... ", 78, 50, constant(0x4F)},
                  {"Panelite Library. Power, Speed, Ease!   ", 128, 40 * slogans_,
                   [](long n) { return static_cast<std::uint8_t>(0x40 | marquee_colour(n)); }}});
    // The bar over row 4, the whole screen width.
    p.fill(0, 4, 79, 4, ' ', 0x70);
    for (int i = 0; i < 4; ++i) menu_item(p, 11 * i, 4, BAR_ITEMS[i], 11, tree.bar == i);
    if (tree.open >= 0) {
      const PulldownLayout& d = pulldown_layout(tree.open);
      p.box(d.x1, d.y1, d.x2, d.y2, 1, 0x70);
      const int width = d.x2 - d.x1 - 1;
      for (std::size_t i = 0; i < d.items.size(); ++i) {
        menu_item(p, d.x1 + 1, d.y1 + 1 + static_cast<int>(i), d.items[i], width,
                  tree.item[tree.open] == static_cast<int>(i));
      }
    }
    return p;
  }

  HeadlessPC& pc_;
  bool mono_;
  int last_cursor_ = 1 * 78 + 50;  // where the second text leaves the cursor
  long slogans_ = 0;
  Changes slogan_ticks_;
  std::string failure_;
};

void Walk::watch_menus(int ticks, const std::string& what) {
  auto start = std::make_shared<std::int32_t>(-1);
  pc_.until(
      [this, start, ticks] {
        menus_->look();
        if (*start < 0) *start = pc_.ticks();
        return pc_.ticks() - *start >= ticks;
      },
      what, ticks + 100);
}

void Walk::tree_key(const char* key, std::function<void(TreeState&)> change, int ticks) {
  pc_.key(key).do_now([this, change] { change(menus_->tree); });
  watch_menus(ticks, std::string("the tree after ") + key);
}

void Walk::tree_pointer(int col, int row, std::function<bool()> reacted,
                        std::function<void(TreeState&)> change, int ticks,
                        const std::string& what) {
  pc_.mouse_move(col, row)
      .until(
          [this, reacted] {
            menus_->count_slogans();
            return reacted();
          },
          what, 200)
      .do_now([this, change] { change(menus_->tree); });
  watch_menus(ticks, what);
}

bool Walk::cell_shows(int x, int y, const char* glyph, std::uint8_t attr) const {
  const std::uint8_t a = plan_.mono ? mono_attr(attr) : attr;
  const auto ch = static_cast<std::uint8_t>(cp437(glyph)[0]);
  return pc_.char_at(x, y) == ch && pc_.attr_at(x, y) == a;
}

void Walk::menus() {
  menus_ = std::make_shared<MenuWatch>(pc_, plan_.mono);
  at_caption(
      CAPTION_MENUS, [](Picture& p) { main_blank(p, 0x1E); },
      [this] {
        expect_main_alone("before the menu tree");
        expect_form_values();
      });
  pc_.until([this] { return pc_.row_text(4, 0, 11) == "   Files   "; }, "the menu bar", 3000);
  watch_menus(2, "the bar");
  tree_key(
      "Enter", [](TreeState& t) { t.open = 0; }, 12);
  tree_key(
      "Down", [](TreeState& t) { t.item[0] = 1; }, 3);
  tree_key(
      "Right", [](TreeState& t) { t.bar = 1, t.open = 1; }, 6);
  tree_key(
      "Up", [](TreeState& t) { t.item[1] = 4; }, 3);  // wraps to the last item
  tree_key(
      "Left", [](TreeState& t) { t.bar = 0, t.open = 0; }, 3);
  tree_key(
      "Esc", [](TreeState& t) { t.open = -1; }, 12);  // its rows repainted from below
  if (plan_.tree_end == TreeEnd::HOT_KEYS) {
    tree_key(
        "T", [](TreeState& t) { t.bar = 1, t.open = 1; }, 3);
    pc_.key("S");  // Settings, the first item with S: the tree ends
  } else {
    // The pointer opens pull-downs without a click and selects by moving.
    tree_pointer(
        25, 4, [this] { return cell_shows(22, 5, "┌", 0x70); },
        [](TreeState& t) { t.bar = 2, t.open = 2; }, 6, "the pointer over Setup");
    tree_pointer(
        26, 8, [this] { return cell_shows(23, 8, " ", 0x3E); }, [](TreeState& t) { t.item[2] = 2; },
        6, "the pointer on Window Color");
    tree_pointer(
        5, 15, [this] { return !cell_shows(22, 5, "┌", 0x70); }, [](TreeState& t) { t.open = -1; },
        6, "the pointer away from the menus");
    tree_pointer(
        14, 4, [this] { return cell_shows(11, 5, "┌", 0x70); },
        [](TreeState& t) { t.bar = 1, t.open = 1; }, 6, "the pointer over Terminals");
    tree_pointer(
        15, 9, [this] { return cell_shows(12, 9, " ", 0x3E); }, [](TreeState& t) { t.item[1] = 3; },
        3, "the pointer on Transmit File");
    pc_.mouse_press().mouse_release();  // a button down chooses
  }
  at([this] { return prompt_shown() && pc_.row_text(4, 0, 11) != "   Files   "; },
     "the last prompt",
     [this] {
       EXPECT_EQ(menus_->failure(), "");
       EXPECT_GE(menus_->slogans(), 10);
       const std::vector<std::int32_t> gaps = menus_->slogan_gaps();
       EXPECT_TRUE(std::all_of(gaps.begin(), gaps.end(), [](std::int32_t g) { return g == 3; }))
           << "a slogan every 3 ticks:" << ::testing::PrintToString(gaps);
       Picture p;
       main_blank(p, 0x1E);
       caption(p, CAPTION_MENUS);
       prompt(p);
       check(p, "the last prompt");
       expect_main_alone("after the menu tree");
     });
}

}  // namespace panelite::testsupport::demo_walk
