#pragma once
// The DVD pad: sound channel, system, subtitle and language in one row. The DVD model
// files no key id under these four, so with the shipped key table they show disabled.

#include "HMRemotePadVC.h"
#include "platform/core/WeakDelegate.h"

class HMDVDPopVCDelegate {
 public:
  virtual ~HMDVDPopVCDelegate() = default;
  virtual void sendIrDataDVDNumber(const std::optional<IrTimingList>& list) = 0;
};

class HMDVDPopVC : public HMRemotePadVC {
  Q_OBJECT
 public:
  static constexpr double kPopoverHeight = 140;

  explicit HMDVDPopVC(QObject* parent = nullptr) : HMRemotePadVC(parent) {}

  void setDelegate(HMDVDPopVCDelegate* d) { delegate_.set(d); }
  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("dvd"); }
  void sendIrData(const std::optional<IrTimingList>& list) override;

  platform::ui::Button* soundChannel() const { return key("soundChannel"); }
  platform::ui::Button* system() const { return key("system"); }
  platform::ui::Button* subTitle() const { return key("subTitle"); }
  platform::ui::Button* launguage() const { return key("launguage"); }

 private:
  platform::core::WeakDelegate<HMDVDPopVCDelegate> delegate_;
};
