// The hostile-argument test's operations on output into windows: characters, strings and their
// UTF-8 forms, regions and clears, insertion, borders, the cursor and tabs, the record's fields.
#include "tests/api_fuzz/fuzz.h"

namespace panelite::testsupport::api_fuzz {
namespace {

// ---- Output ----

const Op CHAR_OUTPUT[] = {
    {"window_put_char", 2,
     [](ApiFuzzTest& f) {
       // Named holds its record by reference, so `w` is the pool's own window although `auto`
       // copies the Named. What the call changes in it is there for later operations.
       auto [w, name] = f.window();
       const std::uint8_t c = f.byte();
       f.args(int{c}, name);
       window_put_char(c, w);
     }},
    {"window_advance_cursor", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_advance_cursor(w);
     }},
    {"window_repeat_char", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::uint8_t c = f.byte();
       // Mostly small counts, zero and negative ones among them, then up to 200, then the edge
       // values; the size of the window drawn plays no part.
       const std::int16_t n = f.count();
       f.args(n, int{c}, name);
       window_repeat_char(n, c, w);
     }},
    {"window_repeat_char_down", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::uint8_t c = f.byte();
       const std::int16_t n = f.count();
       f.args(n, int{c}, name);
       window_repeat_char_down(n, c, w);
     }},
    {"window_get_char", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_get_char(w);
     }},
};

// The formats of the window_printf calls: `kind` picks one, `n` and `t` fill it.
void printf_kind(Window& w, int kind, int n, const char* t, bool utf8) {
  // `t` must not be null, since %s needs a string; the callers see to that. %c keeps only the low
  // byte of `n`, so 256 puts a zero byte after the bar and -1 puts FFh. Three copies of the
  // 300-character text make 900, another way past the buffer.
  if (utf8) {
    if (kind == 0)
      window_printf_utf8(w, "%d %s", n, t);
    else if (kind == 1)
      window_printf_utf8(w, "%300d|", n);  // longer than the 256-byte buffer
    else if (kind == 2)
      window_printf_utf8(w, "%-20s|%c", t, n);
    else
      window_printf_utf8(w, "%s%s%s", t, t, t);
    return;
  }
  // The same formats in the same order as the UTF-8 branch above. The record shows only the number
  // of the format, so the two lists have to stay in step for it to mean the same in both
  // operations.
  if (kind == 0)
    window_printf(w, "%d %s", n, t);
  else if (kind == 1)
    window_printf(w, "%300d|", n);  // longer than the 256-byte buffer
  else if (kind == 2)
    window_printf(w, "%-20s|%c", t, n);
  else
    window_printf(w, "%s%s%s", t, t, t);
}

// A column for the string calls: often a justification code (JUSTIFY_RIGHT and the others).
std::int16_t string_column(ApiFuzzTest& f) {
  // The codes come up more often than 40% of the time, because any16() also draws from -2 upwards
  // in its commonest range.
  return f.r_.chance(40) ? i16(f.r_.between(-4, -1)) : f.any16();
}

const Op STRING_OUTPUT[] = {
    {"window_put_chars", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       // The count is drawn without regard to the text, so "Hi" may come with a count of 200. Its
       // block holds 3 bytes, and a read beyond the terminator leaves the block, where the
       // sanitizer sees it.
       const std::int16_t n = f.count();
       f.args(f.text_name(s), n, name);
       window_put_chars(s, n, w);
     }},
    {"window_put_string", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // In 8 draws of 100 this is null: text_index() gives -1 and the pool turns a negative index
       // into a null pointer.
       const char* s = f.text();
       f.args(f.text_name(s), name);
       window_put_string(s, w);
     }},
    {"window_put_string_at", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const std::int16_t x = string_column(f), y = f.any16();
       f.args(x, y, f.text_name(s), name);
       window_put_string_at(x, y, s, w);
     }},
    {"window_printf", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       // below(4) gives 0 to 3, one value for each format of printf_kind().
       const int kind = f.r_.below(4);
       const int n = f.any16();
       f.args(name, "format", kind, n, f.text_name(s));
       // A null text is replaced only for the formatting; the record made above still says "null",
       // which tells it from the empty text of the pool, shown as text(0).
       printf_kind(w, kind, n, s == nullptr ? "" : s, false);
     }},
    {"window_put_string_clipped", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const std::int16_t x = string_column(f), y = f.any16();
       f.args(x, y, f.text_name(s), name);
       window_put_string_clipped(x, y, s, w);
     }},
    {"window_put_string_clipped_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // The pool is shared with the plain calls, so this one also gets bytes that are not valid
       // UTF-8, such as the text that starts with B3h, a continuation byte with no lead before it.
       const char* s = f.text();
       const std::int16_t x = string_column(f), y = f.any16();
       f.args(x, y, f.text_name(s), name);
       window_put_string_clipped_utf8(x, y, s, w);
     }},
    {"window_get_text", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Start and length are drawn apart, so a run can begin outside the window, or begin inside
       // and pass its edge.
       const std::int16_t x = f.any16(), y = f.any16(), n = f.count();
       f.args(x, y, n, name);
       window_get_text(x, y, n, w);
     }},
    {"window_get_text_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t x = f.any16(), y = f.any16(), n = f.count();
       f.args(x, y, n, name);
       window_get_text_utf8(x, y, n, w);
     }},
    {"window_scroll", 2,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t d = i16(f.r_.between(-1, 2));
       f.args(d, name);
       window_scroll(d, w);
     }},
};

