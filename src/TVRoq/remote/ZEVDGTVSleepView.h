#pragma once
// The cover of the TV remote while the TV is in standby: a ring and a pulsing start
// button; releasing the button wakes the TV ("ZEV_CFG_SYSTEM_CTRL_WAKE") and hides the
// cover. Main thread.

#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScheduledTimer.h"

class ZEVDGTVSleepView;

class ZEVDGTVSleepViewDelegate {
 public:
  virtual ~ZEVDGTVSleepViewDelegate() = default;
  virtual void zevDGTVSleepViewStopAnimation(ZEVDGTVSleepView* overlay) {}
};

class ZEVDGTVSleepView : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPulseMs = 5200;
  explicit ZEVDGTVSleepView(const QRect& frame, QWidget* parent = nullptr);

  // Button events.
  void startDGTVDown();
  void startDGTVUp();
  void startDGTVCancel();
  // Pulsing.
  void startViewAnimation();
  void stopViewAnimation();
  void sleepAnimation();

  bool m_sleepAnimating() const { return sleepAnimating_; }
  void setM_sleepAnimating(bool v) { sleepAnimating_ = v; }
  platform::ui::Button* m_startBtn() const { return startBtn_; }
  platform::ui::ImageView* m_startView() const { return startView_; }
  platform::ui::ImageView* m_circleView() const { return circleView_; }
  const platform::ui::ScheduledTimer& timer() const { return timer_; }
  ZEVDGTVSleepViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVDGTVSleepViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVDGTVSleepViewDelegate>& d) { delegate_.set(d); }

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  platform::ui::ImageView* circleView_;
  platform::ui::ImageView* startView_;
  platform::ui::Button* startBtn_;
  bool sleepAnimating_ = false;
  platform::ui::ScheduledTimer timer_;
  platform::core::WeakDelegate<ZEVDGTVSleepViewDelegate> delegate_;
};
