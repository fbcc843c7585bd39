// The line, shade and block characters B0h-DFh as the renderer draws them, in every cell shape
// the adapters give, against what each character is: a box-drawing character's arms read from
// its Unicode name ("BOX DRAWINGS DOWN SINGLE AND LEFT DOUBLE": one line down, two to the left),
// a shade's share of dots, a block's filled half, and the adapter's ninth dot (codes C0h-DFh
// repeat the eighth, the others show the background).
#include <gtest/gtest.h>

#include <bit>
#include <sstream>
#include <string>
#include <vector>

#include "pixel/pixel.h"

namespace panelite {
namespace {

struct Named {
  std::uint8_t code;
  const char* name;  // the Unicode name of the character code page 437 has at `code`
};

constexpr Named CHARACTERS[] = {
    {0xB0, "LIGHT SHADE"},
    {0xB1, "MEDIUM SHADE"},
    {0xB2, "DARK SHADE"},
    {0xB3, "BOX DRAWINGS LIGHT VERTICAL"},
    {0xB4, "BOX DRAWINGS LIGHT VERTICAL AND LEFT"},
    {0xB5, "BOX DRAWINGS VERTICAL SINGLE AND LEFT DOUBLE"},
    {0xB6, "BOX DRAWINGS VERTICAL DOUBLE AND LEFT SINGLE"},
    {0xB7, "BOX DRAWINGS DOWN DOUBLE AND LEFT SINGLE"},
    {0xB8, "BOX DRAWINGS DOWN SINGLE AND LEFT DOUBLE"},
    {0xB9, "BOX DRAWINGS DOUBLE VERTICAL AND LEFT"},
    {0xBA, "BOX DRAWINGS DOUBLE VERTICAL"},
    {0xBB, "BOX DRAWINGS DOUBLE DOWN AND LEFT"},
    {0xBC, "BOX DRAWINGS DOUBLE UP AND LEFT"},
    {0xBD, "BOX DRAWINGS UP DOUBLE AND LEFT SINGLE"},
    {0xBE, "BOX DRAWINGS UP SINGLE AND LEFT DOUBLE"},
    {0xBF, "BOX DRAWINGS LIGHT DOWN AND LEFT"},
    {0xC0, "BOX DRAWINGS LIGHT UP AND RIGHT"},
    {0xC1, "BOX DRAWINGS LIGHT UP AND HORIZONTAL"},
    {0xC2, "BOX DRAWINGS LIGHT DOWN AND HORIZONTAL"},
    {0xC3, "BOX DRAWINGS LIGHT VERTICAL AND RIGHT"},
    {0xC4, "BOX DRAWINGS LIGHT HORIZONTAL"},
    {0xC5, "BOX DRAWINGS LIGHT VERTICAL AND HORIZONTAL"},
    {0xC6, "BOX DRAWINGS VERTICAL SINGLE AND RIGHT DOUBLE"},
    {0xC7, "BOX DRAWINGS VERTICAL DOUBLE AND RIGHT SINGLE"},
    {0xC8, "BOX DRAWINGS DOUBLE UP AND RIGHT"},
    {0xC9, "BOX DRAWINGS DOUBLE DOWN AND RIGHT"},
    {0xCA, "BOX DRAWINGS DOUBLE UP AND HORIZONTAL"},
    {0xCB, "BOX DRAWINGS DOUBLE DOWN AND HORIZONTAL"},
    {0xCC, "BOX DRAWINGS DOUBLE VERTICAL AND RIGHT"},
    {0xCD, "BOX DRAWINGS DOUBLE HORIZONTAL"},
    {0xCE, "BOX DRAWINGS DOUBLE VERTICAL AND HORIZONTAL"},
    {0xCF, "BOX DRAWINGS UP SINGLE AND HORIZONTAL DOUBLE"},
    {0xD0, "BOX DRAWINGS UP DOUBLE AND HORIZONTAL SINGLE"},
    {0xD1, "BOX DRAWINGS DOWN SINGLE AND HORIZONTAL DOUBLE"},
    {0xD2, "BOX DRAWINGS DOWN DOUBLE AND HORIZONTAL SINGLE"},
    {0xD3, "BOX DRAWINGS UP DOUBLE AND RIGHT SINGLE"},
    {0xD4, "BOX DRAWINGS UP SINGLE AND RIGHT DOUBLE"},
    {0xD5, "BOX DRAWINGS DOWN SINGLE AND RIGHT DOUBLE"},
    {0xD6, "BOX DRAWINGS DOWN DOUBLE AND RIGHT SINGLE"},
    {0xD7, "BOX DRAWINGS VERTICAL DOUBLE AND HORIZONTAL SINGLE"},
    {0xD8, "BOX DRAWINGS VERTICAL SINGLE AND HORIZONTAL DOUBLE"},
    {0xD9, "BOX DRAWINGS LIGHT UP AND LEFT"},
    {0xDA, "BOX DRAWINGS LIGHT DOWN AND RIGHT"},
    {0xDB, "FULL BLOCK"},
    {0xDC, "LOWER HALF BLOCK"},
    {0xDD, "LEFT HALF BLOCK"},
    {0xDE, "RIGHT HALF BLOCK"},
    {0xDF, "UPPER HALF BLOCK"},
};

// The cell shapes of the adapters' text modes: VGA (9x16, 8x16 past 80 columns, 9x8 in 50
// rows), EGA (8x14, 8x8 in 43 rows), MDA (9x14), CGA (8x8).
constexpr std::pair<int, int> CELL_SHAPES[] = {{9, 16}, {8, 16}, {9, 14}, {8, 14}, {9, 8}, {8, 8}};

// Lines per arm: 0 none, 1 single, 2 double.
struct Arms {
  int up = 0, down = 0, left = 0, right = 0;
  int count() const { return (up != 0) + (down != 0) + (left != 0) + (right != 0); }
};

// The arms of a box-drawing character from its name, in either of its two forms: "BOX DRAWINGS
// LIGHT|DOUBLE dir [AND dir]" (every arm alike) or "BOX DRAWINGS dir SINGLE|DOUBLE AND dir
// SINGLE|DOUBLE", where dir is UP, DOWN, LEFT, RIGHT, VERTICAL (up and down) or HORIZONTAL (left
// and right). False for a name of another kind.
bool arms_of(const std::string& name, Arms& arms) {
  std::istringstream in(name);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  if (w.size() < 3 || w[0] != "BOX" || w[1] != "DRAWINGS") return false;
  const auto weight = [](const std::string& word) {
    return word == "LIGHT" || word == "SINGLE" ? 1 : word == "DOUBLE" ? 2 : 0;
  };
  std::size_t i = 2;
  const int all = w[i] == "LIGHT" || w[i] == "DOUBLE" ? weight(w[i++]) : 0;
  arms = {};
  while (i < w.size()) {
    const std::string dir = w[i++];
    int lines = all;
    if (all == 0 && i < w.size()) lines = weight(w[i++]);
    EXPECT_NE(lines, 0) << name;
    if (dir == "UP" || dir == "VERTICAL") arms.up = lines;
    if (dir == "DOWN" || dir == "VERTICAL") arms.down = lines;
    if (dir == "LEFT" || dir == "HORIZONTAL") arms.left = lines;
    if (dir == "RIGHT" || dir == "HORIZONTAL") arms.right = lines;
    if (i < w.size()) {
      EXPECT_EQ(w[i++], "AND") << name;
    }
  }
  return true;
}

// One character drawn alone in a cell, white on black: which dots are lit.
struct Cell {
  int width = 0, height = 0;
  std::vector<bool> lit;
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           lit[static_cast<std::size_t>(y * width + x)];
  }
};

Cell draw(std::uint8_t code, int width, int height) {
  static PixelFonts fonts;
  std::string error;
  const PixelFont* font = pixel_fonts_get(fonts, height, &error);
  Cell c;
  if (font == nullptr) {
    ADD_FAILURE() << error;
    return c;
  }
  PixelScreen s;
  s.picture.cols = 1;
  s.picture.rows = 1;
  s.picture.cells = {static_cast<std::uint16_t>(0x0F00 | code)};
  s.cell_width = width;
  s.cell_height = height;
  PixelImage img;
  EXPECT_TRUE(pixel_render(s, *font, {}, img));
  c.width = width;
  c.height = height;
  c.lit.resize(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      c.lit[static_cast<std::size_t>(y * width + x)] = img.at(x, y) == 0xFFFFFFu;
  }
  return c;
}

// The dots along one row or one column, as a string of '#' and '.'.
std::string row_of(const Cell& c, int y) {
  std::string s;
  for (int x = 0; x < c.width; ++x) s += c.at(x, y) ? '#' : '.';
  return s;
}
std::string column_of(const Cell& c, int x) {
  std::string s;
  for (int y = 0; y < c.height; ++y) s += c.at(x, y) ? '#' : '.';
  return s;
}

// Separate runs of lit dots in a row or column: the lines that cross it.
int runs(const std::string& dots) {
  int n = 0;
  for (std::size_t i = 0; i < dots.size(); ++i) {
    if (dots[i] == '#' && (i == 0 || dots[i - 1] != '#')) ++n;
  }
  return n;
}

// The first and last lit position, or {-1, -1}.
std::pair<int, int> span(const std::string& dots) {
  const auto first = dots.find('#');
  if (first == std::string::npos) return {-1, -1};
  return {static_cast<int>(first), static_cast<int>(dots.rfind('#'))};
}

// The cell's edges as a character's arms meet them.
struct Edges {
  std::string top, bottom, left, right;
};

Edges edges_of(const Cell& c) {
  return {row_of(c, 0), row_of(c, c.height - 1), column_of(c, 0), column_of(c, c.width - 1)};
}

std::string trace(const Cell& c) {
  std::string s;
  for (int y = 0; y < c.height; ++y) s += "\n" + row_of(c, y);
  return s;
}

// Each arm is its lines, straight from the cell's edge to the middle: as many lines cross the
// edge as the arm has (none where it has no arm), they stay where they cross it over the outer
// quarter of the scan lines, over the two outer dots on the left and, on the right, over the
// glyph's eighth dot and the ninth where the cell has one (vertical lines come nearer that edge),
// and they cross it away from the corners, near the middle of the edge.
TEST(PixelGlyphs, LineCharactersHaveTheArmsTheirNamesGive) {
  for (const auto& [w, h] : CELL_SHAPES) {
    for (const Named& ch : CHARACTERS) {
      Arms arms;
      if (!arms_of(ch.name, arms)) continue;
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " " << ch.name);
      const Cell c = draw(ch.code, w, h);
      ASSERT_EQ(c.width, w);
      const Edges e = edges_of(c);
      EXPECT_EQ(runs(e.top), arms.up) << trace(c);
      EXPECT_EQ(runs(e.bottom), arms.down) << trace(c);
      EXPECT_EQ(runs(e.left), arms.left) << trace(c);
      EXPECT_EQ(runs(e.right), arms.right) << trace(c);
      for (int y = 0; y < h / 4; ++y) {
        EXPECT_EQ(row_of(c, y), e.top) << "row " << y << trace(c);
        EXPECT_EQ(row_of(c, h - 1 - y), e.bottom) << "row " << h - 1 - y << trace(c);
      }
      for (int x = 0; x < 2; ++x) EXPECT_EQ(column_of(c, x), e.left) << "dot " << x << trace(c);
      for (int x = 7; x < w; ++x) EXPECT_EQ(column_of(c, x), e.right) << "dot " << x << trace(c);
      for (const std::string* across : {&e.top, &e.bottom}) {
        if (runs(*across) == 0) continue;
        EXPECT_GE(span(*across).first, 1) << *across;
        EXPECT_LE(span(*across).second, w - 2) << *across;
      }
      for (const std::string* down : {&e.left, &e.right}) {
        if (runs(*down) == 0) continue;
        EXPECT_GE(span(*down).first, h / 4) << *down;
        EXPECT_LT(span(*down).second, h - h / 4) << *down;
      }
    }
  }
}

