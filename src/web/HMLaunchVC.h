#pragma once
// The launch-ad screen: the ad's picture over the whole window for its time (or until
// skipped), then it hands back to the app delegate. STAND-IN until the launch-picture
// module is built: no page opens from the picture yet.

#include <QPointer>

#include "HMLaunchHandler.h"
#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

class HMLaunchVCDelegate {
 public:
  virtual ~HMLaunchVCDelegate() = default;
  virtual void showMainVCFromLaunch() = 0;
};

class HMLaunchVC : public platform::ui::ViewController {
  Q_OBJECT
 public:
  // initWithModel
  explicit HMLaunchVC(const HMLaunchModel& model, QObject* parent = nullptr);

  void setDelegate(HMLaunchVCDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMLaunchVCDelegate>& d) { delegate_.set(d); }
  const HMLaunchModel& model() const { return model_; }

  // Ends the ad (its time ran out, or skip): tells the delegate once.
  void finish();

 protected:
  void viewDidLoad() override;

 private:
  HMLaunchModel model_;
  platform::core::WeakDelegate<HMLaunchVCDelegate> delegate_;
  platform::core::Timer timer_;
  bool finished_ = false;
};
