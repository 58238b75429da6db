#pragma once
// The remote screen of an air conditioner (appliance type 3): a power key in the top
// right corner and the control ring. Every press names a feature and an operation; the
// remote's air-conditioner model applies it to its state and answers the code of the
// whole new state, which the screen sends before it redraws the ring from the model.
//
// The state is the remote's own (the model of the screen's device), the one voice
// commands drive too: the ring shows whatever the model holds at each redraw, and
// "NOTIFICATION_VOICE_AIR_UPDATE_STATUS" for this remote redraws it at once.

#include <QPointer>

#include "HMAirCircle.h"
#include "HMNormalButton.h"
#include "HMRemoteDevice.h"
#include "platform/core/NotificationCenter.h"

class HMRemoteAirVC : public HMRemoteDevice, public HMAirCircleDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kTypeId = 3;
  static constexpr qint64 kFeaturePower = 10;
  static constexpr const char* kVoiceUpdate = "NOTIFICATION_VOICE_AIR_UPDATE_STATUS";

  // initWithDevice
  explicit HMRemoteAirVC(CLDevicePtr device, QObject* parent = nullptr);

  HMNormalButton* power() const { return power_; }
  HMAirCircle* airCircle() const { return airCircle_; }
  // The remote's air-conditioner model (none for a device of another kind).
  std::shared_ptr<CLAir> airModel() const;

  void initViews();
  void onButtonClickedUp(QObject* sender);
  void sendCodeWithFeature_operation(qint64 feature, const QString& operation) override;
  void updateAirCirleStatus() override;
  void stopLearnSecond() override { HMRemoteDevice::stopLearnSecond(); }

  // The ring's frame and the power key's on a screen of `size` (points).
  static QRectF circleFrame(QSizeF size);
  static QRectF powerFrame(QSizeF size);

 protected:
  void viewDidLoad() override;

 private:
  // A voice command drove an air conditioner: redraw when it was this remote.
  void onVoiceUpdate(const QVariant& object);

  QPointer<HMNormalButton> power_;
  QPointer<HMAirCircle> airCircle_;
  platform::core::Observation voiceObservation_;
};
