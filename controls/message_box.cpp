// Message boxes: a wrapped text and a row of buttons, sized to fit; and input boxes: a prompt,
// a line and OK and Cancel.
#include <algorithm>

#include "controls/dialog_internal.h"
#include "video/video.h"

namespace panelite {

namespace {

// The buttons in the order they show, with their texts (hot keys marked) and roles.
struct ButtonKind {
  std::int16_t bit;
  const char* text;
};
// The order also decides the default when the caller names none that fits: Yes before No, OK
// before Cancel. The texts must differ, as message_box_choice() tells the buttons apart by them.
constexpr ButtonKind BUTTONS[] = {{MESSAGE_YES, "&Yes"},
                                  {MESSAGE_NO, "&No"},
                                  {MESSAGE_OK, "&OK"},
                                  {MESSAGE_RETRY, "&Retry"},
                                  {MESSAGE_CANCEL, "Cancel"}};
constexpr int BUTTON_WIDTH = 10;  // each button's face
constexpr int BUTTON_GAP = 2;     // blanks between buttons (a shadow's column included)
constexpr int MARGIN = 2;         // blank columns between the border and the text
// Flags outside this set are ignored, so a new kind of button belongs both here and in BUTTONS.
constexpr std::int16_t ALL_BUTTONS =
    MESSAGE_OK | MESSAGE_CANCEL | MESSAGE_YES | MESSAGE_NO | MESSAGE_RETRY;

// Counts the bytes between newlines: a line of 2 and a line of 4 give 4, an empty text gives 0.
int longest_line(const std::string& text) {
  int longest = 0, run = 0;
  for (const char ch : text) {
    run = ch == '\n' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

int title_length(const char* title) {
  return title == nullptr ? 0 : static_cast<int>(std::string(title).size());
}

}  // namespace

// Settles the buttons first, since the box's width depends on how many there are. Returns -1 when
// the dialog cannot be created, otherwise 0.
std::int16_t message_box_create(const char* title, const char* text, std::int16_t width,
                                std::int16_t buttons, std::int16_t default_button, Dialog& d) {
  const std::string body = text == nullptr ? "" : text;
  if ((buttons & ALL_BUTTONS) == 0) buttons = MESSAGE_OK;
  int shown = 0;
  for (const ButtonKind& b : BUTTONS) shown += (buttons & b.bit) != 0 ? 1 : 0;
  // The default must be a single flag among the buttons shown. n & (n - 1) drops the lowest set
  // bit, so anything left means that more than one was given.
  if ((buttons & default_button & ALL_BUTTONS) == 0 ||
      (default_button & (default_button - 1)) != 0) {
    default_button = 0;
    for (const ButtonKind& b : BUTTONS) {
      if ((buttons & b.bit) != 0) {
        default_button = b.bit;
        break;
      }
    }
  }
  // Three buttons take 3 * 10 + 2 * 2 = 34 columns. At least one is shown, so the gaps cannot go
  // below 0.
  const int row_width = shown * BUTTON_WIDTH + (shown - 1) * BUTTON_GAP;
  int wrap = width > 0 ? width : std::min<int>(std::max(longest_line(body), 1), MESSAGE_BOX_WIDTH);
  // As wide as the text, the buttons and the title need, and no wider than the screen.
  const int max_wrap = std::max(1, screen_cols - 2 - 2 * MARGIN);
  wrap = std::min(wrap, max_wrap);
  // With a wrap of 20, two buttons and a short title this is max(24, 26) = 26 columns inside the
  // border.
  const int inner = std::max({wrap + 2 * MARGIN, row_width + 2 * MARGIN, title_length(title) + 2});
  const int lines = wrapped_line_count(body, wrap);
  // Rows: a blank, the text, a blank, the buttons and their shadow, inside the border.
  const int text_rows = std::max(1, std::min(lines, screen_rows - 2 - 4));
  const int outer_height = text_rows + 4 + 2;
  if (dialog_create(static_cast<std::int16_t>(inner + 2), static_cast<std::int16_t>(outer_height),
                    title, d) != 0) {
    return -1;
  }
  const int interior = window_interior_width(d.window);
  const int text_x = std::max(0, (interior - wrap) / 2);
  static_text_add(static_cast<std::int16_t>(text_x), 1, static_cast<std::int16_t>(wrap),
                  static_cast<std::int16_t>(text_rows), body.c_str(), JUSTIFY_LEFT, d);
  int x = std::max(0, (interior - row_width) / 2);
  // The text starts on row 1, so three lines fill rows 1 to 3, row 4 is blank and the buttons
  // stand on row 5.
  const auto y = static_cast<std::int16_t>(text_rows + 2);
  std::int16_t focus = -1;
  for (const ButtonKind& b : BUTTONS) {
    if ((buttons & b.bit) == 0) continue;
    std::int16_t role = BUTTON_NORMAL;
    if (b.bit == default_button) role |= BUTTON_DEFAULT;
    if (b.bit == MESSAGE_CANCEL) role |= BUTTON_CANCEL;
    const std::int16_t id =
        button_add(static_cast<std::int16_t>(x), y, BUTTON_WIDTH, b.text, role, d);
    // One pass of the loop gets here, as the default was made one of the buttons shown.
    if (b.bit == default_button) focus = id;
    x += BUTTON_WIDTH + BUTTON_GAP;
  }
  dialog_focus(focus, d);
  return 0;
}

// Compares the button's text with each kind's text freed of its hot key mark. A control that is
// not a button gives MESSAGE_NONE.
std::int16_t message_box_choice(std::int16_t pressed, const Dialog& d) {
  if (dialog_control_kind(pressed, d) != CONTROL_BUTTON) return MESSAGE_NONE;
  std::string text;
  std::int16_t hot = -1;
  for (const ButtonKind& b : BUTTONS) {
    parse_hot_text(b.text, text, hot);
    if (dialog_control_text(pressed, d) == text) return b.bit;
  }
  return MESSAGE_NONE;
}

std::int16_t message_box(const char* title, const char* text, std::int16_t width,
                         std::int16_t buttons, std::int16_t default_button) {
  Dialog d{};
  // Declared after d, so it is destroyed first, while the dialog still exists, on the early return
  // as well.
  const DestroyOnExit destroy{d};
  if (message_box_create(title, text, width, buttons, default_button, d) != 0) return MESSAGE_NONE;
  return message_box_choice(dialog_run(d), d);
}

// ---- Input boxes ----

std::int16_t input_box_create(const char* title, const char* prompt, const char* text,
                              std::int16_t width, std::int16_t max_length, Dialog& d) {
  // The inner max keeps the upper limit at 10 or more on a narrow screen, as std::clamp() needs it
  // no lower than the lower limit.
  const int field = std::clamp<int>(width, 10, std::max(10, screen_cols - 2 - 2 * MARGIN));
  std::string label;
  std::int16_t hot = -1;
  // Parsed only to measure the prompt without its mark; the label is given the prompt as it came.
  parse_hot_text(prompt, label, hot);
  const int row_width = 2 * BUTTON_WIDTH + BUTTON_GAP;
  const int inner = std::max({field + 2 * MARGIN, static_cast<int>(label.size()) + 2 * MARGIN,
                              row_width + 2 * MARGIN, title_length(title) + 2});
  // Rows: a blank, the prompt, the line, a blank, the buttons and their shadow.
  if (dialog_create(static_cast<std::int16_t>(inner + 2), 8, title, d) != 0) return -1;
  const int interior = window_interior_width(d.window);
  // Made before the line, whose id it needs, so its target is set once the line exists.
  const std::int16_t prompt_id = label_add(MARGIN, 1, prompt, -1, d);
  const std::int16_t line =
      input_line_add(MARGIN, 2, static_cast<std::int16_t>(field), max_length, text, d);
  label_set_target(prompt_id, line, d);
  const int x = std::max(0, (interior - row_width) / 2);
  button_add(static_cast<std::int16_t>(x), 4, BUTTON_WIDTH, "&OK", BUTTON_DEFAULT, d);
  button_add(static_cast<std::int16_t>(x + BUTTON_WIDTH + BUTTON_GAP), 4, BUTTON_WIDTH, "Cancel",
             BUTTON_CANCEL, d);
  dialog_focus(line, d);
  return 0;
}

std::int16_t input_box_line(const Dialog& d) {
  for (std::int16_t id = 0; id < dialog_control_count(d); ++id) {
    if (dialog_control_kind(id, d) == CONTROL_INPUT_LINE) return id;
  }
  return -1;
}

// Writes to text only when a button other than Cancel ended the dialog. Cancel, an end without a
// button and a box that cannot be made return 0 and leave it as it was.
std::int16_t input_box(const char* title, const char* prompt, std::string& text, std::int16_t width,
                       std::int16_t max_length) {
  Dialog d{};
  const DestroyOnExit destroy{d};
  if (input_box_create(title, prompt, text.c_str(), width, max_length, d) != 0) return 0;
  const std::int16_t pressed = dialog_run(d);
  const bool ok = dialog_control_kind(pressed, d) == CONTROL_BUTTON &&
                  (button_role(pressed, d) & BUTTON_CANCEL) == 0;
  if (ok) text = input_line_text(input_box_line(d), d);
  return ok ? 1 : 0;
}

}  // namespace panelite
