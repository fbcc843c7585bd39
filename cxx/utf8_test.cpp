// The owners' UTF-8 forms: titles and item texts in UTF-8, kept converted by the owner.
#include <string>

#include "cxx/cxx.h"
#include "tests/tests.h"

namespace panelite::testsupport {
namespace {

class CxxUtf8Test : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    start_screen();
  }
};

TEST_F(CxxUtf8Test, TitleInUtf8IsKeptConverted) {
  UniqueWindow w(10, 5, 29, 12, 1);  // 20 wide
  w.set_title_utf8(std::string(" Caf\xC3\xA9 \xE2\x82\xAC "), JUSTIFY_LEFT);
  w.show();
  EXPECT_EQ(machine().row_text(5, 10, 8), " Caf\x82 ? ");
  EXPECT_EQ(w.title(), " Caf\x82 ? ");
  EXPECT_EQ(w->title_pos, JUSTIFY_LEFT);

  utf8_set_replacement(0xFE);
  w.set_title_utf8(std::string_view("\xE2\x82\xAC\0 cut", 7));  // cut at the NUL
  EXPECT_EQ(w.title(), "\xFE");
  EXPECT_EQ(w->title_pos, JUSTIFY_CENTER);
  // The CP437 form still takes the bytes as they are.
  w.set_title("\xC3\xA9");
  EXPECT_EQ(w.title(), "\xC3\xA9");
}

TEST_F(CxxUtf8Test, MenuItemsInUtf8AreKeptConverted) {
  UniqueMenu bar(MenuKind::Bar, 0, 0, 79, 0);
  EXPECT_TRUE(bar.add_utf8(std::string(" Caf\xC3\xA9 \xE2\x82\xAC "), 1, 1));
  EXPECT_TRUE(bar.add_utf8(std::string(" Th\xC3\xA9 "), 2, 3));
  EXPECT_TRUE(bar.add_utf8(std::string_view("x\0y", 3), 3, 0));
  bar.open();
  EXPECT_EQ(machine().row_text(0, 0, 14), " Caf\x82 ?  Th\x82 x");
  machine().key_word(0x0082);  // é chooses the second item by its hot key
  EXPECT_EQ(bar.select(), 2);
  bar.close();
  UniqueMenu empty;
  EXPECT_FALSE(empty.add_utf8("x", 1));
}

}  // namespace
}  // namespace panelite::testsupport
