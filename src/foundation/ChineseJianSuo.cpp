/*
 * Gives the letter under which a Chinese character is filed, from an array with one entry per code
 * unit of the covered range. The first call for a character in the range fills the whole array
 * through ICU; later calls only index into it. A call for anything outside the range does not
 * touch the array.
 */
#include "ChineseJianSuo.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <mutex>

#include "platform/core/Log.h"

namespace {

constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FA5;
constexpr int kCount = kLast - kFirst + 1;  // 20,902

// Readings of characters the transliteration leaves alone (mostly units of measure).
char fallbackLetter(char16_t c) {
  switch (c) {
    case 0x5159:
      return 's';  // decagram
    case 0x5161:
      return 'b';  // hectogram
    case 0x55E7:
      return 'j';  // gallon
    case 0x74E7:
      return 's';  // decawatt
    case 0x74F0:
      return 'f';  // deciwatt
    case 0x74F1:
      return 'm';  // milliwatt
    case 0x74FC:
      return 'l';  // centiwatt
    case 0x7505:
      return 'l';  // centiwatt (variant)
    default:
      return '#';
  }
}

const std::array<char, kCount>& table() {
  static std::array<char, kCount> letters;
  static std::once_flag once;
  // Threads that arrive during the fill wait for it. Afterwards the array is only read, so it
  // needs no lock.
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
        "Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
      platform::core::Log::error(
          QStringLiteral("Pinyin"),
          QStringLiteral("ICU Han-Latin unavailable: %1").arg(u_errorName(status)));
      // The loop below still runs without a transliterator, so each entry then gets its fallback
      // letter.
      t.reset();
    }
    for (int i = 0; i < kCount; ++i) {
      const char16_t c = static_cast<char16_t>(kFirst + i);
      char letter = 0;
      if (t) {
        icu::UnicodeString s(c);
        t->transliterate(s);
        // A character that ICU leaves unchanged does not start with a to z, so letter stays 0 and
        // the fallback is used.
        if (s.length() > 0 && s[0] >= u'a' && s[0] <= u'z') letter = static_cast<char>(s[0]);
      }
      letters[i] = letter ? letter : fallbackLetter(c);
    }
  });
  return letters;
}

}  // namespace

char ChineseJianSuo::pinyinFirstLetter(char16_t codeUnit) {
  // The offset from the first character is the index: 0x4E00 reads entry 0 and 0x9FA5 entry 20901.
  if (codeUnit >= kFirst && codeUnit <= kLast) return table()[codeUnit - kFirst];
  return static_cast<char>(codeUnit & 0xFF);
}
