#pragma once
// The invoice photo of a new warranty card, as the card creation screens take, show and
// send it: the picked picture as full-quality JPEG in Base64 with 64-character lines (the
// preview), the picture sent (at most 1200 pixels on its longer side, JPEG quality 0.35,
// Base64 in one line), and Base64 text back to a picture. Pure and callable from any
// thread, except pickPhoto and readBase64Picture (main thread).

#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>

namespace platform::ui {
class ViewController;
}

namespace VSFapiaoPhoto {

// The longest side of the photo that is sent, and its JPEG quality.
constexpr int kMaxSentSide = 1200;
constexpr double kSentQuality = 0.35;

// JPEG at quality 1.0, Base64 with a line break ("\r\n") after every 64 characters.
QString UIImageToBase64Str(const QImage& image);
// Scaled by 1200 / the longer side when that side is over 1200, JPEG at 0.35, Base64
// without line breaks. The empty text for no picture.
QString uploadText(const QImage& image);
// Base64 text (characters outside the alphabet, such as line breaks, skipped) read as a
// picture by the size-checked reader of pictures from outside: raster formats only (an
// SVG is none), within its byte cap and a pixel cap of the settings
// "images.maxPicturePixels" and "warranty.maxInvoicePixels", whichever is lower (a larger
// JPEG read scaled down within it); a null image otherwise. Any thread: screens read
// through readBase64Picture.
QImage Base64StrToUIImage(const QString& text);
// Base64StrToUIImage off the main thread, through the picture decoder and its bounds:
// `done` gets the picture (null as above, or when the decoder turns the text away for
// room) on the main thread, unless `owner` went meanwhile.
void readBase64Picture(const QObject* owner, const QString& text,
                       std::function<void(const QImage& picture)> done);

// Presents the image picker over `host` with the camera (or the photo library) as
// source; `done` gets the picture as taken after the picker has gone, or a null image
// when the user cancelled. Without a camera the photo library stands in for it; nothing
// happens when the source is not available.
void pickPhoto(platform::ui::ViewController* host, bool camera,
               std::function<void(const QImage& picture)> done);

// pickPhoto for a card creation screen: a picked photo goes to the screen's
// imagePickerController_didFinishPickingMediaWithInfo and then (the picker has gone) its
// HMUser_uploadFapiaoToServer; a cancel to imagePickerControllerDidCancel.
template <typename Screen>
void pickForScreen(Screen* screen, bool camera) {
  QPointer<Screen> self(screen);
  pickPhoto(screen, camera, [self](const QImage& picture) {
    if (!self) return;
    if (picture.isNull()) {
      self->imagePickerControllerDidCancel();
      return;
    }
    self->imagePickerController_didFinishPickingMediaWithInfo(picture);
    self->HMUser_uploadFapiaoToServer();
  });
}

}  // namespace VSFapiaoPhoto
