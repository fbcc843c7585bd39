// The desktop-window backend at work. Like the terminal backend it is a live backend: the core
// the two share (platform/live.h) decides when input is taken, frames are shown and the
// backend waits, and holds a machine speed to real time; this file feeds it the window's
// events and draws its frames. The core's waits poll the display connection (the X server's
// socket) with everything else they wait on, and end for the next blink phase as well. A frame
// that would look like the one shown (same cells, cursor and blink phases) is not drawn again.
//
// The picture is the renderer's image in a streaming texture, copied to the window at a whole
// multiple of its size with nearest-pixel scaling, so every dot is a sharp square.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "desktop/desktop.h"
#include "desktop/display_fd.h"
#include "platform/live.h"

namespace panelite {

namespace {

constexpr std::size_t BUTTON_QUEUE_MAX = 4096;  // button changes ahead of the driver
constexpr int MAX_SCALE = 16;
constexpr std::uint16_t CTRL_C_WORD = 0x2E03;

// A button going down or up, where the pointer was then (window pixels, unscaled).
struct ButtonChange {
  int button;
  bool down;
  int x, y;
};

// The session: one window, from desktop_start to desktop_stop.
struct Session {
  LiveSession live;  // the clock, the frames' times and the pacing
  DesktopOptions options;
  int scale = 1;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int display_fd = -1;  // the display connection, which the wait polls; -1: none to poll
  int texture_w = 0, texture_h = 0;
  PixelFonts fonts;
  PixelScreen shown;  // the screen of the frame on show
  PixelOptions shown_phases;
  bool shown_valid = false;  // false: the next frame draws whatever it finds
  PixelScreen next;
  PixelImage image;
  std::deque<ButtonChange> buttons;  // changes not yet given to the driver, oldest first
  int pointer_x = 0, pointer_y = 0;  // where the pointer is now (window pixels, unscaled)
  std::function<void(const PixelScreen&, const PixelOptions&)> hook;
};

// Never destroyed: the program may stop the backend from an exit hook after static destructors.
Session& session() {
  static Session* s = new Session;
  return *s;
}

std::int64_t elapsed_ns() { return session().live.elapsed_ns(); }

bool same_picture(const DisplayPicture& a, const DisplayPicture& b) {
  return a.cols == b.cols && a.rows == b.rows && a.mono == b.mono && a.cells == b.cells &&
         a.cursor_visible == b.cursor_visible && a.cursor_x == b.cursor_x &&
         a.cursor_y == b.cursor_y && a.cursor_shape == b.cursor_shape;
}

// Whether any cell blinks (attribute bit 7), so that the character blink phase shows.
bool has_blink(const DisplayPicture& p) {
  return std::any_of(p.cells.begin(), p.cells.end(),
                     [](std::uint16_t c) { return (c & 0x8000) != 0; });
}

bool cursor_on_screen(const DisplayPicture& p) {
  return p.cursor_visible && p.cursor_x >= 0 && p.cursor_y >= 0 && p.cursor_x < p.cols &&
         p.cursor_y < p.rows;
}

// The same picture looks the same in another blink phase unless something on it blinks.
bool same_look(const Session& s, const PixelScreen& scr, const PixelOptions& o) {
  if (!s.shown_valid || !same_picture(s.shown.picture, scr.picture) ||
      s.shown.cell_width != scr.cell_width || s.shown.cell_height != scr.cell_height ||
      s.shown.cursor_emulation != scr.cursor_emulation) {
    return false;
  }
  if (s.shown_phases.blink_shown != o.blink_shown && has_blink(scr.picture)) return false;
  if (s.shown_phases.cursor_shown != o.cursor_shown && cursor_on_screen(scr.picture)) return false;
  return true;
}

// The texture and the window follow the size of the display's image (a mode change alters it).
bool fit_texture(Session& s, int w, int h) {
  if (s.texture != nullptr && s.texture_w == w && s.texture_h == h) return true;
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  s.texture =
      SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (s.texture == nullptr) return false;
  s.texture_w = w;
  s.texture_h = h;
  SDL_RenderSetLogicalSize(s.renderer, w, h);
  SDL_RenderSetIntegerScale(s.renderer, SDL_TRUE);
  SDL_SetWindowSize(s.window, w * s.scale, h * s.scale);
  return true;
}

void draw_frame(Session& s) {
  s.live.frame_started();
  pixel_capture(s.next);
  PixelOptions o;
  pixel_blink_phases(s.live.last_frame_ns / 1'000'000, o);
  o.mono = s.options.mono;
  if (same_look(s, s.next, o)) return;
  const PixelFont* font = pixel_fonts_get(s.fonts, s.next.cell_height, nullptr);
  if (font == nullptr || !pixel_render(s.next, *font, o, s.image)) return;
  if (!fit_texture(s, s.image.width, s.image.height)) return;
  // RGB888 is 32 bits a pixel, 0x00RRGGBB: the image's own layout.
  SDL_UpdateTexture(s.texture, nullptr, s.image.pixels.data(), s.image.width * 4);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
  SDL_RenderPresent(s.renderer);
  std::swap(s.shown, s.next);
  s.shown_phases = o;
  s.shown_valid = true;
  if (s.hook) s.hook(s.shown, s.shown_phases);
}

// Ends the program as the break key does: the window closed, then death by SIGINT.
[[noreturn]] void desktop_break() {
  desktop_stop();
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  _exit(128 + SIGINT);
}

void queue_key(Session& s, std::uint16_t word, std::uint8_t shift) {
  if (word == CTRL_C_WORD) desktop_break();
  if (word != 0) s.live.keys.push(word, shift);
}

void queue_text(Session& s, const char* utf8) {
  const std::uint8_t shift = desktop_shift_byte(static_cast<std::uint16_t>(SDL_GetModState()));
  // Bytes that are no well-formed UTF-8 (SDL sends none) are dropped.
  for (std::string_view rest(utf8); !rest.empty();) {
    const Utf8Step step = utf8_decode_step(rest);
    if (step.result == Utf8Result::NEED_MORE) break;
    if (step.result == Utf8Result::CHARACTER) queue_key(s, desktop_text_word(step.code), shift);
    rest.remove_prefix(step.length);
  }
}

// Window pixels to the driver's pixel units (8 a cell each way); SDL has already taken the
// scale out, so the position is in the image's pixels.
void move_pointer(const Session& s, int x, int y) {
  if (s.shown.cell_width <= 0 || s.shown.cell_height <= 0) return;
  mouse_device_move(std::max(0, x) * 8 / s.shown.cell_width,
                    std::max(0, y) * 8 / s.shown.cell_height);
}

int driver_button(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

void apply(Session& s, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: desktop_break();
    case SDL_KEYDOWN:
      s.live.pacing.input_arrived = true;
      queue_key(s, desktop_key_word(e.key.keysym.sym, e.key.keysym.mod),
                desktop_shift_byte(e.key.keysym.mod));
      break;
    case SDL_TEXTINPUT:
      s.live.pacing.input_arrived = true;
      // With Ctrl or Alt held the key has made the word already.
      if ((SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) == 0) queue_text(s, e.text.text);
      break;
    case SDL_MOUSEMOTION:
      s.live.pacing.input_arrived = true;
      s.pointer_x = e.motion.x;
      s.pointer_y = e.motion.y;
      if (s.buttons.empty()) move_pointer(s, e.motion.x, e.motion.y);  // else after them
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      s.live.pacing.input_arrived = true;
      if (const int b = driver_button(e.button.button);
          b >= 0 && s.buttons.size() < BUTTON_QUEUE_MAX) {
        s.buttons.push_back({b, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y});
      }
      break;
    case SDL_MOUSEWHEEL:
      // SDL counts a turn away from the user as positive y, the PC's driver the other way.
      s.live.pacing.input_arrived = true;
      mouse_device_wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        s.shown_valid = false;  // shown again whole
        s.live.frame_lost();
      }
      break;
    default: break;
  }
}

// One button change per query of the buttons (the idle point before functions 03h, 05h and
// 06h): a program that reads only whether a button is down now sees a click whose press and
// release came in one batch (a quick click, or one injected) down at one query and up at the
// next, as it sees a person's click.
void deliver_button(Session& s) {
  if (s.buttons.empty()) return;
  const ButtonChange c = s.buttons.front();
  s.buttons.pop_front();
  move_pointer(s, c.x, c.y);
  mouse_device_button(c.button, c.down);
  if (s.buttons.empty()) move_pointer(s, s.pointer_x, s.pointer_y);
}

void pump_events(Session& s) {
  SDL_Event e;
  while (s.live.active && SDL_PollEvent(&e) != 0) apply(s, e);
  s.live.keys.deliver();
}

// Milliseconds until the blink phases next change (the frame counter runs at 70 a second and
// the cursor changes every 8 frames).
int ms_to_next_blink(std::int64_t ns) {
  const std::int64_t ms = ns / 1'000'000;
  const std::int64_t frame = ms * 70 / 1000;
  const std::int64_t next = (frame / 8 + 1) * 8;
  return static_cast<int>(std::max<std::int64_t>(1, (next * 1000 + 69) / 70 - ms));
}

// The window's side of the live core: its events, its frames, its wait.
class DesktopBackend final : public LiveBackend {
 public:
  DesktopBackend() : LiveBackend(session().live) {}

