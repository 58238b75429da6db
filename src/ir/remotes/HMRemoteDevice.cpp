/*
 * Runs the frame shared by the remote screens: sending a code, turning the screen for a headset
 * jack at the bottom, and trying out code sets. A trial copies the current device, then moves
 * through the brand's code list. Each step sets learnIndex_, downloads the set if it is missing,
 * and only then replaces device_ in changeCode, which refreshes the keys under a sliding picture
 * of the old ones. Saving and going back end on the same path, except that going back first
 * restores the copy. Delayed and asynchronous callbacks hold guarded pointers, because the screen
 * may be gone when they run.
 */
#include "HMRemoteDevice.h"

#include <QtMath>

#include "HMFeedbackApplianceInfo.h"
#include "HMGainIrData.h"
#include "HMIRSharedFunction.h"
#include "HMNavigation.h"
#include "HMNetCodeDownload.h"
#include "HMSendIrData.h"
#include "HMUIFunction.h"
#include "MixerHostAudio.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
// The full screen in points from the device profile, independent of the size the view has at the
// moment.
QSize remoteDeviceScreenSize() {
  const auto p = platform::core::DeviceInfo::shared().profile();
  return {p.width, p.height};
}
void remoteDevicePost(const char* name, const QVariant& object = QVariant()) {
  platform::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(name), object);
}
}  // namespace

HMRemoteDevice::HMRemoteDevice(QObject* parent) : ViewController(parent) {}

HMRemoteDevice::~HMRemoteDevice() = default;

void HMRemoteDevice::viewDidLoad() { initViewsBase(); }

void HMRemoteDevice::initViewsBase() {
  QWidget* v = view();
  setBackgroundPattern(v, Image::named(QStringLiteral("remote_back_ground")));
  indicator_ = new HMIndicatorView(v);
  const QSize s = remoteDeviceScreenSize();
  // The trial panel takes a strip at the bottom edge and stays hidden until startLearn. The status
  // call before hiding does nothing if no device has been set yet.
  learnView_ = new HMLearnView(
      QRect(0, s.height() - HMLearnView::kHeight, s.width(), HMLearnView::kHeight), v);
  learnView_->setDelegate(this);
  updateLearnViewStatus();
  learnView_->hide();
}

// Keys added by a subclass lie above the panel and the light made earlier, so both are raised
// again here, the light last and therefore on top.
void HMRemoteDevice::loadEnd() {
  if (learnView_) learnView_->raise();
  if (indicator_) indicator_->raise();
  updateRemoteOrentation();
}

void HMRemoteDevice::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The rest concerns only a trial in progress, which is recognised by its visible panel.
  if (!learnView_ || learnView_->isHidden()) return;
  // The trial runs on a page of its own under the app's red bar with its white title and
  // back arrow.
  if (NavigationController* nav = navigationController()) {
    nav->navigationBar()->setBarTintColor(HMNavigation::navBarTintColor());
    Window::setStatusBarStyle(StatusBarStyle::LightContent);
  }
  remoteDevicePost("NOTIFICATION_EXCHANGE_ONCLICKED");
  QWidget* title = navigationItem()->titleView();
  if (!title) return;
  const bool headset = MixerHostAudio::sharedInstance().hasHeadset();
  // With a headset whose jack is not at the bottom neither branch runs, and the title keeps its
  // present rotation.
  if (headset && HMUIFunction::isHeadsetBelow()) {
    setRotation(title, M_PI);
  } else if (!headset) {
    setRotation(title, 0);
  }
}

void HMRemoteDevice::sendIrData(const std::optional<IrTimingList>& timings) {
  HMSendIrData::sharedInstance().sendIrData(timings);
  // The light blinks even when there are no timings to send.
  if (indicator_) indicator_->startAnimatingToLight();
}

// --- orientation ---------------------------------------------------------------------

void HMRemoteDevice::updateRemoteOrentation() {
  // There are three cases: a headset at the bottom turns the screen over, no headset turns it
  // upright, and a headset elsewhere leaves it as it is. The pop hook runs in each case, without
  // waiting for the animation to end.
  const bool headset = MixerHostAudio::sharedInstance().hasHeadset();
  if (headset && HMUIFunction::isHeadsetBelow()) {
    reverseRemoteOrientation();
  } else if (!headset) {
    forwardRemoteOrentation();
  }
  updatePopStatus();
}

