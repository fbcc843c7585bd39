// The input decoder: byte sequences of the terminals people use, to BIOS words and mouse
// reports; time passed in, never slept.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

#include "platform/platform.h"
#include "platform/terminal_input.h"

namespace panelite {
namespace {

std::vector<TerminalEvent> decode_all(std::string_view bytes, std::int64_t now = 0) {
  TerminalDecoder d;
  std::vector<TerminalEvent> out;
  terminal_decoder_feed(d, bytes, now, out);
  terminal_decoder_tick(d, now + TERMINAL_ESC_TIMEOUT_MS, out);
  EXPECT_TRUE(d.pending.empty()) << "left pending: " << d.pending.size() << " bytes";
  return out;
}

std::vector<std::uint16_t> words_of(const std::vector<TerminalEvent>& events) {
  std::vector<std::uint16_t> words;
  for (const TerminalEvent& ev : events) {
    EXPECT_EQ(ev.kind, TerminalEventKind::KEY);
    words.push_back(ev.word);
  }
  return words;
}

std::vector<std::uint16_t> named_words(std::initializer_list<const char*> names) {
  std::vector<std::uint16_t> words;
  for (const char* name : names) {
    words.push_back(key_word(name));
    EXPECT_NE(words.back(), 0) << name;
  }
  return words;
}

struct KeyRow {
  int line;
  std::string bytes;
  std::vector<const char*> keys;  // key table names, in order
  std::uint8_t shift = 0;         // of the last key
};

void check_rows(const std::vector<KeyRow>& rows) {
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << row.line);
    const std::vector<TerminalEvent> events = decode_all(row.bytes);
    std::vector<std::uint16_t> expected;
    for (const char* name : row.keys) expected.push_back(key_word(name));
    EXPECT_EQ(words_of(events), expected);
    if (!events.empty()) {
      EXPECT_EQ(events.back().shift, row.shift);
    }
    // Read in any two pieces, the same keys come.
    for (std::size_t cut = 1; cut < row.bytes.size(); ++cut) {
      TerminalDecoder d;
      std::vector<TerminalEvent> split;
      terminal_decoder_feed(d, std::string_view(row.bytes).substr(0, cut), 0, split);
      terminal_decoder_feed(d, std::string_view(row.bytes).substr(cut), 1, split);
      terminal_decoder_tick(d, 1 + TERMINAL_ESC_TIMEOUT_MS, split);
      EXPECT_EQ(words_of(split), expected) << "cut at " << cut;
    }
  }
}

TEST(TerminalDecode, TypedCharactersAndControls) {
  check_rows({
      {__LINE__, "aZ7!", {"a", "Z", "7", "!"}},
      {__LINE__, " ", {"Space"}},
      {__LINE__, "\r", {"Enter"}},
      {__LINE__, "\t", {"Tab"}},
      {__LINE__, "\x7F", {"Backspace"}},  // what most terminals send
      {__LINE__, "\x08", {"Backspace"}},  // and what the others send
      {__LINE__, "\x01", {"Ctrl-A"}, 0x04},
      {__LINE__, "\x19", {"Ctrl-Y"}, 0x04},
      {__LINE__, "\x1C", {"\x1C"}, 0x04},    // Ctrl-Backslash (2B1Ch): the quit signal is off
      {__LINE__, "\xC3\xA9", {"\x82"}},      // é is CP437 82h
      {__LINE__, "\xE2\x96\x91", {"\xB0"}},  // ░ is B0h
      {__LINE__, "\xE2\x82\xAC", {}},        // € is not in the code page: nothing
      {__LINE__, "\xE2\x98\xBA", {}},        // ☺ would be 01h, a control code: nothing
  });
}

