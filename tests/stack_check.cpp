#include "tests/stack_check.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace panelite::testsupport {

namespace {

// No test stacks anywhere near this many windows; a longer walk means the links loop.
constexpr int MOST_WINDOWS = 4096;

bool contains(const Window& w, int x, int y) {
  return w.rect.x1 <= x && x <= w.rect.x2 && w.rect.y1 <= y && y <= w.rect.y2;
}

bool rect_within(const Rect& a, const Rect& b) {
  return a.x1 >= b.x1 && a.x2 <= b.x2 && a.y1 >= b.y1 && a.y2 <= b.y2;
}

bool share_a_cell(const Rect& a, const Rect& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

std::string describe(const Window& w, int index) {
  std::ostringstream out;
  out << "window #" << index << " (x " << w.rect.x1 << ".." << w.rect.x2 << ", y " << w.rect.y1
      << ".." << w.rect.y2 << ")";
  return out.str();
}

std::string flag_names(std::uint16_t f) {
  std::string s;
  if (f & WF_HIDDEN) s += "HIDDEN ";
  if (f & WF_PARTLY_COVERED) s += "PARTLY_COVERED ";
  if (f & WF_COVERED) s += "COVERED ";
  return s.empty() ? "none" : s;
}

constexpr std::uint16_t OVERLAP_FLAGS = WF_HIDDEN | WF_PARTLY_COVERED | WF_COVERED;

}  // namespace

WindowList managed_windows() {
  WindowList list;
  for (const Window* p = window_bottom; p != nullptr; p = p->next) {
    if (static_cast<int>(list.size()) == MOST_WINDOWS) return {};
    list.push_back(p);
  }
  return list;
}

::testing::AssertionResult stack_links_consistent() {
  int n = 0;
  const Window* below = nullptr;
  for (const Window* p = window_bottom; p != nullptr; below = p, p = p->next, ++n) {
    if (n == MOST_WINDOWS) return ::testing::AssertionFailure() << "the links loop";
    if (p->prev != below) {
      return ::testing::AssertionFailure() << "window #" << n << " does not link back down";
    }
  }
  if (window_top != below) {
    return ::testing::AssertionFailure() << "window_top is not the last window of the stack";
  }
  if (window_count != n) {
    return ::testing::AssertionFailure()
           << "window_count is " << window_count << " with " << n << " windows linked";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult cover_maps_exact(const WindowList& floating) {
  const WindowList stack = managed_windows();
  for (std::size_t k = 0; k < stack.size(); ++k) {
    const Window& w = *stack[k];
    WindowList above(stack.begin() + static_cast<std::ptrdiff_t>(k) + 1, stack.end());
    above.insert(above.end(), floating.begin(), floating.end());
    for (int j = 0; j < w.height; ++j) {
      for (int i = 0; i < w.width; ++i) {
        int count = 0;
        for (const Window* q : above) count += contains(*q, w.rect.x1 + i, w.rect.y1 + j);
        const int held = w.cover_map[j * w.width + i];
        if (held != (count & 0xFF)) {
          return ::testing::AssertionFailure()
                 << describe(w, static_cast<int>(k)) << ": map cell (" << i << ", " << j
                 << ") holds " << held << ", windows above cover it " << count << " times";
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult overlap_flags_exact() {
  const WindowList stack = managed_windows();
  for (std::size_t k = 0; k < stack.size(); ++k) {
    const Window& w = *stack[k];
    std::uint16_t want = 0;
    for (std::size_t q = k + 1; q < stack.size(); ++q) {
      const Rect& r = stack[q]->rect;
      if (!share_a_cell(w.rect, r)) continue;
      want |= WF_COVERED | (rect_within(w.rect, r) ? WF_HIDDEN : WF_PARTLY_COVERED);
    }
    const std::uint16_t have = w.flags & OVERLAP_FLAGS;
    if (have != want) {
      return ::testing::AssertionFailure()
             << describe(w, static_cast<int>(k)) << " has flags " << flag_names(have)
             << ", the stack gives " << flag_names(want);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult covered_flag_where_counted() {
  const WindowList stack = managed_windows();
  for (std::size_t k = 0; k < stack.size(); ++k) {
    const Window& w = *stack[k];
    if (w.flags & WF_COVERED) continue;
    for (int c = 0; c < w.width * w.height; ++c) {
      if (w.cover_map[c] != 0) {
        return ::testing::AssertionFailure()
               << describe(w, static_cast<int>(k)) << " counts a cover but lacks WF_COVERED";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult screen_matches_stack(const HeadlessPC& pc, const WindowList& floating) {
  WindowList all = managed_windows();
  all.insert(all.end(), floating.begin(), floating.end());
  for (int y = 0; y < pc.rows(); ++y) {
    for (int x = 0; x < pc.cols(); ++x) {
      for (std::size_t k = all.size(); k-- > 0;) {
        const Window& w = *all[k];
        if (!contains(w, x, y)) continue;
        const int cell = ((y - w.rect.y1) * w.width + (x - w.rect.x1)) * 2;
        const int want_c = w.text_buf[cell];
        const int want_a = w.text_buf[cell + 1];
        const int c = pc.char_at(x, y);
        const int a = pc.attr_at(x, y);
        if (c != want_c || a != want_a) {
          return ::testing::AssertionFailure()
                 << "screen (" << x << ", " << y << ") shows " << c << "/" << std::hex << a
                 << std::dec << ", " << describe(w, static_cast<int>(k)) << " on top there holds "
                 << want_c << "/" << std::hex << want_a;
        }
        break;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult stack_consistent(const HeadlessPC& pc, const WindowList& floating) {
  if (auto r = stack_links_consistent(); !r) return r;
  if (auto r = cover_maps_exact(floating); !r) return r;
  if (auto r = floating.empty() ? overlap_flags_exact() : covered_flag_where_counted(); !r) {
    return r;
  }
  return screen_matches_stack(pc, floating);
}

void remove_all_windows() {
  for (int n = 0; n < MOST_WINDOWS && window_top != nullptr; ++n) window_remove(*window_top);
}

void StackTest::SetUp() {
  PcTest::SetUp();
  start_screen();
}

void StackTest::TearDown() {
  remove_all_windows();
  for (Window& w : pool_) {
    if (w.text_buf != nullptr || w.save_buf != nullptr || w.cover_map != nullptr) {
      window_destroy(w);
    }
  }
  PcTest::TearDown();
}

Window& StackTest::create(int x1, int y1, int x2, int y2, int style, int popup) {
  if (used_ == pool_.size()) throw std::runtime_error("StackTest: the window pool is used up");
  Window& w = pool_[used_++];
  const auto i16 = [](int v) { return static_cast<std::int16_t>(v); };
  if (window_create(i16(x1), i16(y1), i16(x2), i16(y2), i16(style), i16(popup), w) != 0) {
    throw std::runtime_error("StackTest: window_create failed");
  }
  return w;
}

Window& StackTest::show(int x1, int y1, int x2, int y2, int style, int popup) {
  Window& w = create(x1, y1, x2, y2, style, popup);
  window_show(w);
  return w;
}

}  // namespace panelite::testsupport
