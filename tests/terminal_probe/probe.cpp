// terminal_probe: a small program on the terminal backend for the end-to-end tests. It shows
// every code page 437 character, a row of colour samples, the last key and the mouse, and its
// process id, and ends on 'q'. With the argument "crash", the key 'c' makes it fault.
//
// It talks to the emulated PC only (screen memory and interrupt services), so that what the
// tests see is the backend's doing.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

using namespace panelite;

namespace {

Regs call(std::uint8_t vector, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
          std::uint16_t dx = 0) {
  Regs r{ax, bx, cx, dx, 0, 0, 0, 0};
  int86(vector, r, r);
  return r;
}

void put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  const VideoState v = video_state();
  if (x >= v.cols || y >= v.rows) return;
  mem_write16(far_add(v.display, static_cast<std::uint16_t>((y * v.cols + x) * 2)),
              static_cast<std::uint16_t>(ch | attr << 8));
}

void text(int x, int y, const std::string& s, std::uint8_t attr) {
  for (std::size_t i = 0; i < s.size(); ++i)
    put(x + static_cast<int>(i), y, static_cast<std::uint8_t>(s[i]), attr);
}

std::string hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

// Colour samples on row 1: a letter per attribute, two columns apart.
constexpr std::uint8_t SAMPLES[] = {0x1F, 0x4E, 0x2A, 0x60, 0x07, 0x70, 0x8F, 0x0F, 0x01};

void draw_static() {
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) put(x, y, ' ', 0x07);
  }
  text(0, 0, "Panelite terminal probe", 0x1E);
  for (std::size_t i = 0; i < sizeof SAMPLES; ++i)
    put(static_cast<int>(2 * i), 1, static_cast<std::uint8_t>('A' + i), SAMPLES[i]);
  for (int c = 0; c < 256; ++c) put(c % 64, 3 + c / 64, static_cast<std::uint8_t>(c), 0x07);
  text(0, 24, "pid " + std::to_string(getpid()), 0x07);
}

}  // namespace

int main(int argc, char** argv) {
  const bool crash = argc > 1 && std::strcmp(argv[1], "crash") == 0;
  std::string error;
  if (!terminal_start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  draw_static();
  call(0x33, 0x0000);                // mouse reset
  call(0x33, 0x0001);                // pointer shown
  call(0x10, 0x0200, 0, 0, 0x0C00);  // the cursor at row 12, column 0
  while (true) {
    const Regs status = call(0x16, 0x0100);
    if ((status.flags & 0x0040) == 0) {  // ZF clear: a key waits
      const std::uint16_t word = call(0x16, 0x0000).ax;
      const std::uint8_t shift = reg_lo(call(0x16, 0x0200).ax);
      text(0, 10, "key " + hex(word, 4) + " shift " + hex(shift, 2), 0x07);
      if (reg_lo(word) == 'q') break;
      if (crash && reg_lo(word) == 'c') {
        // A store into a page with no access: a real fault (SIGSEGV), which sanitizers do not
        // turn into a report and exit of their own before it happens.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
      }
    }
    const Regs m = call(0x33, 0x0003);
    text(0, 11,
         "mouse " + std::to_string(m.cx / 8) + " " + std::to_string(m.dx / 8) + " buttons " +
             std::to_string(m.bx) + "   ",
         0x07);
  }
  terminal_stop();
  return 0;
}
