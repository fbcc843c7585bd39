// The hostile-argument test's operations on data entry and menus: fields, the entry helpers,
// building, fields, selection and trees of menus.
#include "tests/api_fuzz/fuzz.h"

namespace panelite::testsupport::api_fuzz {
namespace {

// ---- Data entry ----

// The value buffer holds the template's length + 1 bytes, as the caller vouches; in the sized
// forms it has any size, the value not even terminated inside it.
const Op FIELD_ENTRY[] = {
    {"window_get_string", 10,
     [](ApiFuzzTest& f) {
       const FieldArgs a = f.field_args();
       // A null template counts as length 0, so the value still gets one byte for its terminator.
       // strnlen stops at ENTRY_MAX_TEMPLATE, so a longer template gives a block of
       // ENTRY_MAX_TEMPLATE + 1 bytes and no more.
       const std::size_t len = a.tmpl == nullptr ? 0 : strnlen(a.tmpl, ENTRY_MAX_TEMPLATE);
       Block value = make_block(len + 1, a.initial, true);
       f.args(f.text_name(a.initial), f.text_name(a.tmpl), f.text_name(a.mask), a.field_attr,
              a.strip, a.window.name);
       window_get_string(value.bytes.get(), a.tmpl, a.mask, a.field_attr, a.strip, a.window.record);
       // field_args() may have scripted more input than the call used; the rest is played out here
       // so that it does not reach the next operation.
       f.finish_script();
     }},
    {"window_get_string (sized)", 7,
     [](ApiFuzzTest& f) {
       const FieldArgs a = f.field_args();
       const std::size_t size = static_cast<std::size_t>(f.r_.between(0, 100));
       // The size is drawn apart from the template, so the buffer may be far too short for it,
       // down to zero bytes. About three times in ten the value is left without a terminator.
       Block value = make_block(size, a.initial, f.r_.chance(70));
       const bool none = f.r_.chance(10);
       f.args(none ? "null" : f.text_name(a.initial), size, f.text_name(a.tmpl),
              f.text_name(a.mask), a.field_attr, a.strip, a.window.name);
       window_get_string(none ? nullptr : value.bytes.get(), size, a.tmpl, a.mask, a.field_attr,
                         a.strip, a.window.record);
       f.finish_script();
     }},
    {"window_get_string_utf8", 3,
     [](ApiFuzzTest& f) {
       const FieldArgs a = f.field_args();
       const std::size_t size = static_cast<std::size_t>(f.r_.between(0, 100));
       Block value = make_block(size, a.initial, f.r_.chance(70));
       const bool none = f.r_.chance(10);
       f.args(none ? "null" : f.text_name(a.initial), size, f.text_name(a.tmpl),
              f.text_name(a.mask), a.field_attr, a.strip, a.window.name);
       // A null buffer goes in with its size unchanged, so the callee may be told of up to 100
       // bytes that are not there.
       window_get_string_utf8(none ? nullptr : value.bytes.get(), size, a.tmpl, a.mask,
                              a.field_attr, a.strip, a.window.record);
       f.finish_script();
     }},
};

// The helpers' working text is ENTRY_MAX_TEMPLATE + 1 bytes, as the editor's own copy is; each
// is sometimes given no text at all.
const Op ENTRY_HELPERS[] = {
    {"entry_draw_field", 1,
     [](ApiFuzzTest& f) {
       const char* tmpl = f.text();
       auto [w, name] = f.window();
       // Each value is drawn in its own initialiser, and these run from left to right. Drawn
       // inside the call's argument list, they would come in an order that C++ leaves open.
       const std::int16_t x = f.any16(), y = f.any16(), a = f.attr();
       const char* t = f.text();
       f.args(x, y, a, f.text_name(t), f.text_name(tmpl), name);
       entry_draw_field(x, y, a, t, tmpl, w);
     }},
    {"entry_mask_accepts", 1,
     [](ApiFuzzTest& f) {
       char c = static_cast<char>(f.byte());
       // Seven times in ten the letter comes from the string, where U stands twice and so comes up
       // twice as often. below(12) gives 0 to 11, which keeps the string's terminator out.
       const char letter =
           f.r_.chance(70) ? "#AaXluU*L U?"[f.r_.below(12)] : static_cast<char>(f.byte());
       const bool none = f.r_.chance(10);
       // Going through unsigned char makes the noted character 0 to 255, so -1 can only mean the
       // null pointer.
       f.args(none ? -1 : int{static_cast<unsigned char>(c)}, int{letter});
       entry_mask_accepts(none ? nullptr : &c, letter);
     }},
    {"entry_open_gap", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       f.args(f.text_name(a.tmpl), f.text_name(a.mask), a.pos);
       entry_open_gap(f.r_.chance(5) ? nullptr : a.work.bytes.get(), a.tmpl, a.mask, a.pos);
     }},
    {"entry_close_gap", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       f.args(f.text_name(a.tmpl), f.text_name(a.mask), a.pos);
       entry_close_gap(f.r_.chance(5) ? nullptr : a.work.bytes.get(), a.tmpl, a.mask, a.pos);
     }},
    {"entry_extract_raw", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       f.args(f.text_name(a.mask));
       entry_extract_raw(f.r_.chance(5) ? nullptr : a.work.bytes.get(), a.mask);
     }},
    {"entry_merge_template", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       f.args(f.text_name(a.tmpl), f.text_name(a.mask));
       entry_merge_template(f.r_.chance(5) ? nullptr : a.work.bytes.get(), a.tmpl, a.mask);
     }},
    {"entry_strip_fill", 1,
     [](ApiFuzzTest& f) {
       HelperArgs a = f.helper_args();
       const char* s = a.work.bytes.get();
       // strlen may be used because helper_args() asks for a terminated block. With "abc" as the
       // text the new block has 4 bytes instead of ENTRY_MAX_TEMPLATE + 1, so a write beyond the
       // old end falls outside it.
       Block exact = make_block(std::strlen(s) + 1, s, true);  // a string of its own length
       f.args(f.text_name(exact.bytes.get()), f.text_name(a.tmpl));
       entry_strip_fill(f.r_.chance(5) ? nullptr : exact.bytes.get(), a.tmpl);
     }},
};

