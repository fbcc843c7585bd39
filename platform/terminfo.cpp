// The terminfo database, read through libtinfo: the capabilities of one terminal type by name.
//
// Kept apart from the rest of the backend because <term.h> defines every capability name
// (el, rep, lines, ...) as a macro. The terminal is set up only to be read: the entry is freed
// again and whatever terminal the program had set up before is put back.
#include "platform/terminal_internal.h"

#include <term.h>

namespace panelite {

namespace {

// Padding ("$<5>", "$<2/>"): delays for hardware terminals, meaningless to an emulator.
std::string without_padding(const char* s) {
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

}  // namespace

TerminfoStatus terminfo_read(const char* term, TerminfoEntry* entry) {
  *entry = {};
  TERMINAL* const before = cur_term;
  int status = 0;
  // -1 as the descriptor: the entry is read, no terminal is asked for its size or modes.
  if (setupterm(term, -1, &status) != 0) {  // 0 is OK
    // Refusing a hardcopy terminal (status 1), setupterm has set its entry up all the same and
    // left it as the current terminal: it is freed here, as every entry read is.
    if (cur_term != before && cur_term != nullptr) del_curterm(cur_term);
    set_curterm(before);
    switch (status) {
      case 1: return TerminfoStatus::HARDCOPY;
      case 0: return TerminfoStatus::UNKNOWN;
      default: return TerminfoStatus::NO_DATABASE;
    }
  }
  for (const char* name : TERMINFO_STRINGS) {
    const char* s = tigetstr(name);
    if (s != nullptr && s != reinterpret_cast<char*>(-1)) entry->strings[name] = without_padding(s);
  }
  for (const char* name : TERMINFO_NUMBERS) {
    const int n = tigetnum(name);
    if (n >= 0) entry->numbers[name] = n;
  }
  for (const char* name : TERMINFO_FLAGS) {
    if (tigetflag(name) > 0) entry->flags.insert(name);
  }
  del_curterm(cur_term);
  set_curterm(before);
  return TerminfoStatus::FOUND;
}

}  // namespace panelite
