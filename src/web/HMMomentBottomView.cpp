/*
 * Draws a bar with a good half and a share half at the bottom of its parent and slides it in and
 * out. initViewsWithGood_Share builds the children; until then layout and the setters find null
 * pointers and draw nothing. Taps and finished slides are only reported to the delegate, and new
 * numbers come back through setGoodStatus_count and setShareCount.
 */
#include "HMMomentBottomView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMMomentBottomView::HMMomentBottomView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("momentBottomView"));
  platform::ui::setBackgroundColor(this, Qt::white);
}

// Call it once: each call creates a fresh set of children and points the members at the new ones.
void HMMomentBottomView::initViewsWithGood_Share(qint64 good, qint64 share) {
  auto* rule = new QWidget(this);
  rule->setObjectName(QStringLiteral("bottomRule"));
  platform::ui::setBackgroundColor(rule, rgb(189, 190, 193));
  rule->setAttribute(Qt::WA_TransparentForMouseEvents);
  rule_ = rule;
  const auto half = [this](const char* name, const char* icon, QPointer<ImageView>& image,
                           QPointer<Label>& label) {
    auto* button = new Button(this, Button::Custom);
    button->setObjectName(QLatin1String(name));
    image = new ImageView(button);
    image->setImage(Image::named(QLatin1String(icon)));
    // Icon and label let the mouse through, so a press anywhere in the half reaches the button
    // beneath them.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    label = new Label(button);
    label->setTextAlignment(Qt::AlignLeft);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextColor(rgb(70, 70, 70));
    label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::ui::setBackgroundColor(label, Qt::transparent);
    return button;
  };
  // The good half starts with the "no" icon whatever liked_ holds; setGoodStatus_count switches
  // it.
  goodButton_ = half("bottomGoodButton", "moments_detail_good_no", imageGood_, labelGood_);
  shareButton_ = half("bottomShareButton", "moments_detail_share", imageShare_, labelShare_);
  imageGood_->setObjectName(QStringLiteral("imageGood"));
  imageShare_->setObjectName(QStringLiteral("imageShare"));
  labelGood_->setObjectName(QStringLiteral("momentBarGood"));
  labelShare_->setObjectName(QStringLiteral("momentBarShare"));
  connect(goodButton_, &Control::touchUpInside, this, [this] { onGoodClicked(); });
  connect(shareButton_, &Control::touchUpInside, this, [this] { onShareCliked(); });
  labelGood_->setText(QString::number(good));
  labelShare_->setText(QString::number(share));
  // Resizes that came before the children existed were skipped by layoutBar, so the first layout
  // has to be done here.
  layoutBar();
}

void HMMomentBottomView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutBar();
}

void HMMomentBottomView::layoutBar() {
  if (!rule_) return;
  const double w = width();
  // A quarter of the bar is the centre of one half, and since icons and labels are placed inside
  // their button, the same value serves both. At width 320 it is 80: both icons are centred at 65
  // (54.75 + 10.25 and 58.75 + 6.25) and both labels start at 95.
  const double c = w / 4;
  rule_->setGeometry(0, 0, width(), 1);
  goodButton_->setGeometry(QRectF(0, 0, w / 2, kHeight).toRect());
  shareButton_->setGeometry(QRectF(w / 2, 0, w / 2, kHeight).toRect());
  imageGood_->setGeometry(QRectF(c - 10.25 - 15, 15.75, 20.5, 17.5).toRect());
  imageShare_->setGeometry(QRectF(c - 6.25 - 15, 17, 12.5, 15).toRect());
  labelGood_->setGeometry(QRectF(c + 15, 0, 100, kHeight).toRect());
  labelShare_->setGeometry(QRectF(c + 15, 0, 100, kHeight).toRect());
}

void HMMomentBottomView::setGoodStatus_count(bool liked, qint64 count) {
  liked_ = liked;
  // Before the children exist only liked_ is remembered; the count is not kept.
  if (imageGood_) {
    imageGood_->setImage(
        Image::named(QLatin1String(liked ? "moments_detail_good_yes" : "moments_detail_good_no")));
  }
  if (labelGood_) labelGood_->setText(QString::number(count));
}

void HMMomentBottomView::setShareCount(qint64 count) {
  if (labelShare_) labelShare_->setText(QString::number(count));
}

void HMMomentBottomView::onGoodClicked() {
  // A tap changes neither the icon nor the number; they stay until setGoodStatus_count is called.
  delegate_.with([](HMMomentBottomViewDelegate& d) { d.onGoodClicked(); });
}

void HMMomentBottomView::onShareCliked() {
  delegate_.with([](HMMomentBottomViewDelegate& d) { d.onShareClicked(); });
}

void HMMomentBottomView::placeFor(bool hidden) {
  if (!parentWidget()) return;
  const int h = parentWidget()->height();
  // Puts the bar in place at once, without animation or a word to the delegate. In a parent 600
  // high its top is at 600 when hidden, just below the visible area, and at 600 - kHeight when
  // shown.
  setGeometry(0, hidden ? h : h - kHeight, parentWidget()->width(), kHeight);
}

void HMMomentBottomView::showBase() { slideTo(false); }
void HMMomentBottomView::hideBase() { slideTo(true); }

void HMMomentBottomView::slideTo(bool hidden) {
  if (!parentWidget()) return;
  const int h = parentWidget()->height();
  // The target is worked out once, from the parent's size as the slide begins; a parent resized
  // meanwhile does not move it.
  const QRect to(0, hidden ? h : h - kHeight, parentWidget()->width(), kHeight);
  QPointer<HMMomentBottomView> self(this);
  Animator::animate(this, ViewTarget{to, {}, {}}, AnimationOptions{kSlideMs, 0, Curve::EaseInOut},
                    [self, hidden](bool finished) {
                      // The delegate hears of the new state only when the animation reports that
                      // it finished. The weak pointer covers a bar deleted during the slide.
                      if (self && finished) {
                        self->delegate_.with([hidden](HMMomentBottomViewDelegate& d) {
                          d.bottomViewHidden(hidden);
                        });
                      }
                    });
}
