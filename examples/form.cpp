// A data-entry form whose fields are checked as each one is left: a name that must not be
// empty, a date of birth that must be a real date, a telephone number that must be complete and
// a quantity from 1 to 99. Enter, Tab or Down go to the next field, Up to the one before; a field
// that fails its check keeps the cursor and says why on the status line. Esc cancels.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

// Why a value fails its field's check, or nullptr when it passes.
using Check = const char* (*)(const char* value);

const char* check_name(const char* value) {
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p != ' ') return nullptr;
  }
  return "Please give a name.";
}

const char* check_date(const char* value) {
  int day = 0, month = 0, year = 0;
  if (std::sscanf(value, "%2d/%2d/%4d", &day, &month, &year) != 3 || year < 1900) {
    return "A date is day/month/year, the year from 1900 on.";
  }
  static constexpr int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return "The month runs from 1 to 12.";
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = month == 2 && !leap ? 28 : DAYS[month - 1];
  if (day < 1 || day > last) return "That month has no such day.";
  return nullptr;
}

const char* check_phone(const char* value) {
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p == '_') return "The telephone number has ten digits.";
  }
  return std::strlen(value) == 14 ? nullptr : "The telephone number has ten digits.";
}

const char* check_quantity(const char* value) {
  const int n = std::atoi(value);
  return n >= 1 && n <= 99 ? nullptr : "Order from 1 to 99.";
}

struct Field {
  const char* label;
  const char* tmpl;
  const char* mask;
  std::int16_t strip;  // 1: unfilled positions are removed from the value
  Check check;
  char value[32];
};

Field fields[] = {
    {"Name", "______________________________", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 1, check_name, ""},
    {"Date of birth", "__/__/____", "## ## ####", 0, check_date, ""},
    {"Telephone", "(___) ___-____", " ###  ### ####", 0, check_phone, ""},
    {"Quantity", "__", "##", 1, check_quantity, ""},
};
constexpr int FIELD_COUNT = sizeof fields / sizeof fields[0];
constexpr int FIELD_COLUMN = 18;

// Clipped: a message that reached the status line's last cell would scroll its one row away.
void say(Window& status, const char* text) {
  window_put_string_at(1, 0, "", status);
  window_clear_to_eol(status);
  window_put_string_clipped(1, 0, text, status);
}

}  // namespace

// Returns true when the form was filled in, false when it was cancelled.
bool form_example() {
  UniqueWindow form(10, 4, 69, 15, 1);
  form->attr = attr(Color::Black, Color::LightGray);
  form->border_attr = attr(Color::Blue, Color::LightGray);
  form.set_title(" Order ");
  form.show();
  UniqueWindow status(0, screen_rows - 1, screen_cols - 1, screen_rows - 1);
  status->attr = attr(Color::White, Color::Red);
  status.show();
  say(*status, "Enter/Tab/Down next field, Up previous, Esc cancel.");

  for (int i = 0; i < FIELD_COUNT; ++i) {
    window_put_string_at(2, static_cast<std::int16_t>(1 + 2 * i), fields[i].label, *form);
    entry_draw_field(FIELD_COLUMN, static_cast<std::int16_t>(1 + 2 * i), 0x1F, fields[i].value,
                     fields[i].tmpl, *form);
  }

  int current = 0;
  while (current < FIELD_COUNT) {
    Field& f = fields[current];
    window_put_string_at(FIELD_COLUMN, static_cast<std::int16_t>(1 + 2 * current), "", *form);
    const std::int16_t key =
        window_get_string(f.value, sizeof f.value, f.tmpl, f.mask, 0x1F, f.strip, *form);
    if (key == key::Esc) return false;
    if (key == -1) continue;  // a click outside the field: stay in it
    if (const char* why = f.check(f.value)) {
      say(*status, why);
      continue;
    }
    say(*status, "");
    current += (key == key::Up || key == key::PgUp) ? (current > 0 ? -1 : 0) : 1;
  }

  UniqueWindow done(20, 8, 59, 13, 2, true);  // a pop-up: the form shows again when it goes
  done.set_title(" Thank you ");
  done.show();
  window_printf(*done, "%s, %s x", fields[0].value, fields[3].value);
  window_put_string_at(JUSTIFY_CENTER, 2, "Any key ends.", *done);
  event_wait();
  return true;
}

int main() {
  return run_in_terminal([] { form_example(); });
}
