#pragma once
// The amplifier's volume pad: a volume-down and a volume-up half, and a centre picture
// that plays the nine pictures of the minus or plus sequence in 0.5 s at each press (a
// press during a sequence starts the new one from its first picture). At rest it shows
// the second picture of the plus sequence.

#include <QList>
#include <QPointer>
#include <optional>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

class HMPowerPanViewDelegate {
 public:
  virtual ~HMPowerPanViewDelegate() = default;
  virtual void onVolumMinusClicked() = 0;
  virtual void onVolumPlusClicked() = 0;
};

class HMPowerPanView : public platform::ui::ImageView {
  Q_OBJECT
 public:
  static constexpr qint64 kSequenceMs = 500;

  // initWithFrame
  explicit HMPowerPanView(const QRect& frame, QWidget* parent = nullptr);

  const QList<platform::ui::Image>& imagesPlus();
  const QList<platform::ui::Image>& imagesMinus();
  platform::ui::Button* volumMinus() const { return volumMinus_; }
  platform::ui::Button* volumPlus() const { return volumPlus_; }
  platform::ui::ImageView* imageShow() const { return imageShow_; }
  void setDelegate(HMPowerPanViewDelegate* d) { delegate_.set(d); }

  void onButtonClickedDown() {}
  void onButtonClickedUp(QObject* sender);
  void startAnimatingMinus();
  void startAnimatingPlus();

 private:
  void initViews();
  void play(const QList<platform::ui::Image>& images);
  std::optional<QList<platform::ui::Image>> imagesPlus_, imagesMinus_;
  QPointer<platform::ui::Button> volumMinus_, volumPlus_;
  QPointer<platform::ui::ImageView> imageShow_;
  platform::core::WeakDelegate<HMPowerPanViewDelegate> delegate_;
};
