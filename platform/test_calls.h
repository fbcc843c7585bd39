// Helpers for the platform's own tests: issue one service call and get the registers back.
#pragma once

#include "platform/platform.h"

namespace panelite::testsupport {

inline Regs call(std::uint8_t vector, Regs in) {
  Regs out = {};
  int86(vector, in, out);
  return out;
}

inline Regs call_ax(std::uint8_t vector, std::uint16_t ax, std::uint16_t bx = 0,
                    std::uint16_t cx = 0, std::uint16_t dx = 0) {
  return call(vector, Regs{ax, bx, cx, dx, 0, 0, 0, 0});
}

inline bool same_regs(const Regs& a, const Regs& b) {
  return a.ax == b.ax && a.bx == b.bx && a.cx == b.cx && a.dx == b.dx && a.si == b.si &&
         a.di == b.di && a.es == b.es && a.flags == b.flags;
}

}  // namespace panelite::testsupport
