// A program in a tmux pane of a chosen size, on a tmux server of its own (-L), for the tests
// that use a program as a person does in a terminal: keys are sent to the pane and
// capture-pane tells what it shows. Waits poll the pane up to a generous deadline.
#pragma once

#include <functional>
#include <string>

namespace panelite::testsupport {

// Runs `command` through sh and returns what it printed on standard output; *status (when
// given) gets its exit status, or -1 when it did not exit normally.
std::string shell(const std::string& command, int* status = nullptr);
// `s` as one sh word: single-quoted, with its own single quotes escaped.
std::string shell_quoted(const std::string& s);

// Whether tmux is installed (the tests that need it skip otherwise).
bool tmux_available();

class TmuxPane {
 public:
  TmuxPane();
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Runs `command` through sh in a pane of cols x rows. When it ends the pane shows
  // "exit=<status>" and "tty-same" (or "tty-changed" when the terminal settings did not come
  // back as they were).
  void start(const std::string& command, int cols = 80, int rows = 25);
  // tmux send-keys arguments: key names ("Tab", "F10", "Escape", "Down") or quoted text.
  void keys(const std::string& keys);
  // The pane's text, rows joined with '\n'.
  std::string capture();
  // The pane's text as capture-pane prints it with `flags` ("-e -N": colours and attributes as
  // escape sequences, trailing blanks kept).
  std::string capture_with(const std::string& flags);
  // Waits until the pane shows `text` (up to `seconds`); returns whether it did.
  bool wait_for_text(const std::string& text, int seconds = 20);
  // The capture when the last wait ended, for failure messages.
  const std::string& last_screen() const { return last_; }

 private:
  std::string tmux(const std::string& args) const;
  std::string socket_, config_, last_;
};

}  // namespace panelite::testsupport
