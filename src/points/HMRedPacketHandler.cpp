/*
 * Keeps one ad item in the preferences and answers from it whether the red-packet entry hides and
 * which address it opens. Nothing is cached: each question reads the stored record again, so a
 * newly stored item counts at once.
 */
#include "HMRedPacketHandler.h"

#include <QJsonDocument>

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Preferences.h"

namespace {
QJsonObject record() {
  return QJsonObject::fromVariantMap(
      platform::core::Preferences::standard().dictionaryForKey(HMRedPacketHandler::kRecordKey));
}
}  // namespace

void HMRedPacketHandler::hm_setRedpacketInfoWith(const QJsonObject& item) {
  platform::core::Preferences::standard().setObject(kRecordKey, item.toVariantMap());
}

QString HMRedPacketHandler::hm_redpacketUrl() {
  const QString url = record().value(QStringLiteral("url")).toString();
  // Turns an empty text into a null one, so callers can test with isNull().
  return url.isEmpty() ? QString() : url;
}

bool HMRedPacketHandler::hm_redpacketShouldHidden() {
  const QJsonObject item = record();
  if (item.value(QStringLiteral("url")).toString().isEmpty()) return true;
  using platform::core::json::exactInteger;
  const auto start = exactInteger(item.value(QStringLiteral("start_tick")));
  const auto end = exactInteger(item.value(QStringLiteral("end_tick")));
  // A missing tick is an empty optional, which never equals -1, so it falls to the next test and
  // hides the entry.
  if (start == -1 && end == -1) return false;
  if (!start || !end) return true;
  // Whole seconds: at the start second and at the end second the entry hides.
  const qint64 now = platform::core::clock().nowMs() / 1000;
  // With start 100 and end 200 the entry shows from second 101 to second 199.
  return !(*start < now && now < *end);
}
