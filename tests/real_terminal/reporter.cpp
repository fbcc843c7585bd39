// Reports what the PC receives from the terminal it runs in, so that a test can type and click
// into a real terminal and check what arrived.
//
//   input_reporter DIR
//
// Starts the terminal backend as a program does, then writes DIR/ready and appends a line to
// DIR/log for each thing the PC's keyboard BIOS and mouse driver report:
//   key WWWW          a key word read with INT 16h AH=00h (scan code and character, hex)
//   press B X Y       a press of driver button B (0 left, 1 right, 2 middle) at cell X, Y
//   at X Y            the pointer moved to cell X, Y (INT 33h AX=0003h)
// The first line is "buttons N", the driver's count of buttons. The key 'q' ends it: the
// terminal is given back and DIR/done is made.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace {

using namespace panelite;

Regs call(std::uint8_t vector, std::uint16_t ax, std::uint16_t bx = 0) {
  Regs r{ax, bx, 0, 0, 0, 0, 0, 0};
  int86(vector, r, r);
  return r;
}

void log_line(int fd, const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t n = write(fd, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: input_reporter DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::string error;
  if (!terminal_start(&error)) {
    std::ofstream(dir + "/failed") << error << "\n";
    return 1;
  }
  const int log = open((dir + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0644);
  log_line(log, "buttons " + std::to_string(call(0x33, 0x0000).bx));
  std::ofstream(dir + "/ready") << "1\n";
  int last_x = -1, last_y = -1;
  for (bool quit = false; !quit;) {
    bool any = false;
    if ((call(0x16, 0x0100).flags & 0x0040) == 0) {  // ZF clear: a key waits
      const std::uint16_t word = call(0x16, 0x0000).ax;
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", word);
      log_line(log, std::string("key ") + hex);
      quit = reg_lo(word) == 'q';
      any = true;
    }
    for (std::uint16_t button = 0; button < 3; ++button) {
      const Regs p = call(0x33, 0x0005, button);
      if (p.bx == 0) continue;
      log_line(log, "press " + std::to_string(button) + " " + std::to_string(p.cx / 8) + " " +
                        std::to_string(p.dx / 8));
      any = true;
    }
    const Regs m = call(0x33, 0x0003);
    if (m.cx / 8 != last_x || m.dx / 8 != last_y) {
      last_x = m.cx / 8;
      last_y = m.dx / 8;
      log_line(log, "at " + std::to_string(last_x) + " " + std::to_string(last_y));
      any = true;
    }
    // Nothing came: the PC gives up its time until something does (INT 2Fh AX=1680h).
    if (!any && !quit) call(0x2F, 0x1680);
  }
  terminal_stop();
  close(log);
  std::ofstream(dir + "/done") << "1\n";
  return 0;
}
