/*
 * Runs the colours of a text button from its touch signals: a press fades the background, a
 * release settles it and then tells the delegate, and a touch that ends outside or is cancelled
 * goes back to the normal colour. These changes go through showColor, which records the target in
 * shown_ so that a newer colour cuts off an older fade.
 */
#include "ZEVRemoteBtnView.h"

#include <QPointer>

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ZEVRemoteBtnView::ZEVRemoteBtnView(const QRect& frame, QWidget* parent) : Button(parent) {
  setGeometry(frame);
  titleLabel_ = new Label(this);
  titleLabel_->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 14));
  titleLabel_->setTextColor(Qt::white);
  titleLabel_->setTextAlignment(Qt::AlignCenter);
  // The label covers the whole button, so touches must pass through it to reach the control.
  titleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setBackgroundColor(titleLabel_, Qt::transparent);
  titleLabel_->setGeometry(rect());
  connect(this, &Control::touchDown, this, &ZEVRemoteBtnView::douchDown);
  connect(this, &Control::touchUpInside, this, &ZEVRemoteBtnView::touchUpInside);
  connect(this, &Control::touchUpOutside, this, &ZEVRemoteBtnView::touchCancel);
  connect(this, &Control::touchCancel, this, &ZEVRemoteBtnView::touchCancel);
}

void ZEVRemoteBtnView::resizeEvent(QResizeEvent* e) {
  Button::resizeEvent(e);
  titleLabel_->setGeometry(rect());
}

void ZEVRemoteBtnView::setTitle(const QString& title) { titleLabel_->setText(title); }

void ZEVRemoteBtnView::setNormalColor_hightLightColor(const QColor& normal,
                                                      const QColor& highlight) {
  normalColor_ = normal;
  highColor_ = highlight;
  showColor(normalColor_);
}

void ZEVRemoteBtnView::resetColor() {
  isHigh_ = false;
  showColor(normalColor_);
}

void ZEVRemoteBtnView::showColor(const QColor& c, bool animated) {
  const QColor from = shown_;
  shown_ = c;
  if (!animated) {
    setBackgroundColor(this, c);
    return;
  }
  QPointer<ZEVRemoteBtnView> self(this);
  Animator::animateValue(
      this, AnimationOptions{kPressMs, 0, Curve::EaseInOut}, [self, from, c](double t) {
        // A step of an older fade must not paint over a colour set since.
        if (!self || self->shown_ != c) return;
        // Halfway from alpha 0 to alpha 51 this gives 25, as the fraction is dropped.
        const auto mix = [t](int a, int b) { return int(a + (b - a) * t); };
        setBackgroundColor(self, QColor(mix(from.red(), c.red()), mix(from.green(), c.green()),
                                        mix(from.blue(), c.blue()), mix(from.alpha(), c.alpha())));
      });
}

void ZEVRemoteBtnView::douchDown() { showColor(isHigh_ ? normalColor_ : highColor_, true); }

void ZEVRemoteBtnView::touchUpInside() {
  if (highWhenUp_) {
    showColor(isHigh_ ? normalColor_ : highColor_);
    isHigh_ = !isHigh_;
  } else {
    showColor(normalColor_);
  }
  // Called last, so the delegate finds isHigh_ already settled and may reset it.
  if (auto* d = delegate_.get()) d->remoteBtnViewClick(this);
}

void ZEVRemoteBtnView::touchCancel() {
  isHigh_ = false;
  showColor(normalColor_);
}
