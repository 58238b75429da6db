#pragma once
// The table-driven appliance screen: builds its keys from the rows of its class (each
// row a control, its look, its frame on every screen class, its model key and analytics
// label), sends a key's code through the base and logs "id_codesend_<kind>" with the
// key's label, and keeps every key enabled exactly when the model has its key object,
// except the rows that are always on (wheel, bars, the keys that open a pad), which
// send nothing without a key object but still blink and log.
//
// A screen with a pad (number pad, DVD pad) makes it on the first press of its pad key
// and keeps it and its popover for its life; the pad opens at its key as the key is
// drawn, turned with the screen while the screen is upside down, closes without
// animation on every
// orientation decision and, queued, on "NOTIFICATION_DISMISS_REMOTE_POPOVER", and is
// handed every new device of the trial mode.

#include <QMap>
#include <QPointer>
#include <vector>

#include "HMLongBarView.h"
#include "HMRemoteDevice.h"
#include "HMRemoteKeyTable.h"
#include "HMSteeringWheelView.h"
#include "platform/ui/Popover.h"

#include "HMRemotePadVC.h"

class HMRemoteKeyScreen : public HMRemoteDevice,
                          public HMLongBarViewDelegate,
                          public HMSteeringWheelViewDelegate {
  Q_OBJECT
 public:
  explicit HMRemoteKeyScreen(CLDevicePtr device, QObject* parent = nullptr);
  ~HMRemoteKeyScreen() override;

  // The rows of the screen, in building order.
  virtual const std::vector<remotekeys::KeyRow>& keyTable() const = 0;
  // "tv", "stb" …: the end of the analytics event id.
  virtual QString eventKind() const = 0;
  QString eventId() const { return QStringLiteral("id_codesend_") + eventKind(); }

  // The view built for a row, by its name.
  QWidget* keyView(const QString& name) const { return views_.value(name); }
  template <typename T>
  T* key(const char* name) const {
    return qobject_cast<T*>(keyView(QString::fromLatin1(name)));
  }
  const remotekeys::KeyRow* rowFor(const QObject* view) const;

  // Sends the model key `key` (none: nothing but the blink) and logs `label`.
  void sendKey(const char* key, const char* label);

  void onButtonClickedDown();
  void onButtonClickedUp(QObject* sender);

  // Bars and wheel.
  void beginLeftButtonClicked(HMLongBarView* bar) override;
  void beginRightButtonClicked(HMLongBarView* bar) override;
  void endLeftButtonClicked(HMLongBarView* bar) override;
  void endRightButtonClicked(HMLongBarView* bar) override;
  void endClickedForCertain(HMSteeringWheelView* w) override;
  void endClickedForUp(HMSteeringWheelView* w) override;
  void endClickedForDown(HMSteeringWheelView* w) override;
  void endClickedForLeft(HMSteeringWheelView* w) override;
  void endClickedForRight(HMSteeringWheelView* w) override;

  void updateDeviceStatus() override;
  void updatePopStatus() override;

  // The pad (none before its first opening) and its popover.
  HMRemotePadVC* pad() const { return pad_; }
  platform::ui::PopoverController* popVC() const { return popVC_; }
  void popOverWindowWithView(QWidget* anchor);
  void notificationDismissPopover();
  // Passes a pad key's timing list to the base's send road.
  void sendIrDataFromPad(const std::optional<IrTimingList>& list) { sendIrData(list); }

 protected:
  void viewDidLoad() override;
  // Builds the rows; screens with views of their own add them around it.
  virtual void initViews();
  void buildRows();
  // Sets the enabled state of each row keyed by a model key.
  void updateRowStatus();
  // A new pad for this screen (none: the screen has no pad).
  virtual HMRemotePadVC* makePad() { return nullptr; }
  // The pad's popover height on the class.
  virtual double padHeight(remotekeys::ScreenClass c) const {
    Q_UNUSED(c);
    return 0;
  }
  // Titles of rows: text, colours, font.
  static void styleTitle(platform::ui::Button* b, const remotekeys::KeyRow& row,
                         remotekeys::ScreenClass c);
  void remember(const remotekeys::KeyRow& row, QWidget* view);

 private:
  QMap<QString, QPointer<QWidget>> views_;
  QMap<const QObject*, const remotekeys::KeyRow*> rows_;
  QPointer<HMRemotePadVC> pad_;
  QPointer<platform::ui::PopoverController> popVC_;
};
