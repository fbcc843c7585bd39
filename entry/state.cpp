#include "entry/entry.h"

namespace panelite {

std::int16_t entry_active = 0;

void entry_reset_state() { entry_active = 0; }

}  // namespace panelite