// Lines continue into the next cell: an arm of one or two lines crosses the cell's edge at the
// same dots in every character, and where an arm up meets an arm down of the cell above (or an
// arm left one right of the cell before, across the ninth dot where there is one) the lines
// meet end to end.
TEST(PixelGlyphs, LinesMeetTheLinesOfTheNextCell) {
  for (const auto& [w, h] : CELL_SHAPES) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    std::string up[3], down[3], left[3], right[3];  // by lines, as first seen
    const auto same = [](std::string& seen, const std::string& now, const char* what) {
      if (seen.empty()) seen = now;
      EXPECT_EQ(now, seen) << what;
    };
    for (const Named& ch : CHARACTERS) {
      Arms arms;
      if (!arms_of(ch.name, arms)) continue;
      SCOPED_TRACE(ch.name);
      const Edges e = edges_of(draw(ch.code, w, h));
      if (arms.up != 0) same(up[arms.up], e.top, "top edge");
      if (arms.down != 0) same(down[arms.down], e.bottom, "bottom edge");
      if (arms.left != 0) same(left[arms.left], e.left, "left edge");
      if (arms.right != 0) same(right[arms.right], e.right, "right edge");
    }
    for (int lines : {1, 2}) {
      ASSERT_FALSE(up[lines].empty() || left[lines].empty());
      EXPECT_EQ(up[lines], down[lines]) << lines << " lines up and down";
      EXPECT_EQ(left[lines], right[lines]) << lines << " lines left and right";
    }
  }
}