// The other UTF-8 forms of the output calls, and the conversions with the replacement
// character they use (00h is refused).
const Op UTF8_OUTPUT[] = {
    {"window_put_string_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       f.args(f.text_name(s), name);
       window_put_string_utf8(s, w);
     }},
    {"window_put_string_at_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const std::int16_t x = string_column(f), y = f.any16();
       f.args(x, y, f.text_name(s), name);
       window_put_string_at_utf8(x, y, s, w);
     }},
    {"window_printf_utf8", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const char* s = f.text();
       const int kind = f.r_.below(4);
       const int n = f.any16();
       f.args(name, "format", kind, n, f.text_name(s));
       printf_kind(w, kind, n, s == nullptr ? "" : s, true);
     }},
    {"utf8_set_replacement", 1,
     [](ApiFuzzTest& f) {
       // Zero is in the list so that the refused value comes up often; from byte() alone it would
       // be one draw in 256.
       static constexpr std::uint8_t common[] = {'?', 0x00, 0xFE, 0xFF, ' '};
       const std::uint8_t c = f.r_.chance(70) ? f.r_.from(common) : f.byte();
       f.args(int{c});
       utf8_set_replacement(c);
     }},
    {"utf8_to_cp437/cp437_to_utf8", 1,
     [](ApiFuzzTest& f) {
       const char* s = f.text();
       f.args(f.text_name(s));
       // A string_view built from a null pointer would look for its terminator, which is
       // undefined, so null becomes an empty view.
       const std::string_view text = s == nullptr ? std::string_view() : std::string_view(s);
       // Each conversion is fed both the raw text and the other's output. The second line reads
       // the same bytes as CP437, where any byte may occur, so even the UTF-8 text is plain single
       // characters to it.
       cp437_to_utf8(utf8_to_cp437(text));
       utf8_to_cp437(cp437_to_utf8(text));
     }},
};

// Many of these calls take nothing but the window. What varies for them is the record itself: the
// cursor, region and flags that earlier operations left, those of WINDOW_FIELDS above all.
const Op REGION_AND_CLEARS[] = {
    {"window_line_down", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_line_down(n, w);
     }},
    {"window_line_up", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_line_up(n, w);
     }},
    {"window_set_scroll_region", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Nothing orders the two, so the top may lie below the bottom and either may lie outside
       // the window.
       const std::int16_t top = f.any16(), bottom = f.any16();
       f.args(top, bottom, name);
       window_set_scroll_region(top, bottom, w);
     }},
    {"window_clear_line", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_line(w);
     }},
    {"window_clear_to_eol", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_to_eol(w);
     }},
    {"window_clear_to_bol", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_to_bol(w);
     }},
    {"window_clear_to_eos", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_to_eos(w);
     }},
    {"window_clear_to_bos", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_to_bos(w);
     }},
    {"window_clear_region", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_region(w);
     }},
    {"window_clear_chars", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_clear_chars(n, w);
     }},
    {"window_recolor", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // The window's own attribute is the likelier `from`, because cells written with it can
       // match; an attribute drawn at random would seldom be on the screen. `to` is drawn first,
       // in the order of the call.
       const std::int16_t to = f.attr(), from = f.r_.chance(60) ? w.attr : f.attr();
       f.args(to, from, name);
       window_recolor(to, from, w);
     }},
};

