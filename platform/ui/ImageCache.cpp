#include "platform/ui/ImageCache.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <filesystem>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/ui/PictureDownload.h"
#include "platform/ui/PictureReader.h"

namespace platform::ui {

ImageCache& ImageCache::shared() { return core::AppContext::current().service<ImageCache>(); }

QString ImageCache::folder() const { return core::paths::caches() + QStringLiteral("/ImageCache"); }

QString ImageCache::defaultCachePathForKey(const QString& key) const {
  return folder() + '/' +
         QString::fromLatin1(
             QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex());
}

QImage ImageCache::imageFromMemoryCacheForKey(const QString& key) const {
  return memory_.value(key);
}

void ImageCache::imageFromDiskCacheForKey(const QString& key,
                                          std::function<void(const QImage&)> done) {
  if (!done) return;
  if (key.isEmpty()) return done({});
  auto it = memory_.constFind(key);
  if (it != memory_.constEnd()) return done(*it);
  // The cached bytes came from the network: the same size-checked reader, off the main
  // thread.
  PictureDecoder::shared().run(
      life_,
      [path = defaultCachePathForKey(key), limits = PictureLimits::fromSettings()] {
        return readPictureFile(path, limits);
      },
      [this, key, done](const QImage& image) {
        if (!image.isNull()) remember(key, image);
        done(image);
      },
      PictureDecoder::sourceOf(QUrl(key)));
}

bool ImageCache::diskImageExistsWithKey(const QString& key) const {
  return !key.isEmpty() && QFile::exists(defaultCachePathForKey(key));
}

void ImageCache::remember(const QString& key, const QImage& image) {
  // The memory cache is dropped whole when it would grow past its budget; disk keeps
  // all. A picture larger than the budget is not kept at all.
  memory_.remove(key);
  if (image.sizeInBytes() > kMemoryBudgetBytes) return;
  qint64 bytes = 0;
  for (const QImage& i : std::as_const(memory_)) bytes += i.sizeInBytes();
  if (bytes + image.sizeInBytes() > kMemoryBudgetBytes) memory_.clear();
  memory_.insert(key, image);
}

void ImageCache::storeImage(const QImage& image, const QByteArray& data, const QString& key) {
  if (key.isEmpty() || image.isNull()) return;
  remember(key, image);
  QByteArray bytes = data;
  if (bytes.isEmpty()) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  writeCacheFile(folder(), defaultCachePathForKey(key), bytes);
}

void ImageCache::writeCacheFile(const QString& folder, const QString& path, const QByteArray& bytes) {
  QDir().mkpath(folder);
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(bytes);
  if (!f.commit())
    core::Log::warn(QStringLiteral("ui"), QStringLiteral("image cache: could not store a picture"));
}

void ImageCache::removeImageForKey(const QString& key) {
  memory_.remove(key);
  QFile::remove(defaultCachePathForKey(key));
}

void ImageCache::clearMemory() { memory_.clear(); }

void ImageCache::clearDisk() {
  QDir(folder()).removeRecursively();
  failed_.clear();
  endedForPace_.clear();
}

qint64 ImageCache::maxCacheAgeMs() {
  const qint64 days =
      core::Settings::shared().integer(QStringLiteral("images.cacheMaxAgeDays"), 7);
  return days * 24 * 3600 * 1000;
}

qint64 ImageCache::retryFailedAfterMs() {
  return core::Settings::shared().integer(QStringLiteral("images.retryFailedAfterSeconds"), 120) *
         1000;
}

bool ImageCache::failedRecently(const QString& key) const {
  const auto it = failed_.constFind(key);
  return it != failed_.constEnd() && core::clock().elapsedMs() < *it;
}

void ImageCache::cleanDisk() const { cleanDiskAt(folder(), maxCacheAgeMs(), core::clock().nowMs()); }

int ImageCache::cleanDiskAt(const QString& folder, qint64 maxAgeMs, qint64 nowMs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root(folder.toStdString());
  if (!fs::is_directory(fs::symlink_status(root, ec))) return 0;
  int removed = 0;
  // Directory links are not entered; each entry's own time is read without following it.
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::file_status st = it->symlink_status(ec);
    if (ec || fs::is_directory(st)) continue;
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0) continue;
    const qint64 modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    if (nowMs - modifiedMs <= maxAgeMs) continue;
    std::error_code rm;
    if (fs::remove(it->path(), rm)) ++removed;
  }
  return removed;
}

