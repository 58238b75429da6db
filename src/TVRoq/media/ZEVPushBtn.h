#pragma once
// The green full-width push bar of the video detail page: the push picture when idle,
// three pulsing dots while busy. m_isLoad turns true at the end of the 0.25 s switch to
// busy and false at the end of the switch to idle. The pulse (scale 1 → 1.4 → 1 over
// 0.8 s, the dots 0.2 s apart) runs on the platform clock.

#include <QPointer>

#include "platform/core/Clock.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

// A white dot drawn at a scale around its centre.
class ZEVPulseDot : public QWidget {
 public:
  explicit ZEVPulseDot(QWidget* parent);
  double scale() const { return scale_; }
  void setScale(double s);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double scale_ = 1;
};

// A view whose content is drawn at a scale around its centre (opacity through alpha).
class ZEVScaledHolder : public QWidget {
 public:
  explicit ZEVScaledHolder(QWidget* parent) : QWidget(parent) {}
  double scale() const { return scale_; }
  void setScale(double s);

 private:
  double scale_ = 1;
};

class ZEVPushBtn : public platform::ui::Button {
  Q_OBJECT
 public:
  explicit ZEVPushBtn(const QRect& frame, QWidget* parent = nullptr);
  ~ZEVPushBtn() override;

  void showLoadView(bool busy);
  void startLoadAnimation();
  void stopLoadAnimation();
  bool m_isLoad() const { return isLoad_; }
  void setM_isLoad(bool on) { isLoad_ = on; }
  platform::ui::ImageView* m_pushImgView() const { return pushImg_; }
  // Another idle picture view: the button takes it (the former one goes), keeps it out of
  // the touches and fades and scales it, about the frame it has now, in the switches.
  void setM_pushImgView(platform::ui::ImageView* view);
  QWidget* m_loadView() const { return loadView_; }
  ZEVPulseDot* m_loadOne() const { return dots_[0]; }
  ZEVPulseDot* m_loadTwo() const { return dots_[1]; }
  ZEVPulseDot* m_loadThree() const { return dots_[2]; }
  bool isPulsing() const { return pulse_.isActive(); }
  // The pulse scale of a key-frame animation of 0.8 s at `t` seconds since it began.
  static double pulseScaleAt(double t);

 private:
  void tickPulse();
  QPointer<platform::ui::ImageView> pushImg_;
  QWidget* loadView_;
  ZEVPulseDot* dots_[3];
  bool isLoad_ = false;
  platform::core::Timer pulse_;
  qint64 pulseStartMs_ = 0;  // the clock's elapsed time
  double imgScale_ = 1, loadScale_ = 1;
  QRect imgRest_, loadRest_;
};
