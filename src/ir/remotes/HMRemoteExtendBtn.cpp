/*
 * Lays out a caption and a 15 by 8 arrow once, at construction, from the size of the frame; the
 * orientation decides which of the two sits on top. Both children let the mouse through, so a
 * press on either lands on the button itself.
 */
#include "HMRemoteExtendBtn.h"

#include "ACLanguageUtil.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMRemoteExtendBtn::HMRemoteExtendBtn(const QRect& frame, qint64 orentation, QWidget* parent)
    : Button(parent, Button::Custom), orentation_(orentation) {
  setObjectName(QStringLiteral("HMRemoteExtendBtn"));
  setGeometry(frame);
  setBackgroundColor(this, Qt::white);
  const int w = frame.width(), h = frame.height();
  imageV_ = new ImageView(this);
  imageV_->setAttribute(Qt::WA_TransparentForMouseEvents);
  labelText_ = new Label(this);
  labelText_->setAttribute(Qt::WA_TransparentForMouseEvents);
  labelText_->setTextAlignment(Qt::AlignCenter);
  auto& lang = ACLanguageUtil::sharedInstance();
  if (orentation != 0) {
    labelText_->setGeometry(0, 0, w, 30);
    labelText_->setText(lang.localizedStringForKey(QStringLiteral("REMOTE_UP_BTN_TITLE")));
    imageV_->setImage(Image::named(QStringLiteral("remote_extend_access_down")));
    // With h = 49 the arrow spans y 31 to 39, just under the 30-high label, and leaves 10 below
    // it.
    imageV_->setGeometry((w - 15) / 2, h - 8 - 10, 15, 8);
  } else {
    imageV_->setImage(Image::named(QStringLiteral("remote_extend_access_up")));
    imageV_->setGeometry((w - 15) / 2, 10, 15, 8);
    labelText_->setGeometry(0, h - 30, w, 30);
    labelText_->setText(lang.localizedStringForKey(QStringLiteral("REMOTE_UNDER_BTN_TITLE")));
  }
}
