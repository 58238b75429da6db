#include "HMPayOrder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include "HMWXPaymentManager.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/Overlay.h"

namespace HMPayOrder {

namespace {
const QString kCategory = QStringLiteral("pay");
}

QString notifyURL() {
  return platform::core::Settings::shared().string(QStringLiteral("servers.payNotify")) +
         QStringLiteral("/payback/order");
}

bool isAllowedNotifyURL(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return false;
  }
  const QString host = parsed.host().toLower();
  for (const QJsonValue& allowed :
       platform::core::Settings::shared().value(QStringLiteral("pay.notifyHosts")).toArray()) {
    if (allowed.toString().toLower() == host) return true;
  }
  return false;
}

namespace {

// The result alert on screen, and the results that wait for it to go, oldest first.
QPointer<platform::ui::AlertView>& shownResult() {
  static QPointer<platform::ui::AlertView> shown;
  return shown;
}
QStringList& waitingResults() {
  static QStringList waiting;
  return waiting;
}
// At most this many results wait; a further one drops the oldest waiting.
constexpr qsizetype kMaxWaitingResults = 4;

void showNextResult();

// Shows the next result once the alert it watches has gone from the screen.
class ResultGone : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) {
      QMetaObject::invokeMethod(qApp, [] { showNextResult(); }, Qt::QueuedConnection);
    }
    return false;
  }
};

void showNextResult() {
  const QPointer<platform::ui::AlertView>& shown = shownResult();
  if ((shown && shown->isShown()) || waitingResults().isEmpty()) return;
  auto* alert = new platform::ui::AlertView(QString(), waitingResults().takeFirst(),
                                            QStringLiteral("OK"), {});
  shownResult() = alert;
  alert->installEventFilter(new ResultGone(alert));
  alert->show();
}

}  // namespace

void showResultAlert(int code) {
  const QString text = code == 0 ? QStringLiteral("支付成功!") : QStringLiteral("支付失败!");
  // One result alert at a time, each in turn: a result that comes while one shows waits
  // for it to go, so what one payment said is never replaced by another's.
  QStringList& waiting = waitingResults();
  waiting << text;
  while (waiting.size() > kMaxWaitingResults) waiting.removeFirst();
  showNextResult();
}

void payOrderWithInfo_notifyURL(const QJsonObject& info, const QString& notify, ResultBlock block) {
  if (!isAllowedNotifyURL(notify)) {
    platform::core::Log::warn(kCategory,
                              QStringLiteral("refused the notification address of a payment"));
    const QJsonValue id = info.value(QStringLiteral("orderId"));
    const QString orderId = id.isDouble() ? QString::number(id.toInteger()) : id.toString();
    platform::core::dispatchMain([block, orderId] {
      if (block) block(-1, orderId);
    });
    return;
  }
  HMWXPaymentManager::sharedManager().payOrderByInfo_notifyURL_withBlock(info, notify,
                                                                         std::move(block));
}

void payOrder(qint64 type, const QString& text, Callback callback, Busy busy) {
  if (text.isEmpty()) {
    if (callback) callback(0);
    return;
  }
  const QJsonDocument doc = platform::core::json::document(text.toUtf8());
  if (type != 0) return;
  const QJsonObject info = doc.object();
  if (!doc.isObject() || !info.contains(QStringLiteral("orderNo")) ||
      !info.contains(QStringLiteral("totalPayment"))) {
    platform::core::Log::warn(kCategory, QStringLiteral("a payment without its order"));
    if (callback) callback(0);
    return;
  }
  if (busy) busy(true);
  HMWXPaymentManager::sharedManager().payOrderByInfo_notifyURL_withBlock(
      info, notifyURL(), [callback, busy](int code, const QString&) {
        if (busy) busy(false);
        // Every code but 0 is "not paid": a code WeChat Pay adds later (or an error of
        // its own) still answers the page, which otherwise waits for ever.
        if (callback) callback(code == 0 ? 1 : 0);
        showResultAlert(code);
      });
}

}  // namespace HMPayOrder
