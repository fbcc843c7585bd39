// What the terminal offers (terminal_caps.cpp): decided at start from terminfo and the
// environment, and again when the terminal's replies to the start-up query come, and consulted
// by the renderer, the decoder and the life cycle. Internal to the terminal backend: not
// installed, not exported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace panelite {

/// How the terminal is told a colour: 16 ANSI colours (30-37, 90-97), the 256-colour palette,
/// 24-bit colour, or none (a monochrome terminal: bright shows as bold, a light background as
/// reverse video).
enum class TerminalColours : std::uint8_t {
  ANSI16,      ///< The 16 ANSI colours.
  PALETTE256,  ///< The 256-colour palette.
  TRUECOLOUR,  ///< 24-bit colour.
  NONE,        ///< No colours.
};

/// How keys reach the program beyond the legacy encoding, as the start-up query found out.
enum class TerminalKeyboard : std::uint8_t {
  LEGACY,  ///< the plain bytes: a lone Esc is told from Alt only by waiting
  KITTY,   ///< progressive enhancement, flag 1 (CSI > 1 u): Esc arrives as CSI 27 u
  /// modifyOtherKeys level 2 (CSI > 4 ; 2 m): Alt combinations as CSI 27 ; m ; c ~, but Esc
  /// as the plain byte, so a lone ESC still waits to be told from a sequence cut after it
  MODIFY_OTHER_KEYS,
};

/// What the terminal offers, decided at start from terminfo and the environment and again when
/// the terminal's answers to the start-up query come (the first frame does not wait for them),
/// and consulted by the renderer, the decoder and the life cycle; nothing else asks the
/// terminal. The defaults are what an xterm-compatible
/// terminal with a UTF-8 locale has (the escape sequences named are the ones the renderer
/// sends), so a renderer made with defaults behaves as on such a terminal.
struct TerminalCaps {
  TerminalColours colours = TerminalColours::ANSI16;  ///< how colours are selected
  bool sync_update = false;   ///< DEC private mode 2026: a frame is shown whole
  bool cursor_shapes = true;  ///< DECSCUSR (CSI n SP q) sets the cursor's shape
  /// What puts the terminal's own cursor shape back at the end (terminfo's Se), when
  /// cursor_shapes is set.
  std::string cursor_shape_end = "\x1b[2 q";
  /// CSI ? 1036 h is sent at start and CSI ? 1036 l at the end: the terminal then sends a key
  /// typed with Alt as ESC and the key, not as the key's character with its eighth bit set. Set
  /// where the terminal reported the mode as reset in the start-up query.
  bool meta_sends_escape = false;
  bool alt_screen = true;       ///< CSI ? 1049 h/l: an alternate screen that keeps the shell's
  bool cursor_hide = true;      ///< CSI ? 25 l/h hide and show the cursor
  bool mouse_sgr = true;        ///< mouse reports (modes 1000, 1003) in the SGR form (1006)
  bool bracketed_paste = true;  ///< CSI ? 2004 h brackets pasted text
  bool rep = true;              ///< REP, CSI n b: the previous glyph n more times, if ASCII
  /// REP after any glyph, not only after an ASCII character: a UTF-8 character or one of the
  /// line-drawing set. Only on terminals known to repeat those (tmux repeats ASCII alone).
  bool rep_any = true;
  bool ech = true;                 ///< ECH, CSI n X: n cells erased in the current colours
  bool el = true;                  ///< EL, CSI K: the rest of the line erased
  bool bce = true;                 ///< erased cells take the current background (else the default)
  bool scroll_region = true;       ///< DECSTBM (CSI t ; b r), scrolled inside by LF and RI
  bool scroll_su_sd = true;        ///< SU and SD (CSI n S, CSI n T) scroll the region n lines
  bool insert_delete_line = true;  ///< IL and DL (CSI n L, CSI n M)
  /// SGR 5 shows as a bright background, not as blinking (the Linux console): a bright
  /// background is sent as the dark one with SGR 5, and blinking shows as that.
  bool bright_by_blink = false;
  bool utf8 = true;  ///< the locale's character set is UTF-8: glyphs go as UTF-8
  /// The terminal's line-drawing set, used when `utf8` is false: the terminfo acsc string
  /// (pairs of a VT100 line-drawing letter and the byte that draws it; empty: no set), and the
  /// sequences that designate it (enacs), shift into it (smacs) and back out (rmacs).
  std::string acs_chars;
  std::string acs_enable;  ///< enacs: designates the line-drawing set (see acs_chars).
  std::string acs_start;   ///< smacs: shifts into the line-drawing set.
  std::string acs_end;     ///< rmacs: shifts back out of it.
  /// terminfo's keypad transmit mode on and off (smkx, rmkx): application cursor keys and keypad.
  std::string keypad_on = "\x1b[?1h\x1b=";
  std::string keypad_off = "\x1b[?1l\x1b>";  ///< rmkx: keypad transmit mode off.
  /// The locale's character set as nl_langinfo(CODESET) names it ("UTF-8", "ANSI_X3.4-1968").
  std::string codeset = "UTF-8";
  TerminalKeyboard keyboard = TerminalKeyboard::LEGACY;  ///< in force while the program runs
};
/// Decides what the terminal of type `term` (TERM; nullptr or empty when unset) offers, from its
/// terminfo entry, `colorterm` (COLORTERM, nullptr when unset: "truecolor" or "24bit" ask for
/// 24-bit colour) and `codeset` (the locale's character set, as terminal_locale_codeset()
/// gives it; nullptr is taken as ASCII). sync_update, meta_sends_escape and keyboard stay as
/// the defaults: the start-up query finds them. Returns false, with *caps left at the defaults and
/// a message for the user in *error (when not nullptr) naming the problem, when the program cannot
/// run there: TERM unset, unknown to terminfo, or a terminal that cannot address its cursor (dumb,
/// hardcopy). Inside GNU screen (STY set and TERM screen*) mouse reporting is off, since screen
/// holds a lone Esc back until the next key while the mouse is reported. REP is used only where
/// terminfo has `rep` and never inside GNU screen (STY set), which ignores it; after a glyph
/// other than ASCII only where TERM names a terminal's own entry known to repeat any glyph
/// (xterm-kitty, alacritty, mlterm) and no multiplexer (TMUX, STY) is in between; the start-up
/// replies may tell more (terminal_take_replies).
bool terminal_caps_for(const char* term, const char* colorterm, const char* codeset,
                       TerminalCaps* caps, std::string* error);
