/*
 * Builds the tile in one of two layouts and reports icon taps to the delegate. The fixed-frame
 * constructor places its children once, from the frame it is given. The other two constructors
 * mark the tile as constrained, and its children are then laid out again at each resize, because
 * the final size may come after construction. Taps from either layout end in onIconClicked, which
 * picks the delegate method by login type.
 */
#include "HMHudView.h"

#include <QPainter>

#include "platform/ui/ImageView.h"

using namespace platform::ui;

HMHudView::HMHudView(const QRect& frame, const Image& image, const QString& text,
                     unsigned shareType, QWidget* parent)
    : QWidget(parent), shareType_(shareType) {
  // The frame must be set first: initViewsWithImage_text computes its positions from width() and
  // height().
  setGeometry(frame);
  initViewsWithImage_text(image, text);
}

HMHudView::HMHudView(const Image& image, const QString& text, int loginType, QWidget* parent)
    : QWidget(parent), loginType_(loginType) {
  setImage_text(image, text);
}

HMHudView::HMHudView(const Image& image, const Image& subImage, const QString& text,
                     QWidget* parent)
    : QWidget(parent) {
  setImage_subImage_text(image, subImage, text);
}

void HMHudView::makeIcon(const Image& image) {
  icon_ = new Button(this);
  icon_->setObjectName(QStringLiteral("hudIcon"));
  icon_->setBackgroundImage(image, StateNormal);
  icon_->setBackgroundImage(image, StateHighlighted);
  connect(icon_, &Control::touchUpInside, this, &HMHudView::onIconClicked);
}

void HMHudView::initViewsWithImage_text(const Image& image, const QString& text) {
  const double W = width(), H = height();
  // The same margin is used left, right, above the icon and between icon and caption. In an 85 by
  // 110 frame m is 15, so the icon sits at (15, 15) and the caption starts at 85 with a height of
  // 25.
  const double m = (W - 55) / 2;
  makeIcon(image);
  icon_->setGeometry(qRound(m), qRound(m), 55, 55);
  // Share type 0 gets no caption label; its text becomes the title of the icon button itself.
  if (shareType_ != 0) {
    caption_ = new Label(text, this);
    caption_->setGeometry(0, qRound(2 * m + 55), qRound(W), qRound(H - 55 - 2 * m));
    caption_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
    caption_->setTextAlignment(Qt::AlignCenter);
    caption_->setTextColor(rgb(58, 58, 58));
  } else {
    icon_->setTitle(text, StateNormal);
    icon_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
    icon_->setTitleColor(rgb(182, 18, 26), StateNormal);
    icon_->setTitleColor(rgb(182, 18, 26, 0.6), StateHighlighted);
  }
}

void HMHudView::setImage_text(const Image& image, const QString& text) {
  constrained_ = true;
  makeIcon(image);
  caption_ = new Label(text, this);
  caption_->setFont(systemFont(12));
  caption_->setTextAlignment(Qt::AlignCenter);
  caption_->setTextColor(rgb(58, 58, 58));
  layoutConstrained();
}

void HMHudView::setImage_subImage_text(const Image& image, const Image& sub, const QString& text) {
  setImage_text(image, text);
  badge_ = new ImageView(sub, icon_);
  // The badge covers the middle of the icon, so it must let mouse events through for the button to
  // receive the tap.
  badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
  caption_->setFont(systemFont(15));
  caption_->setTextColor(Qt::white);
  layoutConstrained();
}

void HMHudView::layoutConstrained() {
  // Fixed-frame tiles stop here; resize events reach them too, and their placement must stay as
  // built.
  if (!constrained_) return;
  const int w = width();
  icon_->setGeometry(0, 0, w, w);
  // The caption gets what is left under the square icon, and no height at all when the tile is not
  // taller than it is wide.
  caption_->setGeometry(0, w, w, std::max(0, height() - w));
  // The badge keeps 30 % of the circle free around it (30 points on a 100-point tile).
  const int inset = w * 3 / 10;
  if (badge_) badge_->setGeometry(QRect(0, 0, w, w).adjusted(inset, inset, -inset, -inset));
}

void HMHudView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutConstrained();
}

void HMHudView::onIconClicked() {
  HMHudViewDelegate* d = delegate_.get();
  if (!d) return;
  // A non-zero login type takes precedence; otherwise the share type is reported, even when it is
  // 0.
  if (loginType_ != 0) {
    d->hudView_loginByType(this, loginType_);
  } else {
    d->hudView_onClickedType(this, shareType_);
  }
}