 private:
  void idle_input(IdleKind kind) override {
    Session& s = session();
    pump_events(s);
    if (kind == IdleKind::MOUSE_POLL) deliver_button(s);
  }

  void take_input(bool /*waited*/) override { pump_events(session()); }

  void show() override { draw_frame(session()); }

  // Button changes wait for the program's queries, one a query.
  bool mouse_unseen() override { return !session().buttons.empty(); }

  // The display connection: X events arrive through it.
  std::size_t poll_fds(std::vector<pollfd>& fds) override {
    const Session& s = session();
    if (s.display_fd < 0) return 0;
    fds.push_back({s.display_fd, POLLIN, 0});
    return 1;
  }

  void woke(const pollfd* /*own*/) override {}

  // The next blink phase is shown when it comes. Without a connection to poll, the wait looks
  // at the event queue every NO_FD_WAIT_MS.
  std::int64_t own_deadline_ms() override {
    const Session& s = session();
    const std::int64_t now = elapsed_ns();
    const std::int64_t at = now / 1'000'000 + ms_to_next_blink(now);
    return s.display_fd >= 0 ? at : std::min(at, now / 1'000'000 + NO_FD_WAIT_MS);
  }

  // SDL reads the connection at other times too (while it draws a frame, say) and keeps what
  // came in its queues, where no poll sees it: the queue is pumped before every wait.
  bool input_at_hand() override {
    SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
  }