// The pieces of a character: lit dots joined side by side or above and below, each piece with
// the edges it reaches (bit 0 top, 1 bottom, 2 left, 3 right).
std::vector<int> pieces(const Cell& c) {
  std::vector<int> piece_of(c.lit.size(), -1), edges;
  for (int start = 0; start < c.width * c.height; ++start) {
    if (!c.lit[static_cast<std::size_t>(start)] || piece_of[static_cast<std::size_t>(start)] >= 0)
      continue;
    const int id = static_cast<int>(edges.size());
    edges.push_back(0);
    std::vector<int> todo = {start};
    piece_of[static_cast<std::size_t>(start)] = id;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      const int x = at % c.width, y = at / c.width;
      edges[static_cast<std::size_t>(id)] |= (y == 0 ? 1 : 0) | (y == c.height - 1 ? 2 : 0) |
                                             (x == 0 ? 4 : 0) | (x == c.width - 1 ? 8 : 0);
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        const int next = ny * c.width + nx;
        if (c.at(nx, ny) && piece_of[static_cast<std::size_t>(next)] < 0) {
          piece_of[static_cast<std::size_t>(next)] = id;
          todo.push_back(next);
        }
      }
    }
  }
  return edges;
}

// How many separate strokes a character is, from its arms alone: single lines all meet in one
// piece; double lines meeting double lines turn as nested lines, so that there are as many
// pieces as arms (a corner's outer and inner line, a tee's straight line and two corners, a
// crossing's four corners, a straight line's two); where single and double meet it is one
// piece, except that a single stem standing on a double line that goes straight through joins
// only the nearer of its two lines.
int strokes_expected(const Arms& a) {
  const int most = std::max({a.up, a.down, a.left, a.right});
  int least = 2;
  for (int lines : {a.up, a.down, a.left, a.right}) {
    if (lines != 0) least = std::min(least, lines);
  }
  if (most == 1) return 1;
  if (least == 2) return a.count();
  const bool double_through = (a.up == 2 && a.down == 2) || (a.left == 2 && a.right == 2);
  return double_through && a.count() == 3 ? 2 : 1;
}

