/*
 * Turns presses on the remote's button bar and callbacks from its pads into TV commands and view
 * changes. Upper-row presses act on the TV or fade the play strip; lower-row presses pick the pad
 * to show, building it on first use. Pad callbacks close the bar's panel, send keys, or show large
 * digits with a small picture beside them. The views are built at different times and can be null,
 * so handlers check them before use. Delayed and animated steps hold guarded pointers, because the
 * screen or a view may be gone when they run.
 */
#include "HMRoqSearchVC.h"
#include "ZEVAppTool.h"
#include "ZEVGravityRemoteView.h"
#include "ZEVRemoteMenuBar.h"
#include "ZEVRemoteVioceView.h"
#include "ZEVScreenShotView.h"
#include "ZEVTVRqRemoteInternals.h"
#include "ZEVTVRqRemoteViewController.h"
#include "ZEVUnityClass.h"
#include "platform/core/Log.h"
#include "platform/kits/SpeechKit.h"
#include "platform/ui/Image.h"

using namespace platform::ui;
using namespace tv_remote;
using Bar = ZEVRemoteButtomBar;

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
      // For the remaining tags the bar's open state decides, not the tag. A missing bar counts as
      // closed, so the strip and keys come back.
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
  // The link stays up for kPowerOffLeaveMs after the command before it is closed. If the screen is
  // gone by then, the shared state is still cleared and the link still closed, since neither
  // belongs to the screen; only the leaving is dropped.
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

// Leaves at most once: leaving_ is set before backBtnClick, so a request arriving during or after
// it returns at once. A screen covered by another in its navigation stack does not leave, because
// a pop would hit the one on top; leaving_ stays false then, so a later request can still succeed.
// Without a navigation controller that check is passed over.
void ZEVTVRqRemoteViewController::leaveScreen() {
  if (leaving_) return;
  NavigationController* nav = navigationController();
  if (nav && nav->topViewController() != this) return;
  leaving_ = true;
  backBtnClick(nullptr);
}

// Shows the standby overlay, building it only if none is up. With ownCommand the suspend command
// also goes out and the start button is locked for a while; without it nothing is sent, and the
// seek pad, if there is one, loses play and pause instead.
void ZEVTVRqRemoteViewController::showStandby(bool ownCommand) {
  if (!sleepView_) {
    auto* overlay =
        new ZEVDGTVSleepView(QRect(0, kTitleBarHeight, screenW(), screenH() - 20 - 44), view());
    overlay->setDelegate(static_cast<ZEVDGTVSleepViewDelegate*>(this));
    sleepView_ = overlay;
    // A new child widget stacks above its siblings, so the bar is raised again to stay in front of
    // the overlay.
    if (bar_) bar_->raise();
  }
  sleepView_->show();
  setTitle(QStringLiteral("待机中"));
  if (!ownCommand) {
    if (seekView_) seekView_->setM_canPlayPause(false);
  }
  // The flag keeps a repeated call from starting the animation a second time on the same overlay.
  if (!sleepView_->m_sleepAnimating()) {
    sleepView_->startViewAnimation();
    sleepView_->setM_sleepAnimating(true);
  }
  if (!ownCommand) return;
  // Disabled until enableAfterTurnOff runs kWakeEnableMs later, so that a start press cannot
  // follow the suspend command at once.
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
  // Only the overlay now in use is accepted; a repeated call, or one from an earlier overlay, does
  // nothing.
  if (!overlay || overlay != sleepView_) return;
  // Cleared first, so the next showStandby builds a new overlay. Deletion is deferred because the
  // overlay is the caller and may still be running its own code.
  sleepView_ = nullptr;
  overlay->hide();
  overlay->setParent(nullptr);
  overlay->deleteLater();
}

// Resets slider, time labels, title and bar as soon as the command is handed over, without waiting
// for an answer from the TV.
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
  // The callback captures nothing of this screen, so the answer may arrive after the screen has
  // gone.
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
  // Starts transparent, so that the animation below has something to fade in from.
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
  // The digits are drawn at half their pixel size, centred across but above the middle. A 200 x
  // 100 image in a 320 x 400 area gives x = (320 - 100) / 2 = 110 and y = (400 - 100) / 2 = 150,
  // at size 100 x 50, so its centre lies at 175, not 200.
  timeImage_->setGeometry(
      QRectF((middle_->width() - pw / 2) / 2, (middle_->height() - ph) / 2, pw / 2, ph / 2)
          .toRect());
  // An earlier fade may have been caught halfway, so the opacity is set again along with showing
  // the view.
  setAlpha(timeImage_, 1);
  timeImage_->show();
  timeImage_->raise();
}

