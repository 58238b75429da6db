/*
 * Records a sound or plays one, depending on type_, with a toolbar that changes with the state.
 * Type 0 records into a temporary file, can play it back and hands its path to the delegate; other
 * types fetch playURL_ and play it. Toolbar items call the start, pause and stop methods, while
 * repeating timers refresh the time label. Starting either activity changes the audio session and
 * the idle timer, and restoreSession puts them back.
 */
#include "HMAudioVC.h"

#include <QFile>
#include <QUuid>
#include <cmath>

#include "HMPlugInBack.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/kits/MotionKit.h"
#include "platform/kits/SpeechKit.h"
#include "platform/media/SoundRecorder.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::media::AudioSession;
using platform::media::SoundPlayer;
using platform::media::SoundRecorder;

namespace {
const QString kLog = QStringLiteral("audio");
// Marks a flexible space in the lists given to setToolbar; the other values there are indices into
// items_, so a negative one cannot clash.
constexpr int kSpace = -1;

platform::kits::IdleTimer& idleTimer() { return platform::kits::IdleTimer::shared(); }
}  // namespace

HMAudioVC::HMAudioVC(qint64 type, unsigned length) : type_(type), audioLength_(length) {
  setObjectName(QStringLiteral("HMAudioVC"));
}

HMAudioVC::~HMAudioVC() {
  *alive_ = false;
  dropPlayer();
  dropRecorder();
}

HMAudioVC* HMAudioVC::initWithType_length(qint64 type, double length) {
  // 90.7 is kept as 90, while 0, -3 and 120.5 give the default. NaN fails both comparisons and
  // infinity fails the upper one, so they give the default too. The new object has no parent, so
  // the caller takes it over.
  const double whole = std::isfinite(length) ? std::trunc(length) : 0;
  // The length truncated, unless the length itself lies outside (0, 120].
  const unsigned kept = length > 0 && length <= kMaxLength ? unsigned(whole) : kDefaultLength;
  return new HMAudioVC(type, kept);
}

