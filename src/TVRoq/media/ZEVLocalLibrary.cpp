/*
 * Gathers media records on a background queue and hands them to the library's lists on the main
 * queue. A load clears the video and song lists, runs one or both build passes into a Result of
 * its own, and then copies that Result into the members just before the completion runs. The
 * passes are static and touch no member, so the lists need no lock.
 */
#include "ZEVLocalLibrary.h"

#include <QFileInfo>

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/media/DeviceMediaLibrary.h"
#include "platform/media/MediaProbe.h"

namespace core = platform::core;
namespace media = platform::media;

// What one load has found. It is filled on the background queue and read on the main queue only
// after the passes have ended.
struct ZEVLocalLibrary::Result {
  std::vector<QVariantMap> videos;
  std::vector<std::shared_ptr<platform::kits::MediaItem>> songs;
  QList<media::PhotoAlbum> albums;
  bool denied = false;
};

std::shared_ptr<ZEVLocalLibrary> ZEVLocalLibrary::initWithLibraryChangedHandler(
    std::function<void()> handler) {
  Q_UNUSED(handler);
  return std::shared_ptr<ZEVLocalLibrary>(new ZEVLocalLibrary);
}

// Hours appear only from 3600 seconds on: 59 gives "00:59", 3599 gives "59:59" and 3661 gives
// "01:01:01".
QString ZEVLocalLibrary::dateToString(qint64 s) {
  if (s < 60) return QString::asprintf("00:%02lld", (long long)s);
  if (s < 3600) return QString::asprintf("%02lld:%02lld", (long long)(s / 60), (long long)(s % 60));
  return QString::asprintf("%02lld:%02lld:%02lld", (long long)(s / 3600),
                           (long long)(s % 3600 / 60), (long long)(s % 60));
}

// Exactly 1024 MB still reads "1024.0 MB"; 1610612736 bytes are 1536 MB and read "1.50 GB".
QString ZEVLocalLibrary::sizeText(double bytes) {
  const double mb = bytes / 1024 / 1024;
  if (mb > 1024) return QString::asprintf("%.2f GB", mb / 1024);
  return QString::asprintf("%.1f MB", mb);
}

// The item gets type_, the kind set by the latest load, so type_ has to be set before records are
// added.
void ZEVLocalLibrary::addItem(const QVariantMap& record) {
  if (record.isEmpty()) return;
  assetItems_.push_back(ZEVAssetItem::initWithItem_type(record, type_));
}

void ZEVLocalLibrary::buildiPodLibrary(qint64 kind, Result& r) {
  core::Log::info("media", QStringLiteral("开始加载iPod内容..."));
  const int type =
      kind == kVideos ? media::DeviceMediaLibrary::Movie : media::DeviceMediaLibrary::Music;
  for (auto& item : media::DeviceMediaLibrary::shared().items(type)) {
    // Items without an address cannot be opened or exported later, so they are left out.
    if (item->assetURL.isEmpty() || item->mediaType != type) continue;
    if (kind == kMusic) {
      r.songs.push_back(item);
      continue;
    }
    const auto info = media::probeMediaFile(item->assetURL.toLocalFile());
    // The duration loses its fraction (61.9 s reads "01:01"), and a file that cannot be probed is
    // listed with "0.0 MB".
    r.videos.push_back({{"title", item->title},
                        {"assetURL", item->assetURL},
                        {"duration", dateToString(qint64(item->playbackDuration))},
                        {"description", sizeText(info ? info->estimatedBytes() : 0)}});
  }
  core::Log::info("media", QStringLiteral("加载iPod内容完成..."));
}

void ZEVLocalLibrary::buildAssetLibrary(qint64 kind, Result& r) {
  core::Log::info("media", QStringLiteral("开始加载照片库内容..."));
  auto& library = media::PhotoLibrary::shared();
  if (!library.accessAllowed()) {
    core::Log::info("media",
                    QStringLiteral("加载照片库内容失败 %1").arg(media::PhotoLibrary::kDeniedError));
    // Only this pass ends; videos the device library pass has already put into r are still
    // delivered.
    r.denied = true;
    return;
  }
  if (kind == kVideos) {
    for (const auto& album : library.allAlbums()) {
      for (const auto& asset : library.assets(album, media::AssetKind::Video)) {
        r.videos.push_back(
            {{"title", asset.fileName},
             {"assetURL", QUrl::fromLocalFile(asset.path)},
             {"duration", dateToString(qint64(asset.duration))},
             {"description", QString::asprintf("%.1f MB", double(asset.fileSize) / (1 << 20))}});
      }
    }
  } else {
    // Prepending reverses the library's order: albums A, B, C end up as C, B, A.
    for (const auto& album : library.albums()) r.albums.prepend(album);
  }
  core::Log::info("media", QStringLiteral("加载照片库内容完成..."));
}

void ZEVLocalLibrary::loadLibraryWithCompletionBlock_completionHandler(
    qint64 kind, std::function<void()> completion) {
  assetItems_.clear();
  songItems_.clear();
  type_ = quint64(kind);
  // A weak reference lets the library go while a load is running; a strong one would keep it alive
  // until the passes end.
  std::weak_ptr<ZEVLocalLibrary> weak = weak_from_this();
  core::dispatchGlobal(core::QueuePriority::Background, [weak, kind, completion] {
    auto r = std::make_shared<Result>();
    if (kind == kVideos || kind == kMusic) buildiPodLibrary(kind, *r);
    if (kind == kPhotos || kind == kVideos) buildAssetLibrary(kind, *r);
    core::dispatchMain([weak, r, completion] {
      auto self = weak.lock();
      if (!self) return;
      if (r->denied) self->isAllow_ = true;
      for (const auto& v : r->videos) self->addItem(v);
      self->songItems_ = r->songs;
      // Albums are not cleared at the start of a load, so those already listed are skipped here.
      for (const auto& a : r->albums)
        if (!self->assetGroups_.contains(a)) self->assetGroups_.append(a);
      if (completion) completion();
    });
  });
}
