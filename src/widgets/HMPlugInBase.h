#pragma once
// The base of page plug-ins: a companion object a screen creates and keeps to gain one
// capability, working through that screen.
//
// The screen owns its plug-in, so the plug-in refers to its screen weakly: the pair is
// released with the screen.

#include <QObject>
#include <QPointer>

#include "platform/ui/ViewController.h"

class HMPlugInBase : public QObject {
  Q_OBJECT
 public:
  // initWithViewController
  explicit HMPlugInBase(platform::ui::ViewController* viewController);
  platform::ui::ViewController* viewController() const { return viewController_; }
  void setViewController(platform::ui::ViewController* vc) { viewController_ = vc; }

 private:
  QPointer<platform::ui::ViewController> viewController_;
};
