/*
 * Connects a page's scripts with native handlers through window.prompt. The injected script sends
 * a marker and a JSON request; answerPrompt checks its size and origin, then describes the bridge,
 * takes an error report or runs a registered handler. In the other direction, callPageFunction
 * hands runner_ a script that tests the origin again inside the page. Both directions read the
 * allowed origins from the settings at each use. Object names and functions have to be registered
 * before the page says hello, because the page builds its API from that one answer.
 */
#include "platform/web/ScriptBridge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::web {

namespace {

const QString kScriptBridgeCategory = QStringLiteral("web");

// The -1 marks a scheme without a web origin: serialise then gives an empty string, which allows()
// refuses.
int defaultPort(const QString& scheme) {
  if (scheme == QLatin1String("http")) return 80;
  if (scheme == QLatin1String("https")) return 443;
  return -1;
}

// The text is written as a one-element array and the two brackets are cut off: ["ab"] becomes
// "ab", quotes kept. Quotes and backslashes inside the text come out escaped, so they cannot end
// the literal early.
QString jsString(const QString& text) {
  // A JSON string is a script string literal.
  const QByteArray array = core::json::compact(QJsonArray{text});
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

// --- OriginAllowList ------------------------------------------------------------

OriginAllowList OriginAllowList::fromSettings() {
  // A setting that is missing or not an array leaves the list empty, and then every origin is
  // refused. An entry that is not a string becomes empty text, which the constructor ignores with
  // a warning.
  QStringList entries;
  for (const QJsonValue& v :
       core::Settings::shared().value(QStringLiteral("web.bridgeOrigins")).toArray()) {
    entries << v.toString();
  }
  return OriginAllowList(entries);
}

OriginAllowList::OriginAllowList(const QStringList& entries) {
  for (const QString& entry : entries) {
    const QUrl url(entry.trimmed(), QUrl::StrictMode);
    // An entry has to be a bare origin, at most with a trailing slash. One with a path, query,
    // fragment or user name is ignored as a whole and not cut down, since it would otherwise allow
    // more than it says.
    const bool plain = url.isValid() && url.userInfo().isEmpty() && !url.hasQuery() &&
                       !url.hasFragment() &&
                       (url.path().isEmpty() || url.path() == QLatin1String("/"));
    const QString origin = plain ? serialise(url) : QString();
    if (origin.isEmpty()) {
      core::Log::warn(kScriptBridgeCategory,
                      QStringLiteral("ignored bridge origin entry \"%1\"").arg(entry));
      continue;
    }
    if (!origins_.contains(origin)) origins_ << origin;
  }
}

// Gives one spelling per origin, so that plain string comparison works. Port 443 on https is left
// out while 8443 is kept, so an entry with the standard port equals one without it. The result
// also has to match the browser's location.origin, which scriptForOrigin compares it with.
QString OriginAllowList::serialise(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  const int standardPort = defaultPort(scheme);
  if (standardPort < 0 || !url.isValid()) return {};
  QString host = url.host(QUrl::FullyEncoded).toLower();
  if (host.isEmpty()) return {};
  // QUrl gives an IPv6 host without brackets; they are put back so that its colons do not run into
  // the port's.
  if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
  const int port = url.port(standardPort);
  QString out = scheme + QStringLiteral("://") + host;
  if (port != standardPort) out += QLatin1Char(':') + QString::number(port);
  return out;
}

// The whole origin has to match: a subdomain or another port of a listed host needs its own entry.
bool OriginAllowList::allows(const QUrl& origin) const {
  const QString serialised = serialise(origin);
  return !serialised.isEmpty() && origins_.contains(serialised);
}

// --- ScriptBridge ---------------------------------------------------------------

ScriptBridge::ScriptBridge(QObject* parent) : QObject(parent) {}

ScriptBridge::~ScriptBridge() = default;

bool ScriptBridge::isIdentifier(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
  return re.match(name).hasMatch();
}

// Replaces the earlier list. A refused name is dropped and the others still count.
void ScriptBridge::setObjectNames(const QStringList& names) {
  objectNames_.clear();
  for (const QString& n : names) {
    if (isIdentifier(n)) {
      objectNames_ << n;
    } else {
      core::Log::warn(kScriptBridgeCategory,
                      QStringLiteral("refused bridge object name \"%1\"").arg(n));
    }
  }
}

bool ScriptBridge::addFunction(const QString& name, Kind kind, Handler handler) {
  if (!isIdentifier(name) || !handler) {
    core::Log::warn(kScriptBridgeCategory,
                    QStringLiteral("refused bridge function \"%1\"").arg(name));
    return false;
  }
  // Inserting under a name already present replaces its handler and kind.
  functions_.insert(name, Function{kind, std::move(handler)});
  return true;
}

QJsonValue ScriptBridge::call(const QString& name, const QJsonArray& args) {
  const auto it = functions_.constFind(name);
  // Undefined stands for an unknown name as well as for a handler with nothing to return. It
  // differs from null, which answerPrompt sends to the page as a value.
  if (it == functions_.constEnd()) return QJsonValue(QJsonValue::Undefined);
  // A copy: the handler may replace functions of this bridge.
  const Handler handler = it->handler;
  return handler(args);
}

// The test runs in the page because the document may have changed between the native check and the
// moment the script runs. Both texts go into a single arg() call: with chained calls, a "%2"
// inside the first text would be replaced too.
QString ScriptBridge::scriptForOrigin(const QString& origin, const QString& script) {
  return QStringLiteral(
             "(function () {\n"
             "  if (location.origin !== %1) return;\n"
             "%2\n"
             "})();")
      .arg(jsString(origin), script);
}

QString ScriptBridge::pageFunctionCallScript(const QString& name, const QJsonArray& args,
                                             const QString& origin) {
  // The function is looked up when the script runs, so a page without it simply does nothing. The
  // arguments go in as a JSON array, which serves as the script's array literal.
  return scriptForOrigin(origin,
                         QStringLiteral("  var f = window[%1];\n"
                                        "  if (typeof f !== 'function') return;\n"
                                        "  f.apply(window, %2);")
                             .arg(jsString(name), QString::fromUtf8(core::json::compact(args))));
}

bool ScriptBridge::callPageFunction(const QString& name, const QJsonArray& args) {
  if (!isIdentifier(name)) {
    core::Log::warn(kScriptBridgeCategory,
                    QStringLiteral("refused page function name \"%1\"").arg(name));
    return false;
  }
  // Without a runner or an address source the call is dropped, not queued for later.
  if (!runner_ || !address_) return false;
  const QUrl page = address_();
  const QString origin = OriginAllowList::serialise(page);
  if (!OriginAllowList::fromSettings().allows(page)) {
    core::Log::info(kScriptBridgeCategory,
                    QStringLiteral("page function %1 not called: the page is of %2")
                        .arg(name, origin.isEmpty() ? QStringLiteral("no web origin") : origin));
    return false;
  }
  runner_(pageFunctionCallScript(name, args, origin));
  // True says that the script was handed over, not that the page had the function or ran it.
  return true;
}

// No value means the request was refused; "{}" means it was accepted with nothing to return. The
// injected script relies on this difference when it says hello.
std::optional<QString> ScriptBridge::answerPrompt(const QUrl& origin, const QString& request) {
  if (request.size() > kMaxRequestChars) {
    core::Log::warn(kScriptBridgeCategory, QStringLiteral("refused an oversized bridge request"));
    return std::nullopt;
  }
  // Parsed ahead of the origin check so that the log can name the operation; nothing in the body
  // is acted on until the origin has passed.
  const QJsonObject body = core::json::parseObject(request.toUtf8());
  const QString op = body.value(QStringLiteral("op")).toString();
  if (!OriginAllowList::fromSettings().allows(origin)) {
    const QString text =
        QStringLiteral("script bridge refused %1 from %2")
            .arg(op.isEmpty() ? QStringLiteral("a request") : op, origin.toDisplayString());
    // The injected script opens with hello wherever it runs, so a refusal here is ordinary. It
    // stops after a refused hello, which makes any other request from such an origin worth a
    // warning.
    if (op == QLatin1String("hello")) {
      core::Log::info(kScriptBridgeCategory, text);
    } else {
      core::Log::warn(kScriptBridgeCategory, text);
    }
    emit refusedOrigin(origin);
    return std::nullopt;
  }

  // The kinds go out with the names because the page's wrappers must know whether to read an
  // answer.
  if (op == QLatin1String("hello")) {
    QJsonObject functions;
    for (auto it = functions_.constBegin(); it != functions_.constEnd(); ++it) {
      functions.insert(it.key(),
                       it->kind == Kind::Sync ? QStringLiteral("sync") : QStringLiteral("async"));
    }
    const QJsonObject answer{{QStringLiteral("objects"), QJsonArray::fromStringList(objectNames_)},
                             {QStringLiteral("functions"), functions}};
    return QString::fromUtf8(core::json::compact(answer));
  }

  if (op == QLatin1String("error")) {
    QString message = body.value(QStringLiteral("message")).toString();
    if (message.size() > kMaxErrorChars) message.truncate(kMaxErrorChars);
    emit pageError(message);
    return QStringLiteral("{}");
  }

  const QString name = body.value(QStringLiteral("name")).toString();
  const auto it = functions_.constFind(name);
  if ((op != QLatin1String("call") && op != QLatin1String("post")) || it == functions_.constEnd()) {
    core::Log::warn(kScriptBridgeCategory,
                    QStringLiteral("unknown bridge request %1 %2").arg(op, name));
    return std::nullopt;
  }
  const QJsonArray args = body.value(QStringLiteral("args")).toArray();
  // The function's kind decides, not the request: nothing asynchronous runs while the
  // page waits.
  if (it->kind == Kind::Async) {
    // The queued call may run after the bridge is gone, hence the guarded pointer. It looks the
    // name up again, so a handler replaced in the meantime is the one that runs.
    QPointer<ScriptBridge> self(this);
    core::dispatchMain([self, name, args] {
      if (self) self->call(name, args);
    });
    return QStringLiteral("{}");
  }
  // The page's script is blocked in prompt until this handler returns, so slow work belongs in an
  // Async function.
  const QJsonValue value = call(name, args);
  if (value.isUndefined()) return QStringLiteral("{}");
  return QString::fromUtf8(core::json::compact(QJsonObject{{QStringLiteral("value"), value}}));
}

// If hello is refused, the script leaves before adding anything to window. Otherwise all object
// names share one api object. A sync handler's 5 travels as {"value":5} and is unpacked to 5,
// while an async function gives undefined at once. An undefined argument reaches native code as
// null, since JSON arrays cannot hold undefined.
QString ScriptBridge::injectedScript() {
  return QStringLiteral(
             "(function () {\n"
             "  'use strict';\n"
             "  if (typeof window.prompt !== 'function') return;\n"
             "  // Our own references: a page that replaces these does not see the calls.\n"
             "  var ask = Function.prototype.bind.call(window.prompt, window);\n"
             "  var stringify = JSON.stringify, parse = JSON.parse;\n"
             "  var marker = %1;\n"
             "  function request(body) { return ask(marker, stringify(body)); }\n"
             "  var hello;\n"
             "  try { hello = parse(request({op: 'hello'})); } catch (e) { return; }\n"
             "  if (!hello || typeof hello !== 'object') return;\n"
             "  function bridged(name, sync) {\n"
             "    return function () {\n"
             "      var args = [];\n"
             "      for (var i = 0; i < arguments.length; ++i) args.push(arguments[i]);\n"
             "      var answer = request({op: sync ? 'call' : 'post', name: name, args: args});\n"
             "      if (!sync || typeof answer !== 'string') return undefined;\n"
             "      return parse(answer).value;\n"
             "    };\n"
             "  }\n"
             "  var api = {};\n"
             "  var functions = hello.functions || {};\n"
             "  Object.keys(functions).forEach(function (name) {\n"
             "    api[name] = bridged(name, functions[name] === 'sync');\n"
             "  });\n"
             "  (hello.objects || []).forEach(function (name) { window[name] = api; });\n"
             "  // Errors the page leaves uncaught go to native code.\n"
             "  if (typeof window.addEventListener !== 'function') return;\n"
             "  window.addEventListener('error', function (e) {\n"
             "    var text = String(e && e.message !== undefined ? e.message : e);\n"
             "    if (e && e.filename) text += ' (' + e.filename + ':' + e.lineno + ')';\n"
             "    try { request({op: 'error', message: text}); } catch (x) {}\n"
             "  });\n"
             "})();")
      .arg(jsString(QString::fromLatin1(kPromptMarker)));
}

}  // namespace platform::web
