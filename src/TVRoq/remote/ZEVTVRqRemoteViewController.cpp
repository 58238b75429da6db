#include "ZEVTVRqRemoteViewController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "HMRoqSearchVC.h"
#include "ZEVAppTool.h"
#include "ZEVCurState.h"
#include "ZEVDevModel.h"
#include "ZEVGravityRemoteView.h"
#include "ZEVHud.h"
#include "ZEVHudActivity.h"
#include "ZEVRemoteMenuBar.h"
#include "ZEVRemoteVioceView.h"
#include "ZEVScreenShotView.h"
#include "ZEVTVAdvertisement.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/kits/SpeechKit.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using Bar = ZEVRemoteButtomBar;

namespace {

const QString kRemoteTitle = QStringLiteral("遥控器");
const QString kConnectChanged = QStringLiteral("NOTIFICATION_CONNECTSTATECHANGE");
const QString kSearchFinished = QStringLiteral("NOTIFICATION_SEARCH_FINISHED");
const QString kFirstTvGuide = QStringLiteral("USERKEY_FIRST_TV_REMOUTE");
const QString kFirstMovieGuide = QStringLiteral("USERKEY_FIRST_MOVIE_REMOUTE");

int screenW() { return platform::core::DeviceInfo::shared().profile().width; }
int screenH() { return platform::core::DeviceInfo::shared().profile().height; }

ZEVUdpSocket& link() { return ZEVUdpSocket::sharedManager(); }
ZEVCurState& tvRqRemoteState() { return ZEVCurState::sharedManager(); }

void control(const QString& command, const QString& value = QString()) {
  link().ZEVTVControl_withValue(command, value);
}

// Reply values are read as text, or as numbers and flags from their text.
QString text(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) {
    const double d = v.toDouble();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
      return QString::number(qint64(d));
    }
    return QString::number(d, 'g', 17);
  }
  if (v.isBool()) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return QString();
}

// The leading number of a text ("12.5abc" → 12.5; none → 0).
double number(const QJsonValue& v) {
  if (v.isDouble()) return std::isfinite(v.toDouble()) ? v.toDouble() : 0;
  if (v.isBool()) return v.toBool() ? 1 : 0;
  const QString s = text(v).trimmed();
  int end = 0;
  if (end < s.size() && (s[end] == '+' || s[end] == '-')) ++end;
  while (end < s.size() && (s[end].isDigit() || s[end] == '.')) ++end;
  bool ok = false;
  const double d = s.left(end).toDouble(&ok);
  return ok && std::isfinite(d) ? d : 0;
}

qint64 integer(const QJsonValue& v) {
  const double d = number(v);
  if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
  return qint64(d);
}

// A flag from its text: "true", "yes" or a number other than 0.
bool flag(const QJsonValue& v) {
  if (v.isBool()) return v.toBool();
  if (v.isDouble()) return v.toDouble() != 0;
  const QString s = text(v).trimmed();
  if (s.isEmpty()) return false;
  const QChar c = s[0].toLower();
  if (c == 't' || c == 'y') return true;
  return number(v) != 0;
}

QString definitionName(const QString& code) {
  if (code == QLatin1String("SOURCE_HD")) return QStringLiteral("高清");
  if (code == QLatin1String("SOURCE_SD")) return QStringLiteral("标清");
  if (code == QLatin1String("SOURCE_UD")) return QStringLiteral("超清");
  return QString();
}

QString liveAddress(const char* key, const char* path) {
  const QString domain = platform::core::Settings::shared().string(QStringLiteral("tv.remote.") +
                                                                   QString::fromLatin1(key));
  return domain.isEmpty() ? QString() : domain + QString::fromLatin1(path);
}

bool containsNonEmpty(const QString& s, const QString& part) {
  return !part.isEmpty() && s.contains(part);
}

Image imageOf(const QImage& image) { return Image::fromPixmap(QPixmap::fromImage(image)); }

}  // namespace

ZEVTVRqRemoteViewController::ZEVTVRqRemoteViewController(QObject* parent)
    : ZEVCustomNavBarViewController(parent) {
  setObjectName(QStringLiteral("tvRemoteScreen"));
}

ZEVTVRqRemoteViewController::~ZEVTVRqRemoteViewController() {
  appInfoTimer_.stop();
  wakeTimer_.stop();
  if (imgRemote_) {
    imgRemote_->cancelEnumeratePhoto();
    imgRemote_->stopPPTShow();
  }
  if (sleepView_) {
    sleepView_->setDelegate(static_cast<ZEVDGTVSleepViewDelegate*>(nullptr));
    sleepView_->stopViewAnimation();
    delete sleepView_.data();
  }
  if (activity_) activity_->zevStopAnimating();
  platform::core::NotificationCenter::defaultCenter().removeObserver(this);
}

int ZEVTVRqRemoteViewController::deviceType() const { return tvRqRemoteState().m_deviceType(); }

QString ZEVTVRqRemoteViewController::title() const {
  return m_lblTitle() ? m_lblTitle()->text() : QString();
}

// ---- loading ------------------------------------------------------------------------------

void ZEVTVRqRemoteViewController::viewDidLoad() {
  ZEVCustomNavBarViewController::viewDidLoad();
  QWidget* v = view();
  setBackgroundPattern(v, Image::named(QStringLiteral("default_remote_bg")));
  initNavBar();

  auto* middle = new QWidget(v);
  middle->setObjectName(QStringLiteral("remoteMiddle"));
  middle->setGeometry(middleFrame());
  setBackgroundColor(middle, Qt::transparent);
  middle_ = middle;
  middleLoadFrame_ = middle->geometry();

  // First page and, once per installation, its guide.
  auto& prefs = platform::core::Preferences::standard();
  const int type = deviceType();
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
    prefs.setBool(guideKey, true);
    prefs.synchronize();
    if (directionFirst) {
      showTVRemoteGuide();
    } else {
      showMovieRemoteGuide();
    }
  }

  initPlayControlView();

  auto* bar = new ZEVRemoteButtomBar(
      QRect(0, v->height() - kFunctionBarHeight, screenW(), kFunctionBarHeight), v);
  bar->setDelegate(static_cast<ZEVRemoteButtomBarDelegate*>(this));
  bar_ = bar;

  hud_ = new ZEVHud(QRectF(), this);
  activity_ = new ZEVHudActivity(
      QRectF((screenW() - 50) / 2.0, (screenH() - 20 - 44 - 50) / 2.0 - 50, 50, 50), this);

  timeImage_ = new ImageView(middle);
  timeImage_->setObjectName(QStringLiteral("remoteBigDigits"));
  timeImage_->hide();
  modelTipImage_ = new ImageView(middle);
  modelTipImage_->setObjectName(QStringLiteral("remoteDigitTip"));
  modelTipImage_->hide();

  initDefaultView();
  loadAppInfoData();
  dramaRequestStatus_ = 0;

  auto& center = platform::core::NotificationCenter::defaultCenter();
  QPointer<ZEVTVRqRemoteViewController> self(this);
  for (const QString& name : {kConnectChanged, kSearchFinished}) {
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
  if (!tvRqRemoteState().m_isConnected() || hasGetAppInfo_) return;
  link().setPlayDataDelegate(static_cast<ZEVUdpSocketPlayDataDelegate*>(this));
  control(QStringLiteral("ZEV_COMMAND_GET_DONGLEINFO"));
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
  const int barTop = bar_->m_isOpen() ? r.y() - r.height() : r.y();
  const QRect frame(0, barTop - kStripHeight, screenW(), kStripHeight);
  Animator::animate(playControlView_, ViewTarget{frame, {}, {}},
                    AnimationOptions{animated ? kMoveMs : 0, 0, Curve::EaseInOut});
}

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