ImageCache::Token ImageCache::loadImage(const QUrl& url, int options, Completion done,
                                        const QString& source) {
  const QString key = keyForURL(url);
  if (url.isEmpty() || !url.isValid()) {
    if (done) done({}, QStringLiteral("bad URL"), url);
    return 0;
  }
  if (!(options & ImageRetryFailed) && failedRecently(key)) {
    if (done) done({}, QStringLiteral("failed before"), url);
    return 0;
  }
  if (!(options & ImageRefreshCached)) {
    const QImage cached = imageFromMemoryCacheForKey(key);
    if (!cached.isNull()) {
      if (done) done(cached, {}, url);
      return 0;
    }
  }
  const Token token = next_++;
  const bool started = pending_.contains(key);
  Pending& pending = pending_[key];
  pending.waiters.push_back({token, std::move(done)});
  if (started) return token;
  pending.source = source.isEmpty() ? PictureDecoder::sourceOf(url) : source;
  if (!(options & ImageRefreshCached) && diskImageExistsWithKey(key)) {
    readFromDisk(key, url);
  } else {
    fetch(key, url);
  }
  return token;
}

qint64 ImageCache::maxDownloadBytes() {
  return std::min(
      PictureLimits::fromSettings().maxBytes,
      core::Settings::shared().integer(QStringLiteral("http.maxAnswerBytes"), qint64(8) << 20));
}

void ImageCache::readFromDisk(const QString& key, const QUrl& url) {
  // The cached bytes came from the network: the same size-checked reader, off the main
  // thread. A copy that no longer reads is fetched again.
  PictureDecoder::shared().run(
      life_,
      [path = defaultCachePathForKey(key), limits = PictureLimits::fromSettings()] {
        return readPictureFile(path, limits);
      },
      [this, key, url](const QImage& image) {
        if (image.isNull()) {
          if (pending_.contains(key)) fetch(key, url);
          return;
        }
        remember(key, image);
        finish(key, image, {});
      },
      pending_.value(key).source);
}

void ImageCache::readAndStore(const QString& key, const QUrl& url, QByteArray body,
                              std::function<QByteArray(qint64)> load, const QString& error,
                              PictureDecoder::ConnectionPtr connection) {
  auto read = [load = std::move(load), path = defaultCachePathForKey(key), folder = folder(),
               limits = PictureLimits::fromSettings()](const QByteArray& held) {
    const QByteArray bytes = load ? load(limits.maxBytes) : held;
    QImage image = readPicture(bytes, limits);
    if (!image.isNull()) writeCacheFile(folder, path, bytes);
    return image;
  };
  auto done = [this, key, error](const QImage& image) {
    if (!image.isNull()) remember(key, image);
    finish(key, image, image.isNull() ? error : QString());
  };
  // Turned away for room: no failure of the picture's; asked again.
  auto refused = [this, key, url] { askAgain(key, url); };
  auto& decoder = PictureDecoder::shared();
  if (connection) {
    decoder.runWithBytes(PictureDecoder::whileAlive(life_), std::move(connection), std::move(body),
                         std::move(read), std::move(done), std::move(refused));
  } else {
    decoder.runWithBytes(PictureDecoder::whileAlive(life_), pending_.value(key).source,
                         std::move(body), std::move(read), std::move(done), std::move(refused));
  }
}

void ImageCache::askAgain(const QString& key, const QUrl& url) {
  const auto it = pending_.find(key);
  if (it == pending_.end()) return;
  if (!it->wanted()) {
    pending_.erase(it);
    return;
  }
  fetch(key, url);
}

