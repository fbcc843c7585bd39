// The ready-made dialogs in C++: UTF-8 in, values out, over the library's own.
#include "cxx/stock_dialogs.h"

#include <algorithm>
#include <limits>

namespace panelite::ui {

namespace {

struct Bit {
  Answer answer;
  std::int16_t bit;
};
constexpr Bit BITS[] = {{Answer::Ok, MESSAGE_OK},
                        {Answer::Cancel, MESSAGE_CANCEL},
                        {Answer::Yes, MESSAGE_YES},
                        {Answer::No, MESSAGE_NO},
                        {Answer::Retry, MESSAGE_RETRY}};

std::int16_t bit_of(Answer a) {
  for (const Bit& b : BITS) {
    if (b.answer == a) return b.bit;
  }
  return 0;
}

std::int16_t i16(int v) {
  return static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

std::optional<std::filesystem::path> choose_file(std::int16_t mode, std::string_view title,
                                                 const std::filesystem::path& folder,
                                                 std::string_view patterns) {
  const std::string t = utf8_to_cp437(title);
  const std::string p(patterns);
  std::string path;
  if (file_dialog(mode, t.empty() ? nullptr : t.c_str(), folder.c_str(), p.c_str(), path) != 1) {
    return std::nullopt;
  }
  return std::filesystem::path(path);
}

}  // namespace

Answer ask(std::string_view title, std::string_view text, std::initializer_list<Answer> buttons,
           Answer default_button, int width) {
  std::int16_t shown = 0;
  for (const Answer a : buttons) shown = static_cast<std::int16_t>(shown | bit_of(a));
  const std::int16_t chosen = message_box(utf8_to_cp437(title).c_str(), utf8_to_cp437(text).c_str(),
                                          i16(width), shown, bit_of(default_button));
  for (const Bit& b : BITS) {
    if (b.bit == chosen) return b.answer;
  }
  return Answer::None;
}

std::optional<std::string> ask_text(std::string_view title, std::string_view prompt,
                                    std::string_view initial, int width, int max_length) {
  const std::string first = utf8_to_cp437(initial);
  std::string text = first;
  if (input_box(utf8_to_cp437(title).c_str(), utf8_to_cp437(prompt).c_str(), text, i16(width),
                i16(max_length)) != 1) {
    return std::nullopt;
  }
  // Left as it was, the text keeps the program's bytes, characters code page 437 lacks included.
  if (text == first) return std::string(initial);
  return cp437_to_utf8(text);
}

std::optional<std::filesystem::path> open_file(std::string_view title,
                                               const std::filesystem::path& folder,
                                               std::string_view patterns) {
  return choose_file(FILE_DIALOG_OPEN, title, folder, patterns);
}

std::optional<std::filesystem::path> save_file(std::string_view title,
                                               const std::filesystem::path& folder,
                                               std::string_view patterns) {
  return choose_file(FILE_DIALOG_SAVE, title, folder, patterns);
}

}  // namespace panelite::ui
