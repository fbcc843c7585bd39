// A shopping list, and a program written to be tested: examples/shopping_test.cpp runs it on
// the headless PC with the testing kit. Ins adds an item (typed into a field at the bottom),
// Del removes the selected one, Up and Down move the selection, Esc ends. The status line counts
// the items.
#include <cstdio>
#include <string>
#include <vector>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

constexpr std::uint8_t LIST_ATTR = attr(Color::Black, Color::LightGray);
constexpr std::uint8_t SELECTED_ATTR = attr(Color::White, Color::Blue);

struct ShoppingList {
  UniqueWindow list{10, 2, 69, 19, 1};
  UniqueWindow status{0, 24, 79, 24};
  std::vector<std::string> items;
  int selected = 0;

  int rows() const { return window_interior_height(*list); }

  void draw() {
    for (int row = 0; row < rows(); ++row) {
      list->attr =
          row == selected && row < static_cast<int>(items.size()) ? SELECTED_ATTR : LIST_ATTR;
      window_put_string_at(0, static_cast<std::int16_t>(row), "", *list);
      window_clear_to_eol(*list);
      if (row < static_cast<int>(items.size())) {
        window_put_char(' ', *list);
        window_put_string(items[row].c_str(), *list);
      }
    }
    list->attr = LIST_ATTR;
    window_put_string_at(0, 0, "", *status);
    window_clear_line(*status);
    // Clipped: a status line that reached its last cell would scroll its one row away.
    char text[96];
    std::snprintf(text, sizeof text, " %d item%s   Ins add   Del remove   Up/Down select   Esc end",
                  static_cast<int>(items.size()), items.size() == 1 ? "" : "s");
    window_put_string_clipped(0, 0, text, *status);
  }

  // The new item's name, typed into a field on the list's last row; "" when Esc cancels.
  std::string ask_name() {
    const auto row = static_cast<std::int16_t>(rows() - 1);
    window_put_string_at(1, row, "New:", *list);
    list->cur_x = 6;
    char name[41] = "";
    const std::int16_t key =
        window_get_string(name, sizeof name, std::string(40, '_').c_str(),
                          std::string(40, '*').c_str(), SELECTED_ATTR, 1, *list);
    return key == KEY_ESC ? "" : name;
  }
};

}  // namespace

void shopping_example() {
  ShoppingList s;
  s.list->attr = LIST_ATTR;
  s.list->border_attr = LIST_ATTR;
  s.list.set_title(" Shopping list ");
  s.list.show();
  s.status->attr = attr(Color::Black, Color::Cyan);
  s.status.show();
  s.draw();
  for (;;) {
    event_wait();
    if (event_from_mouse) continue;
    const int count = static_cast<int>(s.items.size());
    if (event_key == key::Esc) break;
    if (event_key == key::Ins && count < s.rows() - 1) {
      const std::string name = s.ask_name();
      if (!name.empty()) {
        s.items.push_back(name);
        s.selected = static_cast<int>(s.items.size()) - 1;
      }
    } else if (event_key == key::Del && count > 0) {
      s.items.erase(s.items.begin() + s.selected);
      if (s.selected == count - 1 && s.selected > 0) --s.selected;
    } else if (event_key == key::Up && s.selected > 0) {
      --s.selected;
    } else if (event_key == key::Down && s.selected + 1 < count) {
      ++s.selected;
    }
    s.draw();
  }
}

int main() { return run_in_terminal(shopping_example); }
