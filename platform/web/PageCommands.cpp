#include "platform/web/PageCommands.h"

#include "platform/core/Log.h"
#include "platform/web/WebView.h"

namespace platform::web {

namespace {

const QString kCategory = QStringLiteral("web");

bool refuse(QStringView command, const char* why, const std::function<void()>& onRefused) {
  core::Log::info(kCategory, QStringLiteral("%1 refused: %2")
                                 .arg(core::Log::oneLine(command.toString()),
                                      QLatin1String(why)));
  if (onRefused) onRefused();
  return false;
}

}  // namespace

bool pageMay(WebView* view, PageAct act, QStringView command,
             const std::function<void()>& onRefused) {
  if (!view || !view->isOnTop()) return refuse(command, "the page is not on top", onRefused);
  if (act == PageAct::Open && !view->takeUserPress()) {
    return refuse(command, "no press in the page", onRefused);
  }
  return true;
}

PagePayment::PagePayment(WebView* view) : view_(view) {
  if (view_) view_->beginPayment();
}

PagePayment::~PagePayment() {
  if (view_) view_->endPayment();
}

std::shared_ptr<PagePayment> pageMayPay(WebView* view, PayTrigger trigger, QStringView command,
                                        const std::function<void()>& onRefused) {
  if (!view || !view->isOnTop()) {
    refuse(command, "the page is not on top", onRefused);
    return nullptr;
  }
  if (view->paymentRunning()) {
    refuse(command, "a payment of the page is running", onRefused);
    return nullptr;
  }
  const bool pressed =
      trigger == PayTrigger::Command ? view->takeUserPress() : view->pressedSinceLastPayment();
  if (!pressed) {
    refuse(command, "no press in the page", onRefused);
    return nullptr;
  }
  return std::make_shared<PagePayment>(view);
}

}  // namespace platform::web
