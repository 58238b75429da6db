#pragma once
// The base of every appliance remote screen. It gives the screens one road for a key
// press (sender, send light), the background, the send light and the code-set trial bar,
// the upside-down look used while the emitter sits in a headphone jack at the bottom of
// the phone, and the code-set trial mode: stepping through the code sets of the remote's
// brand (downloading missing ones), then keeping one, going back to the former one, or
// opening the appliance feedback form.
//
// A subclass builds its keys in viewDidLoad (after the base's) and ends with loadEnd().
// While a code set downloads the trial bar is disabled and swipes are ignored; the set
// index moves only once the set is on the phone, so a save always reports a matching
// code id and index.

#include <QPointer>

#include "CLDevice.h"
#include "HMIndicatorView.h"
#include "HMLearnView.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "platform/ui/RotationHost.h"
#include "platform/ui/ViewController.h"

class HMRemoteDevice : public platform::ui::ViewController, public HMLearnViewDelegate {
  Q_OBJECT
 public:
  // changeCode types.
  enum ChangeType : qint64 { kChangePrevious = 0, kChangeNext = 2, kChangeEnter = 4 };
  static constexpr qint64 kOrientationDelayMs = 500;
  static constexpr qint64 kOrientationMs = 300;
  static constexpr int kReverseShift = 15;
  static constexpr qint64 kSlideMs = 600;
  static constexpr qint64 kSlideRemoveMs = 1000;
  static constexpr qint64 kEdgeToastMs = 1500;
  static constexpr qint64 kFailToastMs = 1000;
  static constexpr int kTitleTag = 0;

  explicit HMRemoteDevice(QObject* parent = nullptr);
  ~HMRemoteDevice() override;

  CLDevicePtr device() const { return device_; }
  void setDevice(CLDevicePtr d) { device_ = std::move(d); }
  CLDevicePtr oldDevice() const { return oldDevice_; }
  HMLearnView* learnView() const { return learnView_; }
  HMIndicatorView* indicator() const { return indicator_; }
  platform::ui::Label* titleLabel() const { return titleLabel_; }
  platform::ui::SwipeGestureRecognizer* swipeGestureLeft() const { return swipeLeft_; }
  platform::ui::SwipeGestureRecognizer* swipeGestureRight() const { return swipeRight_; }
  platform::ui::SwipeGestureRecognizer* swipeGestureUp() const { return swipeUp_; }
  platform::ui::SwipeGestureRecognizer* swipeGestureDown() const { return swipeDown_; }

  // The host that draws this screen turned; told at the end of each orientation change.
  void setRotationHost(platform::ui::RotationHost* host) { rotationHost_ = host; }
  bool isReversed() const { return reversed_; }
  bool isLearning() const { return learning_; }
  bool isDownloading() const { return downloading_; }

  void initViewsBase();
  void loadEnd();
  // Sends one code (none: only the vibration and the emitter check) and blinks the light.
  void sendIrData(const std::optional<IrTimingList>& timings);

  void updateRemoteOrentation();
  void reverseRemoteOrientation();
  void forwardRemoteOrentation();

  void startLearn();
  void stopLearn();
  virtual void stopLearnSecond();
  void backButtonClicked();
  // 0 previous, 1 save, 2 next, 3 feedback.
  void onBtnClickedUp(qint64 type) override;
  void onSwipeAction(platform::ui::GestureRecognizer& swipe);
  void changeCode(qint64 type);
  void changeTitle();
  void downLoadEnterCodeValue();
  void downLoadLastCodeValue();
  void downLoadNextCodeValue();
  void updateLearnViewStatus();
  void addLearnTitle();
  void addLearnBack();
  void addGesture();
  void removeGesture();
  void removeViews(QWidget* view);
  void updateAirStatus();

  // Hooks of the screens.
  virtual void updateAirCirleStatus() {}
  virtual void updateDeviceStatus() {}
  virtual void updatePopStatus() {}

  // The trial title for a device in the current language.
  static QString learnTitleFor(const CLDevice& device);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void downloadThenChange(qint64 index, qint64 type);
  bool codeSetMissing(qint64 index) const;

  CLDevicePtr device_;
  CLDevicePtr oldDevice_;
  QPointer<HMLearnView> learnView_;
  QPointer<HMIndicatorView> indicator_;
  QPointer<platform::ui::Label> titleLabel_;
  QPointer<platform::ui::SwipeGestureRecognizer> swipeLeft_, swipeRight_, swipeUp_, swipeDown_;
  QPointer<platform::ui::RotationHost> rotationHost_;
  qint64 learnIndex_ = 0;  // the code set being brought in
  bool reversed_ = false;
  bool learning_ = false;
  bool downloading_ = false;
};
