// The mouse driver (interrupt 33h), answering as the standard PC mouse driver does. With no
// driver installed the vector does nothing, so every register comes back as it went in (and
// a reset call therefore answers AX = 0).
//
// Positions and ranges are in pixel units, signed 16-bit as the driver reads CX and DX; the
// pointer is kept inside the ranges at all times.
#include <algorithm>

#include "platform/devices.h"

namespace panelite {

namespace {

MouseDevice& mouse() { return pc_devices().mouse; }

std::int16_t clamp16(long long v, std::int16_t lo, std::int16_t hi) {
  return static_cast<std::int16_t>(std::clamp<long long>(v, lo, hi));
}

// 16-bit two's-complement accumulation, as the driver's counters wrap.
std::int16_t wrap_add16(std::int16_t counter, long long delta) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(counter + delta));
}

void keep_inside_ranges() {
  MouseDevice& m = mouse();
  m.x = clamp16(m.x, m.x_min, m.x_max);
  m.y = clamp16(m.y, m.y_min, m.y_max);
}

// Function 00h: the driver's defaults for the screen of the current mode.
void reset_driver() {
  MouseDevice& m = mouse();
  const VideoDevice& v = pc_devices().video;
  const int width = v.cols * 8;
  const int height = v.rows * 8;
  m.visibility = -1;
  m.x_min = 0;
  m.x_max = static_cast<std::int16_t>(width - 1);
  m.y_min = 0;
  m.y_max = static_cast<std::int16_t>(height - 1);
  m.x = static_cast<std::int16_t>(width / 2);
  m.y = static_cast<std::int16_t>(height / 2);
  for (int b = 0; b < MOUSE_MAX_BUTTONS; ++b) {
    m.presses[b] = {};
    m.releases[b] = {};
  }
  m.mickeys_x = 0;
  m.mickeys_y = 0;
  m.ratio_x = 8;
  m.ratio_y = 16;
  m.text_cursor_type = 0;
  m.text_cursor_a = 0xFFFF;
  m.text_cursor_b = 0x7700;
  m.light_pen = true;
  m.wheel = 0;
  m.wheel_reported = false;
}

void reset(Regs& r) {
  reset_driver();
  r.ax = 0xFFFF;
  r.bx = mouse().buttons;
}

void show() {
  if (mouse().visibility < 0) ++mouse().visibility;
}

void hide() {
  if (mouse().visibility > INT16_MIN) --mouse().visibility;
}

// Function 03h. Once the program has asked for the wheel (function 11h), BH carries the
// wheel's turns since the last call, a signed byte (negative: away from the user), and the
// count starts again; until then BH is 0, as from a driver without a wheel.
void status(Regs& r) {
  pc_idle(IdleKind::MOUSE_POLL);
  MouseDevice& m = mouse();
  ++m.button_queries;
  std::uint8_t turns = 0;
  if (m.wheel_reported) {
    const int reported = std::clamp<int>(m.wheel, INT8_MIN, INT8_MAX);
    turns = static_cast<std::uint8_t>(static_cast<std::int8_t>(reported));
    m.wheel = static_cast<std::int16_t>(m.wheel - reported);
  }
  r.bx = reg_make(turns, m.button_state);
  r.cx = static_cast<std::uint16_t>(m.x);
  r.dx = static_cast<std::uint16_t>(m.y);
}

// Function 11h, the wheel's installation check as wheel-aware DOS drivers answer it: AX =
// 574Dh ("WM"), CX bit 0 set for a wheel; from then on function 03h reports the wheel.
void wheel_check(Regs& r) {
  MouseDevice& m = mouse();
  m.wheel_reported = true;
  m.wheel = 0;
  r.ax = 0x574D;
  r.bx = 0;
  r.cx = 0x0001;
}

void set_position(const Regs& r) {
  mouse().x = static_cast<std::int16_t>(r.cx);
  mouse().y = static_cast<std::int16_t>(r.dx);
  keep_inside_ranges();
}

// Functions 05h and 06h: the asked button's count since the last such query (then reset) and
// where the last one happened. A button number the driver does not know answers count 0 and
// the current position.
void button_count(Regs& r, ButtonCount (&counts)[MOUSE_MAX_BUTTONS]) {
  pc_idle(IdleKind::MOUSE_POLL);
  MouseDevice& m = mouse();
  ++m.button_queries;
  const std::uint16_t button = r.bx;
  r.ax = m.button_state;
  if (button >= MOUSE_MAX_BUTTONS) {
    r.bx = 0;
    r.cx = static_cast<std::uint16_t>(m.x);
    r.dx = static_cast<std::uint16_t>(m.y);
    return;
  }
  ButtonCount& c = counts[button];
  r.bx = c.count;
  r.cx = static_cast<std::uint16_t>(c.x);
  r.dx = static_cast<std::uint16_t>(c.y);
  c.count = 0;
}

