#include "HMPlugInJSNative.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "HMPageRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/ui/Navigation.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebView.h"

using platform::web::ScriptBridge;

namespace {
// A script number cut to a whole number (0 for what is no number or out of range).
qint64 whole(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 9.0e15) return 0;
  return qint64(v);
}
}  // namespace

HMPlugInJSNative::HMPlugInJSNative(platform::ui::ViewController* host,
                                   platform::web::WebView* webView, const QString& url)
    : HMPlugInBase(host), webView_(webView), webUrl_(url), bridge_(new ScriptBridge) {
  bridge_->setObjectNames({QStringLiteral("NativeEnvironment"), QStringLiteral("NativeContainer"),
                           QStringLiteral("NativeMedia"), QStringLiteral("NativeBusiness")});
  QPointer<HMPlugInJSNative> self(this);
  const auto async = [this](const char* name, std::function<void(const QJsonArray&)> run) {
    bridge_->addFunction(QLatin1String(name), ScriptBridge::Kind::Async,
                         [run](const QJsonArray& args) {
                           run(args);
                           return QJsonValue(QJsonValue::Undefined);
                         });
  };
  async("gotoSomeWhere", [self](const QJsonArray& a) {
    if (self) self->gotoSomeWhere(whole(a.at(0).toDouble()), a.at(1).toString());
  });
  async("setSize", [self](const QJsonArray& a) {
    if (self) self->setSize(a.at(0).toDouble(), a.at(1).toDouble());
  });
  async("close", [self](const QJsonArray&) {
    if (self) self->close();
  });
  async("setShowNext", [self](const QJsonArray& a) {
    if (self && a.at(0).isDouble()) self->setShowNext(a.at(0).toDouble());
  });
  bridge_->addFunction(
      QStringLiteral("getWidth"), ScriptBridge::Kind::Sync,
      [self](const QJsonArray&) { return QJsonValue(self ? self->getWidth() : 0); });
  bridge_->addFunction(
      QStringLiteral("getHeight"), ScriptBridge::Kind::Sync,
      [self](const QJsonArray&) { return QJsonValue(self ? self->getHeight() : 0); });
  if (webView_) webView_->setScriptBridge(bridge_.get());
  bridge_->callPageFunction(QStringLiteral("iOSInitCompleted"), QJsonArray{true});
}

// The web view holds the bridge weakly: it finds none once this one goes (and a newer
// bridge set meanwhile stays). It is not touched here, as it may be going with its page.
HMPlugInJSNative::~HMPlugInJSNative() = default;

void HMPlugInJSNative::gotoSomeWhere(qint64 actionId, const QString& args) {
  const QJsonDocument doc = QJsonDocument::fromJson(args.toUtf8());
  const QJsonObject parsed = doc.isObject() ? doc.object() : QJsonObject();
  if (!HMPageRegistry::sharedInstance().runAdAction(viewController(), actionId, parsed)) {
    platform::core::Log::info(QStringLiteral("jsnative"),
                              QStringLiteral("no action runner for action %1").arg(actionId));
  }
  delegate_.with([](HMPlugInJSNativeDelegate& d) { d.called_gotoSomeWhere(); });
}

void HMPlugInJSNative::setSize(double first, double second) {
  const qint64 width = whole(second), height = whole(first);
  delegate_.with([&](HMPlugInJSNativeDelegate& d) { d.called_setSize(width, height); });
}

qint64 HMPlugInJSNative::getWidth() {
  std::optional<double> w;
  delegate_.with([&](HMPlugInJSNativeDelegate& d) { w = d.called_getWidth(); });
  return w ? whole(*w) : 0;
}

qint64 HMPlugInJSNative::getHeight() {
  std::optional<double> h;
  delegate_.with([&](HMPlugInJSNativeDelegate& d) { h = d.called_getHeight(); });
  return h ? whole(*h) : 0;
}

void HMPlugInJSNative::close() {
  bool closed = false;
  delegate_.with([&](HMPlugInJSNativeDelegate& d) { closed = d.called_close(); });
  if (closed) return;
  if (platform::ui::ViewController* host = viewController()) {
    if (platform::ui::NavigationController* nav = host->navigationController()) {
      nav->popViewControllerAnimated(true);
    }
  }
}

void HMPlugInJSNative::setShowNext(double time) {
  if (webUrl_.isEmpty() || !std::isfinite(time)) return;
  const QVariant value = std::floor(time) == time && std::fabs(time) < 9.0e15
                             ? QVariant(qint64(time))
                             : QVariant(time);
  platform::core::Preferences::standard().setObject(webUrl_, value);
}