void ImageCache::fetch(const QString& key, const QUrl& url) {
  if (url.isLocalFile()) {
    // Read on the decoder's queue, never more than the byte cap and one byte.
    readAndStore(
        key, url, {},
        [path = url.toLocalFile()](qint64 maxBytes) {
          QFile f(path);
          return f.open(QIODevice::ReadOnly) ? f.read(maxBytes + 1) : QByteArray();
        },
        QStringLiteral("unreadable file"));
    return;
  }
  // The download starts once its source's turn gives it a connection.
  const auto entry = pending_.find(key);
  if (entry == pending_.end()) return;
  const quint64 mine = entry->fetch = ++nextFetch_;
  net::HttpRequest req;
  req.url = url;
  req.timeoutMs = 15000;
  PictureDownloadOptions options;
  options.alive = PictureDecoder::whileAlive(life_);
  std::weak_ptr<void> alive = life_;
  PictureDownloadPtr download = downloadPicture(
      std::move(req), entry->source,
      [this, alive, key, mine](const net::HttpResponse& r,
                               PictureDecoder::ConnectionPtr connection) {
        if (alive.expired()) return;
        const auto it = pending_.find(key);
        // Nobody waits for it any more: its bytes go back.
        if (it == pending_.end() || it->fetch != mine) return;
        it->download.reset();
        if (r.failed()) {
          if (connection) connection->release();
          // Ended for its pace: a slow link, or a server slow to start; the next load asks
          // again at once the first time, and only later ends are remembered as failures.
          const bool paced = endedForPace(r);
          const bool remembered =
              r.error->kind != net::HttpError::Kind::Cancelled && (!paced || endedForPace_.contains(key));
          if (paced) {
            if (endedForPace_.size() >= 256) endedForPace_.clear();  // a short memory
            endedForPace_.insert(key);
          }
          finish(key, {}, r.error->description, remembered);
        } else if (r.status < 200 || r.status > 299) {
          if (connection) connection->release();
          finish(key, {}, QStringLiteral("HTTP %1").arg(r.status));
        } else {
          readAndStore(key, QUrl(key), r.body, {}, QStringLiteral("not a picture"),
                       std::move(connection));
        }
      },
      std::move(options));
  const auto it = pending_.find(key);
  if (it != pending_.end() && it->fetch == mine) it->download = std::move(download);
}

void ImageCache::finish(const QString& key, const QImage& image, const QString& error,
                        bool failed) {
  // Remembered for a while only: a host that was down, or a picture the server has since
  // mended, shows again later in the same run.
  if (image.isNull() && failed) {
    const qint64 now = core::clock().elapsedMs();
    // Entries whose time is up go once the list grows, so it stays as long as the
    // failures of the last few minutes.
    if (failed_.size() >= 256) failed_.removeIf([now](auto entry) { return entry.value() <= now; });
    failed_.insert(key, now + retryFailedAfterMs());
  } else {
    failed_.remove(key);
  }
  if (!image.isNull()) endedForPace_.remove(key);
  const auto waiters = pending_.take(key).waiters;
  const QUrl url(key);
  for (const auto& w : waiters) {
    if (w.done) w.done(image, error, url);
  }
}

void ImageCache::cancel(Token token) {
  if (!token) return;
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    bool found = false;
    for (auto& w : it->waiters) {
      if (w.token != token) continue;
      w.done = nullptr;
      found = true;
    }
    if (!found) continue;
    // A download that nobody waits for any more is not started, or ends: its bytes go
    // back. Looked at after this turn: a load of the same address asked in it (a view
    // asking again for what it showed) keeps the download under way.
    if (it->download && !it->wanted()) {
      std::weak_ptr<void> alive = life_;
      core::dispatchMain([this, alive, key = it.key(), fetch = it->fetch] {
        if (alive.expired()) return;
        const auto entry = pending_.find(key);
        if (entry == pending_.end() || entry->fetch != fetch || entry->wanted() ||
            !entry->download) {
          return;
        }
        const PictureDownloadPtr download = std::move(entry->download);
        pending_.erase(entry);
        download->cancel();
      });
    }
    return;
  }
}

}  // namespace platform::ui
