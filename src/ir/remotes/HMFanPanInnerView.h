#pragma once
// The disc in the fan pad: the rotor picture under a fixed guard. A press of the wind
// grade key turns the rotor six times in 1.8 s; a press while it turns starts over.

#include <QPointer>

#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"

class HMFanPanInnerView : public platform::ui::ImageView {
  Q_OBJECT
 public:
  static constexpr qint64 kTurnMs = 300;
  static constexpr int kTurns = 6;

  // initWithFrame
  explicit HMFanPanInnerView(const QRect& frame, QWidget* parent = nullptr);

  platform::ui::ImageView* imagefan() const { return imagefan_; }
  void startAnimatingInner();
  bool isSpinning() const { return platform::ui::Animator::isRunning(spin_); }

 private:
  void initViews();
  QPointer<platform::ui::ImageView> imagefan_;
  platform::ui::AnimationId spin_ = 0;
};
