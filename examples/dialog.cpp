// An export dialog with every kind of control: a file name (an input line), a date (a masked
// field), a format (a radio group), two options (check boxes), the sheet to export from a list
// of 500 (a list box whose items the program gives as they are shown), a quality (a scroll
// bar), labels naming them, static text, and three buttons. The program runs the dialog one
// event at a time, so its summary follows every change and Preview does not close it; Export
// or Cancel (or Esc) does. Then it says what it did and waits for a key.
#include <cstdio>
#include <string>

#include <panelite/cxx/cxx.h>
#include <panelite/panelite.h>

using namespace panelite;

namespace {

constexpr std::int32_t SHEETS = 500;
const char* const FORMATS[] = {"&CSV", "&JSON", "Plain &text"};
const char* const FORMAT_NAMES[] = {"CSV", "JSON", "plain text"};

void sheet_name(std::int32_t index, char* text, std::int16_t size, void* /*context*/) {
  std::snprintf(text, static_cast<std::size_t>(size), "Sheet %d", static_cast<int>(index + 1));
}

}  // namespace

// What the user chose, for the program (and its test).
struct ExportChoice {
  bool exported = false;
  std::string file;  // UTF-8
  std::string date;
  int format = 0;
  bool header = false;
  bool open_after = false;
  int sheet = 0;  // from 1
  int quality = 0;
  int previews = 0;
};

// The dialog and the ids of its controls.
struct ExportDialog {
  Dialog d{};
  std::int16_t file = -1, date = -1, format = -1, header = -1, open_after = -1, sheets = -1,
               quality = -1, percent = -1, summary = -1, export_button = -1, preview = -1,
               cancel = -1;

  ExportDialog() {
    dialog_create(64, 20, " Export ", d);
    // Each label names the control added after it.
    const auto named = [this](std::int16_t x, std::int16_t y, const char* text, auto add) {
      const std::int16_t label = label_add(x, y, text, -1, d);
      const std::int16_t id = add();
      label_set_target(label, id, d);
      return id;
    };
    file =
        named(1, 0, "&File name:", [&] { return input_line_add(13, 0, 30, 120, "report.csv", d); });
    date = named(1, 2, "&Date:", [&] {
      return masked_field_add(13, 2, "__/__/____", "## ## ####", "31/12/2025", 0, d);
    });
    format = named(1, 4, "Fo&rmat:", [&] { return radio_add(13, 4, FORMATS, 3, 0, d); });
    header = check_box_add(32, 4, "&Header row", 1, d);
    open_after = check_box_add(32, 5, "&Open when done", 0, d);
    sheets = named(1, 8, "&Sheet:", [&] {
      return list_box_add_source(13, 8, 16, 6, sheet_name, nullptr, SHEETS, d);
    });
    quality =
        named(32, 8, "&Quality:", [&] { return scroll_bar_add(32, 9, 22, 0, 0, 100, 10, 80, d); });
    percent = static_text_add(55, 9, 5, 1, "", JUSTIFY_RIGHT, d);
    summary = static_text_add(32, 11, 28, 3, "", JUSTIFY_BOTH, d);
    export_button = button_add(13, 15, 0, "&Export", BUTTON_DEFAULT, d);
    preview = button_add(26, 15, 0, "&Preview", BUTTON_NORMAL, d);
    cancel = button_add(40, 15, 0, "Cancel", BUTTON_CANCEL, d);
    show_values("");
  }
  ~ExportDialog() { dialog_destroy(d); }

  // The quality in figures, and a summary of the choices (after `lead`, when given).
  void show_values(const std::string& lead) {
    char text[160];
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(scroll_bar_value(quality, d)));
    static_text_set(percent, text, d);
    std::snprintf(text, sizeof text, "%sSheet %d as %s%s.", lead.c_str(),
                  static_cast<int>(list_box_selection(sheets, d) + 1),
                  FORMAT_NAMES[radio_selected(format, d)],
                  check_box_checked(header, d) ? ", with a header row" : "");
    static_text_set(summary, text, d);
  }

  ExportChoice choice() const {
    ExportChoice c;
    c.file = input_line_text_utf8(file, d);
    c.date = masked_field_text(date, d);
    c.format = radio_selected(format, d);
    c.header = check_box_checked(header, d) != 0;
    c.open_after = check_box_checked(open_after, d) != 0;
    c.sheet = static_cast<int>(list_box_selection(sheets, d) + 1);
    c.quality = static_cast<int>(scroll_bar_value(quality, d));
    return c;
  }
};

// The report the dialog exports, its status line, and the dialog over them.
struct ExportScreen {
  UniqueWindow page{0, 0, screen_cols - 1, screen_rows - 2, 1};
  UniqueWindow status{0, screen_rows - 1, screen_cols - 1, screen_rows - 1};
  ExportDialog dialog;

  ExportScreen() {
    page->attr = attr(Color::White, Color::Blue);
    page->border_attr = attr(Color::LightCyan, Color::Blue);
    page.set_title(" Quarterly report ");
    page.show();
    for (int row = 1; row < 16; row += 2) {
      window_put_string_at(2, static_cast<std::int16_t>(row), "Region   Q1    Q2    Q3    Q4",
                           *page);
    }
    status->attr = attr(Color::Black, Color::Cyan);
    status.show();
    window_put_string_clipped(1, 0, "Tab moves, Alt+letter jumps, Enter exports, Esc cancels",
                              *status);
  }

  // Runs the dialog until Export, Cancel or Esc; says what was done and waits for a key.
  ExportChoice run() {
    ExportDialog& e = dialog;
    int previews = 0;
    bool exported = false;
    for (;;) {
      const DialogEvent ev = dialog_step(e.d);
      if (ev.kind == DIALOG_CHANGED) e.show_values("");
      if (ev.kind == DIALOG_PRESSED && ev.control == e.preview) {
        ++previews;
        e.show_values("Preview: ");
        continue;
      }
      if (ev.kind == DIALOG_PRESSED || ev.kind == DIALOG_CANCELLED || ev.kind == DIALOG_RESIZED) {
        exported = ev.kind == DIALOG_PRESSED && ev.control == e.export_button;
        break;
      }
    }
    dialog_close(e.d);

    ExportChoice c = e.choice();
    c.exported = exported;
    c.previews = previews;
    char said[160];
    if (exported) {
      std::snprintf(said, sizeof said, "Exported sheet %d as %s, quality %d%%.", c.sheet,
                    FORMAT_NAMES[c.format], c.quality);
    } else {
      std::snprintf(said, sizeof said, "Nothing was exported.");
    }
    window_put_string_at(2, 18, said, *page);
    window_put_string_at_utf8(2, 19, ("File: " + c.file).c_str(), *page);
    window_clear_line(*status);
    window_put_string_clipped(1, 0, "Press a key to end.", *status);
    event_wait();
    return c;
  }
};

ExportChoice dialog_example() {
  ExportScreen screen;
  return screen.run();
}

int main() {
  return run_in_terminal([] { dialog_example(); });
}
