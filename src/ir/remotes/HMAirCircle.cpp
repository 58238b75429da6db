/*
 * Shows an air conditioner's state on the ring and turns touches into requests. A press or a pan
 * ends in handleActionWithPoint, which checks the point, turns its angle into a temperature and
 * asks the delegate for it; a click on a key arrives in onInnerButtonClicked, which picks the
 * operation that follows the model's present value. Neither road writes to the model, so
 * updateShowStatus has to run after the model changes. Both roads meet in lastTemperature_: a
 * touch sets it to the degree asked for, a redraw sets it back to the model's.
 */
#include "HMAirCircle.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "ACLanguageUtil.h"
#include "HMNotificationNames.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"

using namespace platform::ui;

namespace {

// Angles are compared in billionths of π as whole numbers, so that the sector bounds
// (tenths of π) and the ends of the arc are met exactly.
constexpr qint64 kUnit = 1000000000;        // π
// Angles start at the top and grow counterclockwise, so this quarter is centred on the bottom,
// which lies at π.
constexpr qint64 kOpenFrom = kUnit * 3 / 4;  // the open quarter, [3π/4, 5π/4)
constexpr qint64 kOpenTo = kUnit * 5 / 4;

// Rounds to the nearest unit: the lower left diagonal, π − atan(1), becomes 750000000 and equals
// kOpenFrom, whatever the last bits of the double are.
qint64 angleUnits(double theta) { return qint64(std::llround(theta / M_PI * double(kUnit))); }

// C++ division cuts towards zero, which would merge the sectors on both sides of it. Here
// −60000000 / 100000000 gives −1, where plain division gives 0.
qint64 floorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

struct TrackPlace {
  QPointF inner, huan;
};
// Centres of the inner mark and of the ring light for 16..30, base design.
const TrackPlace kTrack[15] = {
    {{109, 175}, {70, 200}},  {{102, 160}, {58, 173}},  {{100, 145}, {53, 142}},
    {{102, 134}, {58, 116}},  {{110, 120}, {72, 94}},   {{121, 108}, {92, 73}},
    {{128, 104}, {116, 60}},  {{145, 100}, {145, 55}},  {{161, 101}, {174, 57}},
    {{172, 108}, {198, 73}},  {{185, 120}, {220, 95}},  {{190, 135}, {234, 119}},
    {{195, 148}, {237, 148}}, {{189, 165}, {231, 178}}, {{182, 178}, {222, 200}},
};

// Rounds to whole pixels at the very end, so the half widths of odd-sized pictures are not cut off
// first.
void centreAt(QWidget* v, QPointF c) {
  if (!v) return;
  v->move(QPointF(c.x() - v->width() / 2.0, c.y() - v->height() / 2.0).toPoint());
}

}  // namespace

// The heights must match exactly; any other screen, a taller one included, gets the base scale.
double HMAirCircle::screenScale() {
  const int h = platform::core::DeviceInfo::shared().profile().height;
  if (h == 736) return 1.29;
  if (h == 667) return 1.17;
  return 1.0;
}

HMAirCircle::HMAirCircle(const QRectF& frame, QWidget* parent) : ImageView(parent) {
  // The widget's frame is in whole pixels; the touch geometry keeps the frame as given
  // (341.64 points wide on 667-point screens, not 341).
  frameWidth_ = frame.width();
  // Must come before ringHeight_ and initViews, which read the widget's size.
  setGeometry(frame.toRect());
  ringHeight_ = height();
  initViews();
  // The keys reach below the ring (the mode key by 2 points, which cut its foot off):
  // the view holds them whole, and the ring's picture keeps the ring's own frame.
  int bottom = height();
  for (HMAirInnerButton* key : {windSpeed_.data(), mode_.data(), windDirection_.data()}) {
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. At base scale the mode
    // key starts at 242 and is 95 high: bottom() is 336 and the view must be at least 337 high.
    bottom = std::max(bottom, key->geometry().bottom() + 1);
  }
  resize(width(), bottom);
  initGesture();
}

