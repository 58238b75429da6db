#pragma once
// The TV button on the right of the TV-assistant screens' navigation bar: "操控板" on a
// dark pill while a TV is connected, "未连接" on a light one otherwise (applied by
// refreshStatus; the button does not watch the connection). A tap reads the connection
// afresh: connected, the TV remote screen is pushed onto the hosting screen's stack;
// otherwise the TV search screen is presented in a new stack.
//
// The TV remote screen is ZEVTVRqRemoteViewController, unless a maker is set in
// HMRoqRemoteScreenMaker (a context service; tests put their own screen there).

#include <QPointer>
#include <functional>

#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

struct HMRoqRemoteScreenMaker {
  static HMRoqRemoteScreenMaker& shared();
  std::function<platform::ui::ViewController*()> make;
};

class HMRoqRButton : public platform::ui::Button {
  Q_OBJECT
 public:
  static HMRoqRButton* initWithController(platform::ui::ViewController* controller);
  static HMRoqRButton* initWithFrame_controller(const QRect& frame,
                                                platform::ui::ViewController* controller);
  HMRoqRButton(const QRect& frame, platform::ui::ViewController* controller);

  platform::ui::ViewController* superVC() const { return superVC_; }
  void setSuperVC(platform::ui::ViewController* vc) { superVC_ = vc; }
  void refreshStatus();
  void rightItemAction();

 private:
  void initViews();
  QPointer<platform::ui::ViewController> superVC_;
};
