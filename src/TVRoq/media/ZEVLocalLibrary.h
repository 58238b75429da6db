#pragma once
// Loads one kind of the phone's media at a time: photo albums (10000) from the photo
// library, videos (10001) from the device media library and then the photo library's
// album videos, songs (10002) from the device media library. The passes run on a
// background queue; the completion runs once per load on the main queue. A refused photo
// library sets m_isAllow (true means access was refused). Made and used on the main
// thread; a completion that comes after the library went is dropped.

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "ZEVAssetItem.h"
#include "platform/kits/MediaItem.h"
#include "platform/media/PhotoLibrary.h"

class ZEVLocalLibrary : public std::enable_shared_from_this<ZEVLocalLibrary> {
 public:
  static constexpr qint64 kPhotos = 10000;
  static constexpr qint64 kVideos = 10001;
  static constexpr qint64 kMusic = 10002;

  // The handler is accepted and not used: the library does not watch for changes.
  static std::shared_ptr<ZEVLocalLibrary> initWithLibraryChangedHandler(
      std::function<void()> handler);

  void loadLibraryWithCompletionBlock_completionHandler(qint64 kind,
                                                        std::function<void()> completion);

  // Videos of the last video load, in the order the passes found them.
  const std::vector<ZEVAssetItemPtr>& m_assetItems() const { return assetItems_; }
  // Songs of the last music load.
  const std::vector<std::shared_ptr<platform::kits::MediaItem>>& m_songItems() const {
    return songItems_;
  }
  // Albums holding at least one photo; they accumulate across loads.
  const QList<platform::media::PhotoAlbum>& m_assetGroups() const { return assetGroups_; }
  bool m_isAllow() const { return isAllow_; }
  quint64 m_type() const { return type_; }

  // A video record into m_assetItems (an empty record is ignored).
  void addItem(const QVariantMap& record);
  static QString dateToString(qint64 seconds);
  // "%.1f MB" of megabytes, or "%.2f GB" above 1024 MB.
  static QString sizeText(double bytes);

 private:
  ZEVLocalLibrary() = default;
  struct Result;
  static void buildiPodLibrary(qint64 kind, Result& r);
  static void buildAssetLibrary(qint64 kind, Result& r);

  std::vector<ZEVAssetItemPtr> assetItems_;
  std::vector<std::shared_ptr<platform::kits::MediaItem>> songItems_;
  QList<platform::media::PhotoAlbum> assetGroups_;
  bool isAllow_ = false;
  quint64 type_ = 10000;
};
