#pragma once
// The fan pad: the disc with the rotor and the wide wind-grade key, which tells the
// screen and then spins the rotor.

#include <QPointer>

#include "HMFanPanInnerView.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

class HMFanPanViewDelegate {
 public:
  virtual ~HMFanPanViewDelegate() = default;
  virtual void onWindspeedClicked() = 0;
};

class HMFanPanView : public platform::ui::ImageView {
  Q_OBJECT
 public:
  // initWithFrame; the pad's class sizes follow the screen class.
  explicit HMFanPanView(const QRect& frame, QWidget* parent = nullptr);

  HMFanPanInnerView* inner() const { return inner_; }
  platform::ui::Button* windGrade() const { return windGrade_; }
  void setDelegate(HMFanPanViewDelegate* d) { delegate_.set(d); }
  void onButtonClicked();

 private:
  void initViews();
  QPointer<HMFanPanInnerView> inner_;
  QPointer<platform::ui::Button> windGrade_;
  platform::core::WeakDelegate<HMFanPanViewDelegate> delegate_;
};
