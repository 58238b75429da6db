/*
 * Serves the repair page's requests for pictures and voice messages. Each request first passes
 * pageMayOpen, then records what was asked in member fields, and then presents the picker or the
 * audio page. Picked pictures and finished recordings are uploaded through
 * HMInstallMaintenceHandler, and callBack hands the outcome to a page function. The audio page
 * reports back through the delegate methods at the end, which close it before anything else
 * happens. Callbacks that may outlive this screen hold it weakly and test it first.
 */
#include "HMMaintenceServiceVC.h"

#include <QJsonArray>

#include "ACLanguageUtil.h"
#include "HMInstallMaintenceHandler.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/web/PageCommands.h"
#include "platform/web/WebView.h"

using platform::ui::ImagePicker;
using platform::ui::PickedMedia;

HMMaintenceServiceVC::HMMaintenceServiceVC() : HMMaintenceServiceVC(pageUrl(kPath, std::nullopt)) {}

// The other constructor and the product factory both end here, so the bridge is exported once
// whichever way the screen is made.
HMMaintenceServiceVC::HMMaintenceServiceVC(const QUrl& url) : HMServiceBookingPage(url) {
  setObjectName(QStringLiteral("HMMaintenceServiceVC"));
  makeBridge();
  HMServiceBridge::exportWX(*jsContext(), this);
}

HMMaintenceServiceVC* HMMaintenceServiceVC::initWithProductID_eNo_pDate_mNo(const QString& proId,
                                                                            const QString& eNo,
                                                                            const QString& pDate,
                                                                            const QString& mNo) {
  return new HMMaintenceServiceVC(pageUrl(kPath, Product{proId, eNo, pDate, mNo}));
}

// The page function receives (1, url) on success and (0, null) on failure.
void HMMaintenceServiceVC::callBack(const QString& function, bool ok, const QString& url) {
  jsContext()->callPageFunction(function, ok ? QJsonArray{1, url} : QJsonArray{0, QJsonValue()});
}

// A refused call runs the lambda, which answers the named callback with a failure. Playback passes
// no callback, so its refusal is silent.
bool HMMaintenceServiceVC::pageMayOpen(QStringView function, const char* callback) {
  return platform::web::pageMay(webView(), platform::web::PageAct::Open, function, [&] {
    if (callback) callBack(QLatin1String(callback), false, QString());
  });
}

// --- pictures ------------------------------------------------------------------------

void HMMaintenceServiceVC::startCameraPickerView() {
  // Asked before imageFromCamera_ changes, so a refused call leaves the earlier choice as it was.
  if (!pageMayOpen(u"startCameraPickerView", cb_imageUpload)) return;
  imageFromCamera_ = true;
  presentPicker();
}

void HMMaintenceServiceVC::startAlbumPickerView() {
  if (!pageMayOpen(u"startAlbumPickerView", cb_imageUpload)) return;
  imageFromCamera_ = false;
  presentPicker();
}

// The source comes from imageFromCamera_, which the caller must set first.
void HMMaintenceServiceVC::presentPicker() {
  ImagePicker& picker = pickerController();
  const auto source =
      imageFromCamera_ ? ImagePicker::SourceType::Camera : ImagePicker::SourceType::PhotoLibrary;
  if (!picker.isSourceTypeAvailable(source)) {
    const ACLanguageUtil& lang = ACLanguageUtil::sharedInstance();
    auto* alert = new platform::ui::AlertView(
        QString(),
        lang.localizedStringForKey(imageFromCamera_
                                       ? QStringLiteral("MORE_ALERT_CAMERA_NOT_SUPPORT")
                                       : QStringLiteral("MORE_ALERT_ALBUM_NOT_SUPPORT")),
        lang.localizedStringForKey(QStringLiteral("MORE_ALERT_OK")), {});
    alert->show();
    return;
  }
  QPointer<HMMaintenceServiceVC> self(this);
  picker.present(
      this, source,
      ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("MORE_SELECT_PHOTO")),
      [self](const std::optional<PickedMedia>& media) {
        if (self) self->picked(media);
      });
}

