// The input decoder: bytes from the terminal to BIOS key words and mouse reports. Which PC key
// each key sequence stands for is in terminal_keys.cpp.
//
// The wire formats (xterm's "ctlseqs" document, PC-Style Function Keys and Mouse Tracking,
// https://invisible-island.net/xterm/ctlseqs/ctlseqs.html; the urxvt(7) key table; the Linux
// console_codes(4) page):
//   plain bytes          printable ASCII, UTF-8 characters, C0 controls (Ctrl-letters, CR, Tab,
//                        BS and DEL for Backspace); 03h (Ctrl-C) is the break. In a locale
//                        whose character set has 8-bit characters (ISO-8859-1), each byte
//                        80h-FFh is one character of that set instead of a piece of UTF-8
//   ESC x                Alt with x (the "meta sends escape" convention); ESC alone is Esc once
//                        the decoder's wait (terminal_decoder_wait: ESCDELAY, 50 ms unless set)
//                        passes without more, under every protocol (decode_escape says why and
//                        what it costs)
//   CSI [1;m] A..D H F   cursor keys, Home, End; m = 1 + (1 Shift | 2 Alt | 4 Ctrl | 8 Meta)
//   SS3 A..D H F P..S    the same in application cursor mode, F1-F4; SS3 j..y M X the keypad
//   CSI n [;m] ~         VT220 editing and function keys (1 Home, 2 Ins, 3 Del, 4 End, 5 PgUp,
//                        6 PgDn, 7 Home, 8 End, 11-15 F1-F5, 17-21 F6-F10, 23-24 F11-F12)
//   CSI n ^ / $ / @      urxvt: the same with Ctrl / Shift / Ctrl-Shift; CSI a..d Shift-arrows,
//                        SS3 a..d Ctrl-arrows, CSI 25~..34~ Shift-F3..F10
//   CSI [ A..E           the Linux console's F1-F5
//   CSI Z                Shift-Tab
//   CSI < b ; x ; y M/m  SGR (1006) mouse report: press or motion (M), release (m); b: 0 left,
//                        1 middle, 2 right, 3 none, +32 motion; 64 and 65 the wheel turned
//                        away from the user and towards; x, y from 1
//   CSI 200 ~ .. CSI 201 ~   bracketed paste: the bytes between are typed text
//   CSI code [; m] u      the keyboard protocol of kitty's document (flag 1, "disambiguate"):
//                        a key with modifiers, or Esc (CSI 27 u), by its Unicode code point;
//                        the keypad's keys by the protocol's numbers 57399-57427
//   CSI 27 ; m ; code ~   xterm's modifyOtherKeys (level 2): the same, in xterm's form
// Anything else that parses as a control sequence (terminal replies, keys the PC lacks, the
// X10 mouse format) is taken whole and means nothing; bytes that do not parse are dropped.
//
// The same bytes give the same keys however the reads cut them: every judgement of an item
// looks at its bytes so far and never at where a read ended, and the stream (the decoder) runs
// the single-item decoder (terminal_decode) over what is pending, so the two cannot disagree.
// A control sequence whose parameter and intermediate bytes run to CSI_MAX_BYTES is over-long,
// and it is dropped with all the parameter and intermediate bytes that follow it and the final
// byte that ends them (scan_csi); one that runs on past a read is skipped on in the next by the
// same scan. Only time ends that early: after the decoder's wait of silence what comes is new
// input. A bracketed paste that is never closed ends after PASTE_SILENCE_MS of silence or
// PASTE_MAX_BYTES of text.
#include <algorithm>

#include "platform/cp437.h"
#include "platform/terminal_input.h"
#include "platform/terminal_internal.h"
#include "platform/terminal_keys.h"

