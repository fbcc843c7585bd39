// The order form: a package field that decides the description and price shown, then seven
// masked fields the viewer moves through with Tab, Enter and the arrow keys.
//
// The mouse pointer is hidden around every piece of drawing and shown after it, in pairs, so the
// demonstration leaves the pointer's visibility as it found it.
#include "demo/demo.h"
#include "demo/texts.h"

namespace panelite {

namespace {

constexpr std::int16_t FIELD_ATTR = 0x3E;  // yellow on cyan: the fields and the price
constexpr std::int16_t TEXT_ATTR = 0x3F;   // white on cyan: the fixed texts
constexpr std::int16_t NOTE_ATTR = 0x30;   // black on cyan: border, prompts, description

char name_value[40];
char address_value[40];
char city_value[30];
char state_value[10];
char zip_value[10];
char phone_value[20];
char password_value[10];

void put_cursor(std::int16_t x, std::int16_t y, Window& w) {
  w.cur_x = x;
  w.cur_y = y;
}

void draw_form(Window& form) {
  for (int i = 0; i < 5; ++i) {
    window_put_string_at(2, static_cast<std::int16_t>(2 + i), order_address_lines[i], form);
  }
  window_put_string_at(4, 8, order_line, form);
  for (int i = 0; i < 5; ++i) {
    window_put_string_at(10, static_cast<std::int16_t>(10 + i), form_labels[i], form);
  }
  form.attr = FIELD_ATTR;
  for (const FormField& field : form_fields) {
    window_put_string_at(field.column, field.row, field.tmpl, form);
    window_put_string_at(field.column, field.row, field.value, form);
  }
  form.attr = NOTE_ATTR;
  window_put_string_at(11, 17, form_first_prompt, form);
}

// Package 1 when the field holds "1"; any other value, the empty one included, is package 2.
void show_package(Window& form) {
  form.attr = NOTE_ATTR;
  window_put_string_at(6, 17, form_fields_prompt, form);
  form.attr = FIELD_ATTR;
  const bool first = package_choice[0] == '1';
  if (first) {
    window_put_string_at(40, 8, package_prices[0], form);
  } else {
    package_choice[0] = '2';
    package_choice[1] = '\0';
    window_put_string_at(40, 8, package_prices[1], form);
    window_put_string_at(34, 8, package_choice, form);
  }
  form.attr = NOTE_ATTR;
  const int package = first ? 0 : 1;
  window_put_string_at(38, 1, package_headings[package], form);
  const int items = first ? 4 : 5;
  for (int i = 0; i < items; ++i) {
    window_put_string_at(38, static_cast<std::int16_t>(2 + i), package_items[i], form);
  }
  if (!first) form.attr = TEXT_ATTR;
}

// The field loop. Returns when the form is complete or cancelled.
void run_fields(Window& form) {
  int field = 0;
  for (;;) {
    const FormField& f = form_fields[field];
    put_cursor(f.column, f.row, form);
    const std::int16_t key =
        window_get_string(f.value, f.value_size, f.tmpl, f.mask, FIELD_ATTR, f.strip, form);
    switch (key) {
      case KEY_TAB:
      case KEY_DOWN: field = (field + 1) % FORM_FIELD_COUNT; break;
      case KEY_ENTER:
        if (field == FORM_FIELD_COUNT - 1) return;
        ++field;
        break;
      case KEY_UP: field = (field + FORM_FIELD_COUNT - 1) % FORM_FIELD_COUNT; break;
      case KEY_PGUP:
      case KEY_PGDN:
      case KEY_ESC:
      case -1:  // a mouse press outside the field
        return;
      default: break;  // the same field again
    }
  }
}

void remove_form(Window& form) {
  mouse_hide();
  window_remove(form);
  mouse_show();
}

}  // namespace

char package_choice[2] = "2";

const FormField form_fields[FORM_FIELD_COUNT] = {
    {23, 10, "___________________________________", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 1,
     name_value, sizeof name_value},
    {23, 11, "___________________________________", "***********************************", 1,
     address_value, sizeof address_value},
    {23, 12, "____________________", "UAAAAAAAAAAAAAAAAAAA", 1, city_value, sizeof city_value},
    {52, 12, "__", "UU", 1, state_value, sizeof state_value},
    {62, 12, "_____", "#####", 1, zip_value, sizeof zip_value},
    {23, 13, "(___) ___-____", " ###  ### ####", 0, phone_value, sizeof phone_value},
    {23, 14, "________", "AAAAAAAA", 1, password_value, sizeof password_value},
};

void demo_entry_form() {
  window_clear(main_window);
  show_caption(caption_entry);
  Window form;
  if (window_create(2, 4, 77, 23, 2, 0, form) != 0) return;
  form.border_attr = NOTE_ATTR;
  form.attr = TEXT_ATTR;
  form.title = form_title;
  mouse_hide();
  window_show(form);
  draw_form(form);
  mouse_show();

  put_cursor(34, 8, form);
  const std::int16_t key =
      window_get_string(package_choice, sizeof package_choice, "_", "#", FIELD_ATTR, 1, form);
  if (key == KEY_ESC) {
    remove_form(form);
    return;
  }
  mouse_hide();
  show_package(form);
  mouse_show();
  run_fields(form);
  remove_form(form);
}

}  // namespace panelite
