// The looks of cells and the SGR sequences that give the pen a look: the tables of what each
// attribute looks like on the terminal, and the shortest sequence from the pen's style to a
// cell's, made from texts prepared once so that a frame copies them instead of formatting
// numbers.
//
// What it emits (ECMA-48 / xterm control sequences, see xterm's "ctlseqs" document,
// https://invisible-island.net/xterm/ctlseqs/ctlseqs.html):
//   CSI p1 ; p2 ... m   SGR: the parameters joined by ';'. An empty first parameter (CSI ; ... m)
//                       is a reset (0) followed by the others; colours as
//                       terminal_append_colour spells them, 5 / 25 blink on / off,
//                       4 / 24 underline on / off.
// Precondition: the pen's style (TerminalRenderer::pen_style) is what the terminal's is, when
// style_known says it is known.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/terminal_colour.h"
#include "platform/terminal_looks.h"

namespace panelite::render {

namespace {

// ---- Looks ----

// The style bits of every attribute, for colour (0), monochrome (1) and colour with bit 7 as a
// bright background (2), and for blank cells (3, 4, 5) with what a blank does not show left out.
const std::array<std::uint32_t, 256>* style_bits(bool mono, bool bright) {
  static const auto tables = [] {
    std::array<std::array<std::uint32_t, 256>, 6> t{};
    for (int m = 0; m < 3; ++m) {
      for (int a = 0; a < 256; ++a) {
        const DisplayStyle s = display_style(static_cast<std::uint8_t>(a), m == 1, m == 2);
        t[m][a] = look_pack(0x20, s) & ~0xFFu;
        t[m + 3][a] = t[m][a] & ~BLANK_HIDES;
      }
    }
    return t;
  }();
  return mono ? &tables[1] : bright ? &tables[2] : &tables[0];
}

// The attributes whose text does not show: foreground and background the same colour (00h
// black on black, 77h grey on grey; on a monochrome adapter 00h, 08h, 80h, 88h). A terminal
// with colours shows them so by itself; one without colours would show the glyph in normal or
// reverse video, so there they are blanks.
const std::array<bool, 256>& hidden_text(bool mono, bool bright) {
  static const auto tables = [] {
    std::array<std::array<bool, 256>, 3> t{};
    for (int m = 0; m < 3; ++m) {
      for (int a = 0; a < 256; ++a) {
        const DisplayStyle s = display_style(static_cast<std::uint8_t>(a), m == 1, m == 2);
        t[m][a] = s.fg == s.bg && !s.underline;
      }
    }
    return t;
  }();
  return mono ? tables[1] : bright ? tables[2] : tables[0];
}

// ---- Styles ----

// The SGR parameters of each colour as terminal_append_colour spells them, made once, so that a
// frame copies them instead of formatting numbers.
using ColourTexts = std::array<std::array<ColourText, 16>, 2>;  // [background][colour index]
constexpr std::size_t COLOUR_ENCODINGS = 4;                     // TerminalColours' values

// Each encoding, then each again with bright backgrounds by blink.
std::array<ColourTexts, 2 * (COLOUR_ENCODINGS + 1)> make_colour_texts() {
  std::array<ColourTexts, 2 * (COLOUR_ENCODINGS + 1)> t{};  // no colours: all empty
  for (std::size_t k = 0; k < 2 * (COLOUR_ENCODINGS + 1); ++k) {
    const std::size_t c = k % (COLOUR_ENCODINGS + 1);
    if (c == COLOUR_ENCODINGS) continue;
    for (std::size_t bg = 0; bg < 2; ++bg) {
      for (std::size_t i = 0; i < 16; ++i) {
        std::string text;
        terminal_append_colour(text, bg == 0, static_cast<int>(i), static_cast<TerminalColours>(c),
                               k > COLOUR_ENCODINGS);
        ColourText& ct = t[k][bg][i];
        ct.size = static_cast<std::uint8_t>(std::min(text.size(), ct.text.size()));
        std::copy_n(text.begin(), ct.size, ct.text.begin());
      }
    }
  }
  return t;
}

// The texts of one colour encoding; a value that names none has empty texts, as
// terminal_append_colour appends nothing for it.
const ColourTexts& colour_texts(TerminalColours colours, bool bright_by_blink) {
  static const auto all = make_colour_texts();
  return all[std::min(static_cast<std::size_t>(colours), COLOUR_ENCODINGS) +
             (bright_by_blink ? COLOUR_ENCODINGS + 1 : 0)];
}

// The parameters of one SGR sequence, joined by ';' when written. The parts point into constant
// text (colour_texts and the padded literals below) with at least PART_BYTES readable bytes
// each, so that writing one is a copy of fixed size, the bytes past its end overwritten by what
// follows; a style is chosen without building strings.
struct SgrPart {
  const char* text;
  std::uint8_t size;
};

// The literal parameters, padded.
struct PaddedPart {
  char text[PART_BYTES];
  std::uint8_t size;
  SgrPart part() const { return {text, size}; }
};
constexpr PaddedPart NO_PART{"", 0};
constexpr PaddedPart BLINK_ON{"5", 1};
constexpr PaddedPart BLINK_OFF{"25", 2};
constexpr PaddedPart UNDERLINE_ON{"4", 1};
constexpr PaddedPart UNDERLINE_OFF{"24", 2};

SgrPart colour_part(const ColourText& c) { return {c.text.data(), c.size}; }

struct SgrParams {
  std::array<SgrPart, 5> part{};  // a full style has at most 5
  std::size_t count = 0;
  std::size_t bytes = 0;  // the parts and the ';' between them

