#include "HMLotteryView.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

#include "HMPointsUI.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/ui/View.h"
#include "platform/web/ScriptBridge.h"

HMLotteryView::HMLotteryView(const QRect& frame, const QString& url,
                             platform::ui::ViewController* viewController, QWidget* parent)
    : QWidget(parent), url_(url), currentVC_(viewController) {
  setObjectName(QStringLiteral("lotteryWebFrame"));
  setGeometry(frame);
  auto* web = new platform::web::WebView(this);
  web->setObjectName(QStringLiteral("lotteryWebView"));
  web->setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
  // A phone's dialog shows no scroll bars; a page taller than the dialog still scrolls.
  web->setShowsScrollBars(false);
  webView_ = web;
  fitPage();
  makeBridge();
  const qint64 seconds = platform::core::clock().nowMs() / 1000;
  // Only web addresses load; another leaves the view empty (the close key still works).
  if (const std::optional<QUrl> address = HMPointsUI::webAddress(lotteryAddress(url_, seconds))) {
    web->loadRequest(*address);
  }
}

HMLotteryView::~HMLotteryView() {
  pluginJSNative_.reset();
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

QString HMLotteryView::lotteryAddress(const QString& url, qint64 seconds) {
  if (url.endsWith(QLatin1Char('?'))) return QStringLiteral("%1&time=%2").arg(url).arg(seconds);
  // The time joins a query already there rather than starting a second one.
  const qsizetype fragment = url.indexOf(QLatin1Char('#'));
  const QString head = fragment < 0 ? url : url.left(fragment);
  const QString tail = fragment < 0 ? QString() : url.mid(fragment);
  const QChar joiner = head.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
  return QStringLiteral("%1%2time=%3%4").arg(head).arg(joiner).arg(seconds).arg(tail);
}

void HMLotteryView::makeBridge() {
  // The new bridge takes the web view before the old one goes.
  std::unique_ptr<HMPlugInJSNative> bridge(new HMPlugInJSNative(currentVC_, webView_, url_));
  bridge->setDelegate(static_cast<HMPlugInJSNativeDelegate*>(this));
  pluginJSNative_ = std::move(bridge);
}

HMPlugInShare* HMLotteryView::pluginShare() {
  if (!pluginShare_) pluginShare_ = std::make_unique<HMPlugInShare>(currentVC_);
  return pluginShare_.get();
}

void HMLotteryView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fitPage();
}

void HMLotteryView::fitPage() {
  if (!webView_) return;
  webView_->setGeometry(rect());
  // The page is laid out for the screen's width and scaled to fit the view, as the
  // dialog's pages expect: at 0.7 of the screen a page of the screen's width shows whole.
  const int screen = platform::core::DeviceInfo::shared().profile().size().width();
  if (width() > 0 && screen > 0) webView_->setZoomFactor(double(width()) / screen);
}

QSize HMLotteryView::fittedSize(qint64 width, qint64 height, const QSize& screen) {
  const int w = int(std::clamp<qint64>(width, 0, std::max(0, screen.width() - 2 * kSideMargin)));
  const int h = int(std::clamp<qint64>(height, 0, std::max(0, screen.height() - 2 * kTopMargin)));
  return QSize(w, h);
}

void HMLotteryView::resetScreenWidth_Height(qint64 width, qint64 height) {
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  const QSize size = fittedSize(width, height, screen);
  setGeometry((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2,
              size.width(), size.height());
}

void HMLotteryView::oc_callback_parameter(const QString& name, const QString& argument) {
  if (pluginJSNative_) pluginJSNative_->bridge()->callPageFunction(name, QJsonArray{argument});
}

void HMLotteryView::webViewDidFinishLoad(platform::web::WebView& view) {
  makeBridge();
  oc_callback_parameter(QStringLiteral("setDeviceType"), QStringLiteral("iOS"));
  // Systems before 9.0 showed wide pages unscaled; the engine here scales pages itself,
  // so the fix is only reported.
  if (platform::core::DeviceInfo::shared().systemVersion() < QStringLiteral("9.0")) {
    const double content = view.contentSize().width();
    const double ratio = content > 0 ? width() / content : 1;
    if (ratio < 0.9) {
      platform::core::Log::info(
          QStringLiteral("lottery"),
          QStringLiteral("Zoom out fix for web view: %1").arg(ratio, 0, 'f', 6));
    }
  }
}

void HMLotteryView::called_gotoSomeWhere() {
  delegate_.with([](HMLotteryViewDelegate& d) { d.lotteryClosed(); });
}

void HMLotteryView::called_setSize(qint64 width, qint64 height) {
  resetScreenWidth_Height(width, height);
  delegate_.with([&](HMLotteryViewDelegate& d) { d.changeLotteryWidth_Height(width, height); });
}

bool HMLotteryView::called_close() {
  delegate_.with([](HMLotteryViewDelegate& d) { d.lotteryClosed(); });
  return true;
}
