/*
 * Shows the page for a search that found no device, with two ways on: the button calls
 * toGuideAction, and a tap released elsewhere on the view calls toRefreshAction. Both callbacks
 * are tested when the event comes, so either may be left unset.
 */
#include "HMRoqSearchFailedView.h"

#include <QMouseEvent>
#include <cmath>

#include "platform/ui/Image.h"

using namespace platform::ui;

HMRoqSearchFailedView::HMRoqSearchFailedView(QWidget* parent) : View(parent) {
  setObjectName(QStringLiteral("roqSearchFailedView"));
  setBackgroundColor(this, Qt::white);
  picture_ = new ImageView(Image::named(QStringLiteral("roq_search_failed")), this);
  picture_->setContentMode(ContentMode::ScaleAspectFit);

  button_ = new Button(this);
  button_->setObjectName(QStringLiteral("roqSearchGuideButton"));
  button_->setTitle(QStringLiteral("搜不到设备?"), StateNormal);
  button_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  button_->setTitleColor(rgb(77, 77, 77), StateNormal);
  button_->setTitleColor(rgb(77, 77, 77, 0.6), StateHighlighted);
  connect(button_, &Control::touchUpInside, this, [this] {
    if (toGuideAction) toGuideAction();
  });
  // Half-point lines drawn as 1-point strips at the button's top and foot.
  topLine_ = new QWidget(button_);
  bottomLine_ = new QWidget(button_);
  for (QWidget* line : {topLine_, bottomLine_}) {
    setBackgroundColor(line, rgb(234, 234, 234));
    // The strips lie over the button's edges; letting the mouse through keeps those pixels part of
    // the button.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

void HMRoqSearchFailedView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  const qreal cx = width() / 2.0;
  // The picture is centred 49 above the middle, which leaves room for the button under it.
  const qreal cy = height() / 2.0 - 49;
  picture_->setGeometry(int(std::lround(cx - kPictureWidth / 2.0)),
                        int(std::lround(cy - kPictureHeight / 2.0)), kPictureWidth, kPictureHeight);
  // QRect::bottom() is top + height - 1, hence the + 1; the button then starts 49 below the
  // picture.
  button_->setGeometry(0, picture_->geometry().bottom() + 1 + 49, width(), kButtonHeight);
  topLine_->setGeometry(0, 0, width(), 1);
  bottomLine_->setGeometry(0, kButtonHeight - 1, width(), 1);
}

void HMRoqSearchFailedView::mousePressEvent(QMouseEvent* e) {
  // Taken, so that the touch's end comes here too.
  e->accept();
}

void HMRoqSearchFailedView::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // A finger that slides off the view before lifting cancels the refresh.
  if (rect().contains(e->position().toPoint()) && toRefreshAction) toRefreshAction();
}
