/*
 * Reads history-log bytes along two routes that share one bounded parse: a server reply is checked
 * and gives back its array, cut to length, while a stored array is turned into entries. They
 * report trouble differently. A bad reply gives nullopt, which a caller can tell from an empty
 * log, whereas a bad file gives just an empty list.
 */
#include "HMHistoryLog.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "HMHttpService.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"

namespace HMHistoryLog {

namespace {
std::optional<QJsonDocument> parseBounded(const QByteArray& text, const Limits& limits) {
  // The size counts bytes, not characters, and text of exactly maxBytes still passes.
  if (text.size() > limits.maxBytes) return std::nullopt;
  QJsonParseError error{};
  QJsonDocument doc = platform::core::json::document(text, &error);
  if (error.error != QJsonParseError::NoError) return std::nullopt;
  return doc;
}

QString historyLogTextOf(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString(QLatin1String(""));
}
}  // namespace

Limits limits() {
  const auto& settings = platform::core::Settings::shared();
  Limits l;
  // The struct's own initial values are passed as the fallbacks, so the defaults are written in
  // one place.
  l.maxBytes = settings.integer(QStringLiteral("historyLog.maxBytes"), l.maxBytes);
  l.maxEntries = settings.integer(QStringLiteral("historyLog.maxEntries"), l.maxEntries);
  return l;
}

std::optional<QJsonArray> itemsOfReply(const QByteArray& body, const Limits& limits) {
  const auto doc = parseBounded(body, limits);
  if (!doc || !doc->isObject()) return std::nullopt;
  const QJsonObject reply = doc->object();
  // An empty optional is unequal to 0, so this also refuses a reply whose code is absent or not an
  // exact integer.
  if (HMHttpAnswer::code(reply) != 0) return std::nullopt;
  const QJsonValue items = reply.value(QStringLiteral("items"));
  if (!items.isArray()) return std::nullopt;
  QJsonArray all = items.toArray();
  while (all.size() > limits.maxEntries) all.removeLast();
  return all;
}

QList<Entry> entriesOfFile(const QByteArray& text, const Limits& limits) {
  QList<Entry> out;
  const auto doc = parseBounded(text, limits);
  if (!doc || !doc->isArray()) return out;
  for (const QJsonValue& v : doc->array()) {
    // The limit counts entries kept, not elements seen: with a limit of 2, [1, {}, {}, {}] skips
    // the 1 and keeps the first two objects.
    if (out.size() >= limits.maxEntries) break;
    if (!v.isObject()) continue;
    const QJsonObject o = v.toObject();
    Entry e;
    e.date = historyLogTextOf(o, "date");
    e.content = historyLogTextOf(o, "content");
    for (const QJsonValue& name : o.value(QStringLiteral("provider")).toArray()) {
      if (name.isString()) e.provider << name.toString();
    }
    out << e;
  }
  return out;
}

QString thanksLine(const QStringList& providers) {
  return QStringLiteral("感谢%1等童鞋的积极反馈").arg(providers.join(QStringLiteral("、")));
}

QString shownThanks(const QString& line) {
  // This is exactly what thanksLine builds from an empty list, so the two texts have to change
  // together.
  return line == QStringLiteral("感谢等童鞋的积极反馈") ? QStringLiteral("感谢悦居通研发团队的支持")
                                                        : line;
}

}  // namespace HMHistoryLog