void ZEVTVRqRemoteViewController::closeBarPanel() {
  if (!bar_ || !bar_->getUpperIsOpen()) return;
  bar_->closeUpperView();
  fadeStripAndKeys(1);
}

// ---- upper-row presses --------------------------------------------------------------------

void ZEVTVRqRemoteViewController::upperBtnClickCallBack(int tag) {
  reanchorStrip();
  switch (tag) {
    case Bar::kVoice:
      voiceBtnClick();
      fadeStripAndKeys(1);
      break;
    case Bar::kStandby:
      showStandby(true);
      break;
    case Bar::kStop:
      stopBtnClick();
      break;
    case Bar::kAutoPush:
      if (imgRemote_) imgRemote_->imgPlayBtnClick();
      break;
    case Bar::kRotate:
      if (imgRemote_) imgRemote_->transBtnClick();
      break;
    case Bar::kPowerOff:
      powerOff();
      break;
    default:
      if (bar_ && bar_->m_isOpen()) {
        fadeStripAndKeys(0);
      } else {
        fadeStripAndKeys(1);
        setPlayControlHide(false);
      }
      break;
  }
}

void ZEVTVRqRemoteViewController::powerOff() {
  // Only the new dialect carries the power-off system command; the older one gets the
  // power key, as the Android TVs do.
  if (deviceType() == ZEVDeviceAndroidTV || deviceType() == ZEVDeviceAndroidTVNew ||
      !tvRqRemoteState().m_isNewDEService()) {
    link().ZEVRemoteKeyClick(QStringLiteral("ZEV_KEY_POWER"));
  } else {
    link().ZEVTVSystemControl(QStringLiteral("ZEV_COMMAND_POWER_OFF"));
  }
  QPointer<ZEVTVRqRemoteViewController> self(this);
  platform::core::afterDelay(kPowerOffLeaveMs, [self] {
    if (self) {
      self->disconnectAfterPowerOff();
    } else {
      tvRqRemoteState().setM_isConnected(false);
      link().ZEVDisconnectSP();
    }
  });
}

void ZEVTVRqRemoteViewController::disconnectAfterPowerOff() {
  // Clearing the flag makes the connection handler ask to leave as well: the screen
  // leaves once, and never pops what lies below it.
  tvRqRemoteState().setM_isConnected(false);
  link().ZEVDisconnectSP();
  leaveScreen();
}

void ZEVTVRqRemoteViewController::leaveScreen() {
  if (leaving_) return;
  NavigationController* nav = navigationController();
  if (nav && nav->topViewController() != this) return;
  leaving_ = true;
  backBtnClick(nullptr);
}

void ZEVTVRqRemoteViewController::showStandby(bool ownCommand) {
  if (!sleepView_) {
    auto* overlay =
        new ZEVDGTVSleepView(QRect(0, kTitleBarHeight, screenW(), screenH() - 20 - 44), view());
    overlay->setDelegate(static_cast<ZEVDGTVSleepViewDelegate*>(this));
    sleepView_ = overlay;
    if (bar_) bar_->raise();
  }
  sleepView_->show();
  setTitle(QStringLiteral("待机中"));
  if (!ownCommand) {
    if (seekView_) seekView_->setM_canPlayPause(false);
  }
  if (!sleepView_->m_sleepAnimating()) {
    sleepView_->startViewAnimation();
    sleepView_->setM_sleepAnimating(true);
  }
  if (!ownCommand) return;
  sleepView_->m_startBtn()->setEnabled(false);
  // The older dialect has no standby message and no standby key: nothing goes out there.
  link().ZEVTVSystemControl(QStringLiteral("ZEV_CFG_SYSTEM_CTRL_SUSPEND"));
  QPointer<ZEVTVRqRemoteViewController> self(this);
  wakeTimer_.startOnce(kWakeEnableMs, [self] {
    if (self) self->enableAfterTurnOff();
  });
}

void ZEVTVRqRemoteViewController::enableAfterTurnOff() {
  if (sleepView_) sleepView_->m_startBtn()->setEnabled(true);
}

void ZEVTVRqRemoteViewController::zevDGTVSleepViewStopAnimation(ZEVDGTVSleepView* overlay) {
  if (!overlay || overlay != sleepView_) return;
  sleepView_ = nullptr;
  overlay->hide();
  overlay->setParent(nullptr);
  overlay->deleteLater();
}

void ZEVTVRqRemoteViewController::stopBtnClick() {
  control(QStringLiteral("ZEV_COMMAND_PLAYER_STOP"));
  if (timeSlider_) timeSlider_->setValue(0);
  if (currentTimeLabel_) currentTimeLabel_->setText(QStringLiteral("00:00"));
  if (allTimeLabel_) allTimeLabel_->setText(QStringLiteral("00:00"));
  setTitle(kRemoteTitle);
  if (bar_) bar_->hide();
  setPlayControlHide(true);
  if (imgRemote_) {
    imgRemote_->hide();
    imgRemote_->stopPPTShow();
    imgRemote_->clearAllData();
  }
}

void ZEVTVRqRemoteViewController::voiceBtnClick() {
  platform::kits::SpeechKit::shared().requestRecordPermission([](bool granted) {
    if (granted) {
      platform::core::Log::info("tv", QStringLiteral("Microphone is enabled.."));
      return;
    }
    platform::core::Log::info("tv", QStringLiteral("Microphone is disabled.."));
    auto* alert =
        new AlertView(QStringLiteral("无法使用麦克风"),
                      QStringLiteral("\n语音无法使用,请在iPhone的设置中打开视途的麦克风权限 \n\n "
                                     "【设置 -> 隐私 -> 麦克风】"),
                      QStringLiteral("我知道了"), {});
    alert->setObjectName(QStringLiteral("microphoneAlert"));
    alert->show();
  });
  ZEVAppTool::sharedManager().resetPreVolume();
  auto* voice = new ZEVRemoteVioceView(QRect(0, 0, screenW(), screenH()), view());
  voice->setObjectName(QStringLiteral("remoteVoice"));
  setAlpha(voice, 0);
  voice->show();
  voice->raise();
  Animator::animate(voice, ViewTarget{{}, 1.0, {}}, AnimationOptions{300, 0, Curve::EaseInOut});
}

