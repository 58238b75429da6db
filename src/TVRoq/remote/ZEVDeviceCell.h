#pragma once
// One device row of the TV search screen (49 points): device icon, spinner or connected
// mark on the left, name, and on the right either the lock and Wi-Fi icons (a cast
// dongle) or the device's address; an install tip beside the name.

#include <QPointer>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class ZEVDeviceCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 49;

  // initWithStyle_reuseIdentifier.
  explicit ZEVDeviceCell(const QString& reuseIdentifier = QStringLiteral("cellIdentify"),
                         QWidget* parent = nullptr);

  // 0 connecting (spinner), 1 connected (mark), 2 not connected (device icon); any other
  // value changes nothing.
  void setSelectedStatusWith(int status);
  void setSelecting() { setSelectedStatusWith(0); }
  using platform::ui::TableViewCell::setSelected;
  void setSelected() { setSelectedStatusWith(1); }
  void setDeselected() { setSelectedStatusWith(2); }
  // Type 0 (cast dongle): dongle picture, lock and Wi-Fi icons; any other: TV picture and
  // the address.
  void setDeviceLogo(int type);

  platform::ui::ImageView* m_statusImgView() const { return statusImgView_; }
  platform::ui::ImageView* m_deviceLogo() const { return deviceLogo_; }
  platform::ui::ActivityIndicatorView* m_activityView() const { return activityView_; }
  platform::ui::Label* m_deviceNameLabel() const { return deviceNameLabel_; }
  platform::ui::ImageView* m_wifiImgView() const { return wifiImgView_; }
  platform::ui::ImageView* m_lockImgView() const { return lockImgView_; }
  platform::ui::Label* m_deviceIPLabel() const { return deviceIPLabel_; }
  QWidget* m_lineView() const { return lineView_; }
  platform::ui::Label* m_installTipLabel() const { return installTipLabel_; }

 private:
  platform::ui::ImageView* statusImgView_;
  platform::ui::ImageView* deviceLogo_;
  platform::ui::ActivityIndicatorView* activityView_;
  platform::ui::Label* deviceNameLabel_;
  platform::ui::ImageView* wifiImgView_;
  platform::ui::ImageView* lockImgView_;
  platform::ui::Label* deviceIPLabel_;
  QWidget* lineView_;
  platform::ui::Label* installTipLabel_;
};
