/*
 * Serves pictures and videos straight from disk: the root folder and its direct subfolders are the
 * albums, and each query lists the files anew, with nothing cached. albumFolders finds the folders
 * and listAssets the files in them, both in natural name order. Pictures pass through openReader,
 * which applies the size limits before any decoding, and then readScaled, which decodes towards
 * the size the caller worked out. enumerateAssets and saveImage do their work on a background
 * queue; the walk calls back on that worker, while a save reports on the main queue.
 */
#include "platform/media/PhotoLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTransform>

#include <algorithm>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/media/MediaProbe.h"

namespace platform::media {
namespace {

const QStringList& photoSuffixes() {
  static const QStringList suffixes{"jpg", "jpeg", "png", "bmp", "gif", "webp"};
  return suffixes;
}

const QStringList& videoSuffixes() {
  static const QStringList suffixes{"mp4", "mov", "m4v", "3gp", "mkv", "avi", "webm"};
  return suffixes;
}

// Natural order: runs of digits compare as numbers, the rest without regard to case.
int naturalCompare(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
      while (da.size() > 1 && da.front() == QLatin1Char('0')) da = da.mid(1);
      while (db.size() > 1 && db.front() == QLatin1Char('0')) db = db.mid(1);
      // With leading zeros dropped, the longer run is the larger number, so runs of any length
      // compare without overflow. For "img2" and "img10" the runs have 1 and 2 digits, which puts
      // "img2" first.
      if (da.size() != db.size()) return da.size() < db.size() ? -1 : 1;
      if (const int c = da.compare(db); c != 0) return c;
      // Equal numbers, such as "007" and "7", may differ in length, so each index moves to the end
      // of its own run.
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // One name ran out with all before it equal: the shorter sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

void sortByName(QFileInfoList& list) {
  std::stable_sort(list.begin(), list.end(), [](const QFileInfo& a, const QFileInfo& b) {
    const int c = naturalCompare(a.fileName(), b.fileName());
    // Names that compare equal, such as "A1" and "a01", fall back to plain string order, so the
    // result does not hang on the order the files came in.
    return c != 0 ? c < 0 : a.fileName() < b.fileName();
  });
}

qint64 maxPixels() {
  return core::Settings::shared().integer(QStringLiteral("photos.maxImagePixels"), 100'000'000);
}
qint64 maxFileBytes() {
  return core::Settings::shared().integer(QStringLiteral("photos.maxFileBytes"), 64 << 20);
}

// A reader for the file, or none when the file is too large or its stored size is.
// `size` receives the upright pixel size.
std::unique_ptr<QImageReader> openReader(const PhotoAsset& asset, QSize* size) {
  if (!asset.isValid()) return nullptr;
  const QFileInfo info(asset.path);
  if (!info.isFile() || info.size() > maxFileBytes()) return nullptr;
  auto reader = std::make_unique<QImageReader>(asset.path);
  reader->setAutoTransform(true);
  // This is the size as stored, before the orientation is applied. A format that cannot tell its
  // size ahead of decoding is refused below, since the pixel limit could not be checked.
  QSize s = reader->size();
  if (!s.isValid() || s.isEmpty()) return nullptr;
  // Widened to 64 bits before multiplying, so huge dimensions cannot overflow int and slip under
  // the limit. With the default limit, 12000 x 9000 gives 108,000,000 and is refused.
  if (static_cast<qint64>(s.width()) * s.height() > maxPixels()) return nullptr;
  // The decoder's own cap, in megabytes of 32-bit pixels, kept in step with ours.
  reader->setAllocationLimit(static_cast<int>(std::max<qint64>(1, maxPixels() * 4 >> 20) + 1));
  // The Rotate90 bit is also set in the 270 degree and the mirrored or flipped quarter turns, so
  // this one test covers each case where width and height swap. A 4000 x 3000 file with a quarter
  // turn reports 3000 x 4000.
  if (reader->transformation() & QImageIOHandler::TransformationRotate90) s.transpose();
  if (size) *size = s;
  return reader;
}

// Reads the picture scaled to `target` (upright pixels); the reader scales while
// decoding where the format allows.
QImage readScaled(QImageReader& reader, const QSize& stored, const QSize& target) {
  // The reader scales before it turns the picture, so an upright target must be swapped back to
  // the stored orientation. `stored` must be in that orientation too, or the comparison below
  // would be wrong for turned pictures.
  QSize decode = target;
  if (reader.transformation() & QImageIOHandler::TransformationRotate90) decode.transpose();
  if (decode != stored) reader.setScaledSize(decode);
  QImage image = reader.read();
  // Makes up the difference where the decoder did not deliver exactly the size asked for.
  if (!image.isNull() && image.size() != target)
    image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

QSize fitWithin(const QSize& size, const QSize& box) {
  // Never enlarges: a picture that already fits keeps its size.
  if (size.width() <= box.width() && size.height() <= box.height()) return size;
  QSize s = size.scaled(box, Qt::KeepAspectRatio);
  // A very narrow picture can round down to nothing: 5000 x 10 in a box of 100 x 100 scales to 100
  // x 0, which becomes 100 x 1.
  return s.expandedTo(QSize(1, 1));
}

}  // namespace

PhotoLibrary& PhotoLibrary::shared() { return core::AppContext::current().service<PhotoLibrary>(); }

PhotoLibrary::PhotoLibrary() = default;

QString PhotoLibrary::rootPath() const {
  QString root = core::Settings::shared().string(QStringLiteral("photos.root"));
  if (root.isEmpty()) return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // A relative setting counts from core::paths::home(), not from the working directory.
  if (QDir::isRelativePath(root)) root = QDir(core::paths::home()).filePath(root);
  return QDir::cleanPath(root);
}

bool PhotoLibrary::accessAllowed() const {
  return core::Settings::shared().boolean(QStringLiteral("photos.accessAllowed"), true);
}

QList<PhotoAsset> PhotoLibrary::listAssets(const QString& folder, AssetKind kind) {
  QDir dir(folder);
  QStringList filters;
  for (const QString& s : kind == AssetKind::Photo ? photoSuffixes() : videoSuffixes())
    filters << QStringLiteral("*.") + s;
  // QDir matches name filters without regard to case unless told otherwise, so "A.JPG" is found by
  // "*.jpg".
  dir.setNameFilters(filters);
  // A link may lead anywhere on the machine: only the files the folder holds count.
  dir.setFilter(QDir::Files | QDir::Readable | QDir::NoSymLinks);
  QFileInfoList files = dir.entryInfoList();
  sortByName(files);
  QList<PhotoAsset> out;
  out.reserve(files.size());
  for (const QFileInfo& f : files) {
    PhotoAsset a;
    a.kind = kind;
    a.path = f.absoluteFilePath();
    a.fileName = f.fileName();
    a.fileSize = f.size();
    a.modified = f.lastModified();
    if (kind == AssetKind::Video) {
      // Only files FFmpeg reads as video; the duration from the headers.
      const auto info = probeMediaFile(a.path);
      // The probe also answers none when there are no codecs, so no video is listed then.
      if (!info || !info->hasVideo()) continue;
      a.duration = info->duration;
    }
    out.append(a);
  }
  return out;
}

QList<PhotoAlbum> PhotoLibrary::albumFolders(const QString& folder) {
  const QFileInfo top(folder);
  // The folder itself may be a link (the settings name it); what lies in it may not.
  if (folder.isEmpty() || !top.isDir()) return {};
  // The folder itself comes first, ahead of its sorted subfolders, and only one level is searched.
  // The count of 0 is a placeholder for the callers to fill in.
  QList<PhotoAlbum> out{PhotoAlbum{top.fileName(), top.absoluteFilePath(), 0}};
  QFileInfoList folders = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot |
                                                     QDir::Readable | QDir::NoSymLinks);
  sortByName(folders);
  for (const QFileInfo& f : folders) out.append(PhotoAlbum{f.fileName(), f.absoluteFilePath(), 0});
  return out;
}

QList<PhotoAlbum> PhotoLibrary::albumsIn(const QString& folder) {
  QList<PhotoAlbum> out;
  for (PhotoAlbum album : albumFolders(folder)) {
    album.count = static_cast<int>(listAssets(album.path).size());
    // Folders that list nothing are dropped here, whereas allAlbums keeps them with a count of 0.
    if (album.count > 0) out.append(album);
  }
  return out;
}

QList<PhotoAsset> PhotoLibrary::photosIn(const QString& folder) { return listAssets(folder); }

QList<PhotoAlbum> PhotoLibrary::allAlbums() const {
  if (!accessAllowed()) return {};
  QList<PhotoAlbum> out = albumFolders(rootPath());
  for (PhotoAlbum& album : out) album.count = static_cast<int>(listAssets(album.path).size());
  return out;
}

QList<PhotoAlbum> PhotoLibrary::albums() const {
  if (!accessAllowed()) return {};
  return albumsIn(rootPath());
}

PhotoAlbum PhotoLibrary::albumNamed(const QString& name) const {
  // One plain folder name: no separators, no "." or "..".
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
    return {};
  const QFileInfo f(QDir(rootPath()).filePath(name));
  // A missing folder gives a default album; an existing but empty one is returned with a count of
  // 0.
  if (!f.isDir()) return {};
  PhotoAlbum album{name, f.absoluteFilePath(), 0};
  album.count = static_cast<int>(listAssets(album.path).size());
  return album;
}

QList<PhotoAsset> PhotoLibrary::assets(const PhotoAlbum& album, AssetKind kind) const {
  // Denied access looks the same to the caller as an empty album.
  if (!album.isValid() || !accessAllowed()) return {};
  return listAssets(album.path, kind);
}

int PhotoLibrary::numberOfAssets(const PhotoAlbum& album) const {
  return static_cast<int>(assets(album).size());
}

PhotoEnumerationPtr PhotoLibrary::enumerateAssets(const PhotoAlbum& album,
                                                  core::QueuePriority priority, EachAsset each,
                                                  EndOfWalk end) const {
  // The caller and the worker share this handle, so the worker can go on reading it after the
  // caller lets go.
  auto walk = std::make_shared<PhotoEnumeration>();
  const PhotoAlbum copy = album;
  // The listing reads the settings of the context in force; take the list here so
  // the worker does not reach for a context a test may have replaced.
  core::dispatchGlobal(priority, [walk, copy, each = std::move(each),
                                  end = std::move(end)]() {
    // The folder is listed when the worker gets to it, not at the time of the call.
    const QList<PhotoAsset> list = copy.isValid() ? listAssets(copy.path) : QList<PhotoAsset>{};
    bool completed = true;
    for (int i = 0; i < list.size(); ++i) {
      // Cancelling is noticed between assets, not inside `each`; `each` can also end the walk
      // itself by returning false.
      if (walk->isCancelled() || (each && !each(list[i], i))) {
        completed = false;
        break;
      }
    }
    // Catches a cancel that came during the last asset, or before an empty list, where the loop
    // had no later check.
    if (walk->isCancelled()) completed = false;
    // Reached on each way out of the loop, so `end` is called once, on the worker's thread.
    if (end) end(completed);
  });
  return walk;
}

QSize PhotoLibrary::pixelSize(const PhotoAsset& asset) {
  QSize s;
  // No pixels are decoded; a file openReader refuses gives an invalid size.
  return openReader(asset, &s) ? s : QSize();
}

QImage PhotoLibrary::squareThumbnail(const PhotoAsset& asset, int side) {
  QSize stored;
  auto reader = openReader(asset, &stored);
  if (!reader || side <= 0) return {};
  const int shortSide = std::min(stored.width(), stored.height());
  // Decode at a size whose short side is `side` (or the stored one when smaller),
  // then cut the middle square.
  const double f = std::min(1.0, static_cast<double>(side) / shortSide);
  // For 4000 x 3000 and a side of 150, f is 150 / 3000 = 0.05 and the decode size 200 x 150; the
  // cut below then starts at x = 25. The lower bound of 1 guards against a side that rounds to
  // zero.
  const QSize decode(std::max(1, qRound(stored.width() * f)),
                     std::max(1, qRound(stored.height() * f)));
  // `stored` is upright here, so the reader's own size is passed for the comparison in stored
  // orientation.
  QImage image = readScaled(*reader, reader->size(), decode);
  if (image.isNull()) return {};
  const int s = std::min(image.width(), image.height());
  image = image.copy((image.width() - s) / 2, (image.height() - s) / 2, s, s);
  // Only a picture smaller than the square gets here with another width: 100 x 80 is cut to 80 x
  // 80, then enlarged to the side asked for.
  if (image.width() != side)
    image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

QImage PhotoLibrary::aspectThumbnail(const PhotoAsset& asset, int side) {
  QSize stored;
  auto reader = openReader(asset, &stored);
  if (!reader || side <= 0) return {};
  // Unlike the square thumbnail, a small picture is not enlarged. 4000 x 3000 with a side of 150
  // gives 150 x 112.
  return readScaled(*reader, reader->size(), fitWithin(stored, QSize(side, side)));
}

QImage PhotoLibrary::fullScreenImage(const PhotoAsset& asset, const QSize& screen) {
  QSize stored;
  auto reader = openReader(asset, &stored);
  if (!reader || screen.isEmpty()) return {};
  return readScaled(*reader, reader->size(), fitWithin(stored, screen));
}

QImage PhotoLibrary::fullScreenImage(const PhotoAsset& asset) {
  const core::DeviceProfile p = core::DeviceInfo::shared().profile();
  // The other overload takes pixels, so the profile's measures are multiplied by its scale.
  return fullScreenImage(asset, QSize(p.width * p.scale, p.height * p.scale));
}

void PhotoLibrary::saveImage(const QImage& image, SaveCompletion completion) {
  // Settings and clock are read on the calling thread, so the name carries the time of the call
  // and the worker needs only its own copies.
  const QString albumName =
      core::Settings::shared().string(QStringLiteral("photos.savedAlbum"), QStringLiteral("Saved"));
  const QString folder = QDir(rootPath()).filePath(albumName);
  const QString stamp = QDateTime::fromMSecsSinceEpoch(core::clock().nowMs())
                            .toString(QStringLiteral("yyyyMMdd_HHmmss"));
  core::dispatchGlobal(core::QueuePriority::Default, [image, folder, stamp,
                                                      completion = std::move(completion)]() {
    PhotoAsset saved;
    QString error;
    if (image.isNull()) {
      error = QStringLiteral("no picture");
    } else if (!QDir().mkpath(folder)) {
      error = QStringLiteral("cannot create the album folder");
    } else {
      // A new file every time: the first free name of the stamp.
      for (int n = 0; n < 1000 && !saved.isValid() && error.isEmpty(); ++n) {
        const QString name = n == 0 ? QStringLiteral("IMG_%1.png").arg(stamp)
                                    : QStringLiteral("IMG_%1_%2.png").arg(stamp).arg(n);
        QFile file(QDir(folder).filePath(name));
        // NewOnly checks and creates in one step, so two saves within the same second cannot take
        // the same name: the second moves on to the name ending in "_1".
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
          // Only a taken name is worth another try; other failures, such as a folder that cannot
          // be written, would repeat for each name.
          if (file.exists()) continue;
          error = file.errorString();
          break;
        }
        QImageWriter writer(&file, "png");
        if (!writer.write(image)) {
          error = writer.errorString();
          // Removes the partial file, which would otherwise be listed as a photo.
          file.remove();
          break;
        }
        // Closed first so that buffered bytes reach the file before its size is read.
        file.close();
        const QFileInfo f(file.fileName());
        saved.path = f.absoluteFilePath();
        saved.fileName = f.fileName();
        saved.fileSize = f.size();
        saved.modified = f.lastModified();
      }
      // Reached without an error only when all 1000 names were taken.
      if (!saved.isValid() && error.isEmpty()) error = QStringLiteral("no free file name");
    }
    // The outcome goes to the main queue in each case: the saved asset with an empty error, or an
    // unfilled asset with the reason.
    if (completion)
      core::dispatchMain([completion, saved, error]() { completion(saved, error); });
  });
}

}  // namespace platform::media
