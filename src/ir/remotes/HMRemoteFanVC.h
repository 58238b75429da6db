#pragma once
// The fan remote screen (type 5): four keys in the corners and, in the middle, the fan
// pad whose wind-grade key sends the wind-speed code and spins the rotor.

#include <QPointer>

#include "HMFanPanView.h"
#include "HMNormalButton.h"
#include "HMRemoteKeyScreen.h"

class HMRemoteFanVC : public HMRemoteKeyScreen, public HMFanPanViewDelegate {
  Q_OBJECT
 public:
  explicit HMRemoteFanVC(CLDevicePtr device, QObject* parent = nullptr)
      : HMRemoteKeyScreen(std::move(device), parent) {}

  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("fan"); }

  HMNormalButton* power() const { return key<HMNormalButton>("power"); }
  HMNormalButton* timing() const { return key<HMNormalButton>("timing"); }
  HMNormalButton* shakeHead() const { return key<HMNormalButton>("shakeHead"); }
  HMNormalButton* windType() const { return key<HMNormalButton>("windType"); }
  HMFanPanView* pan() const { return pan_; }

  void initWithViews();
  void onWindspeedClicked() override { sendKey("windSpeed", "风档"); }
  // The pad's frame by class.
  static QRectF panFrame(const remotekeys::ScreenMetrics& m);

 protected:
  void initViews() override { initWithViews(); }

 private:
  QPointer<HMFanPanView> pan_;
};
