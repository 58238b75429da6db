/*
 * Builds the remote screen, asks the TV what it is playing and keeps bar, strip and pages laid out
 * around each other. viewDidLoad creates the views, falls back to the default view and starts
 * loadAppInfoData, which repeats on a timer until hasGetAppInfo_ is set. Bar items are replaced
 * through the two reset methods, and strip movements are computed from the bar's own frame.
 * Appearing and disappearing toggle the shared open flag, the advertisement and the retry timer,
 * while connection notices decide whether the screen stays.
 */
#include "ZEVTVRqRemoteViewController.h"

#include "HMRoqSearchVC.h"
#include "ZEVHud.h"
#include "ZEVHudActivity.h"
#include "ZEVTVAdvertisement.h"
#include "ZEVTVRqRemoteInternals.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using namespace tv_remote;
using Bar = ZEVRemoteButtomBar;

ZEVTVRqRemoteViewController::ZEVTVRqRemoteViewController(QObject* parent)
    : ZEVCustomNavBarViewController(parent) {
  setObjectName(QStringLiteral("tvRemoteScreen"));
}

// Stops whatever could still call back into this object: timers, photo listing, slide show, sleep
// view and notification observers.
ZEVTVRqRemoteViewController::~ZEVTVRqRemoteViewController() {
  appInfoTimer_.stop();
  wakeTimer_.stop();
  if (imgRemote_) {
    imgRemote_->cancelEnumeratePhoto();
    imgRemote_->stopPPTShow();
  }
  if (sleepView_) {
    // The delegate is cleared before the animation stops, so the sleep view cannot call into a
    // controller that is being destroyed.
    sleepView_->setDelegate(static_cast<ZEVDGTVSleepViewDelegate*>(nullptr));
    sleepView_->stopViewAnimation();
    delete sleepView_.data();
  }
  if (activity_) activity_->zevStopAnimating();
  platform::core::NotificationCenter::defaultCenter().removeObserver(this);
}

int ZEVTVRqRemoteViewController::deviceType() const { return tvRqRemoteState().m_deviceType(); }

// Returns an empty string while there is no title label. setTitleFromReply compares new names with
// this text.
QString ZEVTVRqRemoteViewController::title() const {
  return m_lblTitle() ? m_lblTitle()->text() : QString();
}

// ---- loading ------------------------------------------------------------------------------

