// The script bridge's side of a page: the allow-list of origins as the settings give it,
// the origin a request comes from, and the request itself (hello, call, post, or anything
// else), answered as the page's prompt would be; then the script of a call back into the
// page. A request from an origin off the list is never answered, and an answer is JSON;
// a page error ("error") is reported for an allowed origin only, cut to its limit.
//
// Input: one byte of choices (bits 0-1: how many allow-list entries, each behind a byte
// of length), then a byte of length and the calling origin, then the request.

#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/core/Settings.h"
#include "platform/web/ScriptBridge.h"

using platform::web::OriginAllowList;
using platform::web::ScriptBridge;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  QStringList entries;
  for (int i = 0; i < (choice & 3); ++i) entries << QString::fromUtf8(in.take(in.byte()));
  const QUrl origin(QString::fromUtf8(in.take(in.byte())));
  const QString request = QString::fromUtf8(in.rest());

  platform::core::Settings::shared().override(QStringLiteral("web.bridgeOrigins"),
                                              QJsonArray::fromStringList(entries));
  const OriginAllowList list = OriginAllowList::fromSettings();
  for (const QString& o : list.origins()) {
    if (!o.startsWith(QLatin1String("http://")) && !o.startsWith(QLatin1String("https://")))
      __builtin_trap();
  }
  const bool allowed = list.allows(origin);
  OriginAllowList::serialise(origin);

  int calls = 0;
  {
    ScriptBridge bridge;
    bridge.setObjectNames({QStringLiteral("NativeEnvironment"), QStringLiteral("NativeBusiness")});
    const auto count = [&calls](const QJsonArray& args) {
      ++calls;
      return args.isEmpty() ? QJsonValue(QJsonValue::Undefined) : args.first();
    };
    bridge.addFunction(QStringLiteral("getOS"), ScriptBridge::Kind::Sync, count);
    bridge.addFunction(QStringLiteral("report"), ScriptBridge::Kind::Async, count);
    // An uncaught page error reaches native code from an allowed page only, bounded.
    int errors = 0;
    QObject::connect(&bridge, &ScriptBridge::pageError, [&errors](const QString& message) {
      ++errors;
      if (message.size() > ScriptBridge::kMaxErrorChars) __builtin_trap();
    });
    QString ranScript;
    bridge.setPageScriptRunner([&](const QString& script) { ranScript = script; },
                               [&origin] { return origin; });

    const std::optional<QString> answer = bridge.answerPrompt(origin, request);
    if (answer) {
      if (!allowed) __builtin_trap();
      QJsonParseError e;
      QJsonDocument::fromJson(answer->toUtf8(), &e);
      if (e.error != QJsonParseError::NoError) __builtin_trap();
    }
    hc::fuzz::processEvents();  // posted calls run now
    if (!allowed && (calls != 0 || errors != 0)) __builtin_trap();

    // The request's text as a page function's name and its argument.
    // A page off the list is never called.
    if (bridge.callPageFunction(request.left(64), QJsonArray{request}) && !allowed)
      __builtin_trap();
    ScriptBridge::pageFunctionCallScript(QStringLiteral("pageCallback"), QJsonArray{request},
                                         OriginAllowList::serialise(origin));
  }
  hc::fuzz::processEvents();
  return 0;
}
