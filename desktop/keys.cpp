// Keys of the desktop to the words a PC keyboard BIOS reports. Keys that type a character
// arrive from SDL twice, as a key and as text; the text (which knows the keyboard layout)
// makes the word, unless Ctrl or Alt is held, when the key makes it.
#include <SDL2/SDL_keyboard.h>

#include <string>

#include "desktop/desktop.h"

namespace panelite {

namespace {

const char* key_name(SDL_Keycode k) {
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "Enter";
    case SDLK_ESCAPE: return "Esc";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_TAB: return "Tab";
    case SDLK_HOME: return "Home";
    case SDLK_UP: return "Up";
    case SDLK_PAGEUP: return "PgUp";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_END: return "End";
    case SDLK_DOWN: return "Down";
    case SDLK_PAGEDOWN: return "PgDn";
    case SDLK_INSERT: return "Ins";
    case SDLK_DELETE: return "Del";
    case SDLK_F1: return "F1";
    case SDLK_F2: return "F2";
    case SDLK_F3: return "F3";
    case SDLK_F4: return "F4";
    case SDLK_F5: return "F5";
    case SDLK_F6: return "F6";
    case SDLK_F7: return "F7";
    case SDLK_F8: return "F8";
    case SDLK_F9: return "F9";
    case SDLK_F10: return "F10";
    case SDLK_F11: return "F11";
    case SDLK_F12: return "F12";
    default: return nullptr;
  }
}

}  // namespace

std::uint8_t desktop_shift_byte(std::uint16_t sdl_mod) {
  std::uint8_t b = 0;
  if ((sdl_mod & KMOD_RSHIFT) != 0) b |= 0x01;
  if ((sdl_mod & KMOD_LSHIFT) != 0) b |= 0x02;
  if ((sdl_mod & KMOD_CTRL) != 0) b |= 0x04;
  if ((sdl_mod & KMOD_ALT) != 0) b |= 0x08;
  if ((sdl_mod & KMOD_NUM) != 0) b |= 0x20;
  if ((sdl_mod & KMOD_CAPS) != 0) b |= 0x40;
  return b;
}

std::uint16_t desktop_key_word(std::int32_t sdl_key, std::uint16_t sdl_mod) {
  const bool alt = (sdl_mod & KMOD_ALT) != 0;
  const bool ctrl = (sdl_mod & KMOD_CTRL) != 0;
  const bool shift = (sdl_mod & KMOD_SHIFT) != 0;
  const std::string prefix = alt ? "Alt-" : ctrl ? "Ctrl-" : shift ? "Shift-" : "";
  if (const char* name = key_name(sdl_key)) {
    // The key in its shift state where the PC has a word for that, else the plain key.
    if (const std::uint16_t w = key_word(prefix + name); w != 0) return w;
    return key_word(name);
  }
  if (!alt && !ctrl) return 0;  // typed text, or a key the PC lacks
  if (sdl_key >= 'a' && sdl_key <= 'z') {
    return key_word(prefix + static_cast<char>(sdl_key - 'a' + 'A'));
  }
  if (alt && ((sdl_key >= '0' && sdl_key <= '9') || sdl_key == '-' || sdl_key == '=')) {
    return key_word(prefix + static_cast<char>(sdl_key));
  }
  return 0;
}

std::uint16_t desktop_text_word(char32_t u) {
  const int c = cp437_from_unicode(u);
  if (c < 0) return 0;
  return key_word_for_char(static_cast<std::uint8_t>(c));
}

}  // namespace panelite