// Typed in a locale whose character set has 8-bit characters: each byte 80h-FFh is one
// character of that set, the key of its code page 437 code; a character the code page lacks,
// or has only as a picture among the control codes, and a C1 control byte give nothing.
TEST(TerminalDecode, TypedBytesOfAnEightBitCharacterSet) {
  struct Row {
    int line;
    const char* codeset;
    std::string bytes;
    std::vector<const char*> keys;
  };
  const Row rows[] = {
      {__LINE__, "ISO-8859-1", "caf\xE9", {"c", "a", "f", "\x82"}},
      {__LINE__,
       "ISO-8859-1",
       "\xC7\xFC\xF1\xD1\xBF\xBD",
       {"\x80", "\x81", "\xA4", "\xA5", "\xA8", "\xAB"}},
      {__LINE__, "ISO-8859-1", "\xB0\xB1\xA3\xDF\xF7", {"\xF8", "\xF1", "\x9C", "\xE1", "\xF6"}},
      {__LINE__, "ISO-8859-1", "\xA4\xA7\xB6x", {"x"}},  // ¤ lacking; § ¶ only as 15h, 14h
      {__LINE__,
       "ISO-8859-1",
       "\x9B"
       "A\x85",
       {"A"}},                                                // C1 controls: no sequence starts
      {__LINE__, "ISO-8859-1", "\xC3\xA9\xC4", {"\x8E"}},     // Ã © lacking, Ä: no UTF-8 é
      {__LINE__, "ISO-8859-15", "\xA4\xBD\xE9", {"\x82"}},    // € œ lacking, é
      {__LINE__, "CP850", "\x82\xA4\x9B", {"\x82", "\xA4"}},  // letters at 80h-9Fh; ø lacking
      // Sets without 8-bit characters read UTF-8, as a UTF-8 locale does.
      {__LINE__, "ANSI_X3.4-1968", "\xC3\xA9", {"\x82"}},
      {__LINE__, "UTF-8", "\xC3\xA9\xE9", {"\x82"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << row.line << ", " << row.codeset);
    TerminalDecoder d;
    d.charset = terminal_input_charset_for(row.codeset);
    std::vector<TerminalEvent> out;
    terminal_decoder_feed(d, row.bytes, 0, out);
    terminal_decoder_tick(d, TERMINAL_ESC_TIMEOUT_MS, out);
    std::vector<std::uint16_t> expected;
    for (const char* name : row.keys) expected.push_back(key_word(name));
    EXPECT_EQ(words_of(out), expected);
    // Inside a bracketed paste the same bytes are the same text.
    TerminalDecoder pasted;
    pasted.charset = d.charset;
    std::vector<TerminalEvent> paste_out;
    terminal_decoder_feed(pasted, "\x1b[200~" + row.bytes + "\x1b[201~", 0, paste_out);
    EXPECT_EQ(words_of(paste_out), expected) << "pasted";
  }
}

TEST(TerminalDecode, CursorAndFunctionKeysOfEachTerminal) {
  check_rows({
      // xterm, normal and application cursor mode
      {__LINE__, "\x1b[A\x1b[B\x1b[C\x1b[D", {"Up", "Down", "Right", "Left"}},
      {__LINE__, "\x1bOA\x1bOB\x1bOC\x1bOD", {"Up", "Down", "Right", "Left"}},
      {__LINE__, "\x1b[H\x1b[F\x1bOH\x1bOF", {"Home", "End", "Home", "End"}},
      {__LINE__, "\x1bOP\x1bOQ\x1bOR\x1bOS", {"F1", "F2", "F3", "F4"}},
      // VT220 editing keypad and function keys
      {__LINE__, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {"Ins", "Del", "PgUp", "PgDn"}},
      {__LINE__, "\x1b[1~\x1b[4~", {"Home", "End"}},  // Linux console, screen
      {__LINE__, "\x1b[7~\x1b[8~", {"Home", "End"}},  // rxvt
      {__LINE__, "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {"F5", "F6", "F10", "F11", "F12"}},
      {__LINE__, "\x1b[11~\x1b[14~", {"F1", "F4"}},  // rxvt's F1-F4
      {__LINE__, "\x1b[[A\x1b[[E", {"F1", "F5"}},    // Linux console F1-F5
      {__LINE__, "\x1b[Z", {"Shift-Tab"}},
      // the keypad in application mode
      {__LINE__, "\x1bOM\x1bOp\x1bOy\x1bOk", {"Enter", "0", "9", "+"}},
  });
}

TEST(TerminalDecode, ModifiedKeys) {
  check_rows({
      {__LINE__, "\x1b[1;5D", {"Ctrl-Left"}, 0x04},
      {__LINE__, "\x1b[1;5C", {"Ctrl-Right"}, 0x04},
      {__LINE__, "\x1b[1;3A", {"Alt-Up"}, 0x08},
      {__LINE__, "\x1b[1;2A", {"Up"}, 0x02},  // no Shift-Up word: Up, Shift held
      {__LINE__, "\x1b[1;2P", {"Shift-F1"}, 0x02},
      {__LINE__, "\x1b[15;5~", {"Ctrl-F5"}, 0x04},
      {__LINE__, "\x1b[24;3~", {"Alt-F12"}, 0x08},
      {__LINE__, "\x1b[3;5~", {"Ctrl-Del"}, 0x04},
      {__LINE__, "\x1b[1;9H", {"Alt-Home"}, 0x08},  // Meta counts as Alt
      {__LINE__, "\x1b[5^", {"Ctrl-PgUp"}, 0x04},   // rxvt Ctrl
      {__LINE__, "\x1b[2$", {"Ins"}, 0x02},         // rxvt Shift
      {__LINE__, "\x1b[25~", {"Shift-F3"}, 0x02},   // rxvt Shift-F3
      {__LINE__, "\x1bOd", {"Ctrl-Left"}, 0x04},    // rxvt Ctrl-arrow
      {__LINE__, "\x1b[a", {"Up"}, 0x02},           // rxvt Shift-arrow
      {__LINE__, "\x1bx", {"Alt-X"}, 0x08},         // Alt as ESC prefix
      {__LINE__,
       "\x1b"
       "5",
       {"Alt-5"},
       0x08},
      {__LINE__, "\x1b\r", {"Alt-Enter"}, 0x08},
      {__LINE__, "\x1b\x7F", {"Alt-Backspace"}, 0x08},
      {__LINE__, "\x1b\x1b[A", {"Alt-Up"}, 0x08},  // urxvt's Meta before a sequence
      {__LINE__, "\x1b;", {"Esc", ";"}},           // no Alt-; on a PC: both keys
  });
}

// The keyboard protocols' key reports: kitty's CSI code ; mods u (flag 1) and xterm's
// modifyOtherKeys CSI 27 ; mods ; code ~. They mean the same in every mode.
TEST(TerminalDecode, KeyboardProtocolReports) {
  check_rows({
      {__LINE__, "\x1b[27u", {"Esc"}},
      {__LINE__, "\x1b[27;3u", {"Alt-Esc"}, 0x08},
      {__LINE__, "\x1b[97;5u", {"Ctrl-A"}, 0x04},
      {__LINE__, "\x1b[122;5u", {"Ctrl-Z"}, 0x04},
      {__LINE__, "\x1b[97;3u", {"Alt-A"}, 0x08},
      {__LINE__, "\x1b[97;7u", {"Alt-A"}, 0x0C},   // Ctrl-Alt: the BIOS reports Alt
      {__LINE__, "\x1b[97;6u", {"Ctrl-A"}, 0x06},  // Ctrl-Shift
      {__LINE__, "\x1b[49;3u", {"Alt-1"}, 0x08},
      {__LINE__, "\x1b[13;5u", {"Ctrl-Enter"}, 0x04},
      {__LINE__, "\x1b[13;3u", {"Alt-Enter"}, 0x08},
      {__LINE__, "\x1b[9;2u", {"Shift-Tab"}},
      {__LINE__, "\x1b[9;5u", {"Ctrl-Tab"}, 0x04},
      {__LINE__, "\x1b[127;3u", {"Alt-Backspace"}, 0x08},
      {__LINE__, "\x1b[97:65;5u", {"Ctrl-A"}, 0x04},  // with its shifted key, left out
      {__LINE__, "\x1b[97;5:1u", {"Ctrl-A"}, 0x04},   // with an event type, left out
      {__LINE__, "\x1b[233u", {"\x82"}},              // é by its code point
      {__LINE__, "\x1b[57441;2u\x1b[57428u", {}},     // Shift alone, a media key: nothing
      {__LINE__, "\x1b[1;5P\x1b[13;3~", {"Ctrl-F1", "Alt-F3"}, 0x08},  // function keys
      {__LINE__, "\x1b[27;5;97~", {"Ctrl-A"}, 0x04},                   // modifyOtherKeys
      {__LINE__, "\x1b[27;3;120~", {"Alt-X"}, 0x08},
      {__LINE__, "\x1b[27;5;13~", {"Ctrl-Enter"}, 0x04},
      {__LINE__, "\x1b[27;1;27~", {"Esc"}},
  });
}

// The keypad under kitty's protocol, which reports its keys by numbers of their own (the
// protocol's table of functional keys, 57399-57427): the keys they are without the protocol,
// the PC's editing and cursor keys with Num Lock off, its digits and operators with it on.
TEST(TerminalDecode, KeypadKeysUnderTheKeyboardProtocol) {
  check_rows({
      {__LINE__, "\x1b[57417u\x1b[57418u\x1b[57419u\x1b[57420u", {"Left", "Right", "Up", "Down"}},
      {__LINE__, "\x1b[57421u\x1b[57422u\x1b[57423u\x1b[57424u", {"PgUp", "PgDn", "Home", "End"}},
      {__LINE__, "\x1b[57425u\x1b[57426u", {"Ins", "Del"}},
      {__LINE__, "\x1b[57417;5u", {"Ctrl-Left"}, 0x04},
      {__LINE__, "\x1b[57423;5u", {"Ctrl-Home"}, 0x04},
      {__LINE__, "\x1b[57422;3u", {"Alt-PgDn"}, 0x08},
      {__LINE__, "\x1b[57426;5u", {"Ctrl-Del"}, 0x04},
      {__LINE__, "\x1b[57419;2u", {"Up"}, 0x02},  // no Shift-Up word: Up, Shift held
      {__LINE__, "\x1b[57417;1:1u", {"Left"}},    // with its event type, left out
      {__LINE__, "\x1b[57399u\x1b[57403u\x1b[57408u", {"0", "4", "9"}},
      {__LINE__, "\x1b[57409u\x1b[57410u\x1b[57411u", {".", "/", "*"}},
      {__LINE__, "\x1b[57412u\x1b[57413u\x1b[57415u\x1b[57416u", {"-", "+", "=", ","}},
      {__LINE__, "\x1b[57414u", {"Enter"}},
      {__LINE__, "\x1b[57414;5u", {"Ctrl-Enter"}, 0x04},
      {__LINE__, "\x1b[57401;3u", {"Alt-2"}, 0x08},  // as Alt with the digit row's 2
      // The 5 with Num Lock off has no key of the PC's table, as CSI E without the protocol.
      {__LINE__, "\x1b[57427u\x1b[57427~\x1b[E", {}},
  });
}

// The Linux console's own keys (console_codes(4) and the default keymap), as they arrive.
TEST(TerminalDecode, LinuxConsoleKeys) {
  check_rows({
      {__LINE__, "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {"F1", "F2", "F3", "F4", "F5"}},
      {__LINE__,
       "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {"F6", "F7", "F8", "F9", "F10", "F11", "F12"}},
      {__LINE__,
       "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {"Home", "Ins", "Del", "End", "PgUp", "PgDn"}},
      {__LINE__, "\x1b[A\x1b[B\x1b[C\x1b[D", {"Up", "Down", "Right", "Left"}},
      {__LINE__, "\x1bOA\x1bOD", {"Up", "Left"}},  // in application cursor mode
      {__LINE__, "\x1b[G", {}},                    // the keypad's 5: no PC key
      {__LINE__, "\x1b[25~\x1b[34~", {"Shift-F3", "Shift-F10"}, 0x02},
      {__LINE__, "\x1bq\x7f\x1b[[A", {"Alt-Q", "Backspace", "F1"}},
  });
}

// What an ESC before other bytes means in each keyboard mode: with a protocol in force, Alt
// combinations come as reports of their own, so ESC and a letter are two keys, at once.
TEST(TerminalDecode, EscUnderEachKeyboardProtocol) {
  using K = TerminalKeyboard;
  struct Row {
    int line;
    K keyboard;
    std::string bytes;
    std::vector<const char*> at_once;     // decoded with no time passing
    std::vector<const char*> after_wait;  // what the timeout adds
  } const rows[] = {
      {__LINE__, K::LEGACY, "\x1bq", {"Alt-Q"}, {}},
      {__LINE__, K::KITTY, "\x1bq", {"Esc", "q"}, {}},
      {__LINE__, K::MODIFY_OTHER_KEYS, "\x1bq", {"Esc", "q"}, {}},
      {__LINE__, K::LEGACY, "\x1b", {}, {"Esc"}},
      {__LINE__, K::KITTY, "\x1b", {}, {"Esc"}},  // kitty's Esc is CSI 27 u: this is cut short
      {__LINE__, K::MODIFY_OTHER_KEYS, "\x1b", {}, {"Esc"}},  // plain Esc, or a sequence cut
      {__LINE__, K::KITTY, "\x1b[27u\x1b[27u", {"Esc", "Esc"}, {}},
      {__LINE__, K::KITTY, "\x1b\x1b[A", {"Esc", "Up"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalDecoder d;
    d.keyboard = row.keyboard;
    std::vector<TerminalEvent> out;
    terminal_decoder_feed(d, row.bytes, 0, out);
    std::vector<std::uint16_t> now, later;
    for (const char* name : row.at_once) now.push_back(key_word(name));
    for (const char* name : row.after_wait) later.push_back(key_word(name));
    EXPECT_EQ(words_of(out), now);
    out.clear();
    terminal_decoder_tick(d, TERMINAL_ESC_TIMEOUT_MS, out);
    EXPECT_EQ(words_of(out), later);
  }
}

// A read that ends in ESC: under every protocol the terminal may have cut a sequence there
// (modifyOtherKeys sends Esc as the plain byte, kitty's protocol as CSI 27 u), so the rest is
// waited for as long as a lone Esc waits, and a key split after its ESC is still that key.
TEST(TerminalDecode, SequenceSplitAfterItsEscIsOneKeyUnderEachProtocol) {
  using K = TerminalKeyboard;
  struct Read {
    std::string bytes;
    std::int64_t at_ms;
  };
  struct Row {
    int line;
    std::vector<Read> reads;
    std::vector<const char*> keys;
  } const rows[] = {
      {__LINE__, {{"\x1b", 0}, {"[A", 1}}, {"Up"}},
      {__LINE__, {{"\x1b", 0}, {"[A", TERMINAL_ESC_TIMEOUT_MS - 1}}, {"Up"}},
      {__LINE__, {{"\x1b", 0}, {"[1;5D", 3}}, {"Ctrl-Left"}},
      {__LINE__, {{"\x1b", 0}, {"[27;5;97~", 3}}, {"Ctrl-A"}},
      {__LINE__, {{"\x1b", 0}, {"OP", 2}}, {"F1"}},
      {__LINE__, {{"a\x1b", 0}, {"[B", 2}}, {"a", "Down"}},
      // Once the wait is over the ESC was the key, and what follows is typed on its own.
      {__LINE__, {{"\x1b", 0}, {"[A", TERMINAL_ESC_TIMEOUT_MS}}, {"Esc", "[", "A"}},
      {__LINE__, {{"\x1b", 0}}, {"Esc"}},
  };
  for (K keyboard : {K::LEGACY, K::KITTY, K::MODIFY_OTHER_KEYS}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message()
                   << "line " << row.line << ", keyboard " << static_cast<int>(keyboard));
      TerminalDecoder d;
      d.keyboard = keyboard;
      std::vector<TerminalEvent> out;
      for (const Read& r : row.reads) {
        terminal_decoder_tick(d, r.at_ms, out);
        terminal_decoder_feed(d, r.bytes, r.at_ms, out);
      }
      terminal_decoder_tick(d, row.reads.back().at_ms + TERMINAL_ESC_TIMEOUT_MS, out);
      std::vector<std::uint16_t> expected;
      for (const char* name : row.keys) expected.push_back(key_word(name));
      EXPECT_EQ(words_of(out), expected);
    }
  }
}

TEST(TerminalDecode, MalformedAndUnknownSequencesGiveNothing) {
  check_rows({
      {__LINE__, "\x1b[99~", {}},                  // no such key
      {__LINE__, "\x1b[?2026;2$y\x1b[?62;c", {}},  // terminal replies
      {__LINE__, "\x1b[1;2:3A", {}},               // sub-parameters: not ours
      {__LINE__, "\x1b[<66;10;5M", {}},            // the wheel tilted sideways
      {__LINE__, "\x1b[M !!", {}},                 // an X10 mouse report, taken whole
      {__LINE__, "\x1b[12\x01", {}},               // a control inside: dropped with it
      {__LINE__,
       "\x1b[1;5"
       "\x1b[B",
       {"Down"}},  // cut off by the next sequence
      {__LINE__, std::string("\x1b[") + std::string(40, '1') + "~x", {"x"}},  // too long
      {__LINE__, "\x80\xBF\xFF", {}},                                         // stray UTF-8 bytes
      {__LINE__, "\xE2\x96", {}},  // a character cut short
      {__LINE__, "\xC0\xAF", {}},  // overlong
  });
}

TEST(TerminalDecode, LoneEscIsAKeyAfterItsTimeout) {
  TerminalDecoder d;
  std::vector<TerminalEvent> out;
  terminal_decoder_feed(d, "\x1b", 1000, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(terminal_decoder_deadline(d), 1000 + TERMINAL_ESC_TIMEOUT_MS);
  terminal_decoder_tick(d, 1049, out);
  EXPECT_TRUE(out.empty()) << "49 ms: still waiting for the rest";
  terminal_decoder_tick(d, 1050, out);
  EXPECT_EQ(words_of(out), named_words({"Esc"}));
  EXPECT_EQ(terminal_decoder_deadline(d), -1);

  // The rest of a sequence within the timeout: one key, no Esc.
  out.clear();
  terminal_decoder_feed(d, "\x1b", 2000, out);
  terminal_decoder_feed(d, "[A", 2049, out);
  EXPECT_EQ(words_of(out), named_words({"Up"}));

  // A letter after the timeout is not Alt: Esc, then the letter.
  out.clear();
  terminal_decoder_feed(d, "\x1b", 3000, out);
  terminal_decoder_feed(d, "a", 3060, out);
  EXPECT_EQ(words_of(out), named_words({"Esc", "a"}));

  // Two Escs pressed quickly: two keys once the second has waited.
  out.clear();
  terminal_decoder_feed(d, "\x1b\x1b", 4000, out);
  EXPECT_TRUE(out.empty());
  terminal_decoder_tick(d, 4050, out);
  EXPECT_EQ(words_of(out), named_words({"Esc", "Esc"}));

  // A sequence cut short is dropped when its time is up, not turned into keys.
  out.clear();
  terminal_decoder_feed(d, "\x1b[1;", 5000, out);
  terminal_decoder_tick(d, 5050, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.pending.empty());
}

// The lone-Esc wait as set (ESCDELAY): an ESC alone is still waiting at wait - 1 ms and is Esc
// at the wait, and the rest of a key split after its ESC is that key at wait - 1 ms and typing
// at the wait. Under kitty's protocol a lone ESC is a sequence cut short, whose wait stays.
TEST(TerminalDecode, LoneEscWaitsTheDelaySetForIt) {
  using K = TerminalKeyboard;
  struct Row {
    int line;
    K keyboard;
    std::int64_t delay;  // TerminalDecoder::esc_delay_ms
    std::int64_t wait;   // what an ESC alone then waits
  } const rows[] = {
      {__LINE__, K::LEGACY, 25, 25},
      {__LINE__, K::LEGACY, 1, 1},
      {__LINE__, K::LEGACY, 200, 200},
      {__LINE__, K::LEGACY, TERMINAL_ESC_DELAY_MAX_MS, TERMINAL_ESC_DELAY_MAX_MS},
      {__LINE__, K::MODIFY_OTHER_KEYS, 25, 25},  // xterm's Esc key is the plain byte there too
      {__LINE__, K::MODIFY_OTHER_KEYS, 1000, 1000},
      {__LINE__, K::KITTY, 25, TERMINAL_ESC_TIMEOUT_MS},
      {__LINE__, K::KITTY, 1000, TERMINAL_ESC_TIMEOUT_MS},
      // Values a program may put in the record itself, held to the range the setter takes.
      {__LINE__, K::LEGACY, TERMINAL_ESC_DELAY_MAX_MS + 1, TERMINAL_ESC_DELAY_MAX_MS},
      {__LINE__, K::LEGACY, INT64_MAX, TERMINAL_ESC_DELAY_MAX_MS},
  };
  constexpr std::int64_t T0 = 1000;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalDecoder d;
    d.keyboard = row.keyboard;
    d.esc_delay_ms = row.delay;
    std::vector<TerminalEvent> out;
    terminal_decoder_feed(d, "\x1b", T0, out);
    EXPECT_EQ(terminal_decoder_wait(d), row.wait);
    EXPECT_EQ(terminal_decoder_deadline(d), T0 + row.wait);
    terminal_decoder_tick(d, T0 + row.wait - 1, out);
    EXPECT_TRUE(out.empty()) << "still waiting at wait - 1";
    terminal_decoder_tick(d, T0 + row.wait, out);
    EXPECT_EQ(words_of(out), named_words({"Esc"}));

    const std::pair<std::int64_t, std::vector<std::uint16_t>> splits[] = {
        {row.wait - 1, named_words({"Up"})}, {row.wait, named_words({"Esc", "[", "A"})}};
    for (const auto& [gap, keys] : splits) {
      TerminalDecoder split;
      split.keyboard = row.keyboard;
      split.esc_delay_ms = row.delay;
      out.clear();
      terminal_decoder_feed(split, "\x1b", T0, out);
      terminal_decoder_tick(split, T0 + gap, out);
      terminal_decoder_feed(split, "[A", T0 + gap, out);
      EXPECT_EQ(words_of(out), keys) << "the rest " << gap << " ms after the ESC";
    }
  }
}

// No wait at all (0, or a negative value put in the record): an ESC that ends a read is Esc at
// once; a key is understood whole only when its bytes come in one read.
TEST(TerminalDecode, NoEscDelayTakesEscAtOnce) {
  for (std::int64_t delay : {std::int64_t{0}, std::int64_t{-5}, INT64_MIN}) {
    SCOPED_TRACE(delay);
    TerminalDecoder d;
    d.esc_delay_ms = delay;
    std::vector<TerminalEvent> out;
    terminal_decoder_feed(d, "\x1b", 1000, out);
    EXPECT_EQ(words_of(out), named_words({"Esc"}));
    EXPECT_EQ(terminal_decoder_deadline(d), -1);
    out.clear();
    terminal_decoder_feed(d, "\x1b[A\x1bx", 1001, out);
    EXPECT_EQ(words_of(out), named_words({"Up", "Alt-X"}));
    out.clear();
    terminal_decoder_feed(d, "\x1b", 1002, out);
    terminal_decoder_feed(d, "[A", 1002, out);
    EXPECT_EQ(words_of(out), named_words({"Esc", "[", "A"}));
  }
}

// When the keyboard protocol's encoding begins after what came (the terminal's answer after its
// push), what is pending is finished at once as its wait's end finishes it, however long the
// wait: a lone ESC is Esc, a sequence cut short is dropped; nothing is left to be read in the
// protocol's encoding, and what is complete was given already.
TEST(TerminalDecode, FinishingTakesWhatIsPendingAsItsWaitsEndWould) {
  struct Row {
    int line;
    std::string bytes;
    std::vector<const char*> keys;
  };
  const Row rows[] = {
      {__LINE__, "\x1b", {"Esc"}},
      {__LINE__, "a\x1b", {"a", "Esc"}},
      {__LINE__, "\x1b\x1b", {"Esc", "Esc"}},
      {__LINE__, "\x1b[", {}},
      {__LINE__, "\x1b[1;5", {}},
      {__LINE__, "\x1bx", {"Alt-X"}},
      {__LINE__, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalDecoder d;
    d.esc_delay_ms = TERMINAL_ESC_DELAY_MAX_MS;
    std::vector<TerminalEvent> out;
    terminal_decoder_feed(d, row.bytes, 1000, out);
    terminal_decoder_finish(d, 1001, out);
    std::vector<std::uint16_t> expected;
    for (const char* name : row.keys) expected.push_back(key_word(name));
    EXPECT_EQ(words_of(out), expected);
    EXPECT_TRUE(d.pending.empty());
    EXPECT_EQ(terminal_decoder_deadline(d), -1);
  }
}

// ESCDELAY as users set it for curses programs: whole milliseconds; anything else leaves the
// wait as it was.
TEST(TerminalEscDelay, EnvironmentValueIsWholeMilliseconds) {
  struct Row {
    int line;
    const char* text;
    int ms;  // -1: ignored
  } const rows[] = {
      {__LINE__, "25", 25},    {__LINE__, "0", 0},
      {__LINE__, "1", 1},      {__LINE__, "1000", 1000},
      {__LINE__, "025", 25},   {__LINE__, "10000", TERMINAL_ESC_DELAY_MAX_MS},
      {__LINE__, "10001", -1}, {__LINE__, "99999999999999999999999", -1},  // would overflow an int
      {__LINE__, "-25", -1},   {__LINE__, "+25", -1},
      {__LINE__, "", -1},      {__LINE__, nullptr, -1},  // unset
      {__LINE__, "fast", -1},  {__LINE__, "25ms", -1},
      {__LINE__, " 25", -1},   {__LINE__, "2.5", -1},
      {__LINE__, "0x19", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(terminal_esc_delay_parse(row.text), row.ms);
  }
}

TEST(TerminalEscDelay, SetterTakesTheRangeAndIgnoresTheRest) {
  const int before = terminal_esc_delay();
  ASSERT_TRUE(terminal_set_esc_delay(25));
  EXPECT_EQ(terminal_esc_delay(), 25);
  for (int silly : {-1, TERMINAL_ESC_DELAY_MAX_MS + 1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(silly);
    EXPECT_FALSE(terminal_set_esc_delay(silly));
    EXPECT_EQ(terminal_esc_delay(), 25);
  }
  EXPECT_TRUE(terminal_set_esc_delay(0));
  EXPECT_EQ(terminal_esc_delay(), 0);
  EXPECT_TRUE(terminal_set_esc_delay(TERMINAL_ESC_DELAY_MAX_MS));
  EXPECT_EQ(terminal_esc_delay(), TERMINAL_ESC_DELAY_MAX_MS);
  terminal_set_esc_delay(before);
}

TEST(TerminalDecode, BracketedPasteArrivesAsTypedKeys) {
  TerminalDecoder d;
  std::vector<TerminalEvent> out;
  terminal_decoder_feed(d, "\x1b[200~ab\r\ncd\ne\t\x1b[Ax\x03\x1b[201~q", 0, out);
  EXPECT_EQ(words_of(out),
            named_words({"a", "b", "Enter", "c", "d", "Enter", "e", "Tab", "x", "q"}));
  EXPECT_EQ(d.paste, TerminalPaste::OFF);
  // Ctrl-C outside a paste is the break.
  out.clear();
  terminal_decoder_feed(d, "\x03", 0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, TerminalEventKind::BREAK);
}

TEST(TerminalDecode, SgrMouseReports) {
  struct Row {
    int line;
    std::string bytes;
    int button;  // -1: moved only
    bool down;
    int col, row;
  };
  const Row rows[] = {
      {__LINE__, "\x1b[<0;11;6M", 0, true, 10, 5},       // left press
      {__LINE__, "\x1b[<0;11;6m", 0, false, 10, 5},      // left release
      {__LINE__, "\x1b[<2;1;1M", 1, true, 0, 0},         // right press
      {__LINE__, "\x1b[<1;80;25M", 2, true, 79, 24},     // middle press
      {__LINE__, "\x1b[<35;40;12M", -1, false, 39, 11},  // motion, no button (1003)
      {__LINE__, "\x1b[<32;40;12M", -1, false, 39, 11},  // motion with the left button held
      {__LINE__, "\x1b[<16;3;4M", 0, true, 2, 3},        // Ctrl-click is a click
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const std::vector<TerminalEvent> events = decode_all(row.bytes);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TerminalEventKind::MOUSE);
    EXPECT_EQ(events[0].button, row.button);
    if (row.button >= 0) {
      EXPECT_EQ(events[0].down, row.down);
    }
    EXPECT_EQ(events[0].col, row.col);
    EXPECT_EQ(events[0].row, row.row);
  }
  EXPECT_TRUE(decode_all("\x1b[<0;0;5M").empty());  // positions count from 1
  EXPECT_TRUE(decode_all("\x1b[<0;5M").empty());
}

TEST(TerminalDecode, SgrWheelReportsAreTurnsAtACell) {
  struct Row {
    int line;
    std::string bytes;
    int wheel;  // 0: nothing for the PC
    int col, row;
  };
  const Row rows[] = {
      {__LINE__, "\x1b[<64;10;5M", -1, 9, 4},  // away from the user
      {__LINE__, "\x1b[<65;1;1M", 1, 0, 0},    // towards
      {__LINE__, "\x1b[<69;3;3M", 1, 2, 2},    // with Shift held: still a turn
      {__LINE__, "\x1b[<66;3;3M", 0, 0, 0},    // tilted sideways
      {__LINE__, "\x1b[<64;3;3m", 0, 0, 0},    // no terminal releases a wheel
      {__LINE__, "\x1b[<128;3;3M", 0, 0, 0},   // button 8
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const std::vector<TerminalEvent> events = decode_all(row.bytes);
    if (row.wheel == 0) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TerminalEventKind::MOUSE);
    EXPECT_EQ(events[0].wheel, row.wheel);
    EXPECT_EQ(events[0].button, -1) << "no button pressed";
    EXPECT_EQ(events[0].col, row.col);
    EXPECT_EQ(events[0].row, row.row);
  }
}

// The faults a fuzzer found: an over-long sequence whose skipping no silence ended; keys lost
// or kept depending on where a read ended; a paste never closed that swallowed every key.
TEST(TerminalDecode, MalformedInputNeverSwallowsLaterTyping) {
  const std::string long_csi = "\x1b[" + std::string(40, '1');
  const std::string cut_csi = "\x1b[" + std::string(28, '0') + "-0";
  struct Read {
    std::string bytes;
    std::int64_t at_ms;
  };
  struct Row {
    int line;
    std::vector<Read> reads;
    std::vector<const char*> keys;
  } const rows[] = {
      {__LINE__, {{long_csi, 0}, {"12 ab", 10000}}, {"1", "2", "Space", "a", "b"}},
      {__LINE__, {{long_csi + "~x", 0}}, {"x"}},
      // Over-long: dropped up to its final byte however the reads cut it...
      {__LINE__, {{cut_csi + "12", 0}}, {}},
      {__LINE__, {{cut_csi, 0}, {"12", 0}}, {}},
      {__LINE__, {{cut_csi.substr(0, 20), 0}, {cut_csi.substr(20) + "12", 0}}, {}},
      // A byte that ends a sequence ends it by the bytes before it alone: the urxvt Shift-key's
      // '$' right after digits, here before the sequence has grown over-long, however it is read.
      {__LINE__, {{"\x1b[" + std::string(27, '0') + "$0012", 0}}, {"0", "0", "1", "2"}},
      {__LINE__, {{"\x1b[" + std::string(27, '0') + "$", 0}, {"0012", 1}}, {"0", "0", "1", "2"}},
      // ...and what comes after a silence is typing again.
      {__LINE__, {{cut_csi, 0}, {"12", 60}}, {"1", "2"}},
      {__LINE__, {{"\x1b[200~", 0}, {"ab", 60000}}, {"a", "b"}},
      {__LINE__, {{"\x1b[200~ab", 0}, {"cd", 500}}, {"a", "b", "c", "d"}},  // still the paste
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TerminalDecoder d;
    std::vector<TerminalEvent> out;
    for (const Read& r : row.reads) terminal_decoder_feed(d, r.bytes, r.at_ms, out);
    terminal_decoder_tick(d, row.reads.back().at_ms + TERMINAL_ESC_TIMEOUT_MS, out);
    std::vector<std::uint16_t> expected;
    for (const char* name : row.keys) expected.push_back(key_word(name));
    EXPECT_EQ(words_of(out), expected);
  }
  // A paste as long as the limit ends there.
  TerminalDecoder d;
  std::vector<TerminalEvent> out;
  terminal_decoder_feed(d, "\x1b[200~" + std::string(TERMINAL_PASTE_MAX_BYTES, 'a'), 0, out);
  EXPECT_EQ(d.paste, TerminalPaste::OFF);
}

// Bytes for the properties below: pieces of the sequences terminals send, and noise.
std::string random_input(std::mt19937& rng, int pieces) {
  static const char* const PARTS[] = {
      "\x1b", "\x1b[", "\x1bO", "[",    "O",    "A",    "~",    ";",    "1",    "2",    "0",  "5",
      "-",    "$",     "<",     "M",    "m",    "u",    "27",   "200~", "201~", "\r",   "\n", "\t",
      "a",    "q",     "\xC3",  "\xA9", "\xE2", "\x96", "\x80", "\xFF", "\x7F", "\x01", " "};
  std::string s;
  for (int i = 0; i < pieces; ++i) {
    s += rng() % 8 == 0 ? std::string(rng() % 40, '1') : PARTS[rng() % std::size(PARTS)];
  }
  return s;
}

std::vector<TerminalEvent> decode_in_pieces(const std::string& bytes, std::mt19937& rng,
                                            TerminalKeyboard keyboard, bool whole) {
  TerminalDecoder d;
  d.keyboard = keyboard;
  std::vector<TerminalEvent> out;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t n =
        whole ? bytes.size() : std::min<std::size_t>(bytes.size() - pos, 1 + rng() % 40);
    terminal_decoder_feed(d, std::string_view(bytes).substr(pos, n), 0, out);
    pos += n;
  }
  terminal_decoder_tick(d, TERMINAL_ESC_TIMEOUT_MS, out);
  return out;
}

bool same_events(const std::vector<TerminalEvent>& a, const std::vector<TerminalEvent>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].word != b[i].word || a[i].shift != b[i].shift ||
        a[i].button != b[i].button || a[i].down != b[i].down || a[i].wheel != b[i].wheel ||
        a[i].col != b[i].col || a[i].row != b[i].row) {
      return false;
    }
  }
  return true;
}

// The same bytes at the same moment decode the same however they are cut into reads.
TEST(TerminalDecode, ReadBoundariesNeverChangeTheKeys) {
  std::mt19937 rng(2024);
  for (TerminalKeyboard kb : {TerminalKeyboard::LEGACY, TerminalKeyboard::KITTY}) {
    for (int run = 0; run < 3000; ++run) {
      const std::string bytes = random_input(rng, 1 + static_cast<int>(rng() % 12));
      const auto whole = decode_in_pieces(bytes, rng, kb, true);
      const auto split = decode_in_pieces(bytes, rng, kb, false);
      ASSERT_TRUE(same_events(whole, split)) << "bytes: " << ::testing::PrintToString(bytes);
    }
  }
}

// Input for the property below: bursts of bytes, each arriving at once from the terminal, with
// silences between them. A burst strings together pieces of what terminals send, whole and cut:
// keys of every kind, the keyboard protocols' reports, mouse reports, pastes and replies;
// parameter and intermediate bytes in any order, and runs of them that grow a sequence
// over-long; UTF-8 whole, cut and broken; bytes of an 8-bit character set; controls.
std::string random_burst(std::mt19937& rng) {
  // Packed by hand to read as bytes on the wire; the tool would give each piece a line (70).
  // clang-format off
  static const char* const PIECES[] = {
      "\x1b[A", "\x1bOB", "\x1b[1;5C", "\x1b[3~", "\x1b[15;2~", "\x1b[5^", "\x1b[2$", "\x1b[[A",
      "\x1b[Z", "\x1bOp", "\x1bO5R", "\x1b[97;5u", "\x1b[27u", "\x1b[57417;5u", "\x1b[57399u",
      "\x1b[27;3;120~", "\x1b[<0;11;6M", "\x1b[<0;11;6m", "\x1b[<35;2;3M", "\x1b[M !!",
      "\x1b[200~", "\x1b[201~", "\x1b[?2026;2$y", "\x1b[?62;c", "\x1bx", "\x1b\x1b[A", "\x1b;",
      "\x1b", "\x1b[", "\x1bO", "\x1b[1;", "\x1b[<", "\x1b[?", "\x1b[27;5", "[", "O", ";", ":",
      "<", "?", "$", " ", "!", "\"", "/", "~", "u", "M", "A", "0", "1", "27", "57417",
      "a", "q", "\r", "\n", "\t", "\x7f", "\x01", "\x03", "\xC3\xA9", "\xE2\x96\x91", "\xC3",
      "\xE2\x96", "\xF0\x9F\x98\x80", "\x80", "\xFF", "\xE9", "\xC7", "\x9B"};
  // clang-format on
  // Parameter bytes, intermediate bytes and '$' (urxvt's final after digits), mixed.
  static const std::string MIDDLE = "0123456789;;:<?  !\"#$$/";
  std::string s;
  for (int n = 1 + static_cast<int>(rng() % 10); n > 0; --n) {
    if (rng() % 6 == 0) {
      if (rng() % 2 == 0) s += "\x1b[";
      for (int k = static_cast<int>(rng() % 40); k > 0; --k) s += MIDDLE[rng() % MIDDLE.size()];
    } else {
      s += PIECES[rng() % std::size(PIECES)];
    }
  }
  return s;
}

struct Burst {
  std::string bytes;
  std::int64_t at_ms;
};

// Decodes the bursts, burst k cut at the offsets cuts[k] (ascending, inside it). The pieces of a
// burst arrive a millisecond apart, at most 8 ms after its first, each read followed by a tick,
// as the backend's loop gives one.
std::vector<TerminalEvent> decode_bursts(const std::vector<Burst>& bursts,
                                         const std::vector<std::vector<std::size_t>>& cuts,
                                         TerminalKeyboard keyboard,
                                         const TerminalInputCharset& charset) {
  TerminalDecoder d;
  d.keyboard = keyboard;
  d.charset = charset;
  std::vector<TerminalEvent> out;
  std::int64_t now = 0;
  for (std::size_t k = 0; k < bursts.size(); ++k) {
    std::size_t from = 0;
    for (std::size_t j = 0; j <= cuts[k].size(); ++j) {
      const std::size_t to = j < cuts[k].size() ? cuts[k][j] : bursts[k].bytes.size();
      now = bursts[k].at_ms + static_cast<std::int64_t>(std::min<std::size_t>(j, 8));
      terminal_decoder_feed(d, std::string_view(bursts[k].bytes).substr(from, to - from), now, out);
      terminal_decoder_tick(d, now, out);
      from = to;
    }
  }
  terminal_decoder_tick(d, now + TERMINAL_PASTE_SILENCE_MS, out);
  EXPECT_TRUE(d.pending.empty());
  return out;
}

std::string describe(const std::vector<Burst>& bursts,
                     const std::vector<std::vector<std::size_t>>& cuts) {
  std::string text;
  for (std::size_t k = 0; k < bursts.size(); ++k) {
    text += "\n  at " + std::to_string(bursts[k].at_ms) +
            " ms: " + ::testing::PrintToString(bursts[k].bytes) + " cut at";
    for (std::size_t c : cuts[k]) text += " " + std::to_string(c);
  }
  return text;
}

// The keys, mouse reports and breaks that bursts of bytes give do not depend on how each burst
// is cut into reads: cut in two at every place, or in many pieces, the same as read whole. The
// silences between bursts are long enough to end a wait for Esc (some also a paste's), so they
// are the same for every cutting.
TEST(TerminalDecode, EveryCuttingOfTheReadsGivesTheSameEvents) {
  std::mt19937 rng(2025);
  const TerminalInputCharset utf8;
  const TerminalInputCharset latin1 = terminal_input_charset_for("ISO-8859-1");
  ASSERT_FALSE(latin1.utf8);
  static constexpr std::int64_t SILENCES[] = {TERMINAL_ESC_TIMEOUT_MS + 50, 400,
                                              TERMINAL_PASTE_SILENCE_MS + 500};
  for (TerminalKeyboard kb :
       {TerminalKeyboard::LEGACY, TerminalKeyboard::KITTY, TerminalKeyboard::MODIFY_OTHER_KEYS}) {
    for (const TerminalInputCharset* cs : {&utf8, &latin1}) {
      for (int run = 0; run < 300; ++run) {
        std::vector<Burst> bursts;
        std::int64_t at = 0;
        for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
          bursts.push_back({random_burst(rng), at});
          at += SILENCES[rng() % std::size(SILENCES)];
        }
        std::vector<std::vector<std::size_t>> cuts(bursts.size());
        const auto whole = decode_bursts(bursts, cuts, kb, *cs);
        // In two, at every place of every burst.
        for (std::size_t k = 0; k < bursts.size(); ++k) {
          for (std::size_t c = 1; c < bursts[k].bytes.size(); ++c) {
            cuts[k] = {c};
            ASSERT_TRUE(same_events(whole, decode_bursts(bursts, cuts, kb, *cs)))
                << "keyboard " << static_cast<int>(kb) << (cs->utf8 ? ", UTF-8" : ", 8-bit")
                << describe(bursts, cuts);
          }
          cuts[k].clear();
        }
        // In many pieces, down to single bytes.
        for (int way = 0; way < 10; ++way) {
          const std::size_t one_in = 1 + rng() % 4;
          for (std::size_t k = 0; k < bursts.size(); ++k) {
            cuts[k].clear();
            for (std::size_t c = 1; c < bursts[k].bytes.size(); ++c) {
              if (rng() % one_in == 0) cuts[k].push_back(c);
            }
          }
          ASSERT_TRUE(same_events(whole, decode_bursts(bursts, cuts, kb, *cs)))
              << "keyboard " << static_cast<int>(kb) << (cs->utf8 ? ", UTF-8" : ", 8-bit")
              << describe(bursts, cuts);
        }
      }
    }
  }
}

// Whatever came before, typing after a silence arrives whole: no state outlives it.
TEST(TerminalDecode, TypingAfterASilenceIsNeverLost) {
  std::mt19937 rng(99);
  for (int run = 0; run < 3000; ++run) {
    TerminalDecoder d;
    std::vector<TerminalEvent> out;
    terminal_decoder_feed(d, random_input(rng, 1 + static_cast<int>(rng() % 12)), 0, out);
    out.clear();
    terminal_decoder_feed(d, "hello", TERMINAL_PASTE_SILENCE_MS, out);
    ASSERT_GE(out.size(), 5u);
    const std::vector<TerminalEvent> last(out.end() - 5, out.end());
    ASSERT_EQ(words_of(last), named_words({"h", "e", "l", "l", "o"})) << run;
    EXPECT_TRUE(d.pending.empty());
  }
  // Under each protocol and character set, the silence that ends a wait for Esc is enough
  // (a paste left open goes on, and its text is the same keys).
  const TerminalInputCharset latin1 = terminal_input_charset_for("ISO-8859-1");
  for (TerminalKeyboard kb :
       {TerminalKeyboard::LEGACY, TerminalKeyboard::KITTY, TerminalKeyboard::MODIFY_OTHER_KEYS}) {
    for (const TerminalInputCharset& cs : {TerminalInputCharset{}, latin1}) {
      for (int run = 0; run < 1000; ++run) {
        TerminalDecoder d;
        d.keyboard = kb;
        d.charset = cs;
        std::vector<TerminalEvent> out;
        const std::string before = random_burst(rng);
        terminal_decoder_feed(d, before, 0, out);
        out.clear();
        terminal_decoder_feed(d, "hello", TERMINAL_ESC_TIMEOUT_MS, out);
        ASSERT_GE(out.size(), 5u) << ::testing::PrintToString(before);
        const std::vector<TerminalEvent> last(out.end() - 5, out.end());
        ASSERT_EQ(words_of(last), named_words({"h", "e", "l", "l", "o"}))
            << ::testing::PrintToString(before);
        EXPECT_TRUE(d.pending.empty());
      }
    }
  }
}

// Seeded random bytes, fed in random pieces at random times: the decoder never keeps more than
// one short item, ends with nothing pending, and every key it reports is a real word.
TEST(TerminalDecode, RandomBytesNeverHangOrLeak) {
  std::mt19937 rng(7);
  const std::string alphabet = std::string("\x1b[O;<~0123456789ABCDHFPQRSZMm$^@\r\n\t\x7f\x03") +
                               "\xC3\xA9\xE2\x96\x91\x80\xFF";
  for (int run = 0; run < 200; ++run) {
    TerminalDecoder d;
    std::vector<TerminalEvent> out;
    std::int64_t now = 0;
    for (int piece = 0; piece < 50; ++piece) {
      std::string bytes;
      for (int n = static_cast<int>(rng() % 12); n > 0; --n) {
        bytes +=
            rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
      }
      now += rng() % 80;
      terminal_decoder_feed(d, bytes, now, out);
      ASSERT_LE(d.pending.size(), 40u);
    }
    terminal_decoder_tick(d, now + TERMINAL_ESC_TIMEOUT_MS, out);
    terminal_decoder_tick(d, now + 2 * TERMINAL_ESC_TIMEOUT_MS, out);
    EXPECT_TRUE(d.pending.empty());
    for (const TerminalEvent& ev : out) {
      if (ev.kind == TerminalEventKind::KEY) {
        EXPECT_NE(ev.word, 0);
      }
      if (ev.kind == TerminalEventKind::MOUSE) {
        EXPECT_GE(ev.col, 0);
        EXPECT_GE(ev.row, 0);
      }
    }
  }
}

// Printable bytes alone give exactly their own keys, whatever the pieces and pauses.
TEST(TerminalDecode, PrintableBytesGiveOnlyThemselves) {
  std::mt19937 rng(11);
  for (int run = 0; run < 50; ++run) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += static_cast<char>(0x20 + rng() % 95);
    TerminalDecoder d;
    std::vector<TerminalEvent> out;
    std::int64_t now = 0;
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t n = std::min<std::size_t>(text.size() - pos, 1 + rng() % 9);
      now += rng() % 100;
      terminal_decoder_feed(d, std::string_view(text).substr(pos, n), now, out);
      pos += n;
    }
    std::vector<std::uint16_t> expected;
    for (char c : text) expected.push_back(key_word_for_char(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(words_of(out), expected);
    EXPECT_TRUE(d.pending.empty());
  }
}

}  // namespace
}  // namespace panelite
