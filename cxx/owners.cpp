// The owners of a window and of a menu. Each keeps its record and its strings together on the
// heap, so a move hands over one pointer: the record's address, which the manager's links and
// the title pointer refer to, never changes while the window lives.
#include <new>

#include "cxx/cxx.h"
#include "input/input.h"

namespace panelite {

// ---- UniqueWindow ----

struct UniqueWindow::Owned {
  Window window{};
  std::string title;    // window.title points into it while set
  bool opened = false;  // show() or open() drew it (and a pop-up saved the screen under it)
};

namespace {

// Whether a pop-up's save buffer holds a picture: window_create clears it, window_open fills it
// with the screen's cells. A picture of nothing but 0000h cells, which an initialised screen
// shows only where a program wrote them, reads as none.
bool holds_saved_screen(const Window& w) {
  if (w.save_buf == nullptr) return false;
  const std::size_t bytes =
      static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height) * 2;
  for (std::size_t i = 0; i < bytes; ++i) {
    if (w.save_buf[i] != 0) return true;
  }
  return false;
}

}  // namespace

UniqueWindow::UniqueWindow() noexcept = default;

UniqueWindow::UniqueWindow(int x1, int y1, int x2, int y2, int border_style, bool popup)
    : owned_(std::make_unique<Owned>()) {
  if (window_create(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                    static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2),
                    static_cast<std::int16_t>(border_style), popup ? 1 : 0, owned_->window) != 0) {
    throw std::bad_alloc();
  }
}

UniqueWindow::~UniqueWindow() { reset(); }

UniqueWindow::UniqueWindow(UniqueWindow&& other) noexcept = default;

UniqueWindow& UniqueWindow::operator=(UniqueWindow&& other) noexcept {
  if (this != &other) {
    reset();
    owned_ = std::move(other.owned_);
  }
  return *this;
}

// window_remove ignores a window that is not in the stack, and window_destroy one whose
// buffers are gone, so whichever state the program left the window in, exactly one of them
// acts. A pop-up that was never opened saved nothing: putting back its empty save buffer would
// blank the screen under it, so it goes without.
void UniqueWindow::reset() noexcept {
  if (!owned_) return;
  Window& w = owned_->window;
  window_remove(w);
  if (!owned_->opened && !holds_saved_screen(w)) w.flags &= static_cast<std::uint16_t>(~WF_POPUP);
  window_destroy(w);
  owned_.reset();
}

Window* UniqueWindow::get() const noexcept { return owned_ ? &owned_->window : nullptr; }

void UniqueWindow::set_title(std::string_view title, std::int16_t position) {
  if (!owned_) return;
  owned_->title.assign(title.substr(0, title.find('\0')));
  owned_->window.title = owned_->title.c_str();
  owned_->window.title_pos = position;
}

const std::string& UniqueWindow::title() const noexcept {
  static const std::string none;
  return owned_ ? owned_->title : none;
}

void UniqueWindow::show() {
  if (!owned_) return;
  window_show(owned_->window);
  owned_->opened = true;
}

std::int16_t UniqueWindow::raise() { return owned_ ? window_raise(owned_->window) : 0; }

void UniqueWindow::open() {
  if (!owned_) return;
  window_open(owned_->window);
  owned_->opened = true;
}

// ---- UniqueMenu ----

struct UniqueMenu::Owned {
  Menu menu{};
  std::array<std::string, MENU_MAX_ITEMS> texts;  // menu.item_text[i] points into texts[i]
};

UniqueMenu::UniqueMenu() noexcept = default;

UniqueMenu::UniqueMenu(MenuKind kind, int x1, int y1, int x2, int y2, const MenuStyle& style)
    : owned_(std::make_unique<Owned>()) {
  menu_create(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
              static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2),
              kind == MenuKind::List ? 1 : 0, style.attr, style.border_attr, style.selected_attr,
              style.hot_attr, style.border_style, style.popup ? 1 : 0, owned_->menu);
  if (owned_->menu.window == nullptr) throw std::bad_alloc();
}

UniqueMenu::~UniqueMenu() { reset(); }

UniqueMenu::UniqueMenu(UniqueMenu&& other) noexcept = default;

UniqueMenu& UniqueMenu::operator=(UniqueMenu&& other) noexcept {
  if (this != &other) {
    reset();
    owned_ = std::move(other.owned_);
  }
  return *this;
}

// Only a menu on the screen is taken down: menu_close counts an open one out of the cover maps
// and repairs the screen under it. A closed pop-up's save buffer holds what was under it when it
// last opened, or nothing if it never did; the screen now shows newer text there, so it is
// freed without putting that picture back.
void UniqueMenu::reset() noexcept {
  if (!owned_) return;
  Menu& m = owned_->menu;
  mouse_hide();
  menu_close(m);
  if (m.window != nullptr) m.window->flags &= static_cast<std::uint16_t>(~WF_POPUP);
  menu_destroy(m);
  mouse_show();
  owned_.reset();
}

Menu* UniqueMenu::get() const noexcept { return owned_ ? &owned_->menu : nullptr; }

bool UniqueMenu::add(std::string_view text, std::int16_t code, std::int16_t hot_index) {
  if (!owned_ || owned_->menu.item_count >= MENU_MAX_ITEMS) return false;
  std::string& kept = owned_->texts[owned_->menu.item_count];
  kept.assign(text.substr(0, text.find('\0')));
  menu_add_item(kept.c_str(), code, hot_index, owned_->menu);
  return true;
}

void UniqueMenu::open() {
  if (!owned_) return;
  mouse_hide();
  menu_open(owned_->menu);
  mouse_show();
}

void UniqueMenu::close() {
  if (!owned_) return;
  mouse_hide();
  menu_close(owned_->menu);
  mouse_show();
}

std::int16_t UniqueMenu::select() { return owned_ ? menu_select(owned_->menu, 0) : 0; }

std::int16_t run_menu_tree(UniqueMenu& bar, std::initializer_list<UniqueMenu*> pulldowns,
                           bool open_bar) {
  if (!bar) return 0;
  std::array<Menu*, MENU_MAX_ITEMS> menus{};
  std::size_t n = 0;
  for (UniqueMenu* p : pulldowns) {
    if (n == menus.size()) break;
    menus[n++] = p != nullptr ? p->get() : nullptr;
  }
  return menu_run_tree(*bar, menus.data(), static_cast<std::int16_t>(n), open_bar ? 1 : 0);
}

}  // namespace panelite
