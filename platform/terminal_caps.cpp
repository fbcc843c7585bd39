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
//   sent:     CSI ? 2026 $ p   CSI ? 1036 $ p   CSI ? u   [CSI ? 4 m   DCS + q 636f6c6f7273 ST]
//             CSI > q   CSI > c   CSI c
//   replies:  CSI ? 2026 ; Ps $ y   (Ps 1 set, 2 reset, 3 always set: the mode exists;
//                                    0 unknown, 4 always reset: it does not)
//             CSI ? 1036 ; Ps $ y   ("meta sends escape"; seen: xterm 379 and mlterm 3.9 answer
//                                    2, rxvt-unicode 9.30 and kitty 0.26 answer 0, st 0.9 and
//                                    alacritty 0.11 do not answer)
//             CSI ? flags u         (the keyboard protocol exists)
//             CSI > 4 ; Pv m        (modifyOtherKeys exists; asked of xterm only, since
//                                    others may read CSI ? 4 m as SGR 4)
//             DCS 1 + r 636f6c6f7273 = hex ST
//                                   (XTGETTCAP: the terminal's own count of colours, "colors"
//                                    and the number in hexadecimal ASCII; asked of TERM xterm*
//                                    only, since the Linux console reads ESC P as a palette
//                                    change)
//             DCS > | name ST       (XTVERSION: the terminal's name and version)
//             CSI > Pp ; Pv ; Pc c  (secondary device attributes: Pp the terminal's kind)
//             CSI ? Pm c            (the device attributes; every VT100-like terminal answers)
// The Linux console is asked only what it answers or ignores (CSI ? 2026 $ p, CSI ? u, DA1).
// Terminals answer in order, so the DA1 reply ends the replies. Nothing waits for them: the
// backend draws from terminfo's and the environment's picture at once and takes the replies
// as they come (terminal_backend.cpp); one that answers nothing costs nothing.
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

constexpr std::string_view START_QUERY_CONSOLE = "\x1b[?2026$p\x1b[?u\x1b[c";
constexpr std::string_view START_QUERY = "\x1b[?2026$p\x1b[?1036$p\x1b[?u\x1b[>q\x1b[>c\x1b[c";
constexpr std::string_view START_QUERY_XTERM =
    "\x1b[?2026$p\x1b[?1036$p\x1b[?u\x1b[?4m\x1bP+q636f6c6f7273\x1b\\\x1b[>q\x1b[>c\x1b[c";

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] != '\0';
}

// The number that the hexadecimal ASCII digits of `hex` spell ("323536": 256); -1 when they
// spell anything but decimal digits.
long hex_ascii_number(std::string_view hex) {
  long n = 0;
  if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 20) return -1;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const auto nibble = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return -1;
    const int c = hi * 16 + lo;
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// What a terminal's own count of colours makes of the colours TERM gave: more, never fewer.
void raise_colours(TerminalCaps* caps, long colors) {
  if (caps->colours == TerminalColours::NONE) return;  // TERM has no colour sequences
  if (colors >= 0x1000000) {
    caps->colours = TerminalColours::TRUECOLOUR;
  } else if (colors >= 256 && caps->colours == TerminalColours::ANSI16) {
    caps->colours = TerminalColours::PALETTE256;
  }
}

// A device control string of the replies (its text between DCS and ST): XTVERSION or
// XTGETTCAP. The names are the terminals' own (seen: "XTerm(379)", "kitty(0.26.5)",
// "tmux 3.3a").
void take_dcs_reply(std::string_view text, TerminalCaps* caps) {
  if (starts_with(text, ">|")) {
    const std::string_view name = text.substr(2);
    if (starts_with(name, "XTerm(") || starts_with(name, "kitty(")) {
      caps->rep_any = caps->rep;
      raise_colours(caps, 256);
    } else if (starts_with(name, "tmux")) {
      caps->rep_any = false;
    }
  } else if (starts_with(text, "1+r636f6c6f7273=")) {
    raise_colours(caps, hex_ascii_number(text.substr(16)));
  }
}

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
                              "TERM=") +
                  term + " can do.");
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
  // Cursor shapes where the entry has Ss, and its Se to put the terminal's own shape back
  // (xterm's is CSI 2 SP q, a steady block; CSI 0 SP q would leave xterm's cursor blinking).
  // rxvt-unicode's and mlterm's entries have neither. The Linux console reads CSI Ps q as
  // DECLL and would set the keyboard lights (console_codes(4)); a terminal without cursor
  // hiding has no shapes either.
  caps->cursor_shapes = !linux_console && caps->cursor_hide && has("Ss") && has("Se");
  caps->cursor_shape_end = caps->cursor_shapes ? e.strings["Se"] : "";
  // The console's kmous is the X10 form, fed by the console's own mouse daemon.
  caps->mouse_sgr = has("kmous") && !linux_console;
  caps->bracketed_paste = has("BE") || caps->mouse_sgr;
  // GNU screen (it names its session in STY and its windows' TERM screen*): while any mouse
  // mode is on it holds an Esc typed alone until the next key comes and passes both in one
  // read, so Esc would become Alt with that key (seen with screen 4.9: ESC then 'a' 600 ms
  // later arrive as one read). A reliable Esc is worth more there than the mouse.
  const char* sty = std::getenv("STY");
  if (sty != nullptr && sty[0] != '\0' && starts_with(t, "screen")) caps->mouse_sgr = false;
  // REP, seen with a glyph and CSI 5 b: xterm 379, kitty 0.26, alacritty 0.11, mlterm 3.9 and
  // st 0.9 repeat any glyph; tmux 3.3a repeats an ASCII character and ignores REP after any
  // other (so a run of borders would show one cell of it); GNU screen 4.9 and rxvt-unicode 9.30
  // ignore REP altogether. terminfo's rep itself takes one byte (%p1%c), so an entry promises
  // no more than ASCII. Beyond that only terminals whose own entry TERM names, and kitty by its
  // window's variable, with no multiplexer in between; the start-up replies can tell more.
  caps->rep = has("rep") && !env_set("STY");
  const bool direct = !env_set("TMUX") && !env_set("STY");
  caps->rep_any = caps->rep && direct &&
                  (starts_with(t, "xterm-kitty") || starts_with(t, "alacritty") ||
                   starts_with(t, "mlterm") || env_set("KITTY_WINDOW_ID"));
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
  if (term != nullptr && starts_with(term, "linux")) return START_QUERY_CONSOLE;
  const bool xterm = term != nullptr && starts_with(term, "xterm");
  return xterm ? START_QUERY_XTERM : START_QUERY;
}