void HMRemoteDevice::reverseRemoteOrientation() {
  QWidget* v = view();
  ViewTarget to;
  to.rotation = M_PI;
  // While the trial panel is visible only the rotation changes and the frame is left alone.
  if (learnView_ && learnView_->isHidden()) {
    // The screen's full size: the turn is decided while the view loads, before its
    // container has sized it.
    to.frame = QRect(QPoint(0, kReverseShift), remoteDeviceScreenSize());
  }
  QPointer<HMRemoteDevice> self(this);
  Animator::animate(v, to, {kOrientationMs, kOrientationDelayMs, Curve::EaseInOut}, [self](bool) {
    if (!self || !self->learnView_) return;
    const QSize s = remoteDeviceScreenSize();
    // The trial panel goes to the top edge of the turned screen: it shows at the bottom,
    // clear of the navigation bar.
    self->learnView_->setGeometry(0, 0, s.width(), HMLearnView::kHeight);
    setRotation(self->learnView_->btnBackground(), M_PI);
    self->learnView_->setReversePosition(true);
    // The flag, the host and the notification change only when the animation completes, about 500
    // + 300 = 800 ms after the call, so isReversed() still gives the old answer until then.
    self->reversed_ = true;
    if (self->rotationHost_) self->rotationHost_->setRotated(true);
    remoteDevicePost("NOTIFICATION_NAVIGATION_REVERSE_TITILE", true);
  });
}

void HMRemoteDevice::forwardRemoteOrentation() {
  QWidget* v = view();
  ViewTarget to;
  to.rotation = 0;
  // Unlike the reverse turn, this one sets the frame in every case, which also takes back the
  // 15-point shift.
  to.frame = QRect(QPoint(0, 0), remoteDeviceScreenSize());
  QPointer<HMRemoteDevice> self(this);
  Animator::animate(v, to, {kOrientationMs, kOrientationDelayMs, Curve::EaseInOut}, [self](bool) {
    if (!self || !self->learnView_) return;
    const QSize s = remoteDeviceScreenSize();
    self->learnView_->setGeometry(0, s.height() - HMLearnView::kHeight, s.width(),
                                  HMLearnView::kHeight);
    setRotation(self->learnView_->btnBackground(), 0);
    self->learnView_->setReversePosition(false);
    self->reversed_ = false;
    if (self->rotationHost_) self->rotationHost_->setRotated(false);
    remoteDevicePost("NOTIFICATION_NAVIGATION_REVERSE_TITILE", false);
  });
}

// --- trial mode ----------------------------------------------------------------------

void HMRemoteDevice::startLearn() {
  // Called for its side effect: it makes sure the view is loaded, since viewDidLoad creates the
  // trial panel used below.
  view();
  if (!device_) return;
  learning_ = true;
  learnView_->show();
  learnView_->raise();
  // A separate copy, taken before any step replaces device_, so that going back and feedback can
  // restore the starting code set.
  oldDevice_ = CLDevice::createWithCopyOtherDevice(*device_);
  learnIndex_ = device_->nowCount();
  addLearnTitle();
  addLearnBack();
  addGesture();
  updateLearnViewStatus();
  // The index still points at the current set here, so this fetches something only if that set is
  // not on the phone.
  downLoadEnterCodeValue();
}

void HMRemoteDevice::stopLearn() { stopLearnSecond(); }

void HMRemoteDevice::stopLearnSecond() {
  // Clearing this first also stops a download still under way: its callback sees the flag and
  // leaves the device unchanged.
  learning_ = false;
  if (learnView_) learnView_->hide();
  // Sent for both saving and going back; the receiver gets whichever device is current, the chosen
  // one or the restored one.
  remoteDevicePost("NOTIFICATION_EXCHANGE_SAVE_ONCLICKED", QVariant::fromValue(device_));
  if (NavigationController* nav = navigationController()) {
    // Pops only when this screen is on top, as otherwise another screen would be removed.
    if (nav->topViewController() == this) nav->popViewControllerAnimated(true);
  }
  removeGesture();
}

void HMRemoteDevice::backButtonClicked() {
  // Restores a fresh copy rather than the saved object, so later changes to device_ cannot reach
  // oldDevice_.
  if (oldDevice_) device_ = CLDevice::createWithCopyOtherDevice(*oldDevice_);
  stopLearnSecond();
}

