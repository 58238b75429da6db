/*
 * Lays out the fan pad, with a wind-grade key and a rotor disc centred across its width, and
 * answers presses of the key. A press first tells the delegate and then starts the rotor, which
 * turns whether or not a delegate is set.
 */
#include "HMFanPanView.h"

#include "ACLanguageUtil.h"
#include "HMRemoteKeyTable.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMFanPanView::HMFanPanView(const QRect& frame, QWidget* parent) : ImageView(parent) {
  setGeometry(frame);
  initViews();
}

void HMFanPanView::initViews() {
  setImage(Image::named(QStringLiteral("fan_pan_background")));
  const remotekeys::ScreenClass c = remotekeys::currentMetrics().cls;
  const double p = width();
  // Wind-grade key and disc by class (736, 667, 568, 480).
  constexpr QSizeF key[4] = {{158.67, 60.63}, {143.91, 54.99}, {123, 47}, {123, 47}};
  constexpr double keyY[4] = {301.28, 273.44, 232, 232};
  constexpr double disc[4] = {171.57, 155.61, 133, 133};
  constexpr double discY[4] = {79.98, 72.54, 62, 62};

  windGrade_ = new Button(this, Button::Custom);
  windGrade_->setObjectName(QStringLiteral("windGrade"));
  // The size and y come from the screen class, but x comes from the pad's own width: in a pad 323
  // wide, the 123-wide key starts at (323 − 123) / 2 = 100. The disc is centred in the same way.
  windGrade_->setGeometry(
      QRectF((p - key[c].width()) / 2, keyY[c], key[c].width(), key[c].height()).toRect());
  windGrade_->setBackgroundImage(Image::named(QStringLiteral("fan_long_btn_n")), StateNormal);
  windGrade_->setBackgroundImage(Image::named(QStringLiteral("fan_long_btn_h")),
                                 StateHighlighted);
  windGrade_->setTitle(ACLanguageUtil::sharedInstance().localizedStringForKey(
      QStringLiteral("FAN_WINDGRADE")));
  windGrade_->setTitleColor(rgb(128, 141, 157, 0.8), StateNormal);
  windGrade_->setTitleColor(rgb(156, 46, 45, 1), StateHighlighted);
  windGrade_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 17));
  windGrade_->setTitleEdgeInsets({0, 0, 5, 0});
  connect(windGrade_, &Control::touchUpInside, this, [this] { onButtonClicked(); });

  inner_ = new HMFanPanInnerView(
      QRectF((p - disc[c]) / 2, discY[c], disc[c], disc[c]).toRect(), this);
  inner_->setObjectName(QStringLiteral("inner"));
}

void HMFanPanView::onButtonClicked() {
  delegate_.with([](HMFanPanViewDelegate& d) { d.onWindspeedClicked(); });
  // The delegate has run by now, so the disc is checked before it is used.
  if (inner_) inner_->startAnimatingInner();
}
