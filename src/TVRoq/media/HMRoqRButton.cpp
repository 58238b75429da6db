/*
 * Paints the connection state as a title on a pill and turns a tap into one of two screens. The
 * look is the state read at the last refreshStatus, while rightItemAction reads it anew, so the
 * two can differ until the next refresh. The hosting controller is held weakly, and a tap does
 * nothing once it is gone.
 */
#include "HMRoqRButton.h"

#include <QPainter>

#include "HMRoqSearchVC.h"
#include "ZEVTVRqRemoteViewController.h"
#include "ZEVCurState.h"
#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

HMRoqRemoteScreenMaker& HMRoqRemoteScreenMaker::shared() {
  return platform::core::AppContext::current().service<HMRoqRemoteScreenMaker>();
}

HMRoqRButton* HMRoqRButton::initWithController(ui::ViewController* controller) {
  return initWithFrame_controller(QRect(0, 0, 54, 24), controller);
}

HMRoqRButton* HMRoqRButton::initWithFrame_controller(const QRect& frame,
                                                     ui::ViewController* controller) {
  return new HMRoqRButton(frame, controller);
}

HMRoqRButton::HMRoqRButton(const QRect& frame, ui::ViewController* controller)
    : ui::Button(nullptr), superVC_(controller) {
  // The size has to be set before initViews, because refreshStatus paints the pill at the button's
  // current size.
  setGeometry(frame);
  setFixedSize(frame.size());
  setObjectName("roqRButton");
  initViews();
}

void HMRoqRButton::initViews() {
  setTitleFont(ui::font("Helvetica", 12));
  refreshStatus();
  connect(this, &ui::Control::touchUpInside, this, &HMRoqRButton::rightItemAction);
}

void HMRoqRButton::refreshStatus() {
  const bool connected = ZEVCurState::sharedManager().m_isConnected();
  setTitle(connected ? QStringLiteral("操控板") : QStringLiteral("未连接"), ui::StateNormal);
  setTitleColor(connected ? QColor(Qt::white) : ui::rgb(77, 77, 77), ui::StateNormal);
  setTitleColor(ui::rgb(255, 255, 255, 0.6), ui::StateHighlighted);
  // A pill of corner radius 12 behind the title.
  const QColor fill = connected ? ui::rgb(80, 90, 87) : ui::rgb(205, 205, 205);
  // An empty size would give a null pixmap that cannot be painted on, so 54 by 24 stands in.
  QPixmap pill(size().isEmpty() ? QSize(54, 24) : size());
  pill.fill(Qt::transparent);
  {
    // The block ends the painter before the pixmap is handed on to become an image.
    QPainter p(&pill);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(pill.rect()), 12, 12);
  }
  setBackgroundImage(ui::Image::fromPixmap(pill), ui::StateNormal);
  update();
}

void HMRoqRButton::rightItemAction() {
  if (!superVC_) return;
  if (ZEVCurState::sharedManager().m_isConnected()) {
    auto& maker = HMRoqRemoteScreenMaker::shared();
    ui::ViewController* remote = maker.make ? maker.make() : new ZEVTVRqRemoteViewController;
    if (!remote) return;
    // Without a navigation stack nothing takes the new screen over, so it is deleted instead of
    // leaking.
    if (auto* nav = superVC_->navigationController())
      nav->pushViewController(remote, true);
    else
      delete remote;
    return;
  }
  superVC_->presentViewController(new ui::NavigationController(new HMRoqSearchVC), true);
}
