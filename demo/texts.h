// The demonstration's constant texts: prompts, captions, the banner's art and collage, the
// feature list, the order form and the menu screen. Characters are code page 437 bytes.
#pragma once

#include <cstdint>

namespace panelite {

// ---- Prompts and welcome screens ----

extern const char prompt_text[];
extern const char greeting_text[];
extern const char* const feature_header_lines[2];
struct RowText {
  std::int16_t row;
  const char* text;
};
inline constexpr int FEATURE_LINE_COUNT = 11;
extern const RowText feature_lines[FEATURE_LINE_COUNT];
extern const char feature_closing_line[];

// ---- The opening banner ----

inline constexpr int LOGO_LINE_COUNT = 10;
inline constexpr int COLLAGE_LINE_COUNT = 7;
inline constexpr int BANNER_LINE_LENGTH = 76;
inline constexpr int CLOSING_LINE_COUNT = 5;
// "Panelite" in block letters: blanks, full blocks (DBh) and their shadow in medium (B1h) and
// light (B0h) shade; the last two lines are shadow only.
extern const char* const logo_lines[LOGO_LINE_COUNT];
extern const char* const collage_lines[COLLAGE_LINE_COUNT];
extern const char* const closing_lines[CLOSING_LINE_COUNT];

// ---- Captions of the demonstrations ----

extern const char caption_colours[];
extern const char caption_raise[];
extern const char caption_popups[];
extern const char caption_borders[];
extern const char caption_lines[];
extern const char caption_scrolling[];
extern const char caption_full_speed[];
extern const char caption_scroll_down[];
extern const char caption_scroll_up[];
extern const char caption_scroll_region[];
extern const char caption_concurrent[];
extern const char caption_moving[];
extern const char caption_entry[];
extern const char caption_menus[];

// ---- Colours, pop-ups, borders, scrolling ----

extern const char* const colour_window_titles[8];
inline constexpr int POPUP_NOTE_COUNT = 4;
extern const RowText popup_notes[POPUP_NOTE_COUNT];
extern const char* const calendar_day_rows[4];  // at interior rows 1, 4, 7 and 10
extern const char calendar_header[];            // over the top border line
extern const char* const scrolling_titles[3];
extern const char scrolling_library_text[];
extern const char scrolling_region_text[];
extern const char* const scrolling_window_texts[3];

// ---- The order form ----

extern const char form_title[];
extern const char* const order_address_lines[5];
extern const char* const package_prices[2];
extern const char order_line[];
extern const char* const form_labels[5];  // at rows 10 to 14
extern const char form_first_prompt[];
extern const char form_fields_prompt[];
extern const char* const package_headings[2];
extern const char* const package_items[5];  // package 1 lists the first four, package 2 all five

// ---- The menu screen ----

extern const char* const menu_window_texts[2];
extern const char marquee_slogan[];

}  // namespace panelite
