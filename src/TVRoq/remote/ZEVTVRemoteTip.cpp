/*
 * Lays one tip picture on each screen-wide page of a paging scroll view and keeps the page
 * indicator in step. The constructor builds the overlay without pictures; reloadTipImages then
 * sets page count, content width and pictures together, and scrolling comes back through
 * scrollViewDidScroll. Closing fades and hides the overlay but does not delete it.
 */
#include "ZEVTVRemoteTip.h"

#include <QPointer>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
int tvRemoteTipScreenWidth() { return platform::core::DeviceInfo::shared().profile().width; }
}  // namespace

ZEVTVRemoteTip::ZEVTVRemoteTip(QWidget* parent) : QWidget(parent) {
  const auto profile = platform::core::DeviceInfo::shared().profile();
  setGeometry(0, 0, profile.width, profile.height);
  setBackgroundColor(this, QColor(0, 0, 0, 230));
  scroll_ = new ScrollView(this);
  scroll_->setGeometry(rect());
  scroll_->pagingEnabled = true;
  scroll_->setDelegate(this);
  scroll_->showsHorizontalScrollIndicator = false;
  scroll_->showsVerticalScrollIndicator = false;

  close_ = new ZEVAlphaButton(QRect(width() - 80, 20, 80, 80), this);
  close_->setObjectName(QStringLiteral("remoteTipClose"));
  close_->setImage_forState(Image::named(QStringLiteral("tip_close_icon")), StateNormal);
  setBackgroundColor(close_, Qt::transparent);
  connect(close_, &Control::touchUpInside, this, &ZEVTVRemoteTip::backBtnClick);

  pageControl_ = new PageControl(this);
  pageControl_->setGeometry(100, height() - 70 - 27, 120, 27);
  pageControl_->setNumberOfPages(1);
  pageControl_->setCurrentPage(0);
  pageControl_->pageIndicatorTintColor = QColor(87, 87, 87);
  pageControl_->currentPageIndicatorTintColor = QColor(182, 18, 26);
}

void ZEVTVRemoteTip::reloadTipImages(const QStringList& names) {
  if (names.isEmpty()) {
    setAlpha(this, 0);
    // Transparent, it must not take the taps meant for what lies beneath.
    hide();
    return;
  }
  // The old pictures are detached as well as scheduled for deletion, because deleteLater waits for
  // the event loop and they would lie among the new ones until then.
  for (QWidget* w :
       scroll_->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->setParent(nullptr);
    w->deleteLater();
  }
  pageControl_->setNumberOfPages(int(names.size()));
  // Three names on an overlay 375 wide give a content width of 1125. The height stays one below
  // the overlay's, so nothing is left to scroll vertically.
  scroll_->setContentSize(QSizeF(qreal(width()) * names.size(), height() - 1));
  for (int i = 0; i < names.size(); ++i) {
    const Image picture = Image::named(names[i]);
    auto* iv = new ImageView(picture, scroll_->contentView());
    iv->setContentMode(ContentMode::Center);
    iv->setGeometry(QRectF(i * width(), 120, width(), picture.size().height()).toRect());
    iv->show();
  }
}

void ZEVTVRemoteTip::backBtnClick() {
  // The fade can outlast the overlay; the guarded pointer turns null when it is destroyed.
  QPointer<ZEVTVRemoteTip> self(this);
  Animator::animate(this, ViewTarget{{}, 0.0, {}}, AnimationOptions{kFadeMs, 0, Curve::EaseInOut},
                    [self](bool finished) {
                      // Faded out, it would still catch every tap over the screen.
                      if (self && finished) self->hide();
                    });
}

void ZEVTVRemoteTip::scrollViewDidScroll(ScrollView& s) {
  // The cast drops the fraction, so the indicator moves on only when a page has fully arrived: at
  // width 375, offset 374 is still page 0 and 375 is page 1.
  pageControl_->setCurrentPage(int(s.contentOffset().x() / tvRemoteTipScreenWidth()));
}