void HMMaintenceServiceVC::picked(const std::optional<PickedMedia>& media) {
  // No media, or media that is not an image, starts no upload.
  if (!media || media->mediaType != QLatin1String(PickedMedia::kImageType)) return;
  // The original picture is preferred; the edited one is used only when there is no original.
  const QImage image = media->originalImage.isNull() ? media->editedImage : media->originalImage;
  showActivity();
  QPointer<HMMaintenceServiceVC> self(this);
  HMInstallMaintenceHandler::sharedInstance().uploadPicture_withBlock(
      image, [self](bool ok, const QString& url) {
        if (!self) return;
        self->hideActivity();
        // A success without an address gives the page nothing to show: a failure.
        self->callBack(QLatin1String(cb_imageUpload), ok && !url.isEmpty(), url);
      });
}

// --- voice messages ---------------------------------------------------------------------

void HMMaintenceServiceVC::startAudioRecordView(float, float length) {
  if (!pageMayOpen(u"startAudioRecordView", cb_audioUpload)) return;
  audioTypeRecorder_ = true;
  audioLength_ = length;
  presentAudio();
}

void HMMaintenceServiceVC::playAudioWithUrl(const QString& url) {
  if (!pageMayOpen(u"playAudioWithUrl")) return;
  audioTypeRecorder_ = false;
  audioURL_ = url;
  platform::core::Log::info(QStringLiteral("service"), QStringLiteral("play %1").arg(url));
  presentAudio();
}

// The work is handed to the main thread, and the mode, length and address are read when it runs
// there, not when the page called.
void HMMaintenceServiceVC::presentAudio() {
  QPointer<HMMaintenceServiceVC> self(this);
  platform::core::dispatchMain([self] {
    if (!self) return;
    // An existing audio page is reused with the mode it was made for; a new one is made only after
    // closeAudio has cleared the pointer or the old one was destroyed.
    if (!self->audioController_) {
      HMAudioVC* audio = self->audioTypeRecorder_
                             ? HMAudioVC::initWithType_length(0, self->audioLength_)
                             : HMAudioVC::initWithType_length(1, 0);
      if (!self->audioTypeRecorder_) audio->setPlayURL(self->audioURL_);
      audio->setAudioDelegate(self.data());
      self->audioController_ = audio;
    }
    // Having a navigation controller means it is already on screen; wrapping it in a second one
    // would present it twice.
    if (self->audioController_->navigationController()) return;  // already shown
    self->presentViewController(new platform::ui::NavigationController(self->audioController_),
                                true);
  });
}

void HMMaintenceServiceVC::closeAudio(std::function<void()> then) {
  // Cleared before the dismissal, so that the next request builds a fresh audio page with its own
  // mode and address.
  audioController_ = nullptr;
  dismissViewControllerAnimated(true, std::move(then));
}

void HMMaintenceServiceVC::hm_audioController_didFinishRecodingAudioWithPath(HMAudioVC*,
                                                                             const QString& path) {
  QPointer<HMMaintenceServiceVC> self(this);
  // The upload waits until the audio page is gone, so its activity indicator appears on this
  // screen. The path is copied because the audio page's string may not last that long.
  closeAudio([self, path] {
    if (!self) return;
    self->showActivity();
    HMInstallMaintenceHandler::sharedInstance().uploadAudio_withBlock(
        path, [self](bool ok, const QString& url) {
          if (!self) return;
          self->hideActivity();
          // As with pictures, a success without an address is reported as a failure.
          self->callBack(QLatin1String(cb_audioUpload), ok && !url.isEmpty(), url);
        });
  });
}

// Nothing was recorded, so there is no upload and the page is not called; the empty function means
// no follow-up after the dismissal.
void HMMaintenceServiceVC::hm_audioControllerDidFinishPlayingAudio(HMAudioVC*) { closeAudio({}); }

void HMMaintenceServiceVC::hm_audioControllerDidCancel(HMAudioVC*) { closeAudio({}); }