QRect HMAirCircle::ringFrame() const {
  return QRect(geometry().topLeft(), QSize(width(), ringHeight_));
}

// Loaded at first use. The order is a contract with updateShowStatus: index 0 is the off look, 1
// to 5 are auto, cold, wet, wind and hot.
const QList<Image>& HMAirCircle::imagesInnerCircel() {
  if (imagesInnerCircel_.isEmpty()) {
    for (const char* name : {"remote_air_circle_close", "remote_air_circle_auto",
                             "remote_air_circle_cold", "remote_air_circle_wet",
                             "remote_air_circle_wind", "remote_air_circle_hot"}) {
      imagesInnerCircel_ << Image::named(QString::fromLatin1(name));
    }
  }
  return imagesInnerCircel_;
}

const QList<Image>& HMAirCircle::imagesNumber() {
  if (imagesNumber_.isEmpty()) {
    for (int i = 0; i < 10; ++i) imagesNumber_ << Image::named(QStringLiteral("air_%1").arg(i));
  }
  return imagesNumber_;
}

ImageView* HMAirCircle::addImageView(const QRectF& frame, const Image& image) {
  auto* v = new ImageView(image, this);
  v->setGeometry(frame.toRect());
  v->setAttribute(Qt::WA_TransparentForMouseEvents);  // touches are the ring's
  return v;
}

// Runs once, from the constructor. The order of creation is also the stacking order: the
// background comes first so that everything later lies above it.
void HMAirCircle::initViews() {
  const double s = scale_ = screenScale();
  const double w = width();
  background_ =
      addImageView(QRectF(0, 0, w, ringHeight_), Image::named(QStringLiteral("remote_air_pan_bg")));
  background_->setObjectName(QStringLiteral("airRingBackground"));
  // Both coordinates come from the width: the ring is a circle touching the top of the view, so
  // its centre lies half a width down, whatever the height.
  centerPoint_ = QPointF(frameWidth_ / 2, frameWidth_ / 2);
  // Already in this screen's points, so it is not multiplied by s again. The limits 1.2 and 1.1
  // lie between the three scales and spare an equality test on doubles.
  outerRadio_ = s > 1.2 ? 181.09 : s > 1.1 ? 166.57 : 146;
  isOpen_ = true;

  // Scales y, width and height but not x, which callers pass either centred in the real width or
  // already multiplied by s. At 1.17, rect(40 * s, 100, 36, 36) starts at 46.8, 117.
  auto rect = [s](double x, double y, double width, double height) {
    return QRectF(x, y * s, width * s, height * s);
  };
  huanCircel_ = addImageView(rect((w - 222 * s) / 2, 33, 222, 180.5), imagesInnerCircel()[1]);
  huanCircel_->setObjectName(QStringLiteral("huanCircel"));
  innerCircel_ = addImageView(rect((w - 121 * s) / 2, 88, 121, 121),
                              Image::named(QStringLiteral("remote_air_circle_bg")));
  pointHuan_ = addImageView(rect(40 * s, 100, 36, 36),
                            Image::named(QStringLiteral("remote_air_trackLight")));
  pointHuan_->setObjectName(QStringLiteral("pointHuan"));
  pointInner_ = addImageView(rect(100 * s, 130, 8, 8),
                             Image::named(QStringLiteral("remote_air_trackImage")));
  pointInner_->setObjectName(QStringLiteral("pointInner"));
  const double dw = 20.5 * s;
  // The second digit is centred and the first stands one digit width to its left, which leaves
  // room for the unit on the right. They read 16 until a model brings another temperature.
  number1_ = addImageView(rect((w - dw) / 2 - dw, 132, 20.5, 32.5), imagesNumber()[1]);
  number1_->setObjectName(QStringLiteral("number1"));
  number2_ = addImageView(rect((w - dw) / 2, 132, 20.5, 32.5), imagesNumber()[6]);
  number2_->setObjectName(QStringLiteral("number2"));
  addImageView(rect((w - 17.5 * s) / 2 + 20 * s, 140, 17.5, 22.5),
               Image::named(QStringLiteral("remote_air_temperature_state")));

  const Image smallN = Image::named(QStringLiteral("air_banyuan_small_n"));
  const Image smallH = Image::named(QStringLiteral("air_banyuan_small_h"));
  windSpeed_ = new HMAirInnerButton(
      rect(19.3 * s, 240, 75, 75),
      {"remote_air_windspeed_1", "remote_air_windspeed_2", "remote_air_windspeed_3"}, smallN,
      smallH, this);
  windSpeed_->setObjectName(QStringLiteral("windSpeed"));
  mode_ = new HMAirInnerButton(rect(99 * s, 242, 95, 95),
                               {"remote_air_windspeed_auto", "remote_air_mode_cold",
                                "remote_air_mode_wet", "remote_air_mode_wind", "remote_air_mode_hot"},
                               Image::named(QStringLiteral("air_banyuan_n")),
                               Image::named(QStringLiteral("air_banyuan_h")), this);
  mode_->setObjectName(QStringLiteral("mode"));
  windDirection_ = new HMAirInnerButton(
      rect(198.5 * s, 240, 75, 75), {"remote_air_windswing_close", "remote_air_windswing_open"},
      smallN, smallH, this);
  windDirection_->setObjectName(QStringLiteral("windDirection"));
  for (HMAirInnerButton* button : {windSpeed_.data(), mode_.data(), windDirection_.data()}) {
    button->setDelegate(this);
  }
  applyTexts();
  // The screen is kept across a language change: its titles follow it.
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  // Must stay last, since it uses the keys and pictures without null checks. With no model set yet
  // it leaves the ring disabled in its off look.
  updateShowStatus();
}