QString HMAudioVC::timeStringForTimeInterval(double seconds) {
  // Fractions are dropped: 65.9 gives "01:05", and 3725 gives "01:02:05". Negative, NaN and
  // infinite values give "00:00".
  const qint64 s = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
  if (s < 3600) return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
  return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

QString HMAudioVC::recordingFilePath() {
  // The name is made on the first call and then kept, so recording, playback, upload and cancel
  // all mean the same file. The random UUID keeps two screens from sharing one.
  if (recordingFilePath_.isEmpty()) {
    recordingFilePath_ =
        platform::core::paths::tmp() +
        QStringLiteral("/%1.aac").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
  }
  return recordingFilePath_;
}

void HMAudioVC::viewDidLoad() {
  ViewController::viewDidLoad();
  QWidget* root = view();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  auto* label = new Label(root);
  label->setObjectName(QStringLiteral("audioTime"));
  label->setTextAlignment(Qt::AlignCenter);
  label->setGeometry((root->width() - 200) / 2, (root->height() - 40) / 2, 200, 40);
  timeLabel_ = label;

  // The callbacks hold a QPointer and test it, so one that runs after the screen is gone does
  // nothing.
  QPointer<HMAudioVC> self(this);
  const auto make = [this, self](Item which, const char* title, void (HMAudioVC::*action)()) {
    // Each item is stored under its index and parented to the screen, so it outlives the toolbar
    // rows it moves in and out of.
    items_[which] = new ToolbarItem(
        QString::fromUtf8(title),
        [self, action] {
          if (self) (self.data()->*action)();
        },
        this);
  };
  make(Play, "开始播放", &HMAudioVC::startPlayback);
  make(PausePlay, "暂停播放", &HMAudioVC::pausePlayback);
  make(StopPlay, "停止播放", &HMAudioVC::stopPlayback);
  make(StartRec, "开始录音", &HMAudioVC::startRecording);
  make(PauseRec, "暂停录音", &HMAudioVC::pauseRecording);
  make(ContinueRec, "继续录音", &HMAudioVC::continueRecording);
  make(StopRec, "停止录音", &HMAudioVC::stopRecording);
  make(Upload, "上传录音", &HMAudioVC::uploadRecording);
  space_ = ToolbarItem::flexibleSpace(this);
  space2_ = ToolbarItem::flexibleSpace(this);
  // A desktop user's ways out of a page: the edge swipe and Escape cancel.
  plugInBack_ = std::make_unique<HMPlugInBack>(this);
  plugInBack_->addBackGestureWithBlock([self] {
    if (self) self->cancel();
  });

  auto* bar = new Toolbar(root);
  bar->setGeometry(0, root->height() - Toolbar::kHeight, root->width(), Toolbar::kHeight);
  toolbar_ = bar;
  if (type_ == 0) {
    // Play and Upload wait for a finished recording; stopRecording or recorderDidFinish enables
    // them.
    setToolbar({Play, kSpace, StartRec, kSpace, Upload}, false);
    item(Play)->setEnabled(false);
    item(Upload)->setEnabled(false);
    // Enabled once recording is allowed.
    item(StartRec)->setEnabled(false);
  } else {
    // Play alone starts enabled here. This row is not swapped later; startPlayback and
    // pausePlayback switch its items on and off instead.
    setToolbar({PausePlay, kSpace, Play, kSpace, StopPlay}, false);
    item(PausePlay)->setEnabled(false);
    item(StopPlay)->setEnabled(false);
    label->setText(QStringLiteral("当前播放:00:00/00:00"));
  }
}

void HMAudioVC::setToolbar(const QList<int>& items, bool animated) {
  QList<ToolbarItem*> row;
  bool firstSpace = true;
  for (int i : items) {
    if (i == kSpace) {
      // The first space uses one item and later ones the second, so a row can show two distinct
      // spaces. A third would repeat space2_.
      row << (firstSpace ? space_ : space2_);
      firstSpace = false;
    } else {
      row << items_[i];
    }
  }
  if (toolbar_) toolbar_->setItems(row, animated);
}

void HMAudioVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (NavigationController* nav = navigationController()) {
    NavigationBar* bar = nav->navigationBar();
    bar->setBarTintColor(rgb(182, 18, 26));
    bar->setTintColor(Qt::transparent);
    bar->setTranslucent(true);
  }
  // Title and cancel button are built anew at each appearance, replacing those in the navigation
  // item.
  auto* title = new Label;
  title->setObjectName(QStringLiteral("audioTitle"));
  title->resize(150, 40);
  title->setTextAlignment(Qt::AlignCenter);
  QFont bold = platform::ui::font(QString(), 20);
  bold.setBold(true);
  title->setFont(bold);
  title->setTextColor(Qt::white);
  title->setText(type_ == 0 ? QStringLiteral("录音") : QStringLiteral("播放"));
  navigationItem()->setTitleView(title);
  auto* cancelButton = new Button;
  cancelButton->setObjectName(QStringLiteral("audioCancel"));
  cancelButton->resize(60, 40);
  cancelButton->setTitle(QStringLiteral("取消"), StateNormal);
  cancelButton->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  cancelButton->setTitleColor(Qt::white, StateNormal);
  cancelButton->setTitleColor(rgb(255, 255, 255, 0.6), StateHighlighted);
  QPointer<HMAudioVC> self(this);
  connect(cancelButton, &Control::touchUpInside, this, [self] {
    if (self) self->cancel();
  });
  navigationItem()->setRightBarButtonItem(new BarButtonItem(cancelButton, this));
  if (toolbar_) {
    toolbar_->show();
    toolbar_->setTranslucent(true);
    toolbar_->raise();
  }
  platform::kits::SpeechKit::shared().requestRecordPermission([self](bool granted) {
    // The answer is moved to the main thread because widgets may be touched only there. The screen
    // is tested again inside, as it may have closed in between.
    platform::core::dispatchMain([self, granted] {
      if (self && self->items_[StartRec]) self->items_[StartRec]->setEnabled(granted);
    });
  });
  // Noted before this screen changes it; restoreSession and viewWillDisappear write this value
  // back.
  wasIdleTimerDisabled = idleTimer().isIdleTimerDisabled();
}

