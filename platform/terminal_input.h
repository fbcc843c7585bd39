// The input decoder (terminal_input.cpp): the terminal's input bytes, and the time they came,
// into keys and mouse reports for the PC. Pure code over bytes and time, with no descriptor of
// its own. Internal to the terminal backend: not installed, not exported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_charset.h"

namespace panelite {

/// What a decoded input item is.
enum class TerminalEventKind : std::uint8_t {
  NONE,   ///< Nothing for the PC.
  KEY,    ///< A key.
  MOUSE,  ///< A mouse report.
  BREAK,  ///< Ctrl-C: the program ends.
};
/// One thing the user did, decoded from the terminal's input.
struct TerminalEvent {
  TerminalEventKind kind = TerminalEventKind::NONE;  ///< What it is.
  std::uint16_t word = 0;                            ///< KEY: the BIOS scan/character word
  std::uint8_t shift = 0;   ///< KEY: BIOS shift bits held with it (02h Shift, 04h Ctrl, 08h Alt)
  std::int8_t button = -1;  ///< MOUSE: 0 left, 1 right, 2 middle; -1 when it only moved
  std::int8_t wheel = 0;    ///< MOUSE: the wheel turned one notch, 1 towards the user, -1 away
  bool down = false;        ///< MOUSE: pressed (true) or released
  int col = 0;              ///< MOUSE: the cell's column, from 0
  int row = 0;              ///< MOUSE: the cell's row, from 0
};

/// What terminal_decode() made of the bytes.
enum class TerminalDecode : std::uint8_t {
  COMPLETE,   ///< An item was decoded.
  NEED_MORE,  ///< The item may go on.
  REJECTED,   ///< Malformed bytes, dropped.
};
/// Bracketed paste: inside one, bytes are typed text (AFTER_CR: a LF after CR adds nothing).
enum class TerminalPaste : std::uint8_t {
  OFF,       ///< Not in a paste.
  ON,        ///< In a paste.
  AFTER_CR,  ///< In a paste, just after a CR.
};
/// A lone Esc (or a sequence cut short) waits this long for the rest, in milliseconds, unless
/// the wait is set otherwise (TerminalDecoder::esc_delay_ms, terminal_set_esc_delay).
inline constexpr std::int64_t TERMINAL_ESC_TIMEOUT_MS = 50;
/// A bracketed paste that is never closed ends after this much silence (milliseconds)...
inline constexpr std::int64_t TERMINAL_PASTE_SILENCE_MS = 1000;
/// ...or once this many bytes of it have come.
inline constexpr std::size_t TERMINAL_PASTE_MAX_BYTES = 1 << 20;

/// Decodes the item at the start of `bytes` (not empty). COMPLETE: `ev` is filled (kind NONE for
/// an item that means nothing to the PC) and `used` bytes are taken. NEED_MORE: the item may go
/// on; with `timed_out` (it has waited its time: terminal_decoder_wait) it never comes back.
/// REJECTED: `used` bytes (at least 1) are malformed and dropped. `keyboard`: the keyboard protocol
/// in force, which decides what an ESC before other bytes means. `charset`: how bytes 80h-FFh are
/// read (nullptr: as UTF-8); not kept.
TerminalDecode terminal_decode(std::string_view bytes, bool timed_out, TerminalPaste& paste,
                               TerminalEvent& ev, std::size_t& used,
                               TerminalKeyboard keyboard = TerminalKeyboard::LEGACY,
                               const TerminalInputCharset* charset = nullptr);

/// The decoder over a byte stream, with the bytes of an unfinished item kept between reads.
struct TerminalDecoder {
  std::string pending;                       ///< Bytes of an unfinished item.
  std::int64_t pending_since_ms = 0;         ///< when the first pending byte arrived
  TerminalPaste paste = TerminalPaste::OFF;  ///< Bracketed-paste state.
  bool skipping = false;  ///< inside a control sequence too long to keep: its bytes are dropped
  std::int64_t last_input_ms = 0;                        ///< when the last bytes came
  std::size_t paste_bytes = 0;                           ///< of the bracketed paste in progress
  TerminalKeyboard keyboard = TerminalKeyboard::LEGACY;  ///< the protocol in force
  TerminalInputCharset charset;                          ///< how typed bytes 80h-FFh are read
  /// How long an ESC that ends the input waits for more before it is the Esc key, where the
  /// Esc key is that plain byte (no protocol, modifyOtherKeys); under kitty's protocol, whose
  /// Esc key is a sequence of its own, a lone ESC is always a sequence cut short and waits
  /// TERMINAL_ESC_TIMEOUT_MS whatever this says. 0: an ESC that ends a read is Esc at once.
  /// Values outside 0..TERMINAL_ESC_DELAY_MAX_MS count as the nearer end of that range.
  std::int64_t esc_delay_ms = TERMINAL_ESC_TIMEOUT_MS;
};
/// Bytes read at now_ms: appends what they complete to `out`.
void terminal_decoder_feed(TerminalDecoder& d, std::string_view bytes, std::int64_t now_ms,
                           std::vector<TerminalEvent>& out);
/// Time passes: a pending item that has waited long enough is finished (Esc) or dropped.
void terminal_decoder_tick(TerminalDecoder& d, std::int64_t now_ms,
                           std::vector<TerminalEvent>& out);
/// The bytes so far end every item they begin (a change of the keyboard protocol, known to come
/// after them, is next): what is pending is finished now as its wait's end would finish it, so
/// an ESC at their end is the Esc key.
void terminal_decoder_finish(TerminalDecoder& d, std::int64_t now_ms,
                             std::vector<TerminalEvent>& out);
/// When terminal_decoder_tick will act next (milliseconds), or -1 when nothing is pending.
std::int64_t terminal_decoder_deadline(const TerminalDecoder& d);
/// How long an unfinished item of `d` waits for the rest (milliseconds): its esc_delay_ms, or
/// under kitty's protocol TERMINAL_ESC_TIMEOUT_MS.
std::int64_t terminal_decoder_wait(const TerminalDecoder& d);

/// The lone-Esc wait that the environment's ESCDELAY asks for: a whole number of milliseconds,
/// decimal digits alone, 0..TERMINAL_ESC_DELAY_MAX_MS. -1 for anything else (unset, empty,
/// negative, too large, not a number), which leaves the wait as it was.
int terminal_esc_delay_parse(const char* text);

}  // namespace panelite