void HMAirCircle::applyTexts() {
  auto& lang = ACLanguageUtil::sharedInstance();
  const std::pair<HMAirInnerButton*, const char*> titles[] = {
      {windSpeed_, "AIR_WINSPEED"}, {mode_, "AIR_MODE"}, {windDirection_, "AIR_WINDIRECTION"}};
  // Title and font go together because the font size depends on the language too.
  for (const auto& [button, key] : titles) {
    if (!button) continue;
    button->setTitle(lang.localizedStringForKey(QString::fromLatin1(key)));
    button->applyTitleFont();
  }
}

void HMAirCircle::initGesture() {
  pan_ = new PanGestureRecognizer([this](GestureRecognizer& r) { handlePanGesture(r); });
  pan_->addToView(this);
}

// Gives 0 at the top, π/2 at the left, π at the bottom and 3π/2 at the right. Points on an axis
// have their own cases, so no division by zero occurs. 50 left and 50 up gives π/4; the centre
// itself falls through to 0.
double HMAirCircle::getAngle(QPointF p) const {
  const double cx = centerPoint_.x(), cy = centerPoint_.y();
  const double x = p.x(), y = p.y();
  if (x < cx && y < cy) return std::atan((cx - x) / (cy - y));
  if (x < cx && y == cy) return M_PI / 2;
  if (x < cx && y > cy) return M_PI - std::atan((cx - x) / (y - cy));
  if (x == cx && y > cy) return M_PI;
  if (x > cx && y > cy) return M_PI + std::atan((x - cx) / (y - cy));
  if (x > cx && y == cy) return 3 * M_PI / 2;
  if (x > cx && y < cy) return 2 * M_PI - std::atan((x - cx) / (cy - y));
  return 0;
}

// The whole disc inside the radius counts, not just the coloured band. The centre is left out
// because its angle of 0 would read as 23 °C. Exactly 3π/4 is refused, exactly 5π/4 accepted.
bool HMAirCircle::pointInsideRadioAndAngle(QPointF p) const {
  const double d = std::hypot(p.x() - centerPoint_.x(), p.y() - centerPoint_.y());
  if (!(d > 0 && d < outerRadio_)) return false;
  const qint64 a = angleUnits(getAngle(p));
  return a < kOpenFrom || a >= kOpenTo;
}

