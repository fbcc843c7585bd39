// The desktop-window backend at work. Like the terminal backend it feeds the devices and shows
// the display at the PC's idle points and after its services:
//
// Frames: one whenever 1/60 s has passed since the last, and always before a wait, so what the
// program wrote is seen before it waits on the user. A frame that would look like the one
// shown (same cells, cursor and blink phases) is not drawn again.
//
// Idle: a program that polls with no new input and no work in between (under 1 ms) has the
// backend wait for an event or the next clock tick; a few polls after each wait go through at
// once, so that a loop making several calls per pass still runs a pass every tick. A key wait
// sleeps in the event queue, waking for the next blink phase.
//
// The picture is the renderer's image in a streaming texture, copied to the window at a whole
// multiple of its size with nearest-pixel scaling, so every dot is a sharp square.
#include <SDL2/SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "desktop/desktop.h"
#include "platform/devices.h"

namespace panelite {

namespace {

constexpr std::int64_t FRAME_NS = 1'000'000'000 / 60;
constexpr std::size_t KEY_QUEUE_MAX = 4096;  // keys typed ahead of the BIOS buffer
constexpr int MAX_SCALE = 16;
constexpr std::uint16_t CTRL_C_WORD = 0x2E03;

std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct TypedKey {
  std::uint16_t word;
  std::uint8_t shift;
};

// A button going down or up, where the pointer was then (window pixels, unscaled).
struct ButtonChange {
  int button;
  bool down;
  int x, y;
};

// The session: one window, from desktop_start to desktop_stop.
struct Session {
  bool active = false;
  DesktopOptions options;
  int scale = 1;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_w = 0, texture_h = 0;
  std::int64_t start_ns = 0;
  PixelFonts fonts;
  PixelScreen shown;          // the screen of the frame on show
  PixelOptions shown_phases;
  bool shown_valid = false;   // false: the next frame draws whatever it finds
  PixelScreen next;
  PixelImage image;
  std::deque<TypedKey> keys;
  std::deque<ButtonChange> buttons;  // changes not yet given to the driver, oldest first
  int pointer_x = 0, pointer_y = 0;  // where the pointer is now (window pixels, unscaled)
  std::int64_t last_frame_ns = 0;
  PollPacing pacing;
  std::function<void(const PixelScreen&, const PixelOptions&)> hook;
};

// Never destroyed: the program may stop the backend from an exit hook after static destructors.
Session& session() {
  static Session* s = new Session;
  return *s;
}

std::int64_t elapsed_ns() { return monotonic_ns() - session().start_ns; }

std::int32_t ticks_at(std::int64_t ns) {
  const std::int64_t sec = ns / 1'000'000'000;
  const std::int64_t rest = ns % 1'000'000'000;
  const std::int64_t t = (sec * 1193182 + rest * 1193182 / 1'000'000'000) / 65536;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
}

// Milliseconds from `ns` until the clock's next tick (at least 1).
int ms_to_next_tick(std::int64_t ns) {
  const std::int32_t now = ticks_at(ns);
  std::int64_t ms = ns / 1'000'000;
  while (ticks_at(ms * 1'000'000) <= now) ++ms;
  return static_cast<int>(std::max<std::int64_t>(1, ms - ns / 1'000'000));
}

bool same_picture(const TerminalPicture& a, const TerminalPicture& b) {
  return a.cols == b.cols && a.rows == b.rows && a.mono == b.mono && a.cells == b.cells &&
         a.cursor_visible == b.cursor_visible && a.cursor_x == b.cursor_x &&
         a.cursor_y == b.cursor_y && a.cursor_shape == b.cursor_shape;
}

// Whether any cell blinks (attribute bit 7), so that the character blink phase shows.
bool has_blink(const TerminalPicture& p) {
  return std::any_of(p.cells.begin(), p.cells.end(), [](std::uint16_t c) { return (c & 0x8000) != 0; });
}

bool cursor_on_screen(const TerminalPicture& p) {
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
  s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (s.texture == nullptr) return false;
  s.texture_w = w;
  s.texture_h = h;
  SDL_RenderSetLogicalSize(s.renderer, w, h);
  SDL_RenderSetIntegerScale(s.renderer, SDL_TRUE);
  SDL_SetWindowSize(s.window, w * s.scale, h * s.scale);
  return true;
}

void draw_frame(Session& s) {
  s.last_frame_ns = elapsed_ns();
  pixel_capture(s.next);
  PixelOptions o;
  pixel_blink_phases(s.last_frame_ns / 1'000'000, o);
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

void draw_if_due(Session& s) {
  if (elapsed_ns() - s.last_frame_ns >= FRAME_NS) draw_frame(s);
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
  if (word != 0 && s.keys.size() < KEY_QUEUE_MAX) s.keys.push_back({word, shift});
}

void queue_text(Session& s, const char* utf8) {
  const std::uint8_t shift = desktop_shift_byte(static_cast<std::uint16_t>(SDL_GetModState()));
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0;) {
    char32_t u = *p;
    int extra = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
    if (extra > 0) u &= 0x3F >> extra;
    ++p;
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) u = (u << 6) | (*p & 0x3F);
    queue_key(s, desktop_text_word(u), shift);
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
      s.pacing.input_arrived = true;
      queue_key(s, desktop_key_word(e.key.keysym.sym, e.key.keysym.mod),
                desktop_shift_byte(e.key.keysym.mod));
      break;
    case SDL_TEXTINPUT:
      s.pacing.input_arrived = true;
      // With Ctrl or Alt held the key has made the word already.
      if ((SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) == 0) queue_text(s, e.text.text);
      break;
    case SDL_MOUSEMOTION:
      s.pacing.input_arrived = true;
      s.pointer_x = e.motion.x;
      s.pointer_y = e.motion.y;
      if (s.buttons.empty()) move_pointer(s, e.motion.x, e.motion.y);  // else after them
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      s.pacing.input_arrived = true;
      if (const int b = driver_button(e.button.button); b >= 0 && s.buttons.size() < KEY_QUEUE_MAX) {
        s.buttons.push_back({b, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y});
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        s.shown_valid = false;  // shown again whole
        s.last_frame_ns = 0;
      }
      break;
    default: break;
  }
}

// Keys go into the BIOS buffer while it has room; the shift byte tells the modifiers of the
// last one, and none once the program has taken every key.
void deliver_keys(Session& s) {
  while (!s.keys.empty() && keyboard_pending() < KEYBOARD_BUFFER_WORDS) {
    keyboard_set_shift(s.keys.front().shift);
    keyboard_push(s.keys.front().word);
    s.keys.pop_front();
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
  while (s.active && SDL_PollEvent(&e) != 0) apply(s, e);
  deliver_keys(s);
}

// Waits up to `ms` for an event and takes it with any others waiting.
void wait_for_event(Session& s, int ms) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, std::max(1, ms)) != 0) apply(s, e);
  pump_events(s);
}

