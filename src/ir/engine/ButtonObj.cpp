/*
 * Parses one button record from cloud JSON into a ButtonObj, handing each entry of its "codes"
 * array to SubButtonObj, and can print the result to the debug log.
 */
#include "ButtonObj.h"

#include <QJsonArray>

#include "CloudJson.h"
#include "platform/core/Log.h"

std::optional<ButtonObj> ButtonObj::initWithDictionary(const QJsonValue& value) {
  ButtonObj r;
  if (value.isUndefined() || value.isNull()) return r;
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  if (!cloudjson::readText(o, "name", r.name) || !cloudjson::readInt(o, "bt_id", r.bt_id)) {
    return std::nullopt;
  }
  const QJsonValue codes = o.value(QLatin1String("codes"));
  if (codes.isUndefined() || codes.isNull()) return r;
  if (!codes.isArray()) return std::nullopt;
  for (const QJsonValue& c : codes.toArray()) {
    // One entry that fails to parse rejects the whole button, so callers get no partly filled code
    // list.
    auto sub = SubButtonObj::initWithDictionary(c);
    if (!sub) return std::nullopt;
    r.codes << *sub;
  }
  return r;
}

void ButtonObj::log() const {
  using platform::core::Log;
  const QString c = QStringLiteral("cloud");
  Log::debug(c, QStringLiteral("ButtonObj name %1").arg(name));
  // An absent bt_id prints as 0, just like a real 0.
  Log::debug(c, QStringLiteral("ButtonObj bt_id %1").arg(bt_id.value_or(0)));
  for (const SubButtonObj& s : codes) s.log();
}