void HMAudioVC::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Leaving ends both activities without their finish handlers, so no toolbar change or delegate
  // call follows from them.
  dropPlayer();
  dropRecorder();
  meterLink_.stop();
  progressLink_.stop();
  idleTimer().setIdleTimerDisabled(wasIdleTimerDisabled);
}

void HMAudioVC::dropPlayer() {
  progressLink_.stop();
  if (!audioPlayer_) return;
  // Cleared before stop() so that stopping cannot come back through the StopPlay item into
  // stopPlayback while the player is being dropped.
  audioPlayer_->onFinish = nullptr;
  audioPlayer_->stop();
  audioPlayer_.reset();
}

void HMAudioVC::dropRecorder() {
  if (!audioRecorder_) return;
  // Cleared first so that recorderDidFinish does not run for a recording that is being abandoned.
  audioRecorder_->onFinish = nullptr;
  audioRecorder_->stop();
  audioRecorder_.reset();
}

void HMAudioVC::rememberSession(const QString& category) {
  // The category is saved before it is overwritten; the flag tells restoreSession that there is
  // something to put back.
  oldSessionCategory = AudioSession::shared().category();
  sessionChanged_ = true;
  AudioSession::shared().setCategory(category);
}

void HMAudioVC::restoreSession() {
  // The flag lets this run twice in a row: stopping after a pause leaves the category alone the
  // second time and just sets the idle timer again.
  if (sessionChanged_) AudioSession::shared().setCategory(oldSessionCategory);
  sessionChanged_ = false;
  idleTimer().setIdleTimerDisabled(wasIdleTimerDisabled);
}

SoundRecorder* HMAudioVC::recorder() {
  // Created on first use and then kept, so a second recording reuses the same object and path
  // until dropRecorder.
  if (!audioRecorder_) {
    audioRecorder_ = std::make_unique<SoundRecorder>(recordingFilePath());
    audioRecorder_->setMeteringEnabled(true);
    QPointer<HMAudioVC> self(this);
    audioRecorder_->onFinish = [self](bool ok) {
      if (self) self->recorderDidFinish(ok);
    };
  }
  return audioRecorder_.get();
}

// ---- Recording

void HMAudioVC::startRecording() {
  setToolbar({StopRec, kSpace, PauseRec, kSpace, Upload}, true);
  // startPlayback reuses an existing player, so one left from an earlier take would play the old
  // sound. The old file is removed next, for the same path is recorded again.
  dropPlayer();
  QFile::remove(recordingFilePath());
  rememberSession(QStringLiteral("record"));
  idleTimer().setIdleTimerDisabled(true);
  SoundRecorder* r = recorder();
  r->prepareToRecord();
  isRecordingPaused_ = true;
  // A length of 0 means no time limit; 90 asks the recorder for 90 seconds.
  if (audioLength_ > 0) {
    r->recordForDuration(audioLength_);
  } else {
    r->record();
  }
  QPointer<HMAudioVC> self(this);
  meterLink_.startRepeating(kMeterIntervalMs, [self] {
    if (self) self->meterTick();
  });
}

void HMAudioVC::pauseRecording() {
  setToolbar({StopRec, kSpace, ContinueRec, kSpace, Upload}, true);
  // Keeps meterTick on its recording branch while the recorder itself reports that it is not
  // recording.
  isRecordingPaused_ = true;
  if (audioRecorder_) audioRecorder_->pause();
}

void HMAudioVC::continueRecording() {
  setToolbar({StopRec, kSpace, PauseRec, kSpace, Upload}, true);
  isRecordingPaused_ = false;
  if (audioRecorder_) audioRecorder_->record();
}