void ZEVTVRqRemoteViewController::viewDidLoad() {
  // The order matters: the pages and digit images need middle_, and initDefaultView needs the bar
  // and strip to exist. The TV is queried after all of them are in place.
  ZEVCustomNavBarViewController::viewDidLoad();
  QWidget* v = view();
  setBackgroundPattern(v, Image::named(QStringLiteral("default_remote_bg")));
  initNavBar();

  auto* middle = new QWidget(v);
  middle->setObjectName(QStringLiteral("remoteMiddle"));
  middle->setGeometry(middleFrame());
  setBackgroundColor(middle, Qt::transparent);
  middle_ = middle;
  // Remembered so that removeTVAdvertisement can give the middle area its full size back.
  middleLoadFrame_ = middle->geometry();

  // First page and, once per installation, its guide.
  auto& prefs = platform::core::Preferences::standard();
  const int type = deviceType();
  // One type starts on the direction page unconditionally. ZEVDeviceAndroidTVNew does so only if
  // that page was the last one stored, and the hasStoredValue test keeps a missing entry from
  // being read as a choice.
  const bool directionFirst =
      type == ZEVDeviceAndroidTV ||
      (type == ZEVDeviceAndroidTVNew &&
       prefs.hasStoredValue(QString::fromLatin1(Bar::kLastModelKey)) &&
       prefs.integerForKey(QString::fromLatin1(Bar::kLastModelKey)) == Bar::kDirection);
  const QString guideKey = directionFirst ? kFirstTvGuide : kFirstMovieGuide;
  if (directionFirst) {
    initDirectionView();
  } else {
    initSeekView();
  }
  if (!prefs.boolForKey(guideKey)) {
    // Written and synchronised before the guide opens, so closing the app during the guide does
    // not bring it back. Each of the two guides has its own key.
    prefs.setBool(guideKey, true);
    prefs.synchronize();
    if (directionFirst) {
      showTVRemoteGuide();
    } else {
      showMovieRemoteGuide();
    }
  }

  initPlayControlView();

  // Created after the strip, so as a later sibling it is stacked above it.
  auto* bar = new ZEVRemoteButtomBar(
      QRect(0, v->height() - kFunctionBarHeight, screenW(), kFunctionBarHeight), v);
  bar->setDelegate(static_cast<ZEVRemoteButtomBarDelegate*>(this));
  bar_ = bar;

  hud_ = new ZEVHud(QRectF(), this);
  // A 50-pixel square, centred across and set somewhat above the middle. On a 320 by 568 screen it
  // lands at x 135, y 177.
  activity_ = new ZEVHudActivity(
      QRectF((screenW() - 50) / 2.0, (screenH() - 20 - 44 - 50) / 2.0 - 50, 50, 50), this);

  // Digits and tip stay hidden until updateSlider fills and shows them during a drag.
  timeImage_ = new ImageView(middle);
  timeImage_->setObjectName(QStringLiteral("remoteBigDigits"));
  timeImage_->hide();
  modelTipImage_ = new ImageView(middle);
  modelTipImage_->setObjectName(QStringLiteral("remoteDigitTip"));
  modelTipImage_->hide();

  // Gives the screen a usable state before any answer arrives; the query follows.
  initDefaultView();
  loadAppInfoData();
  dramaRequestStatus_ = 0;

  auto& center = platform::core::NotificationCenter::defaultCenter();
  QPointer<ZEVTVRqRemoteViewController> self(this);
  for (const QString& name : {kConnectChanged, kSearchFinished}) {
    // Both notices lead to the same check, which reads the current connection state instead of the
    // notice's content. The guarded pointer covers a notice that arrives after the screen is gone.
    center.addObserver(this, name, [self](const platform::core::Notification&) {
      if (self) self->connectStateChange();
    });
  }
  // The bar and the title area stay above the pages.
  for (QWidget* w : {static_cast<QWidget*>(m_navBar()), static_cast<QWidget*>(m_lblTitle()),
                     static_cast<QWidget*>(m_btnBack()), static_cast<QWidget*>(m_btnRight())}) {
    if (w) w->raise();
  }
}

// The height is what remains after the title area, strip and bar, so the page does not reach under
// any of them.
QRect ZEVTVRqRemoteViewController::middleFrame() {
  const int h = view()->height();
  return QRect(0, kTitleBarHeight, screenW(),
               h - kFunctionBarHeight - kTitleBarHeight - kStripHeight);
}

void ZEVTVRqRemoteViewController::initNavBar() {
  if (NavigationBar* bar = m_navBar()) setAlpha(bar, 0);
  setNavigationBarSeparateLineColor(Qt::transparent);
  if (ZEVAlphaButton* back = m_btnBack()) {
    back->setImage(Image::named(QStringLiteral("remote_left_back")), StateNormal);
  }
  showDefaultRightButton();
  if (ZEVAlphaButton* right = m_btnRight()) right->setTitleColor(Qt::white, StateNormal);
  if (Label* t = m_lblTitle()) {
    t->setTextAlignment(Qt::AlignCenter);
    t->setTextColor(Qt::white);
    setBackgroundColor(t, Qt::transparent);
    t->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 14));
  }
  setTitle(kRemoteTitle);
}

// The state for "nothing playing": strip hidden, title reset, seeking and pausing off. Types with
// usable keys still get a bar, while the others see a placeholder picture instead.
void ZEVTVRqRemoteViewController::initDefaultView() {
  setPlayControlHide(true);
  setTitle(kRemoteTitle);
  if (seekView_) {
    seekView_->setM_canSeekTime(false);
    seekView_->hide();
    seekView_->setM_canPlayPause(false);
  }
  switch (deviceType()) {
    case ZEVDeviceAndroidTV:
      resetButtomViews({Bar::kVolume, Bar::kVoice, Bar::kMode, Bar::kPowerOff});
      break;
    case ZEVDeviceAndroidTVNew: {
      QList<int> tags{Bar::kVolume, Bar::kVoice, Bar::kMode};
      // Inserted before power off, so power off stays the last item.
      if (supportTurnOff_) tags << Bar::kStandby;
      tags << Bar::kPowerOff;
      resetButtomViews(tags);
      if (seekView_) seekView_->show();
      break;
    }
    case ZEVDeviceZevdgtv:
      resetButtomViews({Bar::kVolume, Bar::kMode, Bar::kStandby, Bar::kPowerOff});
      if (seekView_) seekView_->show();
      break;
    default: {
      if (bar_) bar_->hide();
      // Created on first need and kept; ZEVAppInfo hides it when content arrives, and later calls
      // just show it again.
      if (!nothingImgv_) {
        const Image picture = Image::named(QStringLiteral("prompt_remote"));
        auto* iv = new ImageView(picture, view());
        iv->setObjectName(QStringLiteral("remotePlaceholder"));
        iv->setContentMode(ContentMode::Center);
        const int pw = int(picture.size().width());
        iv->setGeometry((screenW() - pw) / 2, kTitleBarHeight, pw, screenH() - kTitleBarHeight);
        nothingImgv_ = iv;
      }
      nothingImgv_->show();
      break;
    }
  }
}

