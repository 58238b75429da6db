/*
 * Lays a dimmed layer over its parent, with a web view in the middle and a close key on that
 * view's corner. The constructor builds everything and shows the children. After that the web view
 * drives the layer through its delegate calls: a size change places the key again, a close request
 * takes the same path as the key, and web actions are passed on to this layer's own delegate.
 */
#include "HMLotteryBaseView.h"

#include <cmath>

#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

HMLotteryBaseView::HMLotteryBaseView(const QRect& frame, const QString& url,
                                     ViewController* viewController, QWidget* parent)
    : QWidget(parent), url_(url), currentVC_(viewController) {
  setObjectName(QStringLiteral("lotteryView"));
  setGeometry(frame);
  setBackgroundColor(this, rgb(0, 0, 0, 0.4));

  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  const int w = int(std::lround(screen.width() * 0.7)), h = int(std::lround(w * 1.5));
  // A 400 by 800 screen gives 280 by 420 at (60, 190). The position is in screen terms but used
  // inside this widget, so it is centred only when the frame covers the screen from its origin.
  lotteryView_ = new HMLotteryView(QRect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h),
                                   url, viewController, this);
  lotteryView_->setDelegate(static_cast<HMLotteryViewDelegate*>(this));
  lotteryView_->show();

  btnCancel_ = new Button(this);
  btnCancel_->setObjectName(QStringLiteral("lotteryClose"));
  btnCancel_->setImage(Image::named(QStringLiteral("tolvekpop_btn_back")));
  btnCancel_->setImage(Image::named(QStringLiteral("tolvekpop_btn_back")), StateHighlighted);
  connect(btnCancel_, &Control::touchUpInside, this, &HMLotteryBaseView::onCancelClicked);
  placeCancel();
  btnCancel_->show();
  // Escape closes the overlay as the close key does, wherever the focus is in the window
  // (the page's own keys included): the page cannot keep it open.
  setEscapeAction(this, [this] { onCancelClicked(); });
  // No delegate is set yet: the first notice comes after the page's first resize.
  delegate_.with([](HMLotteryBaseViewDelegate& d) { d.onLotteryShowed(); });
}

void HMLotteryBaseView::placeCancel() {
  if (!btnCancel_ || !lotteryView_) return;
  // Rounds to 22, so a web view at (60, 190) puts the key at (49, 179), half of it outside the
  // corner. Raising it keeps the inner half above the web view.
  const int side = int(std::lround(kCloseSize));
  const QPoint corner = lotteryView_->geometry().topLeft();
  btnCancel_->setGeometry(corner.x() - side / 2, corner.y() - side / 2, side, side);
  btnCancel_->raise();
}

void HMLotteryBaseView::onCancelClicked() {
  // The close key, Escape and lotteryClosed all end here. Hiding comes first, so the delegate
  // finds the layer already hidden.
  hide();
  delegate_.with([](HMLotteryBaseViewDelegate& d) { d.onLotteryCancelClicked(); });
  platform::kits::Analytics::shared().event(QStringLiteral("id_lottory_enter_clicked"));
}

// The sizes passed in are not used: placeCancel reads the web view's real geometry when the queued
// block runs. The guarded pointer covers a layer destroyed before then. Only the children are
// shown, so a hidden layer stays hidden.
void HMLotteryBaseView::changeLotteryWidth_Height(qint64, qint64) {
  QPointer<HMLotteryBaseView> self(this);
  platform::core::mainQueue()->async([self] {
    if (!self) return;
    setBackgroundColor(self, rgb(0, 0, 0, 0.4));
    self->placeCancel();
    if (self->lotteryView_) self->lotteryView_->show();
    if (self->btnCancel_) self->btnCancel_->show();
    self->delegate_.with([](HMLotteryBaseViewDelegate& d) { d.onLotteryShowed(); });
  });
}

void HMLotteryBaseView::lotteryViewDidReceiveWebActionWithID_args_jsCallBack(
    qint64 actionId, const QString& args, const QString& jsCallBack) {
  // The arguments are captured by reference, which holds only while the delegate is called before
  // this method returns.
  delegate_.with([&](HMLotteryBaseViewDelegate& d) {
    d.lotteryView_didReceiveWebActionWithID_args_jsCallBack(actionId, args, jsCallBack);
  });
}
