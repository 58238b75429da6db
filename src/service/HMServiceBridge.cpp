/*
 * Connects the calls of a page's script to delegate objects in C++. makeBridge() creates a bridge
 * with its global names and its error log; an export function then adds one named function per
 * delegate method and turns the JSON argument array into typed parameters. exportWX() builds on
 * exportAZ(), and both sets share the payment helper with exportOrder(). The delegates are
 * captured as plain pointers, so a target has to stay alive for as long as the page can call
 * through the bridge.
 */
#include "HMServiceBridge.h"

#include <QJsonArray>

#include "HMIRSharedFunction.h"
#include "platform/core/Log.h"
#include "platform/web/ScriptBridge.h"

using platform::web::ScriptBridge;

void JSObjcAZDelegate::log(const QString& text) {
  platform::core::Log::info(QStringLiteral("service"), QStringLiteral("log: %1").arg(text));
}

QString JSObjcAZDelegate::getVersion() { return HMIRSharedFunction::getCurrentVersion(); }

namespace HMServiceBridge {

namespace {
// A handler has to return a QJsonValue even when it has nothing to tell the page; the Async
// functions return this one.
const QJsonValue kNoValue(QJsonValue::Undefined);

// Accepts a number where text is expected, since a page may pass an id either way. Seventeen
// significant digits keep different doubles different: 12345 gives "12345", while 0.1 gives
// "0.10000000000000001". QJsonArray::at() yields Undefined past the end, so a missing argument
// becomes an empty string, as do null, a boolean, an array and an object.
QString textArg(const QJsonArray& args, int i) {
  const QJsonValue v = args.at(i);
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
  return QString();
}
}  // namespace

void setUp(ScriptBridge& bridge) {
  bridge.setObjectNames({QStringLiteral("NativeEnvironment"), QStringLiteral("NativeMedia")});
}

std::unique_ptr<ScriptBridge> makeBridge() {
  auto bridge = std::make_unique<ScriptBridge>();
  setUp(*bridge);
  // The bridge is both sender and context, so the connection ends together with it.
  QObject::connect(bridge.get(), &ScriptBridge::pageError, bridge.get(),
                   [](const QString& message) {
                     platform::core::Log::warn(QStringLiteral("service"),
                                               QStringLiteral("异常信息：%1").arg(message));
                   });
  return bridge;
}

namespace {
void addPayOrder(ScriptBridge& bridge, std::function<void(qint64, const QString&)> pay) {
  bridge.addFunction(QStringLiteral("payOrder"), ScriptBridge::Kind::Async,
                     [pay](const QJsonArray& args) {
                       // JSON numbers are doubles and the cast cuts off the fraction: 1.9 arrives
                       // as 1. A missing or non-numeric type reads as 0.
                       pay(qint64(args.at(0).toDouble()), textArg(args, 1));
                       return kNoValue;
                     });
}
}  // namespace

void exportAZ(ScriptBridge& bridge, JSObjcAZDelegate* target) {
  bridge.addFunction(QStringLiteral("log"), ScriptBridge::Kind::Async,
                     [target](const QJsonArray& args) {
                       target->log(textArg(args, 0));
                       return kNoValue;
                     });
  bridge.addFunction(QStringLiteral("getOS"), ScriptBridge::Kind::Sync,
                     [target](const QJsonArray&) { return QJsonValue(target->getOS()); });
  bridge.addFunction(QStringLiteral("getVersion"), ScriptBridge::Kind::Sync,
                     [target](const QJsonArray&) { return QJsonValue(target->getVersion()); });
  addPayOrder(bridge, [target](qint64 type, const QString& text) { target->payOrder(type, text); });
}

void exportOrder(ScriptBridge& bridge, JSObjcOrderDelegate* target) {
  addPayOrder(bridge, [target](qint64 type, const QString& text) { target->payOrder(type, text); });
}

void exportWX(ScriptBridge& bridge, JSObjcWXDelegate* target) {
  // The repair delegate derives from the installation delegate, so one target answers both sets
  // and the common functions are registered in one place.
  exportAZ(bridge, target);
  bridge.addFunction(QStringLiteral("startAlbumPickerView"), ScriptBridge::Kind::Async,
                     [target](const QJsonArray&) {
                       target->startAlbumPickerView();
                       return kNoValue;
                     });
  bridge.addFunction(QStringLiteral("startCameraPickerView"), ScriptBridge::Kind::Async,
                     [target](const QJsonArray&) {
                       target->startCameraPickerView();
                       return kNoValue;
                     });
  bridge.addFunction(QStringLiteral("startAudioRecordView"), ScriptBridge::Kind::Async,
                     [target](const QJsonArray& args) {
                       target->startAudioRecordView(float(args.at(0).toDouble()),
                                                    float(args.at(1).toDouble()));
                       return kNoValue;
                     });
  bridge.addFunction(QStringLiteral("playAudioWithUrl"), ScriptBridge::Kind::Async,
                     [target](const QJsonArray& args) {
                       target->playAudioWithUrl(textArg(args, 0));
                       return kNoValue;
                     });
}

}  // namespace HMServiceBridge
