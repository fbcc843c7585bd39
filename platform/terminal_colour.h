// How the terminal is told a colour (terminal_colour.cpp): the SGR parameters of a palette
// colour in each of the terminal's colour encodings. The palette itself is the display's
// (display.h). Internal to the terminal backend: not installed, not exported.
#pragma once

#include <string>

#include "platform/terminal_caps.h"

namespace panelite {

// Appends the SGR parameters that select colour `index` (0..15) as foreground or background.
// `bright_by_blink`: a bright background is the dark one and SGR 5 (TerminalCaps).
void terminal_append_colour(std::string& out, bool foreground, int index, TerminalColours colours,
                            bool bright_by_blink = false);

}  // namespace panelite