void HMRemoteDevice::onBtnClickedUp(qint64 type) {
  // One code set at a time: what comes in while one downloads is not acted on.
  if (downloading_ || !device_) return;
  // Steps are counted from the set in use, not from learnIndex_, which may point at a set still
  // being brought in.
  const qint64 now = device_->nowCount();
  switch (type) {
    case HMLearnView::kPre:
      if (now < 1) {
        Toast::show(QStringLiteral("已经是第一套遥控器了，您可以尝试下一个"), kEdgeToastMs);
      } else {
        learnIndex_ = now - 1;
        downLoadLastCodeValue();
      }
      break;
    case HMLearnView::kSave:
      stopLearn();
      break;
    case HMLearnView::kNext:
      // The last index is totalCount − 1. With 5 sets, index 3 may move on to 4, and at 4 only the
      // message appears.
      if (now < device_->totalCount() - 1) {
        learnIndex_ = now + 1;
        downLoadNextCodeValue();
      } else {
        Toast::show(QStringLiteral("已经是最后一套遥控器了，您可以尝试码值反馈"), kEdgeToastMs);
      }
      break;
    case HMLearnView::kFeedback: {
      // Feedback starts from the device as it was before the trial, and the index is put back to
      // match it.
      if (oldDevice_) device_ = CLDevice::createWithCopyOtherDevice(*oldDevice_);
      learnIndex_ = device_->nowCount();
      remoteDevicePost("NOTIFICATION_LEARN_FEEDBACK_CLICKED", QVariant::fromValue(device_));
      auto* form = new HMFeedbackApplianceInfo(device_->devType());
      form->setSourceVC(this);
      if (NavigationController* nav = navigationController()) {
        nav->pushViewController(form, true);
      } else {
        // Nothing has taken the form over when there is no navigation controller, so it is deleted
        // here.
        delete form;
      }
      break;
    }
    default:
      break;
  }
  updateLearnViewStatus();
}

// Swiping acts like the panel's buttons and passes the same limits and download check. Up and down
// swipes are recognised but lead to no action.
void HMRemoteDevice::onSwipeAction(GestureRecognizer& swipe) {
  if (&swipe == swipeLeft_.data()) {
    onBtnClickedUp(HMLearnView::kNext);
  } else if (&swipe == swipeRight_.data()) {
    onBtnClickedUp(HMLearnView::kPre);
  }
}

bool HMRemoteDevice::codeSetMissing(qint64 index) const {
  const QStringList codes = device_->devBrand().code_list().value_or(QStringList());
  // An index outside the code list counts as not missing, so no download is started for it.
  if (index < 0 || index >= codes.size()) return false;
  return !HMGainIrData::sharedInstance().isCodeExistWithCodeId(codes[index]);
}

void HMRemoteDevice::downLoadEnterCodeValue() {
  // When the set is already present nothing needs changing, unlike the previous and next steps,
  // which must still switch to it.
  if (codeSetMissing(learnIndex_)) downloadThenChange(learnIndex_, kChangeEnter);
}

void HMRemoteDevice::downLoadLastCodeValue() {
  if (codeSetMissing(learnIndex_)) {
    downloadThenChange(learnIndex_, kChangePrevious);
  } else {
    changeCode(kChangePrevious);
  }
}

void HMRemoteDevice::downLoadNextCodeValue() {
  if (codeSetMissing(learnIndex_)) {
    downloadThenChange(learnIndex_, kChangeNext);
  } else {
    changeCode(kChangeNext);
  }
}

void HMRemoteDevice::downloadThenChange(qint64 index, qint64 type) {
  const QString codeId = device_->devBrand().code_list().value_or(QStringList()).value(index);
  downloading_ = true;
  Toast::makeActivity(view());
  // This blocks the panel's buttons only; swipes are held off by downloading_ in onBtnClickedUp.
  learnView_->setEnabled(false);
  QPointer<HMRemoteDevice> self(this);
  HMNetCodeDownload::sharedInstance()->requestCodeDownload_withBlock(
      codeId, [self, type](bool downloaded) {
        if (!self) return;
        // The flag, spinner and panel are reset before the check for an ended trial, so that a
        // later trial does not start locked.
        self->downloading_ = false;
        Toast::hideActivity(self->view());
        if (self->learnView_) self->learnView_->setEnabled(true);
        if (!self->learning_) return;  // the trial ended while the set downloaded
        if (downloaded) {
          self->changeCode(type);
        } else {
          // The screen stays on the set it shows, and so does the index.
          self->learnIndex_ = self->device_->nowCount();
          Toast::show(QStringLiteral("下载码值失败"), kFailToastMs);
        }
        self->updateLearnViewStatus();
      });
}

// Switches to the set at learnIndex_, keeping the type, brand, remote id and shown name. If no
// device can be made, the screen and the current device stay as they were.
void HMRemoteDevice::changeCode(qint64 type) {
  CLDevicePtr next = CLDevice::initWithType_Brand_Count_remoteId_showName(
      device_->devType(), device_->devBrand(), learnIndex_, device_->remoteID(),
      device_->showName());
  if (!next) return;
  device_ = next;
  changeTitle();

  QWidget* v = view();
  const QSize s = remoteDeviceScreenSize();
  auto* picture = new ImageView(v);
  picture->setObjectName(QStringLiteral("exchangeNext"));
  // The snapshot must be taken before the status hooks below run: it shows the old key states
  // while the new ones appear beneath it.
  picture->setImage(Image::fromPixmap(QPixmap::fromImage(HMUIFunction::getImageFromView(v))));
  picture->setGeometry(0, 0, v->width(), v->height());
  // Lets touches through to the real keys while the picture is still on top.
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture->show();
  picture->raise();

  updateAirCirleStatus();
  updateDeviceStatus();

  // Next slides the old picture out to the left and previous to the right: on a width of 375, next
  // ends at x = −375. On entering, the picture keeps its place and simply covers the view until it
  // is removed.
  std::optional<QRect> to;
  if (type == kChangePrevious) to = QRect(s.width(), 0, s.width(), s.height());
  if (type == kChangeNext) to = QRect(-s.width(), 0, s.width(), s.height());
  if (type == kChangeEnter) to = QRect(0, 0, s.width(), s.height());
  if (to) Animator::animate(picture, ViewTarget{to, {}, {}}, {kSlideMs, 0, Curve::EaseInOut});
  QPointer<HMRemoteDevice> self(this);
  QPointer<ImageView> p(picture);
  // The removal at 1000 ms leaves 400 ms after the 600 ms slide. Both pointers are checked because
  // either object may be gone by then.
  platform::core::afterDelay(kSlideRemoveMs, [self, p] {
    if (self && p) self->removeViews(p);
  });
}

