#pragma once
// First pinyin letter of a Chinese character, for alphabetical indexes. The table of
// U+4E00…U+9FA5 is computed once, on first use, with ICU's Han-Latin transliteration;
// the few characters it leaves alone fall back to a small table of their readings,
// then to '#'.

#include <QString>

class ChineseJianSuo {
 public:
  ChineseJianSuo() = delete;
  // The table's lower-case letter for U+4E00…U+9FA5; the low 8 bits of anything else.
  static char pinyinFirstLetter(char16_t codeUnit);
};
