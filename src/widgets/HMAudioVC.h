#pragma once
// The audio page: records a voice message of at most `length` seconds (type 0) or plays
// the recording at an address (any other type), and tells its delegate how it ended.
// STAND-IN until the web plug-ins' audio page is built: there is no sound input here,
// so the page names its mode and limit and its keys end it as the real page would ("上传"
// hands over an empty recording file, "停止" ends playback, "取消" cancels).

#include <QPointer>
#include <QString>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class HMAudioVC;

class HMAudioVCDelegate {
 public:
  virtual ~HMAudioVCDelegate() = default;
  // The user chose to upload the recording at `path` (an ".aac" file).
  virtual void hm_audioController_didFinishRecodingAudioWithPath(HMAudioVC* controller,
                                                                 const QString& path) {
    Q_UNUSED(controller);
    Q_UNUSED(path);
  }
  // Playback stopped (the stop key or the end of the recording).
  virtual void hm_audioControllerDidFinishPlayingAudio(HMAudioVC* controller) {
    Q_UNUSED(controller);
  }
  // The user cancelled; the recording file is gone.
  virtual void hm_audioControllerDidCancel(HMAudioVC* controller) { Q_UNUSED(controller); }
};

class HMAudioVC : public platform::ui::ViewController {
  Q_OBJECT
 public:
  static constexpr double kDefaultLength = 60;
  static constexpr double kMaxLength = 120;

  // Type 0 records, others play; the length is kept when above 0 and up to 120 s, else
  // 60 s.
  static HMAudioVC* initWithType_length(int type, double length);
  // A length the page keeps.
  static double boundedLength(double length);

  int type() const { return type_; }
  bool isRecorder() const { return type_ == 0; }
  double length() const { return length_; }
  QString playURL() const { return playURL_; }
  void setPlayURL(const QString& url);
  // Held weakly; with a delegate, the delegate dismisses the page.
  void setAudioDelegate(HMAudioVCDelegate* delegate) { delegate_.set(delegate); }
  HMAudioVCDelegate* audioDelegate() const { return delegate_.get(); }

  void onUploadClicked();
  void onStopClicked();
  void onCancelClicked();

 protected:
  void viewDidLoad() override;

 private:
  HMAudioVC(int type, double length);
  void closeUnlessDelegated();

  int type_ = 0;
  double length_ = kDefaultLength;
  QString playURL_;
  QString recordingPath_;
  platform::core::WeakDelegate<HMAudioVCDelegate> delegate_;
  QPointer<platform::ui::Label> modeLabel_;
};
