/*
 * Builds one grid key as a custom button sized by the main screen's height, with pictures and
 * title colours for the normal and highlighted states.
 */
#include "HMRemoteCollectionViewCell.h"

#include "platform/core/DeviceInfo.h"
#include "platform/ui/View.h"

using namespace platform::ui;

QSizeF HMRemoteCollectionViewCell::keySize() {
  // Heights other than 736 and 667 take the smallest size. The key height is 0.439 of the width:
  // 120 × 0.439 = 52.68.
  const int h = platform::core::DeviceInfo::shared().profile().height;
  if (h == 736) return {120, 52.68};
  if (h == 667) return {110, 48.29};
  return {95, 41.705};
}

HMRemoteCollectionViewCell::HMRemoteCollectionViewCell(QWidget* parent)
    : CollectionViewCell(parent) {
  auto* b = new Button(nullptr, Button::Custom);
  b->setObjectName(QStringLiteral("remoteKey"));
  const QSizeF s = keySize();
  b->setGeometry(0, 0, qRound(s.width()), qRound(s.height()));
  b->setBackgroundImage(Image::named(QStringLiteral("remote_model_btn_n")), StateNormal);
  b->setBackgroundImage(Image::named(QStringLiteral("remote_model_btn_h")), StateHighlighted);
  b->setTitleColor(rgb(128, 141, 157, 0.8), StateNormal);
  b->setTitleColor(rgb(156, 46, 45, 1.0), StateHighlighted);
  button_ = b;
  // Until the cell is filled the key belongs to the cell itself.
  b->setParent(this);
  b->hide();
}
