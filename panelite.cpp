#include "panelite.h"

namespace panelite {

void library_reset_state() {
  video_reset_state();
  window_reset_state();
  input_reset_state();
  entry_reset_state();
  utf8_set_replacement('?');
}

}  // namespace panelite