// ---- Menus ----

const Op MENU_BUILDING[] = {
    {"menu_create", 10,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       if (m.window != nullptr) return f.skip();  // the test leaks nothing: created once
       static constexpr std::int16_t styles[] = {0, 1, 2, 3, 5, 6, -1};
       std::int16_t x1 = f.column(), y1 = f.row(), x2 = f.column(), y2 = f.row();
       // Six times in ten the corners are in order, though they may still run off an 80 by 25
       // screen: x1 = 60 with 40 added gives x2 = 100. Otherwise the four values are independent,
       // and the right edge may lie left of the left one.
       if (f.r_.chance(60)) {
         x1 = i16(f.r_.between(0, 60));
         y1 = i16(f.r_.between(0, 15));
         x2 = i16(x1 + f.r_.between(0, 40));
         y2 = i16(y1 + f.r_.between(0, 22));
       }
       const std::int16_t vertical = i16(f.r_.between(0, 2)), style = f.r_.from(styles),
                          popup = i16(f.r_.between(0, 2));
       const std::int16_t a = f.attr(), ba = f.attr(), sa = f.attr(), ha = f.attr();
       f.args(x1, y1, x2, y2, vertical, a, ba, sa, ha, style, popup, name);
       menu_create(x1, y1, x2, y2, vertical, a, ba, sa, ha, style, popup, m);
     }},
    {"menu_add_item", 14,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       const ItemArgs a = f.item_args();
       f.args(f.text_name(a.text), a.code, a.hot, name, "times", a.times);
       // With times at 25, even an empty menu is asked to take five items more than it holds.
       for (int i = 0; i < a.times; ++i) menu_add_item(a.text, a.code, a.hot, m);
     }},
    {"menu_add_item_utf8", 6,  // the menu keeps the converted texts
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       const ItemArgs a = f.item_args();
       f.args(f.text_name(a.text), a.code, a.hot, name, "times", a.times);
       for (int i = 0; i < a.times; ++i) menu_add_item_utf8(a.text, a.code, a.hot, m);
     }},
    {"menu_open", 10,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       f.args(name);
       menu_open(m);
     }},
    {"menu_close", 10,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       f.args(name);
       menu_close(m);
     }},
    {"menu_destroy", 10,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       f.args(name);
       // release_all() destroys every menu too, so one destroyed here meets menu_destroy() again.
       menu_destroy(m);
     }},
};

