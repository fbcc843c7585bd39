// What the terminal offers: colours and cursor shapes from the environment, synchronized
// updates from the terminal's answer to a query.
//
// The query at start is DECRQM for mode 2026 followed by DA1 (xterm's "ctlseqs" document):
//   sent:     CSI ? 2026 $ p     CSI c
//   replies:  CSI ? 2026 ; Ps $ y   (Ps 1 set, 2 reset, 3 always set: the mode exists;
//                                    0 unknown, 4 always reset: it does not)
//             CSI ? Pm c            (the device attributes; every VT100-like terminal answers)
// Terminals answer in order, so the DA1 reply ends the wait; one that answers neither costs the
// wait's timeout and no more.
#include <cstring>
#include <string_view>

#include "platform/terminal_internal.h"

namespace panelite {

namespace {

bool contains(const char* s, const char* part) { return s != nullptr && std::strstr(s, part); }

bool starts_with(const char* s, const char* prefix) {
  return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

TerminalCaps terminal_caps_from_env(const char* term, const char* colorterm) {
  TerminalCaps caps;
  const std::string_view ct = colorterm != nullptr ? colorterm : "";
  if (ct == "truecolor" || ct == "24bit" || contains(term, "-direct")) {
    caps.colours = TerminalColours::TRUECOLOUR;
  } else if (contains(term, "256color")) {
    caps.colours = TerminalColours::PALETTE256;
  }
  // The Linux console reads CSI Ps q as DECLL and would set the keyboard lights
  // (console_codes(4)), so it gets no cursor shapes.
  caps.cursor_shapes = !starts_with(term, "linux");
  return caps;
}

bool terminal_scan_replies(std::string& bytes, bool* sync) {
  bool done = false;
  std::size_t pos = 0;
  while ((pos = bytes.find("\x1b[?", pos)) != std::string::npos) {
    std::size_t end = pos + 3;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';'))
      ++end;
    if (end >= bytes.size()) break;  // the rest of it is still on its way
    const std::string_view params(bytes.data() + pos + 3, end - pos - 3);
    std::size_t length = 0;
    if (bytes[end] == 'c') {
      done = true;
      length = end + 1 - pos;
    } else if (bytes[end] == '$' && end + 1 < bytes.size() && bytes[end + 1] == 'y') {
      if (params.substr(0, 5) == "2026;") {
        const std::string_view ps = params.substr(5);
        *sync = ps == "1" || ps == "2" || ps == "3";
      }
      length = end + 2 - pos;
    } else if (bytes[end] == '$' && end + 1 >= bytes.size()) {
      break;  // the final byte is still on its way
    } else {
      pos = end;  // not a reply of ours: left for the input decoder
      continue;
    }
    bytes.erase(pos, length);
  }
  return done;
}

}  // namespace panelite
