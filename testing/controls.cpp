// The testing kit's reach into dialogs: controls found by the text that names them, clicked,
// typed into and read, and the dialog's interior checked.
#include <string>

#include "testing/testing.h"

namespace panelite::testkit {

namespace {

// A control's or item's text as a user names it: no blanks at either end, no colon at the end.
std::string plain(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  if (end > begin && text[end - 1] == ':') --end;
  while (end > begin && text[end - 1] == ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

// The radio group's items as the dialog holds them (joined by '|').
std::vector<std::string> radio_items(const Dialog& d, std::int16_t id) {
  std::vector<std::string> items;
  const std::string joined = dialog_control_text(id, d);
  std::size_t at = 0;
  for (;;) {
    const std::size_t bar = joined.find('|', at);
    items.push_back(joined.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  return items;
}

// The screen cell a click on the control lands on.
Cell click_cell(const Dialog& d, std::int16_t id, int item) {
  const Rect r = dialog_control_rect(id, d);
  switch (dialog_control_kind(id, d)) {
    case CONTROL_BUTTON: return {(r.x1 + r.x2 - 1) / 2, r.y1};  // the face, not its shadow
    case CONTROL_CHECK_BOX: return {r.x1 + 1, r.y1};
    case CONTROL_RADIO: return {r.x1 + 1, r.y1 + (item >= 0 ? item : radio_selected(id, d))};
    default: return {r.x1, r.y1};
  }
}

}  // namespace

std::optional<Found> find_control(const Dialog& d, std::string_view name) {
  const std::string want = plain(utf8_to_cp437(name));
  if (want.empty()) return std::nullopt;
  const std::int16_t n = dialog_control_count(d);
  // What a label names comes first: the label's text is the name of the control it names.
  for (std::int16_t id = 0; id < n; ++id) {
    if (dialog_control_kind(id, d) != CONTROL_LABEL) continue;
    if (plain(dialog_control_text(id, d)) != want) continue;
    const std::int16_t target = label_target(id, d);
    if (dialog_control_kind(target, d) != CONTROL_NONE) return Found{target, -1};
  }
  for (std::int16_t id = 0; id < n; ++id) {
    const std::int16_t kind = dialog_control_kind(id, d);
    if (kind == CONTROL_RADIO) {
      const std::vector<std::string> items = radio_items(d, id);
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (plain(items[i]) == want) return Found{id, static_cast<int>(i)};
      }
    } else if (kind != CONTROL_LABEL && plain(dialog_control_text(id, d)) == want) {
      return Found{id, -1};
    }
  }
  return std::nullopt;
}

bool press(HeadlessPC& pc, const Dialog& d, std::int16_t id, int item) {
  if (dialog_control_kind(id, d) == CONTROL_NONE) return false;
  const Cell c = click_cell(d, id, item);
  // A program looks at the presses every 3 ticks, and the script counts a press as seen once
  // the program asked the driver anything about the buttons, which may be that much earlier;
  // a press within 4 ticks of the one it takes is taken for that one's second (a double
  // press, wherever it lands), and one while it follows a button held down for part of that.
  // The next step waits all of that out, as a person's next click comes later.
  pc.mouse_move(c.x, c.y).click().ticks(12);
  return true;
}

bool press(HeadlessPC& pc, const Dialog& d, std::string_view name) {
  const std::optional<Found> f = find_control(d, name);
  return f.has_value() && press(pc, d, f->id, f->item);
}

bool type_into(HeadlessPC& pc, const Dialog& d, std::string_view name, std::string_view utf8) {
  const std::optional<Found> f = find_control(d, name);
  if (!f.has_value() || !press(pc, d, f->id, f->item)) return false;
  pc.key("End").type(utf8_to_cp437(utf8));
  return true;
}

std::string control_value(const Dialog& d, std::int16_t id) {
  switch (dialog_control_kind(id, d)) {
    case CONTROL_INPUT_LINE: return input_line_text_utf8(id, d);
    case CONTROL_MASKED_FIELD: return cp437_to_utf8(masked_field_text(id, d));
    case CONTROL_CHECK_BOX: return check_box_checked(id, d) != 0 ? "checked" : "unchecked";
    case CONTROL_RADIO: {
      const std::vector<std::string> items = radio_items(d, id);
      const std::int16_t i = radio_selected(id, d);
      return i >= 0 && static_cast<std::size_t>(i) < items.size()
                 ? cp437_to_utf8(items[static_cast<std::size_t>(i)])
                 : "";
    }
    case CONTROL_LIST_BOX:
      return cp437_to_utf8(list_box_item_text(id, list_box_selection(id, d), d));
    case CONTROL_SCROLL_BAR: return std::to_string(scroll_bar_value(id, d));
    case CONTROL_COMBO_BOX:
      return cp437_to_utf8(combo_box_item_text(id, combo_box_selection(id, d), d));
    case CONTROL_PROGRESS_BAR: return std::to_string(progress_bar_value(id, d));
    default: return cp437_to_utf8(dialog_control_text(id, d));
  }
}

std::string control_value(const Dialog& d, std::string_view name) {
  const std::optional<Found> f = find_control(d, name);
  return f.has_value() ? control_value(d, f->id) : "";
}

std::string dialog_text(const HeadlessPC& pc, const Dialog& d) {
  const Rect r = d.window.rect;
  std::string out;
  for (int y = r.y1 + 1; y < r.y2; ++y) {
    const std::string row = row_utf8(pc, y);
    // The row's glyphs from the interior's first column to its last: count characters, since
    // a glyph may take several bytes.
    std::string line;
    int col = 0;
    for (std::size_t i = 0; i < row.size();) {
      std::size_t len = 1;
      const auto b = static_cast<unsigned char>(row[i]);
      if (b >= 0xF0)
        len = 4;
      else if (b >= 0xE0)
        len = 3;
      else if (b >= 0xC0)
        len = 2;
      if (col > r.x1 && col < r.x2) line += row.substr(i, len);
      i += len;
      ++col;
    }
    out += line + '\n';
  }
  return out;
}

Check check_dialog(const HeadlessPC& pc, const Dialog& d, int first_row,
                   const std::vector<std::string>& expected) {
  const int interior_rows = d.window.rect.y2 - d.window.rect.y1 - 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const long long row = static_cast<long long>(first_row) + static_cast<long long>(i);
    if (row < 0 || row >= interior_rows) {
      Check c;
      c.ok = false;
      c.report = "check_dialog: interior row " + std::to_string(row) + " is outside the dialog's " +
                 std::to_string(interior_rows) + " rows\n" + screen_dump(pc);
      return c;
    }
    Check c = check_text(pc, d.window.rect.x1 + 1, d.window.rect.y1 + 1 + static_cast<int>(row),
                         expected[i]);
    if (!c) {
      c.report = "check_dialog: interior row " + std::to_string(row) + ":\n" + c.report;
      return c;
    }
  }
  return {};
}

}  // namespace panelite::testkit
