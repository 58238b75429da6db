#include "TempViewController.h"

#include "ACLanguageUtil.h"
#include "VSBaseWidgets.h"
#include "platform/media/Capture.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"

using namespace platform::ui;

TempViewController::TempViewController(QObject* parent) : VSBaseViewController(parent) {}

TempViewController::~TempViewController() {
  if (qrView_) qrView_->setDelegate(static_cast<SHBQRViewDelegate*>(nullptr));
}

void TempViewController::viewDidLoad() {
  VSBaseViewController::viewDidLoad();
  vs_setTitleText(QStringLiteral("扫描"));
  setBackgroundColor(view(), Qt::white);
  qrView_ = new SHBQRView(view()->rect(), view());
  qrView_->setObjectName(QStringLiteral("vsQrView"));
  qrView_->setDelegate(static_cast<SHBQRViewDelegate*>(this));
  auto* label = new VSLabel(qrView_);
  label->setObjectName(QStringLiteral("vsQrHint"));
  label->setText(QStringLiteral("将二维码放入扫描框中扫描,注意手勿抖动,勿倾斜"));
  label->setTextAlignment(Qt::AlignCenter);
  label->setTextColor(Qt::white);
  label->setFont(systemFont(13));
  label->setGeometry(0, qrView_->height() - 50 - 50, qrView_->width(), 50);
  qrView_->show();
  if (!qrView_->session() || !qrView_->session()->input()) tellNoCamera();
}

// Without a camera the scanner is a black box that never reads anything: the user hears
// why, in the words the booking pages use, and goes back.
void TempViewController::tellNoCamera() {
  const ACLanguageUtil& lang = ACLanguageUtil::sharedInstance();
  auto* alert = new AlertView(
      QString(), lang.localizedStringForKey(QStringLiteral("MORE_ALERT_CAMERA_NOT_SUPPORT")),
      lang.localizedStringForKey(QStringLiteral("MORE_ALERT_OK")), {});
  QPointer<TempViewController> self(this);
  alert->onClickedButtonAtIndex = [self](int) {
    if (!self) return;
    NavigationController* nav = self->navigationController();
    if (nav && nav->topViewController() == self) nav->popViewControllerAnimated(true);
  };
  alert->show();
}

// The scanner reports the same code with every frame that holds it; only the first
// one leaves the screen and reaches the delegate.
void TempViewController::qrView_ScanResult(SHBQRView* view, const QString& result) {
  if (handled_) return;
  handled_ = true;
  if (NavigationController* nav = navigationController()) {
    if (nav->topViewController() == this) nav->popViewControllerAnimated(true);
  }
  delegate_.with([&](TempViewControllerDelegate& d) { d.ScanQrView_ScanResult(view, result); });
}
