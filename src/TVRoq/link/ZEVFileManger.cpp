#include "ZEVFileManger.h"

#include <QBuffer>
#include <QCache>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <mutex>

#include "HMFile.h"
#include "ZEVCurState.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/ui/PictureDownload.h"
#include "platform/ui/PictureReader.h"

namespace {

namespace core = platform::core;

const QString kRoot = QStringLiteral("ZevImgCache");
const QString kRecommend = QStringLiteral("recommendPoster");
const QString kUserTopic = QStringLiteral("cache_UserTopic");

// One lock for the list and topic writes of the whole class.
std::mutex listMutex;
std::mutex& listLock() { return listMutex; }

bool plain(const QString& name) { return HMFile::isPlainFileName(name); }

void refused(const QString& what) {
  core::Log::warn(QStringLiteral("tv-files"), QStringLiteral("refused file name: ") + what);
}

// The memory cache of a folder (main thread only).
QCache<QString, QImage>& memoryCache(const QString& folder) {
  ZEVCurState& s = ZEVCurState::sharedManager();
  return folder == kRecommend ? s.m_recommendImgCache() : s.m_otherImgCache();
}

// Pictures from the network and the files cached from them: through the size-checked
// reader only.
std::optional<QImage> decodeFile(const QString& path) {
  QImage image = platform::ui::readPictureFile(path);
  if (image.isNull()) return std::nullopt;
  return image;
}

// Keeps a picture read in its folder's memory cache and answers it (main thread).
void keepAndAnswer(const QImage& image, const QString& name, const QString& folder,
                   const ZEVFileManger::ImageCompletion& completion) {
  if (image.isNull()) return completion(std::nullopt);
  memoryCache(folder).insert(name, new QImage(image));
  completion(image);
}

void removeFile(const QString& path) {
  if (QFileInfo::exists(path)) QFile::remove(path);
}

// ---- list caches ----

QString listPath(const QString& folder) {
  return ZEVFileManger::getFolderPathInRoot(folder) + QLatin1Char('/') + folder +
         QStringLiteral(".plist");
}

std::optional<QJsonArray> readList(const QString& folder) {
  const auto v = core::json::unarchive(listPath(folder));
  if (!v || !v->isArray()) return std::nullopt;
  return v->toArray();
}

bool writeList(const QString& folder, const QJsonArray& list) {
  std::lock_guard lock(listLock());
  return core::json::archive(listPath(folder), list);
}

// ---- user topics ----

QString topicImageFolder() {
  return ZEVFileManger::getFolderPathInRoot(kUserTopic) + QLatin1Char('/') + kUserTopic +
         QStringLiteral("_image");
}

// The picture's path: the user's sub-folder path directly followed by the date and ".jpg".
std::optional<QString> topicImagePath(const QString& userId, const QString& createDate) {
  const QString file = userId + createDate + QStringLiteral(".jpg");
  if (!plain(userId) || !plain(file)) {
    refused(userId + QLatin1Char('|') + createDate);
    return std::nullopt;
  }
  return topicImageFolder() + QLatin1Char('/') + file;
}

}  // namespace

const QStringList& ZEVFileManger::allFolders() {
  static const QStringList folders = {QStringLiteral("channelLogo"),
                                      QStringLiteral("otherIcon"),
                                      kRecommend,
                                      QStringLiteral("appAbout"),
                                      QStringLiteral("userAbout"),
                                      QStringLiteral("mediaServer"),
                                      QStringLiteral("juhePoster"),
                                      QStringLiteral("homeList"),
                                      kUserTopic,
                                      QStringLiteral("cache_SpecialTopicList"),
                                      QStringLiteral("cache_HotTopicList"),
                                      QStringLiteral("cache_NewTopicList")};
  return folders;
}

// ---- paths and folders ------------------------------------------------------------------

QString ZEVFileManger::getDocumentsPath() {
  return core::paths::home() + QStringLiteral("/Library/Caches/");
}