void HMAudioVC::stopRecording() {
  setToolbar({Play, kSpace, Upload, kSpace}, true);
  item(Play)->setEnabled(true);
  item(Upload)->setEnabled(true);
  isRecordingPaused_ = false;
  meterLink_.stop();
  // Unlike dropRecorder, this leaves the finish handler in place, so recorderDidFinish can still
  // settle the toolbar and the session.
  if (audioRecorder_) audioRecorder_->stop();
}

void HMAudioVC::recorderDidFinish(bool success) {
  meterLink_.stop();
  isRecordingPaused_ = false;
  if (!success) {
    // A failed recording leaves no file behind that could be played or uploaded.
    QFile::remove(recordingFilePath());
    restoreSession();
    return;
  }
  setToolbar({Play, kSpace, StartRec, kSpace, Upload}, true);
  // Success alone is not enough: Play and Upload are enabled only if the file is really there.
  const bool exists = QFile::exists(recordingFilePath());
  item(Play)->setEnabled(exists);
  item(Upload)->setEnabled(exists);
  restoreSession();
}

void HMAudioVC::meterTick() {
  // Recording, even when paused, comes before playback, so the label shows the recorded time.
  if (audioRecorder_ && (audioRecorder_->isRecording() || isRecordingPaused_)) {
    audioRecorder_->updateMeters();
    if (timeLabel_) {
      timeLabel_->setText(QStringLiteral("当前录制:%1")
                              .arg(timeStringForTimeInterval(audioRecorder_->currentTime())));
    }
  } else if (audioPlayer_ && audioPlayer_->isPlaying()) {
    audioPlayer_->updateMeters();
  }
}

void HMAudioVC::uploadRecording() {
  // Handed over once: the page closes with it. A second tap (a quick double tap lands
  // while the page slides away) handed the recording over again, and it was uploaded twice.
  if (!uploadHold_.hold(nullptr)) return;
  item(Upload)->setEnabled(false);
  // The file is not deleted here, unlike in cancel, so the delegate can still read it from the
  // path.
  const QString path = recordingFilePath();
  const bool told = delegate_.with([this, path](HMAudioVCDelegate& d) {
    d.hm_audioController_didFinishRecodingAudioWithPath(this, path);
  });
  // When with() returns false, no delegate has taken the call and the page closes itself.
  if (!told) dismissViewControllerAnimated(true);
}

// ---- Playback

void HMAudioVC::startPlayback() {
  rememberSession(QStringLiteral("playback"));
  idleTimer().setIdleTimerDisabled(true);
  if (type_ == 0) {
    // A player kept by pausePlayback is used again, so the file is not reopened after a pause.
    if (!audioPlayer_) {
      QString error;
      audioPlayer_ = SoundPlayer::fromFile(recordingFilePath(), &error);
      if (!audioPlayer_)
        platform::core::Log::warn(kLog, QStringLiteral("cannot play: %1").arg(error));
    }
    setToolbar({PausePlay, kSpace, StopPlay, kSpace, Upload}, true);
    playerReady();
    return;
  }
  item(Play)->setEnabled(false);
  // An enabled PausePlay also records that playback is wanted; the fetch's reply checks it before
  // playing.
  item(PausePlay)->setEnabled(true);
  item(StopPlay)->setEnabled(true);
  if (audioPlayer_) {
    playerReady();
    return;
  }
  // The recording is fetched in the background, http(s) only and within a size limit.
  const QUrl url(playURL_);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    platform::core::Log::warn(kLog, QStringLiteral("not a web address to play"));
    return;
  }
  // Covers Play, Pause, Play during a slow fetch: the second Play sends no new request, but it
  // enables PausePlay again, so the first reply starts the sound.
  if (fetching_) return;
  fetching_ = true;
  platform::net::HttpRequest request;
  request.url = url;
  request.maxBytes = kMaxPlayBytes;
  std::weak_ptr<bool> alive = alive_;
  QPointer<HMAudioVC> self(this);
  // The reply is delivered on the main queue, where it may touch the toolbar items and the player.
  platform::net::HttpClient::shared().send(
      request, platform::core::mainQueue(),
      [self, alive](const platform::net::HttpResponse& response) {
        if (alive.expired() || !self) return;
        // Cleared before the result is examined, so a failed fetch can be tried again with Play.
        self->fetching_ = false;
        if (response.failed() || response.status < 200 || response.status > 299) {
          platform::core::Log::warn(kLog, QStringLiteral("the recording could not be fetched"));
          return;
        }
        // The player is kept even if the user has paused meanwhile; the next Play then starts it
        // without another fetch.
        if (!self->audioPlayer_) self->audioPlayer_ = SoundPlayer::fromData(response.body);
        // Still wanted: the user did not pause or stop meanwhile.
        if (self->items_[PausePlay] && self->items_[PausePlay]->isEnabled()) self->playerReady();
      });
}

