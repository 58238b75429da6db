#pragma once
// The air-conditioner control ring: a 270° temperature ring open at the bottom (16 °C at
// the lower left, 23 °C at the top, 30 °C at the lower right, one degree per 18° sector),
// the set temperature as two digits in the middle with a light on the ring and a mark on
// the inner disc, and three buttons under the ring (wind speed, mode, swing).
//
// The ring never changes the state itself: it reads everything it shows from the
// air-conditioner model, reports each wish to its delegate as a feature and an operation
// (the model's vocabulary), and is redrawn by the screen once the code has gone. Lengths
// follow the screen class: ×1.17 on screens 667 points high, ×1.29 on 736, else the base.

#include <QList>
#include <QPointF>
#include <QPointer>
#include <memory>

#include "CLAir.h"
#include "HMAirInnerButton.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"

class HMAirCircleDelegate {
 public:
  virtual ~HMAirCircleDelegate() = default;
  virtual void sendCodeWithFeature_operation(qint64 feature, const QString& operation) = 0;
};

class HMAirCircle : public platform::ui::ImageView, public HMAirInnerButtonDelegate {
  Q_OBJECT
 public:
  // Features the ring asks for.
  static constexpr qint64 kFeatureMode = 41;
  static constexpr qint64 kFeatureWind = 42;
  static constexpr qint64 kFeatureTemperature = 67;
  static constexpr qint64 kFeatureSwing = 68;
  static constexpr qint64 kWindAnimationMs = 1000;

  // initWithFrame: builds the subviews and the pan recogniser.
  explicit HMAirCircle(const QRectF& frame, QWidget* parent = nullptr);

  // 1.0, 1.17 or 1.29 by the main screen's height.
  static double screenScale();
  // The ring's own frame in its parent: the view reaches further down where its keys do,
  // so that none is cut off.
  QRect ringFrame() const;

  void setDelegate(HMAirCircleDelegate* d) { delegate_.set(d); }  // a QObject
  std::shared_ptr<CLAir> modelAir() const { return modelAir_; }
  void setModelAir(std::shared_ptr<CLAir> model) { modelAir_ = std::move(model); }

  // Redraws everything from the model (the off look without one).
  void updateShowStatus();
  // The buttons' titles (and their size) in the app's language in force; also run on
  // every language change.
  void applyTexts();
  // Places the light, the mark and the digits for 16..30; other values change nothing.
  void updateTrackCenter(qint64 temperature);

  // Touch geometry, in the ring view's coordinates.
  double getAngle(QPointF point) const;
  bool pointInsideRadioAndAngle(QPointF point) const;
  qint64 whichTemperatureCLicked(QPointF point) const;
  // Evaluates one touch point: a new sector moves the track, then asks for its code.
  void handleActionWithPoint(QPointF point);

  void onInnerButtonClicked(HMAirInnerButton* button) override;

  const QList<platform::ui::Image>& imagesInnerCircel();
  const QList<platform::ui::Image>& imagesNumber();

  HMAirInnerButton* windSpeed() const { return windSpeed_; }
  HMAirInnerButton* mode() const { return mode_; }
  HMAirInnerButton* windDirection() const { return windDirection_; }
  platform::ui::ImageView* innerCircel() const { return innerCircel_; }
  platform::ui::ImageView* huanCircel() const { return huanCircel_; }
  platform::ui::ImageView* pointInner() const { return pointInner_; }
  platform::ui::ImageView* pointHuan() const { return pointHuan_; }
  platform::ui::ImageView* number1() const { return number1_; }
  platform::ui::ImageView* number2() const { return number2_; }
  platform::ui::PanGestureRecognizer* panGesture() const { return pan_; }
  QPointF beginPoint() const { return beginPoint_; }
  QPointF movePoint() const { return movePoint_; }
  QPointF centerPoint() const { return centerPoint_; }
  double outerRadio() const { return outerRadio_; }
  bool isOpen() const { return isOpen_; }
  qint64 lastTemperature() const { return lastTemperature_; }

 protected:
  // touchesBegan: a touch on the ring itself (the inner buttons keep theirs).
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void initViews();
  void initGesture();
  void handlePanGesture(platform::ui::GestureRecognizer& recognizer);
  // Whether `point` lies on one of the three buttons.
  bool onInnerButton(QPointF point) const;
  platform::ui::ImageView* addImageView(const QRectF& frame, const platform::ui::Image& image);

  platform::core::WeakDelegate<HMAirCircleDelegate> delegate_;
  QPointer<HMAirInnerButton> windSpeed_, mode_, windDirection_;
  QPointer<platform::ui::ImageView> background_;
  QPointer<platform::ui::ImageView> innerCircel_, huanCircel_, pointInner_, pointHuan_;
  QPointer<platform::ui::ImageView> number1_, number2_;
  QPointer<platform::ui::PanGestureRecognizer> pan_;
  QList<platform::ui::Image> imagesInnerCircel_, imagesNumber_;
  QPointF beginPoint_, movePoint_, centerPoint_;
  double outerRadio_ = 146;
  double frameWidth_ = 0;  // the frame's width as given, before rounding to pixels
  int ringHeight_ = 0;     // the frame's height
  double scale_ = 1.0;
  bool isOpen_ = false;
  // A pan that began on an inner button: nothing of it is evaluated.
  bool panFromButton_ = false;
  qint64 lastTemperature_ = 0;
  std::shared_ptr<CLAir> modelAir_;
};