void ZEVTVRqRemoteViewController::hideBigDigits() {
  for (ImageView* iv : {timeImage_.data(), modelTipImage_.data()}) {
    if (iv) iv->hide();
  }
}

// Phase 0 is the drag itself: it shows the digits and a sound picture and sends nothing. Phases 1
// and 2 end it: the pictures fade and the value goes out, so one drag costs one command however
// many steps it has. Other phases are ignored.
void ZEVTVRqRemoteViewController::volumeSlider_slider(int phase, Slider* slider) {
  if (!slider) return;
  const float value = slider->value();
  if (phase == 0) {
    if (auto image = ZEVUnityClass::numberToImage(int(value))) showBigDigits(*image);
    if (modelTipImage_) modelTipImage_->show();
    // A value of 60 picks picture 2, 30 picks picture 3, and 0 picks picture 4 and also marks the
    // mute button.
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
                        // Made opaque again once hidden, so a later plain show() is visible.
                        setAlpha(p, 1);
                      });
  }
  // The TV gets a whole number, 49.9 going out as "49", while the seek pad is given the uncut
  // value further down. The device type decides whether it travels as a system setting, a
  // set-volume command or a player command.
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
  // The gesture pad was hidden for the drag. It returns only in direction mode; in another mode it
  // would come up over that mode's pad.
  if (bar_ && bar_->currentModel() == Bar::kDirection && gestureView_) gestureView_->show();
  if (seekView_) seekView_->setM_curVolume(value);
}

// Shows one of five small pictures beside the digits: 0 near the right edge, 1 near the left, 2 to
// 4 for sound. The height is taken from timeImage_, so the digits must be placed by showBigDigits
// first. An index outside 0 to 4 clears the picture.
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
      // Keeps a margin of 28 on the right: a picture 40 wide on a screen 375 wide starts at 375 -
      // 28 - 40 = 307.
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
  // Worked out on each call, not just when the pad is built, so a kept pad follows newer app info.
  // Without app info the earlier setting stays. Reading through text() makes a numeric 0 and "0"
  // equal.
  if (hasAppInfo_) {
    const QString type = text(appInfo_.value(QStringLiteral("type")));
    seekView_->setM_canSeekTime(type == QLatin1String("0") || type == QLatin1String("1"));
  }
}

void ZEVTVRqRemoteViewController::initDirectionView() {
  // The gesture pad stands for both views, as they are built together; once it exists, further
  // calls change nothing.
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
  // A guide that is still fading is reused, so quick repeated presses do not stack several
  // pictures.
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
  // Centres the guide in the room left between the bars, the key row and the strip, then moves it
  // down past the keys. With 300 left over, a picture 100 high and keys 40 high, y is (300 - 100)
  // / 2 + 40 = 140.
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
  // The guide fades in, stays for the second animation's delay, fades out and is then deleted. It
  // can be destroyed at any point between, hence the check in both callbacks.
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
  // Tells a mode picked from the open mode list from a call made otherwise; only the former shows
  // a guide. It is true only when bar_ is set, which is why the cases below use bar_ under it
  // without another check.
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
        // This view covers the whole screen view instead of the middle area, so the pads beneath
        // need not be hidden and keep their state.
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
      // Must come before the show() calls below, as it creates both the gesture pad and the key
      // row when they do not exist yet.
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
    // Read after the switch, because a case may just have closed the panel. An open panel doubles
    // the height the strip must clear: with the bar at y 600 and 60 high, the strip's lower edge
    // goes to 540 when open and 600 when closed.
    const int barTop = bar_ && bar_->m_isOpen() ? r.y() - r.height() : r.y();
    ViewTarget to{QRect(0, barTop - kStripHeight, screenW(), kStripHeight), {}, {}};
    // Opacity is animated only with the panel closed; with it open the strip moves and keeps the
    // opacity it had.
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
  // No member keeps the sheet: view() is its parent and so its owner, and each request makes a new
  // one.
  auto* sheet = new ZEVScreenShotView(view());
  sheet->show();
  sheet->raise();
  sheet->startScreenShot();
}

