#pragma once
// The action of a service-tab item or banner picture: "target" (the action id) and
// "args" (its arguments), as the layout document gives them. It lives here, below the
// service tab, because the banner view hands it over as well.

#include <QJsonObject>
#include <QJsonValue>

#include "platform/core/Json.h"

struct HMServerActionObj {
  QJsonValue target;  // as the document gave it; undefined when absent
  QJsonObject args;

  // From an item's "action" dictionary: its "target" and "args" (an "args" that is not a
  // dictionary reads as an empty one).
  static HMServerActionObj fromActionDic(const QJsonObject& action) {
    return {action.value(QStringLiteral("target")),
            action.value(QStringLiteral("args")).toObject()};
  }
  // The action id: "target" read as an integer (a decimal text reads as its number); 0
  // when absent or not a whole number, which no action answers.
  qint64 targetId() const { return platform::core::json::exactInteger(target).value_or(0); }
};
