#pragma once
// The URL image cache: pictures by URL text in memory and on disk
// (Library/Caches/ImageCache/<md5 of the URL>), downloaded through the platform HTTP
// client (http and https) or read from file URLs. Concurrent loads of one URL share one
// download. A URL whose download failed or whose bytes are no picture is not asked again
// for "images.retryFailedAfterSeconds" (120 s) unless the load says RetryFailed; a
// download ended for its pace (endedForPace) is asked again by the next load the first
// time, and remembered so only when it ends that way again before the picture shows.
// A download waits for a connection in turn with the other sources
// (PictureDecoder::askConnection; the load's source: the host's domain or network unless
// the caller names another, e.g. the page that asked), and holds the bytes it reads in
// the picture decoder's bound as they arrive; its body then holds them until its decode.
// A downloaded body turned away for room (bytes of another source's, handed in without a
// download, took its place) is asked for again, for those still waiting for it: a load cancelled
// (its address or user no longer current) is no longer waiting, and a download nobody waits for any
// more is not started, or is ended. So a load is never answered "turned away"; it waits. Downloads
// go through downloadPicture, which bounds their time.
// Pictures downloaded, read from file URLs or from the disk cache are decoded (and
// written to the disk cache) off the main thread, through PictureDecoder; nothing here
// reads a picture on the main thread. The memory cache keeps at most
// kMemoryBudgetBytes. Main thread.

#include <QHash>
#include <QSet>
#include <QImage>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/PictureDecoder.h"

namespace platform::ui {

class PictureDownload;

enum ImageLoadOption : int {
  ImageRetryFailed = 1,    // try a URL again although it failed a moment ago
  ImageRefreshCached = 2,  // download even when the cache holds the picture
};

class ImageCache {
 public:
  // image null with a non-empty error on failure; runs on the main thread, at once when
  // the picture is in memory, else when it has been read (from disk, a file URL or the
  // download) off the main thread.
  using Completion =
      std::function<void(const QImage& image, const QString& error, const QUrl& url)>;
  using Token = quint64;

  // The context's cache.
  static ImageCache& shared();
  ImageCache() = default;

  // Look-up by URL text.
  QImage imageFromMemoryCacheForKey(const QString& key) const;
  // Memory first (`done` at once), then the disk cache's copy read off the main thread
  // (`done` on the main thread while the cache lives; a null picture when there is none).
  void imageFromDiskCacheForKey(const QString& key, std::function<void(const QImage&)> done);
  bool diskImageExistsWithKey(const QString& key) const;
  QString defaultCachePathForKey(const QString& key) const;
  static QString keyForURL(const QUrl& url) { return url.toString(); }

  void storeImage(const QImage& image, const QByteArray& data, const QString& key);
  void removeImageForKey(const QString& key);
  void clearMemory();
  void clearDisk();
  // The expired entries' clean-up: removes the files of the disk cache older than the
  // maximum age (setting "images.cacheMaxAgeDays", 7 days) at the clock's time. Links
  // are removed as links, never followed. Safe on any thread: it touches files only.
  void cleanDisk() const;
  // The same over `folder` with the age and the time given (milliseconds); answers how
  // many files went.
  static int cleanDiskAt(const QString& folder, qint64 maxAgeMs, qint64 nowMs);
  static qint64 maxCacheAgeMs();
  // How long a failed URL is answered "failed before" without asking again.
  static qint64 retryFailedAfterMs();
  QString diskCachePath() const { return folder(); }

  // Loads `url`; answers a token for cancel() (0 when the completion already ran).
  // `source` is whom its download takes turns as (PictureDecoder): the URL's host when
  // empty. A URL already on its way keeps the source of its first load.
  Token loadImage(const QUrl& url, int options, Completion done, const QString& source = {});
  // The completion of a cancelled load never runs; the download goes on for others, and
  // one that no load waits for any more (after this turn of the loop) is not started, or
  // is ended and its bytes given back.
  void cancel(Token token);
  // The most bytes a picture's download may take: the picture byte cap, within the HTTP
  // client's cap of an answer ("http.maxAnswerBytes").
  static qint64 maxDownloadBytes();
  int downloadsInFlight() const { return static_cast<int>(pending_.size()); }
  // The most the memory cache keeps: a picture larger than this is handed to its
  // callers and not kept.
  static constexpr qint64 kMemoryBudgetBytes = 64 * 1024 * 1024;

 private:
  friend struct ImageCacheTestApi;
  bool isFailedURL(const QUrl& url) const { return failedRecently(keyForURL(url)); }
  bool failedRecently(const QString& key) const;
  void readFromDisk(const QString& key, const QUrl& url);
  void fetch(const QString& key, const QUrl& url);
  // A downloaded body turned away for room: asked again for its waiters, if any.
  void askAgain(const QString& key, const QUrl& url);
  // Decodes `body` (or, when it is empty, the bytes `load` gives, handed the byte cap)
  // on the decoder's queue, stores them when they are a picture, and finishes the key on
  // the main thread. A body is held against the decoder's bound.
  void readAndStore(const QString& key, const QUrl& url, QByteArray body,
                    std::function<QByteArray(qint64 maxBytes)> load, const QString& error,
                    PictureDecoder::ConnectionPtr connection = {});
  static void writeCacheFile(const QString& folder, const QString& path, const QByteArray& bytes);
  // Hands the picture (or the error) to the key's waiters. A null picture is remembered as
  // a failure only when `failed` says it failed (not when it was turned away or cancelled).
  void finish(const QString& key, const QImage& image, const QString& error, bool failed = true);
  void remember(const QString& key, const QImage& image);
  struct Waiter {
    Token token;
    Completion done;
  };
  struct Pending {
    std::vector<Waiter> waiters;
    QString source;
    // Its download, waiting for a connection or under way (none while a body is read).
    std::shared_ptr<PictureDownload> download;
    quint64 fetch = 0;  // which download is its own
    bool wanted() const {
      return std::any_of(waiters.begin(), waiters.end(),
                         [](const Waiter& w) { return bool(w.done); });
    }
  };
  QString folder() const;
  QHash<QString, QImage> memory_;
  QHash<QString, Pending> pending_;
  QHash<QString, qint64> failed_;  // key → when it may be asked again (the clock's elapsed ms)
  // Keys whose download was ended for its pace since they last showed: a second such end
  // is remembered as a failure.
  QSet<QString> endedForPace_;
  Token next_ = 1;
  quint64 nextFetch_ = 0;
  // Reads off the main thread hand their picture back only while the cache lives.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace platform::ui
