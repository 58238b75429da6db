/*
 * Checks the conversion of Chinese names to toneless pinyin and initials, and a search that
 * matches typed text against names in either form or as plain text, ignoring case.
 */
#include "PinyinSearch.h"

#include <gtest/gtest.h>

TEST(PinyinSearch, ReadingsAreTonelessWithUmlautAsV) {
  EXPECT_EQ(PinyinSearch::pinyinOf("中国"), "zhongguo");
  EXPECT_EQ(PinyinSearch::pinyinOf("绿女"), "lvnv");
  EXPECT_EQ(PinyinSearch::pinyinOf("TCL王牌"), "tclwangpai");
  EXPECT_EQ(PinyinSearch::initialsOf("海尔"), "he");
  EXPECT_EQ(PinyinSearch::initialsOf("海LG尔"), "h");  // stops at the first non-Chinese one
  EXPECT_EQ(PinyinSearch::initialsOf("LG"), "");
}

TEST(PinyinSearch, FindsByCharactersPinyinInitialsOrPlainText) {
  const PinyinSearch s({"三星", "松下", "海尔", "LG", "绿源", "Sony"});
  struct Case {
    const char* text;
    QStringList found;
  };
  // Hits keep the order of the list. "so" finds 松下 through its pinyin, songxia, and Sony by its
  // own letters; "sx" matches the initials of two names.
  const Case cases[] = {
      {"", {}},
      {"sx", {"三星", "松下"}},
      {"SanXing", {"三星"}},
      {"ngxi", {"松下"}},  // across the joined syllables
      {"lvy", {"绿源"}},
      {"lg", {"LG"}},
      {"so", {"松下", "Sony"}},
      {"星", {"三星"}},
      {"三星X", {}},  // an ideograph: plain containment only
      {"q", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(s.search(QString::fromUtf8(c.text)), c.found) << c.text;
}
