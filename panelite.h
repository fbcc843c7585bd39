/// @file
/// Panelite: a text-mode windowing library. One include for all of it.
#pragma once
#pragma GCC visibility push(default)

#include <panelite/version.h>

#include "controls/controls.h"
#include "entry/entry.h"
#include "input/input.h"
#include "menu/menu.h"
#include "output/output.h"
#include "platform/platform.h"
#include "video/video.h"
#include "window/window.h"

namespace panelite {

/// Puts every library global back to its power-on value (screen state, window stack, save stack,
/// event globals, idle hook, mouse state, entry flag, the UTF-8 replacement character). Tests call
/// it between cases. Windows and menus still allocated are not freed.
void library_reset_state();

}  // namespace panelite

#pragma GCC visibility pop
