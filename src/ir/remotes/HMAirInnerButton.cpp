/*
 * Builds one key of the ring, an icon above a push button, and passes the button's click to the
 * delegate with itself as argument, so that the ring can tell its keys apart by pointer. The key
 * sets just its first icon; the ring changes it later through upImageView() and images().
 */
#include "HMAirInnerButton.h"

#include <QMouseEvent>

#include "HMAirCircle.h"
#include "HMIRSharedFunction.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMAirInnerButton::HMAirInnerButton(const QRectF& frame, const QStringList& imageNames,
                                   const Image& buttonImageN, const Image& buttonImageH,
                                   QWidget* parent)
    : QWidget(parent), imageNames_(imageNames) {
  setGeometry(frame.toRect());
  const double w = frame.width(), h = frame.height();
  upImageView_ = new ImageView(this);
  upImageView_->setObjectName(QStringLiteral("upImageView"));
  // The icon takes the middle 40% of the width and the top 40% of the height, the button the rest
  // below. A key 75 high has its button from 30 down.
  upImageView_->setGeometry(QRectF(0.3 * w, 0, 0.4 * w, 0.4 * h).toRect());
  upImageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (!images().isEmpty()) upImageView_->setImage(images().first());

  underButton_ = new Button(this);
  underButton_->setObjectName(QStringLiteral("underButton"));
  underButton_->setGeometry(QRectF(0, 0.4 * h, w, 0.6 * h).toRect());
  underButton_->setBackgroundImage(buttonImageN, StateNormal);
  underButton_->setBackgroundImage(buttonImageH, StateHighlighted);
  const QColor normal = rgb(171, 183, 199, 0.9);
  underButton_->setTitleColor(normal, StateNormal);
  underButton_->setTitleColor(normal, StateDisabled);  // off looks like on, only inert
  underButton_->setTitleColor(rgb(153, 48, 44, 1.0), StateHighlighted);
  applyTitleFont();
  underButton_->setTitleEdgeInsets(EdgeInsets{0, 0, 12, 0});
  connect(underButton_, &Control::touchUpInside, this, &HMAirInnerButton::onBtnClicked);
}

// Keeps the order of imageNames_, since the ring picks pictures by index.
const QList<Image>& HMAirInnerButton::images() {
  if (images_.isEmpty()) {
    for (const QString& name : imageNames_) images_ << Image::named(name);
  }
  return images_;
}

void HMAirInnerButton::setTitle(const QString& title) { underButton_->setTitle(title); }

void HMAirInnerButton::applyTitleFont() {
  const double s = HMAirCircle::screenScale();
  const bool zh = HMIRSharedFunction::getCurrentLanguage() == QLatin1String("zh-Hans");
  // At scale 1.17 the title is 22 in zh-Hans and 18 otherwise.
  const double size = s > 1.2 ? (zh ? 24 : 20) : s > 1.1 ? (zh ? 22 : 18) : (zh ? 20 : 16);
  underButton_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), size));
}

void HMAirInnerButton::onBtnClicked() {
  delegate_.with([this](HMAirInnerButtonDelegate& d) { d.onInnerButtonClicked(this); });
}

// The icon lets presses through to this widget. Accepting them here keeps them from the ring,
// which would take them for a temperature touch.
void HMAirInnerButton::mousePressEvent(QMouseEvent* e) { e->accept(); }
