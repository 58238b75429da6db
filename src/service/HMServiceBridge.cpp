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
const QJsonValue kNoValue(QJsonValue::Undefined);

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
  bridge.addFunction(QStringLiteral("payOrder"), ScriptBridge::Kind::Async,
                     [target](const QJsonArray& args) {
                       target->payOrder(qint64(args.at(0).toDouble()), textArg(args, 1));
                       return kNoValue;
                     });
}

void exportWX(ScriptBridge& bridge, JSObjcWXDelegate* target) {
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
