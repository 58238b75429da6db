#pragma once
// Pinyin search over a list of names: a name is found by its characters, by its
// toneless pinyin written without separators ("ü" as "v"), or by the string of its
// pinyin initials. The readings of the list are worked out once, when it is given.
// Safe from any thread once built.

#include <QString>
#include <QStringList>
#include <vector>

class PinyinSearch {
 public:
  PinyinSearch() = default;
  explicit PinyinSearch(const QStringList& names);

  const QStringList& names() const { return names_; }

  // Names in list order that the text finds. Nothing for an empty text; a text holding
  // an ideograph finds the names that contain it; any other text finds the names whose
  // pinyin, or else whose initials, contain it (ignoring case); a name without Chinese
  // characters is found when it contains the text.
  QStringList search(const QString& text) const;

  // The toneless pinyin of a text, lower case: one syllable per Chinese character,
  // every other character kept as it is (lower case).
  static QString pinyinOf(const QString& text);
  // One initial per character up to the first character without a pinyin reading.
  static QString initialsOf(const QString& text);
  // The reading of one character, lower case and toneless; empty when it has none.
  static QString syllableOf(char16_t c);
  static bool isChineseCharacter(char16_t c);

 private:
  struct Entry {
    bool chinese = false;
    QString pinyin, initials;
  };
  QStringList names_;
  std::vector<Entry> entries_;
};