  static constexpr std::int64_t NO_FD_WAIT_MS = 10;
};

Backend* desktop_backend() {
  static DesktopBackend* backend = new DesktopBackend;  // the PC keeps pointing at it
  return backend;
}

bool fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

int env_scale() {
  const char* v = std::getenv("PANELITE_WINDOW_SCALE");
  if (v == nullptr) return 0;
  const int n = std::atoi(v);
  return n >= 1 && n <= MAX_SCALE ? n : 0;
}

// SDL's video drivers that put no window on any screen. Finding no display to open, SDL goes on
// to them (seen with SDL 2.26: DISPLAY unset or naming no server, it chose offscreen), and a
// program there would run unseen until killed.
bool shows_nothing(const char* driver) {
  if (driver == nullptr) return true;
  for (const char* name : {"offscreen", "dummy", "evdev"}) {
    if (SDL_strcasecmp(driver, name) == 0) return true;
  }
  return false;
}

// The video driver named by the program (the hint) or the user (SDL_VIDEODRIVER, which the
// hint reads): a driver asked for by name is taken whatever it shows.
bool driver_asked_for() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && asked[0] != '\0';
}

// Why no display answered, as the environment tells it.
std::string missing_display() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && value[0] != '\0') {
      return std::string("the display ") + var + "=" + value + " cannot be opened";
    }
  }
  return "DISPLAY is not set";
}

// The largest whole multiple of a 720 by 400 display that fits the desktop's usable area.
int fitting_scale() {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) return 1;
  return std::clamp(std::min(r.w / 720, r.h / 400), 1, MAX_SCALE);
}

}  // namespace

bool desktop_start(std::string* error) {
  DesktopOptions options;
  options.scale = env_scale();
  return desktop_start_with(options, error);
}

bool desktop_start_with(const DesktopOptions& options, std::string* error) {
  Session& s = session();
  if (s.live.active) desktop_stop();
  s.fonts = PixelFonts{};
  std::string why;
  if (pixel_fonts_get(s.fonts, 16, &why) == nullptr) return fail(error, why);
  // The program's own signals stay its own: SIGINT ends it as the break key does.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return fail(error, std::string("no desktop to open a window on: ") + SDL_GetError());
  }
  if (shows_nothing(SDL_GetCurrentVideoDriver()) && !driver_asked_for()) {
    SDL_Quit();
    return fail(error, "no desktop to open a window on: " + missing_display());
  }
  s.options = options;
  s.scale = options.scale >= 1 && options.scale <= MAX_SCALE ? options.scale : fitting_scale();
  s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              720 * s.scale, 400 * s.scale, 0);
  // The software renderer: exact pixels everywhere, with no graphics driver needed.
  if (s.window != nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.window == nullptr || s.renderer == nullptr) {
    const std::string message = std::string("the window cannot be opened: ") + SDL_GetError();
    if (s.window != nullptr) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_Quit();
    return fail(error, message);
  }
  SDL_StartTextInput();
  s.display_fd = desktop_display_fd(s.window);
  s.live.begin();
  s.shown_valid = false;
  s.buttons.clear();
  pc_power_on(options.machine, desktop_backend());
  draw_frame(s);
  return true;
}

int desktop_run(const std::function<int()>& program) {
  std::string error;
  if (!desktop_start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const int status = program();
  desktop_stop();
  return status;
}

void desktop_stop() {
  Session& s = session();
  if (!s.live.active) return;
  s.live.active = false;
  s.live.keys.clear();
  s.buttons.clear();
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s.texture = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  s.display_fd = -1;
  s.texture_w = s.texture_h = 0;
  SDL_Quit();
}

void desktop_set_frame_hook(std::function<void(const PixelScreen&, const PixelOptions&)> hook) {
  session().hook = std::move(hook);
}

}  // namespace panelite