// A tap on the pad matters only while the bar's panel is open: it closes the panel. The strip is
// made transparent first, so it fades in afresh instead of standing there at once.
void ZEVTVRqRemoteViewController::gesViewClick() {
  if (!bar_ || !bar_->getUpperIsOpen()) return;
  bar_->closeUpperView();
  if (playControlView_) setAlpha(playControlView_, 0);
  fadeStripAndKeys(1);
}

void ZEVTVRqRemoteViewController::zevRemoteDirectionView_touchDirection(ZEVRemoteDirectionView*,
                                                                        int direction) {
  closeBarPanel();
  // The order is the direction number: 0 down, 1 left, 2 up, 3 right, 4 centre. It must match what
  // the direction pad sends. Any other number closes the panel but sends no key.
  static const char* kKeys[] = {"ZEV_KEY_DOWN", "ZEV_KEY_LEFT", "ZEV_KEY_UP", "ZEV_KEY_RIGHT",
                                "ZEV_KEY_CENTER"};
  if (direction < 0 || direction > 4) return;
  link().ZEVRemoteKeyClick(QString::fromLatin1(kKeys[direction]));
}

void ZEVTVRqRemoteViewController::autoPushStoped() {
  if (bar_) bar_->setM_preUpperTag(0);
  const int type = deviceType();
  // Standby and power off are offered for the first type unconditionally, and for the newer
  // Android type only when supportTurnOff_ is set; other devices get the three playback buttons
  // alone.
  if (type == ZEVDeviceZevdgtv || (type == ZEVDeviceAndroidTVNew && supportTurnOff_)) {
    resetButtomViews({Bar::kAutoPush, Bar::kRotate, Bar::kStop, Bar::kStandby, Bar::kPowerOff});
  } else {
    resetButtomViews({Bar::kAutoPush, Bar::kRotate, Bar::kStop});
  }
}

void ZEVTVRqRemoteViewController::noDeviceConnect() {
  // One search screen at a time: an ask while one is up (or on its way) adds none over it.
  if (padSearch_) return;
  auto* nav = new NavigationController(new HMRoqSearchVC);
  nav->setNavigationBarHidden(false, false);
  padSearch_ = nav;
  presentViewController(nav, true);
}

void ZEVTVRqRemoteViewController::seekTime_time(bool ended, float seconds) {
  closeBarPanel();
  if (timeSlider_) timeSlider_->setValue(seconds);
  // Read back from the slider, so the label, the digits and the comparison below use the value it
  // really holds; without a slider the given seconds serve.
  const float value = timeSlider_ ? timeSlider_->value() : seconds;
  if (currentTimeLabel_) currentTimeLabel_->setText(timeToString(value));
  if (ended) {
    hideBigDigits();
  } else {
    if (auto image = ZEVUnityClass::timeToImage(timeToString(value))) showBigDigits(*image);
    // Compared with the previous call: going from 40 to 45 shows picture 0, from 40 to 35 picture
    // 1, and an equal value leaves the picture as it was. The digits are placed first because the
    // picture takes its height from them.
    if (preTime_ < value) {
      setModelTipImage(0);
    } else if (preTime_ > value) {
      setModelTipImage(1);
    }
  }
  preTime_ = value;
}

// While the finger moves, the strip is hidden and the bar's slider follows; no command goes out
// from here. At the end the strip returns only if the content can be sought in, otherwise it stays
// hidden.
void ZEVTVRqRemoteViewController::seekVolume_volume(bool ended, float volume) {
  closeBarPanel();
  if (ended) {
    if (!seekView_ || !seekView_->m_canSeekTime() || !playControlView_) return;
    // Transparent before it is unhidden, so the strip fades in rather than flashing up at full
    // strength.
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
  // The button's selected state is the opposite of the pad's pause flag: a paused pad leaves it
  // unselected. This only mirrors the pad and sends nothing.
  if (playPauseBtn_ && seekView_) playPauseBtn_->setSelected(!seekView_->m_isPause());
}