// ---- volume slider of the bar -------------------------------------------------------------

void ZEVTVRqRemoteViewController::showBigDigits(const QImage& image) {
  if (!timeImage_ || !middle_) return;
  const qreal pw = image.width(), ph = image.height();
  timeImage_->setImage(imageOf(image));
  timeImage_->setContentMode(ContentMode::ScaleToFill);
  timeImage_->setGeometry(
      QRectF((middle_->width() - pw / 2) / 2, (middle_->height() - ph) / 2, pw / 2, ph / 2)
          .toRect());
  setAlpha(timeImage_, 1);
  timeImage_->show();
  timeImage_->raise();
}

void ZEVTVRqRemoteViewController::hideBigDigits() {
  for (ImageView* iv : {timeImage_.data(), modelTipImage_.data()}) {
    if (iv) iv->hide();
  }
}

void ZEVTVRqRemoteViewController::volumeSlider_slider(int phase, Slider* slider) {
  if (!slider) return;
  const float value = slider->value();
  if (phase == 0) {
    if (auto image = ZEVUnityClass::numberToImage(int(value))) showBigDigits(*image);
    if (modelTipImage_) modelTipImage_->show();
    if (value >= 50) {
      setModelTipImage(2);
    } else if (value <= 0) {
      setModelTipImage(4);
      if (bar_) bar_->m_muteBtn()->setSelected(true);
    } else {
      setModelTipImage(3);
    }
    if (gestureView_) gestureView_->hide();
    return;
  }
  if (phase != 1 && phase != 2) return;
  for (ImageView* iv : {timeImage_.data(), modelTipImage_.data()}) {
    if (!iv) continue;
    QPointer<ImageView> p(iv);
    Animator::animate(iv, ViewTarget{{}, 0.0, {}}, AnimationOptions{300, 0, Curve::EaseInOut},
                      [p](bool) {
                        if (!p) return;
                        p->hide();
                        setAlpha(p, 1);
                      });
  }
  const QString v = QString::asprintf("%d", int(value));
  switch (deviceType()) {
    case ZEVDeviceAndroidTV:
      link().ZEVSetSystemInfo_itemValue(QStringLiteral("ZEV_CFG_TV_VOLUME"), v);
      break;
    case ZEVDeviceAndroidTVNew:
      control(QStringLiteral("ZEV_COMMAND_SET_VOLUME"), v);
      break;
    default:
      control(QStringLiteral("ZEV_COMMAND_PLAYER_VOLUME_SEEK"), v);
      break;
  }
  if (bar_ && bar_->currentModel() == Bar::kDirection && gestureView_) gestureView_->show();
  if (seekView_) seekView_->setM_curVolume(value);
}

void ZEVTVRqRemoteViewController::setModelTipImage(int index) {
  if (!modelTipImage_ || !timeImage_) return;
  modelTipImage_->show();
  static const char* kNames[] = {"image_jump_1", "image_jump_2", "image_sound_1", "image_sound_2",
                                 "image_sound_3"};
  if (index < 0 || index > 4) {
    modelTipImage_->setImage(Image());
    return;
  }
  const Image picture = Image::named(QString::fromLatin1(kNames[index]));
  const QSizeF s = picture.size();
  const int y = timeImage_->y();
  QPointF origin;
  switch (index) {
    case 0:
      origin = {screenW() - 28 - s.width(), y + 10.0};
      break;
    case 1:
      origin = {28, y + 10.0};
      break;
    default:
      origin = {90, y + 8.0};
      break;
  }
  modelTipImage_->setImage(picture);
  modelTipImage_->setGeometry(QRectF(origin, s).toRect());
  modelTipImage_->raise();
}

// ---- right button, connection, poster -----------------------------------------------------

void ZEVTVRqRemoteViewController::navRightButtonClicked(QObject*) {
  presentViewController(new NavigationController(new HMRoqSearchVC), true);
}

void ZEVTVRqRemoteViewController::connectStateChange() {
  if (ApplicationLifecycle::shared().state() == ApplicationLifecycle::Background) {
    if (activity_) activity_->zevStartAnimating();
    return;
  }
  if (tvRqRemoteState().m_isConnected()) {
    if (activity_) activity_->zevStopAnimating();
    return;
  }
  QPointer<ZEVTVRqRemoteViewController> self(this);
  platform::core::mainQueue()->async([self] {
    if (self) self->leaveScreen();
  });
}

void ZEVTVRqRemoteViewController::removeTVAdvertisement() {
  if (QWidget* ad = viewWithTag(view(), kAdTag)) {
    ad->hide();
    ad->setParent(nullptr);
    ad->deleteLater();
  }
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
  appearedOnce_ = true;
}

void ZEVTVRqRemoteViewController::viewWillDisappear(bool animated) {
  ZEVCustomNavBarViewController::viewWillDisappear(animated);
  Window::setStatusBarStyle(StatusBarStyle::Default);
}

void ZEVTVRqRemoteViewController::viewDidDisappear(bool animated) {
  tvRqRemoteState().setM_isOpenRemote(false);
  ZEVCustomNavBarViewController::viewDidDisappear(animated);
  appInfoTimer_.stop();
}

// ---- pages --------------------------------------------------------------------------------

void ZEVTVRqRemoteViewController::initSeekView() {
  if (!middle_) return;
  if (!seekView_) {
    auto* pad = new ZEVRemoteSeekView(middle_->rect(), middle_);
    pad->setObjectName(QStringLiteral("remoteSeekView"));
    pad->setDelegate(static_cast<ZEVRemoteSeekViewDelegate*>(this));
    pad->show();
    seekView_ = pad;
  }
  if (hasAppInfo_) {
    const QString type = text(appInfo_.value(QStringLiteral("type")));
    seekView_->setM_canSeekTime(type == QLatin1String("0") || type == QLatin1String("1"));
  }
}

void ZEVTVRqRemoteViewController::initDirectionView() {
  if (!middle_ || gestureView_) return;
  const int w = middle_->width();
  auto* keys = new ZEVRemoteMenuBar(QRect(0, 15, w, 40), middle_);
  keys->setObjectName(QStringLiteral("remoteMenuBar"));
  keys->show();
  menuBar_ = keys;
  auto* pad =
      new ZEVRemoteGesView(QRect(0, keys->geometry().bottom() + 1, w, middle_->height()), middle_);
  pad->setObjectName(QStringLiteral("remoteGestureView"));
  pad->setDelegate(static_cast<ZEVRemoteGesViewDelegate*>(this));
  pad->show();
  gestureView_ = pad;
}

