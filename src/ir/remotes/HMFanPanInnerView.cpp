/*
 * Stacks a rotor picture and a guard picture over the disc's background and spins the rotor on
 * request. The guard is created after the rotor, so it lies on top and stays still while the rotor
 * turns beneath it.
 */
#include "HMFanPanInnerView.h"

#include <QtMath>

#include "platform/ui/View.h"

using namespace platform::ui;

HMFanPanInnerView::HMFanPanInnerView(const QRect& frame, QWidget* parent) : ImageView(parent) {
  setGeometry(frame);
  initViews();
}

void HMFanPanInnerView::initViews() {
  setImage(Image::named(QStringLiteral("fan_pan_inner_image")));
  imagefan_ = new ImageView(Image::named(QStringLiteral("fan_pan_animotor")), this);
  imagefan_->setObjectName(QStringLiteral("imagefan"));
  imagefan_->setGeometry(rect());
  auto* guard = new ImageView(Image::named(QStringLiteral("fan_pan_handrail")), this);
  guard->setGeometry(rect());
}

void HMFanPanInnerView::startAnimatingInner() {
  // Replaces a running spin under the same key: the six turns start over.
  if (spin_) Animator::stop(spin_);
  QPointer<ImageView> rotor(imagefan_);
  spin_ = Animator::animateValue(
      this, {kTurnMs * kTurns, 0, Curve::Linear},
      [rotor](double p) {
        // p runs from 0 to 1 over all turns: at 0.25, 1.5 turns are done, fmod keeps 0.5, and the
        // angle is π.
        if (rotor) setRotation(rotor, std::fmod(p * kTurns, 1.0) * 2 * M_PI);
      },
      [rotor](bool) {
        if (rotor) setRotation(rotor, 0);
      });
}
