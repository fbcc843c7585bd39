// Desktop keys to keyboard BIOS words: the words a PC keyboard makes for the same keys.
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "desktop/desktop.h"

namespace panelite {
namespace {

TEST(DesktopKeys, KeysWithTheirModifiersMakeThePcsWords) {
  const struct {
    SDL_Keycode key;
    std::uint16_t mod;
    std::uint16_t word;
    const char* what;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, 0x1C0D, "Enter"},
      {SDLK_KP_ENTER, KMOD_NONE, 0x1C0D, "keypad Enter"},
      {SDLK_ESCAPE, KMOD_NONE, 0x011B, "Esc"},
      {SDLK_BACKSPACE, KMOD_NONE, 0x0E08, "Backspace"},
      {SDLK_TAB, KMOD_NONE, 0x0F09, "Tab"},
      {SDLK_TAB, KMOD_LSHIFT, 0x0F00, "Shift-Tab"},
      {SDLK_UP, KMOD_NONE, 0x4800, "Up"},
      {SDLK_PAGEDOWN, KMOD_NONE, 0x5100, "PgDn"},
      {SDLK_DELETE, KMOD_NONE, 0x5300, "Del"},
      {SDLK_LEFT, KMOD_LCTRL, 0x7300, "Ctrl-Left"},
      {SDLK_HOME, KMOD_RALT, 0x9700, "Alt-Home"},
      {SDLK_UP, KMOD_LSHIFT, 0x4800, "Shift-Up: the PC has no word of its own"},
      {SDLK_F1, KMOD_NONE, 0x3B00, "F1"},
      {SDLK_F10, KMOD_NONE, 0x4400, "F10"},
      {SDLK_F11, KMOD_NONE, 0x8500, "F11"},
      {SDLK_F1, KMOD_RSHIFT, 0x5400, "Shift-F1"},
      {SDLK_F2, KMOD_LCTRL, 0x5F00, "Ctrl-F2"},
      {SDLK_F12, KMOD_LALT, 0x8C00, "Alt-F12"},
      {'a', KMOD_LCTRL, 0x1E01, "Ctrl-A"},
      {'c', KMOD_RCTRL, 0x2E03, "Ctrl-C (the backend ends the program on it)"},
      {'x', KMOD_LALT, 0x2D00, "Alt-X"},
      {'1', KMOD_LALT, 0x7800, "Alt-1"},
      {'0', KMOD_LALT, 0x8100, "Alt-0"},
      {'-', KMOD_LALT, 0x8200, "Alt--"},
      {'a', KMOD_NONE, 0, "a plain letter comes as text"},
      {'a', KMOD_LSHIFT, 0, "so does a shifted one"},
      {' ', KMOD_NONE, 0, "and the space"},
      {SDLK_PRINTSCREEN, KMOD_NONE, 0, "a key without a word"},
      {'1', KMOD_LCTRL, 0, "Ctrl with a digit makes nothing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(desktop_key_word(c.key, c.mod), c.word) << c.what;
  }
}

TEST(DesktopKeys, TypedTextBecomesCodePageWords) {
  EXPECT_EQ(desktop_text_word(U'a'), 0x1E61);
  EXPECT_EQ(desktop_text_word(U'A'), 0x1E41);
  EXPECT_EQ(desktop_text_word(U'5'), 0x0635);
  EXPECT_EQ(desktop_text_word(U' '), 0x3920);
  EXPECT_EQ(desktop_text_word(U'é'), 0x0082) << "no scan code, as typed with Alt and the keypad";
  EXPECT_EQ(desktop_text_word(U'─'), 0x00C4);
  EXPECT_EQ(desktop_text_word(U'€'), 0) << "not in code page 437";
}

TEST(DesktopKeys, ModifiersMakeTheShiftByte) {
  EXPECT_EQ(desktop_shift_byte(KMOD_NONE), 0x00);
  EXPECT_EQ(desktop_shift_byte(KMOD_RSHIFT), 0x01);
  EXPECT_EQ(desktop_shift_byte(KMOD_LSHIFT), 0x02);
  EXPECT_EQ(desktop_shift_byte(KMOD_LCTRL | KMOD_RALT), 0x0C);
  EXPECT_EQ(desktop_shift_byte(KMOD_NUM | KMOD_CAPS), 0x60);
}

}  // namespace
}  // namespace panelite
