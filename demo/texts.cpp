// The demonstration's constant texts. The banner's art and collage are laid out at compile time
// from readable pictures and placements, so each line is exactly 76 characters.
#include "demo/texts.h"

#include <array>
#include <cstddef>

namespace panelite {

namespace {

using BannerLines = std::array<std::array<char, BANNER_LINE_LENGTH + 1>, 10>;

constexpr BannerLines blank_banner_lines() {
  BannerLines lines{};
  for (auto& line : lines) {
    for (int i = 0; i < BANNER_LINE_LENGTH; ++i) line[i] = ' ';
    line[BANNER_LINE_LENGTH] = '\0';
  }
  return lines;
}

// The art as drawn: '#' a full block (DBh), '=' medium shade (B1h), '-' light shade (B0h). The
// shade is the letters' shadow, one and two cells down and to the right.
constexpr const char* logo_picture[LOGO_LINE_COUNT] = {
    "  ######    #####   ##   ##  #######  ##         ###    #######  #######    ",
    "  ##===##  ##===##  ###  ##= ##====== ##=        ###=   #######= ##======   ",
    "  ##=--##= ##=--##= #### ##=-##=------##=-       ###=-   =###===-##=------  ",
    "  ######==-#######=-##=####=-######   ##=-       ###=-    ###=---######     ",
    "  ##=====--##===##=-##=-###=-##=====  ##=-       ###=-    ###=-  ##=====    ",
    "  ##=----- ##=--##=-##=- ##=-##=----- ##=-       ###=-    ###=-  ##=-----   ",
    "  ##=-     ##=- ##=-##=- ##=-##=-     ##=-       ###=-    ###=-  ##=-       ",
    "  ##=-     ##=- ##=-##=- ##=-#######  #######    ###=-    ###=-  #######    ",
    "   ==-      ==-  ==- ==-  ==- =======  =======    ===-     ===-   =======   ",
    "    --       --   --  --   --  -------  -------    ---      ---    -------  ",
};

constexpr char logo_glyph(char c) {
  switch (c) {
    case '#': return '\xDB';
    case '=': return '\xB1';
    case '-': return '\xB0';
    default: return ' ';
  }
}

constexpr BannerLines build_logo() {
  BannerLines lines = blank_banner_lines();
  for (int i = 0; i < LOGO_LINE_COUNT; ++i) {
    for (int x = 0; x < BANNER_LINE_LENGTH; ++x) lines[i][x] = logo_glyph(logo_picture[i][x]);
  }
  return lines;
}

// Where each piece of the collage stands: its line, its column and its text. Box drawing is
// code page 437 (single C4h B3h DAh BFh C0h D9h C5h, double CDh BAh C9h BBh C8h BCh).
struct CollagePiece {
  int line;
  int column;
  const char* text;
};
constexpr CollagePiece collage_pieces[] = {
    {0, 12, "Source Available"},
    {0, 38, "Extended Mode Support"},
    {1, 61, "Small"},
    {2, 1, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
    {2, 18, "\xC9\xCD Menus\xCD\xBB"},
    {2, 33, "[Data Entry]"},
    {2, 63, "\xB3"},
    {3, 1, "\xB3 Windows \xB3"},
    {3, 18,
     "\xBA"
     "1) Small\xBA"},
    {3, 36, "$12.34"},
    {3, 56,
     "Fast\xC4\xC4\xC4\xC5\xC4\xC4\xC4"
     "Flexible"},
    {4, 1, "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
    {4, 18,
     "\xBA"
     "2) Fast \xBA"},
    {4, 36, "09/29/90"},
    {4, 63, "\xB3"},
    {5, 18, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC"},
    {5, 33, "(123) 555-1212"},
    {5, 59, "Compatible"},
    {6, 3, "Buffered Windows"},
    {6, 45, "Mouse Support"},
};

// A piece that ran past column 75 would index outside its line, which stops the compilation.
constexpr BannerLines build_collage() {
  BannerLines lines = blank_banner_lines();
  for (const CollagePiece& piece : collage_pieces) {
    for (int i = 0; piece.text[i] != '\0'; ++i) {
      lines.at(piece.line).at(piece.column + i) = piece.text[i];
    }
  }
  return lines;
}

constexpr BannerLines logo_text = build_logo();
constexpr BannerLines collage_text = build_collage();

}  // namespace

// ---- Prompts and welcome screens ----

const char prompt_text[] = "Hit any key to continue...";
const char greeting_text[] = "Welcome to the Panelite Library!";
const char* const feature_header_lines[2] = {
    "    Speed it one of many features incorporated into the Panelite Library.     ",
    "   Here is a list of the main features, all of which will be demonstrated!    ",
};
const RowText feature_lines[FEATURE_LINE_COUNT] = {
    {3, "1) Complete range of windowing functions to dynamically create, update,"},
    {4, "   move, and destroy an unlimited number of windows."},
    {6, "2) A Window Manager that will handle all the hard work when multiple"},
    {7, "   windows are on the screen."},
    {9, "3) Each window is fully buffered. Output to a window can take place at any"},
    {10, "   time, even if another window overlaps it.  This is perhaps, the"},
    {11, "   most impressive feature. Windows can scroll output even if overlapped!"},
    {13, "4) Powerful string and data entry capabilities."},
    {14, "5) Powerful menuing capability with full mouse support!"},
    {16, "6) The library supports virtually any video board, including 43/50"},
    {17, "   row EGA/VGA mode. It even works with non-standard modes i.e. 132*60."},
};
const char feature_closing_line[] =
    "<<< FOLLOW ALONG AS WE TAKE YOU THROUGH ALL OF THESE FEATURED AND MORE! >>";

// ---- The opening banner ----

const char* const logo_lines[LOGO_LINE_COUNT] = {
    logo_text[0].data(), logo_text[1].data(), logo_text[2].data(), logo_text[3].data(),
    logo_text[4].data(), logo_text[5].data(), logo_text[6].data(), logo_text[7].data(),
    logo_text[8].data(), logo_text[9].data(),
};
const char* const collage_lines[COLLAGE_LINE_COUNT] = {
    collage_text[0].data(), collage_text[1].data(), collage_text[2].data(), collage_text[3].data(),
    collage_text[4].data(), collage_text[5].data(), collage_text[6].data(),
};
// The maker is made up: no such company, street or town exists.
const char* const closing_lines[CLOSING_LINE_COUNT] = {
    "Panelite Window Library, Version 1.0 -- (c) 1990 Brindlewick Softworks",
    "Thank you for watching!  Press any key when you are ready...",
    "Brindlewick Co.",
    "17 Nowhere Lane #42",
    "Fictionville, Imaginaria",
};

// ---- Captions ----

const char caption_colours[] = "Let's demonstrate Panelite's color capabilities...";
const char caption_raise[] = "We can bring any window to the Top...";
const char caption_popups[] = "Let's dynamically allocate, create, and set 26 POPUP windows.";
const char caption_borders[] = "Panelite has several border styles...";
const char caption_lines[] = "Panelite has line drawing capabilities....";
const char caption_scrolling[] = "Panelite has full window scrolling capabilities....";
const char caption_full_speed[] = "Too slow? Let's try it at full speed!";
const char caption_scroll_down[] = "There's more. Panelite can scroll down...";
const char caption_scroll_up[] = "or Panelite can scroll up.";
const char caption_scroll_region[] = "You can also set a scrolling region within a window...";
const char caption_concurrent[] = "Panelite can scroll multiple windows concurrently!";
const char caption_moving[] = "Panelite can scroll multiple windows while moving!";
const char caption_entry[] = "Panelite has flexible data entry support...";
const char caption_menus[] = "Use the arrow keys or your mouse to traverse the menu tree!";

// ---- Colours, pop-ups, borders, scrolling ----

const char* const colour_window_titles[8] = {
    "<< Window 0 >>", "<< Window 1 >>", "<< Window 2 >>", "<< Window 3 >>",
    "<< Window 4 >>", "<< Window 5 >>", "<< Window 6 >>", "<< Window 7 >>",
};
const RowText popup_notes[POPUP_NOTE_COUNT] = {
    {5, "Note that these are POPUP windows."},
    {6, "Everything below them is saved."},
    {7, "Watch closely as they are removed."},
    {9, "<<< Don't blink or you will miss it >>>!"},
};
const char* const calendar_day_rows[4] = {
    "  1     2     3     4     5     6     7 ",
    "  8     9    10    11    12    13    14 ",
    " 15     16   17    18    19    20    21 ",
    " 22     23   24    25    26    27    28 ",
};
const char calendar_header[] = "   S     M     T     W     T     F     S   ";
const char* const scrolling_titles[3] = {
    "Scrolling Window 1",
    "Scrolling Window 2",
    "Scrolling Window 3",
};
const char scrolling_library_text[] = "Panelite Library ";
const char scrolling_region_text[] = "Panelite ";
const char* const scrolling_window_texts[3] = {
    "Window 1 output ",
    "Window 2 output ",
    "Window 3 output ",
};

// ---- The order form (the maker and its address are made up) ----

const char form_title[] = "< Panelite Order Form >";
const char* const order_address_lines[5] = {
    "Brindlewick Co.",          "Attn: Panelite Orders", "17 Nowhere Lane #42",
    "Fictionville, Imaginaria", "(Orders by mail only)",
};
const char* const package_prices[2] = {"49.95", "89.95"};
const char order_line[] = "Yes, I want to order package #  at $  .  .  Please mail to:";
const char* const form_labels[5] = {
    "        Name:", "     Address:", "        City:                      State:    Zip:",
    "       Phone:", "BBS Password:",
};
const char form_first_prompt[] = "Press <1> or <2> and <Enter>, or press <Esc> to cancel";
const char form_fields_prompt[] = "Please enter the following fields, pressing PgDn when complete";
const char* const package_headings[2] = {
    "Package #1 - Panelite Library",
    "Package #2 - Library and Source",
};
const char* const package_items[5] = {
    "* Complete library object code", "* Printed reference manual",       "* Demonstration program",
    "* Free updates for 90 days",     "* Full library source code, too!",
};

// ---- The menu screen ----

const char* const menu_window_texts[2] = {
    "Panelite is a powerful, easy to use window library",
    "with flexible data entry and menu capabilities... ",
};
const char marquee_slogan[] = "Panelite Library. Power, Speed, Ease!   ";

}  // namespace panelite