QString ZEVFileManger::getCacheRootPath() { return getDocumentsPath() + kRoot; }

QString ZEVFileManger::getFolderPathInRoot(const QString& folder) {
  if (!plain(folder)) {
    refused(folder);
    return QString();
  }
  return getCacheRootPath() + QLatin1Char('/') + folder;
}

void ZEVFileManger::createRootFolder() {
  const QString root = getCacheRootPath();
  if (!QFileInfo::exists(root)) QDir().mkpath(root);
}

void ZEVFileManger::createFolder(const QString& folder) {
  createRootFolder();
  const QString path = getFolderPathInRoot(folder);
  if (path.isNull() || isFolderExist(folder)) return;
  QDir().mkpath(path);
}

void ZEVFileManger::createAllFolder() {
  for (const QString& f : allFolders()) createFolder(f);
}

bool ZEVFileManger::isFolderExist(const QString& folder) {
  const QString path = getFolderPathInRoot(folder);
  return !path.isNull() && QFileInfo::exists(path);
}

// ---- images -----------------------------------------------------------------------------

std::optional<QString> ZEVFileManger::imagePath(const QString& name, const QString& folder) {
  const QString file = name + QStringLiteral(".png");
  if (!plain(folder) || !plain(name) || !plain(file)) {
    refused(folder + QLatin1Char('/') + name);
    return std::nullopt;
  }
  return getFolderPathInRoot(folder) + QLatin1Char('/') + file;
}

std::optional<QImage> ZEVFileManger::getImage_fromFolder(const QString& name,
                                                         const QString& folder) {
  const auto path = imagePath(name, folder);
  if (!path) return std::nullopt;
  return decodeFile(*path);
}

void ZEVFileManger::getImage_fromFolder_originalImage(const QString& name, const QString& folder,
                                                      ImageCompletion completion) {
  if (!completion) completion = [](const std::optional<QImage>&) {};
  if (const QImage* hit = memoryCache(folder).object(name)) {
    core::dispatchMain([image = *hit, completion] { completion(image); });
    return;
  }
  const auto path = imagePath(name, folder);
  if (!path) {
    core::dispatchMain([completion] { completion(std::nullopt); });
    return;
  }
  // Read by the picture decoder, off the main thread; answered on it.
  platform::ui::PictureDecoder::shared().run(
      [path = *path] { return platform::ui::readPictureFile(path); },
      [name, folder, completion](const QImage& image) {
        keepAndAnswer(image, name, folder, completion);
      },
      QStringLiteral("tv-files"));
}

void ZEVFileManger::downLoadAndSaveImage_imgName_toFolder_finish(const QString& address,
                                                                 const QString& name,
                                                                 const QString& folder,
                                                                 ImageCompletion completion) {
  if (!completion) completion = [](const std::optional<QImage>&) {};
  const auto path = imagePath(name, folder);
  platform::net::HttpRequest request;
  request.url = QUrl(address);
  const QString source = platform::ui::PictureDecoder::sourceOf(request.url);
  // Within the one bound of pictures being downloaded and decoded, from its first byte.
  platform::ui::downloadPicture(
      std::move(request), source,
      [path, name, folder, completion](const platform::net::HttpResponse& r,
                                       platform::ui::PictureDecoder::ConnectionPtr connection) {
        const bool fetched = !r.failed() && r.status >= 200 && r.status < 300;
        const QByteArray bytes = fetched ? r.body : QByteArray();
        // Written off the main thread; decoded by the picture decoder (the body held as
        // its connection's bytes were); answered on the main thread, a refused body as a failed
        // download.
        core::globalQueue(core::QueuePriority::Default)
            ->async([path, name, folder, completion, connection, bytes] {
              if (!bytes.isEmpty() && path) core::json::writeFileAtomically(*path, bytes);
              platform::ui::PictureDecoder::shared().runWithBytes(
                  {}, connection, bytes,
                  [](const QByteArray& body) { return platform::ui::readPicture(body); },
                  [name, folder, completion](const QImage& image) {
                    keepAndAnswer(image, name, folder, completion);
                  },
                  {});
            });
      });
}

