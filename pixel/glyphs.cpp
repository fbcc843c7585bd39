// The PC's line, shade and block characters, B0h-DFh, drawn by rule for a cell of any height, as
// the PC's own fonts draw them. Console fonts cannot be trusted with these: many list the double
// lines on their single-line glyphs, and others draw the joins of single and double lines each
// in their own way.
//
// Each line character is its arms (up, down, left, right, each none, single or double), drawn
// on the grid the PC's fonts share at every height:
//   - vertical lines two dots wide: a single one on dots 3-4, a double one on dots 2-3 and 5-6;
//   - horizontal lines one scan line thick: a single one on line s, a double one on lines s - 2
//     and s, where s is the middle line of the cell less one for every 16 lines the cell has
//     (line 7 of 16, 7 of 14, 4 of 8);
//   - where a single line meets another line it stops at that line's near side if the other goes
//     straight through, and reaches across it to its far side at a corner or a one-sided tee;
//   - where double lines meet double lines they turn the corner as two nested lines, the outer
//     one round the outside and the inner one cut short by the arm between them, so that a
//     crossing is four corners and a tee a straight line and two corners.
// Horizontal lines reach dot 7, so that on 9-dot cells the ninth dot, which repeats the eighth
// for codes C0h-DFh, carries them on to the next cell; codes B3h-BFh have no right arm.
#include "pixel/glyphs.h"

#include <algorithm>

namespace panelite {

namespace {

constexpr int GLYPHS = 256;

// Arms of the line characters B3h-DAh in code order: up, down, left, right; 0 none, 1 a single
// line, 2 a double one.
constexpr std::uint8_t LINE_ARMS[0xDA - 0xB3 + 1][4] = {
    {1, 1, 0, 0},  // B3 │
    {1, 1, 1, 0},  // B4 ┤
    {1, 1, 2, 0},  // B5 ╡
    {2, 2, 1, 0},  // B6 ╢
    {0, 2, 1, 0},  // B7 ╖
    {0, 1, 2, 0},  // B8 ╕
    {2, 2, 2, 0},  // B9 ╣
    {2, 2, 0, 0},  // BA ║
    {0, 2, 2, 0},  // BB ╗
    {2, 0, 2, 0},  // BC ╝
    {2, 0, 1, 0},  // BD ╜
    {1, 0, 2, 0},  // BE ╛
    {0, 1, 1, 0},  // BF ┐
    {1, 0, 0, 1},  // C0 └
    {1, 0, 1, 1},  // C1 ┴
    {0, 1, 1, 1},  // C2 ┬
    {1, 1, 0, 1},  // C3 ├
    {0, 0, 1, 1},  // C4 ─
    {1, 1, 1, 1},  // C5 ┼
    {1, 1, 0, 2},  // C6 ╞
    {2, 2, 0, 1},  // C7 ╟
    {2, 0, 0, 2},  // C8 ╚
    {0, 2, 0, 2},  // C9 ╔
    {2, 0, 2, 2},  // CA ╩
    {0, 2, 2, 2},  // CB ╦
    {2, 2, 0, 2},  // CC ╠
    {0, 0, 2, 2},  // CD ═
    {2, 2, 2, 2},  // CE ╬
    {1, 0, 2, 2},  // CF ╧
    {2, 0, 1, 1},  // D0 ╨
    {0, 1, 2, 2},  // D1 ╤
    {0, 2, 1, 1},  // D2 ╥
    {2, 0, 0, 1},  // D3 ╙
    {1, 0, 0, 2},  // D4 ╘
    {0, 1, 0, 2},  // D5 ╒
    {0, 2, 0, 1},  // D6 ╓
    {2, 2, 1, 1},  // D7 ╫
    {1, 1, 2, 2},  // D8 ╪
    {1, 0, 1, 0},  // D9 ┘
    {0, 1, 0, 1},  // DA ┌
};

struct Arms {
  int up, down, left, right;
};

constexpr std::uint8_t SINGLE_COLUMN = 0x18;  // dots 3-4
constexpr std::uint8_t LEFT_COLUMN = 0x30;    // dots 2-3: the left line of a double one
constexpr std::uint8_t RIGHT_COLUMN = 0x06;   // dots 5-6: its right line
// The near and far dots of those columns, where horizontal lines end.
constexpr int SINGLE_NEAR_LEFT = 3, SINGLE_FAR_LEFT = 4;
constexpr int LEFT_LINE_END = 3, RIGHT_LINE_START = 5, LEFT_LINE_START = 2, RIGHT_LINE_END = 6;

// The shades' patterns, two rows repeated: a quarter, a half and three quarters of the dots, none
// touching another of its kind. The 8x8 font has its light and dark ones a dot or a row apart
// from the taller fonts'.
constexpr std::uint8_t TALL_SHADES[3][2] = {{0x11, 0x44}, {0x55, 0xAA}, {0xDD, 0x77}};
constexpr std::uint8_t SHORT_SHADES[3][2] = {{0x22, 0x88}, {0x55, 0xAA}, {0x77, 0xDD}};

// Dots a..b (0 the leftmost) of a row.
std::uint8_t dots(int a, int b) {
  return static_cast<std::uint8_t>((0xFFu >> a) & (0xFFu << (7 - b)));
}

// The glyph being drawn: `height` rows, all of them inside the cell whatever is asked.
class Canvas {
 public:
  Canvas(int height, std::uint8_t* rows) : height_(height), rows_(rows) {
    std::fill(rows_, rows_ + height_, 0);
  }
  int last() const { return height_ - 1; }
  void column(std::uint8_t band, int from, int to) {
    for (int y = std::max(from, 0); y <= std::min(to, last()); ++y) rows_[y] |= band;
  }
  void row(int y, int from_dot, int to_dot) {
    if (y >= 0 && y < height_) rows_[y] |= dots(from_dot, to_dot);
  }
  void fill_rows(int from, int to, std::uint8_t pattern) { column(pattern, from, to); }

