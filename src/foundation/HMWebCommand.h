#pragma once
// Command addresses of the older web pages. A page asks for a native function by
// navigating to a specially formed address that is never loaded:
//   - ad and circle pages: the address, percent-decoded, split at "4AA" with a first part
//     ending in "tessaly" (case-sensitive), e.g. ".../tessaly4AAshare4AAparam4AA[...]";
//     the ad page also knows the colon form, split at ":" with a first part ending in
//     "app" ("xapp:share");
//   - the article page: the address as it stands, split at "4AA" with a first part
//     holding "iOS"; argument items separated by "4BB".
// Part 2 is the command. Answers go back as page calls made by callbackScript.
//
// Outside bytes: addresses longer than kMaxAddressChars are unreadable commands (refused,
// never run). Any thread (no state). The pages' shared handling is HMWebPageAddress.

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <optional>

struct HMWebCommand {
  enum class Form { None, Colon, Tessaly, Article, Unreadable };
  static constexpr qsizetype kMaxAddressChars = 256 * 1024;

  Form form = Form::None;
  QStringList parts;

  bool isCommand() const { return form != Form::None; }
  QString name() const { return parts.value(1); }

  // The ad page (colonForm) and the circle page.
  static HMWebCommand parsePageAddress(const QString& address, bool colonForm);
  // The article page.
  static HMWebCommand parseArticleAddress(const QString& address);

  // Exactly four parts, part 3 "param" and part 4 a JSON array (percent-decoded once more
  // first when decodeAgain); none otherwise.
  std::optional<QJsonArray> paramArray(bool decodeAgain) const;

  // The article page's reports, when the command is one of them with the right items.
  struct ArticleReport {
    enum class Kind { Good, Share, Init } kind = Kind::Good;
    bool liked = false;
    qint64 good = 0, read = 0, share = 0;
  };
  std::optional<ArticleReport> articleReport() const;

  // "name('parameter');" with the parameter written as an escaped script string, so
  // quotes, backslashes and line breaks arrive whole. Empty for a name that is no
  // script identifier.
  static QString callbackScript(const QString& function, const QString& parameter);
  static QString percentDecoded(const QString& text);
};