TEST(PixelGlyphs, LinesJoinWithoutLooseEnds) {
  for (const auto& [w, h] : CELL_SHAPES) {
    for (const Named& ch : CHARACTERS) {
      Arms arms;
      if (!arms_of(ch.name, arms)) continue;
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " " << ch.name);
      const Cell c = draw(ch.code, w, h);
      const std::vector<int> reach = pieces(c);
      EXPECT_EQ(static_cast<int>(reach.size()), strokes_expected(arms)) << trace(c);
      for (int edges : reach) {
        EXPECT_GE(std::popcount(static_cast<unsigned>(edges)), 2)
            << "a piece that does not run from one edge to another" << trace(c);
      }
    }
  }
}

// The adapter's ninth dot repeats the eighth for C0h-DFh and is the background for the others.
TEST(PixelGlyphs, NinthDotRepeatsTheEighthFromC0h) {
  for (const auto& [w, h] : CELL_SHAPES) {
    if (w != 9) continue;
    for (const Named& ch : CHARACTERS) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " " << ch.name);
      const Cell c = draw(ch.code, w, h);
      const std::string eighth = column_of(c, 7), ninth = column_of(c, 8);
      EXPECT_EQ(ninth, ch.code >= 0xC0 ? eighth : std::string(static_cast<std::size_t>(h), '.'));
    }
  }
}

