// The waits of the library's own loops (data entry, menu selection, the menu tree, a dialog's
// modal run), for those
// loops only: they take events as event_check() and event_wait() do, except that a resize word
// at the head of the keyboard buffer is left there. The loop then ends as Esc ends it, and the
// program's next event_wait() or key_read() takes the resize (KEY_RESIZE).
#pragma once

#include <cstdint>

namespace panelite {

// event_check() that stops at a resize: 1 when it took an event, 0 when there was none,
// EVENT_RESIZE_WAITING when the next key is the resize word (nothing taken, no global changed).
inline constexpr std::int16_t EVENT_RESIZE_WAITING = -1;
std::int16_t event_check_until_resize();

// event_wait() that stops at a resize: 1 when it took an event, EVENT_RESIZE_WAITING when the
// next key is the resize word (nothing taken, no global changed).
std::int16_t event_wait_until_resize();

// Whether the next key waiting is the resize word (a peek: nothing is taken).
bool resize_waiting();

}  // namespace panelite