bool ZEVFileManger::saveImage_imgName_toFolder(const QByteArray& bytes, const QString& name,
                                               const QString& folder) {
  const auto path = imagePath(name, folder);
  return path && core::json::writeFileAtomically(*path, bytes);
}

void ZEVFileManger::removeImg_fromFolder(const QString& name, const QString& folder) {
  if (const auto path = imagePath(name, folder)) removeFile(*path);
}

void ZEVFileManger::clearMemoryCache() { ZEVCurState::sharedManager().m_otherImgCache().clear(); }

// ---- list caches ------------------------------------------------------------------------

#define ZEV_LIST_CACHE(Get, Save, Delete, folder)                                      \
  std::optional<QJsonArray> ZEVFileManger::Get() { return readList(folder); }          \
  bool ZEVFileManger::Save(const QJsonArray& list) { return writeList(folder, list); } \
  void ZEVFileManger::Delete() { removeFile(listPath(folder)); }

ZEV_LIST_CACHE(getHomeList, saveHomeListWithData, deleteHomeList, QStringLiteral("homeList"))
ZEV_LIST_CACHE(getSpecialList, saveSpecialListWithData, deleteSpecialList,
               QStringLiteral("cache_SpecialTopicList"))
ZEV_LIST_CACHE(getHotTopicList, saveHotTopicListWithData, deleteHotTopicList,
               QStringLiteral("cache_HotTopicList"))
ZEV_LIST_CACHE(getNewTopicList, saveNewTopicListWithData, deleteNewTopicList,
               QStringLiteral("cache_NewTopicList"))
#undef ZEV_LIST_CACHE

// ---- user topics ------------------------------------------------------------------------

std::optional<QJsonObject> ZEVFileManger::getUserTopicList(const QString& userId) {
  if (userId.isEmpty()) return std::nullopt;
  const auto map = core::json::unarchive(listPath(kUserTopic));
  if (!map || !map->isObject()) return std::nullopt;
  const QJsonValue entry = map->toObject().value(userId);
  if (!entry.isObject()) return std::nullopt;
  return entry.toObject();
}

void ZEVFileManger::saveUserTopic_createDate_topic(const QString&, const QString&,
                                                   const QJsonObject&) {}

void ZEVFileManger::deleteUserTopic_createDate(const QString& userId, const QString& createDate) {
  std::lock_guard lock(listLock());
  const QString path = listPath(kUserTopic);
  const auto stored = core::json::unarchive(path);
  if (!stored || !stored->isObject() || !stored->toObject().value(userId).isObject()) return;
  QJsonObject map = stored->toObject();
  QJsonObject user = map.value(userId).toObject();
  user.remove(createDate);
  map.insert(userId, user);
  core::json::archive(path, map);
}

bool ZEVFileManger::saveUserTopicImage_userId_createDate(const QImage& image, const QString& userId,
                                                         const QString& createDate) {
  const auto path = topicImagePath(userId, createDate);
  if (!path) return false;
  std::lock_guard lock(listLock());
  const QString folder = topicImageFolder();
  QDir().mkpath(folder);
  QDir().mkpath(folder + QLatin1Char('/') + userId);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPEG", 50)) return false;
  return core::json::writeFileAtomically(*path, jpeg);
}

std::optional<QImage> ZEVFileManger::getUserTopicImageWithUserId_createDate(
    const QString& userId, const QString& createDate) {
  const auto path = topicImagePath(userId, createDate);
  if (!path) return std::nullopt;
  return decodeFile(*path);
}

void ZEVFileManger::deleteUserTopicImageWithUserId_createDate(const QString& userId,
                                                              const QString& createDate) {
  if (const auto path = topicImagePath(userId, createDate)) removeFile(*path);
}
