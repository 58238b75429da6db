#include "HMFeedbackApplianceInfo.h"

#include "HMGainIrData.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMFeedbackApplianceInfo::HMFeedbackApplianceInfo(QObject* parent) : ViewController(parent) {
  const QList<HMIDeviceType> types = HMGainIrData::sharedInstance().getDeviceTypeList();
  if (!types.isEmpty()) applianceType_ = types.first();
}

HMFeedbackApplianceInfo::HMFeedbackApplianceInfo(const std::optional<HMIDeviceType>& type,
                                                 QObject* parent)
    : ViewController(parent), applianceType_(type) {}

void HMFeedbackApplianceInfo::viewDidLoad() {
  setBackgroundColor(view(), Qt::white);
  auto* label = new Label(view());
  label->setObjectName(QStringLiteral("applianceType"));
  label->setGeometry(0, 84, view()->width(), 30);
  label->setTextAlignment(Qt::AlignCenter);
  if (applianceType_) label->setText(applianceType_->name_en());
}
