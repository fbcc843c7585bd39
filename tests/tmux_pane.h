// A program in a tmux pane of a chosen size, on a tmux server of the test's own, for the tests
// that use a program as a person does in a terminal: keys are sent to the pane, capture-pane
// tells what it shows (with -e, in what colours), tmux's flags tell the screen and input modes,
// and the pane's output can be recorded byte for byte. Waits poll the pane up to a generous
// deadline. Also the shell helpers those tests share.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace panelite::testsupport {

// Runs `command` through sh and returns what it printed on standard output; *status (when
// given) gets its exit status, or -1 when it did not exit normally.
std::string shell(const std::string& command, int* status = nullptr);
// `s` as one sh word: single-quoted, with its own single quotes escaped.
std::string shell_quoted(const std::string& s);

// Whether tmux is installed (the tests that need it skip otherwise).
bool tmux_available();

// One tmux server of the test's own, with one session ("t") of one pane. The server's socket,
// its configuration (status line off, no Esc delay) and a recording live in a folder of its
// own, removed with the server at the end.
class TmuxPane {
 public:
  // `default_terminal` is the TERM the pane announces (tmux's default-terminal); empty keeps
  // tmux's own default.
  explicit TmuxPane(const std::string& default_terminal = "tmux-256color");
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Runs `command` through sh in a pane of cols x rows. The shell ignores nothing (a trap is
  // not an ignore, so the program gets the default actions) and, when the program ends, shows
  // "exit=<status>" and "tty-same" (or "tty-changed" when the terminal settings did not come
  // back as they were).
  void start(const std::string& command, int cols = 80, int rows = 25);
  // start() in an 80 x 25 pane whose output is recorded (recorded()) from before the command
  // starts: the command waits until the recording runs.
  void start_recorded(const std::string& command);
  // An interactive shell with job control in an 80 x 25 pane, its prompt "$ ".
  void start_shell();
  // The command line of a tmux client on this server that starts the session itself, running
  // `command`: for a terminal emulator that runs tmux (xterm -e ...).
  std::vector<std::string> client(const std::string& command) const;

  // tmux send-keys arguments: key names ("Tab", "F10", "Escape", "C-c") or quoted text.
  void keys(const std::string& keys);
  // Several tmux commands in one call, joined by " ; ".
  void commands(const std::vector<std::string>& list);
  void resize(int cols, int rows);

  // The pane's text, rows joined with '\n', as capture-pane prints it with `flags` ("-e":
  // colours and attributes as escape sequences; "-N": the blanks at each line's end too).
  std::string capture(const std::string& flags = "");
  // tmux's formats expanded for the pane ("#{alternate_on} #{cursor_flag}"), without the
  // newline.
  std::string flags(const std::string& format);

  // Waits (up to `seconds`) until the pane's text satisfies `ok`; returns whether it did.
  bool wait_for(const std::function<bool(const std::string&)>& ok, int seconds = 20);
  // Waits (up to `seconds`) until the pane shows `text`; returns whether it did.
  bool wait_for_text(const std::string& text, int seconds = 20);
  // wait_for_text, returning the capture it ended on, for checks of the screen that shows it.
  std::string screen_with(const std::string& text, int seconds = 20);
  // The capture when the last wait ended, for failure messages.
  const std::string& last_screen() const { return last_; }

  // The bytes the program wrote to the pane since start_recorded().
  std::string recorded() const;
  // Waits until the recording has stopped growing for a while (a frame is written whole), or
  // `most` has passed (a screen that animates never stops); returns it.
  std::string settled_recording(std::chrono::milliseconds most = std::chrono::seconds(10));
  // The server's folder, for files a test wants removed with it.
  const std::string& dir() const { return dir_; }

 private:
  // The tmux command line on this server, `args` after it.
  std::string tmux(const std::string& args) const;
  // Starts the session in a pane of cols x rows running `script` through sh.
  void new_session(const std::string& script, int cols, int rows);
  std::string dir_, last_;
};

}  // namespace panelite::testsupport
