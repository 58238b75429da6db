#pragma once
// The feedback form for an appliance that cannot be controlled, as the remote screens
// open it: it knows the appliance type it reports on and the screen that opened it.
// Only the opening side is here; the form's fields and sending come with the feedback
// pages.

#include <QPointer>
#include <optional>

#include "HMDBIrDao.h"
#include "platform/ui/ViewController.h"

class HMFeedbackApplianceInfo : public platform::ui::ViewController {
  Q_OBJECT
 public:
  // Plain initialisation: the first appliance type of the packaged list.
  explicit HMFeedbackApplianceInfo(QObject* parent = nullptr);
  // initWithApplianceType
  explicit HMFeedbackApplianceInfo(const std::optional<HMIDeviceType>& type,
                                   QObject* parent = nullptr);

  const std::optional<HMIDeviceType>& applianceType() const { return applianceType_; }
  platform::ui::ViewController* sourceVC() const { return sourceVC_; }
  void setSourceVC(platform::ui::ViewController* vc) { sourceVC_ = vc; }

 protected:
  void viewDidLoad() override;

 private:
  std::optional<HMIDeviceType> applianceType_;
  QPointer<platform::ui::ViewController> sourceVC_;
};
