/*
 * Builds a pad from two buttons and a centre picture, sized once in the constructor for the
 * current screen class. Releasing a button inside it tells the delegate first and then plays the
 * matching picture sequence in the centre. Both sequences are loaded on first use and kept.
 */
#include "HMPowerPanView.h"

#include "HMRemoteKeyTable.h"

using namespace platform::ui;

namespace {
QList<Image> sequence(const char* format) {
  QList<Image> list;
  // Names run from 001 to 009, so list index 0 holds picture 001.
  for (int i = 1; i <= 9; ++i) {
    list << Image::named(QString::asprintf(format, i));
  }
  return list;
}
}  // namespace

HMPowerPanView::HMPowerPanView(const QRect& frame, QWidget* parent) : ImageView(parent) {
  setGeometry(frame);
  // The frame must be set first, since initViews places everything from width() and height().
  initViews();
}

const QList<Image>& HMPowerPanView::imagesPlus() {
  if (!imagesPlus_) imagesPlus_ = sequence("powerIncre_%03d");
  return *imagesPlus_;
}

const QList<Image>& HMPowerPanView::imagesMinus() {
  if (!imagesMinus_) imagesMinus_ = sequence("powerdecre_%03d");
  return *imagesMinus_;
}

void HMPowerPanView::initViews() {
  setImage(Image::named(QStringLiteral("remote_power_pan_bg")));
  const remotekeys::ScreenClass c = remotekeys::currentMetrics().cls;
  const double p = width(), q = height();
  // The three tables are indexed by the screen class, so their order must match the enum and a new
  // class needs an entry in each.
  constexpr double centre[4] = {174.15, 157.95, 135, 135};
  constexpr double half[4] = {90.3, 81.9, 70, 70};
  constexpr double halfY[4] = {221, 201, 172, 172};

  imageShow_ = new ImageView(this);
  imageShow_->setObjectName(QStringLiteral("imageShow"));
  // Centred in the pad, then raised by 12; toRect rounds to whole points.
  imageShow_->setGeometry(
      QRectF((p - centre[c]) / 2, (q - centre[c]) / 2 - 12, centre[c], centre[c]).toRect());
  imageShow_->setImage(imagesPlus().value(1));

  const auto makeHalf = [&](const char* name, const char* n, const char* h, double x) {
    auto* b = new Button(this, Button::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(QRectF(x, halfY[c], half[c], half[c]).toRect());
    b->setBackgroundImage(Image::named(QString::fromLatin1(n)), StateNormal);
    b->setBackgroundImage(Image::named(QString::fromLatin1(h)), StateHighlighted);
    connect(b, &Control::touchDown, this, [this] { onButtonClickedDown(); });
    connect(b, &Control::touchUpInside, this, [this, b] { onButtonClickedUp(b); });
    return b;
  };
  volumMinus_ = makeHalf("volumMinus", "remote_power_volum_minus_n",
                         "remote_power_volum_minus_h", 0);
  // One point past the right edge on the two large classes.
  const bool large = c == remotekeys::k736 || c == remotekeys::k667;
  // For a 300 wide pad, a half of 81.9 and a large class, x is 300 - 81.9 + 1 = 219.1, which
  // toRect rounds to 219.
  volumPlus_ = makeHalf("volumPlus", "remote_power_volum_plus_n", "remote_power_volum_plus_h",
                        p - half[c] + (large ? 1 : 0));
}

// A sender that is neither half is ignored.
void HMPowerPanView::onButtonClickedUp(QObject* sender) {
  if (sender == volumMinus_.data()) {
    delegate_.with([](HMPowerPanViewDelegate& d) { d.onVolumMinusClicked(); });
    startAnimatingMinus();
  } else if (sender == volumPlus_.data()) {
    delegate_.with([](HMPowerPanViewDelegate& d) { d.onVolumPlusClicked(); });
    startAnimatingPlus();
  }
}

void HMPowerPanView::play(const QList<Image>& images) {
  if (!imageShow_) return;
  if (imageShow_->isAnimating()) imageShow_->stopAnimating();
  imageShow_->setAnimationImages(images);
  imageShow_->setAnimationDuration(kSequenceMs);
  imageShow_->setAnimationRepeatCount(1);
  imageShow_->startAnimating();
}

void HMPowerPanView::startAnimatingMinus() { play(imagesMinus()); }
void HMPowerPanView::startAnimatingPlus() { play(imagesPlus()); }
