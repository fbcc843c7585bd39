// What the terminal offers: its terminfo entry (the database every system keeps for the
// terminals it knows), the locale's character set, COLORTERM, and the terminal's answers to a
// query at start.
//
// From terminfo (terminfo(5) names): cup (without it, or with hc, the terminal cannot show a
// screen), colors and setaf, smcup/rmcup, civis, kmous, BE, rep, ech, el, csr with ind/ri or
// indn/rin, il/dl, acsc/smacs/rmacs/enacs. The renderer sends its own spelling of each sequence
// (the xterm one, which every terminal of that family takes); terminfo says which exist.
//
// The query at start (xterm's "ctlseqs" document; the kitty keyboard protocol's document):
//   sent:     CSI ? 2026 $ p     CSI ? u     [CSI ? 4 m]     CSI c
//   replies:  CSI ? 2026 ; Ps $ y   (Ps 1 set, 2 reset, 3 always set: the mode exists;
//                                    0 unknown, 4 always reset: it does not)
//             CSI ? flags u         (the keyboard protocol exists)
//             CSI > 4 ; Pv m        (modifyOtherKeys exists; asked of xterm only, since
//                                    others may read CSI ? 4 m as SGR 4)
//             CSI ? Pm c            (the device attributes; every VT100-like terminal answers)
// Terminals answer in order, so the DA1 reply ends the wait; one that answers nothing costs the
// wait's timeout and no more.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/terminal_internal.h"