// Two operations here write into a menu record without calling the library. What they store stays
// there, so later drawing, selecting and tree runs can meet values that no menu function set.
const Op MENU_FIELDS[] = {
    {"menu_draw_item", 2,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       // The range reaches past both ends of the 20 items, whose indexes are 0 to 19.
       const std::int16_t i = f.r_.chance(60) ? i16(f.r_.between(-2, 22)) : f.r_.from(HOSTILE);
       const std::int16_t selected = i16(f.r_.between(0, 2));
       f.args(name, selected, i);
       menu_draw_item(m, selected, i);
     }},
    {"index_prev_wrap", 1,
     [](ApiFuzzTest& f) {
       std::int16_t v = f.any16();
       // The bounds are drawn independently, so low may be above high and v may lie outside both.
       const std::int16_t low = f.any16(), high = f.any16();
       f.args(v, low, high);
       index_prev_wrap(v, low, high);
     }},
    {"index_next_wrap", 1,
     [](ApiFuzzTest& f) {
       std::int16_t v = f.any16();
       const std::int16_t low = f.any16(), high = f.any16();
       f.args(v, low, high);
       index_next_wrap(v, low, high);
     }},
    {"set menu current", 2,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       m.current = f.r_.chance(60) ? i16(f.r_.between(-2, 22)) : f.r_.from(HOSTILE);
       f.args(m.current, name);
     }},
    {"set menu fields", 2,
     [](ApiFuzzTest& f) {
       auto [m, name] = f.menu();
       // Half the time only the lowest bit is kept, giving 0 or 1; otherwise the whole byte stays,
       // so 36h is stored as 36h rather than 0.
       m.vertical = f.byte() & (f.r_.chance(50) ? 1 : 0xFF);
       m.selected_attr = f.byte();
       m.hot_attr = f.byte();
       // Every slot is visited, filled or not, and about one in five changes. hot_index is signed,
       // so a byte of 200 is stored as -56 and gives a negative position.
       for (int i = 0; i < MENU_MAX_ITEMS; ++i) {
         if (f.r_.chance(20)) m.hot_index[i] = static_cast<std::int8_t>(f.byte());
         if (f.r_.chance(20)) m.item_code[i] = f.byte();
       }
       f.args(int{m.vertical}, name);
     }},
};

// One pass (flag 1 to 3) over the event globals as the caller set them, or a whole run over
// scripted input (flag 0).
const Op MENU_SELECTION[] = {
    {"menu_select_bar", 1,
     [](ApiFuzzTest& f) {
       const MenuPass p = f.menu_pass();
       // menu_pass() has already noted the arguments and set up the input: event globals for a
       // non-zero flag, a script for flag 0.
       menu_select_bar(p.menu.record, p.flag);
       f.finish_script();
     }},
    {"menu_select_list", 1,
     [](ApiFuzzTest& f) {
       const MenuPass p = f.menu_pass();
       menu_select_list(p.menu.record, p.flag);
       f.finish_script();
     }},
    {"menu_select", 1,
     [](ApiFuzzTest& f) {
       const MenuPass p = f.menu_pass();
       menu_select(p.menu.record, p.flag);
       f.finish_script();
     }},
};

// The plain form is told nothing of the array's length, so it gets a full array, with null for an
// absent pull-down. The counted form is told n and may be given no array at all.
const Op MENU_TREE[] = {
    {"menu_run_tree", 1,
     [](ApiFuzzTest& f) {
       TreeArgs t = f.tree_args();
       f.args(t.bar.name, "20 pull-downs", t.open_bar);
       menu_run_tree(t.bar.record, t.pulldowns.data(), t.open_bar);
       f.finish_script();
     }},
    {"menu_run_tree (counted)", 1,
     [](ApiFuzzTest& f) {
       TreeArgs t = f.tree_args();
       // The count covers none, some or all of the entries, or is negative. A larger one would
       // send the callee past the array, which it could not detect.
       const std::int16_t n =
           f.r_.chance(70) ? i16(f.r_.between(0, MENU_MAX_ITEMS)) : i16(f.r_.between(-3, -1));
       const bool none = f.r_.chance(10);
       f.args(t.bar.name, none ? "null" : "pull-downs", n, t.open_bar);
       menu_run_tree(t.bar.record, none ? nullptr : t.pulldowns.data(), n, t.open_bar);
       f.finish_script();
     }},
};

}  // namespace

// The tables sit in the unnamed namespace, so other files reach them through this function. The
// array is static because a span only points at its elements and would dangle if they went away on
// return.
std::span<const Group> entry_menu_groups() {
  static const Group groups[] = {
      {3, FIELD_ENTRY}, {4, ENTRY_HELPERS},  {4, MENU_BUILDING},
      {3, MENU_FIELDS}, {3, MENU_SELECTION}, {2, MENU_TREE},
  };
  return groups;
}

}  // namespace panelite::testsupport::api_fuzz
