// The texts the demonstration makes up itself keep the shapes and sizes their screens need.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "demo/texts.h"

namespace panelite {
namespace {

bool is_shade(char c) { return c == '\xB1' || c == '\xB0'; }
bool is_block(char c) { return c == '\xDB'; }

TEST(DemoTexts, LogoIsTenLinesOfBlocksAndShadeWithBlankEdges) {
  for (int i = 0; i < LOGO_LINE_COUNT; ++i) {
    SCOPED_TRACE("logo line " + std::to_string(i));
    const std::string line = logo_lines[i];
    ASSERT_EQ(line.size(), 76u);
    EXPECT_EQ(line.front(), ' ');
    EXPECT_EQ(line.back(), ' ');
    for (char c : line) EXPECT_TRUE(c == ' ' || is_block(c) || is_shade(c)) << int(c & 0xFF);
  }
  // The letters stand in the first eight lines; the last two hold only their shadow.
  for (int i = 0; i < LOGO_LINE_COUNT; ++i) {
    SCOPED_TRACE("logo line " + std::to_string(i));
    const std::string line = logo_lines[i];
    const bool has_block = line.find('\xDB') != std::string::npos;
    const bool has_shade = line.find_first_of("\xB1\xB0") != std::string::npos;
    EXPECT_EQ(has_block, i < 8);
    if (i >= 8) {
      EXPECT_TRUE(has_shade);
    }
  }
}

TEST(DemoTexts, BannerLinesHaveTheirLengths) {
  for (int i = 0; i < COLLAGE_LINE_COUNT; ++i) EXPECT_EQ(std::strlen(collage_lines[i]), 76u) << i;
  const std::size_t closing[CLOSING_LINE_COUNT] = {70, 60, 15, 19, 24};
  for (int i = 0; i < CLOSING_LINE_COUNT; ++i) {
    EXPECT_EQ(std::strlen(closing_lines[i]), closing[i]) << "closing line " << i;
  }
}

// The order form: the prices replace "  .  " after "$"; the address lines (column 2) end before
// the package description (column 38), whose longest line is 32 characters.
TEST(DemoTexts, OrderFormTextsFitTheirPlaces) {
  for (const char* price : package_prices) {
    SCOPED_TRACE(price);
    ASSERT_EQ(std::strlen(price), 5u);
    EXPECT_EQ(price[2], '.');
    for (int i : {0, 1, 3, 4}) EXPECT_TRUE(price[i] >= '0' && price[i] <= '9');
  }
  for (const char* line : order_address_lines) EXPECT_LE(2 + std::strlen(line), 37u) << line;
  std::size_t longest = 0;
  for (const char* heading : package_headings) longest = std::max(longest, std::strlen(heading));
  for (const char* item : package_items) longest = std::max(longest, std::strlen(item));
  EXPECT_EQ(longest, 32u);
}

}  // namespace
}  // namespace panelite
