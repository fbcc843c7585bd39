/// @file
/// The ready-made dialogs in C++: texts in UTF-8, answers as values to compare, a cancelled
/// dialog as an empty std::optional, paths as std::filesystem::path.
///
///     using panelite::ui::Answer;
///     if (ui::ask(" Quit ", "Quit without saving?", {Answer::Yes, Answer::No}, Answer::No) ==
///         Answer::Yes) { ... }
///     if (auto name = ui::ask_text(" Rename ", "&New name:", "draft")) { ... *name ... }
///     if (auto path = ui::open_file(" Open ", ".", "*.txt;*.md")) { ... *path ... }
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "../controls/controls.h"

namespace panelite::ui {

/// A message box's buttons, and what ask() returns.
enum class Answer : std::uint8_t {
  None,    ///< No button ended the box (Esc without Cancel, the terminal's resize).
  Ok,      ///< OK.
  Cancel,  ///< Cancel.
  Yes,     ///< Yes.
  No,      ///< No.
  Retry,   ///< Retry.
};

/// Shows a message box (message_box()) and waits for a button.
/// @param title UTF-8 title. @param text UTF-8 text ("\\n\\n" between paragraphs).
/// @param buttons The buttons to show (any order: they show as Yes, No, OK, Retry, Cancel);
///        none shows OK.
/// @param default_button The one Enter chooses (one not shown: the first shown).
/// @param width Columns to wrap the text to; 0 fits its longest line up to MESSAGE_BOX_WIDTH.
/// @return The button chosen, or Answer::None.
Answer ask(std::string_view title, std::string_view text, std::initializer_list<Answer> buttons,
           Answer default_button, int width = 0);
/// Shows an input box (input_box()) holding @p initial.
/// @param title UTF-8 title. @param prompt UTF-8 label text with its hot-key marker.
/// @param initial The first value, UTF-8.
/// @param width Cells of the line. @param max_length Most characters it takes.
/// @return The text after OK (UTF-8; @p initial itself when the user left it as it was), or
///         std::nullopt after Cancel.
std::optional<std::string> ask_text(std::string_view title, std::string_view prompt,
                                    std::string_view initial, int width = 30, int max_length = 255);
/// Shows a file dialog for a file to open (file_dialog()).
/// @param title UTF-8 title, or "" for the dialog's own.
/// @param folder The folder to start in ("" for the current one).
/// @param patterns The filter ("*.txt;*.md"; "" for every file).
/// @return The file chosen (absolute), or std::nullopt when the user cancelled.
std::optional<std::filesystem::path> open_file(std::string_view title,
                                               const std::filesystem::path& folder,
                                               std::string_view patterns);
/// The same for a file to save: a file that exists is replaced only once the user agreed.
/// @param title UTF-8 title, or "". @param folder The folder to start in.
/// @param patterns The filter.
/// @return The file chosen (absolute), or std::nullopt when the user cancelled.
std::optional<std::filesystem::path> save_file(std::string_view title,
                                               const std::filesystem::path& folder,
                                               std::string_view patterns);

}  // namespace panelite::ui

#pragma GCC visibility pop