// Two entries share this group's weight of 4, so each counts 2, against 6/11 for a single entry of
// the clears.
const Op INSERTION[] = {
    {"window_shift_chars", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // The mode stays near 0 and 1 but steps outside them on both sides, while the count takes
       // the wide range of count().
       const std::int16_t mode = i16(f.r_.between(-1, 2)), n = f.count();
       const std::uint8_t c = f.byte();
       f.args(mode, int{c}, n, name);
       window_shift_chars(mode, c, n, w);
     }},
    {"window_shift_lines", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t mode = i16(f.r_.between(-1, 2)), n = f.count();
       const std::uint8_t c = f.byte();
       f.args(mode, int{c}, n, name);
       window_shift_lines(mode, c, n, w);
     }},
};

const Op BORDERS_AND_LINES[] = {
    {"window_open", 1,
     [](ApiFuzzTest& f) {
       // The record comes in whatever state it is in: never opened, open already, or owned by a
       // menu. No operation here prepares a window for the next.
       auto [w, name] = f.window();
       f.args(name);
       window_open(w);
     }},
    {"window_clear", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear(w);
     }},
    {"window_draw_border", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_draw_border(w);
     }},
    {"window_draw_hline", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Only the position is drawn from the extremes; the style keeps to a few small values. The
       // border_style field is the one that gets wild styles, in WINDOW_FIELDS.
       const std::int16_t at = f.any16(), style = i16(f.r_.between(0, 3));
       f.args(at, style, name);
       window_draw_hline(at, style, w);
     }},
    {"window_draw_vline", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t at = f.any16(), style = i16(f.r_.between(0, 3));
       f.args(at, style, name);
       window_draw_vline(at, style, w);
     }},
};

const Op CURSOR_AND_TABS[] = {
    {"window_clear_tabs", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_tabs(w);
     }},
    {"window_set_tab_every", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Zero and negative values are common here, and as a tab interval they never advance to a
       // next stop.
       const std::int16_t n = f.count();
       f.args(n, name);
       window_set_tab_every(n, w);
     }},
    {"window_set_tab", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_set_tab(w);
     }},
    {"window_clear_tab", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       f.args(name);
       window_clear_tab(w);
     }},
    {"window_tab_forward", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_tab_forward(n, w);
     }},
    {"window_tab_back", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_tab_back(n, w);
     }},
    {"window_cursor_left", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // A negative count asks for a move against the direction in the name; count() draws one for
       // every cursor and tab call that takes a number.
       const std::int16_t n = f.count();
       f.args(n, name);
       window_cursor_left(n, w);
     }},
    {"window_cursor_right", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_cursor_right(n, w);
     }},
    {"window_goto", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t rw = f.any16(), c = f.any16();
       f.args(rw, c, name);
       window_goto(rw, c, w);
     }},
    {"window_backspace", 1,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const std::int16_t n = f.count();
       f.args(n, name);
       window_backspace(n, w);
     }},
};