void ZEVTVRqRemoteViewController::showTVRemoteGuide() {
  if (!middle_) return;
  if (imgvTVGuide_ && imgvTVGuide_->parentWidget()) {
    imgvTVGuide_->show();
    return;
  }
  const Image picture = Image::named(QStringLiteral("tvRemoteTip"));
  const QSizeF s = picture.size();
  const QString type = text(appInfo_.value(QStringLiteral("type")));
  const int strip = hasAppInfo_ && (type == QLatin1String("0") || type == QLatin1String("1") ||
                                    type == QLatin1String("3"))
                        ? kStripHeight
                        : 0;
  const int keys = menuBar_ ? menuBar_->height() : 0;
  const qreal x = (middle_->width() - s.width()) / 2;
  const qreal y =
      (view()->height() - kFunctionBarHeight - kTitleBarHeight - keys - strip - s.height()) / 2 +
      keys;
  auto* guide = new ImageView(picture, middle_);
  guide->setObjectName(QStringLiteral("remoteTvGuide"));
  guide->setGeometry(QRectF(QPointF(x, y), s).toRect());
  setAlpha(guide, 0);
  guide->show();
  guide->raise();
  imgvTVGuide_ = guide;
  QPointer<ImageView> g(guide);
  Animator::animate(guide, ViewTarget{{}, 1.0, {}}, AnimationOptions{1000, 0, Curve::EaseInOut},
                    [g](bool) {
                      if (!g) return;
                      Animator::animate(g, ViewTarget{{}, 0.0, {}},
                                        AnimationOptions{1000, 2000, Curve::EaseInOut}, [g](bool) {
                                          if (!g) return;
                                          g->hide();
                                          g->setParent(nullptr);
                                          g->deleteLater();
                                        });
                    });
}

void ZEVTVRqRemoteViewController::lowerBtnClickCallBack(int tag) {
  const bool fromOpenModeList = bar_ && bar_->m_isOpen() && bar_->m_preUpperTag() == Bar::kMode;
  switch (tag) {
    case Bar::kMouse:
      if (!mouseView_ && middle_) {
        auto* pad = new ZEVRemoteMouseView(middle_->rect(), middle_);
        pad->setObjectName(QStringLiteral("remoteMouseView"));
        pad->setDelegate(static_cast<ZEVRemoteMouseViewDelegate*>(this));
        mouseView_ = pad;
      }
      if (gravityView_) gravityView_->hide();
      if (mouseView_) mouseView_->show();
      if (seekView_) seekView_->hide();
      if (gestureView_) gestureView_->hide();
      if (menuBar_) menuBar_->hide();
      if (bar_ && bar_->m_isOpen()) bar_->closeUpperView();
      break;
    case Bar::kMotion:
      if (!gravityView_) {
        auto* motion = new ZEVGravityRemoteView(view()->rect(), view());
        motion->setObjectName(QStringLiteral("remoteMotionView"));
        setBackgroundPattern(motion, Image::named(QStringLiteral("default_remote_bg")));
        gravityView_ = motion;
      }
      gravityView_->show();
      gravityView_->raise();
      gravityView_->startUpdateAccelerometer();
      break;
    case Bar::kDirection:
      initDirectionView();
      if (gravityView_) gravityView_->hide();
      if (mouseView_) mouseView_->hide();
      if (gestureView_) gestureView_->show();
      if (seekView_) seekView_->hide();
      if (menuBar_) {
        menuBar_->show();
        setAlpha(menuBar_, 1);
      }
      if (fromOpenModeList) {
        showTVRemoteGuide();
        bar_->closeUpperView();
      }
      break;
    case Bar::kFilm:
      initSeekView();
      if (gestureView_) gestureView_->hide();
      if (mouseView_) mouseView_->hide();
      if (gravityView_) gravityView_->hide();
      if (seekView_) seekView_->show();
      if (menuBar_) menuBar_->hide();
      if (fromOpenModeList) {
        showMovieRemoteGuide();
        bar_->closeUpperView();
      }
      break;
    default:
      break;
  }
  if (playControlView_) {
    const QRect r = bar_ ? bar_->m_rect() : QRect();
    const int barTop = bar_ && bar_->m_isOpen() ? r.y() - r.height() : r.y();
    ViewTarget to{QRect(0, barTop - kStripHeight, screenW(), kStripHeight), {}, {}};
    if (!bar_ || !bar_->m_isOpen()) to.alpha = 1.0;
    Animator::animate(playControlView_, to, AnimationOptions{kMoveMs, 0, Curve::EaseInOut});
  }
}

// ---- pad callbacks ------------------------------------------------------------------------

void ZEVTVRqRemoteViewController::seekView_touchBegin(ZEVRemoteSeekView*, GestureRecognizer*) {
  closeBarPanel();
}

void ZEVTVRqRemoteViewController::remoteMoushView_touchBegin(ZEVRemoteMouseView*) {
  closeBarPanel();
}

void ZEVTVRqRemoteViewController::seekViewRespondScreenshot(ZEVRemoteSeekView*) { screenshot(); }

void ZEVTVRqRemoteViewController::gesViewRespondScreenshot(ZEVRemoteGesView*) { screenshot(); }

void ZEVTVRqRemoteViewController::screenshot() {
  auto* sheet = new ZEVScreenShotView(view());
  sheet->show();
  sheet->raise();
  sheet->startScreenShot();
}

void ZEVTVRqRemoteViewController::gesViewClick() {
  if (!bar_ || !bar_->getUpperIsOpen()) return;
  bar_->closeUpperView();
  if (playControlView_) setAlpha(playControlView_, 0);
  fadeStripAndKeys(1);
}

void ZEVTVRqRemoteViewController::zevRemoteDirectionView_touchDirection(ZEVRemoteDirectionView*,
                                                                        int direction) {
  closeBarPanel();
  static const char* kKeys[] = {"ZEV_KEY_DOWN", "ZEV_KEY_LEFT", "ZEV_KEY_UP", "ZEV_KEY_RIGHT",
                                "ZEV_KEY_CENTER"};
  if (direction < 0 || direction > 4) return;
  link().ZEVRemoteKeyClick(QString::fromLatin1(kKeys[direction]));
}

