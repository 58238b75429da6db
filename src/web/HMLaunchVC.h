#pragma once
// The launch ad: the stored picture over the whole window, the "进入Enter" button, and a
// 6 s timer; then (or on the button) the delegate builds the main screen. A tap on a
// clickable picture runs the ad's action: a notice page or the accessory shop becomes
// the window's root (its back asks the delegate for the main screen), an address opens
// in the browser (http and https only). Main thread.

#include <QPointer>

#include "HMLaunchModel.h"
#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

// The application delegate answers these; it also answers the pages' own delegates
// (HMNotifyDetailDelegate, HMBuyAccessoryVCDelegate), which the pages opened from the ad
// get as theirs.
class HMLaunchVCDelegate {
 public:
  virtual ~HMLaunchVCDelegate() = default;
  virtual void showMainVCFromLaunch() = 0;
  // The accessory shop with the delegate as its delegate (the launch module does not
  // link the mall); none leaves the launch screen to end instead.
  virtual platform::ui::ViewController* buyAccessoryPageForLaunch() { return nullptr; }
};

class HMLaunchVC : public platform::ui::ViewController {
  Q_OBJECT
 public:
  static constexpr qint64 kAutoEnterMs = 6000;

  // initWithModel
  explicit HMLaunchVC(const HMLaunchModel& model, QObject* parent = nullptr);
  ~HMLaunchVC() override;

  // Held weakly; must be a QObject.
  void setDelegate(HMLaunchVCDelegate* d) { delegate_.set(d); }
  HMLaunchVCDelegate* delegate() const { return delegate_.get(); }
  const HMLaunchModel& launchModel() const { return launchModel_; }

  platform::ui::Button* backgroundButtonn() const { return backgroundButtonn_; }
  platform::ui::Button* skipButton() const { return skipButton_; }
  bool isTimerRunning() const { return myTimer_.isActive(); }

  // The picture was tapped.
  void backgroundButtonClicked();
  // The skip button.
  void skipButtonClicked();

 protected:
  void viewDidLoad() override;

 private:
  void finishLaunch();
  void showNotifyDetail(const QString& url);
  void showBuyAccessory();
  void replaceRootWithPage(platform::ui::ViewController* page);

  HMLaunchModel launchModel_;
  platform::core::WeakDelegate<HMLaunchVCDelegate> delegate_;
  platform::core::Timer myTimer_;
  QPointer<platform::ui::Button> backgroundButtonn_;
  QPointer<platform::ui::Button> skipButton_;
  bool finished_ = false;
};