  void add(SgrPart p) {
    bytes += p.size + (count > 0 ? 1 : 0);
    part[count++] = p;
  }
  std::size_t size() const { return bytes; }
  void put(Out& o) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) o.put(';');
      std::memcpy(o.p, part[i].text, PART_BYTES);
      o.p += part[i].size;
    }
  }
};

// A reset (an empty first parameter), then every part of the style.
SgrParams full_style(const DisplayStyle& s, const ColourTexts& colours) {
  SgrParams p;
  p.add(NO_PART.part());
  p.add(colour_part(colours[0][s.fg & 15]));
  p.add(colour_part(colours[1][s.bg & 15]));
  if (s.blink) p.add(BLINK_ON.part());
  if (s.underline) p.add(UNDERLINE_ON.part());
  return p;
}

// The parts of `to` that differ from `from`. `bright_by_blink`: a bright background was sent
// with SGR 5, which a dark one must take away.
SgrParams changed_style(const DisplayStyle& from, const DisplayStyle& to,
                        const ColourTexts& colours, bool bright_by_blink) {
  SgrParams p;
  if (from.fg != to.fg) p.add(colour_part(colours[0][to.fg & 15]));
  if (bright_by_blink && from.bg >= 8 && to.bg < 8) p.add(BLINK_OFF.part());
  if (from.bg != to.bg) p.add(colour_part(colours[1][to.bg & 15]));
  if (from.blink != to.blink) p.add(to.blink ? BLINK_ON.part() : BLINK_OFF.part());
  if (from.underline != to.underline)
    p.add(to.underline ? UNDERLINE_ON.part() : UNDERLINE_OFF.part());
  return p;
}

// The style bits the pen takes to write blank cell i, whose look is `look`: what the blank shows,
// and the text colour and blink it does not show, kept from the pen (or, before the pen has a
// style, taken from the cell's attribute `attr`), or taken from the next glyph of its row that
// the frame writes when that glyph differs from the blank in those alone. Its change then goes
// out with the blank's, in one sequence, and the glyph needs none of its own; where the glyph
// differs in more, it needs one either way and the pen's are kept.
std::uint32_t blank_style(const TerminalRenderer& r, const std::uint16_t* want, const LookTables& t,
                          std::size_t i, std::size_t row_end, std::uint32_t look,
                          std::uint32_t attr) {
  const std::uint32_t shows = look & ~0xFFu;
  for (std::size_t j = i + 1; j < row_end; ++j) {
    const std::uint32_t g = look_of(want[j], t);
    if (is_blank(g) || g == r.shown[j]) continue;
    if ((g & ~(BLANK_HIDES | 0xFFu)) == shows) return g & ~0xFFu;
    break;
  }
  return shows | ((r.style_known ? r.pen_style : attr) & BLANK_HIDES);
}

}  // namespace

LookTables look_tables(bool mono, bool bright, TerminalColours colours) {
  const std::array<std::uint32_t, 256>* t = style_bits(mono, bright);
  return {t[0], t[3], colours == TerminalColours::NONE ? &hidden_text(mono, bright) : nullptr};
}

// For a blank as blank_style chooses.
[[gnu::hot]] [[gnu::noinline]] void set_style(TerminalRenderer& r, std::uint32_t look, Out& o,
                                              const std::uint16_t* want, const LookTables& t,
                                              std::size_t i) {
  std::uint32_t bits = look & ~0xFFu;
  if (is_blank(look)) {
    const std::size_t cols = static_cast<std::size_t>(r.cols);
    bits = blank_style(r, want, t, i, i - i % cols + cols, look, t.text[want[i] >> 8]);
  }
  const DisplayStyle to = look_style(bits);
  const ColourTexts& colours = colour_texts(r.caps.colours, r.caps.bright_by_blink);
  SgrParams params = full_style(to, colours);
  if (r.style_known) {
    DisplayStyle from = look_style(r.pen_style);
    if ((r.pen_style & PEN_DEFAULT_BG) != 0) from.bg = 16;  // no colour: the background is sent
    const SgrParams changed = changed_style(from, to, colours, r.caps.bright_by_blink);
    if (changed.size() < params.size()) params = changed;
  }
  o.csi();
  params.put(o);
  o.put('m');
  r.style_known = true;
  r.pen_style = bits;
}

}  // namespace panelite::render
