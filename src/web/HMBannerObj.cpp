/*
 * Builds ad records from the JSON items of the ad list and turns a record back into the JSON a
 * banner view takes. fromAdItem reads each number through adInteger and fills the record by the
 * long initializer; bannerItem goes the other way. Only types 2 and 3 have a full form in both
 * directions.
 */
#include "HMBannerObj.h"

#include <cmath>

#include "HMServerActionObj.h"
#include "platform/core/Json.h"

HMBannerObj
HMBannerObj::initWithType_imageUrls_webUrl_clickable_action_args_startTick_endTick_weight(
    qint64 type, const QJsonArray& imageUrls, const QString& webUrl, qint64 clickable,
    qint64 action, const std::optional<QJsonObject>& args, qint64 startTick, qint64 endTick,
    qint64 weight) {
  HMBannerObj o;
  o.type = type;
  o.image_urls = imageUrls;
  o.web_url = webUrl;
  o.clickable = clickable;
  o.action = action;
  o.args = args;
  o.start_tick = startTick;
  o.end_tick = endTick;
  o.weight = weight;
  return o;
}

// The exact reading comes first so that large whole numbers do not lose digits through a double.
// Only then is a finite fraction cut: 12.7 gives 12 and -3.5 gives -3.
qint64 HMBannerObj::adInteger(const QJsonValue& value, qint64 fallback) {
  if (const std::optional<qint64> exact = platform::core::json::exactInteger(value)) return *exact;
  if (value.isDouble() && std::isfinite(value.toDouble())) {
    return platform::core::json::integerPart(value.toDouble());
  }
  return fallback;
}

std::optional<HMBannerObj> HMBannerObj::fromAdItem(const QJsonObject& item) {
  const qint64 type = adInteger(item.value(QStringLiteral("type")), -1);
  // No fallback is passed here, so a missing tick or weight becomes 0, which is not the -1 that
  // means no window.
  const qint64 start = adInteger(item.value(QStringLiteral("start_tick")));
  const qint64 end = adInteger(item.value(QStringLiteral("end_tick")));
  const qint64 weight = adInteger(item.value(QStringLiteral("weight")));
  if (type == 2) {
    return initWithType_imageUrls_webUrl_clickable_action_args_startTick_endTick_weight(
        2, item.value(QStringLiteral("urls")).toArray(), QString(),
        adInteger(item.value(QStringLiteral("clickable"))),
        adInteger(item.value(QStringLiteral("action"))),
        HMServerActionObj::argsOf(item.value(QStringLiteral("args"))), start, end, weight);
  }
  if (type == 3) {
    return initWithType_imageUrls_webUrl_clickable_action_args_startTick_endTick_weight(
        3, QJsonArray(), item.value(QStringLiteral("url")).toString(), -1, -1, std::nullopt, start,
        end, weight);
  }
  // Callers that dereference the result without a test must have checked for type 2 or 3 first.
  return std::nullopt;
}

QJsonObject HMBannerObj::bannerItem() const {
  const QJsonObject first = image_urls.isEmpty() ? QJsonObject() : image_urls.first().toObject();
  QString size = QStringLiteral("1*2");
  const QStringList parts = first.value(QStringLiteral("size")).toString().split(QLatin1Char('*'));
  // For example "640*200" becomes "200*640". Text without exactly one star keeps "1*2", as does a
  // record without pictures, which includes web pages made by fromAdItem.
  if (parts.size() == 2) size = parts[1] + QLatin1Char('*') + parts[0];
  QJsonObject out{{QStringLiteral("size"), size}};
  if (type == 2) {
    out.insert(QStringLiteral("type"), QStringLiteral("pic"));
    out.insert(QStringLiteral("url"), first.value(QStringLiteral("url")).toString());
    out.insert(QStringLiteral("clickable"), clickable);
    QJsonObject actionDic{{QStringLiteral("target"), action}};
    // Left out rather than written empty, so a reader can tell no arguments from an empty set.
    if (args) actionDic.insert(QStringLiteral("args"), *args);
    out.insert(QStringLiteral("action"), actionDic);
  } else if (type == 3) {
    out.insert(QStringLiteral("type"), QStringLiteral("web"));
    out.insert(QStringLiteral("url"), web_url);
  }
  return out;
}