// The record's fields are the caller's to set: any cursor, region, attribute, style, title
// and flags, and a rectangle moved anywhere that keeps the window's size.
const Op WINDOW_FIELDS[] = {
    {"set cursor", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // The fields are set first and recorded afterwards, unlike the calls. That loses nothing,
       // since no library call runs in between, and the record shows the values as stored. Their
       // effect appears only when a later operation uses this window.
       w.cur_x = f.any16();
       w.cur_y = f.any16();
       f.args(w.cur_x, w.cur_y, name);
     }},
    {"set scroll region fields", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Written straight into the record, so whatever window_set_scroll_region() does with its
       // arguments is bypassed and later calls meet the raw pair.
       w.scroll_top = f.any16();
       w.scroll_bottom = f.any16();
       f.args(w.scroll_top, w.scroll_bottom, name);
     }},
    {"set attributes", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Setting the attributes redraws nothing: cells already on the screen keep their old ones,
       // and a later window_recolor may take this new value as its `from`.
       w.attr = f.attr();
       w.border_attr = f.attr();
       f.args(w.attr, w.border_attr, name);
     }},
    {"set border_style", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       w.border_style = f.r_.chance(60) ? i16(f.r_.between(-1, 6)) : f.r_.from(HOSTILE);
       f.args(w.border_style, name);
     }},
    {"set title", 7,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       const int t = f.text_index();
       w.title_pos = f.r_.chance(50) ? i16(f.r_.between(-4, 8)) : f.r_.from(HOSTILE);
       // The window keeps the bare pointer and does not own the text. The pool's blocks last as
       // long as the fixture, so the title stays valid through release_all() in TearDown(). It may
       // be null.
       w.title = f.texts_.at(t);
       f.args(f.text_name(w.title), w.title_pos, name);
     }},
    {"window_set_title_utf8", 3,  // the library keeps the converted title
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // This entry weighs 3 and "set title" 7, so titles together are set as often as any other
       // field. The position is still set by hand, because the call takes only the text and the
       // window.
       const int t = f.text_index();
       w.title_pos = f.r_.chance(50) ? i16(f.r_.between(-4, 8)) : f.r_.from(HOSTILE);
       f.args(f.text_name(f.texts_.at(t)), w.title_pos, name);
       window_set_title_utf8(f.texts_.at(t), w);
     }},
    {"toggle flag", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Flags such as WF_HIDDEN and WF_COVERED are flipped here without any window being hidden
       // or covered, so later calls meet records that disagree with the screen.
       static constexpr std::uint16_t flag_bits[] = {WF_HIDDEN, WF_PARTLY_COVERED, WF_ADVANCE,
                                                     WF_BORDER, WF_COVERED,        WF_POPUP,
                                                     WF_SCROLL, WF_BS_ERASE,       WF_WRAP};
       const std::uint16_t bit = f.r_.chance(40) ? WF_BORDER : f.r_.from(flag_bits);
       // Exclusive-or turns over this one bit and leaves the others, so a second draw of the same
       // bit restores the flags. The record shows the bit, not the flags that result.
       w.flags ^= bit;
       f.args(bit, name);
     }},
    {"set flags", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // The cast keeps the low 16 bits of the draw, so bits that are not in the list of "toggle
       // flag" are set too.
       w.flags = static_cast<std::uint16_t>(f.r_.next());
       f.args(w.flags, name);
     }},
    {"set tabs", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // About one entry in five gets a random byte and the rest are cleared, so the old stops do
       // not add up over a run.
       for (auto& t : w.tabs) t = f.r_.chance(20) ? f.byte() : 0;
       f.args(name);
     }},
    {"move rect", 10,
     [](ApiFuzzTest& f) {
       auto [w, name] = f.window();
       // Without a positive size there is no rectangle to move: a width of 0 would put x2 one
       // column left of x1. skip() marks that nothing was done.
       if (w.width <= 0 || w.height <= 0) return f.skip();
       // For a width of 20, -20 puts the last column at -1, just off the screen, and -19 leaves
       // one column showing at 0. 79 and 80 lie either side of the right edge of 80 columns. The
       // last entry is 32748, which brings x2 to exactly 32767.
       const int x_positions[] = {I16_MIN, -1000, -w.width, -w.width + 1,         -1, 0, 1, 40,
                                  79,      80,    200,      I16_MAX - w.width + 1};
       // The same pattern for rows: a height of 5 gives -5, wholly above the screen, and -4, with
       // one row left at 0. 24 and 49 are the last rows of screens of 25 and 50 rows.
       const int y_positions[] = {I16_MIN, -1000, -w.height, -w.height + 1,         -1, 0, 1, 10,
                                  24,      25,    49,        I16_MAX - w.height + 1};
       const int x = f.r_.from(x_positions), y = f.r_.from(y_positions);
       w.rect.x1 = i16(x);
       // Both corners belong to the rectangle, hence the - 1: x = 40 with a width of 20 ends at
       // 59. Width and height keep agreeing with the rectangle, which only changes place.
       w.rect.x2 = i16(x + w.width - 1);
       w.rect.y1 = i16(y);
       w.rect.y2 = i16(y + w.height - 1);
       f.args(x, y, name);
     }},
};

}  // namespace

std::span<const Group> output_groups() {
  // Entry weights count only within their group, so the tens of WINDOW_FIELDS do not favour it:
  // they add up to 90, and "set cursor" gets 8 * 10/90, about 0.9. window_put_char gets 9 * 2/6 =
  // 3, the largest share here.
  static const Group groups[] = {
      {9, CHAR_OUTPUT}, {5, STRING_OUTPUT},     {3, UTF8_OUTPUT},     {6, REGION_AND_CLEARS},
      {4, INSERTION},   {4, BORDERS_AND_LINES}, {5, CURSOR_AND_TABS}, {8, WINDOW_FIELDS},
  };
  return groups;
}

}  // namespace panelite::testsupport::api_fuzz
