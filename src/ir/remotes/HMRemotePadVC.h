#pragma once
// The key pad a screen shows in a popover (TV and set-top-box number pads, DVD pad):
// keys from rows like the screen's, each sending the key object of its name from the
// pad's own device and logging the screen's event with its label. The pad is handed
// every device its screen shows, and its keys follow that device's code set.

#include <QMap>
#include <QPointer>
#include <vector>

#include "CLDevice.h"
#include "HMRemoteKeyTable.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

class HMRemotePadVC : public platform::ui::ViewController {
  Q_OBJECT
 public:
  explicit HMRemotePadVC(QObject* parent = nullptr);

  CLDevicePtr device() const { return device_; }
  // Takes the device and sets each key enabled by its key object.
  void setDevice(CLDevicePtr d);

  virtual const std::vector<remotekeys::KeyRow>& keyTable() const = 0;
  virtual QString eventKind() const = 0;

  QWidget* keyView(const QString& name) const { return views_.value(name); }
  platform::ui::Button* key(const char* name) const {
    return qobject_cast<platform::ui::Button*>(keyView(QString::fromLatin1(name)));
  }

  void onButtonClickedDown();
  void onButtonClickedUp(QObject* sender);
  // Hands a key's timing list to the delegate.
  virtual void sendIrData(const std::optional<IrTimingList>& list) = 0;

 protected:
  void viewDidLoad() override;
  void initViews();
  void updateKeyStatus();

 private:
  CLDevicePtr device_;
  QMap<QString, QPointer<QWidget>> views_;
  QMap<const QObject*, const remotekeys::KeyRow*> rows_;
};
