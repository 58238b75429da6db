#pragma once
// The action of a service-tab item or banner picture: "target" (the action id) and
// "args" (its arguments), as the layout document gives them. It lives here, below the
// service tab, because the banner view hands it over as well.

#include <QJsonObject>
#include <QJsonValue>
#include <optional>

#include "HMTextHelpers.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"

struct HMServerActionObj {
  QJsonValue target;  // as the document gave it; undefined when absent
  // None when the item gave no "args" (or one that is not a dictionary): the action
  // table tells absent arguments from an empty dictionary.
  std::optional<QJsonObject> args;

  // From an item's "action" dictionary: its "target" and "args".
  static HMServerActionObj fromActionDic(const QJsonObject& action) {
    return {action.value(QStringLiteral("target")), argsOf(action.value(QStringLiteral("args")))};
  }
  // Arguments as an item carries them: a dictionary, or none for anything else.
  static std::optional<QJsonObject> argsOf(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    return value.toObject();
  }
  // One argument; undefined when there are no arguments or no such key.
  QJsonValue arg(const QString& key) const {
    return args ? args->value(key) : QJsonValue(QJsonValue::Undefined);
  }
  // The action id: "target" read as an integer (a decimal text reads as its number); 0
  // when absent or not a whole number, which no action answers.
  qint64 targetId() const { return platform::core::json::exactInteger(target).value_or(0); }

  // A text an action shows (a page's title, a category's name) as it is shown: at most
  // "actions.maxTitleChars" characters (256), cut where a character ends. The texts come
  // from servers and pages; one of a megabyte held the main thread for seconds while
  // the title bar laid it out.
  static QString displayText(const QString& text) {
    const qint64 max =
        platform::core::Settings::shared().integer(QStringLiteral("actions.maxTitleChars"), 256);
    return HMText::leftCharacters(text, max);
  }
};
