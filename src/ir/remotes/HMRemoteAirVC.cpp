#include "HMRemoteAirVC.h"

#include <algorithm>

#include "HMPromptBar.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

HMRemoteAirVC::HMRemoteAirVC(CLDevicePtr device, QObject* parent) : HMRemoteDevice(parent) {
  setDevice(std::move(device));
  voiceObservation_ = platform::core::NotificationCenter::defaultCenter().observe(
      QString::fromLatin1(kVoiceUpdate),
      [this](const platform::core::Notification& n) { onVoiceUpdate(n.object); });
}

std::shared_ptr<CLAir> HMRemoteAirVC::airModel() const {
  return device() ? std::dynamic_pointer_cast<CLAir>(device()->model()) : nullptr;
}

namespace {
// Room left between the power key and what lies next to it.
constexpr double kGap = 4;
}  // namespace

QRectF HMRemoteAirVC::circleFrame(QSizeF size) {
  const double s = HMAirCircle::screenScale();
  const double w = 292 * s, h = 335 * s;
  double y = (size.height() - h) / 2 - 40 + 64;
  if (size.height() < 568) y = 32 + 64;
  // From 568 points up the ring stands below the power key rather than under its corner
  // (the key covered the ring's rim); there is room for both above the trial panel.
  if (size.height() >= 568) y = std::max(y, powerFrame(size).bottom() + kGap);
  return QRectF((size.width() - w) / 2, y, w, h);
}

QRectF HMRemoteAirVC::powerFrame(QSizeF size) {
  const double s = HMAirCircle::screenScale();
  const double side = s > 1.2 ? 80 : s > 1.1 ? 73 : 62.5;
  // From 568 points up the key stands below the band under the bar where the emitter
  // banner shows (without the emitter), which would otherwise lie over it.
  const double y = size.height() < 568 ? 15 + 64 : 64 + HMPromptBar::kHeight + kGap;
  return QRectF(size.width() - side - 10, y, side, side);
}

void HMRemoteAirVC::viewDidLoad() {
  HMRemoteDevice::viewDidLoad();
  initViews();
  loadEnd();
}

void HMRemoteAirVC::initViews() {
  QWidget* v = view();
  const auto profile = platform::core::DeviceInfo::shared().profile();
  const QSizeF size(profile.width, profile.height);
  airCircle_ = new HMAirCircle(circleFrame(size), v);
  airCircle_->setObjectName(QStringLiteral("airCircle"));
  airCircle_->setDelegate(this);
  airCircle_->setModelAir(airModel());
  airCircle_->updateShowStatus();
  airCircle_->show();

  power_ = new HMNormalButton(powerFrame(size).toRect(), Image::named(QStringLiteral("tv_power_n")),
                              Image::named(QStringLiteral("tv_power_h")), 0, 0, v);
  power_->setObjectName(QStringLiteral("power"));
  connect(power_, &Control::touchUpInside, this, [this] { onButtonClickedUp(power_); });
  power_->show();
  if (indicator()) indicator()->raise();
  updateAirCirleStatus();
}

void HMRemoteAirVC::onButtonClickedUp(QObject* sender) {
  if (!sender || sender != power_.data()) return;
  const auto model = airModel();
  if (!model) return;
  const bool on = model->getAirOpenStatus() != 0;
  sendIrData(model->getCodeWithFeature_operation(
      kFeaturePower, on ? QStringLiteral("power_off") : QStringLiteral("power_on")));
  updateAirCirleStatus();
}

void HMRemoteAirVC::sendCodeWithFeature_operation(qint64 feature, const QString& operation) {
  const auto model = airModel();
  if (!model) return;
  sendIrData(model->getCodeWithFeature_operation(feature, operation));
  updateAirCirleStatus();
}

void HMRemoteAirVC::updateAirCirleStatus() {
  if (!airCircle_) return;
  airCircle_->setModelAir(airModel());
  airCircle_->updateShowStatus();
}

void HMRemoteAirVC::onVoiceUpdate(const QVariant& object) {
  const CLDevicePtr voiced = object.value<CLDevicePtr>();
  if (!voiced || !device() || voiced->remoteID() != device()->remoteID()) return;
  // The remote's device carries the state the command left; a device of this remote
  // with another model (rebuilt elsewhere) becomes the screen's.
  if (voiced != device() && std::dynamic_pointer_cast<CLAir>(voiced->model())) {
    setDevice(voiced);
  }
  updateAirCirleStatus();
}