// Light, medium and dark shades: a quarter, a half and three quarters of each row's eight dots,
// spread so that no two lit dots of the light shade touch, nor two dark dots of the dark one,
// and the medium shade is a checkerboard.
TEST(PixelGlyphs, ShadesAreEvenDotPatterns) {
  const struct {
    std::uint8_t code;
    int lit_per_row;
  } shades[] = {{0xB0, 2}, {0xB1, 4}, {0xB2, 6}};
  for (const auto& [w, h] : CELL_SHAPES) {
    for (const auto& shade : shades) {
      SCOPED_TRACE(::testing::Message()
                   << w << "x" << h << " shade " << std::hex << int{shade.code});
      const Cell c = draw(shade.code, w, h);
      for (int y = 0; y < h; ++y) {
        int lit = 0;
        for (int x = 0; x < 8; ++x) lit += c.at(x, y) ? 1 : 0;
        EXPECT_EQ(lit, shade.lit_per_row) << "row " << y << trace(c);
      }
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 8; ++x) {
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = x + dx, ny = y + dy;
              if ((dx == 0 && dy == 0) || nx < 0 || nx > 7 || ny < 0 || ny >= h) continue;
              if (shade.code == 0xB0 && c.at(x, y)) {
                EXPECT_FALSE(c.at(nx, ny)) << x << "," << y << trace(c);
              }
              if (shade.code == 0xB2 && !c.at(x, y)) {
                EXPECT_TRUE(c.at(nx, ny)) << x << "," << y << trace(c);
              }
              if (shade.code == 0xB1 && (dx == 0) != (dy == 0)) {
                EXPECT_NE(c.at(x, y), c.at(nx, ny)) << x << "," << y << trace(c);
              }
            }
          }
        }
      }
    }
  }
}

// Blocks fill the whole cell or its named half: the lower or upper half of the scan lines, the
// left or right four of the glyph's eight dots (the ninth repeating the eighth).
TEST(PixelGlyphs, BlocksFillTheirHalf) {
  const struct {
    std::uint8_t code;
    const char* name;
    bool (*filled)(int x, int y, int w, int h);
  } blocks[] = {
      {0xDB, "FULL BLOCK", [](int, int, int, int) { return true; }},
      {0xDC, "LOWER HALF BLOCK", [](int, int y, int, int h) { return y >= h / 2; }},
      {0xDF, "UPPER HALF BLOCK", [](int, int y, int, int h) { return y < h / 2; }},
      {0xDD, "LEFT HALF BLOCK", [](int x, int, int, int) { return x < 4; }},
      {0xDE, "RIGHT HALF BLOCK", [](int x, int, int, int) { return x >= 4; }},
  };
  for (const auto& [w, h] : CELL_SHAPES) {
    for (const auto& b : blocks) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " " << b.name);
      const Cell c = draw(b.code, w, h);
      int wrong = 0;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) wrong += c.at(x, y) != b.filled(x, y, w, h) ? 1 : 0;
      }
      EXPECT_EQ(wrong, 0) << trace(c);
    }
  }
}

// The name reader itself, on names of each form.
TEST(PixelGlyphs, NamesGiveTheArms) {
  const struct {
    const char* name;
    Arms arms;
  } cases[] = {
      {"BOX DRAWINGS LIGHT HORIZONTAL", {0, 0, 1, 1}},
      {"BOX DRAWINGS DOUBLE DOWN AND RIGHT", {0, 2, 0, 2}},
      {"BOX DRAWINGS DOUBLE VERTICAL AND LEFT", {2, 2, 2, 0}},
      {"BOX DRAWINGS DOWN SINGLE AND LEFT DOUBLE", {0, 1, 2, 0}},
      {"BOX DRAWINGS VERTICAL DOUBLE AND HORIZONTAL SINGLE", {2, 2, 1, 1}},
  };
  for (const auto& c : cases) {
    Arms a;
    ASSERT_TRUE(arms_of(c.name, a)) << c.name;
    EXPECT_EQ(a.up, c.arms.up) << c.name;
    EXPECT_EQ(a.down, c.arms.down) << c.name;
    EXPECT_EQ(a.left, c.arms.left) << c.name;
    EXPECT_EQ(a.right, c.arms.right) << c.name;
  }
  Arms a;
  EXPECT_FALSE(arms_of("FULL BLOCK", a));
}

}  // namespace
}  // namespace panelite
