/*
 * Prepares a two-image blink once in the constructor, so that a send only has to start it.
 */
#include "HMIndicatorView.h"

#include "HMUIFunction.h"
#include "platform/core/DeviceInfo.h"

using namespace platform::ui;

HMIndicatorView::HMIndicatorView(QWidget* parent) : ImageView(parent) {
  setObjectName(QStringLiteral("HMIndicatorView"));
  const int w = platform::core::DeviceInfo::shared().profile().width;
  // Ten points wide at w - 20, the light keeps ten points to the right edge before the rectangle
  // is scaled.
  setGeometry(HMUIFunction::changeRectForAutoResizeForRemote(QRectF(w - 20, 10, 10, 10)).toRect());
  const Image rest = Image::named(QStringLiteral("remote_indicator_light_n"));
  setImage(rest);
  setAnimationImages({Image::named(QStringLiteral("remote_indicator_light_h")), rest});
  setAnimationDuration(kBlinkMs);
  setAnimationRepeatCount(kBlinks);
}

void HMIndicatorView::startAnimatingToLight() { startAnimating(); }
