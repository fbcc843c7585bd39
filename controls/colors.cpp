// The dialogs' two colour sets and the choice between them.
#include "controls/controls.h"
#include "video/video.h"

namespace panelite {

// Field order: frame, normal, hot_key, focused, disabled; button, button_hot_key,
// button_focused, button_default, button_disabled, shadow; input, input_focused; list,
// list_selected, list_focused; scroll_bar, scroll_thumb.
const DialogColors dialog_colors_color = {
    0x7F, 0x70, 0x74, 0x7F, 0x78,        // white frame, black on light grey, red hot keys
    0x20, 0x2E, 0x2F, 0x2B, 0x28, 0x70,  // green buttons, the shadow black on grey
    0x1F, 0x1E,                          // white on blue fields, yellow while focused
    0x30, 0x3F, 0x1F,                    // black on cyan lists; the selection white
    0x31, 0x1F,                          // blue track on cyan, a white thumb on blue
};

// An MDA shows four looks: normal 07h, bright 0Fh, reverse 70h and reverse with the intensity
// bit, 78h, whose letters show dark grey on light grey. Reverse marks what is to be acted on
// (a button's face, a field, the selection with the focus); bright, what stands out in normal
// text (hot keys, the focused button).
const DialogColors dialog_colors_mono = {
    0x0F, 0x07, 0x0F, 0x70, 0x07, 0x70, 0x78, 0x0F, 0x70,
    0x07, 0x07, 0x70, 0x0F, 0x07, 0x78, 0x70, 0x07, 0x0F,
};

const DialogColors& dialog_colors_for_mode() {
  return video_mode == 3 ? dialog_colors_color : dialog_colors_mono;
}

}  // namespace panelite