void ZEVTVRqRemoteViewController::autoPushStoped() {
  if (bar_) bar_->setM_preUpperTag(0);
  const int type = deviceType();
  if (type == ZEVDeviceZevdgtv || (type == ZEVDeviceAndroidTVNew && supportTurnOff_)) {
    resetButtomViews({Bar::kAutoPush, Bar::kRotate, Bar::kStop, Bar::kStandby, Bar::kPowerOff});
  } else {
    resetButtomViews({Bar::kAutoPush, Bar::kRotate, Bar::kStop});
  }
}

void ZEVTVRqRemoteViewController::noDeviceConnect() {
  auto* nav = new NavigationController(new HMRoqSearchVC);
  nav->setNavigationBarHidden(false, false);
  presentViewController(nav, true);
}

void ZEVTVRqRemoteViewController::seekTime_time(bool ended, float seconds) {
  closeBarPanel();
  if (timeSlider_) timeSlider_->setValue(seconds);
  const float value = timeSlider_ ? timeSlider_->value() : seconds;
  if (currentTimeLabel_) currentTimeLabel_->setText(timeToString(value));
  if (ended) {
    hideBigDigits();
  } else {
    if (auto image = ZEVUnityClass::timeToImage(timeToString(value))) showBigDigits(*image);
    if (preTime_ < value) {
      setModelTipImage(0);
    } else if (preTime_ > value) {
      setModelTipImage(1);
    }
  }
  preTime_ = value;
}

void ZEVTVRqRemoteViewController::seekVolume_volume(bool ended, float volume) {
  closeBarPanel();
  if (ended) {
    if (!seekView_ || !seekView_->m_canSeekTime() || !playControlView_) return;
    setAlpha(playControlView_, 0);
    setPlayControlHide(false);
    Animator::animate(playControlView_, ViewTarget{{}, 1.0, {}},
                      AnimationOptions{300, 0, Curve::EaseInOut});
    return;
  }
  if (bar_) {
    bar_->m_volumSlider()->setValue(volume);
    if (volume <= 0) bar_->m_muteBtn()->setSelected(true);
  }
  setPlayControlHide(true);
}

void ZEVTVRqRemoteViewController::seekViewTap() {
  if (playPauseBtn_ && seekView_) playPauseBtn_->setSelected(!seekView_->m_isPause());
}

// ---- play strip ---------------------------------------------------------------------------

void ZEVTVRqRemoteViewController::initPlayControlView() {
  QWidget* v = view();
  const int w = screenW();
  auto* strip = new QWidget(v);
  strip->setObjectName(QStringLiteral("remotePlayStrip"));
  strip->setGeometry(0, v->height() - 120, w, kStripHeight);
  setBackgroundColor(strip, Qt::transparent);
  strip->hide();
  playControlView_ = strip;

  auto* play = new ZEVAlphaButton(QRect(0, 0, 50, 60), strip);
  play->setObjectName(QStringLiteral("remotePlayPause"));
  play->setImage(Image::named(QStringLiteral("btn_play_up")), StateNormal);
  play->setImage(Image::named(QStringLiteral("btn_pause_up")), StateSelected);
  play->setImage(Image::named(QStringLiteral("btn_pause_up")), StateSelected | StateHighlighted);
  connect(play, &Control::touchUpInside, this, &ZEVTVRqRemoteViewController::playPauseBtnClick);
  playPauseBtn_ = play;

  const Image thumbImage = Image::named(QStringLiteral("slide_thumb_new_up"));
  const int thumb = int(thumbImage.size().height());
  auto* slider = new Slider(strip);
  slider->setObjectName(QStringLiteral("remoteTimeSlider"));
  slider->setGeometry(45, (kStripHeight - thumb) / 2, w - 60, thumb);
  slider->setThumbImage(thumbImage, StateNormal);
  slider->minimumValue = 0;
  slider->maximumValue = 100;
  slider->setValue(0);
  slider->minimumTrackTintColor = Qt::white;
  slider->maximumTrackTintColor = QColor(255, 255, 255, 38);
  connect(slider, &Control::valueChanged, this, [this] {
    if (timeSlider_ && timeSlider_->isTracking()) updateSlider();
  });
  connect(slider, &Control::touchUpInside, this, &ZEVTVRqRemoteViewController::updateSliderEnd);
  connect(slider, &Control::touchUpOutside, this, &ZEVTVRqRemoteViewController::updateSliderCancel);
  timeSlider_ = slider;

  auto label = [&](int x, Qt::Alignment align, const char* name) {
    auto* l = new Label(QStringLiteral("00:00:00"), strip);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextColor(Qt::white);
    l->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 11));
    l->setTextAlignment(align);
    l->setGeometry(x, slider->y() - 15, 60, 15);
    return l;
  };
  currentTimeLabel_ = label(slider->x() + 6, Qt::AlignLeft, "remoteCurrentTime");
  allTimeLabel_ = label(w - 10 - 60 - 7, Qt::AlignRight, "remoteTotalTime");
}

void ZEVTVRqRemoteViewController::setPlayControlHide(bool hide) {
  if (!playControlView_) return;
  playControlView_->setVisible(!hide);
  if (!hide) playControlView_->raise();
}

void ZEVTVRqRemoteViewController::playPauseBtnClick() {
  if (!playPauseBtn_) return;
  hud_->showWith_text_type_time(
      view(), playPauseBtn_->isSelected() ? QStringLiteral("暂停") : QStringLiteral("播放"), 1,
      1.2);
  control(QStringLiteral("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE"));
  playPauseBtn_->setSelected(!playPauseBtn_->isSelected());
  if (seekView_) seekView_->setM_isPause(!playPauseBtn_->isSelected());
}

void ZEVTVRqRemoteViewController::updateSlider() {
  if (!timeSlider_) return;
  timeCanUpdate_ = false;
  const float value = timeSlider_->value();
  const QString t = timeToString(value);
  if (currentTimeLabel_) currentTimeLabel_->setText(t);
  if (auto image = ZEVUnityClass::timeToImage(t)) showBigDigits(*image);
  if (modelTipImage_) modelTipImage_->show();
  if (seekView_) seekView_->setM_curTime(value);
  setModelTipImage(preTime_ < value ? 0 : 1);
  preTime_ = value;
  if (gestureView_) gestureView_->hide();
}

void ZEVTVRqRemoteViewController::updateSliderEnd() {
  if (!timeSlider_) return;
  timeCanUpdate_ = true;
  const float value = timeSlider_->value();
  if (seekView_) seekView_->setM_curTime(value);
  if (currentTimeLabel_) currentTimeLabel_->setText(timeToString(value));
  hideBigDigits();
  sendSeek(value);
  if (bar_ && bar_->currentModel() == Bar::kDirection && gestureView_) gestureView_->show();
}

void ZEVTVRqRemoteViewController::updateSliderCancel() { updateSliderEnd(); }

