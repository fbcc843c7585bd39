#include "tests/real_terminal/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <X11/Xutil.h>

namespace panelite::xtest {

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    if (access((dirs.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

TempDir::TempDir() {
  char name[] = "/tmp/panelite-realterm-XXXXXX";
  path_ = mkdtemp(name);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool wait_for_file(const std::filesystem::path& f, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (!std::filesystem::exists(f)) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void Child::start(const std::vector<std::string>& argv, const std::string& display, int keep_fd,
                  const std::vector<std::string>& env) {
  pid_ = fork();
  if (pid_ != 0) return;
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  for (const std::string& e : env) {
    const std::size_t eq = e.find('=');
    if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  // The desktop's libraries (X, D-Bus, GL) keep allocations to the end on purpose, which a
  // leak check in a sanitizer build would count against the program. The check is on by
  // default there, so it is turned off whether or not ASAN_OPTIONS is set.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
  setenv("ASAN_OPTIONS", (options + "detect_leaks=0").c_str(), 1);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keep_fd) close(fd);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

bool Child::wait(int* status, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (pid_ > 0) {
    const pid_t r = waitpid(pid_, status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      return true;
    }
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void Child::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  if (!wait(&status, std::chrono::seconds(10))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

namespace {

// A window can go between listing it and asking about it; Xlib's own handler would end the
// test then, this one lets the call fail.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

bool fail(std::string* error, const std::string& m) {
  *error = m;
  return false;
}

}  // namespace

bool VirtualDisplay::start(std::string* error, const std::string& size) {
  XSetErrorHandler(ignore_x_error);
  int fds[2];
  if (pipe(fds) != 0) return fail(error, "no pipe");
  server_.start(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"}, "",
      fds[1]);
  close(fds[1]);
  std::string number;
  const auto until = Clock::now() + DEADLINE;
  while (number.find('\n') == std::string::npos && Clock::now() < until) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) return fail(error, "Xvfb named no display");
  // Built in place: GCC 12 at -O3 sees a false overlap in ":" + std::string (-Wrestrict).
  name_.assign(1, ':');
  name_.append(number, 0, number.find('\n'));
  x_ = XOpenDisplay(name_.c_str());
  if (x_ == nullptr) return fail(error, std::string("cannot connect to ").append(name_));
  return true;
}

VirtualDisplay::~VirtualDisplay() {
  if (x_ != nullptr) XCloseDisplay(x_);
  server_.stop();
}

bool VirtualDisplay::grab(Window w, Screenshot& image) const {
  if (w == 0) w = DefaultRootWindow(x_);
  XWindowAttributes a{};
  if (XGetWindowAttributes(x_, w, &a) == 0 || a.map_state != IsViewable) return false;
  XImage* im = XGetImage(x_, w, 0, 0, static_cast<unsigned>(a.width),
                         static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (im == nullptr) return false;
  image.width = a.width;
  image.height = a.height;
  image.pixels.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                   static_cast<std::size_t>(x)] =
          static_cast<std::uint32_t>(XGetPixel(im, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(im);
  return true;
}

Window VirtualDisplay::find(const std::string& title) const {
  Window root = DefaultRootWindow(x_), parent = 0, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(x_, root, &root, &parent, &children, &n) == 0) return 0;
  for (unsigned i = 0; i < n && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(x_, children[i], &name) != 0 && name != nullptr) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

void VirtualDisplay::close_window(Window w) const {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_, w, False, NoEventMask, &e);
  XFlush(x_);
}

bool VirtualDisplay::grab_settled(Screenshot& image, std::chrono::milliseconds gap,
                                  std::chrono::seconds limit) const {
  const auto until = Clock::now() + limit;
  Screenshot last;
  if (!grab(0, last)) return false;
  while (Clock::now() < until) {
    std::this_thread::sleep_for(gap);
    if (!grab(0, image)) return false;
    if (same(image, last)) return true;
    last = image;
  }
  return false;
}

Window VirtualDisplay::top_window(std::chrono::seconds limit) const {
  const auto until = Clock::now() + limit;
  for (;;) {
    Window root_back = 0, parent = 0, best = 0;
    Window* children = nullptr;
    unsigned count = 0;
    long best_area = 0;
    if (XQueryTree(x_, DefaultRootWindow(x_), &root_back, &parent, &children, &count) != 0) {
      for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(x_, children[i], &a) == 0 || a.map_state != IsViewable) continue;
        const long area = static_cast<long>(a.width) * a.height;
        if (area > best_area) {
          best_area = area;
          best = children[i];
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (best != 0 || Clock::now() > until) return best;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool VirtualDisplay::xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  Child tool;
  tool.start(argv, name_);
  int status = 0;
  if (!tool.wait(&status, std::chrono::seconds(30))) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace panelite::xtest
