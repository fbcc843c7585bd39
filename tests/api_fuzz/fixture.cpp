// The hostile-argument test's fixture: the invariants it checks after every call, the input it
// scripts for the operations that wait, and the arguments several operations draw alike.
#include "tests/api_fuzz/fuzz.h"

namespace panelite::testsupport::api_fuzz {

// drawing_hook() takes no arguments, so this pointer is how it finds the test to call. While it is
// null the hook does nothing.
ApiFuzzTest* hook_owner = nullptr;
long hook_calls = 0;

void counting_hook() { ++hook_calls; }

void drawing_hook() {
  if (hook_owner != nullptr) hook_owner->hook_output();
}

::testing::AssertionResult ApiFuzzTest::links_agree() const {
  // The list should hold at most the fixture's own windows and one for each menu; 8 more are
  // allowed before the walk is taken for a loop. Without the bound a looped list would never let
  // the check end.
  constexpr int MOST = WINDOWS + MENUS + 8;
  int up = 0;
  const Window* below = nullptr;
  // `below` trails one window behind p and starts as null, so the bottom window must have a null
  // prev and each later one must point at the window just passed. For an empty list it stays null,
  // and window_top must then be null too.
  for (const Window* p = window_bottom; p != nullptr; below = p, p = p->next) {
    if (++up > MOST) return ::testing::AssertionFailure() << "the links loop going up";
    if (p->prev != below) {
      return ::testing::AssertionFailure() << "window " << up << " from the bottom does not "
                                           << "link back down";
    }
  }
  if (window_top != below) {
    return ::testing::AssertionFailure() << "window_top is not the last window going up";
  }
  int down = 0;
  const Window* above = nullptr;
  for (const Window* p = window_top; p != nullptr; above = p, p = p->prev) {
    if (++down > MOST) return ::testing::AssertionFailure() << "the links loop going down";
    if (p->next != above) {
      return ::testing::AssertionFailure() << "window " << down << " from the top does not "
                                           << "link back up";
    }
  }
  if (window_bottom != above) {
    return ::testing::AssertionFailure() << "window_bottom is not the last window going down";
  }
  if (up != down || up != window_count) {
    return ::testing::AssertionFailure()
           << up << " windows going up, " << down << " going down, window_count " << window_count;
  }
  return ::testing::AssertionSuccess();
}

// The order matters: fill_guard() reads region_, so that is set first, and the picture is copied
// last so that it holds the pattern.
void ApiFuzzTest::arm_guard() {
  region_ = screen_region();
  // Addresses are unsigned, so the subtraction would wrap to a huge value for a region that begins
  // within GUARD_BYTES of 0.
  const std::uint32_t lo = region_.begin > GUARD_BYTES ? region_.begin - GUARD_BYTES : 0;
  fill_guard(0, BIOS_DATA_BEGIN);
  fill_guard(BIOS_DATA_END, BIOS_DATA_END + GUARD_BYTES);
  fill_guard(lo, region_.begin);
  fill_guard(region_.end, std::min(region_.end + GUARD_BYTES, PC_MEMORY_BYTES));
  picture_.assign(pc_memory(), pc_memory() + PC_MEMORY_BYTES);
}

// Fills up to but not including `to`. Callers may pass bands that overlap the screen or the BIOS
// data area, as both are left out.
void ApiFuzzTest::fill_guard(std::uint32_t from, std::uint32_t to) {
  std::uint8_t* mem = pc_memory();
  for (std::uint32_t a = from; a < to; ++a) {
    if (a >= region_.begin && a < region_.end) continue;
    if (a >= BIOS_DATA_BEGIN && a < BIOS_DATA_END) continue;
    // The pattern changes with the address: 0 gets A5h, 1 gets A2h, 2 gets ABh. As 7 is odd, 256
    // neighbouring bytes all differ, so a stray fill with one value matches at most one of them.
    mem[a] = static_cast<std::uint8_t>(0xA5 ^ (a * 7));
  }
}

::testing::AssertionResult ApiFuzzTest::memory_outside_screen_unchanged() const {
  const std::uint8_t* mem = pc_memory();
  const auto first_change = [&](std::uint32_t from, std::uint32_t to) -> long {
    // An empty range counts as unchanged; it occurs when the screen region touches an end of
    // memory. The memcmp spares the byte by byte walk when nothing has changed.
    if (from >= to || std::memcmp(mem + from, picture_.data() + from, to - from) == 0) return -1;
    for (std::uint32_t a = from; a < to; ++a) {
      if (mem[a] != picture_[a]) return a;
    }
    return -1;
  };
  long at = first_change(0, region_.begin);
  if (at < 0) at = first_change(region_.end, PC_MEMORY_BYTES);
  if (at < 0) return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text,
                "memory at %05lXh changed from %02Xh to %02Xh; the screen is %05Xh..%05Xh",
                static_cast<unsigned long>(at), picture_[static_cast<std::size_t>(at)], mem[at],
                region_.begin, region_.end);
  return ::testing::AssertionFailure() << text;
}

