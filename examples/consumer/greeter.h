// The consumer's program: a window that asks for a key and says which key came.
#pragma once

#include <panelite/panelite.h>

// Opens the greeting window `w` on the screen the library has started (outer corners (20, 8)
// and (60, 14)), waits for a key, writes which key it was and returns its character code, or
// -1 when the window cannot be had. The caller removes the window.
int greet(panelite::Window& w);
