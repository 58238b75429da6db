#pragma once
// The database update log as it travels: the upgrade server's "/historylog" reply and the
// cache file Documents/historyLogs/historyLogs.json that keeps the reply's "items". Pure
// functions of the bytes, each bounded by the limits (settings "historyLog.maxBytes",
// "historyLog.maxEntries"): text over the byte limit is refused before it is parsed, and
// at most that many entries are kept.

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace HMHistoryLog {

inline const QString kFolder = QStringLiteral("historyLogs");
inline const QString kFileName = QStringLiteral("historyLogs.json");

struct Limits {
  qint64 maxBytes = 1024 * 1024;
  qint64 maxEntries = 1000;
};
// The limits of the settings in force.
Limits limits();

struct Entry {
  QString date;          // "" when missing or not a text
  QString content;       // "" when missing or not a text
  QStringList provider;  // the texts of "provider", in order; other elements are skipped
  bool operator==(const Entry&) const = default;
};

// The "items" of an accepted reply: a JSON object whose "code" is exactly 0 and whose
// "items" is an array (cut to maxEntries). None for anything else.
std::optional<QJsonArray> itemsOfReply(const QByteArray& body, const Limits& limits);

// The entries of the cache file's text: a JSON array whose object elements become
// entries, in order; elements that are not objects are skipped. Text that does not parse,
// is over the limit or is not an array gives no entries.
QList<Entry> entriesOfFile(const QByteArray& text, const Limits& limits);

// "感谢A、B、C等童鞋的积极反馈" for the names in order; with none the line the cell turns
// into the team's thanks.
QString thanksLine(const QStringList& providers);
// What the cell shows for a thanks line: the team's thanks for a line without names.
QString shownThanks(const QString& line);

}  // namespace HMHistoryLog
