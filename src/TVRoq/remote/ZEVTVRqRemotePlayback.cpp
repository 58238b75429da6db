/*
 * Connects the play strip and the TV's replies. User actions on the slider and the play button
 * become commands through control(), while replies set the slider, labels, title, bar items and
 * visible page. An app-info reply stores sourceType_, which picks the page and bar items and which
 * the resource reply reads later, so app info has to come first. timeCanUpdate_ is the gate
 * between both directions: a drag closes it so that timed replies cannot pull the thumb away, and
 * letting go opens it again. Times travel in milliseconds and are held in the slider as seconds.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

#include "ZEVHud.h"
#include "ZEVTVRqRemoteInternals.h"
#include "ZEVTVRqRemoteViewController.h"
#include "ZEVUnityClass.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"

using namespace platform::ui;
using namespace tv_remote;
using Bar = ZEVRemoteButtomBar;

// ---- play strip ---------------------------------------------------------------------------

void ZEVTVRqRemoteViewController::initPlayControlView() {
  // The strip is built hidden and appears once a reply proves there is something to play. Its
  // starting position is provisional, since reanchorStrip and fadeStripAndKeys later place it
  // directly above the bar.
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
  // Selected stands for playing, so the pause picture is also set for the pressed state and stays
  // up while a finger is on the button.
  play->setImage(Image::named(QStringLiteral("btn_pause_up")), StateSelected | StateHighlighted);
  connect(play, &Control::touchUpInside, this, &ZEVTVRqRemoteViewController::playPauseBtnClick);
  playPauseBtn_ = play;

  const Image thumbImage = Image::named(QStringLiteral("slide_thumb_new_up"));
  // The thumb picture's height becomes the slider's height, which is then centred in the strip.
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
  // The tracking test limits this to a finger on the thumb. A value written from a reply must not
  // run updateSlider, because that would close timeCanUpdate_ and shut out later replies.
  connect(slider, &Control::valueChanged, this, [this] {
    if (timeSlider_ && timeSlider_->isTracking()) updateSlider();
  });
  connect(slider, &Control::touchUpInside, this, &ZEVTVRqRemoteViewController::updateSliderEnd);
  connect(slider, &Control::touchUpOutside, this, &ZEVTVRqRemoteViewController::updateSliderCancel);
  timeSlider_ = slider;

  // Both time labels sit directly above the slider, 15 high and 60 wide, so the slider must be
  // placed before this runs.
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
  // The right edge lands at w - 17, two pixels inside the slider's right end at w - 15.
  allTimeLabel_ = label(w - 10 - 60 - 7, Qt::AlignRight, "remoteTotalTime");
}

// Showing also raises the strip, because pages and pads created later would otherwise cover it.
// Visibility is separate from opacity: a strip faded to alpha 0 needs setAlpha as well before it
// can be seen.
void ZEVTVRqRemoteViewController::setPlayControlHide(bool hide) {
  if (!playControlView_) return;
  playControlView_->setVisible(!hide);
  if (!hide) playControlView_->raise();
}

// Sends one toggle command and flips the button at once without waiting for an answer. Later
// app-info or player-state replies overwrite the guess with the TV's own state.
void ZEVTVRqRemoteViewController::playPauseBtnClick() {
  if (!playPauseBtn_) return;
  // The text is chosen before the flip: a selected button means playing, so this tap announces a
  // pause.
  hud_->showWith_text_type_time(
      view(), playPauseBtn_->isSelected() ? QStringLiteral("暂停") : QStringLiteral("播放"), 1,
      1.2);
  control(QStringLiteral("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE"));
  playPauseBtn_->setSelected(!playPauseBtn_->isSelected());
  // Read after the flip, so a button that has just become selected reports "not paused".
  if (seekView_) seekView_->setM_isPause(!playPauseBtn_->isSelected());
}

// Runs for each thumb movement and changes the display alone. No seek is sent here, so a long drag
// results in one command, from updateSliderEnd.
void ZEVTVRqRemoteViewController::updateSlider() {
  if (!timeSlider_) return;
  // Closed until the thumb is released; ZEVSeekInfo and the time and volume steps of ZEVAppInfo
  // skip their updates meanwhile.
  timeCanUpdate_ = false;
  const float value = timeSlider_->value();
  const QString t = timeToString(value);
  if (currentTimeLabel_) currentTimeLabel_->setText(t);
  if (auto image = ZEVUnityClass::timeToImage(t)) showBigDigits(*image);
  if (modelTipImage_) modelTipImage_->show();
  if (seekView_) seekView_->setM_curTime(value);
  // Compares with the previous position: 0 for a move forward, 1 for a move back or no change.
  // preTime_ must be stored after this test. Going from 40 to 55 gives 0, and from 55 to 50 gives
  // 1.
  setModelTipImage(preTime_ < value ? 0 : 1);
  preTime_ = value;
  // The gesture area is put away during the drag, and updateSliderEnd decides whether it returns.
  if (gestureView_) gestureView_->hide();
}

// Finishes a drag: reopens the gate for replies, brings the seek page and label to the final
// value, removes the large digits and sends the one seek command.
void ZEVTVRqRemoteViewController::updateSliderEnd() {
  if (!timeSlider_) return;
  timeCanUpdate_ = true;
  const float value = timeSlider_->value();
  if (seekView_) seekView_->setM_curTime(value);
  if (currentTimeLabel_) currentTimeLabel_->setText(timeToString(value));
  hideBigDigits();
  sendSeek(value);
  // updateSlider hid the gesture area whatever page was up, so it comes back only when the bar
  // still stands on the direction page.
  if (bar_ && bar_->currentModel() == Bar::kDirection && gestureView_) gestureView_->show();
}

// A finger lifted outside the slider still seeks to the last value. It has to end the drag too, or
// timeCanUpdate_ would stay false.
void ZEVTVRqRemoteViewController::updateSliderCancel() { updateSliderEnd(); }

// Turns seconds into whole milliseconds as text, so 83.5 becomes "83500". The widening to double
// comes before the multiplication to keep precision on long titles.
void ZEVTVRqRemoteViewController::sendSeek(float seconds) {
  const QString ms = QString::asprintf("%.f", double(seconds) * 1000.0);
  const int type = deviceType();
  // These device types take the bare number; the others get it wrapped in a record under a
  // different command.
  if (type == ZEVDeviceAndroidTV || type == ZEVDeviceTVRqTV || type == ZEVDeviceAndroidTVNew) {
    control(QStringLiteral("ZEV_COMMAND_TV_PLAYER_SEEK"), ms);
    return;
  }
  // The separators inside the record are percent-encoded so they arrive as data. For 83500 the
  // result is "@str:time%3D83500%3Bseek%3DYES%3B".
  QString record = QStringLiteral("@str:time=%1;seek=YES;").arg(ms);
  record.replace(QLatin1String("="), QLatin1String("%3D"));
  record.replace(QLatin1String(";"), QLatin1String("%3B"));
  control(QStringLiteral("ZEV_COMMAND_PLAYER_SEEK"), record);
}

// Drops the fraction and splits the rest into two-digit parts. The slider's maximum, not the value
// passed in, decides whether hours are shown, so both labels share one format. With a maximum of
// 7200, 3725 gives "01:02:05"; with a maximum of 1800, 125 gives "02:05". Callers therefore set
// maximumValue before they format a time.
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
  // Works by exclusion: an address counts as online when it is not empty and matches none of the
  // local, provider or live-channel patterns below. Callers use the result to decide whether to
  // follow episodes.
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
    // Codes are trimmed before the lookup, and the names keep the order of the list.
    const QString name = definitionName(code.trimmed());
    if (!name.isEmpty()) names << name;
  }
  return names;
}

// An empty or unchanged name returns early, so repeated replies about the same title do not close
// a panel the user has open. A new name closes it and fades the strip and keys back in.
void ZEVTVRqRemoteViewController::setTitleFromReply(const QString& name) {
  if (name.isEmpty() || name == title()) return;
  setTitle(name);
  if (bar_) bar_->closeUpperView();
  fadeStripAndKeys(1);
}

// Keeps the episode list in step with the title. While dramaRequestStatus_ is 0 the list is
// requested; moving from one known id to another resets the status and empties the old list first.
// The very first id has no earlier list to drop.
void ZEVTVRqRemoteViewController::followEpisodes(const QJsonObject& info, const QString& id) {
  if (!bar_) return;
  if (!mediaId_.isEmpty() && mediaId_ != id) {
    dramaRequestStatus_ = 0;
    bar_->m_dramaSource().clear();
  }
  // Stored after the comparison above, which needs the previous id.
  mediaId_ = id;
  bar_->setM_currentEpisode(text(info.value(QStringLiteral("currentEpisode"))));
  if (dramaRequestStatus_ == 0) requestDramaList(id);
}

// Applies one app-info reply: first the steps shared by all sources, then a branch on sourceType_
// for page and bar items. Older services are handled separately and return early.
void ZEVTVRqRemoteViewController::ZEVAppInfo(const QJsonObject& info) {
  // This flag ends the retry loop in loadAppInfoData, and the timer stop below cancels an attempt
  // already scheduled.
  hasGetAppInfo_ = true;
  // Kept because ZEVSeekInfo checks the type in the last reply before it touches the slider.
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
    // Any one of these three marks keeps the strip hidden; otherwise the strip shows and the
    // button follows isPausing.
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
  // Seeking is allowed by default here, and the duration check and the source branches below
  // withdraw it where it does not apply.
  if (seekView_) seekView_->setM_canSeekTime(true);
  if (imgRemote_) imgRemote_->hide();
  // These types show the seek page directly. For the rest the bar's current page is chosen again,
  // as if its button had been tapped.
  if (type == ZEVDeviceZevcast || type == ZEVDeviceLinuxTV || type == ZEVDeviceTVRqTV) {
    if (seekView_) seekView_->show();
  } else if (bar_) {
    lowerBtnClickCallBack(bar_->currentModel());
  }
  sourceType_ = text(info.value(QStringLiteral("type")));
  // The TV shows something other than photos: the hidden photo pad's show is over.
  if (imgRemote_ && sourceType_ != QLatin1String("2")) imgRemote_->stopPPTShow();
  // Read before the source branches, because several of them use it to decide whether the standby
  // item is offered.
  supportTurnOff_ = flag(info.value(QStringLiteral("support")));
  const bool paused = flag(info.value(QStringLiteral("isPausing")));
  if (playPauseBtn_) playPauseBtn_->setSelected(!paused);
  if (seekView_) seekView_->setM_isPause(paused);
  // Playback reopens the gate, for example after a stop closed it. A paused reply leaves the gate
  // as it was.
  if (!paused) timeCanUpdate_ = true;
  if (bar_) bar_->m_muteBtn()->setSelected(flag(info.value(QStringLiteral("isMute"))));

  const QString duration = text(info.value(QStringLiteral("totalTime")));
  // The total is in milliseconds, and less than one second counts as no usable length: 999 hides
  // the strip and forbids seeking, 1000 does not.
  if (duration == QLatin1String("0") || duration.isEmpty() ||
      integer(info.value(QStringLiteral("totalTime"))) < 1000) {
    setPlayControlHide(true);
    if (seekView_) seekView_->setM_canSeekTime(false);
  } else {
    if (!padDragging() && timeCanUpdate_ && timeSlider_) {
      setPlayControlHide(false);
      // The maximum is set before the label because timeToString reads it. Where kMaxTimeMs does
      // not cap it, 5400000 gives a maximum of 5400 and the text "01:30:00".
      timeSlider_->maximumValue =
          float(std::min(number(info.value(QStringLiteral("totalTime"))), kMaxTimeMs) / 1000.0);
      if (allTimeLabel_) allTimeLabel_->setText(timeToString(timeSlider_->maximumValue));
    }
  }
  if (seekView_ && timeSlider_) seekView_->setM_maxTime(timeSlider_->maximumValue);

  // Volume waits for the same gate, so a reply cannot move the controls under a finger. Values
  // above 100 are cut to 100.
  if (!padDragging() && timeCanUpdate_ && bar_) {
    const float volume = float(std::min(number(info.value(QStringLiteral("volumeValue"))), 100.0));
    curVolum_ = volume;
    bar_->m_volumSlider()->setValue(volume);
    if (seekView_) seekView_->setM_curVolume(volume);
    // A volume of zero lights the mute button even when isMute was false in the same reply.
    if (bar_->m_volumSlider()->value() <= 0) bar_->m_muteBtn()->setSelected(true);
  }
  setTitleFromReply(text(info.value(QStringLiteral("resourceName"))));

  // For film sources these types carry their lists in this reply, so applyFilmSteps can build the
  // bar at once. The other types get a short bar, and their resource data is requested separately.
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
    // An open bar panel takes the strip's place. Otherwise the strip is shown and its opacity
    // restored, since an earlier fade may have left it transparent.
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
        // Without turn-off support no reset happens, and the bar keeps the items it already had.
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
    // The photo pad is created on the first photo reply, filling the middle area, and is reused
    // afterwards. Later replies of another type hide it rather than delete it.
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
      // The flag is set right after the tip starts, so repeated photo replies do not start it
      // again while it is set.
      if (!imgRemote_->m_tipAnimating()) {
        imgRemote_->pushTipAnimation();
        imgRemote_->setM_tipAnimating(true);
      }
      // The pad fetches its pictures before it is asked to scroll to the shared index.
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
    // This source can be neither sought nor paused, so both abilities are withdrawn and the strip
    // goes too.
    if (seekView_) {
      seekView_->setM_canSeekTime(false);
      seekView_->setM_canPlayPause(false);
    }
    setPlayControlHide(true);
  } else if (sourceType_ == QLatin1String("5")) {
    // The direction page is created first because the menu keys and gesture area shown next belong
    // to it.
    initDirectionView();
    if (menuBar_) menuBar_->show();
    if (gestureView_) gestureView_->show();
    if (seekView_) seekView_->hide();
    resetButtomViews({Bar::kVolume, Bar::kMode, Bar::kStandby, Bar::kPowerOff});
  } else if (sourceType_ == QLatin1String("8")) {
    // Standby replaces the usual controls, so bar, strip and gesture area are hidden before the
    // standby view appears.
    if (bar_) bar_->hide();
    setPlayControlHide(true);
    if (gestureView_) gestureView_->hide();
    showStandby(false);
  }
}

// Builds the bar for a film from the app-info reply alone. The order of the appends is the order
// on the bar: a ZEVDeviceAndroidTVNew with definitions, a display list and turn-off support gets
// volume, definition, mode, display, stop, voice, standby, power off.
void ZEVTVRqRemoteViewController::applyFilmSteps(const QJsonObject& info) {
  const int type = deviceType();
  const QString url = text(info.value(QStringLiteral("resourceUrl")));
  // Live addresses, lengths up to 999 ms and an open bar panel each hide the strip. In the
  // remaining cases it returns, unless a drag is in progress or the gate is closed.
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
    // One-character ids, such as "0", are not followed.
    if (id.size() >= 2) followEpisodes(info, id);
  }
  if (bar_) {
    const QString current = info.value(QStringLiteral("currentSource")).toString();
    // A reply without a current source keeps the definition chosen earlier.
    if (!current.isEmpty()) bar_->setM_curDefinition(current);
    // Emptied on each reply, or the same definitions would pile up with repeated replies.
    bar_->m_definitionSource().clear();
    QJsonArray list;
    const QJsonValue source = info.value(QStringLiteral("sourceList"));
    // The list may come as a JSON array or as text holding one. Anything else leaves it empty, and
    // the definition item is then left out.
    if (source.isArray()) {
      list = source.toArray();
    } else if (source.isString()) {
      const QJsonDocument doc = platform::core::json::document(source.toString().toUtf8());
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
  // Both the list and the current choice are needed, because the bar receives them together as one
  // map.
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

// Completes the bar from a resource reply, using the sourceType_ stored by the last app info.
// Types 0 and 4 rebuild the items, -1 resets the times and title, and other types take just the
// title.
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
    // Here the source arrives as a code and is translated to a name, while applyFilmSteps uses the
    // text it receives unchanged.
    bar_->setM_curDefinition(definitionName(text(info.value(QStringLiteral("currentSource")))));
    bar_->m_definitionSource().clear();
    const QStringList names = definitionNames(text(info.value(QStringLiteral("sourceList"))));
    if (!names.isEmpty() && !url.contains(QLatin1String("nuvaro.voole"))) {
      // The list is already filled, so definition is inserted straight after volume: {volume,
      // stop} becomes {volume, definition, stop}.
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

// Moves the slider to the position the TV reports. Nothing happens during a drag, while the gate
// is closed, before the first app info, or when the last app info had type -1.
void ZEVTVRqRemoteViewController::ZEVSeekInfo(const std::optional<QJsonObject>& reply) {
  if (!timeCanUpdate_ || padDragging() || !hasAppInfo_ ||
      text(appInfo_.value(QStringLiteral("type"))) == QLatin1String("-1") || !timeSlider_) {
    return;
  }
  // A missing reply becomes an empty object, which the newer-service branch skips.
  const QJsonObject info = reply.value_or(QJsonObject());
  const bool lowerOpen = bar_ && bar_->m_isOpen();
  if (!tvRqRemoteState().m_isNewDEService()) {
    timeSlider_->minimumValue = 0;
    // The maximum comes first because both labels below take their format from it.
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
    // The strip is touched only once playback has moved past zero; at zero its visibility stays as
    // it was.
    if (number(info.value(QStringLiteral("curTime"))) > 0) {
      if (lowerOpen) {
        setPlayControlHide(true);
      } else {
        setPlayControlHide(false);
        if (playControlView_) setAlpha(playControlView_, 1);
      }
    }
  } else if (!info.isEmpty()) {
    // Both times are capped at kMaxTimeMs before conversion. Below that cap, a total of 90000 and
    // a position of 30500 give a maximum of 90, a value of 30.5 and the label "00:30".
    const double total = std::min(number(info.value(QStringLiteral("totalTime"))), kMaxTimeMs);
    timeSlider_->maximumValue = float(total / 1000.0);
    if (allTimeLabel_) allTimeLabel_->setText(timeToString(timeSlider_->maximumValue));
    const double cur = std::min(number(info.value(QStringLiteral("curTime"))), kMaxTimeMs);
    timeSlider_->setValue(float(cur / 1000.0));
    if (currentTimeLabel_) currentTimeLabel_->setText(timeToString(timeSlider_->value()));
    // Same one-second threshold as in ZEVAppInfo, combined with the rule that an open panel hides
    // the strip.
    if (total >= 1000 && !lowerOpen) {
      setPlayControlHide(false);
      if (playControlView_) setAlpha(playControlView_, 1);
    } else {
      setPlayControlHide(true);
    }
  }
  if (seekView_) seekView_->setM_curTime(timeSlider_->value());
}

// Follows the player's reported state and ignores names it does not know. Playing opens the gate,
// pausing leaves it alone, and stopping closes it and clears the strip.
void ZEVTVRqRemoteViewController::ZEVPlayerState(const QString& playerState) {
  if (playerState == QLatin1String("ZEVPLAYER_STATE_PLAYING")) {
    timeCanUpdate_ = true;
    if (playPauseBtn_) playPauseBtn_->setSelected(true);
  } else if (playerState == QLatin1String("ZEVPLAYER_STATE_PAUSE")) {
    if (playPauseBtn_) playPauseBtn_->setSelected(false);
  } else if (playerState == QLatin1String("ZEVPLAYER_STATE_STOPPED")) {
    // Closed so that a late position reply cannot refill the slider that is being zeroed here.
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
  // Cut to 100 first; the seek page then gets the value read back from the slider, so both show
  // the same volume.
  bar_->m_volumSlider()->setValue(
      float(std::min(number(info.value(QStringLiteral("volume"))), 100.0)));
  if (seekView_) seekView_->setM_curVolume(bar_->m_volumSlider()->value());
  // The text "false" is what clears the mute button; any other text selects it.
  bar_->m_muteBtn()->setSelected(text(info.value(QStringLiteral("mute"))) !=
                                 QLatin1String("false"));
}
