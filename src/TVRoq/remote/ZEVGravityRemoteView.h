#pragma once
// The motion remote: a dimmed overlay, held sideways like a steering wheel, that streams
// the phone's accelerometer to the TV as sensor samples (1/35 s) and turns a wheel with
// the phone's pitch (1/60 s). It runs only while it is chosen and shown: the screen stays
// awake while it runs; hidden by anyone (another mode, the screen covered) it stops the
// streams and lets the screen sleep, and shown again while still chosen it streams again.
// Its back button unchooses it and hides it. Destroyed while running, it stops the streams
// and lets the screen sleep again. Main thread.

#include <QWidget>
#include <memory>

#include "platform/ui/Control.h"

namespace platform::kits {
class MotionManager;
}

class ZEVGravityRemoteView : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kAccelerometerInterval = 1.0 / 35.0;
  static constexpr double kDeviceMotionInterval = 1.0 / 60.0;

  explicit ZEVGravityRemoteView(const QRect& frame, QWidget* parent = nullptr);
  ~ZEVGravityRemoteView() override;

  // Chooses the overlay: it streams now if shown, else from when it shows.
  void startUpdateAccelerometer();
  void backBtnClick();
  // Two rotated "触控区" labels beside the wheel (nothing calls it).
  void initLabelTip();

  platform::kits::MotionManager* m_motionManager() const { return motionManager_.get(); }
  QWidget* m_wheelIv() const { return wheel_; }
  platform::ui::Button* backButton() const { return backBtn_; }
  bool isRunning() const { return running_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void resume();
  void pause();

  std::unique_ptr<platform::kits::MotionManager> motionManager_;
  QWidget* wheel_;
  platform::ui::Button* backBtn_;
  bool chosen_ = false;
  bool running_ = false;
};
