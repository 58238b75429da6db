#pragma once
// The foot-bath remote screen (type 12): power, a wide surf-heating key, vibration and
// air wave, time and temperature, and below them a health tip picked at random when the
// screen is built (shown in Simplified Chinese only, never on the 480-point phones). The
// tip lets touches through to the keys under it.

#include <QPointer>
#include <QStringList>

#include "HMNormalButton.h"
#include "HMRemoteKeyScreen.h"
#include "platform/ui/Label.h"

class HMRemoteFootVC : public HMRemoteKeyScreen {
  Q_OBJECT
 public:
  explicit HMRemoteFootVC(CLDevicePtr device, QObject* parent = nullptr)
      : HMRemoteKeyScreen(std::move(device), parent) {}

  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("foot"); }

  HMNormalButton* power() const { return key<HMNormalButton>("power"); }
  HMNormalButton* vibrate() const { return key<HMNormalButton>("vibrate"); }
  HMNormalButton* wave() const { return key<HMNormalButton>("wave"); }
  HMNormalButton* time() const { return key<HMNormalButton>("time"); }
  HMNormalButton* temperature() const { return key<HMNormalButton>("temperature"); }
  platform::ui::Button* surfing() const { return key<platform::ui::Button>("surfing"); }
  platform::ui::Label* labFootAdvice() const { return labFootAdvice_; }

  // The fourteen tips, built on first use.
  const QStringList& arrayContent();
  void updateAdviceContent();

 protected:
  void initViews() override;

 private:
  std::optional<QStringList> arrayContent_;
  QPointer<platform::ui::Label> labFootAdvice_;
};