QString HMRemoteDevice::learnTitleFor(const CLDevice& d) {
  const bool zh = HMIRSharedFunction::getCurrentLanguage() == QStringLiteral("zh-Hans");
  QString brand, type;
  if (zh) {
    brand = d.devBrand().brand_name_zh();
    // Only a null Chinese name falls back to the English one; an empty but non-null name is used
    // as it is.
    if (brand.isNull()) brand = d.devBrand().brand_name_en();
    if (d.devType()) type = d.devType()->name_zh();
  } else {
    brand = d.devBrand().brand_name_en();
    if (d.devType()) type = d.devType()->name_en();
  }
  // The index counts from zero and the title from one, so index 0 of 12 reads (1/12).
  return QStringLiteral("%1%2(%3/%4)").arg(brand, type).arg(d.nowCount() + 1).arg(d.totalCount());
}

void HMRemoteDevice::changeTitle() {
  if (titleLabel_ && device_) titleLabel_->setText(learnTitleFor(*device_));
}

void HMRemoteDevice::updateLearnViewStatus() {
  if (!learnView_ || !device_) return;
  const qint64 now = device_->nowCount();
  // Previous is off at index 0, and feedback is offered only on the last set, for example index 4
  // of 5.
  learnView_->btnPre()->setEnabled(now >= 1);
  learnView_->setFeedBackShow(now == device_->totalCount() - 1);
}

void HMRemoteDevice::addLearnTitle() {
  auto* label = new Label;
  label->setObjectName(QStringLiteral("learnTitle"));
  label->resize(240, 40);
  setBackgroundColor(label, Qt::transparent);
  label->setTextColor(Qt::white);
  label->setTextAlignment(Qt::AlignCenter);
  label->setFont(font(QStringLiteral("Helvetica"), 20));
  // Must be stored before changeTitle, which writes the text through this pointer.
  titleLabel_ = label;
  changeTitle();
  navigationItem()->setTitleView(label);
}

void HMRemoteDevice::addLearnBack() {
  auto* back = new Button(nullptr, Button::Custom);
  back->setObjectName(QStringLiteral("learnBack"));
  back->resize(10, 19);
  const Image img = Image::named(QStringLiteral("nav_left_return"));
  back->setBackgroundImage(img, StateNormal);
  back->setBackgroundImage(img, StateHighlighted);
  // Leaves the trial through the restoring path, so the sets tried out are dropped.
  connect(back, &Control::touchUpInside, this, [this] { backButtonClicked(); });
  navigationItem()->setLeftBarButtonItem(new BarButtonItem(back, navigationItem()));
}

void HMRemoteDevice::addGesture() {
  // Removes recognisers left from an earlier start, so that one swipe cannot move two steps.
  removeGesture();
  const auto make = [this](int direction) {
    auto* g = new SwipeGestureRecognizer([this](GestureRecognizer& r) { onSwipeAction(r); });
    g->direction = direction;
    g->addToView(view());
    return g;
  };
  swipeLeft_ = make(SwipeLeft);
  swipeRight_ = make(SwipeRight);
  swipeUp_ = make(SwipeUp);
  swipeDown_ = make(SwipeDown);
}

void HMRemoteDevice::removeGesture() {
  // The loop goes over the members' addresses, so setting an entry to null clears the member
  // itself and a repeated call does nothing.
  for (auto* g : {&swipeLeft_, &swipeRight_, &swipeUp_, &swipeDown_}) {
    if (*g) {
      (*g)->removeFromView();
      (*g)->deleteLater();
    }
    *g = nullptr;
  }
}

void HMRemoteDevice::removeViews(QWidget* v) {
  if (v) v->deleteLater();
}

// Goes straight to the hook, which does nothing unless a subclass overrides it.
void HMRemoteDevice::updateAirStatus() { updateAirCirleStatus(); }