// ---- app-info query -----------------------------------------------------------------------

void ZEVTVRqRemoteViewController::loadAppInfoData() {
  // Each run sends the query and schedules the next one. The loop ends when an answer has set
  // hasGetAppInfo_ or the connection is gone; in the second case no timer is left running.
  if (!tvRqRemoteState().m_isConnected() || hasGetAppInfo_) return;
  // Registered before the commands go out, so the answers have a receiver.
  link().setPlayDataDelegate(static_cast<ZEVUdpSocketPlayDataDelegate*>(this));
  control(QStringLiteral("ZEV_COMMAND_GET_DONGLEINFO"));
  // With the older service this device type is sent two further requests.
  if (deviceType() == ZEVDeviceAndroidTV && !tvRqRemoteState().m_isNewDEService()) {
    control(QStringLiteral("ZEV_COMMAND_GET_APPINFO"));
    control(QStringLiteral("ZEV_COMMAND_PLAYER_SEEKMODEL"));
  }
  QPointer<ZEVTVRqRemoteViewController> self(this);
  appInfoTimer_.startOnce(kAppInfoRetryMs, [self] {
    if (self) self->loadAppInfoData();
  });
}

// ---- bar items ----------------------------------------------------------------------------

void ZEVTVRqRemoteViewController::resetButtomViews(const QList<int>& tags) {
  // Takes the first tag unless it is 0, then only tags from 10000 to 10049: {5, 10003, 0, 10050}
  // leaves {5, 10003}. An empty list or a leading 0 empties the bar.
  QList<int> taken;
  if (!tags.isEmpty() && tags.first() != 0) {
    taken << tags.first();
    for (int i = 1; i < tags.size(); ++i) {
      if (tags[i] >= 10000 && tags[i] <= 10049) taken << tags[i];
    }
  }
  for (int tag : taken) platform::core::Log::info("tv", QStringLiteral("bar item %1").arg(tag));
  if (!bar_) return;
  bar_->m_dataSource() = taken;
  bar_->reload();
}

// Takes the tags unfiltered, unlike resetButtomViews, and places the strip above the bar again
// after the reload.
void ZEVTVRqRemoteViewController::resetButtomViewsFromArray(const QList<int>& tags) {
  if (!bar_) return;
  bar_->m_dataSource() = tags;
  bar_->reload();
  reanchorStrip();
}

// ---- recurring steps ----------------------------------------------------------------------

void ZEVTVRqRemoteViewController::reanchorStrip(bool animated) {
  if (!playControlView_ || !bar_) return;
  // The bar's frame as it will stand once its own move has ended.
  const QRect r = bar_->m_rect();
  // An open panel raises the top edge by one bar height: with y 500 and height 60 the strip's
  // bottom goes to 440 instead of 500.
  const int barTop = bar_->m_isOpen() ? r.y() - r.height() : r.y();
  const QRect frame(0, barTop - kStripHeight, screenW(), kStripHeight);
  // Only the frame is given as a target, so a fade value set elsewhere is kept. Without animation
  // the duration is 0.
  Animator::animate(playControlView_, ViewTarget{frame, {}, {}},
                    AnimationOptions{animated ? kMoveMs : 0, 0, Curve::EaseInOut});
}

