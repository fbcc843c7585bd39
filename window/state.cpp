// Library-wide window state: the default attributes, the save stack and the manager's stack.
#include "window/window.h"

namespace panelite {

std::uint8_t window_default_attr = 0x4E;
std::uint8_t window_default_border_attr = 0x4F;

std::int16_t state_stack[STATE_STACK_WORDS] = {};
std::int16_t state_depth = 0;

Window* window_bottom = nullptr;
Window* window_top = nullptr;
std::uint16_t window_count = 0;

void window_reset_state() {
  window_default_attr = 0x4E;
  window_default_border_attr = 0x4F;
  for (auto& word : state_stack) word = 0;
  state_depth = 0;
  window_bottom = nullptr;
  window_top = nullptr;
  window_count = 0;
}

}  // namespace panelite