// Milliseconds until the blink phases next change (the frame counter runs at 70 a second and
// the cursor changes every 8 frames).
int ms_to_next_blink(std::int64_t ns) {
  const std::int64_t ms = ns / 1'000'000;
  const std::int64_t frame = ms * 70 / 1000;
  const std::int64_t next = (frame / 8 + 1) * 8;
  return static_cast<int>(std::max<std::int64_t>(1, (next * 1000 + 69) / 70 - ms));
}

class DesktopBackend final : public Backend {
 public:
  void idle(IdleKind kind) override {
    Session& s = session();
    if (!backend_idle_begins(s.active, !s.keys.empty(), kind)) return;
    pump_events(s);
    if (kind == IdleKind::MOUSE_POLL) deliver_button(s);
    if (kind == IdleKind::KEY_WAIT) {
      while (s.active && keyboard_pending() == 0) {
        draw_frame(s);
        wait_for_event(s, ms_to_next_blink(elapsed_ns()));
      }
    } else {
      poll_point(s);
    }
    s.pacing.returned(elapsed_ns());
  }

  std::int32_t ticks() override { return ticks_at(elapsed_ns()); }

  void after_service(std::uint8_t /*vector*/) override {
    Session& s = session();
    if (!s.active || elapsed_ns() - s.last_frame_ns < FRAME_NS) return;
    pump_events(s);
    draw_frame(s);
  }

 private:
  static void poll_point(Session& s) {
    const std::int64_t now = elapsed_ns();
    if (!s.pacing.should_wait(now)) {
      draw_if_due(s);
      return;
    }
    draw_frame(s);
    wait_for_event(s, std::min(ms_to_next_tick(now), ms_to_next_blink(now)));
    s.pacing.waited();
  }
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
  if (s.active) desktop_stop();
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
  s.active = true;
  s.start_ns = monotonic_ns();
  s.shown_valid = false;
  s.keys.clear();
  s.buttons.clear();
  s.last_frame_ns = 0;
  s.pacing = PollPacing{};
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
  if (!s.active) return;
  s.active = false;
  s.keys.clear();
  s.buttons.clear();
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s.texture = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  s.texture_w = s.texture_h = 0;
  SDL_Quit();
}

void desktop_set_frame_hook(std::function<void(const PixelScreen&, const PixelOptions&)> hook) {
  session().hook = std::move(hook);
}

}  // namespace panelite