namespace panelite {

namespace {

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool is_utf8_name(std::string_view codeset) {
  std::string lower;
  for (char c : codeset) {
    if (c != '-' && c != '_') lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return lower == "utf8";
}

TerminalColours colours_of(const TerminfoEntry& e, std::string_view term, std::string_view ct) {
  const auto n = e.numbers.find("colors");
  const int colors = n != e.numbers.end() ? n->second : 0;
  if (colors < 8 || !e.strings.contains("setaf")) return TerminalColours::NONE;
  if (ct == "truecolor" || ct == "24bit" || e.flags.contains("RGB") || e.flags.contains("Tc") ||
      colors >= 0x1000000 || term.find("-direct") != std::string_view::npos) {
    return TerminalColours::TRUECOLOUR;
  }
  if (colors >= 256) return TerminalColours::PALETTE256;
  return TerminalColours::ANSI16;
}

std::string cannot_move_cursor(const char* term) {
  return std::string("Panelite needs a terminal that can move its cursor, and TERM=") + term +
         " cannot; run it in a terminal emulator or a console.";
}

constexpr std::string_view START_QUERY = "\x1b[?2026$p\x1b[?u\x1b[c";
constexpr std::string_view START_QUERY_XTERM = "\x1b[?2026$p\x1b[?u\x1b[?4m\x1b[c";

}  // namespace

std::string terminal_locale_codeset() {
  if (const locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    const std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return codeset;
  }
  // A locale the system does not have: its name tells the character set ("de_DE.UTF-8").
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(var);
    if (name != nullptr && name[0] != '\0') break;
  }
  if (name == nullptr || name[0] == '\0') return "ANSI_X3.4-1968";
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr) return "ANSI_X3.4-1968";
  std::string codeset(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return codeset;
}

bool terminal_caps_for(const char* term, const char* colorterm, const char* codeset,
                       TerminalCaps* caps, std::string* error) {
  *caps = TerminalCaps{};
  const auto fail = [&](std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
  };
  if (term == nullptr || term[0] == '\0') {
    return fail("Panelite cannot tell what terminal this is: TERM is not set. Set TERM to the "
                "terminal's type (for example TERM=xterm-256color) and start it again.");
  }
  TerminfoEntry e;
  switch (terminfo_read(term, &e)) {
    case TerminfoStatus::FOUND: break;
    case TerminfoStatus::UNKNOWN:
      return fail(std::string("Panelite does not know the terminal TERM=") + term +
                  ": the terminfo database has no entry for it. Set TERM to a type it has "
                  "(infocmp lists an entry) and start it again.");
    case TerminfoStatus::NO_DATABASE:
      return fail(std::string("Panelite cannot read the terminfo database to find out what "
                              "TERM=") + term + " can do.");
    case TerminfoStatus::HARDCOPY: return fail(cannot_move_cursor(term));
  }
  if (!e.strings.contains("cup") || e.flags.contains("hc")) return fail(cannot_move_cursor(term));
  const std::string_view t = term;
  const std::string_view ct = colorterm != nullptr ? colorterm : "";
  const auto has = [&](const char* name) { return e.strings.contains(name); };
  const bool linux_console = starts_with(t, "linux");
  caps->colours = colours_of(e, t, ct);
  caps->alt_screen = has("smcup") && has("rmcup");
  caps->cursor_hide = has("civis");
  // The Linux console reads CSI Ps q as DECLL and would set the keyboard lights
  // (console_codes(4)); a terminal without cursor hiding has no shapes either.
  caps->cursor_shapes = !linux_console && caps->cursor_hide;
  // The console's kmous is the X10 form, fed by the console's own mouse daemon.
  caps->mouse_sgr = has("kmous") && !linux_console;
  caps->bracketed_paste = has("BE") || caps->mouse_sgr;
  // GNU screen (it names its session in STY and its windows' TERM screen*): while any mouse
  // mode is on it holds an Esc typed alone until the next key comes and passes both in one
  // read, so Esc would become Alt with that key (seen with screen 4.9: ESC then 'a' 600 ms
  // later arrive as one read). A reliable Esc is worth more there than the mouse.
  const char* sty = std::getenv("STY");
  if (sty != nullptr && sty[0] != '\0' && starts_with(t, "screen")) caps->mouse_sgr = false;
  caps->rep = has("rep");
  caps->ech = has("ech");
  caps->el = has("el");
  caps->bce = e.flags.contains("bce");
  caps->scroll_region = has("csr") && (has("ind") || has("indn")) && (has("ri") || has("rin"));
  caps->scroll_su_sd = has("csr") && has("indn") && has("rin");
  caps->insert_delete_line = has("il") && has("dl");
  // On the console SGR 5 turns the background bright where the font has no room for blinking
  // (console_codes(4): "blink" in 16-colour mode); either way the cell stands out as on a PC.
  caps->bright_by_blink = linux_console;
  caps->keypad_on = has("smkx") ? e.strings["smkx"] : "";
  caps->keypad_off = has("rmkx") ? e.strings["rmkx"] : "";
  caps->codeset = codeset != nullptr ? codeset : "ANSI_X3.4-1968";
  caps->utf8 = is_utf8_name(caps->codeset);
  if (has("acsc") && has("smacs") && has("rmacs")) {
    caps->acs_chars = e.strings["acsc"];
    caps->acs_start = e.strings["smacs"];
    caps->acs_end = e.strings["rmacs"];
    if (has("enacs")) caps->acs_enable = e.strings["enacs"];
  }
  return true;
}

std::string_view terminal_start_query(const char* term) {
  const bool xterm = term != nullptr && starts_with(term, "xterm");
  return xterm ? START_QUERY_XTERM : START_QUERY;
}

bool terminal_scan_replies(std::string& bytes, TerminalCaps* caps) {
  bool done = false;
  std::size_t pos = 0;
  while ((pos = bytes.find("\x1b[", pos)) != std::string::npos) {
    const std::size_t start = pos + 2;
    if (start >= bytes.size()) break;  // the rest is on its way
    const char lead = bytes[start];
    if (lead != '?' && lead != '>') {
      pos = start;
      continue;
    }
    std::size_t end = start + 1;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';'))
      ++end;
    if (end >= bytes.size()) break;  // the rest of it is still on its way
    const std::string_view params(bytes.data() + start + 1, end - start - 1);
    const char final = bytes[end];
    std::size_t length = 0;
    if (lead == '?' && final == 'c') {
      done = true;
      length = end + 1 - pos;
    } else if (lead == '?' && final == 'u') {
      caps->keyboard = TerminalKeyboard::KITTY;
      length = end + 1 - pos;
    } else if (lead == '>' && final == 'm' && starts_with(params, "4")) {
      if (caps->keyboard == TerminalKeyboard::LEGACY) {
        caps->keyboard = TerminalKeyboard::MODIFY_OTHER_KEYS;
      }
      length = end + 1 - pos;
    } else if (lead == '?' && final == '$' && end + 1 < bytes.size() && bytes[end + 1] == 'y') {
      if (params.substr(0, 5) == "2026;") {
        const std::string_view ps = params.substr(5);
        caps->sync_update = ps == "1" || ps == "2" || ps == "3";
      }
      length = end + 2 - pos;
    } else if (final == '$' && end + 1 >= bytes.size()) {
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
