#pragma once
// The appliance-repair booking page ("/v1/repair/visit" on the configuration host): its
// bridge also picks a picture and uploads it, records or plays a voice message and
// uploads the recording. There is no camera here: asking for one shows an alert saying
// so, and the page hears nothing back. The pickers, that alert and the audio page open
// only on the user's own press in the page while it is on top
// (platform/web/PageCommands.h), one per press; a call without one opens nothing, and a
// picker or recording asked for hears it as a failed upload.

#include <QPointer>

#include "HMAudioVC.h"
#include "HMServiceBookingBase.h"
#include "HMServiceBridge.h"
#include "platform/ui/ImagePicker.h"

class HMMaintenceServiceVC : public HMServiceBookingPage,
                             public JSObjcWXDelegate,
                             public HMAudioVCDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kPath = "/v1/repair/visit";
  // The page's functions that hear an upload's outcome (looked up by name at each call).
  static constexpr const char* cb_imageUpload = "callback_imageDidUploaded";
  static constexpr const char* cb_audioUpload = "callback_audioDidUploaded";

  HMMaintenceServiceVC();
  explicit HMMaintenceServiceVC(const QUrl& url);
  static HMMaintenceServiceVC* initWithProductID_eNo_pDate_mNo(const QString& proId,
                                                               const QString& eNo,
                                                               const QString& pDate,
                                                               const QString& mNo);

  bool imageFromCamera() const { return imageFromCamera_; }
  bool audioTypeRecorder() const { return audioTypeRecorder_; }
  QString audioURL() const { return audioURL_; }
  float audioLength() const { return audioLength_; }
  HMAudioVC* audioController() const { return audioController_; }
  // The picture picker the page presents: the application's own.
  static platform::ui::ImagePicker& pickerController() {
    return platform::ui::ImagePicker::shared();
  }

  // JSObjcWXDelegate
  void payOrder(qint64 type, const QString& text) override { payFromPage(type, text); }
  void startAlbumPickerView() override;
  void startCameraPickerView() override;
  void startAudioRecordView(float unused, float length) override;
  void playAudioWithUrl(const QString& url) override;

  // HMAudioVCDelegate
  void hm_audioController_didFinishRecodingAudioWithPath(HMAudioVC* controller,
                                                         const QString& path) override;
  void hm_audioControllerDidFinishPlayingAudio(HMAudioVC* controller) override;
  void hm_audioControllerDidCancel(HMAudioVC* controller) override;

 protected:
  QString loadingTitle() const override { return QStringLiteral("家电维修"); }

 private:
  // Whether the page may open what `function` opens now (platform/web/PageCommands.h); a
  // refusal answers `callback`, when named, as a failed upload.
  bool pageMayOpen(QStringView function, const char* callback = nullptr);
  void presentPicker();
  void picked(const std::optional<platform::ui::PickedMedia>& media);
  void presentAudio();
  // Dismisses the audio page; `then` runs once it is gone.
  void closeAudio(std::function<void()> then);
  void callBack(const QString& function, bool ok, const QString& url);

  bool imageFromCamera_ = false;
  bool audioTypeRecorder_ = false;
  QString audioURL_;
  float audioLength_ = 0;
  QPointer<HMAudioVC> audioController_;
};