/// The character set of the locale that the environment names for characters (LC_ALL, then
/// LC_CTYPE, then LANG), as nl_langinfo(CODESET) says it ("UTF-8", "ANSI_X3.4-1968"), without
/// changing the program's own locale. A locale the system lacks is judged by its name.
std::string terminal_locale_codeset();
/// The start-up query for a terminal of type `term` (nullptr allowed).
/// @param term TERM, or nullptr. @return The bytes to send, static.
std::string_view terminal_start_query(const char* term);
/// The picture a frame may use before the terminal has answered the start-up query, made from
/// terminal_caps_for's: what is right on every terminal the environment may stand for. REP is
/// used then only where the environment names a terminal known to repeat any glyph (caps.rep_any):
/// a terminal that names itself xterm-256color may be one that ignores REP (rxvt-unicode, GNU
/// screen over ssh), which only its replies tell. Everything else is as `caps` has it: what the
/// replies change later (colours, sync_update, meta_sends_escape, keyboard, rep) is taken then.
TerminalCaps terminal_caps_unanswered(const TerminalCaps& caps);
/// What terminal_take_replies found.
struct TerminalReplyScan {
  /// The DA1 reply, which every terminal sends last, was seen: the scan stopped right after it.
  bool answered = false;
  /// answered: where the bytes after the DA1 reply begin in `bytes` (they were not scanned);
  /// otherwise where a reply cut short by the end of the bytes begins (bytes.size() when none).
  std::size_t end = 0;
};
/// Scans bytes read after the start-up query for its replies, up to and including the DA1
/// reply: removes every reply (what is left before `end` is typed input, for the decoder), sets
/// caps->sync_update when mode 2026 exists and caps->keyboard when a keyboard protocol
/// answered. A reply cut short stays in `bytes`, from `end` on. The terminal's name and version
/// (XTVERSION) and its secondary device attributes tell which terminal answers: xterm and kitty
/// repeat any glyph (caps->rep_any) and show at least 256 colours whatever TERM says; tmux
/// repeats only ASCII; GNU screen and rxvt-unicode ignore REP (caps->rep off). A terminal's count
/// of colours (XTGETTCAP colors, asked of xterm-like terminals) raises caps->colours where TERM
/// undersells it.
TerminalReplyScan terminal_take_replies(std::string& bytes, TerminalCaps* caps);
/// terminal_take_replies over all of `bytes`, past any DA1 reply too; returns true when a DA1
/// reply was seen.
bool terminal_scan_replies(std::string& bytes, TerminalCaps* caps);

}  // namespace panelite