void HMAudioVC::playerReady() {
  // A sound that could not be opened or decoded leaves no player, and nothing is started.
  if (!audioPlayer_) return;
  QPointer<HMAudioVC> self(this);
  audioPlayer_->onFinish = [self](bool) {
    // The natural end goes through the StopPlay item, so it follows the same path as a tap on
    // stop.
    if (self && self->items_[StopPlay]) self->items_[StopPlay]->trigger();
  };
  audioPlayer_->setMeteringEnabled(true);
  audioPlayer_->prepareToPlay();
  audioPlayer_->play();
  progressLink_.startRepeating(kMeterIntervalMs, [self] {
    if (self) self->progressTick();
  });
}

void HMAudioVC::progressTick() {
  if (!audioPlayer_ || !timeLabel_) return;
  // At 5.2 of 65 seconds the label ends in "00:05/01:05".
  timeLabel_->setText(QStringLiteral("当前播放:%1/%2")
                          .arg(timeStringForTimeInterval(audioPlayer_->currentTime()),
                               timeStringForTimeInterval(audioPlayer_->duration())));
}

void HMAudioVC::pausePlayback() {
  if (type_ == 0) {
    setToolbar({Play, kSpace, StopPlay, kSpace, Upload}, true);
  } else {
    item(PausePlay)->setEnabled(false);
    item(Play)->setEnabled(true);
    item(StopPlay)->setEnabled(false);
  }
  // The player is paused, not dropped, so startPlayback can go on with it. The session is given
  // back for the length of the pause and taken again on Play.
  if (audioPlayer_) audioPlayer_->pause();
  restoreSession();
}

void HMAudioVC::stopPlayback() {
  if (type_ == 0) {
    setToolbar({Play, kSpace, StartRec, kSpace, Upload}, true);
  } else {
    // Other types keep their row and tell the delegate that playback is over, whether the user
    // stopped it or the sound ended.
    delegate_.with(
        [this](HMAudioVCDelegate& d) { d.hm_audioControllerDidFinishPlayingAudio(this); });
  }
  progressLink_.stop();
  if (audioPlayer_) {
    audioPlayer_->onFinish = nullptr;
    audioPlayer_->stop();
    // With the player gone the next Play starts afresh: type 0 reopens the file, other types fetch
    // the sound again.
    audioPlayer_.reset();
  }
  restoreSession();
}

// ---- Cancel

void HMAudioVC::cancel() {
  isRecordingPaused_ = false;
  // The recorder is stopped before the file is removed, so it is no longer writing to it. As
  // dropRecorder clears the finish handler, recorderDidFinish does not act on the cancelled take.
  dropRecorder();
  QFile::remove(recordingFilePath());
  const bool told =
      delegate_.with([this](HMAudioVCDelegate& d) { d.hm_audioControllerDidCancel(this); });
  // A delegate that was told is left to close the page; otherwise it closes itself.
  if (!told) dismissViewControllerAnimated(true);
}
