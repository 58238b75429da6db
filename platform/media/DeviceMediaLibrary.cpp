/*
 * Builds media items by walking the folders of a setting, probing each file found and keeping
 * those that fit the wanted type. items() runs scan() for songs, then for movies, as the mask
 * asks, and both append to one list. Each query walks and probes again, and count() does the same
 * full work.
 */
#include "platform/media/DeviceMediaLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QtEndian>
#include <algorithm>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Settings.h"
#include "platform/media/MediaProbe.h"

namespace platform::media {

DeviceMediaLibrary& DeviceMediaLibrary::shared() {
  return core::AppContext::current().service<DeviceMediaLibrary>();
}

quint64 DeviceMediaLibrary::persistentIdForPath(const QString& path) {
  const QByteArray digest = QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(),
                                                     QCryptographicHash::Sha256);
  // Reads the first eight digest bytes in a fixed byte order, so the id doesn't depend on the
  // machine; a moved file gets a new id.
  return qFromBigEndian<quint64>(digest.constData());
}

QStringList DeviceMediaLibrary::folders(const QString& settingPath) {
  QStringList out;
  const QJsonValue v = core::Settings::shared().value(settingPath);
  QStringList raw;
  // Takes a list or a single string; any other value gives no folders.
  if (v.isArray()) {
    for (const auto& e : v.toArray())
      if (e.isString()) raw << e.toString();
  } else if (v.isString()) {
    raw << v.toString();
  }
  for (QString f : raw) {
    if (f.isEmpty()) continue;
    // Only the tilde is cut, so "~/Music" becomes the home path plus "/Music".
    if (f.startsWith("~/"))
      f = QDir::homePath() + f.mid(1);
    else if (QDir::isRelativePath(f))
      f = QDir(core::paths::home()).filePath(f);
    out << QDir::cleanPath(f);
  }
  return out;
}

namespace {

void scan(const QString& settingPath, int type,
          std::vector<std::shared_ptr<kits::MediaItem>>& out) {
  QStringList files;
  for (const QString& folder : DeviceMediaLibrary::folders(settingPath)) {
    QDirIterator it(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
  }
  // QDirIterator promises no order; sorting here mixes the files of all the setting's folders into
  // one path order.
  std::sort(files.begin(), files.end());
  for (const QString& path : files) {
    const auto info = probeMediaFile(path);
    if (!info) continue;
    if (type == DeviceMediaLibrary::Movie && !info->hasVideo()) continue;
    if (type == DeviceMediaLibrary::Music && (!info->hasAudio() || info->hasVideo())) continue;
    auto item = std::make_shared<kits::MediaItem>();
    item->title = info->title.isEmpty() ? QFileInfo(path).completeBaseName() : info->title;
    item->artist = info->artist;
    item->playbackDuration = info->duration;
    item->assetURL = QUrl::fromLocalFile(path);
    item->persistentID = DeviceMediaLibrary::persistentIdForPath(path);
    item->mediaType = type;
    for (const auto& t : info->tracks) item->estimatedDataRate += t.estimatedDataRate;
    out.push_back(std::move(item));
  }
}

}  // namespace

std::vector<std::shared_ptr<kits::MediaItem>> DeviceMediaLibrary::items(int mask) const {
  std::vector<std::shared_ptr<kits::MediaItem>> out;
  // Bits are tested singly: AnyAudio (0xff) contains 1 but not 0x100, so it lists songs alone, and
  // AnyVideo (0xff00) movies alone.
  if (mask & Music) scan(QStringLiteral("media.musicFolders"), Music, out);
  if (mask & Movie) scan(QStringLiteral("media.movieFolders"), Movie, out);
  return out;
}

}  // namespace platform::media