// Functions 07h and 08h: a range given the wrong way round is taken swapped.
void set_range(const Regs& r, std::int16_t& lo, std::int16_t& hi) {
  const auto a = static_cast<std::int16_t>(r.cx);
  const auto b = static_cast<std::int16_t>(r.dx);
  lo = std::min(a, b);
  hi = std::max(a, b);
  keep_inside_ranges();
}

void motion(Regs& r) {
  MouseDevice& m = mouse();
  r.cx = static_cast<std::uint16_t>(m.mickeys_x);
  r.dx = static_cast<std::uint16_t>(m.mickeys_y);
  m.mickeys_x = 0;
  m.mickeys_y = 0;
}

}  // namespace

void mouse_driver_service(Regs& r) {
  MouseDevice& m = mouse();
  if (!m.installed) return;
  switch (r.ax) {
    case 0x00: reset(r); break;
    case 0x01: show(); break;
    case 0x02: hide(); break;
    case 0x03: status(r); break;
    case 0x04: set_position(r); break;
    case 0x05: button_count(r, m.presses); break;
    case 0x06: button_count(r, m.releases); break;
    case 0x07: set_range(r, m.x_min, m.x_max); break;
    case 0x08: set_range(r, m.y_min, m.y_max); break;
    case 0x0A:
      m.text_cursor_type = r.bx;
      m.text_cursor_a = r.cx;
      m.text_cursor_b = r.dx;
      break;
    case 0x0B: motion(r); break;
    case 0x0D: m.light_pen = true; break;
    case 0x0E: m.light_pen = false; break;
    case 0x0F:
      m.ratio_x = static_cast<std::int16_t>(r.cx);
      m.ratio_y = static_cast<std::int16_t>(r.dx);
      break;
    case 0x11: wheel_check(r); break;
    default: break;
  }
}

void mouse_device_move(int px, int py) {
  MouseDevice& m = mouse();
  if (!m.installed) return;
  // The hand's motion counts in mickeys (ratio per 8 pixel units), even where the pointer
  // stops at the edge of its range.
  const long long dx = static_cast<long long>(px) - m.x;
  const long long dy = static_cast<long long>(py) - m.y;
  m.mickeys_x = wrap_add16(m.mickeys_x, dx * m.ratio_x / 8);
  m.mickeys_y = wrap_add16(m.mickeys_y, dy * m.ratio_y / 8);
  m.x = clamp16(px, m.x_min, m.x_max);
  m.y = clamp16(py, m.y_min, m.y_max);
}

void mouse_device_button(int button, bool down) {
  MouseDevice& m = mouse();
  if (!m.installed || button < 0 || button >= m.buttons) return;
  const auto bit = static_cast<std::uint8_t>(1 << button);
  const bool was_down = (m.button_state & bit) != 0;
  if (down == was_down) return;  // only a change of state is a press or a release
  ButtonCount& c = down ? m.presses[button] : m.releases[button];
  ++c.count;
  c.x = m.x;
  c.y = m.y;
  m.button_state = static_cast<std::uint8_t>(down ? m.button_state | bit : m.button_state & ~bit);
}

void mouse_device_wheel(int turns) {
  MouseDevice& m = mouse();
  if (!m.installed) return;
  m.wheel = static_cast<std::int16_t>(
      std::clamp<long long>(static_cast<long long>(m.wheel) + turns, INT16_MIN, INT16_MAX));
}

bool mouse_device_installed() { return mouse().installed; }

int mouse_device_visibility() { return mouse().installed ? mouse().visibility : -1; }

void mouse_device_position(int* px, int* py) {
  if (px) *px = mouse().x;
  if (py) *py = mouse().y;
}

void mouse_device_screen_changed() {
  MouseDevice& m = mouse();
  const VideoDevice& v = pc_devices().video;
  m.x_min = 0;
  m.x_max = static_cast<std::int16_t>(v.cols * 8 - 1);
  m.y_min = 0;
  m.y_max = static_cast<std::int16_t>(v.rows * 8 - 1);
  keep_inside_ranges();
}

void mouse_device_power_on(const PcConfig& config) {
  MouseDevice& m = mouse();
  m = {};
  m.installed = config.mouse_driver;
  m.buttons =
      static_cast<std::uint8_t>(std::clamp<int>(config.mouse_buttons, 1, MOUSE_MAX_BUTTONS));
  reset_driver();
}

}  // namespace panelite
