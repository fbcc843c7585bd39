#include <gtest/gtest.h>

#include "entry/entry.h"

namespace panelite {
namespace {

struct MaskCase {
  char letter;
  char typed;
  bool accepted;
  char stored;  // what the position holds afterwards (unchanged when rejected)
};

TEST(EntryMaskAccepts, ByLetter) {
  const MaskCase cases[] = {
      {'#', '0', true, '0'},   {'#', '9', true, '9'},        {'#', 'a', false, 'a'},
      {'#', ' ', false, ' '},  {'A', 'z', true, 'z'},        {'A', 'Q', true, 'Q'},
      {'A', '5', true, '5'},   {'A', ' ', true, ' '},        {'A', '\n', true, '\n'},
      {'A', '\f', true, '\f'}, {'A', '-', false, '-'},       {'a', 'b', true, 'b'},
      {'a', ' ', true, ' '},   {'a', '\v', true, '\v'},      {'a', '7', false, '7'},
      {'X', 'f', true, 'f'},   {'X', 'F', true, 'F'},        {'X', '3', true, '3'},
      {'X', 'g', false, 'g'},  {'X', 'G', false, 'G'},       {'l', 'q', true, 'q'},
      {'l', 'Q', false, 'Q'},  {'u', 'Q', true, 'Q'},        {'u', 'q', false, 'q'},
      {'*', '~', true, '~'},   {'*', ' ', true, ' '},        {'L', 'Q', true, 'q'},
      {'L', 'q', true, 'q'},   {'L', '1', true, '1'},        {'U', 'q', true, 'Q'},
      {'U', 'Q', true, 'Q'},   {'U', '-', true, '-'},        {' ', '1', false, '1'},
      {'?', '1', false, '1'},  {'#', '\x0f', false, '\x0f'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "letter '" << c.letter << "' typed code "
                                    << int(static_cast<unsigned char>(c.typed)));
    char ch = c.typed;
    EXPECT_EQ(entry_mask_accepts(&ch, c.letter) != 0, c.accepted);
    EXPECT_EQ(ch, c.stored);
  }
}

// Codes 128 to 255 are in none of the ASCII classes and pass unchanged through L and U.
TEST(EntryMaskAccepts, HighCodesBelongToNoClass) {
  for (int code = 128; code < 256; ++code) {
    SCOPED_TRACE(code);
    for (char letter : {'#', 'A', 'a', 'X', 'l', 'u'}) {
      char ch = static_cast<char>(code);
      EXPECT_EQ(entry_mask_accepts(&ch, letter), 0) << letter;
    }
    for (char letter : {'*', 'L', 'U'}) {
      char ch = static_cast<char>(code);
      EXPECT_NE(entry_mask_accepts(&ch, letter), 0) << letter;
      EXPECT_EQ(static_cast<unsigned char>(ch), code) << letter;
    }
  }
}

TEST(EntryMaskAccepts, NullCharacterIsRejected) { EXPECT_EQ(entry_mask_accepts(nullptr, '*'), 0); }

}  // namespace
}  // namespace panelite
