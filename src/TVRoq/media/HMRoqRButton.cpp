// STAND-IN until the local media pages land their TV button: same interface, plain look.
#include "HMRoqRButton.h"

#include "HMRoqSearchVC.h"
#include "ZEVCurState.h"
#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMRoqRemoteScreenMaker& HMRoqRemoteScreenMaker::shared() {
  return platform::core::AppContext::current().service<HMRoqRemoteScreenMaker>();
}

HMRoqRButton* HMRoqRButton::initWithController(ViewController* controller) {
  return new HMRoqRButton(QRect(0, 0, 54, 24), controller);
}

HMRoqRButton::HMRoqRButton(const QRect& frame, ViewController* controller)
    : Button(nullptr), superVC_(controller) {
  setGeometry(frame);
  initViews();
  connect(this, &Control::touchUpInside, this, [this] { rightItemAction(); });
}

void HMRoqRButton::initViews() {
  setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 12));
  refreshStatus();
}

void HMRoqRButton::refreshStatus() {
  const bool connected = ZEVCurState::sharedManager().m_isConnected();
  setTitle(connected ? QStringLiteral("操控板") : QStringLiteral("未连接"));
  setTitleColor(connected ? QColor(Qt::white) : rgb(182, 18, 26));
  setBackgroundColor(this, connected ? rgb(182, 18, 26) : QColor(Qt::white));
}

void HMRoqRButton::rightItemAction() {
  if (!superVC_) return;
  if (ZEVCurState::sharedManager().m_isConnected()) {
    auto& maker = HMRoqRemoteScreenMaker::shared();
    ViewController* remote = maker.make ? maker.make() : nullptr;
    if (!remote || !superVC_->navigationController()) {
      delete remote;
      platform::core::Log::info(QStringLiteral("tvmedia"), QStringLiteral("no TV remote screen"));
      return;
    }
    superVC_->navigationController()->pushViewController(remote, true);
    return;
  }
  superVC_->presentViewController(new NavigationController(new HMRoqSearchVC), true);
}
