#pragma once
// The photo library: albums are the root folder itself and the folders directly under it,
// their photos the picture files inside (not in deeper folders; symbolic links left out);
// videos of an album are the movie files beside its photos. The image picker reads its
// album folder the same way (albumsIn, photosIn).
//
// Root: the setting "photos.root" (a relative path is taken from the app home; empty
// means the user's pictures folder). Albums are ordered by folder name and photos by
// file name, both with numbers compared as numbers ("IMG_2" before "IMG_10"). Pictures
// are read through QImageReader, at most "photos.maxImagePixels" pixels and
// "photos.maxFileBytes" bytes each; a larger or unreadable file gives a null image.
// Saved pictures go into the album "photos.savedAlbum" under the root. With
// "photos.accessAllowed" false the user has refused the app the library: nothing is
// listed and loaders report kDeniedError.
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

// What a library item holds.
enum class AssetKind { Photo = 1, Video = 2 };

struct PhotoAlbum {
  QString name;     // the folder's name, as shown
  QString path;     // absolute folder path
  int count = 0;    // photos found when the album was listed
  bool isValid() const { return !path.isEmpty(); }
  bool operator==(const PhotoAlbum& o) const { return path == o.path; }
};

struct PhotoAsset {
  AssetKind kind = AssetKind::Photo;
  QString path;          // absolute file path
  QString fileName;      // name inside its album
  qint64 fileSize = 0;   // bytes when listed
  QDateTime modified;    // when listed
  double duration = 0;   // seconds, videos only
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
  // Side of a square thumbnail and longest side of an aspect thumbnail, in pixels.
  static constexpr int kSquareThumbnailSide = 150;
  static constexpr int kAspectThumbnailSide = 320;

  // What a refused library answers.
  static constexpr const char* kDeniedError = "User denied access";

  static PhotoLibrary& shared();
  PhotoLibrary();

  // The root folder (absolute); it need not exist.
  QString rootPath() const;
  // False when the user refused the app the library (the setting "photos.accessAllowed").
  bool accessAllowed() const;

  // Albums holding at least one photo, in order (albumsIn the root).
  QList<PhotoAlbum> albums() const;
  // Every album folder, whatever it holds (videos are looked for in all of them): the
  // root, then the folders in it.
  QList<PhotoAlbum> allAlbums() const;

  // The albums of `folder` that hold at least one photo: the folder itself (named after
  // it) when photos lie directly in it, then each folder directly inside it, by name.
  // Folders and files in it that are symbolic links are left out (they may lead anywhere
  // on the machine). Whatever the user's refusal.
  static QList<PhotoAlbum> albumsIn(const QString& folder);
  // The photos directly in `folder`, in order (links left out).
  static QList<PhotoAsset> photosIn(const QString& folder);
  // The album of that folder name (invalid when there is no such folder).
  PhotoAlbum albumNamed(const QString& name) const;
  // Files of that kind now in the album, in order (videos with their duration); the
  // photo count alone.
  QList<PhotoAsset> assets(const PhotoAlbum& album, AssetKind kind = AssetKind::Photo) const;
  int numberOfAssets(const PhotoAlbum& album) const;

  // Walks the album's photos on a global queue of that priority: `each` is called for
  // every photo in order (on that queue) until it answers false or the walk is
  // cancelled; `end` follows (on that queue) with true when every photo was handed out.
  using EachAsset = std::function<bool(const PhotoAsset& asset, int index)>;
  using EndOfWalk = std::function<void(bool completed)>;
  PhotoEnumerationPtr enumerateAssets(const PhotoAlbum& album, core::QueuePriority priority,
                                      EachAsset each, EndOfWalk end) const;

  // Pictures of a photo (null when unreadable). The square thumbnail is the middle
  // square scaled to `side`; the aspect thumbnail keeps the proportions within `side`;
  // the full-screen picture fits `screen` pixels (never enlarged), upright.
  static QImage squareThumbnail(const PhotoAsset& asset, int side = kSquareThumbnailSide);
  static QImage aspectThumbnail(const PhotoAsset& asset, int side = kAspectThumbnailSide);
  static QImage fullScreenImage(const PhotoAsset& asset, const QSize& screen);
  // The full-screen picture for the device profile's screen at its scale.
  static QImage fullScreenImage(const PhotoAsset& asset);
  // The pixel size stored in the file (invalid when unreadable or too large).
  static QSize pixelSize(const PhotoAsset& asset);

  // Saves a picture as PNG into the saved album on a background queue; the completion
  // runs on the main thread with the new photo or an error text.
  using SaveCompletion = std::function<void(const PhotoAsset& saved, const QString& error)>;
  void saveImage(const QImage& image, SaveCompletion completion);

 private:
  static QList<PhotoAsset> listAssets(const QString& folder, AssetKind kind = AssetKind::Photo);
  // `folder` and the folders directly in it (links left out), in order.
  static QList<PhotoAlbum> albumFolders(const QString& folder);
};

}  // namespace platform::media

Q_DECLARE_METATYPE(platform::media::PhotoAlbum)
Q_DECLARE_METATYPE(platform::media::PhotoAsset)
