// The C++ dialog: items that describe controls bound to the program's variables, and the
// DialogBox that builds them into a Dialog record and moves the values in and out.
#include "cxx/dialog.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

namespace panelite::ui {

// One flat record serves every kind of control: each factory fills only the fields its kind uses,
// and add_control(), load() and store() switch on the kind to know which of them to read. A new
// kind therefore needs a case in all three when it carries a value. The record owns its texts but
// only borrows the program's variables.
struct Item::Description {
  enum class Kind : std::uint8_t {
    Text,
    Label,
    Button,
    CheckBox,
    Radio,
    InputLine,
    MaskedField,
    ListBox,
    ScrollBar,
    ComboBox
  };
  Kind kind = Kind::Text;
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;                // UTF-8
  std::vector<std::string> items;  // UTF-8
  std::int16_t justify = JUSTIFY_LEFT;
  std::string tmpl, mask;
  bool strip = false;
  bool vertical = true;
  // The maximum also carries an input line's max_length, just as width carries a scroll bar's
  // length.
  int minimum = 0, maximum = 0, page = 1;
  // The kind decides which pointer is set: flag for a check box, string for input lines and masked
  // fields, number for radio groups, list boxes, combo boxes and scroll bars. load() and store()
  // dereference it without a null check, relying on the factories having taken a reference.
  bool* flag = nullptr;
  int* number = nullptr;
  std::string* string = nullptr;
  Button button = Button::none();
};

namespace {

using Kind = Item::Description::Kind;

// Each button constructed with a position and text takes the next serial, and copies carry it
// along, so equality means the same origin rather than the same text or place. Being atomic, it
// gives distinct serials to buttons made on different threads.
std::atomic<std::uint32_t> next_serial{1};  // 0 is Button::none()

// Clamps instead of letting the cast wrap: 40000 becomes 32767, where a plain cast would give
// -25536.
std::int16_t i16(int v) {
  return static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

std::string cp437(std::string_view utf8) { return utf8_to_cp437(utf8); }

// Runs fill at once, while the description is still mutable and the factory's parameters that the
// lambdas capture by reference still exist. The Item then holds it as const.
Item make(Kind kind, int x, int y, auto&& fill) {
  auto desc = std::make_shared<Item::Description>();
  desc->kind = kind;
  desc->x = x;
  desc->y = y;
  fill(*desc);
  return Item(std::move(desc));
}

std::int16_t button_roles(ButtonRole role) {
  switch (role) {
    case ButtonRole::Default: return BUTTON_DEFAULT;
    case ButtonRole::Cancel: return BUTTON_CANCEL;
    case ButtonRole::DefaultAndCancel: return BUTTON_DEFAULT | BUTTON_CANCEL;
    case ButtonRole::Normal: break;
  }
  return BUTTON_NORMAL;
}

}  // namespace

// ---- Buttons and items ----

Button::Button(int x, int y, std::string_view text, ButtonRole role, int width)
    : serial_(next_serial++), x_(x), y_(y), width_(width), text_(text), role_(role) {}

// The default constructor leaves the serial at 0, which the counter starts above, so every none()
// equals every other.
Button Button::none() { return Button(); }

bool Button::cancels() const noexcept {
  return serial_ == 0 || role_ == ButtonRole::Cancel || role_ == ButtonRole::DefaultAndCancel;
}

// The position stays in the button copy and the description's own x and y remain 0. The copy keeps
// its serial, which is what lets the result of run() compare equal to the program's button.
Item::Item(const Button& button) {
  auto desc = std::make_shared<Description>();
  desc->kind = Kind::Button;
  desc->button = button;
  description_ = std::move(desc);
}

Item static_text(int x, int y, int width, int height, std::string_view text, std::int16_t justify) {
  return make(Kind::Text, x, y, [&](Item::Description& s) {
    s.width = width;
    s.height = height;
    s.text = text;
    s.justify = justify;
  });
}

Item label(int x, int y, std::string_view text) {
  return make(Kind::Label, x, y, [&](Item::Description& s) { s.text = text; });
}

Item check_box(int x, int y, std::string_view text, bool& value) {
  return make(Kind::CheckBox, x, y, [&](Item::Description& s) {
    s.text = text;
    s.flag = &value;
  });
}

Item radio_group(int x, int y, std::vector<std::string> items, int& selected) {
  return make(Kind::Radio, x, y, [&](Item::Description& s) {
    s.items = std::move(items);
    s.number = &selected;
  });
}

Item input_line(int x, int y, int width, std::string& value, int max_length) {
  return make(Kind::InputLine, x, y, [&](Item::Description& s) {
    s.width = width;
    s.maximum = max_length;
    s.string = &value;
  });
}

Item masked_field(int x, int y, std::string_view tmpl, std::string_view mask, std::string& value,
                  bool strip) {
  return make(Kind::MaskedField, x, y, [&](Item::Description& s) {
    s.tmpl = tmpl;
    s.mask = mask;
    s.string = &value;
    s.strip = strip;
  });
}

Item list_box(int x, int y, int width, int height, std::vector<std::string> items, int& selected) {
  return make(Kind::ListBox, x, y, [&](Item::Description& s) {
    s.width = width;
    s.height = height;
    s.items = std::move(items);
    s.number = &selected;
  });
}

Item scroll_bar(int x, int y, int length, bool vertical, int minimum, int maximum, int page,
                int& value) {
  return make(Kind::ScrollBar, x, y, [&](Item::Description& s) {
    s.width = length;
    s.vertical = vertical;
    s.minimum = minimum;
    s.maximum = maximum;
    s.page = page;
    s.number = &value;
  });
}

Item combo_box(int x, int y, int width, std::vector<std::string> items, int& selected) {
  return make(Kind::ComboBox, x, y, [&](Item::Description& s) {
    s.width = width;
    s.items = std::move(items);
    s.number = &selected;
  });
}

// ---- The dialog ----

struct DialogBox::State {
  // The three vectors below run in parallel: index i is the same item in each, in list order. The
  // constructor appends to all of them together.
  Dialog d{};
  std::vector<std::shared_ptr<const Item::Description>> descriptions;
  std::vector<std::int16_t> ids;    // each item's control
  // Stays empty for items that are not text.
  std::vector<std::string> loaded;  // a text item's value as load() found it (UTF-8)
};

namespace {

// Adds one item's control; its value comes with load().
std::int16_t add_control(const Item::Description& s, Dialog& d) {
  const std::int16_t x = i16(s.x), y = i16(s.y);
  switch (s.kind) {
    case Kind::Text:
      return static_text_add(x, y, i16(s.width), i16(s.height), cp437(s.text).c_str(), s.justify,
                             d);
    // The target is -1 for now, because the item that follows has no id until it is added; the
    // constructor links the two afterwards.
    case Kind::Label: return label_add(x, y, cp437(s.text).c_str(), -1, d);
    case Kind::Button:
      return button_add(i16(s.button.x()), i16(s.button.y()), i16(s.button.width()),
                        cp437(s.button.text()).c_str(), button_roles(s.button.role()), d);
    case Kind::CheckBox: return check_box_add(x, y, cp437(s.text).c_str(), 0, d);
    case Kind::Radio: {
      // All texts are converted before any pointer is taken. Collecting c_str() in the first loop
      // would leave dangling pointers whenever the vector grew and moved its strings. The list box
      // and combo box cases keep the same two steps.
      std::vector<std::string> texts;
      for (const std::string& t : s.items) texts.push_back(cp437(t));
      std::vector<const char*> items;
      for (const std::string& t : texts) items.push_back(t.c_str());
      return radio_add(x, y, items.data(), i16(static_cast<int>(items.size())), 0, d);
    }
    case Kind::InputLine: return input_line_add(x, y, i16(s.width), i16(s.maximum), "", d);
    case Kind::MaskedField:
      // The template is converted to code page 437, but the mask is passed on as given.
      return masked_field_add(x, y, cp437(s.tmpl).c_str(), s.mask.c_str(), "", s.strip ? 1 : 0, d);
    case Kind::ListBox: {
      std::vector<std::string> texts;
      for (const std::string& t : s.items) texts.push_back(cp437(t));
      std::vector<const char*> items;
      for (const std::string& t : texts) items.push_back(t.c_str());
      return list_box_add(x, y, i16(s.width), i16(s.height), items.data(),
                          static_cast<std::int32_t>(items.size()), d);
    }
    case Kind::ComboBox: {
      std::vector<std::string> texts;
      for (const std::string& t : s.items) texts.push_back(cp437(t));
      std::vector<const char*> items;
      for (const std::string& t : texts) items.push_back(t.c_str());
      return combo_box_add(x, y, i16(s.width), items.data(),
                           static_cast<std::int32_t>(items.size()), 0, d);
    }
    case Kind::ScrollBar:
      // The bar starts at its minimum; load() sets the bound value later.
      return scroll_bar_add(x, y, i16(s.width), s.vertical ? 1 : 0, s.minimum, s.maximum, s.page,
                            s.minimum, d);
  }
  return -1;
}

}  // namespace

DialogBox::DialogBox(std::string_view title, int width, int height,
                     std::initializer_list<Item> items)
    : DialogBox(title, width, height, std::vector<Item>(items)) {}

DialogBox::DialogBox(std::string_view title, int width, int height, const std::vector<Item>& items)
    : state_(std::make_unique<State>()) {
  Dialog& d = state_->d;
  // When this throws, the destructor does not run, so dialog_destroy() is not called for a dialog
  // that was never created.
  if (dialog_create(i16(width), i16(height), cp437(title).c_str(), d) != 0) throw std::bad_alloc();
  for (const Item& item : items) {
    // The dialog keeps its own copy of the description, so the Items may go away after
    // construction, but the copied pointers still refer to the program's variables.
    state_->descriptions.push_back(std::make_shared<const Item::Description>(item.description()));
    state_->ids.push_back(add_control(item.description(), d));
    state_->loaded.emplace_back();
  }
  // A label names the item after it.
  for (std::size_t i = 0; i + 1 < state_->descriptions.size(); ++i) {
    if (state_->descriptions[i]->kind == Kind::Label) {
      label_set_target(state_->ids[i], state_->ids[i + 1], d);
    }
  }
}

// The record lives inside State, so it is destroyed here, before the unique_ptr frees it.
DialogBox::~DialogBox() {
  if (state_) dialog_destroy(state_->d);
}

void DialogBox::load() {
  Dialog& d = state_->d;
  for (std::size_t i = 0; i < state_->descriptions.size(); ++i) {
    const Item::Description& s = *state_->descriptions[i];
    const std::int16_t id = state_->ids[i];
    switch (s.kind) {
      case Kind::CheckBox: check_box_set(id, *s.flag ? 1 : 0, d); break;
      case Kind::Radio: radio_select(id, i16(*s.number), d); break;
      case Kind::InputLine:
        // Remembers the value as shown, for store() to tell an edited field from an untouched one.
        state_->loaded[i] = *s.string;
        input_line_set_text_utf8(id, s.string->c_str(), d);
        break;
      case Kind::MaskedField:
        state_->loaded[i] = *s.string;
        masked_field_set_text(id, cp437(*s.string).c_str(), d);
        break;
      case Kind::ListBox: list_box_select(id, *s.number, d); break;
      case Kind::ComboBox: combo_box_select(id, *s.number, d); break;
      case Kind::ScrollBar: scroll_bar_set_value(id, *s.number, d); break;
      default: break;
    }
  }
}

void DialogBox::store() {
  const Dialog& d = state_->d;
  for (std::size_t i = 0; i < state_->descriptions.size(); ++i) {
    const Item::Description& s = *state_->descriptions[i];
    const std::int16_t id = state_->ids[i];
    // A text that comes back as it went in keeps the program's bytes, characters code page
    // 437 lacks included.
    const auto give_back = [&](const std::string& shown) {
      // The comparison is made in code page 437, the form the control returns. A loaded "Ж", which
      // that page lacks, is shown as the replacement character; left alone, it matches the
      // converted original and the variable keeps "Ж". Once the user adds a letter the whole text
      // is converted back, and the replacement is stored in its place.
      if (shown != cp437(state_->loaded[i])) *s.string = cp437_to_utf8(shown);
    };
    switch (s.kind) {
      case Kind::CheckBox: *s.flag = check_box_checked(id, d) != 0; break;
      case Kind::Radio: *s.number = radio_selected(id, d); break;
      case Kind::InputLine: give_back(input_line_text(id, d)); break;
      case Kind::MaskedField: give_back(masked_field_text(id, d)); break;
      case Kind::ListBox: *s.number = list_box_selection(id, d); break;
      case Kind::ComboBox: *s.number = combo_box_selection(id, d); break;
      case Kind::ScrollBar: *s.number = scroll_bar_value(id, d); break;
      default: break;
    }
  }
}

// Loads, runs, then maps the control id that ended the dialog back to a Button by searching the
// parallel vectors. The result starts as none(), so an id that matches no button item returns
// that.
Button DialogBox::run() {
  load();
  const std::int16_t pressed = dialog_run(state_->d);
  Button result = Button::none();
  for (std::size_t i = 0; i < state_->descriptions.size(); ++i) {
    // The sign test keeps a negative result from matching an item whose stored id is -1.
    if (pressed >= 0 && state_->ids[i] == pressed &&
        state_->descriptions[i]->kind == Kind::Button) {
      result = state_->descriptions[i]->button;
    }
  }
  // none() counts as cancelling too, so one test covers both a cancel button and an end without
  // any button.
  if (!result.cancels()) store();
  return result;
}

bool DialogBox::resized() const noexcept { return state_->d.resized != 0; }

void DialogBox::place(int x, int y) { dialog_place(i16(x), i16(y), state_->d); }

Dialog& DialogBox::dialog() noexcept { return state_->d; }

const Dialog& DialogBox::dialog() const noexcept { return state_->d; }

std::int16_t DialogBox::id(std::size_t index) const noexcept {
  return index < state_->ids.size() ? state_->ids[index] : static_cast<std::int16_t>(-1);
}

std::int16_t DialogBox::id(const Button& button) const noexcept {
  // Without this test, an item built from none() would match and its id would be returned. If the
  // same button is listed twice, the loop below gives the first one's id.
  if (button == Button::none()) return -1;
  for (std::size_t i = 0; i < state_->descriptions.size(); ++i) {
    if (state_->descriptions[i]->kind == Kind::Button &&
        state_->descriptions[i]->button == button) {
      return state_->ids[i];
    }
  }
  return -1;
}

}  // namespace panelite::ui
