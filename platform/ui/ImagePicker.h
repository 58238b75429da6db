#pragma once
// Picking a photo for an upload. The camera source is the machine's camera (or the device
// a test installs) through platform::media::CaptureDevice; it is available when there is
// one. Its page shows the camera's frames full screen with a shutter and "取消"; the
// shutter answers the frame on show as the original image and its centred square, scaled
// down to at most "imagePicker.maxEditedSide" pixels a side, as the edited image (a screen
// that takes the picture unedited reads the original). The album is the folder
// named by the "imagePicker.albumFolder" setting ("~" is the home folder); it is available when
// that folder exists. Its albums are read as the photo library reads its own: the folder's
// own pictures, then each folder in it that holds pictures
// (platform::media::PhotoLibrary::albumsIn). The album page lists them album by album
// under the album's name, or, with none, a line saying where pictures come from (the
// folder and the setting). Pictures are read only as they are shown (files of at most
// "imagePicker.maxFileBytes" whose pixel count stays within "imagePicker.maxImagePixels", read only
// after their header was checked); a tap answers the picture cropped to its centred square (the
// edited image), scaled down to at most "imagePicker.maxEditedSide" pixels a side, together with
// the picture as read (the original image).
//
// A context service; main thread. Tests hand in a presenter of their own.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform::ui {

class ViewController;

struct PickedMedia {
  static constexpr const char* kImageType = "public.image";
  static constexpr const char* kMovieType = "public.movie";
  QString mediaType;
  QImage editedImage;
  // The picture as chosen, before the square crop (within the reader's limits).
  QImage originalImage;
  // A movie's file (movies only); the taker of the answer owns it.
  QUrl mediaURL;
};

class ImagePicker {
 public:
  enum class SourceType { PhotoLibrary, Camera };
  // nullopt: the user cancelled.
  using Done = std::function<void(const std::optional<PickedMedia>& media)>;
  using Presenter =
      std::function<void(ViewController* host, SourceType source, const QString& title, Done done)>;

  static ImagePicker& shared();

  bool isSourceTypeAvailable(SourceType source) const;
  // Where a picture asked from `wanted` comes from: `wanted` when available, else, for
  // the camera, the album (a machine without a camera takes its photos from the album
  // folder); nullopt when neither is there.
  std::optional<SourceType> availableSource(SourceType wanted) const;
  // Presents the picker over `host` (modally, in a navigation stack titled `title`);
  // `done` runs once after the picker was dismissed.
  void present(ViewController* host, SourceType source, const QString& title, Done done);
  // Replaces the built-in album page; also makes both sources available. None restores it.
  void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  static QString albumFolder();
  struct Album {
    QString name;
    QStringList files;  // the picture files, by name
  };
  // The album folder's albums that hold pictures, in order.
  static QList<Album> albums();
  // Every picture file of the albums, album by album.
  static QStringList albumFiles();
  // The line an album page without pictures shows: where pictures come from.
  static QString emptyAlbumText();
  // A picture file read within the limits; a null image for anything else.
  static QImage loadBounded(const QString& path);
  // The centred square of `image`, at most `maxSide` pixels a side.
  static QImage squareCrop(const QImage& image, int maxSide);

 private:
  Presenter presenter_;
};

}  // namespace platform::ui