namespace {

// A device control string of ours begins so (XTVERSION, XTGETTCAP's answer and its refusal).
constexpr std::string_view DCS_REPLIES[] = {">|", "1+r", "0+r"};

bool dcs_reply(std::string_view text, bool whole) {
  for (const std::string_view start : DCS_REPLIES) {
    if (starts_with(text, start) || (!whole && starts_with(start, text))) return true;
  }
  return false;
}

// From `pos` on: the scan of terminal_take_replies.
TerminalReplyScan take_replies_from(std::string& bytes, std::size_t pos, TerminalCaps* caps) {
  TerminalReplyScan scan;
  const auto held = [&] {
    scan.end = pos;
    return scan;
  };
  while ((pos = bytes.find('\x1b', pos)) != std::string::npos) {
    if (pos + 1 >= bytes.size()) return held();  // the rest is on its way
    if (bytes[pos + 1] == 'P') {
      // A device control string: ours ends with ST; one cut short waits for the rest.
      const std::size_t st = bytes.find("\x1b\\", pos + 2);
      const std::string_view text(bytes.data() + pos + 2,
                                  (st == std::string::npos ? bytes.size() : st) - pos - 2);
      if (!dcs_reply(text, st != std::string::npos)) {
        pos += 2;
        continue;
      }
      if (st == std::string::npos) return held();
      take_dcs_reply(text, caps);
      bytes.erase(pos, st + 2 - pos);
      continue;
    }
    if (bytes[pos + 1] != '[') {
      ++pos;
      continue;
    }
    const std::size_t start = pos + 2;
    if (start >= bytes.size()) return held();  // the rest is on its way
    const char lead = bytes[start];
    if (lead != '?' && lead != '>') {
      pos = start;
      continue;
    }
    std::size_t end = start + 1;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';'))
      ++end;
    if (end >= bytes.size()) return held();  // the rest of it is still on its way
    const std::string_view params(bytes.data() + start + 1, end - start - 1);
    const char final = bytes[end];
    std::size_t length = 0;
    if (lead == '?' && final == 'c') {
      bytes.erase(pos, end + 1 - pos);
      scan.answered = true;
      scan.end = pos;
      return scan;
    }
    if (lead == '>' && final == 'c') {
      // The terminal's kind (seen: 84 tmux, 83 GNU screen, 85 rxvt-unicode, 41 xterm).
      const std::string_view kind = params.substr(0, params.find(';'));
      if (kind == "84") caps->rep_any = false;
      if (kind == "83" || kind == "85") caps->rep = caps->rep_any = false;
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
      // Reset (2): the terminal has the mode and it is off, so the program switches it on and
      // off again at the end; set already (1), it is left as the user has it.
      if (params == "1036;2") caps->meta_sends_escape = true;
      length = end + 2 - pos;
    } else if (final == '$' && end + 1 >= bytes.size()) {
      return held();  // the final byte is still on its way
    } else {
      pos = end;  // not a reply of ours: left for the input decoder
      continue;
    }
    bytes.erase(pos, length);
  }
  scan.end = bytes.size();
  return scan;
}

}  // namespace

TerminalReplyScan terminal_take_replies(std::string& bytes, TerminalCaps* caps) {
  return take_replies_from(bytes, 0, caps);
}

bool terminal_scan_replies(std::string& bytes, TerminalCaps* caps) {
  bool done = false;
  for (std::size_t from = 0;;) {
    const TerminalReplyScan scan = take_replies_from(bytes, from, caps);
    if (!scan.answered) return done;
    done = true;
    from = scan.end;
  }
}

TerminalCaps terminal_caps_unanswered(const TerminalCaps& caps) {
  TerminalCaps first = caps;
  first.rep = caps.rep && caps.rep_any;
  return first;
}

}  // namespace panelite
