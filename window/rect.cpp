// Inclusive rectangles of screen cells and the overlap tests the manager classifies with.
#include "window/window.h"

namespace panelite {

namespace {

// Inclusive range test in full int width, so no field value can overflow the comparison.
bool in_range(int v, int lo, int hi) { return lo <= v && v <= hi; }

// How many of the four end points of the two ranges lie inside the other range.
int range_hits(int a1, int a2, int b1, int b2) {
  return in_range(a1, b1, b2) + in_range(a2, b1, b2) + in_range(b1, a1, a2) + in_range(b2, a1, a2);
}

}  // namespace

// The arguments come as two corners; the storage order is x1, x2, y1, y2.
void rect_set(Rect& r, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;
}

std::int16_t rect_equal(Rect a, Rect b) {
  return a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.y2 == b.y2;
}

std::int16_t rect_inside(const Rect& a, const Rect& b) {
  return a.x1 >= b.x1 && a.x2 <= b.x2 && a.y1 >= b.y1 && a.y2 <= b.y2;
}

std::int16_t rect_overlap_kind(const Rect& a, const Rect& b) {
  if (rect_inside(a, b)) return OVERLAP_INSIDE;
  if (rect_inside(b, a)) return OVERLAP_CONTAINS;
  bool columns = range_hits(a.x1, a.x2, b.x1, b.x2) != 0;
  bool rows = range_hits(a.y1, a.y2, b.y1, b.y2) != 0;
  return columns && rows ? OVERLAP_PARTIAL : OVERLAP_NONE;
}

// 16-bit wrap-around, as the fields are 16-bit.
void rect_offset(Rect& r, std::int16_t dx, std::int16_t dy) {
  r.x1 = static_cast<std::int16_t>(r.x1 + dx);
  r.x2 = static_cast<std::int16_t>(r.x2 + dx);
  r.y1 = static_cast<std::int16_t>(r.y1 + dy);
  r.y2 = static_cast<std::int16_t>(r.y2 + dy);
}

std::int16_t rect_contains_point(std::int16_t x, std::int16_t y, Rect r) {
  return in_range(x, r.x1, r.x2) && in_range(y, r.y1, r.y2);
}

}  // namespace panelite