void ZEVTVRqRemoteViewController::sendSeek(float seconds) {
  const QString ms = QString::asprintf("%.f", double(seconds) * 1000.0);
  const int type = deviceType();
  if (type == ZEVDeviceAndroidTV || type == ZEVDeviceTVRqTV || type == ZEVDeviceAndroidTVNew) {
    control(QStringLiteral("ZEV_COMMAND_TV_PLAYER_SEEK"), ms);
    return;
  }
  QString record = QStringLiteral("@str:time=%1;seek=YES;").arg(ms);
  record.replace(QLatin1String("="), QLatin1String("%3D"));
  record.replace(QLatin1String(";"), QLatin1String("%3B"));
  control(QStringLiteral("ZEV_COMMAND_PLAYER_SEEK"), record);
}

QString ZEVTVRqRemoteViewController::timeToString(float seconds) const {
  const qint64 total = qint64(seconds);
  const qint64 hours = total / 3600;
  const qint64 minutes = (total - hours * 3600) / 60;
  const qint64 secs = total - hours * 3600 - minutes * 60;
  auto two = [](qint64 n) { return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n); };
  if (timeSlider_ && timeSlider_->maximumValue > 3600) {
    return QStringLiteral("%1:%2:%3").arg(two(hours), two(minutes), two(secs));
  }
  return QStringLiteral("%1:%2").arg(two(minutes), two(secs));
}

// ---- play data ----------------------------------------------------------------------------

bool ZEVTVRqRemoteViewController::isOnlineTitle(const QString& url) {
  if (url.isEmpty()) return false;
  // Without a phone address there is nothing to compare the start with.
  if (const auto phone = ZEVUnityClass::getLocalIPAddress(); phone && !phone->isEmpty()) {
    if (url.startsWith(*phone)) return false;
  }
  if (url.startsWith(QLatin1String("http://192.168.49."))) return false;
  const auto& settings = platform::core::Settings::shared();
  if (containsNonEmpty(url, settings.string(QStringLiteral("tv.remote.providerDomain")))) {
    return false;
  }
  if (url.contains(QLatin1String("nuvaro.voole"))) return false;
  if (containsNonEmpty(url, liveAddress("broadcasterLiveDomain", "/touch/live"))) return false;
  if (containsNonEmpty(url, liveAddress("newsLiveDomain", "/live"))) return false;
  return true;
}

QStringList ZEVTVRqRemoteViewController::definitionNames(const QString& sourceList) {
  QStringList names;
  // Each code ends with ":"; a list without the last ":" keeps its last code, and empty
  // pieces are dropped wherever they stand. Codes outside the table are skipped.
  for (const QString& code : sourceList.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    const QString name = definitionName(code.trimmed());
    if (!name.isEmpty()) names << name;
  }
  return names;
}

void ZEVTVRqRemoteViewController::setTitleFromReply(const QString& name) {
  if (name.isEmpty() || name == title()) return;
  setTitle(name);
  if (bar_) bar_->closeUpperView();
  fadeStripAndKeys(1);
}

void ZEVTVRqRemoteViewController::followEpisodes(const QJsonObject& info, const QString& id) {
  if (!bar_) return;
  if (!mediaId_.isEmpty() && mediaId_ != id) {
    dramaRequestStatus_ = 0;
    bar_->m_dramaSource().clear();
  }
  mediaId_ = id;
  bar_->setM_currentEpisode(text(info.value(QStringLiteral("currentEpisode"))));
  if (dramaRequestStatus_ == 0) requestDramaList(id);
}

