#include "tests/tmux_pane.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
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

namespace {

using Clock = std::chrono::steady_clock;

// What the pane's shell runs around the command: no signal ignored, and when the command ends
// its status and whether the terminal settings came back as they were.
std::string pane_script(const std::string& before, const std::string& command) {
  return "trap : INT; " + before + "before=$(stty -g); " + command +
         "; echo \"exit=$?\"; "
         "if [ \"$(stty -g)\" = \"$before\" ]; then echo tty-same; "
         "else echo tty-changed; fi; sleep 600";
}

}  // namespace

TmuxPane::TmuxPane(const std::string& default_terminal) {
  std::string name = ::testing::TempDir() + "panelite-tmux-XXXXXX";
  if (mkdtemp(name.data()) != nullptr) dir_ = name;
  std::ofstream config(dir_ + "/tmux.conf");
  config << "set -g status off\n";
  if (!default_terminal.empty()) config << "set -g default-terminal " << default_terminal << "\n";
  config << "set -g escape-time 0\n";
}

TmuxPane::~TmuxPane() {
  shell(tmux("kill-server") + " >/dev/null 2>&1");
  if (!dir_.empty()) shell("rm -rf " + shell_quoted(dir_));
}

std::string TmuxPane::tmux(const std::string& args) const {
  return "tmux -S " + shell_quoted(dir_ + "/socket") + " -f " + shell_quoted(dir_ + "/tmux.conf") +
         " " + args;
}

void TmuxPane::new_session(const std::string& command, int cols, int rows) {
  shell(tmux("new-session -d -s t -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
             " " + shell_quoted(command)));
}

void TmuxPane::start(const std::string& command, int cols, int rows) {
  new_session("sh -c " + shell_quoted(pane_script("", command)), cols, rows);
}

void TmuxPane::start_recorded(const std::string& command) {
  const std::string go = dir_ + "/go";
  new_session("sh -c " +
                  shell_quoted(pane_script(
                      "while [ ! -e " + shell_quoted(go) + " ]; do sleep 0.02; done; ", command)),
              80, 25);
  shell(tmux("pipe-pane -o -t t " + shell_quoted("cat >> " + shell_quoted(dir_ + "/out"))));
  std::ofstream(go) << "";
}

void TmuxPane::start_shell() { new_session("env -u ENV PS1='$ ' sh -i", 80, 25); }

std::vector<std::string> TmuxPane::client(const std::string& command) const {
  return {"tmux", "-S", dir_ + "/socket", "-f", dir_ + "/tmux.conf", "new-session",
          "-s",   "t",  command};
}

void TmuxPane::keys(const std::string& keys) { shell(tmux("send-keys -t t " + keys)); }

void TmuxPane::commands(const std::vector<std::string>& list) {
  std::string joined;
  for (const std::string& c : list) joined += (joined.empty() ? "" : " \\; ") + c;
  shell(tmux(joined));
}

void TmuxPane::resize(int cols, int rows) {
  shell(tmux("resize-window -t t -x " + std::to_string(cols) + " -y " + std::to_string(rows)));
}

std::string TmuxPane::capture(const std::string& flags) {
  // Quiet while the server is not up yet (a client that starts it may still be on its way).
  return shell(tmux("capture-pane -p -t t" + (flags.empty() ? "" : " " + flags)) + " 2>/dev/null");
}

std::string TmuxPane::flags(const std::string& format) {
  std::string out = shell(tmux("display-message -p -t t " + shell_quoted(format)));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool TmuxPane::wait_for(const std::function<bool(const std::string&)>& ok, int seconds) {
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    last_ = capture();
    if (ok(last_)) return true;
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxPane::wait_for_text(const std::string& text, int seconds) {
  return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; }, seconds);
}

std::string TmuxPane::screen_with(const std::string& text, int seconds) {
  wait_for_text(text, seconds);
  return last_;
}

std::string TmuxPane::recorded() const {
  std::ifstream in(dir_ + "/out", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TmuxPane::settled_recording(std::chrono::milliseconds most) {
  std::string last = recorded();
  for (auto until = Clock::now() + most; Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::string now = recorded();
    if (now == last) return now;
    last = std::move(now);
  }
  return last;
}

}  // namespace panelite::testsupport
