// A menu bar application: a bar on the top row, a pull-down under each of its items, and a main
// window that reports what was chosen. F10, or a click on the bar, enters the menus; Esc there
// leaves them again; File/Quit (or Alt-X) ends the program.
#include <string>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

enum Command : std::int16_t { NEW = 11, OPEN, QUIT, BLUE = 21, GREEN, GREY, ABOUT = 31 };

const MenuStyle BAR_STYLE = {.attr = 0x70,
                             .border_attr = 0x70,
                             .selected_attr = 0x2F,
                             .hot_attr = 0x74,
                             .border_style = 0,
                             .popup = false};
const MenuStyle PULLDOWN_STYLE = {.attr = 0x70,
                                  .border_attr = 0x70,
                                  .selected_attr = 0x2F,
                                  .hot_attr = 0x74,
                                  .border_style = 1,
                                  .popup = true};

const char* name_of(std::int16_t command) {
  switch (command) {
    case NEW: return "File/New";
    case OPEN: return "File/Open";
    case BLUE: return "View/Blue";
    case GREEN: return "View/Green";
    case GREY: return "View/Grey";
    case ABOUT: return "Help/About";
    default: return "nothing";
  }
}

}  // namespace

void menubar_example() {
  UniqueWindow main_window(0, 1, screen_cols - 1, screen_rows - 1, 2);
  main_window->attr = attr(Color::White, Color::Blue);
  main_window->border_attr = attr(Color::LightCyan, Color::Blue);
  main_window.set_title(" Menu bar example ");
  main_window.show();
  window_put_string_at(JUSTIFY_CENTER, 1, "F10 or a click on the bar opens the menus.",
                       *main_window);

  UniqueMenu bar(MenuKind::Bar, 0, 0, screen_cols - 1, 0, BAR_STYLE);
  bar.add("  File  ", 1, 2);
  bar.add("  View  ", 2, 2);
  bar.add("  Help  ", 3, 2);
  UniqueMenu file(MenuKind::List, 0, 1, 14, 5, PULLDOWN_STYLE);
  file.add(" New", NEW, 1);
  file.add(" Open", OPEN, 1);
  file.add(" Quit  Alt-X", QUIT, 1);
  UniqueMenu view(MenuKind::List, 8, 1, 22, 5, PULLDOWN_STYLE);
  view.add(" Blue", BLUE, 1);
  view.add(" Green", GREEN, 1);
  view.add(" Grey", GREY, 3);
  UniqueMenu help(MenuKind::List, 16, 1, 30, 3, PULLDOWN_STYLE);
  help.add(" About", ABOUT, 1);
  bar.open();

  int chosen_count = 0;
  for (;;) {
    event_wait();
    const bool to_menus = event_from_mouse ? event_mouse_y == 0 : event_key == key::F10;
    if (!event_from_mouse && event_key == key::alt('X')) break;
    if (!to_menus) continue;
    const std::int16_t command = run_menu_tree(bar, {&file, &view, &help}, false);
    if (command == QUIT) break;
    if (command == BLUE || command == GREEN || command == GREY) {
      const std::uint8_t paper = command == BLUE    ? attr(Color::White, Color::Blue)
                                 : command == GREEN ? attr(Color::White, Color::Green)
                                                    : attr(Color::Black, Color::LightGray);
      window_recolor(paper, main_window->attr, *main_window);  // every cell in the old colours
      main_window->attr = paper;
    }
    window_put_string_at(2, 3 + chosen_count % 10, "", *main_window);
    window_clear_to_eol(*main_window);
    window_printf(*main_window, "%2d. You chose %s.", ++chosen_count, name_of(command));
  }
}

int main() { return run_in_terminal(menubar_example); }