void ZEVTVRqRemoteViewController::ZEVAppInfo(const QJsonObject& info) {
  hasGetAppInfo_ = true;
  appInfo_ = info;
  hasAppInfo_ = true;
  if (bar_) bar_->setM_currentEpisode(text(info.value(QStringLiteral("currentEpisode"))));
  appInfoTimer_.stop();
  const int type = deviceType();

  if (!tvRqRemoteState().m_isNewDEService()) {
    resetButtomViews({Bar::kVolume, Bar::kVoice, Bar::kMode, Bar::kPowerOff});
    const QString name = text(info.value(QStringLiteral("name")));
    setTitle(name.isEmpty() ? kRemoteTitle : name);
    sourceType_ = text(info.value(QStringLiteral("type")));
    const QString live = liveAddress("broadcasterLiveDomain", "/touch/live");
    if (text(info.value(QStringLiteral("extra"))) == QLatin1String("-2") ||
        sourceType_ == QLatin1String("32") ||
        containsNonEmpty(text(info.value(QStringLiteral("url"))), live)) {
      setPlayControlHide(true);
    } else {
      setPlayControlHide(false);
      if (playPauseBtn_) playPauseBtn_->setSelected(!flag(info.value(QStringLiteral("isPausing"))));
    }
    return;
  }

  // New generation: common steps.
  if (middle_) middle_->show();
  if (nothingImgv_) nothingImgv_->hide();
  if (bar_) bar_->show();
  if (seekView_) seekView_->setM_canSeekTime(true);
  if (imgRemote_) imgRemote_->hide();
  if (type == ZEVDeviceZevcast || type == ZEVDeviceLinuxTV || type == ZEVDeviceTVRqTV) {
    if (seekView_) seekView_->show();
  } else if (bar_) {
    lowerBtnClickCallBack(bar_->currentModel());
  }
  sourceType_ = text(info.value(QStringLiteral("type")));
  supportTurnOff_ = flag(info.value(QStringLiteral("support")));
  const bool paused = flag(info.value(QStringLiteral("isPausing")));
  if (playPauseBtn_) playPauseBtn_->setSelected(!paused);
  if (seekView_) seekView_->setM_isPause(paused);
  if (!paused) timeCanUpdate_ = true;
  if (bar_) bar_->m_muteBtn()->setSelected(flag(info.value(QStringLiteral("isMute"))));

  const QString duration = text(info.value(QStringLiteral("totalTime")));
  if (duration == QLatin1String("0") || duration.isEmpty() ||
      integer(info.value(QStringLiteral("totalTime"))) < 1000) {
    setPlayControlHide(true);
    if (seekView_) seekView_->setM_canSeekTime(false);
  } else {
    if (!padDragging() && timeCanUpdate_ && timeSlider_) {
      setPlayControlHide(false);
      timeSlider_->maximumValue =
          float(std::min(number(info.value(QStringLiteral("totalTime"))), kMaxTimeMs) / 1000.0);
      if (allTimeLabel_) allTimeLabel_->setText(timeToString(timeSlider_->maximumValue));
    }
  }
  if (seekView_ && timeSlider_) seekView_->setM_maxTime(timeSlider_->maximumValue);

  if (!padDragging() && timeCanUpdate_ && bar_) {
    const float volume = float(std::min(number(info.value(QStringLiteral("volumeValue"))), 100.0));
    curVolum_ = volume;
    bar_->m_volumSlider()->setValue(volume);
    if (seekView_) seekView_->setM_curVolume(volume);
    if (bar_->m_volumSlider()->value() <= 0) bar_->m_muteBtn()->setSelected(true);
  }
  setTitleFromReply(text(info.value(QStringLiteral("resourceName"))));

  const bool tvType =
      type == ZEVDeviceAndroidTV || type == ZEVDeviceTVRqTV || type == ZEVDeviceAndroidTVNew;
  if (sourceType_ == QLatin1String("-1")) {
    initDefaultView();
  } else if (sourceType_ == QLatin1String("0")) {
    if (tvType) {
      applyFilmSteps(info);
    } else {
      if (bar_) {
        const QJsonValue mode = info.value(QStringLiteral("displayMode"));
        if (mode.isObject()) bar_->setM_displaySource(mode.toObject().toVariantMap());
      }
      resetButtomViews({Bar::kVolume, Bar::kStop});
      control(QStringLiteral("ZEV_INFO_GET_RESOURCEDATA"));
    }
  } else if (sourceType_ == QLatin1String("1")) {
    if (bar_ && bar_->m_isOpen()) {
      setPlayControlHide(true);
    } else if (!padDragging() && timeCanUpdate_) {
      setPlayControlHide(false);
      if (playControlView_) setAlpha(playControlView_, 1);
    }
    switch (type) {
      case ZEVDeviceAndroidTV:
        resetButtomViews({Bar::kVolume, Bar::kVoice, Bar::kMode, Bar::kPowerOff});
        break;
      case ZEVDeviceZevdgtv:
        control(QStringLiteral("ZEV_INFO_GET_RESOURCEDATA"));
        resetButtomViews({Bar::kVolume, Bar::kMode, Bar::kStop, Bar::kStandby, Bar::kPowerOff});
        break;
      case ZEVDeviceAndroidTVNew:
        if (supportTurnOff_) {
          resetButtomViews({Bar::kVolume, Bar::kVoice, Bar::kMode, Bar::kStandby, Bar::kPowerOff});
        }
        break;
      default:
        control(QStringLiteral("ZEV_INFO_GET_RESOURCEDATA"));
        resetButtomViews({Bar::kVolume, Bar::kStop});
        break;
    }
  } else if (sourceType_ == QLatin1String("2")) {
    if (!imgRemote_ && middle_) {
      auto* pad = new ZEVDgImageRemote(middle_->rect(), middle_);
      pad->setObjectName(QStringLiteral("remotePhotoPad"));
      pad->setDelegate(static_cast<ZEVDgImageRemoteDelegate*>(this));
      imgRemote_ = pad;
    }
    if (imgRemote_) {
      imgRemote_->show();
      imgRemote_->raise();
    }
    setPlayControlHide(true);
    if (bar_) bar_->show();
    if (seekView_) seekView_->setM_canPlayPause(false);
    if (imgRemote_) {
      if (!imgRemote_->m_tipAnimating()) {
        imgRemote_->pushTipAnimation();
        imgRemote_->setM_tipAnimating(true);
      }
      imgRemote_->getDatasource();
      imgRemote_->scrollImgToPage(tvRqRemoteState().m_index());
    }
    control(QStringLiteral("ZEV_INFO_GET_RESOURCEDATA"));
    switch (type) {
      case ZEVDeviceAndroidTV:
        resetButtomViews({Bar::kVolume, Bar::kVoice, Bar::kMode, Bar::kPowerOff});
        break;
      case ZEVDeviceZevdgtv:
        resetButtomViews({Bar::kAutoPush, Bar::kRotate, Bar::kStop, Bar::kStandby, Bar::kPowerOff});
        break;
      case ZEVDeviceAndroidTVNew:
        if (supportTurnOff_) {
          resetButtomViews({Bar::kVolume, Bar::kVoice, Bar::kMode, Bar::kStandby, Bar::kPowerOff});
        }
        break;
      default:
        resetButtomViews({Bar::kAutoPush, Bar::kRotate, Bar::kStop});
        break;
    }
  } else if (sourceType_ == QLatin1String("4")) {
    if (seekView_) {
      seekView_->setM_canSeekTime(false);
      seekView_->setM_canPlayPause(false);
    }
    setPlayControlHide(true);
  } else if (sourceType_ == QLatin1String("5")) {
    initDirectionView();
    if (menuBar_) menuBar_->show();
    if (gestureView_) gestureView_->show();
    if (seekView_) seekView_->hide();
    resetButtomViews({Bar::kVolume, Bar::kMode, Bar::kStandby, Bar::kPowerOff});
  } else if (sourceType_ == QLatin1String("8")) {
    if (bar_) bar_->hide();
    setPlayControlHide(true);
    if (gestureView_) gestureView_->hide();
    showStandby(false);
  }
}

void ZEVTVRqRemoteViewController::applyFilmSteps(const QJsonObject& info) {
  const int type = deviceType();
  const QString url = text(info.value(QStringLiteral("resourceUrl")));
  if (containsNonEmpty(url, liveAddress("broadcasterLiveDomain", "/touch/live")) ||
      containsNonEmpty(url, liveAddress("newsLiveDomain", "/live")) ||
      integer(info.value(QStringLiteral("totalTime"))) <= 999 || (bar_ && bar_->m_isOpen())) {
    setPlayControlHide(true);
  } else if (!padDragging() && timeCanUpdate_) {
    setPlayControlHide(false);
    if (playControlView_) setAlpha(playControlView_, 1);
  }
  QList<int> items{Bar::kVolume};
  if (isOnlineTitle(url)) {
    const QString id = text(info.value(QStringLiteral("mediaID")));
    if (id.size() >= 2) followEpisodes(info, id);
  }
  if (bar_) {
    const QString current = info.value(QStringLiteral("currentSource")).toString();
    if (!current.isEmpty()) bar_->setM_curDefinition(current);
    bar_->m_definitionSource().clear();
    QJsonArray list;
    const QJsonValue source = info.value(QStringLiteral("sourceList"));
    if (source.isArray()) {
      list = source.toArray();
    } else if (source.isString()) {
      const QJsonDocument doc = QJsonDocument::fromJson(source.toString().toUtf8());
      if (doc.isArray()) list = doc.array();
    }
    if (!list.isEmpty() && !url.contains(QLatin1String("nuvaro.voole"))) {
      items << Bar::kDefinition;
      for (const QJsonValue& v : list) bar_->m_definitionSource() << text(v);
    }
  }
  if (type == ZEVDeviceAndroidTV || type == ZEVDeviceAndroidTVNew) items << Bar::kMode;
  const QJsonValue displayList = info.value(QStringLiteral("displayList"));
  const QString displaySource = info.value(QStringLiteral("displaySource")).toString();
  if (bar_ && displayList.isArray() && !displayList.toArray().isEmpty() &&
      !displaySource.isEmpty()) {
    bar_->setM_displaySource(
        QVariantMap{{QStringLiteral("current"), displaySource},
                    {QStringLiteral("displayList"), displayList.toArray().toVariantList()}});
    items << Bar::kDisplay;
  }
  items << (type == ZEVDeviceAndroidTV ? Bar::kPowerOff : Bar::kStop);
  if (type == ZEVDeviceAndroidTVNew) {
    items << Bar::kVoice;
    if (supportTurnOff_) items << Bar::kStandby;
    items << Bar::kPowerOff;
  } else if (type == ZEVDeviceAndroidTV) {
    items << Bar::kVoice;
  }
  resetButtomViewsFromArray(items);
}

