/*
 * Reduces a push payload to an action, an optional sub-id and a value. The known keys are tested
 * from weakest to strongest, and each one found overwrites what the earlier ones wrote. The
 * helpers accept loosely typed JSON, so a number sent as text still counts.
 */
#include "HMPushModel.h"

#include <QJsonDocument>
#include <cmath>

#include "platform/core/Json.h"

namespace {

// A payload value read as an integer: a whole number, or text spelling one.
std::optional<qint64> integerOf(const QJsonValue& v) {
  if (v.isDouble()) {
    const double d = v.toDouble();
    // The bound keeps the cast defined and stays below 2^53, where doubles hold whole numbers
    // exactly. A fraction is cut off: 3.7 gives 3.
    if (std::isfinite(d) && std::abs(d) < 9e15) return static_cast<qint64>(std::trunc(d));
    return std::nullopt;
  }
  if (v.isString()) {
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

// A value's text: strings as they are, numbers in decimal, objects and arrays as compact
// JSON; null for anything else.
QString textOf(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) {
    const double d = v.toDouble();
    return d == std::trunc(d) && std::abs(d) < 9e15 ? QString::number(static_cast<qint64>(d))
                                                    : QString::number(d);
  }
  if (v.isObject())
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
  if (v.isArray())
    return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
  return QString();
}

}  // namespace

void HMPushModel::initWithDictionary(const QJsonObject& payload) {
  // Starting from the defaults lets a model be filled again without keeping values of the previous
  // payload.
  pushAction_ = 1;
  pushActionID_.reset();
  pushActionValue_ = QString();
  pushActionDicValue_.reset();
  if (payload.contains("article_url")) {
    pushAction_ = 3;
    pushActionValue_ = textOf(payload.value("article_url"));
  }
  if (payload.contains("update")) {
    pushAction_ = 2;
    pushActionValue_ = textOf(payload.value("update"));
  }
  if (payload.contains("goSomeWhere")) {
    const QJsonValue go = payload.value("goSomeWhere");
    pushAction_ = 4;
    pushActionValue_ = textOf(go);
    if (go.isObject()) {
      pushActionDicValue_ = go.toObject();
    } else if (go.isString()) {
      QJsonParseError e;
      // Text that does not parse leaves the dictionary empty, while the value set above keeps the
      // raw text.
      const QJsonDocument doc = platform::core::json::document(go.toString().toUtf8(), &e);
      if (e.error == QJsonParseError::NoError && doc.isObject()) pushActionDicValue_ = doc.object();
    }
  }
  if (payload.contains("custom")) {
    // A "custom" that is not an object reads as an empty one, so action and sub-id become none and
    // the value null.
    const QJsonObject custom = payload.value("custom").toObject();
    pushActionID_ = integerOf(custom.value("action_id"));
    pushAction_ = integerOf(custom.value("action"));
    pushActionValue_ = textOf(custom.value("url"));
  }
}