// The rectangles are copies, so a list taken before an operation keeps the old places, while the
// window pointers let screen_writes_inside_windows() pair them with the new ones.
std::vector<std::pair<const Window*, Rect>> ApiFuzzTest::window_rects() const {
  std::vector<std::pair<const Window*, Rect>> rects;
  for (const Window& w : windows_) rects.emplace_back(&w, w.rect);
  for (const Menu& m : menus_) {
    if (m.window != nullptr) rects.emplace_back(m.window, m.window->rect);
  }
  return rects;
}

// Has to run before the operation, with region_ already set by arm_guard(), so that the cells and
// the rectangles show the same moment.
void ApiFuzzTest::take_screen_picture() {
  screen_picture_.assign(pc_memory() + region_.begin, pc_memory() + region_.end);
  rects_before_ = window_rects();
}

::testing::AssertionResult ApiFuzzTest::screen_writes_inside_windows() const {
  // Once the screen region has changed, the old picture no longer lines up with memory, so the
  // comparison is left out.
  if (screen_cols == 0 || !(screen_region() == region_)) return ::testing::AssertionSuccess();
  std::vector<Rect> places;
  for (const auto& [w, r] : rects_before_) places.push_back(r);
  for (const auto& [w, after] : window_rects()) {
    places.push_back(after);
    for (const auto& [v, before] : rects_before_) {
      if (v != w) continue;
      // A window known before and after also gets the box around both places: moved from columns
      // 5..10 to 20..25, it may have written anywhere in 5..25.
      places.push_back({std::min(before.x1, after.x1), std::max(before.x2, after.x2),
                        std::min(before.y1, after.y1), std::max(before.y2, after.y2)});
    }
  }
  const std::uint8_t* now = pc_memory() + region_.begin;
  const std::uint8_t* was = screen_picture_.data();
  const std::size_t size = screen_picture_.size();
  const std::size_t row_bytes = static_cast<std::size_t>(screen_cols) * 2;
  for (std::size_t row = 0; row < size; row += row_bytes) {
    const std::size_t n = std::min(row_bytes, size - row);
    if (std::memcmp(now + row, was + row, n) == 0) continue;  // most rows stay as they were
    for (std::size_t i = row; i < row + n; ++i) {
      if (now[i] == was[i]) continue;
      // Each cell takes two bytes, character and attribute. With 80 columns, byte 327 belongs to
      // cell 163, which is column 3 of row 2.
      const int cell = static_cast<int>(i / 2);
      const int x = cell % screen_cols, y = cell / screen_cols;
      const auto holds = [x, y](const Rect& r) {
        return r.x1 <= r.x2 && r.y1 <= r.y2 && r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
      };
      if (std::none_of(places.begin(), places.end(), holds)) {
        return ::testing::AssertionFailure()
               << "screen cell (" << x << ", " << y << ") was written outside every window";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ApiFuzzTest::invariants_hold() const {
  if (state_depth != 0) {
    return ::testing::AssertionFailure() << "state_depth is " << state_depth << ", not 0";
  }
  if (auto links = links_agree(); !links) return links;
  // With this flag set, both memory checks are left out, but the state depth and the window links
  // must still be right.
  if (may_write_memory_) return ::testing::AssertionSuccess();
  if (auto memory = memory_outside_screen_unchanged(); !memory) return memory;
  return screen_writes_inside_windows();
}

void ApiFuzzTest::script_input(const std::vector<const Window*>& near_any) {
  while (keyboard_pending() > 0) key_read();
  const bool mouse = mouse_present != 0;
  const int n = r_.below(14);
  for (int i = 0; i < n; ++i) {
    // Without a mouse, kind stays 0 and the random steps are all keys. With one, about 50 in 100
    // are keys, 30 moves, 12 presses and 8 releases.
    const int kind = mouse ? r_.below(100) : 0;
    if (kind < 50) {
      machine().key_word(key_word_any());
    } else if (kind < 80) {
      int x = r_.between(0, std::max<int>(screen_cols, 1) - 1);
      int y = r_.between(0, std::max<int>(screen_rows, 1) - 1);
      const Window* near =
          near_any.empty()
              ? nullptr
              : near_any[static_cast<std::size_t>(r_.below(static_cast<int>(near_any.size())))];
      if (near != nullptr && r_.chance(75)) {
        x = r_.between(near->rect.x1 - 1, near->rect.x2 + 1);
        // Aims reach one cell past the edges and favour the top: for a window on rows 3 to 20 the
        // draw is from 2 to 10, as min(20, 9) + 1 is 10.
        y = r_.between(near->rect.y1 - 1, std::min<int>(near->rect.y2, near->rect.y1 + 6) + 1);
      }
      machine().mouse_move(x, y);
    } else if (kind < 92) {
      machine().mouse_press(r_.below(3));
    } else {
      machine().mouse_release(r_.below(3));
    }
  }
  // The random steps may leave a button pressed, so all three are let go before the closing Esc
  // keys.
  if (mouse) machine().mouse_release(0).mouse_release(1).mouse_release(2);
  for (int i = 0; i < 3; ++i) machine().key("Esc");
}

void ApiFuzzTest::finish_script() {
  // Reading the mouse and the keyboard moves the script along, and the cap stops the wait for a
  // script that never finishes. The loop after this one clears keys still pending when the script
  // was already done on entry.
  for (int i = 0; i < 10000 && !machine().script_done(); ++i) {
    MouseState m{};
    mouse_get_status(m);
    while (keyboard_pending() > 0) key_read();
  }
  while (keyboard_pending() > 0) key_read();
}

void ApiFuzzTest::balanced_states(bool underflow) {
  static constexpr int depths[] = {1, 5, 63, 64, 65, 100, 300};
  const int n = r_.from(depths);
  // Chosen once for both halves, so that flag pushes are matched by flag pops. Equal numbers of
  // both are meant to leave state_depth at 0, as invariants_hold() demands.
  const bool flags = r_.chance(30);
  // Named, not a structured binding: clang 14 does not let a lambda take one.
  const Named<Window> target = window();
  Window& w = target.record;
  args(n, target.name);
  const auto push = [&] {
    for (int i = 0; i < n; ++i) {
      if (flags)
        state_push_flag(w, WF_SCROLL);
      else
        state_push(i16(i));
    }
  };
  const auto pop = [&] {
    for (int i = 0; i < n; ++i) {
      if (flags)
        state_pop_flag(w, WF_SCROLL);
      else
        state_pop();
    }
  };
  if (underflow)
    pop();
  else
    push();
  switch (r_.below(4)) {
    case 0: window_draw_border(w); break;
    case 1: window_clear_to_eos(w); break;
    case 2: window_draw_hline(any16(), 1, w); break;
    default: window_put_string("nested", w); break;
  }
  if (underflow)
    push();
  else
    pop();
}

FieldArgs ApiFuzzTest::field_args() {
  Named<Window> w = window();
  const char* tmpl = text();
  const char* mask = text();
  const char* initial = text();
  const std::int16_t field_attr = attr(), strip = i16(r_.between(0, 2));
  script_input(&w.record);
  return {w, tmpl, mask, initial, field_attr, strip};
}

HelperArgs ApiFuzzTest::helper_args() {
  const char* tmpl = text();
  const char* mask = text();
  Block work = make_block(ENTRY_MAX_TEMPLATE + 1, text(), true);
  const std::int16_t pos = r_.chance(70) ? i16(r_.between(-1, 85)) : r_.from(HOSTILE);
  return {tmpl, mask, std::move(work), pos};
}

ItemArgs ApiFuzzTest::item_args() {
  const char* t = text();
  const std::int16_t code = r_.chance(70) ? i16(r_.between(0, 255)) : r_.from(HOSTILE);
  const std::int16_t hot = r_.chance(70) ? i16(r_.between(-1, 12)) : r_.from(HOSTILE);
  const int times = r_.chance(10) ? 25 : 1;  // past the 20 a menu holds
  return {t, code, hot, times};
}

void ApiFuzzTest::set_event_globals() {
  event_from_mouse = r_.chance(50) ? static_cast<std::uint8_t>(r_.below(2)) : byte();
  const std::uint16_t word = key_word_any();
  // A non-zero low byte is the key itself, so 1C0Dh gives 13; otherwise the high byte is added to
  // 256, so 4800h gives 256 + 72 = 328.
  event_key = r_.chance(70) ? i16((word & 0xFF) != 0 ? (word & 0xFF) : 256 + (word >> 8)) : any16();
  event_mouse_x = column();
  event_mouse_y = row();
}

MenuPass ApiFuzzTest::menu_pass() {
  Named<Menu> m = menu();
  const bool single = r_.chance(70);
  if (single)
    set_event_globals();
  else
    script_input(m.record.window);
  const std::int16_t flag = single ? i16(r_.between(1, 3)) : 0;
  args(m.name, single ? 1 : 0, "event", int{event_from_mouse}, event_key, event_mouse_x,
       event_mouse_y);
  return {m, flag};
}

TreeArgs ApiFuzzTest::tree_args() {
  TreeArgs t{menu(), {}, 0};
  Menu& bar = t.bar.record;
  std::vector<const Window*> near{bar.window};
  if (r_.chance(50)) {
    const auto b = static_cast<std::size_t>(&bar - menus_.data());
    for (std::size_t i = 0; i < t.pulldowns.size(); ++i) {
      // The other menus are dealt out in turn, starting after the bar and skipping it: if MENUS
      // were 4 and the bar number 1, the entries would be 2, 3, 0, 2, 3 and so on.
      t.pulldowns[i] = &menus_[(b + 1 + i % (MENUS - 1)) % MENUS];
    }
    for (const Menu& m : menus_) {
      if (&m != &bar && m.window != nullptr) near.push_back(m.window);
    }
    if (r_.chance(50)) machine().key("Enter").key("Down");
  } else {
    for (Menu*& p : t.pulldowns) {
      // Here an entry may be null, repeat another or be the bar itself.
      p = r_.chance(60) ? &menus_[static_cast<std::size_t>(r_.below(MENUS))] : nullptr;
    }
  }
  t.open_bar = i16(r_.between(0, 2));
  script_input(near);
  return t;
}

std::string ApiFuzzTest::history() const {
  std::string all;
  for (const std::string& h : history_) all += "\n  " + h;
  return all;
}

void ApiFuzzTest::release_all() {
  // Windows are taken off the stack before their records are destroyed, so the destroy loops do
  // not start from a stack that is still full.
  while (window_top != nullptr) {
    Window* top = window_top;
    window_remove(*top);
    if (window_top == top) break;  // links the test broke on purpose would loop here
  }
  for (Window& w : windows_) window_destroy(w);
  for (Menu& m : menus_) menu_destroy(m);
}

}  // namespace panelite::testsupport::api_fuzz
