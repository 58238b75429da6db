#include "platform/media/PhotoLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/media/MediaProbe.h"

namespace platform::media {

namespace {

const QStringList& photoSuffixes() {
  static const QStringList s{"jpg", "jpeg", "png", "gif", "bmp", "webp", "heic", "tif", "tiff"};
  return s;
}

const QStringList& videoSuffixes() {
  static const QStringList s{"mp4", "mov", "m4v", "3gp", "mkv", "avi", "webm"};
  return s;
}

// Numbers inside names compare as numbers ("IMG_2" before "IMG_10").
bool naturalLess(const QString& a, const QString& b) {
  int i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      int i2 = i, j2 = j;
      while (i2 < a.size() && a[i2].isDigit()) ++i2;
      while (j2 < b.size() && b[j2].isDigit()) ++j2;
      const QString na = a.mid(i, i2 - i), nb = b.mid(j, j2 - j);
      const QString ta = na.size() > 1 ? na.mid(na.indexOf(QRegularExpression("[1-9]"))) : na;
      const QString tb = nb.size() > 1 ? nb.mid(nb.indexOf(QRegularExpression("[1-9]"))) : nb;
      if (ta.size() != tb.size()) return ta.size() < tb.size();
      if (ta != tb) return ta < tb;
      i = i2;
      j = j2;
      continue;
    }
    const int c = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

void naturalSort(QStringList& names) { std::sort(names.begin(), names.end(), naturalLess); }

qint64 maxPixels() {
  return qint64(core::Settings::shared().number("photos.maxImagePixels", 100000000));
}

qint64 maxBytes() {
  return qint64(core::Settings::shared().number("photos.maxFileBytes", 67108864));
}

// A reader of a photo within the limits, or none.
std::unique_ptr<QImageReader> reader(const PhotoAsset& asset) {
  if (asset.kind != AssetKind::Photo || QFileInfo(asset.path).size() > maxBytes()) return nullptr;
  auto r = std::make_unique<QImageReader>(asset.path);
  r->setAutoTransform(true);
  const QSize s = r->size();
  if (!s.isValid() || qint64(s.width()) * s.height() > maxPixels()) return nullptr;
  return r;
}

}  // namespace

PhotoLibrary& PhotoLibrary::shared() { return core::AppContext::current().service<PhotoLibrary>(); }

PhotoLibrary::PhotoLibrary() = default;

QString PhotoLibrary::rootPath() const {
  QString root = core::Settings::shared().string("photos.root");
  if (root.isEmpty()) return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (QDir::isRelativePath(root)) root = QDir(core::paths::home()).filePath(root);
  return QDir::cleanPath(root);
}

bool PhotoLibrary::accessAllowed() const {
  return core::Settings::shared().boolean("photos.accessAllowed", true);
}

QList<PhotoAsset> PhotoLibrary::listAssets(const QString& folder, AssetKind kind) const {
  QDir dir(folder);
  QStringList names = dir.entryList(QDir::Files | QDir::Readable);
  naturalSort(names);
  const QStringList& suffixes = kind == AssetKind::Photo ? photoSuffixes() : videoSuffixes();
  QList<PhotoAsset> out;
  for (const QString& n : names) {
    const QFileInfo fi(dir.filePath(n));
    if (!suffixes.contains(fi.suffix().toLower())) continue;
    PhotoAsset a;
    a.kind = kind;
    a.path = fi.absoluteFilePath();
    a.fileName = n;
    a.fileSize = fi.size();
    a.modified = fi.lastModified();
    if (kind == AssetKind::Video) {
      const auto info = probeMediaFile(a.path);
      if (!info || !info->hasVideo()) continue;
      a.duration = info->duration;
    }
    out.append(a);
  }
  return out;
}

QList<PhotoAlbum> PhotoLibrary::allAlbums() const {
  QList<PhotoAlbum> out;
  if (!accessAllowed()) return out;
  QDir root(rootPath());
  QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable);
  naturalSort(names);
  for (const QString& n : names) {
    PhotoAlbum a;
    a.name = n;
    a.path = QDir(root.filePath(n)).absolutePath();
    a.count = int(listAssets(a.path, AssetKind::Photo).size());
    out.append(a);
  }
  return out;
}

QList<PhotoAlbum> PhotoLibrary::albums() const {
  QList<PhotoAlbum> out;
  for (const auto& a : allAlbums())
    if (a.count > 0) out.append(a);
  return out;
}

PhotoAlbum PhotoLibrary::albumNamed(const QString& name) const {
  for (const auto& a : allAlbums())
    if (a.name == name) return a;
  return {};
}

QList<PhotoAsset> PhotoLibrary::assets(const PhotoAlbum& album, AssetKind kind) const {
  if (!album.isValid() || !accessAllowed()) return {};
  return listAssets(album.path, kind);
}

int PhotoLibrary::numberOfAssets(const PhotoAlbum& album) const {
  return int(assets(album).size());
}

PhotoEnumerationPtr PhotoLibrary::enumerateAssets(const PhotoAlbum& album,
                                                  core::QueuePriority priority, EachAsset each,
                                                  EndOfWalk end) const {
  auto walk = std::make_shared<PhotoEnumeration>();
  core::dispatchGlobal(priority, [this, album, walk, each, end] {
    const auto list = assets(album);
    bool completed = true;
    for (int i = 0; i < list.size(); ++i) {
      if (walk->isCancelled() || !each(list[i], i)) {
        completed = false;
        break;
      }
    }
    if (end) end(completed && !walk->isCancelled());
  });
  return walk;
}

QSize PhotoLibrary::pixelSize(const PhotoAsset& asset) {
  if (QFileInfo(asset.path).size() > maxBytes()) return {};
  QImageReader r(asset.path);
  r.setAutoTransform(false);
  const QSize s = r.size();
  if (!s.isValid() || qint64(s.width()) * s.height() > maxPixels()) return {};
  return s;
}

QImage PhotoLibrary::squareThumbnail(const PhotoAsset& asset, int side) {
  auto r = reader(asset);
  if (!r) return {};
  QImage img = r->read();
  if (img.isNull()) return {};
  const int m = std::min(img.width(), img.height());
  img = img.copy((img.width() - m) / 2, (img.height() - m) / 2, m, m);
  return img.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage PhotoLibrary::aspectThumbnail(const PhotoAsset& asset, int side) {
  auto r = reader(asset);
  if (!r) return {};
  const QImage img = r->read();
  if (img.isNull()) return {};
  return img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage PhotoLibrary::fullScreenImage(const PhotoAsset& asset, const QSize& screen) {
  auto r = reader(asset);
  if (!r) return {};
  const QImage img = r->read();
  if (img.isNull()) return {};
  if (img.width() <= screen.width() && img.height() <= screen.height()) return img;
  return img.scaled(screen, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage PhotoLibrary::fullScreenImage(const PhotoAsset& asset) {
  return fullScreenImage(asset, QSize(750, 1334));
}

}  // namespace platform::media