// Returns 0 for the open quarter. The right half is folded to negative angles, and half a sector
// is added so that each degree sits in the middle of its sector. At the left, 500000000 + 50000000
// gives sector 5, so 18; at the right, −500000000 + 50000000 gives −5, so 28.
qint64 HMAirCircle::whichTemperatureCLicked(QPointF p) const {
  qint64 phi = angleUnits(getAngle(p));
  if (phi >= kUnit) phi -= 2 * kUnit;
  if (phi < -kOpenFrom || phi >= kOpenFrom) return 0;
  return 23 - floorDiv(phi + kUnit / 20, kUnit / 10);
}

void HMAirCircle::handleActionWithPoint(QPointF p) {
  if (!pointInsideRadioAndAngle(p)) return;
  const qint64 t = whichTemperatureCLicked(p);
  // A drag reports a degree once on entering its sector; further moves inside that sector stop
  // here.
  if (t == 0 || t == lastTemperature_) return;
  lastTemperature_ = t;
  updateTrackCenter(t);
  delegate_.with([t](HMAirCircleDelegate& d) {
    d.sendCodeWithFeature_operation(kFeatureTemperature, QString::number(t));
  });
}

bool HMAirCircle::onInnerButton(QPointF p) const {
  for (const auto& b : {windSpeed_, mode_, windDirection_}) {
    if (b && QRectF(b->geometry()).contains(p)) return true;
  }
  return false;
}

// A touch acts on the press, without waiting for the release. Its position is also the base to
// which handlePanGesture adds the drag's translation.
void HMAirCircle::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (!isOpen_ || !isEnabled()) return;
  beginPoint_ = e->position();
  handleActionWithPoint(beginPoint_);
}

void HMAirCircle::handlePanGesture(GestureRecognizer& r) {
  if (!isOpen_ || !isEnabled()) return;
  auto& pan = static_cast<PanGestureRecognizer&>(r);
  const QPointF translation = pan.translationInView(this);
  if (pan.state() == GestureState::Began) {
    // Where the finger went down: a drag from a button is the button's, not the ring's.
    panFromButton_ = onInnerButton(pan.locationInView(this) - translation);
  }
  if (panFromButton_) return;
  movePoint_ = beginPoint_ + translation;
  handleActionWithPoint(movePoint_);
}

void HMAirCircle::updateTrackCenter(qint64 t) {
  // Keeps the index into kTrack within 0..14. For 23 it is 7: the light goes to (145, 55) times
  // the scale and the digits are 2 and 3.
  if (t < 16 || t > 30) return;
  const TrackPlace& place = kTrack[t - 16];
  centreAt(pointInner_, place.inner * scale_);
  centreAt(pointHuan_, place.huan * scale_);
  number1_->setImage(imagesNumber()[int(t / 10)]);
  number2_->setImage(imagesNumber()[int(t % 10)]);
}

