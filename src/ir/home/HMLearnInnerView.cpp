/*
 * Draws one panel button from two inner buttons, an icon and a title, while the outer button takes
 * the touches. A press goes through setHighlighted to both parts; the disabled look goes through
 * setHighlightedOwner, which changes what the parts show at rest.
 */
#include "HMLearnInnerView.h"

#include <QEvent>

#include "platform/core/DeviceInfo.h"

using namespace platform::ui;

QColor HMLearnInnerView::normalTitleColor() { return Qt::white; }
QColor HMLearnInnerView::highlightedTitleColor() { return rgb(239, 239, 239, 0.6); }

HMLearnInnerView::HMLearnInnerView(const QRect& frame, const QString& title, const Image& normal,
                                   const Image& highlight, QWidget* parent)
    : Button(parent, Button::Custom), image_n_(normal), image_h_(highlight) {
  setGeometry(frame);
  // Both parts sit in the middle of a third of the screen.
  const qreal third = platform::core::DeviceInfo::shared().profile().width / 3.0;

  auto* icon = new Button(this, Button::Custom);
  icon->setObjectName(QStringLiteral("btnImage"));
  // On a 375-point screen a third is 125, so the icon starts at 42.5 and the title below at 12.5.
  icon->setGeometry(QRectF((third - 40) / 2, kIconY, 40, 35).toRect());
  icon->setImage(normal, StateNormal);
  icon->setImage(highlight, StateHighlighted);
  icon->adjustsImageWhenHighlighted = false;
  // Mouse events pass through to the outer button, the one whose taps are reported.
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  btnImage_ = icon;

  auto* label = new Button(this, Button::Custom);
  label->setObjectName(QStringLiteral("btnTitle"));
  label->setGeometry(QRectF((third - 100) / 2, kTitleY, 100, 25).toRect());
  label->setTitle(title, StateNormal);
  label->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  label->setTitleColor(normalTitleColor(), StateNormal);
  label->setTitleColor(highlightedTitleColor(), StateHighlighted);
  label->setTitleColor(highlightedTitleColor(), StateDisabled);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  btnTitle_ = label;
}

void HMLearnInnerView::setHighlighted(bool h) {
  Button::setHighlighted(h);
  if (btnImage_) btnImage_->setHighlighted(h);
  if (btnTitle_) btnTitle_->setHighlighted(h);
}

// QWidget::setEnabled is not virtual, so a call through a base pointer skips this method;
// changeEvent applies the look in that case.
void HMLearnInnerView::setEnabled(bool e) {
  QWidget::setEnabled(e);
  setHighlightedOwner(!e);
}

void HMLearnInnerView::changeEvent(QEvent* e) {
  Button::changeEvent(e);
  // Disabling the whole panel greys its buttons the same way.
  if (e->type() == QEvent::EnabledChange) setHighlightedOwner(!isEnabled());
}

// Calls the base setHighlighted, not the override, so the parts' own highlight state stays
// untouched. Their normal-state image and colour are swapped instead, and passing false restores
// them.
void HMLearnInnerView::setHighlightedOwner(bool h) {
  Button::setHighlighted(h);
  if (btnImage_) btnImage_->setImage(h ? image_h_ : image_n_, StateNormal);
  if (btnTitle_) {
    btnTitle_->setTitleColor(h ? highlightedTitleColor() : normalTitleColor(), StateNormal);
  }
}

// Both parts move by the same 7 points (7 to 0, 35 to 28), so their distance stays.
void HMLearnInnerView::setReversePosition(bool reverse) {
  if (btnImage_) btnImage_->move(btnImage_->x(), reverse ? kIconYReversed : kIconY);
  if (btnTitle_) btnTitle_->move(btnTitle_->x(), reverse ? kTitleYReversed : kTitleY);
}
