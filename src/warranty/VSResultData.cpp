/*
 * Builds a request's result from a message and a code, and reads a status record out of a JSON
 * reply.
 */
#include "VSResultData.h"

#include <algorithm>
#include <limits>

#include "VSJsonHelper.h"

std::shared_ptr<VSResultData> VSResultData::createResultDataMessage_resultCode(
    const QString& message, const QString& code) {
  auto r = std::make_shared<VSResultData>();
  r->setMessage(message);
  r->setResultCode(code);
  return r;
}

QString VSResultData::message() const { return message_.isEmpty() ? QStringLiteral("") : message_; }

std::shared_ptr<WYMsgResultMeta> WYMsgResultMeta::resultWithAttributes(const QJsonValue& dict) {
  auto meta = std::make_shared<WYMsgResultMeta>();
  meta->initWithDict(dict);
  return meta;
}

// Overwrites both fields, so nothing of an earlier reply remains when a record is filled again.
WYMsgResultMeta& WYMsgResultMeta::initWithDict(const QJsonValue& dict) {
  const qint64 status = VSJsonHelper::integerValue(
      VSJsonHelper::getElementForKey_fromDict(QStringLiteral("status"), dict));
  // Held at the int limits, not just cast: 4294967297 would otherwise wrap to 1, and success()
  // would be true.
  status_ = int(
      std::clamp<qint64>(status, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  message_ =
      VSJsonHelper::textValue(VSJsonHelper::getElementForKey_fromDict(QStringLiteral("msg"), dict));
  return *this;
}
