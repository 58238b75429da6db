#pragma once
// A page without a browser for bridge tests: a script engine whose global object is the
// window, whose location has the page's origin and whose prompt goes to the bridge as
// the browser's does (the calling frame's origin with it).

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QObject>
#include <QUrl>

#include "platform/web/ScriptBridge.h"

namespace hc::test {

class ScriptPage : public QObject {
  Q_OBJECT
 public:
  ScriptPage(platform::web::ScriptBridge& bridge, const QString& origin)
      : bridge_(bridge), origin_(origin) {
    QJSValue global = engine_.globalObject();
    global.setProperty(QStringLiteral("window"), global);
    QJSValue location = engine_.newObject();
    location.setProperty(QStringLiteral("origin"), origin);
    global.setProperty(QStringLiteral("location"), location);
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    global.setProperty(QStringLiteral("browser"), engine_.newQObject(this));
    engine_.evaluate(QStringLiteral(
        "window.prompt = function (message, text) {"
        "  return browser.prompt(String(message), text === undefined ? '' : String(text));"
        "};"));
  }

  // What the browser does with a prompt: the bridge's requests go to the bridge with
  // the calling frame's origin; anything else is cancelled.
  Q_INVOKABLE QJSValue prompt(const QString& message, const QString& text) {
    if (message != QLatin1String(platform::web::ScriptBridge::kPromptMarker))
      return QJSValue(QJSValue::NullValue);
    const std::optional<QString> answer = bridge_.answerPrompt(QUrl(origin_ + "/"), text);
    return answer ? QJSValue(*answer) : QJSValue(QJSValue::NullValue);
  }

  QJSValue run(const QString& script) {
    QJSValue v = engine_.evaluate(script);
    if (v.isError()) ADD_FAILURE() << v.toString().toStdString();
    return v;
  }
  QString json(const QString& expression) {
    return run(QStringLiteral("JSON.stringify(%1)").arg(expression)).toString();
  }
  void load() { run(platform::web::ScriptBridge::injectedScript()); }
  // Makes this the page the bridge calls back into, at an address of its origin.
  void attach() {
    bridge_.setPageScriptRunner([this](const QString& script) { run(script); },
                                [this] { return QUrl(origin_ + QStringLiteral("/page")); });
  }

 private:
  QJSEngine engine_;
  platform::web::ScriptBridge& bridge_;
  QString origin_;
};

}  // namespace hc::test