namespace panelite {

namespace {

using namespace terminal_keys;

constexpr char ESC = 0x1B;
constexpr std::size_t CSI_MAX_BYTES = 32;  // longer is malformed (replies here are short)
constexpr int PARAM_MAX = 0x10FFFF;        // the last code point; larger parameters are held here

// One decoded item: a key not yet turned into its word (so that an ESC before it can add
// Alt), or an event that is final as it is.
struct Item {
  TerminalEventKind kind = TerminalEventKind::NONE;
  Key key;
  TerminalEvent ev;
  bool csi_open = false;  // dropped as an over-long control sequence that runs on past the bytes
};

void set_key(Item& it, const Key& k) {
  it.kind = TerminalEventKind::KEY;
  it.key = k;
}

TerminalDecode complete(std::size_t n, std::size_t& used) {
  used = n;
  return TerminalDecode::COMPLETE;
}

TerminalDecode reject(std::size_t n, std::size_t& used) {
  used = n > 0 ? n : 1;
  return TerminalDecode::REJECTED;
}

// An item cut short: it may go on, unless it has waited long enough, when it is dropped whole.
TerminalDecode unfinished(std::string_view b, bool timed_out, std::size_t& used) {
  if (timed_out) return reject(b.size(), used);
  return TerminalDecode::NEED_MORE;
}

// ---- UTF-8 ----

// Pre: b[0] >= 80h. A character of code page 437 is a key; one outside it means nothing, and
// so do bytes that are no well-formed UTF-8 (dropped as utf8_decode_step() delimits them).
TerminalDecode decode_utf8(std::string_view b, bool timed_out, Item& it, std::size_t& used) {
  const Utf8Step step = utf8_decode_step(b);
  if (step.result == Utf8Result::NEED_MORE) return unfinished(b, timed_out, used);
  if (step.result == Utf8Result::INVALID) return reject(step.length, used);
  const int c = cp437_from_unicode(step.code);
  // The PC's pictures of 01h-1Fh and 7Fh would arrive as control codes: they mean nothing.
  if (c >= 0x20 && c != 0x7F) set_key(it, character(c));
  return complete(step.length, used);
}

// Pre: b >= 80h, in an 8-bit character set: one byte, one character; as from UTF-8, a
// character outside code page 437 means nothing.
TerminalDecode decode_eight_bit(std::uint8_t b, const TerminalInputCharset& cs, Item& it,
                                std::size_t& used) {
  const std::uint8_t c = cs.cp437[b - 0x80];
  if (c != 0) set_key(it, character(c));
  return complete(1, used);
}

// A byte of 80h or more starts a character of the input charset.
TerminalDecode decode_high(std::string_view b, bool timed_out, const TerminalInputCharset* cs,
                           Item& it, std::size_t& used) {
  if (cs != nullptr && !cs->utf8) {
    return decode_eight_bit(static_cast<std::uint8_t>(b[0]), *cs, it, used);
  }
  return decode_utf8(b, timed_out, it, used);
}

// ---- Control sequences ----

struct Csi {
  char priv = 0;  // '<', '=', '>' or '?' before the parameters
  int params[8] = {};
  int count = 0;
  bool odd = false;  // too many parameters, or bytes that are no parameter: not one of ours
  bool sub = false;  // sub-parameters (after ':'), left out of params
  bool intermediate = false;
  char final = 0;
};

void parse_params(std::string_view p, Csi& c) {
  if (!p.empty() && p[0] >= '<' && p[0] <= '?') {
    c.priv = p[0];
    p.remove_prefix(1);
  }
  if (p.empty()) return;
  c.count = 1;
  bool in_sub = false;
  for (char ch : p) {
    if (ch == ';') {
      if (c.count == 8) {
        c.odd = true;
        return;
      }
      ++c.count;
      in_sub = false;
    } else if (ch == ':') {
      c.sub = true;
      in_sub = true;
    } else if (in_sub && ch >= '0' && ch <= '9') {
      continue;
    } else if (ch >= '0' && ch <= '9') {
      int& v = c.params[c.count - 1];
      v = std::min(PARAM_MAX, v * 10 + (ch - '0'));
    } else {
      c.odd = true;
    }
  }
}

// A control sequence as far as its bytes have come. The grammar: ESC [, parameter bytes
// (30h-3Fh), intermediate bytes (20h-2Fh), a final byte (40h-7Eh); urxvt ends its Shift-keys
// with '$' (an intermediate byte to the grammar; urxvt(7), "Key Codes"), so a '$' right after
// parameters that are digits and ';' alone is a final byte too. A sequence whose parameter and
// intermediate bytes reach CSI_MAX_BYTES is over-long: from there on it is only skipped, by the
// grammar alone, to the final byte that ends it.
//
// Every judgement looks at one byte and at what came before it, never at what follows it, so
// a sequence ends at the same byte however the reads cut it: the decoder carries an over-long
// sequence's state (`TerminalDecoder::skipping`) from one read to the next and goes on with it
// here, by the same steps a read holding all of it takes.
struct CsiScan {
  std::size_t length = 2;      // bytes so far, ESC [ included
  std::size_t params_end = 0;  // where the parameter bytes ended; 0 while they go on
  bool plain = true;           // the parameter bytes are digits and ';' alone
  bool odd = false;            // a parameter byte after an intermediate one: not one of ours
  bool intermediate = false;
  bool over_long = false;
  char final = 0;
};

enum class CsiEnd : std::uint8_t {
  OPEN,    // every byte belonged to the sequence, and it goes on
  FINAL,   // a final byte ended it
  BROKEN,  // a byte that has no place in a control sequence cut it off
};

// Scans b from offset i on as bytes of the sequence `s` describes. `stop`: where the sequence's
// bytes end in b; past the final byte, or past the byte that broke it unless that is an ESC,
// which starts the next item.
CsiEnd scan_csi(std::string_view b, std::size_t i, CsiScan& s, std::size_t& stop) {
  for (; i < b.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(b[i]);
    if (ch >= 0x40 && ch <= 0x7E) {
      s.final = static_cast<char>(ch);
      if (s.params_end == 0) s.params_end = s.length;
      stop = i + 1;
      return CsiEnd::FINAL;
    }
    if (ch < 0x20 || ch > 0x3F) {
      stop = ch == ESC ? i : i + 1;
      return CsiEnd::BROKEN;
    }
    if (s.over_long) continue;
    if (ch >= 0x30) {
      // A parameter byte after an intermediate one: not one of ours, yet taken whole, since
      // where a sequence ends must not depend on such details inside it.
      if (s.params_end != 0) s.odd = true;
      if ((ch < '0' || ch > '9') && ch != ';') s.plain = false;
    } else {
      if (s.params_end == 0) {
        s.params_end = s.length;
        if (ch == '$' && s.plain && s.length > 2) {
          s.final = '$';
          stop = i + 1;
          return CsiEnd::FINAL;
        }
      }
      s.intermediate = true;
    }
    if (++s.length >= CSI_MAX_BYTES) s.over_long = true;
  }
  stop = b.size();
  return CsiEnd::OPEN;
}

// Pre: b starts with ESC [. An over-long sequence is dropped with what has come of it; when
// that is all of b, `open` says that its rest is still to be skipped.
TerminalDecode parse_csi(std::string_view b, bool timed_out, Csi& c, bool& open,
                         std::size_t& used) {
  CsiScan s;
  std::size_t stop = 0;
  const CsiEnd end = scan_csi(b, 2, s, stop);
  if (s.over_long) {
    open = end == CsiEnd::OPEN;
    return reject(stop, used);
  }
  if (end == CsiEnd::BROKEN) return reject(stop, used);
  if (end == CsiEnd::OPEN) return unfinished(b, timed_out, used);
  c.final = s.final;
  c.intermediate = s.intermediate;
  c.odd = s.odd;
  parse_params(b.substr(2, s.params_end - 2), c);
  return complete(stop, used);
}

// The rest of an over-long sequence that an earlier read left open, skipped as scan_csi skips
// it within one read: the number of its bytes at the start of b. `open` stays set while it goes
// on past b.
std::size_t skip_open_csi(std::string_view b, bool& open) {
  CsiScan s;
  s.over_long = true;
  std::size_t stop = 0;
  open = scan_csi(b, 0, s, stop) == CsiEnd::OPEN;
  return stop;
}

// A key of the keyboard protocols, by the Unicode code point of its unshifted key (or kitty's
// number for a keypad key), with the modifiers of parameter `mods`. Code points outside code
// page 437 and keys the PC lacks (modifier keys alone, the protocol's other private-use
// function keys) mean nothing.
void protocol_key(int code, int mods_param, Item& it) {
  const Mods m = mods_of_param(mods_param);
  if (code >= KITTY_KEYPAD_FIRST &&
      code < KITTY_KEYPAD_FIRST + static_cast<int>(std::size(KITTY_KEYPAD))) {
    const char* key = KITTY_KEYPAD[code - KITTY_KEYPAD_FIRST];
    if (key[1] != '\0') {
      set_key(it, named(key, m));
      return;
    }
    code = static_cast<unsigned char>(key[0]);  // as the main keyboard's character
  }
  Key k;
  switch (code) {
    case 27: k = named("Esc", m); break;
    case 13: k = named("Enter", m); break;
    case 9: k = m.shift && !m.ctrl && !m.alt ? named("Shift-Tab") : named("Tab", m); break;
    case 8:
    case 127: k = named("Backspace", m); break;
    default: {
      if (code < 0x20 || code == 0x7F) return;
      int c = code < 0x80 ? code : cp437_from_unicode(static_cast<char32_t>(code));
      if (c < 0x20) return;
      if (m.shift && c >= 'a' && c <= 'z') c -= 32;
      if (m.ctrl && !m.alt && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
        c &= 0x1F;  // the control code the key would send, as a legacy terminal does
      }
      k = character(c);
      k.mods = m;
      break;
    }
  }
  set_key(it, k);
}

void sgr_mouse(const Csi& c, Item& it) {
  if (c.count != 3 || c.odd || c.params[1] < 1 || c.params[2] < 1) return;
  const int b = c.params[0];
  if ((b & 128) != 0) return;  // buttons 8 and up: no PC driver has them
  // 64 and 65 are the wheel turned away and towards the user (xterm reports each notch as a
  // press, never a release); 66 and 67, a wheel tilted sideways, mean nothing to the PC.
  if ((b & 64) != 0 && ((b & 3) > 1 || c.final != 'M')) return;
  it.kind = TerminalEventKind::MOUSE;
  it.ev.kind = TerminalEventKind::MOUSE;
  it.ev.col = c.params[1] - 1;
  it.ev.row = c.params[2] - 1;
  it.ev.button = -1;
  if ((b & 64) != 0) {
    it.ev.wheel = (b & 1) != 0 ? 1 : -1;
    return;
  }
  if ((b & 32) != 0 || (b & 3) == 3) return;                  // motion only
  static constexpr std::int8_t DRIVER_BUTTON[3] = {0, 2, 1};  // left, middle, right
  it.ev.button = DRIVER_BUTTON[b & 3];
  it.ev.down = c.final == 'M';
}

// Pre: b starts with ESC [.
TerminalDecode decode_csi(std::string_view b, bool timed_out, TerminalPaste& paste, Item& it,
                          std::size_t& used) {
  if (b.size() >= 3 && b[2] == '[') {  // the Linux console's F1-F5: CSI [ A..E
    if (b.size() < 4) return unfinished(b, timed_out, used);
    static const char* const F[] = {"F1", "F2", "F3", "F4", "F5"};
    if (b[3] >= 'A' && b[3] <= 'E') {
      set_key(it, named(F[b[3] - 'A']));
      return complete(4, used);
    }
    return reject(b[3] == ESC ? 3 : 4, used);
  }
  Csi c;
  const TerminalDecode r = parse_csi(b, timed_out, c, it.csi_open, used);
  if (r != TerminalDecode::COMPLETE) return r;
  if (c.final == 'M' && c.count == 0 && c.priv == 0 && !c.intermediate) {
    // An X10 mouse report (CSI M and three raw bytes) from a terminal without SGR reports:
    // taken whole so that its bytes do not arrive as keys.
    if (b.size() < used + 3) return unfinished(b, timed_out, used);
    return complete(used + 3, used);
  }
  if (c.priv == '<') {
    if ((c.final == 'M' || c.final == 'm') && !c.intermediate) sgr_mouse(c, it);
    return r;
  }
  if (c.priv != 0 || c.intermediate || c.odd) return r;  // replies and other terminals' keys
  if (c.final == 'u') {  // sub-parameters (alternate keys, event types) are left out
    if (c.count >= 1 && c.count <= 3) protocol_key(c.params[0], c.count >= 2 ? c.params[1] : 1, it);
    return r;
  }
  if (c.sub) return r;
  if (c.final == '~' && c.count == 3 && c.params[0] == 27) {
    protocol_key(c.params[2], c.params[1], it);
    return r;
  }
  Mods mods = c.count >= 2 ? mods_of_param(c.params[1]) : Mods{};
  switch (c.final) {
    case '~':
    case '^':
    case '$':
    case '@': {
      if (c.params[0] == 200 || c.params[0] == 201) {
        if (c.final == '~') paste = c.params[0] == 200 ? TerminalPaste::ON : TerminalPaste::OFF;
        return r;
      }
      bool shifted = false;
      const char* name = vt220_key(c.params[0], &shifted);
      if (name == nullptr) return r;
      mods.shift = mods.shift || shifted || c.final == '$' || c.final == '@';
      mods.ctrl = mods.ctrl || c.final == '^' || c.final == '@';
      set_key(it, named(name, mods));
      return r;
    }
    case 'Z': set_key(it, named("Shift-Tab")); return r;
    default: break;
  }
  if (const char* name = cursor_key(c.final)) {
    set_key(it, named(name, mods));
  } else if (const char* arrow = rxvt_arrow(c.final)) {
    set_key(it, named(arrow, Mods{true, false, false}));
  }
  return r;
}

// Pre: b starts with ESC O. SS3, with an optional modifier number before the final byte.
TerminalDecode decode_ss3(std::string_view b, bool timed_out, Item& it, std::size_t& used) {
  if (b.size() < 3) {
    if (!timed_out) return TerminalDecode::NEED_MORE;
    Key k = character('O');  // nothing followed: it was Alt-Shift-O
    k.mods.alt = true;
    set_key(it, k);
    return complete(2, used);
  }
  std::size_t i = 2;
  int mod = 0;
  while (i < b.size() && i < 5 && b[i] >= '0' && b[i] <= '9') mod = mod * 10 + (b[i++] - '0');
  if (i >= b.size()) return unfinished(b, timed_out, used);
  const char final = b[i];
  const Mods mods = mods_of_param(mod);
  if (const char* name = cursor_key(final)) {
    set_key(it, named(name, mods));
  } else if (const char* arrow = rxvt_arrow(final)) {
    set_key(it, named(arrow, Mods{false, true, false}));
  } else if (final == 'M') {
    set_key(it, named("Enter", mods));
  } else if (const int c = keypad_char(final); c >= 0) {
    set_key(it, character(c));
  } else {
    return reject(final == ESC ? i : i + 1, used);
  }
  return complete(i + 1, used);
}

// Pre: b starts with ESC. With a keyboard protocol in force Alt combinations come as
// sequences of their own, so ESC before anything but [ or O is the Esc key, at once.
//
// An ESC that ends what has come waits for more under every protocol (terminal_decoder_wait),
// since a sequence may have been cut there: under kitty's protocol (flag 1) the Esc key is
// CSI 27 u, so a lone ESC is always a sequence cut short; under modifyOtherKeys (level 2) xterm
// sends the Esc key, which has no modifier, as the plain byte ESC, the same byte that begins
// every sequence, so nothing in the bytes tells the key from a cut sequence and only waiting
// does. Taking it as Esc at once would read Up cut after its ESC as Esc, [, A. The price is
// that under modifyOtherKeys an Esc pressed on its own arrives after the wait, as without a
// protocol; an Esc followed by other keys in the same read is still told at once. How long that
// wait is, without kitty's protocol, is the user's choice (ESCDELAY): shorter answers Esc
// sooner, and reads a key that a slow link splits after its ESC as Esc and typing.
TerminalDecode decode_escape(std::string_view b, bool timed_out, TerminalPaste& paste, Item& it,
                             std::size_t& used, TerminalKeyboard kb) {
  const auto esc_key = [&] {
    it = {};
    set_key(it, named("Esc"));
    return complete(1, used);
  };
  if (b.size() == 1) return timed_out ? esc_key() : TerminalDecode::NEED_MORE;
  if (b[1] == '[') return decode_csi(b, timed_out, paste, it, used);
  if (b[1] == 'O') return decode_ss3(b, timed_out, it, used);
  if (kb != TerminalKeyboard::LEGACY) return esc_key();
  if (b[1] == ESC) {
    // ESC before a control sequence: that key with Alt (urxvt's Meta, and terminals that send
    // Alt as ESC). Before anything else the first ESC is a key of its own.
    if (b.size() == 2) return timed_out ? esc_key() : TerminalDecode::NEED_MORE;
    if (b[2] != '[' && b[2] != 'O') return esc_key();
    TerminalPaste inner_paste = TerminalPaste::OFF;
    std::size_t inner_used = 0;
    const TerminalDecode r = decode_escape(b.substr(1), timed_out, inner_paste, it, inner_used, kb);
    if (r == TerminalDecode::NEED_MORE) return r;
    if (r != TerminalDecode::COMPLETE || it.kind != TerminalEventKind::KEY) return esc_key();
    it.key.mods.alt = true;
    return complete(1 + inner_used, used);
  }
  const auto c = static_cast<std::uint8_t>(b[1]);
  if (c >= 0x80) return esc_key();
  Key k = key_of_byte(c);
  k.mods.alt = true;
  if (word_of(k) == 0) return esc_key();  // no such Alt key: Esc, then the byte on its own
  set_key(it, k);
  return complete(2, used);
}

// Text and keys outside a paste.
TerminalDecode decode_keys(std::string_view b, bool timed_out, TerminalPaste& paste, Item& it,
                           std::size_t& used, TerminalKeyboard kb, const TerminalInputCharset* cs) {
  const auto c = static_cast<std::uint8_t>(b[0]);
  if (c == ESC) return decode_escape(b, timed_out, paste, it, used, kb);
  if (c >= 0x80) return decode_high(b, timed_out, cs, it, used);
  if (c == 0x03) {
    it.kind = TerminalEventKind::BREAK;
    it.ev.kind = TerminalEventKind::BREAK;
    return complete(1, used);
  }
  set_key(it, key_of_byte(c));
  return complete(1, used);
}

// Inside a bracketed paste everything is text: characters, Enter for a line end (CR, LF or CR
// LF), Tab; other controls and escape sequences mean nothing, except the paste's end.
TerminalDecode decode_paste(std::string_view b, bool timed_out, TerminalPaste& paste, Item& it,
                            std::size_t& used, TerminalKeyboard kb,
                            const TerminalInputCharset* cs) {
  const auto c = static_cast<std::uint8_t>(b[0]);
  const bool after_cr = paste == TerminalPaste::AFTER_CR;
  paste = TerminalPaste::ON;
  if (c == ESC) {
    const TerminalDecode r = decode_escape(b, timed_out, paste, it, used, kb);
    if (r == TerminalDecode::NEED_MORE && after_cr) paste = TerminalPaste::AFTER_CR;
    it.kind = TerminalEventKind::NONE;  // nothing but the paste's end means anything here
    it.ev = {};
    return r;
  }
  if (c >= 0x80) return decode_high(b, timed_out, cs, it, used);
  if (c == '\r' || (c == '\n' && !after_cr)) {
    set_key(it, named("Enter"));
    if (c == '\r') paste = TerminalPaste::AFTER_CR;
  } else if (c == '\t') {
    set_key(it, named("Tab"));
  } else if (c >= 0x20 && c < 0x7F) {
    set_key(it, character(c));
  }
  return complete(1, used);
}

// The one item decoder, for single items and for the stream alike. `skipping`: an over-long
// control sequence that runs on from bytes before these (in), or past these (out).
TerminalDecode decode_item(std::string_view bytes, bool timed_out, TerminalPaste& paste,
                           TerminalEvent& ev, std::size_t& used, TerminalKeyboard keyboard,
                           const TerminalInputCharset* charset, bool& skipping) {
  ev = {};
  used = 0;
  if (bytes.empty()) return TerminalDecode::NEED_MORE;
  if (skipping) {
    const std::size_t n = skip_open_csi(bytes, skipping);
    if (n > 0) return reject(n, used);
  }
  Item it;
  const TerminalDecode r = paste != TerminalPaste::OFF
                               ? decode_paste(bytes, timed_out, paste, it, used, keyboard, charset)
                               : decode_keys(bytes, timed_out, paste, it, used, keyboard, charset);
  skipping = it.csi_open;
  if (r != TerminalDecode::COMPLETE) return r;
  if (it.kind == TerminalEventKind::KEY) {
    const std::uint16_t w = word_of(it.key);
    if (w != 0) {
      ev.kind = TerminalEventKind::KEY;
      ev.word = w;
      ev.shift = shift_bits(it.key.mods);
    }
  } else {
    ev = it.ev;
  }
  return r;
}

}  // namespace

TerminalDecode terminal_decode(std::string_view bytes, bool timed_out, TerminalPaste& paste,
                               TerminalEvent& ev, std::size_t& used, TerminalKeyboard keyboard,
                               const TerminalInputCharset* charset) {
  bool skipping = false;
  return decode_item(bytes, timed_out, paste, ev, used, keyboard, charset, skipping);
}

namespace {

// Decodes what is pending. After bytes of a new read (`fresh`), what remains behind a finished
// item arrived now, and its wait starts now.
void decode_pending(TerminalDecoder& d, std::int64_t now_ms, bool fresh,
                    std::vector<TerminalEvent>& out) {
  std::size_t pos = 0;
  while (pos < d.pending.size()) {
    const bool timed_out = now_ms - d.pending_since_ms >= terminal_decoder_wait(d);
    TerminalEvent ev;
    std::size_t used = 0;
    const bool in_paste = d.paste != TerminalPaste::OFF;
    const std::string_view rest = std::string_view(d.pending).substr(pos);
    const TerminalDecode r =
        decode_item(rest, timed_out, d.paste, ev, used, d.keyboard, &d.charset, d.skipping);
    if (r == TerminalDecode::NEED_MORE) break;
    if (r == TerminalDecode::COMPLETE && ev.kind != TerminalEventKind::NONE) out.push_back(ev);
    pos += used;
    if (in_paste && d.paste != TerminalPaste::OFF) {
      d.paste_bytes += used;
      if (d.paste_bytes >= TERMINAL_PASTE_MAX_BYTES) d.paste = TerminalPaste::OFF;
    }
    if (d.paste == TerminalPaste::OFF) d.paste_bytes = 0;
    if (fresh) d.pending_since_ms = now_ms;
  }
  d.pending.erase(0, pos);
}

}  // namespace

void terminal_decoder_feed(TerminalDecoder& d, std::string_view bytes, std::int64_t now_ms,
                           std::vector<TerminalEvent>& out) {
  terminal_decoder_tick(d, now_ms, out);  // what timed out before these bytes came
  if (bytes.empty()) return;
  // A silence ends what an earlier read left open: a sequence being skipped, a paste.
  const std::int64_t silence = now_ms - d.last_input_ms;
  if (silence >= terminal_decoder_wait(d)) d.skipping = false;
  if (silence >= TERMINAL_PASTE_SILENCE_MS) {
    d.paste = TerminalPaste::OFF;
    d.paste_bytes = 0;
  }
  d.last_input_ms = now_ms;
  if (d.pending.empty()) d.pending_since_ms = now_ms;
  d.pending.append(bytes);
  decode_pending(d, now_ms, true, out);
}

[[gnu::hot]] void terminal_decoder_tick(TerminalDecoder& d, std::int64_t now_ms,
                                        std::vector<TerminalEvent>& out) {
  if (d.pending.empty() || now_ms - d.pending_since_ms < terminal_decoder_wait(d)) return;
  decode_pending(d, now_ms, false, out);
}

void terminal_decoder_finish(TerminalDecoder& d, std::int64_t now_ms,
                             std::vector<TerminalEvent>& out) {
  if (d.pending.empty()) return;
  decode_pending(d, std::max(now_ms, d.pending_since_ms + terminal_decoder_wait(d)), false, out);
}

std::int64_t terminal_decoder_deadline(const TerminalDecoder& d) {
  if (d.pending.empty()) return -1;
  return d.pending_since_ms + terminal_decoder_wait(d);
}

std::int64_t terminal_decoder_wait(const TerminalDecoder& d) {
  if (d.keyboard == TerminalKeyboard::KITTY) return TERMINAL_ESC_TIMEOUT_MS;
  return std::clamp<std::int64_t>(d.esc_delay_ms, 0, TERMINAL_ESC_DELAY_MAX_MS);
}

int terminal_esc_delay_parse(const char* text) {
  if (text == nullptr || *text == '\0') return -1;
  int ms = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return -1;
    ms = ms * 10 + (*p - '0');
    if (ms > TERMINAL_ESC_DELAY_MAX_MS) return -1;
  }
  return ms;
}

}  // namespace panelite
