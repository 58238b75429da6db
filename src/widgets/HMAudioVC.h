#pragma once
// The audio page: a small modal page that records a voice note (type 0) or plays one back
// (type 1), with a time label in the middle and a toolbar of text buttons at the bottom.
// It does no upload itself: a finished recording goes to its delegate as a file path.
//
// Recording: AAC, 44100 Hz, one channel, low quality, into "<unique>.aac" in the
// temporary folder (one file per page); at most `audioLength` seconds (60 unless the
// length asked for lies in (0, 120]). Playback: the recording, or in play mode the
// address `playURL` (http or https), fetched in the background within a size limit.
// While recording or playing the page keeps the screen awake and sets the audio
// category, and restores both afterwards. The edge swipe and Escape leave it as "取消"
// does. Main thread.

#include <QPointer>
#include <QString>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

class HMPlugInBack;

namespace platform::media {
class SoundPlayer;
class SoundRecorder;
}  // namespace platform::media

class HMAudioVC;

class HMAudioVCDelegate {
 public:
  virtual ~HMAudioVCDelegate() = default;
  // The user chose to upload the recording at `path`.
  virtual void hm_audioController_didFinishRecodingAudioWithPath(HMAudioVC* controller,
                                                                 const QString& path) {
    Q_UNUSED(controller);
    Q_UNUSED(path);
  }
  virtual void hm_audioControllerDidFinishPlayingAudio(HMAudioVC* controller) {
    Q_UNUSED(controller);
  }
  virtual void hm_audioControllerDidCancel(HMAudioVC* controller) { Q_UNUSED(controller); }
};

class HMAudioVC : public platform::ui::ViewController {
  Q_OBJECT
 public:
  static constexpr unsigned kDefaultLength = 60;
  static constexpr unsigned kMaxLength = 120;
  // Largest recording fetched in play mode.
  static constexpr qint64 kMaxPlayBytes = 16 * 1024 * 1024;
  static constexpr qint64 kMeterIntervalMs = 16;

  // Type 0 records, 1 plays; the length truncated to whole seconds, 60 when not in (0, 120].
  static HMAudioVC* initWithType_length(qint64 type, double length);
  ~HMAudioVC() override;
  static QString timeStringForTimeInterval(double seconds);

  qint64 type() const { return type_; }
  unsigned audioLength() const { return audioLength_; }
  QString playURL() const { return playURL_; }
  void setPlayURL(const QString& url) { playURL_ = url; }
  void setAudioDelegate(HMAudioVCDelegate* delegate) { delegate_.set(delegate); }
  HMAudioVCDelegate* audioDelegate() const { return delegate_.get(); }
  QString recordingFilePath();
  platform::ui::Label* timeLabel() const { return timeLabel_; }
  platform::ui::Toolbar* toolbar() const { return toolbar_; }
  bool isRecordingPaused() const { return isRecordingPaused_; }
  platform::media::SoundRecorder* audioRecorder() const { return audioRecorder_.get(); }
  platform::media::SoundPlayer* audioPlayer() const { return audioPlayer_.get(); }

  // The toolbar's actions.
  void startRecording();
  void pauseRecording();
  void continueRecording();
  void stopRecording();
  void uploadRecording();
  void startPlayback();
  void pausePlayback();
  void stopPlayback();
  void cancel();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  HMAudioVC(qint64 type, unsigned length);
  enum Item { Play, PausePlay, StopPlay, StartRec, PauseRec, ContinueRec, StopRec, Upload };
  void setToolbar(const QList<int>& items, bool animated);
  platform::ui::ToolbarItem* item(Item which) const { return items_[which]; }
  platform::media::SoundRecorder* recorder();
  void recorderDidFinish(bool success);
  void meterTick();
  void progressTick();
  void playerReady();
  void rememberSession(const QString& category);
  void restoreSession();
  void dropPlayer();
  void dropRecorder();

  qint64 type_ = 0;
  unsigned audioLength_ = kDefaultLength;
  QString playURL_;
  platform::core::WeakDelegate<HMAudioVCDelegate> delegate_;
  std::unique_ptr<platform::media::SoundRecorder> audioRecorder_;
  std::unique_ptr<platform::media::SoundPlayer> audioPlayer_;
  QString recordingFilePath_;
  QPointer<platform::ui::Label> timeLabel_;
  QPointer<platform::ui::Toolbar> toolbar_;
  platform::ui::ToolbarItem* items_[8] = {};
  platform::ui::ToolbarItem* space_ = nullptr;
  platform::ui::ToolbarItem* space2_ = nullptr;
  bool isRecordingPaused_ = false;
  QString oldSessionCategory;
  bool sessionChanged_ = false;
  bool wasIdleTimerDisabled = false;
  bool fetching_ = false;
  // Taken by the first upload, never given back: the page closes with it.
  platform::ui::SendHold uploadHold_;
  platform::core::Timer meterLink_;
  platform::core::Timer progressLink_;
  // The edge swipe (and Escape) that cancels, as "取消" does.
  std::unique_ptr<HMPlugInBack> plugInBack_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