// Moves the strip to the same place as reanchorStrip and fades it in the same animation; two
// separate ones could compete for the strip. The menu keys fade along without moving.
void ZEVTVRqRemoteViewController::fadeStripAndKeys(double alpha) {
  const AnimationOptions o{kMoveMs, 0, Curve::EaseInOut};
  if (playControlView_) {
    const QRect r = bar_ ? bar_->m_rect() : QRect();
    const int barTop = bar_ && bar_->m_isOpen() ? r.y() - r.height() : r.y();
    Animator::animate(
        playControlView_,
        ViewTarget{QRect(0, barTop - kStripHeight, screenW(), kStripHeight), alpha, {}}, o);
  }
  if (menuBar_) Animator::animate(menuBar_, ViewTarget{{}, alpha, {}}, o);
}

// Does nothing when no upper panel is open, so callers need not check first.
void ZEVTVRqRemoteViewController::closeBarPanel() {
  if (!bar_ || !bar_->getUpperIsOpen()) return;
  bar_->closeUpperView();
  fadeStripAndKeys(1);
}

// ---- right button, connection, poster -----------------------------------------------------

void ZEVTVRqRemoteViewController::navRightButtonClicked(QObject*) {
  presentViewController(new NavigationController(new HMRoqSearchVC), true);
}

void ZEVTVRqRemoteViewController::connectStateChange() {
  // In the background the screen is not left; the activity indicator starts and the method returns
  // without looking at the connection.
  if (ApplicationLifecycle::shared().state() == ApplicationLifecycle::Background) {
    if (activity_) activity_->zevStartAnimating();
    return;
  }
  if (tvRqRemoteState().m_isConnected()) {
    if (activity_) activity_->zevStopAnimating();
    return;
  }
  QPointer<ZEVTVRqRemoteViewController> self(this);
  // Leaving is queued on the main queue rather than done inside the notification call, since it
  // can take down the object being notified. The pointer is checked again when the task runs.
  platform::core::mainQueue()->async([self] {
    if (self) self->leaveScreen();
  });
}

void ZEVTVRqRemoteViewController::removeTVAdvertisement() {
  if (QWidget* ad = viewWithTag(view(), kAdTag)) {
    ad->hide();
    // Detached at once so that viewWithTag no longer finds it, while the deletion itself waits for
    // the event loop.
    ad->setParent(nullptr);
    ad->deleteLater();
  }
  // Runs even when no advertisement was found, so the middle area returns to its load-time frame
  // in either case.
  if (middle_) middle_->setGeometry(middleLoadFrame_);
}

void ZEVTVRqRemoteViewController::tvAdButtonClick(QObject*) {
  setShowNavBarWhenDisappear(false);
  presentViewController(new ZEVTVAdvertisement, true);
}

// ---- appearance ---------------------------------------------------------------------------

void ZEVTVRqRemoteViewController::viewWillAppear(bool animated) {
  ZEVCustomNavBarViewController::viewWillAppear(animated);
  tvRqRemoteState().setM_isOpenRemote(true);
  Window::setStatusBarStyle(StatusBarStyle::LightContent);
  const int type = deviceType();
  // Checked on each appearance, so the advertisement goes away when the installed state has
  // changed since the last visit.
  if ((type == ZEVDeviceAndroidTV || type == ZEVDeviceAndroidTVNew) &&
      !tvRqRemoteState().m_isTVRqTVInstalled()) {
    showTVAdvertisement();
  } else {
    removeTVAdvertisement();
  }
}

void ZEVTVRqRemoteViewController::viewDidAppear(bool animated) {
  ZEVCustomNavBarViewController::viewDidAppear(animated);
  // Back from a screen that covered this one without an answer yet: ask again.
  if (appearedOnce_ && !hasGetAppInfo_ && !appInfoTimer_.isActive()) loadAppInfoData();
  // The first appearance just sets this flag, because viewDidLoad has already started the query.
  appearedOnce_ = true;
}

void ZEVTVRqRemoteViewController::viewWillDisappear(bool animated) {
  ZEVCustomNavBarViewController::viewWillDisappear(animated);
  Window::setStatusBarStyle(StatusBarStyle::Default);
}

void ZEVTVRqRemoteViewController::viewDidDisappear(bool animated) {
  // Cleared once the screen is fully gone, as the counterpart to viewWillAppear.
  tvRqRemoteState().setM_isOpenRemote(false);
  ZEVCustomNavBarViewController::viewDidDisappear(animated);
  // Stops asking while the screen is covered; viewDidAppear resumes if there is still no answer.
  appInfoTimer_.stop();
}