 private:
  int height_;
  std::uint8_t* rows_;
};

// The scan lines of the horizontal lines in a cell of `height` lines.
struct Lines {
  int single;  // the single line
  int top;     // the upper line of a double one; its lower line is `single`
};

Lines lines_of(int height) {
  const int single = height / 2 - height / 16;
  return {single, std::max(single - 2, 0)};
}

// One line of a double vertical arm meeting double horizontal ones. `arm_beside`: a horizontal
// arm leaves on this line's side, between the two lines: this line then stops at the horizontal
// line nearer that arm; otherwise it is the outer line, straight through or turning at the far
// horizontal line.
void double_column_line(std::uint8_t band, bool arm_beside, const Arms& a, const Lines& l,
                        Canvas& c) {
  if (arm_beside) {
    if (a.up != 0) c.column(band, 0, l.top);
    if (a.down != 0) c.column(band, l.single, c.last());
  } else {
    c.column(band, a.up != 0 ? 0 : l.top, a.down != 0 ? c.last() : l.single);
  }
}

// One line of a double horizontal arm meeting double vertical ones, as double_column_line.
void double_row_line(int y, bool arm_beside, const Arms& a, Canvas& c) {
  if (arm_beside) {
    if (a.left != 0) c.row(y, 0, LEFT_LINE_END);
    if (a.right != 0) c.row(y, RIGHT_LINE_START, 7);
  } else {
    c.row(y, a.left != 0 ? 0 : LEFT_LINE_START, a.right != 0 ? 7 : RIGHT_LINE_END);
  }
}

void draw_verticals(const Arms& a, const Lines& l, Canvas& c) {
  const int across = std::max(a.left, a.right);
  const bool straight_across = a.left != 0 && a.right != 0;
  if (a.up == 1 || a.down == 1) {
    if (a.up != 0 && a.down != 0) {
      c.column(SINGLE_COLUMN, 0, c.last());
    } else if (across == 2) {
      // A stem touches double lines that go straight through, and joins both at a corner.
      const bool touch_only = straight_across;
      if (a.up != 0)
        c.column(SINGLE_COLUMN, 0, touch_only ? l.top : l.single);
      else
        c.column(SINGLE_COLUMN, touch_only ? l.single : l.top, c.last());
    } else {
      if (a.up != 0)
        c.column(SINGLE_COLUMN, 0, l.single);
      else
        c.column(SINGLE_COLUMN, l.single, c.last());
    }
  }
  if (a.up == 2 || a.down == 2) {
    if (across == 2) {
      double_column_line(LEFT_COLUMN, a.left != 0, a, l, c);
      double_column_line(RIGHT_COLUMN, a.right != 0, a, l, c);
    } else {
      c.column(LEFT_COLUMN | RIGHT_COLUMN, a.up != 0 ? 0 : l.single,
               a.down != 0 ? c.last() : l.single);
    }
  }
}

void draw_horizontals(const Arms& a, const Lines& l, Canvas& c) {
  const int upright = std::max(a.up, a.down);
  const bool straight_up = a.up != 0 && a.down != 0;
  // Where a lone left arm ends and a lone right arm starts, by what it meets.
  int left_end = 7, right_start = 0;
  if (upright == 1) {
    left_end = SINGLE_FAR_LEFT;
    right_start = SINGLE_NEAR_LEFT;
  } else if (upright == 2) {
    left_end = straight_up ? LEFT_LINE_END : RIGHT_LINE_END;
    right_start = straight_up ? RIGHT_LINE_START : LEFT_LINE_START;
  }
  const auto arm_row = [&](int y, int left_to, int right_from) {
    if (a.left != 0 && a.right != 0)
      c.row(y, 0, 7);
    else if (a.left != 0)
      c.row(y, 0, left_to);
    else
      c.row(y, right_from, 7);
  };
  if (a.left == 1 || a.right == 1) arm_row(l.single, left_end, right_start);
  if (a.left == 2 || a.right == 2) {
    if (upright == 2) {
      double_row_line(l.top, a.up != 0, a, c);
      double_row_line(l.single, a.down != 0, a, c);
    } else {
      // Against a single line both reach across it, as a single arm does.
      const int to = upright == 1 ? SINGLE_FAR_LEFT : 7;
      const int from = upright == 1 ? SINGLE_NEAR_LEFT : 0;
      arm_row(l.top, to, from);
      arm_row(l.single, to, from);
    }
  }
}

void draw_line_character(int code, Canvas& c, int height) {
  const std::uint8_t* arms = LINE_ARMS[code - 0xB3];
  const Arms a{arms[0], arms[1], arms[2], arms[3]};
  const Lines l = lines_of(height);
  draw_verticals(a, l, c);
  draw_horizontals(a, l, c);
}

}  // namespace

void pixel_rule_glyph(int code, int height, std::uint8_t* rows) {
  if (code < PIXEL_RULE_FIRST || code > PIXEL_RULE_LAST || height < 1 || height > 64) return;
  Canvas c(height, rows);
  const int half = height / 2;
  if (code <= 0xB2) {
    const auto& shade = (height > 8 ? TALL_SHADES : SHORT_SHADES)[code - 0xB0];
    for (int y = 0; y < height; ++y) rows[y] = shade[y % 2];
    return;
  }
  switch (code) {
    case 0xDB: c.fill_rows(0, c.last(), 0xFF); return;     // full block
    case 0xDC: c.fill_rows(half, c.last(), 0xFF); return;  // lower half
    case 0xDD: c.fill_rows(0, c.last(), 0xF0); return;     // left half
    case 0xDE: c.fill_rows(0, c.last(), 0x0F); return;     // right half
    case 0xDF: c.fill_rows(0, half - 1, 0xFF); return;     // upper half
    default: draw_line_character(code, c, height); return;
  }
}

void pixel_font_rule_glyphs(PixelFont& font) {
  if (font.height < 1 || font.height > 64 ||
      font.rows.size() != static_cast<std::size_t>(GLYPHS * font.height)) {
    return;
  }
  for (int code = PIXEL_RULE_FIRST; code <= PIXEL_RULE_LAST; ++code) {
    pixel_rule_glyph(code, font.height, &font.rows[static_cast<std::size_t>(code * font.height)]);
    font.present[static_cast<std::size_t>(code)] = true;
  }
  font.missing = static_cast<int>(std::count(font.present.begin(), font.present.end(), false));
}

}  // namespace panelite
