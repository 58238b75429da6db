/*
 * Stacks a picture, a message and a button in one centred column and runs the stored block on each
 * tap. The constructor creates the children and resizeEvent places them, so their horizontal
 * positions follow the view's width while the vertical ones depend only on the picture's height.
 */
#include "VSNetErrorView.h"

#include "VSCategories.h"

using namespace platform::ui;

VSNetErrorView::VSNetErrorView(std::function<void()> callBack, QWidget* parent)
    : View(parent), callBack_(std::move(callBack)) {
  setObjectName(QStringLiteral("vsNetErrorView"));
  imageView_ = new VSImageView(Image::named(QStringLiteral("icon_wifi")), this);
  title_ = new VSLabel(this);
  title_->setText(QStringLiteral("哎呦，网络未连接...\r\n建议检查网络后刷新再试"));
  title_->setFont(systemFont(13));
  title_->setTextColor(rgb(51, 51, 51));
  title_->setTextAlignment(Qt::AlignCenter);
  title_->setNumberOfLines(0);
  title_->setWordWrap(true);
  platform::ui::setBackgroundColor(title_, Qt::transparent);
  button_ = new VSButton(this);
  button_->setObjectName(QStringLiteral("vsNetErrorRefresh"));
  button_->setTitle(QStringLiteral("刷新"));
  button_->setTitleColor(Qt::white);
  button_->setTitleFont(systemFont(14));
  button_->setBackgroundImage(
      Image::withColor(QColor::fromRgbF(0.39453125, 0.078125, 0.52734375), QSizeF(60, 25)));
  // Corners of 2 points, the button clipped to them; its 1-point border is clear, so it
  // draws nothing over the fill.
  UIView::vs_setCornerRadius(button_, 2);
  connect(button_, &Control::touchUpInside, this, &VSNetErrorView::doRefreshClick);
}

void VSNetErrorView::doRefreshClick() {
  if (callBack_) {
    // The block may replace callBack_ or delete this view; the copy keeps the running function
    // alive either way.
    const std::function<void()> block = callBack_;
    block();
  }
}

void VSNetErrorView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  const QSizeF img = imageView_->image().size();
  imageView_->setGeometry(
      QRectF((width() - img.width()) / 2, 0, img.width(), img.height()).toRect());
  // For a picture of height h the title starts at h + 25 and the button at h + 90, ending at h +
  // 115. Within the 188 of wy_height() that leaves room for a picture up to 73 high.
  const int titleTop = int(img.height()) + 25;
  title_->setGeometry(0, titleTop, width(), 45);
  button_->setGeometry((width() - 60) / 2, titleTop + 45 + 20, 60, 25);
}
