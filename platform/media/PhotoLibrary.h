#pragma once
// The photo library: albums are the folders directly under a root folder, their photos
// and videos the picture and movie files inside (not in sub-folders).
//
// Root: the setting "photos.root" (a relative path is taken from the app home; empty
// means the user's pictures folder). Albums are ordered by folder name and files by file
// name, both with numbers compared as numbers ("IMG_2" before "IMG_10"). Pictures are
// read through QImageReader, at most "photos.maxImagePixels" pixels and
// "photos.maxFileBytes" bytes each; a larger or unreadable file gives a null image. Pixel
// sizes come from the file's header, without decoding. With "photos.accessAllowed" false
// the library refuses access (kDeniedError) and lists nothing.
//
// Values (album, asset) are plain copies: they stay valid when the files change, and
// every reading operation goes to the disk again. Everything here may be called from
// any thread; the completion of an asynchronous operation runs on the main thread.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/core/Dispatch.h"

namespace platform::media {

enum class AssetKind { Photo = 1, Video = 2 };

struct PhotoAlbum {
  QString name;   // the folder's name, as shown
  QString path;   // absolute folder path
  int count = 0;  // photos found when the album was listed
  bool isValid() const { return !path.isEmpty(); }
  bool operator==(const PhotoAlbum& o) const { return path == o.path; }
};

struct PhotoAsset {
  AssetKind kind = AssetKind::Photo;
  QString path;         // absolute file path
  QString fileName;     // name inside its album
  qint64 fileSize = 0;  // bytes when listed
  QDateTime modified;   // when listed
  double duration = 0;  // seconds, videos only
  bool isValid() const { return !path.isEmpty(); }
  bool operator==(const PhotoAsset& o) const { return path == o.path; }
};

// A running background walk over an album; cancel() stops it before its next photo.
class PhotoEnumeration {
 public:
  void cancel() { cancelled_.store(true); }
  bool isCancelled() const { return cancelled_.load(); }

 private:
  std::atomic<bool> cancelled_{false};
};
using PhotoEnumerationPtr = std::shared_ptr<PhotoEnumeration>;

class PhotoLibrary {
 public:
  static constexpr int kSquareThumbnailSide = 150;
  static constexpr int kAspectThumbnailSide = 320;
  // What a refused library answers.
  static constexpr const char* kDeniedError = "User denied access";

  static PhotoLibrary& shared();
  PhotoLibrary();

  QString rootPath() const;
  // False when the user refused the app access to the library (the setting).
  bool accessAllowed() const;

  // Albums holding at least one photo, in order.
  QList<PhotoAlbum> albums() const;
  // Every album folder, whatever it holds (videos are looked for in all of them).
  QList<PhotoAlbum> allAlbums() const;
  PhotoAlbum albumNamed(const QString& name) const;
  // Files of that kind now in the album, in order; the photo count alone.
  QList<PhotoAsset> assets(const PhotoAlbum& album, AssetKind kind = AssetKind::Photo) const;
  int numberOfAssets(const PhotoAlbum& album) const;

  using EachAsset = std::function<bool(const PhotoAsset& asset, int index)>;
  using EndOfWalk = std::function<void(bool completed)>;
  // Walks the album's photos on a global queue of that priority: `each` for every photo
  // in order (on that queue) until it answers false or the walk is cancelled; `end`
  // follows (on that queue) with true when every photo was handed out.
  PhotoEnumerationPtr enumerateAssets(const PhotoAlbum& album, core::QueuePriority priority,
                                      EachAsset each, EndOfWalk end) const;

  static QImage squareThumbnail(const PhotoAsset& asset, int side = kSquareThumbnailSide);
  static QImage aspectThumbnail(const PhotoAsset& asset, int side = kAspectThumbnailSide);
  static QImage fullScreenImage(const PhotoAsset& asset, const QSize& screen);
  static QImage fullScreenImage(const PhotoAsset& asset);
  // The pixel size stored in the file's header (invalid when unreadable or too large).
  static QSize pixelSize(const PhotoAsset& asset);

 private:
  QList<PhotoAsset> listAssets(const QString& folder, AssetKind kind) const;
};

}  // namespace platform::media

Q_DECLARE_METATYPE(platform::media::PhotoAlbum)
Q_DECLARE_METATYPE(platform::media::PhotoAsset)
