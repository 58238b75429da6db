#pragma once
// The base of tab roots and modal screens: its own navigation-bar helper, a light
// status bar and the brand-red bar while it shows.

#include "HMNavigation.h"
#include "platform/ui/ViewController.h"

class HMBaseVC : public platform::ui::ViewController {
  Q_OBJECT
 public:
  explicit HMBaseVC(QObject* parent = nullptr);
  HMNavigation* hmNavigation() const { return hmNavigation_.get(); }

 protected:
  void viewWillAppear(bool animated) override;

 private:
  std::unique_ptr<HMNavigation> hmNavigation_;
};

// The base of the three tab roots; adds nothing.
class HMMainBaseVC : public HMBaseVC {
  Q_OBJECT
 public:
  using HMBaseVC::HMBaseVC;
};