void ZEVTVRqRemoteViewController::ZEVDgResourceInfo(const QJsonObject& info) {
  setTitleFromReply(text(info.value(QStringLiteral("resourceName"))));
  if (sourceType_ != QLatin1String("0") && sourceType_ != QLatin1String("4")) {
    if (sourceType_ == QLatin1String("-1")) {
      if (timeSlider_) timeSlider_->setValue(0);
      if (currentTimeLabel_) currentTimeLabel_->setText(QStringLiteral("00:00"));
      if (allTimeLabel_) allTimeLabel_->setText(QStringLiteral("00:00"));
      setTitle(kRemoteTitle);
    }
    return;
  }
  const int type = deviceType();
  QList<int> items{Bar::kVolume};
  if (type == ZEVDeviceZevdgtv) {
    items << Bar::kMode << Bar::kDisplay << Bar::kStop << Bar::kStandby << Bar::kPowerOff;
  } else {
    items << Bar::kStop;
  }
  const QString url = text(info.value(QStringLiteral("resourceUrl")));
  if (bar_) {
    bar_->setM_curDefinition(definitionName(text(info.value(QStringLiteral("currentSource")))));
    bar_->m_definitionSource().clear();
    const QStringList names = definitionNames(text(info.value(QStringLiteral("sourceList"))));
    if (!names.isEmpty() && !url.contains(QLatin1String("nuvaro.voole"))) {
      items.insert(1, Bar::kDefinition);
      bar_->m_definitionSource() << names;
    }
  }
  if (sourceType_ == QLatin1String("0") && isOnlineTitle(url) && type != ZEVDeviceLinuxTV &&
      type != ZEVDeviceThirdPartTV && info.contains(QStringLiteral("mediaID"))) {
    const QString id = text(info.value(QStringLiteral("mediaID")));
    if (id.size() >= 2) followEpisodes(info, id);
  }
  resetButtomViewsFromArray(items);
}

void ZEVTVRqRemoteViewController::ZEVSeekInfo(const std::optional<QJsonObject>& reply) {
  if (!timeCanUpdate_ || padDragging() || !hasAppInfo_ ||
      text(appInfo_.value(QStringLiteral("type"))) == QLatin1String("-1") || !timeSlider_) {
    return;
  }
  const QJsonObject info = reply.value_or(QJsonObject());
  const bool lowerOpen = bar_ && bar_->m_isOpen();
  if (!tvRqRemoteState().m_isNewDEService()) {
    timeSlider_->minimumValue = 0;
    timeSlider_->maximumValue = float(number(info.value(QStringLiteral("totalTime"))) / 1000.0);
    timeSlider_->setValue(float(number(info.value(QStringLiteral("curTime"))) / 1000.0));
    if (currentTimeLabel_) {
      currentTimeLabel_->setText(
          timeToString(float(number(info.value(QStringLiteral("curTime"))) / 1000.0)));
    }
    if (allTimeLabel_) {
      allTimeLabel_->setText(
          timeToString(float(number(info.value(QStringLiteral("totalTime"))) / 1000.0)));
    }
    if (number(info.value(QStringLiteral("curTime"))) > 0) {
      if (lowerOpen) {
        setPlayControlHide(true);
      } else {
        setPlayControlHide(false);
        if (playControlView_) setAlpha(playControlView_, 1);
      }
    }
  } else if (!info.isEmpty()) {
    const double total = std::min(number(info.value(QStringLiteral("totalTime"))), kMaxTimeMs);
    timeSlider_->maximumValue = float(total / 1000.0);
    if (allTimeLabel_) allTimeLabel_->setText(timeToString(timeSlider_->maximumValue));
    const double cur = std::min(number(info.value(QStringLiteral("curTime"))), kMaxTimeMs);
    timeSlider_->setValue(float(cur / 1000.0));
    if (currentTimeLabel_) currentTimeLabel_->setText(timeToString(timeSlider_->value()));
    if (total >= 1000 && !lowerOpen) {
      setPlayControlHide(false);
      if (playControlView_) setAlpha(playControlView_, 1);
    } else {
      setPlayControlHide(true);
    }
  }
  if (seekView_) seekView_->setM_curTime(timeSlider_->value());
}

void ZEVTVRqRemoteViewController::ZEVPlayerState(const QString& playerState) {
  if (playerState == QLatin1String("ZEVPLAYER_STATE_PLAYING")) {
    timeCanUpdate_ = true;
    if (playPauseBtn_) playPauseBtn_->setSelected(true);
  } else if (playerState == QLatin1String("ZEVPLAYER_STATE_PAUSE")) {
    if (playPauseBtn_) playPauseBtn_->setSelected(false);
  } else if (playerState == QLatin1String("ZEVPLAYER_STATE_STOPPED")) {
    timeCanUpdate_ = false;
    if (playPauseBtn_) playPauseBtn_->setSelected(false);
    if (timeSlider_) {
      timeSlider_->minimumValue = 0;
      timeSlider_->maximumValue = 0;
      timeSlider_->setValue(0);
    }
    setTitle(kRemoteTitle);
    if (currentTimeLabel_) currentTimeLabel_->setText(QStringLiteral("00:00:00"));
    if (allTimeLabel_) allTimeLabel_->setText(QStringLiteral("00:00:00"));
    setPlayControlHide(true);
  }
}

void ZEVTVRqRemoteViewController::ZEVVolumeChange(const QJsonObject& info) {
  if (!bar_) return;
  bar_->m_volumSlider()->setValue(
      float(std::min(number(info.value(QStringLiteral("volume"))), 100.0)));
  if (seekView_) seekView_->setM_curVolume(bar_->m_volumSlider()->value());
  bar_->m_muteBtn()->setSelected(text(info.value(QStringLiteral("mute"))) !=
                                 QLatin1String("false"));
}