void HMAirCircle::updateShowStatus() {
  CLAir* m = modelAir_.get();
  // The ring compares a new sector with the state on show, so a temperature set by
  // another road (voice, a code-set switch) can be chosen again at once.
  if (m) lastTemperature_ = m->getAirTemperationStatus();
  ImageView* windIcon = windSpeed_->upImageView();
  if (!m || m->getAirOpenStatus() == 0) {
    huanCircel_->setImage(imagesInnerCircel()[0]);
    for (const auto& b : {mode_, windSpeed_, windDirection_}) b->upImageView()->setImage(Image());
    if (windIcon->isAnimating()) windIcon->stopAnimating();
    if (m) updateTrackCenter(m->getAirTemperationStatus());
    // Qt disables the child widgets along with the ring, so the three keys go inert too.
    setEnabled(false);
    return;
  }
  // Auto is mode 4 in the model but comes first in the picture lists. Modes 0 to 3 therefore use
  // ring picture mode + 2 and key picture mode + 1: mode 2 takes 4 and 3. An unknown mode leaves
  // the pictures as they were.
  switch (m->getAirModeStatus()) {
    case 4:
      huanCircel_->setImage(imagesInnerCircel()[1]);
      mode_->upImageView()->setImage(mode_->images()[0]);
      break;
    case 0:
      huanCircel_->setImage(imagesInnerCircel()[2]);
      mode_->upImageView()->setImage(mode_->images()[1]);
      break;
    case 1:
      huanCircel_->setImage(imagesInnerCircel()[3]);
      mode_->upImageView()->setImage(mode_->images()[2]);
      break;
    case 2:
      huanCircel_->setImage(imagesInnerCircel()[4]);
      mode_->upImageView()->setImage(mode_->images()[3]);
      break;
    case 3:
      huanCircel_->setImage(imagesInnerCircel()[5]);
      mode_->upImageView()->setImage(mode_->images()[4]);
      break;
    default:
      break;
  }
  const qint64 wind = m->getAirWindSpeedStatus();
  // Speed 0 is auto and runs through the level pictures; speeds 1 to 3 show one still picture,
  // speed 2 being images()[1].
  if (wind == 0) {
    windIcon->setAnimationImages(windSpeed_->images());
    windIcon->setAnimationDuration(kWindAnimationMs);
    windIcon->setAnimationRepeatCount(0);
    windIcon->startAnimating();
    windSpeed_->setEnabled(true);
  } else if (wind >= 1 && wind <= 3) {
    if (windIcon->isAnimating()) windIcon->stopAnimating();
    windIcon->setImage(windSpeed_->images()[int(wind - 1)]);
    windSpeed_->setEnabled(true);
  }
  // Has to follow the block above, because it overrides it: a model with none of the four fan
  // settings gets a blank, disabled key.
  if (!m->fan_auto() && !m->fan_low() && !m->fan_mid() && !m->fan_hi()) {
    if (windIcon->isAnimating()) windIcon->stopAnimating();
    windIcon->setImage(Image());
    windSpeed_->setEnabled(false);
  }
  const qint64 swing = m->getAirWindOrentationStatus();
  if (swing == 0 || swing == 1) {
    windDirection_->upImageView()->setImage(windDirection_->images()[int(swing)]);
    windDirection_->setEnabled(true);
  }
  if (!m->swing()) {
    windDirection_->upImageView()->setImage(Image());
    windDirection_->setEnabled(false);
  }
  updateTrackCenter(m->getAirTemperationStatus());
  // Wakes the keys along with the ring, except those disabled by their own setEnabled(false)
  // above.
  setEnabled(true);
}

void HMAirCircle::onInnerButtonClicked(HMAirInnerButton* button) {
  CLAir* m = modelAir_.get();
  if (!m || !button) return;
  qint64 feature = 0;
  const char* op = nullptr;
  if (button == windSpeed_) {
    // Indexed by the present speed, so each entry is the step after it: 0 (auto) asks for low, 3
    // (high) returns to auto. Until the model changes, another click asks for the same step again.
    static const char* const next[] = {"wind_low", "wind_middle", "wind_high", "wind_auto"};
    const qint64 v = m->getAirWindSpeedStatus();
    if (v >= 0 && v <= 3) feature = kFeatureWind, op = next[v];
  } else if (button == mode_) {
    // By the current mode: cool, dehumidify, air, heat, auto.
    static const char* const next[] = {"mode_dehumidify", "mode_air", "mode_heat", "mode_auto",
                                       "mode_cool"};
    const qint64 v = m->getAirModeStatus();
    if (v >= 0 && v <= 4) feature = kFeatureMode, op = next[v];
  } else if (button == windDirection_) {
    const qint64 v = m->getAirWindOrentationStatus();
    if (v == 0) feature = kFeatureSwing, op = "swing_on";
    if (v == 1) feature = kFeatureSwing, op = "swing_off";
  }
  // A model value outside the known range leaves op null, and nothing is sent.
  if (!op) return;
  const QString operation = QString::fromLatin1(op);
  delegate_.with(
      [&](HMAirCircleDelegate& d) { d.sendCodeWithFeature_operation(feature, operation); });
}
