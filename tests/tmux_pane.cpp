#include "tests/tmux_pane.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace panelite::testsupport {

std::string shell(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = pclose(p);
  if (status != nullptr) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool tmux_available() {
  int status = -1;
  shell("tmux -V >/dev/null 2>&1", &status);
  return status == 0;
}

TmuxPane::TmuxPane() {
  static int count = 0;
  socket_ = "panelite-pane-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  config_ = "/tmp/" + socket_ + ".conf";
  std::ofstream(config_) << "set -g status off\n"
                         << "set -g default-terminal tmux-256color\n"
                         << "set -g escape-time 0\n";
}

TmuxPane::~TmuxPane() {
  shell(tmux("kill-server") + " >/dev/null 2>&1");
  std::remove(config_.c_str());
}

void TmuxPane::start(const std::string& command, int cols, int rows) {
  const std::string script = "before=$(stty -g); " + command +
                             "; echo \"exit=$?\"; "
                             "if [ \"$(stty -g)\" = \"$before\" ]; then echo tty-same; "
                             "else echo tty-changed; fi; sleep 600";
  shell(tmux("new-session -d -s t -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
             " " + shell_quoted("sh -c " + shell_quoted(script))));
}

void TmuxPane::keys(const std::string& keys) { shell(tmux("send-keys -t t " + keys)); }

std::string TmuxPane::capture() { return shell(tmux("capture-pane -p -t t")); }

std::string TmuxPane::capture_with(const std::string& flags) {
  return shell(tmux("capture-pane -p " + flags + " -t t"));
}

bool TmuxPane::wait_for_text(const std::string& text, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    last_ = capture();
    if (last_.find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

std::string TmuxPane::tmux(const std::string& args) const {
  return "tmux -L " + socket_ + " -f " + shell_quoted(config_) + " " + args;
}

}  // namespace panelite::testsupport
