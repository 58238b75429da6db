/*
 * Turns Chinese characters into toneless syllables with ICU's Han-Latin transliterator and matches
 * search texts against them. The constructor works out the full pinyin and the initials of each
 * name that holds a Chinese character; search then compares strings alone, reading names_ and
 * entries_ in step by index. Both forms come from syllableOf, which keeps its results in one
 * process-wide table, so a repeated character costs a lookup.
 */
#include "PinyinSearch.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QHash>
#include <memory>
#include <mutex>

namespace {

// Held by syllableOf around both the table and the one shared transliterator. cache() and
// hanLatin() take no lock themselves, so call them with it held.
std::mutex g_mutex;

// Readings worked out so far (ICU's Han-Latin, per character).
QHash<char16_t, QString>& cache() {
  static QHash<char16_t, QString> table;
  return table;
}

icu::Transliterator* hanLatin() {
  static std::unique_ptr<icu::Transliterator> t;
  // A failed creation is remembered too: later calls get null at once instead of asking ICU again
  // for each character.
  static bool tried = false;
  if (!tried) {
    tried = true;
    UErrorCode status = U_ZERO_ERROR;
    t.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) t.reset();
  }
  return t.get();
}

// Toneless, lower case, "ü" written "v".
QString plainSyllable(const QString& latin) {
  QString out;
  // Decomposition splits a letter from its marks, so tones can be dropped: "lǚ" becomes l, u,
  // U+0308, U+030C and ends as "lv".
  for (QChar ch : latin.normalized(QString::NormalizationForm_D)) {
    if (ch.category() == QChar::Mark_NonSpacing) {
      // U+0308 (diaeresis) turns the preceding u into v.
      if (ch.unicode() == 0x0308 && !out.isEmpty() && out.back() == QLatin1Char('u')) {
        out.back() = QLatin1Char('v');
      }
      continue;
    }
    if (ch.isLetter()) out += ch.toLower();
  }
  return out;
}

}  // namespace

bool PinyinSearch::isChineseCharacter(char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

QString PinyinSearch::syllableOf(char16_t c) {
  if (!isChineseCharacter(c)) return {};
  std::lock_guard lock(g_mutex);
  auto it = cache().constFind(c);
  if (it != cache().constEnd()) return *it;
  QString syllable;
  if (icu::Transliterator* t = hanLatin()) {
    icu::UnicodeString s(static_cast<UChar>(c));
    t->transliterate(s);
    const QString latin(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
    // Characters the table does not cover come back unchanged.
    if (!(latin.size() == 1 && latin[0].unicode() == c)) syllable = plainSyllable(latin);
  }
  // An empty syllable is stored as well, so a character without a reading is not transliterated
  // again.
  cache().insert(c, syllable);
  return syllable;
}

QString PinyinSearch::pinyinOf(const QString& text) {
  QString out;
  for (QChar ch : text) {
    const QString s = syllableOf(ch.unicode());
    out += s.isEmpty() ? QString(ch.toLower()) : s;
  }
  return out;
}

QString PinyinSearch::initialsOf(const QString& text) {
  QString out;
  for (QChar ch : text) {
    const QString s = syllableOf(ch.unicode());
    if (s.isEmpty()) break;
    out += s[0];
  }
  return out;
}

PinyinSearch::PinyinSearch(const QStringList& names) : names_(names) {
  entries_.reserve(names.size());
  for (const QString& n : names) {
    Entry e;
    for (QChar ch : n) {
      if (isChineseCharacter(ch.unicode())) {
        e.chinese = true;
        break;
      }
    }
    if (e.chinese) {
      e.pinyin = pinyinOf(n);
      e.initials = initialsOf(n);
    }
    entries_.push_back(std::move(e));
  }
}

QStringList PinyinSearch::search(const QString& text) const {
  QStringList found;
  if (text.isEmpty()) return found;
  bool ideograph = false;
  for (QChar ch : text) {
    if (ch.unicode() >= 0x4E01 && ch.unicode() <= 0x9FFE) ideograph = true;
  }
  for (qsizetype i = 0; i < names_.size(); ++i) {
    const QString& name = names_[i];
    const Entry& e = entries_[size_t(i)];
    bool hit;
    if (ideograph || !e.chinese) {
      hit = name.contains(text, Qt::CaseInsensitive);
    } else {
      // "北京" is stored as "beijing" and "bj", so "eiji" and "bj" both find it.
      hit = e.pinyin.contains(text, Qt::CaseInsensitive) ||
            e.initials.contains(text, Qt::CaseInsensitive);
    }
    if (hit) found << name;
  }
  return found;
}
